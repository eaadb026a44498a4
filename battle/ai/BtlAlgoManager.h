// The battle AI manager: per battle it analyses the battlefield, builds the
// thirteen behaviours, chooses each side's behaviour by a weighted draw,
// decides every tenth tick for the sides no player commands, reviews its
// choice every 50 ticks after tick 400 and posts everything as ordinary
// battle commands. The scene installs it as its AI.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/ai/BattleAiCore.h"
#include "battle/scene/BattleAi.h"

struct BattleSetup;
namespace zngl {
class IMemoryAllocator;
}

namespace battle {

class IBattleResources;

inline constexpr int kBehaviourTypes = 13;

class BtlAlgoManager final : public IBattleAi {
public:
    // The unit manager whose battle the AI steers; resources null: the program's.
    BtlAlgoManager(UnitManager& units, IBattleResources* resources);
    ~BtlAlgoManager() override;
    BtlAlgoManager(const BtlAlgoManager&) = delete;
    BtlAlgoManager& operator=(const BtlAlgoManager&) = delete;

    // IBattleAi: set-up, both initial choices and the battle roll; the step; teardown.
    bool SetupSides(int32_t mapCode, int32_t seed) override;
    void Step() override;
    void Teardown() override;

    int32_t SetUpBattleAi(int32_t mapCode);
    void ChooseBattleBehaviour(int32_t side);
    void ChooseOffenceBehaviour(int32_t side, bool allowBreakthroughAndWait);
    void StepBattleAi();
    void ReviewBattleBehaviour(int32_t side);
    void TearDownBattleAi();

    bool IsBattleTimeShort() const;
    bool IsOpponentMostlyMarked(int32_t side) const;
    int32_t GetAiLevelParam(int32_t level) const;
    bool PlayerCommandsNoUnit() const;
    // The army slot whose units and gauge the offence review weighs: the
    // side's main army, or its slot 1 when the player directs his own
    // non-main army himself while his main army is left to the computer.
    int32_t ReviewArmySlot(int32_t side) const;

    // Replays: the manager sets up, chooses, reviews and updates its map
    // information, but no behaviour decides.
    void SetDecisionsOff(bool off) { decisionsOff_ = off; }
    bool DecisionsOff() const { return decisionsOff_; }
    void SetPostObserver(AiPostObserver observer, void* user);
    void SetSlotObserver(AiSlotObserver observer, void* user);
    // The AI level option for sides no player commands (tests); -1: the game's setting.
    void SetLevelOverride(int32_t level) { levelOverride_ = level; }

    CBtlAlgoCommon* Behaviour(int32_t type) const {
        return type >= 0 && type < kBehaviourTypes ? behaviour[static_cast<std::size_t>(type)] : nullptr;
    }
    AiWorld& World() { return world_; }
    const AiTacticTable& TacticTable() const { return tacticTable; }
    AiTacticTable& TacticTable() { return tacticTable; }

    std::array<int32_t, 2> type{};
    std::array<int32_t, 2> reserveCap{};
    std::array<int32_t, 2> level{};
    int32_t besiegedChosen = 0;
    int32_t counterSwitch = 0;
    int32_t counterByTactic = 0;
    int32_t waitReleased = 0;
    int32_t waitHold = 0;
    std::array<CBtlAlgoCommon*, kBehaviourTypes> behaviour{};
    CBtlAlgoMapInfo* mapInfo = nullptr;
    int32_t battleRoll = 0;
    int32_t timeMargin = 0;
    AiTacticTable tacticTable{};
    AiLayoutData layoutData{};
    bool active = false;
    // Reviews run since the set-up (a diagnostic count).
    int32_t reviews = 0;
    // The program's demonstration mode (its own battles on the demo battlefields).
    bool demoMode = false;

private:
    void DefenceReview();
    void OffenceReview();
    bool LastStand(int32_t& choice, int32_t minGate) const;
    void ReviewStrength(std::array<int32_t, 2>& strength) const;

    zngl::IMemoryAllocator* allocator_ = nullptr;
    UnitManager& units_;
    IBattleResources* resources_;
    AiWorld world_;
    bool decisionsOff_ = false;
    int32_t levelOverride_ = -1;
};

// Automatic deployment of the defender (side 1): placement codes for the used
// entries of the considered army slots, from the side's behaviour type.
void AutoDeployDefenders(BattleSetup& setup, const BtlAlgoManager& ai, bool includeRulerSlots, bool includeOthers);
// Index 0-5 of the stronghold nearest to a point, 6 when there is none.
int32_t NearestStronghold(const CBtlObjManager& objects, Vec2 p);
// Moves every side-1 unit with a placement code onto its object's next formation slot.
void PlaceDeployedUnits(const BattleSetup& setup, UnitManager& units, CBtlObjManager& objects);

}  // namespace battle
