// The two war phases after every force's turn, and what a war leaves behind.
//
// The first phase fights the force's armies that reached a city on which a
// foreign tribe's army marches (the tribe's army becomes an ordinary army
// record for the battle); the second fights the armies that march on other
// forces' cities, with the defender's sortie and the allies' armies. Every
// battle runs through the battle driver (headless: resolved by both AIs);
// the outcome then moves troops, food, prisoners, items and the city.
//
// The screens the phases would show (the player's council, the shown
// battle's sprite screens, the after-battle dialog, the captured-ruler
// dialog) and the choices the asked forces make sit behind IWarScreens. The
// headless screens give the answers the AI gives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CGameData;
class IForceMap;
class MonthScreen;

// The battle's 20 army slots: 0-9 side 0 (slot 0 its leading army), 10-19
// side 1 (slot 10 its leading army); -1 empty.
using WarSides = std::array<int32_t, 20>;
inline constexpr int kWarSideSlots = 10;
inline constexpr int32_t kNoArmy = -1;
// The most officers an after-battle list holds.
inline constexpr std::size_t kAfterBattleListMax = 1500;

// One row of the after-battle totals: troops, first count, second count, food
// share, first gain, second gain and remaining, in this order.
using AfterBattleTotals = std::array<int64_t, 7>;

// What the after-battle dialog shows; filled in every battle mode.
struct AfterBattleRecord {
    int32_t side0HasSupport = 0;
    int32_t side1HasSupport = 0;
    int32_t side0Won = 0;
    int32_t side1Won = 0;
    int32_t playerSide = 0;
    int32_t cityPrisoners = 0;
    // Side 0's leading army, side 0's (last) supporting army, side 1's
    // leading army, side 1's supporting army (-1 none).
    std::array<int32_t, 4> armies{-1, -1, -1, -1};
    std::array<AfterBattleTotals, 4> totals{};
    // Side 0 captured, side 0 fallen, side 1 captured, side 1 fallen.
    std::array<std::vector<int32_t>, 4> officers;
};

// The screens and choices of the war phases. Council answers: a plan id,
// -1 none, or kCouncilByAi for the AI's own decision.
inline constexpr int32_t kCouncilByAi = -2;
class IWarScreens {
public:
    virtual ~IWarScreens() = default;
    // The player's council scene before a battle of his force.
    virtual int32_t RunPlayerCouncil(CGameData& db, int32_t force, const WarSides& sides) = 0;
    // Around a battle shown on the sprite screens (mode 1): before and after.
    virtual void BeginShownBattle() = 0;
    virtual void EndShownBattle() = 0;
    // One frame drawn once the map is closed and the strategy phase has ended, before the
    // battle is set up: the player sees the map and the council go while the battle loads.
    // Screens without a display draw nothing.
    virtual void ShowFrameBeforeBattle() {}
    // The after-battle dialog (never in spectator mode).
    virtual void ShowAfterBattle(const AfterBattleRecord& record) = 0;
    // The player's choice for a ruler his force took: 1 execute, 0 release,
    // -1 no answer (the AI's chance decides).
    virtual int32_t DecideCapturedRuler(CGameData& db, int32_t captor, int32_t ruler) = 0;
    // A pause the player watches, frames running (after the execution he ordered); screens
    // without a display pass at once.
    virtual void Pause(uint32_t ms) { (void)ms; }
};

// The headless screens: the AI's answers, no dialogs.
class CHeadlessWarScreens final : public IWarScreens {
public:
    int32_t RunPlayerCouncil(CGameData&, int32_t, const WarSides&) override { return kCouncilByAi; }
    void BeginShownBattle() override {}
    void EndShownBattle() override {}
    void ShowAfterBattle(const AfterBattleRecord&) override {}
    int32_t DecideCapturedRuler(CGameData&, int32_t, int32_t) override { return -1; }
};

// The asked force's choice of armies for a request (the sortie commands'
// decisions, for the player through his dialogs): kind 0 the first phase's
// ally, 1 the attacker's allies (up to nine into out), 2 the defender's
// sortie, 3 the defender's ally. Returns how many armies it wrote (each
// already launched towards the fought city). Without a chooser none comes.
using WarArmyChooser = int32_t (*)(CGameData& db, int32_t kind, int32_t askedCity, int32_t foughtCity,
                                   int32_t requestingArmy, std::array<int32_t, 9>& out);
WarArmyChooser SetWarArmyChooser(WarArmyChooser chooser);
int32_t ChooseWarArmies(CGameData& db, int32_t kind, int32_t askedCity, int32_t foughtCity, int32_t requestingArmy,
                        std::array<int32_t, 9>& out);

// Told of every ruler a war takes prisoner (in battle, in the taken city, or
// with an army that has nowhere to go), before his fate is settled; city is
// where he is held. For counting (the campaign runner): it must not change
// the game. Returns the previous listener.
using CapturedRulerListener = void (*)(CGameData& db, int32_t ruler, int32_t city);
CapturedRulerListener SetCapturedRulerListener(CapturedRulerListener listener);

// The screens the war phases use (the headless ones unless set); returns the previous.
IWarScreens* SetWarScreens(IWarScreens* screens);
IWarScreens& GetWarScreens();

// --- the phases -------------------------------------------------------------
void RunFirstWarPhase(CGameData& db, int32_t force, MonthScreen& screen);
void RunSecondWarPhase(CGameData& db, int32_t force, MonthScreen& screen);
// Puts both phases into the program's turn steps.
void InstallWarPhases();

// The force's armies in phase order: those of the district its ruler leads
// first, then the others; the first phase only those standing at their target.
std::vector<int32_t> GatherWarArmies(CGameData& db, int32_t force, bool firstPhase);
// 0 (taken without a battle), 1 or 2. option: the "other forces' battles" setting.
int32_t DecideBattleMode(CGameData& db, const WarSides& sides, IForceMap* map, int32_t city, int32_t option);
// A free army holding a copy of the foreign army that marches on the city; -1 none.
int32_t CreateArmyFromForeignArmy(CGameData& db, int32_t city);
// Whether the attack goes on; when not, the army dissolves where it stands.
bool CheckAttackTarget(CGameData& db, int32_t city, int32_t force, int32_t army);
// The AI's battle plan for an army fighting at the city: a plan id or -1.
int32_t DecideAiCouncilTactic(CGameData& db, int32_t army, int32_t city);

// --- the outcome ------------------------------------------------------------
// A unit as the battle recorded it: its officer, the equipment it set out
// with and its battle value (the troops it led at the end).
struct WarBattleUnit {
    int32_t officer = -1;
    int32_t startEquipment = 0;
    int32_t value = 0;
};
// What the battle left that the outcome reads (zero: nothing told).
struct WarBattleReport {
    int32_t time = 0;                      // the battle clock left
    int32_t timeLimit = 0;                 // its start value
    std::array<int32_t, 2> firstAmount{};  // [0] for a side-1 win, [1] for a side-0 win
    std::array<int32_t, 2> secondAmount{};
    int32_t cityAttacked = 0;
    std::array<int32_t, 2> flags{};
    std::array<int32_t, 2> strategistCaptured{};  // by side: the leading army's strategist was taken
    std::array<int32_t, 2> secretPlan{-1, -1};    // by side: the plan carried, -1 none
    std::array<int32_t, 2> planUsed{};            // by side: its leader set the plan off
    std::vector<WarBattleUnit> units;  // the battle's unit table (empty: no battle told one)
};
// The report of the last battle the driver fought.
WarBattleReport LastWarBattleReport();

// For each side whose leader set off his secret plan in the battle, the
// plan's cost for that leader comes off his force's plan points (held within
// 0-2000); a plan the player's force set off also counts as one use of it
// (RecordSecretPlanUse: the game's per-plan count and its milestones).
void ChargeBattlePlans(CGameData& db, const WarSides& sides, const WarBattleReport& report);

// The after-battle record of the last outcome (kept for the tests and the log).
AfterBattleRecord& GetLastAfterBattleRecord();
// 0 when side 0's leading army holds a won result, else 1.
int32_t WarWinner(CGameData& db, const WarSides& sides);
void ApplyWarOutcome(CGameData& db, IForceMap* map, const WarSides& sides, int32_t city, int32_t mode, int32_t foreign,
                     const WarBattleReport& report);
// The city of the fought city's holder that its losers flee to, -1 none (the
// holder keeps no other city, or the city has none).
int32_t PickEscapeCity(CGameData& db, int32_t city);
// The city passes to side 0's leading army's district; the officers standing
// in it who are not in one of the battle's armies (those leave with their
// army) flee to the escape city or become prisoners (listed in prisoners).
void TransferCapturedCity(CGameData& db, IForceMap* map, const WarSides& sides, int32_t city, int32_t district,
                          int32_t escapeCity, std::vector<int32_t>& prisoners);
// Presentation of a city taken without a battle.
void ShowOccupation(CGameData& db, IForceMap* map, int32_t city, int32_t force);
// The army's city and target become settleCity, then it dissolves there.
void SettleArmyAfterBattle(CGameData& db, int32_t army, int32_t settleCity);
// The captured-ruler lists: per slot, a ruler taken and the officer who took him.
struct CapturedRulers {
    std::array<int32_t, 20> ruler{};
    std::array<int32_t, 20> captor{};
    CapturedRulers() {
        ruler.fill(-1);
        captor.fill(-1);
    }
};
// Every army's ten officer slots as they were before the outcome.
using WarOfficerCopy = std::array<std::array<int32_t, 10>, 20>;
WarOfficerCopy CopyWarOfficers(CGameData& db, const WarSides& sides);
// The city capture after a battle (winner 0: side 0 takes the city).
void ApplyCityCapture(CGameData& db, IForceMap* map, const WarSides& sides, int32_t escapeCity, int32_t city,
                      int32_t winner);
void SettleCapturedRulers(CGameData& db, const CapturedRulers& captured, const WarOfficerCopy& copy);
// The base chance in 100 that an AI captor executes the ruler (before the
// likes and dislikes of the captor's ruler).
int32_t CapturedRulerBaseChance(CGameData& db, int32_t ruler);
int32_t CapturedRulerExecutionChance(CGameData& db, int32_t ruler, int32_t captorRuler);
// The captor side's weight, a key of the execution draw: the serving officers of the
// captor force's districts, or (without a force) the foreign force's district value.
int32_t CapturedRulerCaptorWeight(CGameData& db, int32_t force, int32_t foreignForce);
int32_t PickDefeatParameter(CGameData& db, int32_t force);
void ApplyForeignTribeOutcome(CGameData& db, IForceMap* map, const WarSides& sides, int32_t escapeCity, int32_t city,
                              int32_t winner);
void RemoveCityOfficers(CGameData& db, int32_t foreignForce, int32_t city);

// --- the support requests ---------------------------------------------------
int32_t GatherFirstPhaseSupport(CGameData& db, int32_t army, int32_t city, IForceMap* map);
// Fills slots 1-9 of sides; true when an army came.
bool GatherAttackSupport(CGameData& db, int32_t force, int32_t army, int32_t city, IForceMap* map, WarSides& sides);
int32_t ChooseDefenderSortie(CGameData& db, int32_t attackingForce, int32_t army, int32_t city);
int32_t GatherDefenceSupport(CGameData& db, int32_t defendingArmy, int32_t city, IForceMap* map);
