// The presentation steps' view of a running battle: the scene's flags, gauges
// and frame time, and the unit manager's units, tactics and secret plans.
#pragma once

#include "battle/directions/DirectionSeams.h"

class CGameData;

namespace battle {

// Only references and pointers to these types appear below, so declarations are enough and the
// scene and unit headers stay out of this one.
class CBtlSceneManager;
class UnitManager;
class CUnitFormation;

// Holds no battle state of its own, only two references, so each answer reflects the battle at the
// moment of the call. The scene and the unit manager must outlive this object.
class BattleDirectionTarget final : public IBtlDirectionTarget {
public:
    BattleDirectionTarget(CBtlSceneManager& scene, UnitManager& units) : scene_(scene), units_(units) {}

    bool IsQuick() const override;
    int32_t BattleKind() const override;
    uint64_t ProgressFlags() const override;
    void ChangeProgressFlags(uint64_t set, uint64_t clear) override;
    void ResetBattleFrameTime() override;
    void RefreshUnitStates() override;

    // Uses the same lookup as the unit methods, so true means they will find the unit too.
    bool IsUnitActive(int32_t unit) const override { return Unit(unit) != nullptr; }
    bool IsPlayerControlledUnit(int32_t unit) const override;
    int32_t TroopKind(int32_t unit) const override;
    void WithdrawUnit(int32_t unit) override;
    void SetUnitFlags(int32_t unit, uint32_t flags) override;
    void RoutUnit(int32_t unit) override;

    bool UnitTactic(int32_t unit, TacticFacts& out) const override;
    void CollectTacticTargets(int32_t unit) override;
    bool CanUseTactic(int32_t unit) const override;
    // Returns how many entries were written, never more than out can hold.
    int32_t TacticTargets(int32_t unit, std::span<int32_t> out) const override;
    void EndTacticKind28Effects(int32_t unit) override;
    // The target comes first and the user second; both are plain integers, so a swap would compile
    // unnoticed.
    void ApplyTacticEffect(int32_t target, int32_t user) override;
    int32_t ArmyOf(int32_t unit) const override;
    void SpendTacticGauge(int32_t army, int32_t cost) override;
    void CountTacticUse(int32_t unit) override;

    bool PlanUsed(int32_t side) const override;
    int32_t ActivePlan(int32_t side) const override;
    int32_t SideUnitCount(int32_t side) const override;
    // Here i is a position in the side's list, while the result is a unit index.
    int32_t SideUnit(int32_t side, int32_t i) const override;
    bool UnitContributes(int32_t unit) const override;
    int32_t GetEffectiveStat3(int32_t unit) const override;
    int32_t SideCommander(int32_t side) const override;
    bool OfficerFacts(int32_t officer, bool& hasSkill18, int32_t& intelligence) const override;
    bool PlanBaseStrength(int32_t plan, int32_t& base) const override;
    int32_t Param(int32_t index) const override;
    void ActivateSecretPlan(int32_t side, int32_t strength) override;
    // ---- fate steps ----
    bool IsPlayerSide(int32_t side) const override;
    // ---- end of fate steps ----
    // ---- mechanical steps ----
    bool PlayerEntryName(char (&out)[20]) const override;
    // ---- end of mechanical steps ----

private:
    // Looked up afresh on each call instead of being kept, as a unit may stop being active between
    // calls.
    CUnitFormation* Unit(int32_t unit) const;
    CGameData* Db() const;
    CBtlSceneManager& scene_;
    UnitManager& units_;
};

}  // namespace battle
