// The battle scene: the one scene of the program that owns the battle's state
// words (clock, ticks, sides, winners, pause and speed), sets a battle up from
// its set-up record, creates the units, runs the battle's time frame by frame
// or at full speed, decides the end and releases everything again. What the
// player sees goes through IBattleScenePresentation, the presentation queue
// through IBattleDirections and the AI through IBattleAi.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/core/BattleState.h"
#include "battle/sound/BattleSound.h"

struct BattleSetup;
class CGameData;
namespace zngl {
class IMemoryAllocator;
}

namespace battle {

class IBattleResources;
class IBattleScenePresentation;
struct QuickBannerFrame;
class IBattleDirections;
class IBattleAi;
class UnitManager;
class CBtlObjManager;
class CBtlGroundGrid;
class MapView;
class CBannerManager;

// End reasons posted to the presentation queue.
inline constexpr int32_t kEndByTroops = 0;
inline constexpr int32_t kEndByHeadquarters = 1;
inline constexpr int32_t kEndByTime = 2;
// The quick resolution ends a battle still running this many ticks after its
// clock ran out (the end steps of a valid battle take a few ticks).
inline constexpr int32_t kOvertimeTicks = 100;

// The scene's neighbours for one battle (null members: the program's).
struct SceneServices {
    CGameData* db = nullptr;
    IBattleResources* resources = nullptr;
    IBattleScenePresentation* presentation = nullptr;
    IBattleDirections* directions = nullptr;
    IBattleAi* ai = nullptr;
    UnitManager* units = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    MapView* view = nullptr;  // with objects and grid: closed at the release
};

// Battle options as the scene reads and writes them (the program's option words by default).
struct BattleOptions {
    int32_t zoom = 0, autoPause = 0, speed = 1, scrollSpeed = 1, dragScroll = 0;
    uint32_t delegation = 0;  // bit k set: category k is left to the computer
};
using BattleOptionsReader = BattleOptions (*)();
using BattleOptionsWriter = void (*)(const BattleOptions&);
void SetBattleOptionsHooks(BattleOptionsReader reader, BattleOptionsWriter writer);

// Ticks per command frame: 1 in a battle of the strategic game, else 2.
int32_t StepDivisor(const BattleState& s);
// The frame a command given between frames (the player's input) is stamped for: the
// coming tick's frame, as a replay will run it; one given while paused runs in the pause.
int32_t InputCommandFrame(const BattleState& s);

class CBtlSceneManager {
public:
    CBtlSceneManager();
    ~CBtlSceneManager();
    CBtlSceneManager(const CBtlSceneManager&) = delete;
    CBtlSceneManager& operator=(const CBtlSceneManager&) = delete;

    void SetServices(const SceneServices& services) { services_ = services; }
    const SceneServices& Services() const { return services_; }

    void ResetBattleScene();
    // 1, or 0 when the set-up is refused (log line).
    int32_t BeginBattleScene(int32_t firstRulerSlot, const BattleSetup* setup, int32_t quick, int32_t lastRulerSlot,
                             int32_t playerSide, int32_t practice);
    // 1, or 0 after releasing whatever was built.
    int32_t SetupBattleScene(zngl::IMemoryAllocator* mainArena, zngl::IMemoryAllocator* secondArena,
                             const BattleSetup* setup, zngl::IMemoryAllocator* thirdArena);
    void ReleaseBattleScene();
    void SaveBattleOptions();
    void ApplyBattleOptions();
    // 1, or 0 when a unit cannot be made (a ninth unit of a group is refused).
    int32_t CreateBattleUnits(const BattleSetup& setup);

    // --- the operations of the presentation --------------------------------------------
    void SetBattleSpeed(int32_t speed);
    void SetGameSalt(int32_t value);
    void PostLoseDirection(int32_t a, int32_t b);
    void AddReservePool(int32_t side, int32_t n);
    void SubReservePool(int32_t side, int32_t n);
    void AddSecondPool(int32_t side, int32_t n);
    void SubSecondPool(int32_t side, int32_t n);
    void SubGauge(int32_t slot, int32_t n);
    void TogglePause();
    // The rest of the battle is resolved without presentation: the driver hands it
    // to the computer after this frame.
    void SkipBattle();
    // Whether the side may ask the other to skip: not for a side other than 0 or 1
    // or one whose surrender was granted; then when its troops or the clock run low.
    bool CanRequestSkip(int32_t side) const;
    // The battle function menu of the mini map's function button, through the
    // presentation (the headless one has none: -1). A call while the menu is
    // already open is refused with -1. Answers the menu's result.
    int32_t OpenFunctionMenu();
    bool FunctionMenuOpen() const { return functionMenuOpen_; }
    // The player gives the battle up: it ends at once as abandoned, so the driver
    // writes nothing back, counts nothing as fought and writes no replay.
    void AbandonBattle();
    bool IsBattleInputBlocked() const;
    bool IsPlayerInputBlocked() const;
    int32_t AllowsCombos() const;
    int32_t GetSingleCombatHappened() const { return singleCombatHappened_; }
    void SetSingleCombatHappened(int32_t v) { singleCombatHappened_ = v; }
    bool IsRulerSlot(int32_t slot) const { return slot == state.firstRulerSlot || slot == state.lastRulerSlot; }

    // --- time ----------------------------------------------------------------------------
    // One frame: 1 to go on, 0 once the battle is over.
    int32_t StepBattleFrame(int32_t reset);
    void UpdateBattleClock();
    // Ticks until the battle is over: 0 for a quick battle, 1 when an
    // interactive battle is handed to the computer.
    int32_t ResolveBattleFast(int32_t fromInteractive);
    // One tick at full speed as the quick resolution runs it (no waits). A tick the
    // presentation held (from its start, or from its own step on) is given back as
    // the frame step gives it back: the rules count only the ticks they ran in.
    // True when the tick was held.
    bool FastTick();
    // The tune follow-up of every frame (none while a duel runs): the plan
    // tunes as the sides' secret plans come and go, else the situation tune.
    void FollowBattleTune();
    // What the quick battle's banner shows now (the quick resolution hands it
    // to the installed banner hooks).
    QuickBannerFrame QuickBannerNow() const;
    void CheckBattleEnd();
    void ResetTickBase();

    BattleState state;
    std::unique_ptr<CBtlSoundManager> soundManager;
    // The combos and cut-in banners, made with the scene.
    CBannerManager& Banners() const { return *banners_; }
    // The battle-state hash: the units' (UnitManager::StateHash) with the
    // banners' and combos' state folded in.
    uint64_t StateHash(bool engineOnly = false) const;
    // Ticks a battle may run in all before it is ended by force (a presentation
    // that never finishes keeps its clock from running down).
    int32_t StopAfterTicks() const;
    // Ends a battle that ran past its cap by the time-out rule of the end
    // checks, sets the winner and the over mark itself and logs the set-up.
    void EndOverrunBattle();
    // The stronghold alarm word of the last tick.
    int32_t strongholdAlarm = 0;
    // Whether the automatic pause is in force.
    int32_t autoPaused = 0;
    int32_t unitCount = 0;
    // The scene's input-enable byte and open modal window.
    int32_t inputEnabled = 1;
    int32_t modalOpen = 0;
    int32_t singleCombatWindowUp = 0;
    // The quick banner's outcome: 1 headquarters, 2 time, 0 troops or main army.
    int32_t bannerOutcome = -1;
    int32_t sceneWindowOpen = 0;
    int32_t endReason = -1;

    // The presentation in use (the headless one when none is installed).
    IBattleScenePresentation& Presentation() const;
    // The battle's arena for the scenes before it (council, deployment); null outside a battle.
    zngl::IMemoryAllocator* SceneArena() const { return thirdArena_; }

private:
    // The clock's rules of one update (UpdateBattleClock adds the combos' triggers).
    void RunClockRules();
    IBattleDirections* Directions() const;
    IBattleAi& Ai() const;
    void AnnounceEnd(int32_t winnerMask, int32_t reason);
    void Tick(bool simulated);
    void AutoPauseCheck();

    SceneServices services_;
    std::unique_ptr<CBannerManager> banners_;
    zngl::IMemoryAllocator* mainArena_ = nullptr;
    zngl::IMemoryAllocator* secondArena_ = nullptr;
    zngl::IMemoryAllocator* thirdArena_ = nullptr;
    bool registered_ = false;
    bool unitsCreated_ = false;
    bool aiSet_ = false;
    bool poolCreated_ = false;
    int32_t singleCombatHappened_ = 0;
    bool functionMenuOpen_ = false;
    // What the field counts and the end checks read of the units, as a tick
    // found it: a quiet tick (UnitManager::InQuietTick) leaves the units as the
    // tick before left them and reads these again (logic cache, not battle state).
    struct UnitTally {
        int32_t fieldTick = -1, endTick = -1;  // the ticks that counted them (-1: none)
        std::array<int32_t, 2> troops{}, wounded{};
        std::array<int32_t, 2> atCamp{};
        std::array<bool, 2> mainGone{};
        bool campCounted = false;  // atCamp was counted (else it reads 0 and nothing asks it)
    };
    UnitTally tally_;
    bool TallyKept(int32_t countedAt) const;
};

// The program's scene (null until the start-up step makes it).
CBtlSceneManager* GetBattleScene();
void SetBattleScene(CBtlSceneManager* scene);

// The name cut to 10 bytes and an ellipsis when longer than 12 bytes (no
// double-byte character split), formatted into out with the format ("%s").
void FormatShortName(const char* name, char* out, std::size_t outSize, const char* format);
inline bool IsValidPersonId(int32_t id) { return id >= 0 && id < 1500; }

}  // namespace battle
