// The player's choice of a battle plan for a war of his force that he does
// not lead in person: the force's prepared battle plans as cards, one of
// which he picks. No council is shown for such a war.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::council {

// The plan-card dialog over three plan ids (-1 empty): the chosen plan, or
// defaultPlan when the dialog is left without a choice. noCancel: the
// dialog has only its decide button. allocator: null for the system's.
int32_t RunBattlePlanDialog(CGameData& db, const std::array<int32_t, 3>& plans, int32_t defaultPlan,
                            zngl::IMemoryAllocator* allocator, bool noCancel);
// The force's battle plans (CollectForceBattlePlans) offered as cards: -1
// at once, without a dialog, when it has none; otherwise as
// RunBattlePlanDialog answers.
int32_t ChooseArmyBattlePlan(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t force, int32_t defaultPlan,
                             bool noCancel);

}  // namespace battle::council
