/*
 * Keeps up to 32 unit cards in an array indexed by unit slot and feeds them from the battle state.
 * Setup must supply an allocator before Attach can build a card, and Attach leaves the new card
 * hidden until a window shows it. On a frame, Update turns a unit and the scene into the plain
 * structs CardUnit and CardScene, so a card works from copied values and holds no pointer to its
 * unit. The card's answer flows back as a change to the unit's tactic-candidate flag.
 */
#include "battle/screen/cards/BattleUnitCards.h"

#include "battle/ai/BattleAiCore.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BattleState.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "engine/MemoryAllocator.h"

namespace battle::screen {

namespace {
constexpr int32_t kCardFaceVariant = 1;
bool PlayerCommands(const BattleState& s) { return s.firstRulerSlot >= 0 || s.lastRulerSlot >= 0; }
}  // namespace

CardUnit CardUnitOf(const CUnitFormation& u, const BattleState& s) {
    CardUnit c;
    c.unit = u.unitIndex;
    c.troops = u.troops;
    c.morale = u.morale;
    c.orderKind = u.OrderState();
    c.tacticId = u.GetTacticId();
    // The level the panel shows: the tactic's command cost (the low 9 bits of its word).
    if (const CTactics* t = c.tacticId >= 0 ? TacticOf(u, c.tacticId) : nullptr)
        c.tacticWord = t->Get(TacticsField::commandCost) & 0x1FF;
    c.firstFlag = (u.displayFlags & kDisplaySelected) != 0;
    c.secondFlag = (u.displayFlags & kDisplayHighlighted) != 0;
    c.blink = (u.flags & kUnitTargetHighlight) != 0;
    c.tacticReady = (u.flags & kUnitTacticCandidate) != 0;
    c.withdrawalWait = u.withdrawalWait;
    c.troopClass = u.entry ? u.entry->troopClass : 0;
    // Units of troop kinds 3 and 4 show their second kind while the switch is set.
    const bool twoKinds = u.troopKind == 3 || u.troopKind == 4;
    // For other troop kinds both classes are equal, so turning the icon switch on shows the same
    // icon again. A unit without an entry has 0 for both.
    c.secondTroopClass = u.entry && twoKinds ? u.entry->secondTroopClass : c.troopClass;
    c.playerSlot = u.armySlot == s.firstRulerSlot || u.armySlot == s.lastRulerSlot;
    return c;
}

CardScene CardSceneOf(const UnitManager& units, const CUnitFormation& u, const BattleState& s, int32_t arcValue) {
    CardScene c;
    c.playerCommands = PlayerCommands(s);
    c.tacticsForbidden = false;
    c.canUseTactic = CanUseTactic(u);
    c.visible = units.IsUnitVisibleToPlayer(u.unitIndex) != 0;
    c.reserve = s.reservePool[static_cast<size_t>(u.side & 1)];
    c.troopIconSwitch = s.troopIconSwitch != 0;
    c.arcValue = arcValue;
    c.frameMs = s.frameDelta;
    const bool long_ = s.setup && (s.setup->sideFlags[u.side & 1] & kSideFlagTech23);
    c.withdrawalSpan = WithdrawalSpan(long_, Param(873), Param(208));
    return c;
}

int32_t CardColourOf(const CUnitFormation& u, const BattleState& s) {
    // The 32 slots fall into four blocks of eight, and the block picks the colour: unit 19 gives
    // 19 >> 3 = 2.
    return s.groupOfSlotKind[static_cast<size_t>((u.unitIndex >> 3) & 3)];
}

void BattleUnitCards::Setup(CView* owner, zngl::IMemoryAllocator* allocator, CBtlCardButton::DragHandler drag,
                            CGameData* db) {
    // Old cards go first, while the owner and allocator they were built with are still the current
    // ones.
    ReleaseAll();
    db_ = db;
    owner_ = owner;
    allocator_ = allocator;
    drag_ = std::move(drag);
}

BtlUnitCard* BattleUnitCards::Attach(const CUnitFormation& u, const BattleState& s) {
    if (u.unitIndex < 0 || u.unitIndex >= kSlots || !allocator_) return nullptr;
    // The slot's old card goes before the new one is built, so a failed Create leaves the slot
    // empty and the caller gets null.
    Detach(u.unitIndex);
    auto card = std::make_unique<BtlUnitCard>();
    const CardUnit c = CardUnitOf(u, s);
    const bool tactics = PlayerCommands(s) && c.playerSlot;
    // The leader's face in the battle windows' size (a plain plate without one).
    FacePicture face;
    const CPerson* leader = db_ && u.entry && u.entry->officer >= 0
                                ? db_->GetPersonElement().GetPerson(static_cast<uint32_t>(u.entry->officer))
                                : nullptr;
    const bool hasFace = leader && LoadFacePicture(leader->Get(PersonField::face), kCardFaceVariant, &face) && face.surface;
    // Create scales the face into a surface of the card's own, so the local face record need not
    // outlive this call.
    if (!card->Create(c, CardColourOf(u, s), owner_, allocator_, 0, 0, hasFace ? face.surface : nullptr, tactics,
                      hasFace ? &face.rect : nullptr))
        return nullptr;
    card->Button().SetDrag(u.unitIndex, drag_);
    // Create ends with the card marked as shown, so it has to be hidden here.
    card->Show(false);
    cards_[static_cast<size_t>(u.unitIndex)] = std::move(card);
    return cards_[static_cast<size_t>(u.unitIndex)].get();
}

void BattleUnitCards::Detach(int32_t slot) {
    if (slot >= 0 && slot < kSlots) cards_[static_cast<size_t>(slot)].reset();
}

void BattleUnitCards::Update(UnitManager& units, const BattleState& s, int32_t arcValue) {
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        BtlUnitCard* card = cards_[static_cast<size_t>(slot)].get();
        CUnitFormation* u = card ? units.GetActiveUnit(slot) : nullptr;
        // A card whose slot has no active unit is skipped and keeps what it last displayed; Detach
        // is what removes it.
        if (!u) continue;
        // False comes back just for a player's card whose tactic cannot be used now. Other cards
        // answer true, which leaves their unit's flag alone.
        if (!card->Update(CardUnitOf(*u, s), CardSceneOf(units, *u, s, arcValue))) u->flags &= ~kUnitTacticCandidate;
    }
}

void BattleUnitCards::ReleaseAll() {
    for (auto& c : cards_) c.reset();
}

BtlUnitCard* BattleUnitCards::Card(int32_t slot) const {
    return slot >= 0 && slot < kSlots ? cards_[static_cast<size_t>(slot)].get() : nullptr;
}

int32_t BattleUnitCards::Count() const {
    int32_t n = 0;
    for (const auto& c : cards_) n += c ? 1 : 0;
    return n;
}

}  // namespace battle::screen
