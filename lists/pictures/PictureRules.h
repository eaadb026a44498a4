// What the record pictures show, as plain rules over numbers: the officer picture's value
// line, mark and skill badges, the officer button's size and balloon subjects, the city,
// facility and secret-plan pictures, the record card's rank mark and number, and the top
// bands of the card buttons that take no pointer events. The buttons read their records
// into these inputs and draw what the rules answer; the tests check the rules alone.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"

class CGameData;
class CPerson;
class CForce;

namespace picturerules {

inline constexpr int32_t kNoImage = -1;

// ---- the officer picture ------------------------------------------------------------

// The value line's band: (0, 69, 96, 27), or (0, 69, 96, 49) when a badge column is set.
VxRect ValueBandRect(bool withBadges);

// One text of the value line: the column's caption or its cell text, in a rectangle,
// with a text style.
struct ValueLineText {
    bool caption = false;  // true: the column's caption; false: its text for the officer
    VxRect rect{};
    int32_t style = 0;
};
struct ValueLine {
    int32_t count = 0;
    std::array<ValueLineText, 2> texts{};
};
// The texts of value column `column` for an item that is enabled or not, of an officer
// whose name is highlighted (`marked`) or not.
ValueLine ValueLineFor(int32_t column, bool enabled, bool marked);

// Officer marks: 0 none, 1 facility at work, 2 stipend trend, 3 relation to the target
// force, 4 foreign tribe reach.
enum class MarkKind : int32_t { kNone = 0, kFacility = 1, kStipendTrend = 2, kRelation = 3, kTribeReach = 4 };
// The image set the mark kind loads (97, or 186 for the tribe mark; -1 none).
int32_t MarkImageSet(MarkKind kind);
// The mark's rectangle in the button: (43, 3, 50, 18), the tribe mark (43, 3, 66, 18).
VxRect MarkRect(MarkKind kind);

// Kind 1: the facility type's kind of the facility the officer's unit works in (-1 none).
int32_t FacilityMarkImage(int32_t facilityKind);
// Kind 2: the officer's stipend against its target: 0 above, 1 equal, 2 below, -1 none.
int32_t StipendTrendMarkImage(int32_t trend);

// Kind 3: what the relation mark reads of the officer's force F and the target force T.
struct RelationFacts {
    int32_t officerForce = -1;          // F (-1 none)
    int32_t targetForce = -1;           // T (-1 none)
    bool officerForceInCoalition = false;
    bool targetInCoalition = false;
    int32_t coalitionTarget = -1;       // the force the coalition is against, as the progress record says
    bool targetsCityOwnedByOfficerForce = false;  // the city in T's run-time record belongs to F
    int32_t allianceTerm = 0;           // F's alliance term toward T
    int32_t truceTerm = 0;              // F's truce term toward T
};
// The first rule that holds: 1481 T in the coalition against F; 1482 F in the coalition
// against T; 1478 T's city is F's; 1477 alliance; 1480 both in the coalition; 1479 truce.
// A coalition target outside 0-39 names no force and takes no part.
int32_t RelationMarkImage(const RelationFacts& facts);
RelationFacts ReadRelationFacts(CGameData& db, const CPerson& officer, const CForce* target);

// Kind 4: an officer of a foreign tribe shows 3443, unless the tribe is ready to act and
// lists cities toward the target force.
int32_t TribeReachMarkImage(bool tribeOfficer, bool tribeActionReady, bool tribeListsCities);

// Badges: up to two skill columns of the value pair B. A column names a skill only in
// 116-237 (skill = column - 116); other entries draw no badge. Badges need a value column.
struct BadgeLayout {
    int32_t count = 0;
    std::array<int32_t, 2> skill{-1, -1};
    std::array<VxRect, 2> rect{};
};
BadgeLayout BadgesFor(int32_t valueColumn, const int32_t* badgeColumns, int32_t noValue);
// The badge's frame: 542-550 when the officer has the skill and the item is enabled,
// else 578-586 (the lacking look).
int32_t BadgeFrameFirst(bool hasSkill, bool enabled);
int32_t BadgeFrameLast(bool hasSkill, bool enabled);

// The scrolled officer strip's button size: 96 x 118 when a badge column is given, else 96 x 96.
VxPoint PersonButtonSize(const int32_t* badgePair);

// The officer balloon's subjects by balloon kind.
enum class BalloonSubject : int32_t { kNone, kOfficer, kOfficersForce, kValue, kTarget };
struct BalloonSubjects {
    BalloonSubject first = BalloonSubject::kNone;
    BalloonSubject second = BalloonSubject::kNone;
};
BalloonSubjects PersonBalloonSubjects(int32_t balloonKind);

// ---- the other strategic pictures --------------------------------------------------

// City type 0-5 -> 1398, 1400, 1399, 1401, 1402, 1401; other types none.
int32_t CityPictureImage(int32_t cityType);
// A facility kind 0-7 -> 1403 + kind; other kinds have no picture.
int32_t FacilityPictureImage(int32_t facilityKind);
// The plan card of a plan's first record byte: 1555 + byte, at most 1614.
int32_t PlanPictureImage(uint8_t firstByte);
// Plans of kind 2 and 3 show no duration line.
bool PlanShowsDuration(int32_t planKind);

// ---- the online cards -----------------------------------------------------------------

inline constexpr int32_t kNumberCap = 9999999;
int32_t CapNumber(int64_t value);
// The rank mark: 1782 for rank 1 or less, 1783, 1784 for ranks 2 and 3, 1785 for 4-99,
// 1786 from 100 on.
int32_t RankMarkImage(int32_t rank);
// The rank number: none below 4; text style 0 in font size 1 for 4-99; style 74 in font
// size 0 from 100 on.
struct RankNumberStyle {
    bool shown = false;
    int32_t textStyle = 0;
    int32_t fontSize = 0;
};
RankNumberStyle RankNumberFor(int32_t rank);
// The record card's and the parts' top bands (74 and 38 pixels) take no pointer events.
inline constexpr int32_t kRecordCardTopBand = 74;
inline constexpr int32_t kPartsTopBand = 38;
inline bool TakesPointerAt(int32_t y, int32_t topBand) { return y >= topBand; }

}  // namespace picturerules
