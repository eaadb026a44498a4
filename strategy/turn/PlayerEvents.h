// The monthly events of the player's force: the month-start notice, the
// quarterly contributions and merits of capable officers working at kind-3 and
// kind-5 facilities, the bonus of two related officers working at facilities
// of one kind in one city of the ruler's district, and the advisor's warning
// about weakly defended border cities. They tell the player and change the
// force's records; none of them asks a question. AI forces never get them.
#pragma once

#include <cstdint>

#include "data/Field.h"

class CGameData;

// The force's pending notice (set by the rules that leave the player a word
// for the next month; cleared when it is told): bit 0 of force state byte 180.
inline constexpr FieldSpec kForcePendingNotice = Bits(45, 0, 0).Bool().Name("pendingNotice");
// The month counter of the last pair bonus (signed 16 bits at progress byte 686).
inline constexpr FieldSpec kLastPairEventMonth = Half(686).Signed().Range(-32768, 32767).Name("lastPairEventMonth");

// Sound 27 and message 10103 for the force that owns the city; then, when the
// force has a pending notice, sound 18, message 10104 and the notice cleared.
void MonthStartNotice(CGameData& db, int32_t city);
// Calendar months 1, 4, 7, 10 from the sixth elapsed month: an officer of
// politics 100 or more at a kind-3/5 facility brings an item, troops or goods.
void OfficerContributionEvent(CGameData& db, int32_t force);
// Calendar months 2, 5, 8, 11 from the sixth elapsed month: an officer of
// politics 90 or more at a kind-3/5 facility brings the force points.
void OfficerMeritEvent(CGameData& db, int32_t force);
// Two related officers at qualifying facilities of one kind in one city of the
// ruler's district produce a bonus by the facility kind of the first.
void FacilityPairEvent(CGameData& db, int32_t district);
// The advisor names the force's weakly defended border cities.
void WeakBorderAdvice(CGameData& db, int32_t force);
