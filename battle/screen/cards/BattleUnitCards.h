// The cards of a shown battle's units: one card per attached unit, made
// hidden for the command windows to place and show, refreshed every frame
// from the unit and the scene, and released with the unit or the battle.
// The one write a card makes is the screen-only tactic-candidate flag the
// battle-state hash leaves out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/screen/cards/BtlUnitCard.h"

class CGameData;

namespace battle {
struct BattleState;
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::screen {

// What a card reads of its unit: the troops, morale, order kind, tactic and
// its level word, the selected (first) and highlighted (second) display
// flags, the pointer's target highlight as the blink, the tactic-candidate
// flag as the tactic-ready flag, the withdrawal wait, both troop kinds and
// whether its army slot is one of the player's two.
CardUnit CardUnitOf(const CUnitFormation& u, const BattleState& s);
// What a card reads of the scene for a unit this frame.
CardScene CardSceneOf(const UnitManager& units, const CUnitFormation& u, const BattleState& s, int32_t arcValue);
// The side colour (image group) of a unit's card.
int32_t CardColourOf(const CUnitFormation& u, const BattleState& s);

class BattleUnitCards {
public:
    static constexpr int32_t kSlots = 32;
    ~BattleUnitCards() { ReleaseAll(); }
    // db: where the leaders' faces are looked up (null: plain faces).
    void Setup(CView* owner, zngl::IMemoryAllocator* allocator, CBtlCardButton::DragHandler drag,
               CGameData* db = nullptr);
    // A hidden card for the unit; the player's units' cards carry the tactic panel.
    BtlUnitCard* Attach(const CUnitFormation& u, const BattleState& s);
    void Detach(int32_t slot);
    // Every card's frame; a unit that cannot use its tactic loses its tactic-ready flag.
    void Update(UnitManager& units, const BattleState& s, int32_t arcValue);
    void ReleaseAll();
    BtlUnitCard* Card(int32_t slot) const;
    int32_t Count() const;

private:
    CGameData* db_ = nullptr;
    CView* owner_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CBtlCardButton::DragHandler drag_;
    std::array<std::unique_ptr<BtlUnitCard>, kSlots> cards_;
};

}  // namespace battle::screen
