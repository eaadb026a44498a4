// The command windows' rows of unit cards: which army each window shows,
// where its cards stand and which of them are shown.
#include "battle/screen/cards/CommandWindowCards.h"

#include <algorithm>
#include <climits>

#include "battle/core/BattleState.h"
#include "battle/screen/BattleLayout.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle::screen {

// The rows run left to right, 58 pixels apart, so n changes x alone: row 2 of a full window stands
// at (234, 19), in a compact one at (218, 4).
Vec2 CardRowPosition(bool full, int32_t n) { return {58 * n + (full ? 118 : 102), full ? 19 : 4}; }

void CommandWindowCards::Bind(const BattleUnitCards* cards, const UnitManager* units, const BattleState* scene) {
    Clear();
    // The counts live as long as the battle: made before the cards, forgotten at its end.
    if (!cards) counts_ = {}, panel_ = {};
    cards_ = cards;
    units_ = units;
    scene_ = scene;
}

void CommandWindowCards::Clear() {
    placed_.clear();
    windows_ = {};
    shown_ = false;
}

// The sum is taken in 64 bits and then clamped, so a count stops at the int32 limits instead of
// overflowing. A side other than 0 or 1 is dropped here, since Index would book it to side 0.
void CommandWindowCards::AddCommandWindowCount(int32_t side, int32_t delta) {
    if (side != 0 && side != 1) return;
    int32_t& c = counts_[Index(side)];
    c = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c} + delta, INT32_MIN, INT32_MAX));
}

void CommandWindowCards::SetSidePanelValue(int32_t side, int32_t value) {
    if (side == 0 || side == 1) panel_[Index(side)] = value;
}

// Bit n of the mask stands for side n: a mask of 2 makes side 1 full and side 0 compact.
bool CommandWindowCards::FullMode(int32_t side) const {
    return scene_ && ((scene_->playerSideMask >> Index(side)) & 1) != 0;
}

Vec2 CommandWindowCards::Origin(int32_t side) const {
    if (!scene_) return {0, 0};
    const int32_t s = static_cast<int32_t>(Index(side));
    return GetWindowAnchor(CommandWindowAnchor(s, scene_->playerSideMask, scene_->firstRulerSlot >= 0), w_, h_);
}

// Both the card and the unit must still be there, and none of the unit's fate flags may be set.
// RowCounts and Arrange share this test, so a departed unit stops counting even before its entry
// is erased.
bool CommandWindowCards::Alive(const Placed& p) const {
    if (!cards_ || !units_ || !cards_->Card(p.unit)) return false;
    const CUnitFormation* u = units_->GetActiveUnit(p.unit);
    return u && (u->flags & kUnitFateMask) == 0;
}

std::array<int32_t, kCommandArmies> CommandWindowCards::RowCounts(int32_t side) const {
    std::array<int32_t, kCommandArmies> counts{};
    for (const Placed& p : placed_)
        if (p.side == side && Alive(p)) ++counts[static_cast<std::size_t>(p.army)];
    return counts;
}

void CommandWindowCards::OpenWindow(int32_t side) {
    Window& w = windows_[Index(side)];
    // The army is chosen once and kept until Clear, so later cards don't pull the window away from
    // the army it shows. A ruler slot of 13 gives army 13 % 10 = 3.
    if (!w.opened) {
        // A full window opens on the player's first commanded army, any other on army 0.
        const int32_t first = scene_ ? scene_->firstRulerSlot : -1;
        w.current = FullMode(side) && first >= 0 ? first % kCommandArmies : 0;
        w.opened = true;
    }
    const auto counts = RowCounts(side);
    // This is the one place that can switch the button on; FollowRows can only switch it off.
    w.nextEnabled = std::count_if(counts.begin(), counts.end(), [](int32_t n) { return n > 0; }) >= 2;
}

void CommandWindowCards::PlaceUnitCard(int32_t unit, BtlUnitCard& card) {
    const CUnitFormation* u = units_ ? units_->GetActiveUnit(unit) : nullptr;
    if (!u || u->armySlot < 0) return;  // not listed: the card stays hidden
    // A unit handed over again loses its old entry and goes to the end of its army's row, so it
    // never holds two rows.
    std::erase_if(placed_, [unit](const Placed& p) { return p.unit == unit; });
    Placed p;
    p.unit = unit;
    p.side = u->side == 1 ? 1 : 0;
    // The remainder keeps the army within 0-9, which RowCounts and Arrange rely on when they index
    // by it.
    p.army = u->armySlot % kCommandArmies;
    placed_.push_back(p);
    card.SetPriorityBase(kBattleWindowPriority + 1);
    // The entry must already be in the list here, because OpenWindow counts rows to decide on the
    // next-army button.
    OpenWindow(p.side);
    Arrange();
}

void CommandWindowCards::Layout(int32_t displayW, int32_t displayH) {
    w_ = displayW;
    h_ = displayH;
    Arrange();
}

void CommandWindowCards::Show(bool shown) {
    shown_ = shown;
    Arrange();
}

void CommandWindowCards::NextArmy(int32_t side) {
    Window& w = windows_[Index(side)];
    if (!w.nextEnabled) return;
    const auto counts = RowCounts(side);
    // The search starts just past the current army and wraps round. With army 8 current and rows
    // in 2 and 8, k = 4 reaches army 2. The double remainder keeps the index valid for a negative
    // current army as well.
    for (int32_t k = 1; k <= kCommandArmies; ++k) {
        const int32_t a = ((w.current + k) % kCommandArmies + kCommandArmies) % kCommandArmies;
        if (counts[static_cast<std::size_t>(a)] > 0) {
            w.current = a;
            break;
        }
    }
    Arrange();
}

// While the next-army button is on: it stays on while two armies have rows, and a
// current army left without rows gives way to the last one found past it.
void CommandWindowCards::FollowRows(int32_t side) {
    Window& w = windows_[Index(side)];
    if (!w.nextEnabled) return;
    const auto counts = RowCounts(side);
    int32_t found = 0, last = -1;
    for (int32_t k = 1; k <= kCommandArmies; ++k) {
        const int32_t a = ((w.current + k) % kCommandArmies + kCommandArmies) % kCommandArmies;
        if (counts[static_cast<std::size_t>(a)] > 0) ++found, last = a;
    }
    w.nextEnabled = found >= 2;
    // The last step, k = 10, is the current army itself, so it stays whenever it has rows. If army
    // 3 has none but 1 and 5 do, 5 is found first and then 1, and 1 becomes current. With no rows
    // at all it becomes -1, which matches no army.
    w.current = last;
}

void CommandWindowCards::UpdateCommandWindows(int32_t) {
    FollowRows(0);
    FollowRows(1);
    Arrange();
}

// The row is worked out apart from the windows' own visibility, so a card can have a row here
// while Show(false) keeps it hidden. An unlisted unit answers -1.
int32_t CommandWindowCards::RowOf(int32_t unit) const {
    for (const Placed& p : placed_)
        if (p.unit == unit) return p.row;
    return -1;
}

// Rebuilds the rows from the list after each change. Cards are moved or shown only when their
// stored position or visibility differs, so calling it every frame costs little.
void CommandWindowCards::Arrange() {
    // A unit gone from the battle gives up its row (its card, while it stands, is hidden).
    std::erase_if(placed_, [this](const Placed& p) {
        if (Alive(p)) return false;
        if (BtlUnitCard* card = cards_ ? cards_->Card(p.unit) : nullptr; card && p.shown) card->Show(false);
        return true;
    });
    std::array<std::array<int32_t, kCommandArmies>, 2> next{};
    for (Placed& p : placed_) {
        // Neither pointer needs a check: the erase above has removed every entry whose card or
        // unit is gone, and without bound cards the list is empty.
        BtlUnitCard* card = cards_->Card(p.unit);
        int32_t& n = next[static_cast<std::size_t>(p.side)][static_cast<std::size_t>(p.army)];
        // Each army numbers its own cards, in list order, even while another army is shown. The
        // seventh card of an army gets row 6, which is past the strip, and stays hidden.
        const int32_t row = n++;
        const bool current = p.army == windows_[Index(p.side)].current;
        p.row = current && row < kCardRows ? row : -1;
        if (p.row >= 0) {
            const Vec2 o = Origin(p.side), r = CardRowPosition(FullMode(p.side), p.row);
            const Vec2 at{o.x + r.x, o.y + r.y};
            // Moving comes before showing, so a card appears in its new place. A hidden card keeps
            // its last position until it gets a row again.
            if (at.x != p.at.x || at.y != p.at.y) {
                card->Move(at.x, at.y);
                p.at = at;
            }
        }
        const bool shown = shown_ && p.row >= 0;
        if (shown != p.shown) {
            card->Show(shown);
            p.shown = shown;
        }
    }
}

}  // namespace battle::screen
