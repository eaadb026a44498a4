// The command windows' hold on the units' cards. Each side has one window:
// full for a side the player runs (at the lower anchor when he leads side 0),
// compact for the other. A window lists its side's cards by army in the order
// they were handed over and shows one army at a time, its cards standing as a
// strip of up to six rows at the window's row positions; every other card
// stays hidden. A unit that leaves the battle gives up its row at once and the
// rows after it close up; an army left without rows gives way to another.
// The windows only place and show: they never touch a unit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/BattleScreenSeams.h"

namespace battle {
struct BattleState;
class UnitManager;
}  // namespace battle

namespace battle::screen {

class BattleUnitCards;

// Where row n of a window stands, relative to the window.
Vec2 CardRowPosition(bool full, int32_t n);
inline constexpr int32_t kCardRows = 6;
inline constexpr int32_t kCommandArmies = 10;

class CommandWindowCards : public IBattleWindows {
public:
    // The cards by unit, the units and the scene the windows read (null: none, nothing
    // placed, the counts forgotten).
    void Bind(const BattleUnitCards* cards, const UnitManager* units, const BattleState* scene);
    // Forgets every card; the binding and the counts stay.
    void Clear();

    void PlaceUnitCard(int32_t unit, BtlUnitCard& card) override;
    void Layout(int32_t displayW, int32_t displayH) override;
    void Show(bool shown) override;
    void UpdateCommandWindows(int32_t delta) override;
    void AddCommandWindowCount(int32_t side, int32_t delta) override;
    void SetSidePanelValue(int32_t side, int32_t value) override;
    // What a side's window counts and keeps for its side panel (0 at the start).
    int32_t Count(int32_t side) const { return counts_[Index(side)]; }
    int32_t SidePanelValue(int32_t side) const { return panel_[Index(side)]; }

    // A window's top-left corner on the display, its mode and its current army (-1: none).
    Vec2 Origin(int32_t side) const;
    bool FullMode(int32_t side) const;
    int32_t CurrentArmy(int32_t side) const { return windows_[Index(side)].current; }
    // The next army with rows, as the window's next-army button has it (nothing when
    // the button is off: fewer than two armies had rows when the cards were placed).
    void NextArmy(int32_t side);
    bool NextArmyEnabled(int32_t side) const { return windows_[Index(side)].nextEnabled; }
    // The row a unit's card stands in (-1: not shown).
    int32_t RowOf(int32_t unit) const;

private:
    struct Placed {
        int32_t unit = -1;
        int32_t side = 0, army = 0;
        int32_t row = -1;  // the row it stands in, -1 hidden
        bool shown = false;
        Vec2 at{-1, -1};
    };
    struct Window {
        int32_t current = -1;
        bool nextEnabled = false;
        bool opened = false;  // the current army was chosen
    };
    static std::size_t Index(int32_t side) { return side == 1 ? 1 : 0; }
    bool Alive(const Placed& p) const;
    std::array<int32_t, kCommandArmies> RowCounts(int32_t side) const;
    void OpenWindow(int32_t side);
    void FollowRows(int32_t side);
    void Arrange();

    const BattleUnitCards* cards_ = nullptr;
    const UnitManager* units_ = nullptr;
    const BattleState* scene_ = nullptr;
    std::vector<Placed> placed_;
    std::array<Window, 2> windows_{};
    std::array<int32_t, 2> counts_{}, panel_{};
    int32_t w_ = 0, h_ = 0;
    bool shown_ = false;
};

}  // namespace battle::screen
