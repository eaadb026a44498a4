// The single-combat rules and runner the program installs in the unit
// manager: the start check over the two units and the battle scene, and the
// duel itself. No duel window exists yet, so every duel runs without one and
// the computer's rule chooses for both sides.
#pragma once

#include "battle/duel/SingleCombatRules.h"
#include "battle/units/SingleCombat.h"

class CGameData;

namespace battle {

class CBtlSceneManager;
class UnitManager;

// The view of a unit facing another (its leader's dislike is of that unit's
// leader); the officers are looked up in db (none without it).
DuelUnitView MakeDuelUnitView(const CUnitFormation& unit, const CUnitFormation& other, CGameData* db);
// The scene's side of the start check.
DuelStartContext MakeDuelStartContext(const CBtlSceneManager& scene);

class SingleCombatRunner final : public ISingleCombat {
public:
    explicit SingleCombatRunner(CBtlSceneManager& scene) : scene_(scene) {}
    bool CanStartSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t roll) override;
    // Fights the duel (side A is the player's side) and marks the battle as having had it.
    bool RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, DuelOutcome& out) override;
    // Tests: side A's plays come from this chooser (null: the computer's rule).
    void SetChooser(IDuelChooser* chooser) { chooser_ = chooser; }

private:
    CBtlSceneManager& scene_;
    IDuelChooser* chooser_ = nullptr;
};

}  // namespace battle
