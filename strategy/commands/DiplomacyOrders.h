// The diplomacy command: an officer of a city of the player's own district
// goes as envoy to another force; the negotiation happens when his unit's
// turns have run down. The diplomacy dialog and the AI (its
// IssueDiplomacyProposal) give their decisions to IssueDiplomacyOrder.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
struct CommandReason;

inline constexpr int32_t kDiplomacyNoticeMessage = 10289;

// The diplomacy dialog's decision (ids, -1 none). The dialog leaves the three
// values at -1; the AI fills them. A and B are kept only for envoys of
// computer-run forces.
struct DiplomacyDecision {
    int32_t envoy = -1;
    int32_t sourceCity = -1;
    int32_t targetForce = -1;
    int32_t duration = 0;  // turns
    int32_t valueA = -1;
    int32_t valueB = -1;
    int32_t valueC = -1;
};

// 1 when an envoy can be sent from the city; 0 with the reason stored: 10208
// not a city of the player's own district, 10285 nobody free to go, 10286 no
// force to address (or the city's force is missing). A city id that names no
// city gives 0 without a reason.
int32_t CheckGaikouCommand(CGameData& db, int32_t city, CommandReason* reason);

// The city's officers free to go as envoys, best politics first, then by id.
// The foreign-tribe command offers the same list. Returns the count written.
int32_t ListEnvoyCandidates(CGameData& db, int32_t city, std::span<int32_t> out);
// The forces the city's force can address (a ruler, no envoy of the force
// already on the way there), nearest ruler first (transport turns from the
// city), ties by force id. The list windows' reference city becomes the city.
int32_t ListDiplomacyTargets(CGameData& db, int32_t city, std::span<int32_t, 40> out);
// Turns of the journey from the city to the city where the force's ruler is.
int32_t DiplomacyDuration(CGameData& db, int32_t city, int32_t force);

// The reason code (1, 2, 5, 6, 7, 8 or 15) of what stands against the envoy's
// force proposing to the target force; 0 when nothing does (or a record is
// missing). The dialog asks before sending such an envoy.
int32_t DiplomacyOfferObstacle(CGameData& db, int32_t envoy, int32_t targetForce);
// Whether the envoy is the last officer of a ruler-district city that borders
// a hostile force; the dialog asks before he leaves.
bool EnvoyLeavesCityUnguarded(CGameData& db, int32_t envoy, int32_t city);

// Creates the envoy's diplomacy unit, then, for a player district, the envoy
// announces it. An envoy, city or force that names no record (or an envoy
// without a district) or a full unit table refuses with nothing changed.
bool IssueDiplomacyOrder(CGameData& db, const DiplomacyDecision& decision);
