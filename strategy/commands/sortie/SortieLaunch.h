// Every sortie of the game, whether the player composes it in a dialog, a war
// phase asks for it or the strategic AI plans it, is described by one order
// and carried out by one launch: the order becomes an army record with one
// troop unit per officer, and the departure city's troops and equipment and
// its district's food are charged all at once. Punitive expeditions against
// a foreign tribe's army use their own order and launch, which differ in a
// few points (army mode, busy officers, no support request).
#pragma once

#include <array>
#include <cstdint>

class CGameData;
struct RuleRequest;

inline constexpr int kSortieOrderUnits = 6;

// Sortie kinds: 0 attack on a city; 1 reinforcement of an own army; 2
// interception of an army; 3 support of an army against another army; 4
// handled like 1.
enum SortieKind : int32_t {
    kSortieAttack = 0,
    kSortieReinforce = 1,
    kSortieIntercept = 2,
    kSortieSupport = 3,
    kSortieReinforceAlt = 4,
};

// One unit of an order: its officer (-1 none), troop type (0-17, -1 none),
// troops and a spare value kept 0.
struct SortieOrderUnit {
    int32_t officer = -1;
    int32_t troopType = -1;
    int32_t troops = 0;
    int32_t spare = 0;
};

// What sortie and punitive orders share.
struct SortieOrderCore {
    std::array<SortieOrderUnit, kSortieOrderUnits> units{};
    int32_t sourceCity = -1;
    int32_t targetCity = -1;
    // An allied or own city whose force sends reinforcements (-1 none).
    int32_t reinforcementCity = -1;
    // The army slot to fill; -1 takes the first free one.
    int32_t armySlot = -1;
    // Army A: the army reinforced (kinds 1, 4), intercepted (kind 2) or
    // fought (kind 3); army B the army supported (kind 3); army C the first
    // further army the caller names. For punitive orders army A is the
    // foreign army.
    int32_t armyA = -1;
    int32_t armyB = -1;
    int32_t armyC = -1;
    // The target force (kinds 2 and 3; the foreign tribe for punitive orders).
    int32_t targetForce = -1;
    int32_t reserveTroops = 0;
    // 1: the launch is announced to the player.
    int32_t announce = 1;
    int32_t kind = kSortieAttack;
};

struct SortieOrder : SortieOrderCore {
    // 1 when the force's support request was accepted for this sortie.
    int32_t supportAccepted = 0;
    int32_t strategist = -1;
    // 1 when the secret-plan suggestion was already made.
    int32_t planSuggested = 0;
};

struct PunitiveOrder : SortieOrderCore {
    int32_t strategist = -1;
    int32_t planSuggested = 0;
};

// Empty orders: no units, every id none, no reserve, announced, kind 0.
void InitSortiePlan(SortieOrder& order);
void InitPunitivePlan(PunitiveOrder& order);

// Launches the order into its army slot (or the first free army). Nothing
// happens without a free army or without an existing departure city, district
// and force. An officer who is missing, who serves no force or whose action
// unit no longer exists is left out. Without any officer no army is formed
// and nothing is charged. Returns the army's id, -1 when none was launched;
// *armyOut (may be null) receives the same.
int32_t LaunchSortie(CGameData& db, const SortieOrder& order, int32_t* armyOut = nullptr);
int32_t LaunchPunitiveExpedition(CGameData& db, const PunitiveOrder& order, int32_t* armyOut = nullptr);

// The support launch's announcement (10680): the leader, his ruler and the
// force supported against in tag slots 0, 1 and 2, the supported army in
// slot 0 of its kind (a -1 leaves its tag empty).
RuleRequest& BuildSupportLaunchMessage(RuleRequest& request, int32_t leader, int32_t ruler, int32_t force,
                                       int32_t army);
