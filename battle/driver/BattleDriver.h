// The battle driver: runs one battle from its set-up record to its end without
// a screen (the arenas, the battlefield, the scene, the defender's placement,
// the resolution by both sides' AI, the replay), carries a war's outcome back
// into the database (officers' fates and captors, troop units, armies) and
// frees everything, so the strategic turn loop can fight its wars headless.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "battle/scene/ScenePresentation.h"
#include "battle/sound/BattleSound.h"
#include "battle/setup/WarSetup.h"

class CGameData;
class IReplaySink;
class BtlList;

namespace battle {

class IBattleResources;
class IBtlDirectionPresentation;
class BattleHarness;
class CBtlSceneManager;
struct BattleState;
struct HarnessOptions;

// The main arena of a battle (lazily committed: only the pages touched are used).
inline constexpr std::size_t kBattleMainArenaBytes = 0x16500000;
// The version word every battle's set-up carries.
inline constexpr int32_t kBattleSetupVersion = 0x20120121;

// One unit of the battle's unit table: its officer (-1 an empty entry), the
// equipment count its unit record held when the battle started and its
// battle value (the troops it still led when the battle ended).
struct BattleTableUnit {
    int32_t officer = -1;
    int32_t startEquipment = 0;
    int32_t value = 0;
};
// 16 entries a side: 0-5 the leading army's units, 8-13 its first
// supporting army's; the table ends with four spare entries.
inline constexpr int kBattleUnitEntries = 36;
inline constexpr int kBattleUnitEntriesPerSide = 16;
inline constexpr int kBattleSupportEntry = 8;

// What the last war battle left for the turn loop and the post-battle dialog;
// reset when a war battle starts.
struct WarBattleResults {
    int32_t fought = 0;     // 1 when the battle ran and its outcome was written back
    int32_t rout = 0;       // every unit of the losing side killed or held
    int32_t abandoned = 0;  // the player gave the battle up (no write-back)
    std::array<int32_t, 2> strategistCaptured{};  // by side: the main army's strategist was taken
    std::array<int32_t, 2> winner{};
    int32_t clockLeft = 0, clockStart = 0;
    std::array<int32_t, 2> reservePool{}, secondPool{};
    // By side: the secret plan the side carried (-1 none) and whether its
    // leader set it off in the battle.
    std::array<int32_t, 2> secretPlan{-1, -1};
    std::array<int32_t, 2> planUsed{};
    // The counter amounts the outcome moves to the winner: [0] for a side-1
    // win (side 0's pool), [1] for a side-0 win (side 1's pool); the first
    // counter is the reserve pool, the second the second pool.
    std::array<int32_t, 2> firstAmount{}, secondAmount{};
    int32_t cityAttacked = 0;        // a gate or stronghold of the fought city lost durability
    std::array<int32_t, 2> flags{};  // [0] the city's main gate was broken, [1] the loser was routed
    std::array<BattleTableUnit, kBattleUnitEntries> units{};
};
WarBattleResults& GetWarBattleResults();
// The table entry of an army slot's unit slot (0-5), -1 for slots without one.
int BattleUnitEntryIndex(int armySlot, int unitSlot);
// Fills the officers and start equipment of the table from the armies of the
// slots as they stand before the battle; values are left 0.
void RecordBattleUnitTable(CGameData& db, std::span<const int32_t, 20> slots, WarBattleResults& results);

// The program-wide replay slot counter: the next battle's replay goes into
// this slot (0-9); a counter above 9 is reset and that battle writes none.
int32_t& BattleReplayCounter();

class IBattleScenes;
// The council and deployment scenes the driver runs before a battle (the
// headless ones, which answer as the computer would, until the battle screen
// installs its own); installing null puts the headless ones back. Returns the
// previous ones (null for the headless ones).
IBattleScenes& GetBattleScenes();
IBattleScenes* SetBattleScenes(IBattleScenes* scenes);

// Where the driver writes replays (null: the engine's file system) and the
// size of its main arena; the program's values unless a test sets them.
void SetBattleReplaySink(IReplaySink* sink);
void SetBattleArenaBytes(std::size_t bytes);  // 0: kBattleMainArenaBytes
// The main arena every driver the program makes reserves.
std::size_t GetBattleArenaBytes();

// The screen of a battle that is not quick: the presentation the battle runs
// behind and the program's own frame between battle frames.
class IBattleScreenSession {
public:
    virtual ~IBattleScreenSession() = default;
    virtual IBattleScenePresentation& Presentation() = 0;
    // What the presentation steps show through (null: the headless form).
    virtual IBtlDirectionPresentation* DirectionPresentation() { return nullptr; }
    // One frame of the program (input, drawing); false once the program is closing.
    virtual bool StepProgramFrame() = 0;
};
// The program installs a factory when it has a display; the driver asks it
// for every battle that is not quick. Without one, or when it answers null,
// the battle is handed to the computer behind the loading view. Quick
// battles never ask, nor does a battle that comes while the window is closing.
// Returns the previous factory.
using BattleScreenFactory = std::unique_ptr<IBattleScreenSession> (*)(CGameData& db, BattleHarness& harness);
BattleScreenFactory SetBattleScreenFactory(BattleScreenFactory factory);
BattleScreenFactory GetBattleScreenFactory();

class BattleDriver {
public:
    BattleDriver(CGameData& db, IBattleResources& resources, std::size_t arenaBytes);
    ~BattleDriver();
    BattleDriver(const BattleDriver&) = delete;
    BattleDriver& operator=(const BattleDriver&) = delete;

    // Runs the battle: 1 when it was won on the field (the scene's result word,
    // read unsigned, above 2), else 0; 0 at once when a set-up step fails
    // (SetupFailed tells). The record gets the version, the game salt and the
    // month counter. A quick battle resolves at full speed; any other is handed
    // to the computer behind the loading view. The replay is written at the end.
    // A council the player called off answers 0 with SetupFailed false.
    int32_t RunBattle(BattleSetup& setup, const HarnessOptions& options);
    bool SetupFailed() const { return setupFailed_; }
    // A war's officer fates: 1, or 0 when some unit had no officer (that unit
    // is left as it was; every other unit still gets its fate).
    // Shown: the fates, the forces' and the strategist's messages go to the
    // message window (ui/MessageService.h).
    int32_t ApplyBattleResults(std::span<const int32_t, 20> armySlots, bool shown = false);
    // Troop units, officers' injuries and armies of a war (kind 0 only).
    void WriteBackBattleArmies(std::span<const int32_t, 20> armySlots);
    // Tears the battle down and releases the arenas (always safe to call).
    void FreeBattleMemory();

    BattleHarness& Harness() { return *harness_; }

private:
    // The interactive battle: frames until the end, or the hand-over to the
    // computer once the player (or the closing program) raises quick.
    void RunInteractive(CBtlSceneManager& scene);

    CGameData& db_;
    std::unique_ptr<BattleHarness> harness_;
    std::unique_ptr<IBattleScreenSession> screen_;
    BattleSetup* setup_ = nullptr;
    bool setupFailed_ = false;
};

class CBtlObjManager;
// The battlefield city's durabilities after a war on map `mapCode`: gates in
// list order into the three gate words, the main gate into the pass word,
// large strongholds into the keep word, small ones (at least 1) into the five
// post words; each raised to the floor (balance value 215 when the attacker
// won, else 1) and held to the city's maxima; a word holding none stays none.
// Answers kCityDefencesHit when a gate or stronghold ended the battle below
// the durability its city word held, kCityMainGateBroken when the main gate
// ended at 0 (bits).
inline constexpr int32_t kCityDefencesHit = 1;
inline constexpr int32_t kCityMainGateBroken = 2;
int32_t WriteBackBattlefieldCity(CGameData& db, const CBtlObjManager& objects, int32_t mapCode, int32_t cityId,
                                 bool attackerWon);

// The program tune of a battle: 38 while the battle's tune is 9, 39 while it is
// 7; else 20 when the player defends; else by map code (45-49: 15, 17, 19, 14,
// 16) or by the region of the first city that fights on the map (14 + region;
// 14 when no city does).
int32_t GetBattleBgm(CGameData& db, int32_t currentTune, int32_t playerSide, int32_t mapCode);
// SetBattleBgm (battle/sound/BattleSound.h) starts a battle tune.

// The message telling a loser's fate (128 captured, 256 killed, 512 escaped):
// a killed or captured unit that still has troops, of a troop category 2-6 and
// not of a foreign loser, is told by its category (5351-5360, killed first);
// any other by 5347 captured, 5346 killed or 5348 escaped.
int32_t FateMessageId(int32_t category, int32_t fate, bool loserForeign, int32_t troops);

// The losing main army's strategist after a war: he escapes while a unit of
// his side still stands free on the field, or when he owns a treasure of kind
// 4 and his army's city has a way out to some other city; else he is taken.
// 1 taken, 0 escaped, -1 no strategist (0-1499). When shown, message 5347 or
// 5348 names him.
int32_t ResolveStrategistFate(CGameData& db, int32_t strategist, int32_t armyCity, bool sideStillFree, bool shown);
// Message 6190 for every unit whose leader was wounded in the battle while his
// record shows him unhurt; returns how many were announced.
int32_t AnnounceReturningOfficers(CGameData& db, const BtlList* allUnits);

// The strategic screen's banner over a quick battle (QuickBattleBannerHooks,
// battle/scene/ScenePresentation.h): the program installs the map banner.
// Works the banner's values out of the set-up scene and opens it.
QuickBattleBanner StartQuickBattleBanner(CGameData& db, const BattleState& scene);
// The same over the scene, whose battle windows and bars are hidden first.
QuickBattleBanner StartQuickBattleBanner(CGameData& db, CBtlSceneManager& scene);

// The war set-up's runner: the battle from the record, its write-back when it
// was fought, and the memory freed on every path. A failed set-up returns 0,
// changes nothing in the database and is logged.
int32_t RunWarBattle(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> armySlots,
                     const WarBattleArgs& args);
// Makes RunWarBattle the runner of every war (the program does this at start-up).
void InstallBattleDriver();

}  // namespace battle
