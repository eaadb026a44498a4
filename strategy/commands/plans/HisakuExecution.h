// Carrying out a secret plan for any force: the target force's counter
// attempt, the roll, the activation animation and movie (through the map
// presentation seam), the messages of both sides, the effects and the costs.
// Also the force-field setters of the running plan, the notices that the map
// announcement says, and the message builders the plan code shares.
#pragma once

#include <array>
#include <cstdint>

#include "rules/core/RuleRequest.h"

class CGameData;
class IForceMap;

// One plan order: the plan, the acting force, the target force (a kind-0 plan
// aimed outside 0-39 acts on the acting force itself), the officer who carries
// it out and the points it costs.
struct HisakuOrder {
    int32_t plan = -1;
    int32_t acting = -1;
    int32_t target = -1;
    int32_t user = -1;
    int32_t cost = 0;
};

// What the player's last plan did, for the main screen (not saved).
struct LastHisakuRecord {
    int32_t target = -1;
    int32_t plan = -1;
    int32_t user = -1;
    int32_t defender = -1;
    int32_t attempted = 0;
    int32_t countered = 0;
    bool valid = false;
    bool operator==(const LastHisakuRecord&) const = default;
};
const LastHisakuRecord& GetLastHisakuRecord();
void ClearLastHisakuRecord();

// Carries out the order (its target rewritten for a kind-0 plan). A plan
// outside 0-59, a force outside 0-39, or a missing plan, force, ruler or user
// changes nothing and shows nothing. map: the force map the AI's plans are
// announced on, or null.
void ExecuteHisaku(CGameData& db, HisakuOrder& order, IForceMap* map);

// --- force fields -----------------------------------------------------------------------
// -1 stores none; other values clamp to 0..59.
void SetForceRunningHisaku(CGameData& db, int32_t force, int32_t plan);
// -1 stores none; other values clamp to 0..39.
void SetForceHisakuTarget(CGameData& db, int32_t force, int32_t target);
// points := clamp(points - amount, 0, 2000) (negative amounts add).
void SubtractForceHisakuPoints(CGameData& db, int32_t force, int32_t amount);
// The city technologies of slots 0-8 of the force's cities that plan 24 holds
// back lose their effect (and what they supplied).
void SuspendForceCityTechs(CGameData& db, int32_t force);
// The usable technologies take effect again (when plan 24 against the force ends).
void RestoreForceCityTechs(CGameData& db, int32_t force);

// The position of a plan in the notices' choice lists: 0, 1, 3, 2, 4, 5, 6,
// 7, 8, 9, 20, 21, 22, 23, 24 at 0-14 (plan 2 at 3, plan 3 at 2); others 0.
int32_t HisakuPlanIndex(int32_t plan);

// --- message builders --------------------------------------------------------------------
// a and c as tag 0 of their kinds, b as tag 1; n in number slot 0.
RuleRequest& BuildMessageWithThreeRecordsAndNumber(int32_t id, RuleRequest& request, const RecordTag& a,
                                                   const RecordTag& b, const RecordTag& c, int32_t n);
// a, b, c as tags 0, 1, 2 of their kinds; d as tag 0 of its kind.
RuleRequest& BuildMessageWithFourRecords(int32_t id, RuleRequest& request, const RecordTag& a, const RecordTag& b,
                                         const RecordTag& c, const RecordTag& d);
// a, b, c, d as tags 0-3 of their kinds; e as tag 0 of its kind.
RuleRequest& BuildMessageWithFiveRecords(int32_t id, RuleRequest& request, const RecordTag& a, const RecordTag& b,
                                         const RecordTag& c, const RecordTag& d, const RecordTag& e);
// Message 10520: the defender, the plan, the chance, the cost and the points.
RuleRequest& BuildHisakuCounterQuestion(RuleRequest& request, int32_t defender, int32_t plan, int32_t chance,
                                        int32_t cost, int32_t points);

// --- notices of the map announcement ---------------------------------------------------------
void ShowHisakuEffectNotice(CGameData& db, int32_t target, int32_t acting, int32_t plan);
void ShowHisakuCounterNotice(CGameData& db, int32_t user, int32_t target, int32_t defender, int32_t plan,
                             int32_t acting, int32_t attempted, int32_t countered);
void ShowHisakuResultNotice(CGameData& db, int32_t user, int32_t target, int32_t plan, int32_t acting,
                            int32_t defender, int32_t attempted);
