// The battle scene's state words as one plain record: the scene embeds it,
// battlefield objects, hints and statistics read it. Reset values are those of
// a fresh scene (ResetBattleState).
#pragma once

#include <array>
#include <cstdint>

struct BattleSetup;

namespace battle {

inline constexpr int kSides = 2;
inline constexpr int kArmySlots = 20;
// The practice hint events that each run their script once (PracticeHints.h).
inline constexpr int kHintEventWords = 8;

// battleFlags bits.
inline constexpr uint64_t kBattleRunning = 0x2;
inline constexpr uint64_t kBattleWinPending = 0x1000;
inline constexpr uint64_t kBattleLosePending = 0x2000;
inline constexpr uint64_t kBattleDrawPending = 0x4000;
inline constexpr uint64_t kBattleOver = 0x8000;

struct BattleState {
    int32_t mapCode = 0;
    int32_t zoom = 0;
    uint32_t lastTickTime = 0;
    uint32_t lastFrameTime = 0;
    int32_t appliedDelta = 0;
    int32_t frameDelta = 0;
    int32_t battleTimeDelta = 0;
    int32_t battleTime = 0;
    int32_t tickCount = 0;
    int32_t tickFraction = 0;  // 1/256 of a tick
    int32_t stepCount = 0;
    int32_t tickFlag = 0;
    int32_t stepFlag = 0;
    int32_t firstRulerSlot = -1;
    int32_t lastRulerSlot = -1;
    int32_t defaultPlayerSide = 0;
    uint8_t playerSideMask = 0;   // bit 0 side 0, bit 1 side 1
    uint8_t visibleSideMask = 0;
    uint64_t battleFlags = 0;
    int32_t clock = 0;
    std::array<std::array<int32_t, 4>, kArmySlots> delegation{};
    int32_t autoPause = 0;
    int32_t savedPause = 0;
    std::array<int32_t, kSides> reservePool{};
    std::array<int32_t, kSides> totalTroops{};
    std::array<int32_t, kSides> secondPool{};
    std::array<int32_t, kSides> fieldTroops{};
    std::array<int32_t, kSides> fieldSecond{};
    std::array<int32_t, kArmySlots> gauge{};
    std::array<int32_t, kSides> strongholdsHeld{};
    std::array<int32_t, kSides> secretPlan{};
    std::array<int32_t, kSides> activePlan{};
    std::array<int32_t, kSides> sideWordA{};  // two further per-side words set to -1 at begin
    std::array<int32_t, kSides> sideWordB{};
    std::array<int32_t, kSides> winner{};
    std::array<int32_t, 4> groupOfSlotKind{};
    int32_t currentTune = -1;
    int32_t dragScroll = 0;
    int32_t councilResult = 0;
    std::array<int32_t, 3> netCounters{};
    std::array<char, 64> userName{};
    int32_t paused = 0;
    int32_t pauseOwner = 1;
    int32_t pauseAtNextStep = 0;
    int32_t speedShift = 0;
    int32_t scrollSpeed = 0;
    int32_t presentationBusy = 0;
    std::array<int32_t, 2> presentationWords{-1, -1};
    const BattleSetup* setup = nullptr;
    int32_t kind = 0;
    int32_t kindAtStart = 0;
    int32_t result = -1;
    int32_t quickAtStart = 0;
    int32_t quick = 0;
    int32_t practice = 0;
    int32_t guidance = 0;
    int32_t foreignAttacker = 0;
    int32_t practiceType = -1;
    int32_t replaySlot = 0;  // survives a reset
    int32_t troopIconSwitch = 0;
    // The battle AI's hold on the presentation (marked commands apply at once).
    int32_t hold = 0;
    // Program-wide marks of the battle: the first hit on a map-39 headquarters.
    int32_t map39HeadquartersHit = 0;
    // Secret plans: time left and duration of the plan in force, used once a battle.
    std::array<int32_t, kSides> planTimer{};
    std::array<int32_t, kSides> planDuration{};
    std::array<int32_t, kSides> planUsed{};
    // Sides withdrawn (bit per side), surrender won, the battle-ended mark.
    uint32_t withdrawnSides = 0;
    std::array<int32_t, kSides> surrenderWon{};
    int32_t battleEnded = 0;
    // Set-up words the attacks read: the siege and gate-defence flags.
    int32_t siege = 0;
    int32_t gateDefence = 0;
    // The tick at which the clock was first seen at 0 or below (-1 before).
    int32_t clockOutTick = -1;
    // 1 when the battle was ended by force at its tick cap.
    int32_t overrun = 0;
    // Practice hints already shown: bits 0-63 in word 0, 64-127 in word 1. The
    // marks and the hint events' condition words are the guidance's own
    // bookkeeping: rules that only read the scene (a strike, the sighting) set
    // them, and no outcome reads them.
    mutable std::array<uint64_t, 2> hintsShown{};
    mutable std::array<int32_t, kHintEventWords> hintEventRun{};  // 1 once the event's script ran
    // The practice guidance's speakers: the adviser whose face the hints and the
    // commentary show and the officer he speaks to (-1 none).
    int32_t hintAdviser = -1;
    int32_t hintAdvised = -1;
    // A shown war battle of the ordinary kind in which the player's ruler leads
    // an army: its council gives the first-battle advice once a game.
    int32_t firstBattleAdvice = 0;
};

// Every word back to its reset value; the replay slot counter survives.
inline void ResetBattleState(BattleState& s) {
    const int32_t slot = s.replaySlot;
    s = BattleState{};
    s.replaySlot = slot;
}

inline bool IsOnlineKind(int32_t kind) { return kind == 1 || kind == 2; }
inline bool TestBattleFlag(const BattleState& s, uint64_t mask) { return (s.battleFlags & mask) != 0; }
// The lowest set bit of the player side mask, else the default side.
inline int32_t GetPlayerSide(const BattleState& s) {
    if (s.playerSideMask & 1) return 0;
    if (s.playerSideMask & 2) return 1;
    return s.defaultPlayerSide;
}
inline int32_t GetEnemySide(const BattleState& s) { return GetPlayerSide(s) == 0 ? 1 : 0; }
inline bool IsPracticeBattle(const BattleState& s) { return s.practice != 0 && !IsOnlineKind(s.kind); }

}  // namespace battle
