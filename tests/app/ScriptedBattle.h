// A battle a scripted person fights on the program's battle screen, and its headless twin.
//
// The person's orders are lines of the battle script (docs/formats/battle-orders.md):
// select a unit, order the selected units to attack a unit or to move to a cell, withdraw
// his army, wait for the battle's end. On the battle screen each order becomes input events
// through the headless backend's queue: the pointer rests on the unit's figure (found through
// the screen's own picker and its projection of the battlefield), the click selects or
// orders, the mini map window's action button withdraws.
//
// While the windowed battle runs, the player keeps what its twin needs: the game before the
// war, the war's record, the council's answer, the battle clock of every frame and the frame
// after which each order's commands reached the battle's log. The twin plays the same war
// again from the same game without a screen: the same orders through the battle's order
// functions after the same frames. Both leave their battle's end (state hash, result, logs)
// and the game's state hash after the war.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "battle/commands/CommandLog.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "frame/Geometry.h"

class CGameData;

namespace battle::screen {
class CBattleScreen;
class BattleScreenSession;
}  // namespace battle::screen

namespace scriptedbattle {

// One order of the person in a battle.
struct BattleOrder {
    enum class Kind { Select, Attack, Move, Retreat, End };
    Kind kind = Kind::End;
    int32_t unit = -1;         // Select: the unit's slot; Attack: the target's number
    int32_t x = -1, y = -1;    // Move: the cell
    int32_t atTick = 0;        // not given before the battle's tick count reaches it
    friend bool operator==(const BattleOrder&, const BattleOrder&) = default;
};

// One line of the battle script: its orders are appended (two for "battle order U ...").
// False, with the reason and nothing appended, for a line that is not a battle order.
bool ParseBattleOrderLine(std::string_view line, std::vector<BattleOrder>& out, std::string& error);
// Every line (blank lines and lines starting with '#' are skipped); false with
// "line N: reason" and nothing appended at the first bad line.
bool ParseBattleOrders(std::string_view text, std::vector<BattleOrder>& out, std::string& error);

// How one battle ended: what both runs compare.
struct BattleEnd {
    bool seen = false;
    uint64_t sceneHash = 0;   // the scene's state hash when the battle was released
    int32_t result = 0;
    std::array<int32_t, 2> winner{};
    int32_t tickCount = 0;
    int32_t frames = 0;       // battle frames run
    // After every battle frame but the last: the tick count and the scene's state hash.
    std::vector<std::pair<int32_t, uint64_t>> frameStates;
    battle::CommandRecording logs;
    // Each unit slot's troops as it set out and as the battle left it (-1: no unit).
    std::array<int32_t, 32> startingTroops{}, troops{};
    // Each side's reserve at its headquarters as the battle left it.
    std::array<int32_t, 2> reserve{};
    uint64_t gameHash = 0;    // the game's state hash after the war was written back
    int32_t won = 0;          // the war runner's answer
};

// What the windowed run leaves for the twin.
struct WarRecord {
    bool taken = false;
    std::vector<uint8_t> gameBefore;  // the save body when the war began
    int32_t replayCounter = 0;
    BattleSetup setup{};
    std::array<int32_t, 20> slots{};
    WarBattleArgs args{};
    // The council and the deployment as the person decided them.
    bool councilRan = false;
    battle::CouncilAnswer council{};
    std::array<int32_t, 2> councilPlans{-1, -1};
    std::vector<uint8_t> gameAfterCouncil;  // what the council changed in the game (its advice given)
    bool deploymentRan = false, deploymentOk = true;
    BattleSetup deployed{};
    // The battle clock: when it started, and the time of every battle frame (1-based: [k-1]
    // for frame k).
    uint32_t tickBase = 0;
    std::vector<uint32_t> frameTimes;
    std::vector<bool> frameBusy;  // a presentation step held the battle after the frame
    // Per order, the battle frame after which its commands reached the log (-1: none did),
    // and commands of the player's side posted while no order was under way.
    std::vector<int32_t> landedAfter;
    std::vector<int32_t> givenAfter;  // the frame in which the person saw the order given (-1: never)
    // Per move order, the ground point the click landed on (10 fraction bits; -1, -1: none),
    // which the twin orders its unit to when it lies in the order's cell: the clicked pixel
    // lies somewhere in the named cell, not always on its middle.
    std::vector<std::pair<int32_t, int32_t>> clickedGround;
    int32_t strayCommands = 0;
};

// The person on the battle screen. Install() before the war starts (it wraps the program's
// war runner, battle screen and battle scenes; Uninstall() or the destructor puts them
// back); Act() from the person's frame while Done() is false. One battle at a time.
class ScreenBattlePlayer {
public:
    explicit ScreenBattlePlayer(std::vector<BattleOrder> orders);
    ~ScreenBattlePlayer();
    ScreenBattlePlayer(const ScreenBattlePlayer&) = delete;
    ScreenBattlePlayer& operator=(const ScreenBattlePlayer&) = delete;

    void Install();
    void Uninstall();
    // One frame of the person: false while he waits (no battle yet, input blocked, the
    // pointer resting), true when he sent input (the caller lets the program run a few
    // frames before the next call).
    bool Act();
    // Every order given (the last "end" once the battle was over).
    bool Done() const { return next_ >= orders_.size(); }
    // Why an order could not be given (empty while all goes well).
    const std::string& Failure() const { return failure_; }
    const std::vector<BattleOrder>& Orders() const { return orders_; }
    const WarRecord& Record() const { return record_; }
    const BattleEnd& End() const { return end_; }
    // The battle screen standing now (null between battles).
    battle::screen::CBattleScreen* Screen() const;
    battle::BattleHarness* Battle() const { return harness_; }

private:
    class Session;
    class Presentation;
    class Scenes;
    friend class Session;
    friend class Presentation;
    friend class Scenes;
    static int32_t RunWar(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                          const WarBattleArgs& args);
    static std::unique_ptr<battle::IBattleScreenSession> MakeScreen(CGameData& db, battle::BattleHarness& harness);
    void Fail(std::string why);
    void Finish();
    // The display point where the unit alone is picked; false when none is on the display.
    bool PointOnUnit(int32_t slot, VxPoint& out) const;
    // Why PointOnUnit finds no point for the unit (for the failure's message).
    std::string WhyNotOnUnit(int32_t slot) const;
    bool PointOnCell(int32_t x, int32_t y, VxPoint& out) const;
    bool PointOnObject(int32_t number, VxPoint& out) const;
    bool FreeOfWindows(VxPoint p) const;
    // The pointer rests at the display's edge towards a unit off the display (true when it moved).
    bool EdgeTowards(battle::Vec2 at);

    std::vector<BattleOrder> orders_;
    std::size_t next_ = 0;
    int32_t stage_ = 0, waited_ = 0, tries_ = 0;
    VxPoint point_{}, edge_{-1, -1};
    std::string failure_;
    WarRecord record_;
    BattleEnd end_;
    bool installed_ = false;
    bool inWar_ = false;  // the kept war is being fought
    battle::BattleHarness* harness_ = nullptr;
    battle::screen::BattleScreenSession* session_ = nullptr;
    ::WarBattleRunner innerRunner_ = nullptr;
    battle::BattleScreenFactory innerScreens_ = nullptr;
    battle::IBattleScenes* innerScenes_ = nullptr;
    std::unique_ptr<Scenes> scenes_;
    int32_t frame_ = 0;  // battle frames of the battle standing
};

// The twin: the recorded war played again from the recorded game without a screen, the
// orders given through the battle's order functions after the frames the record names.
// The game is left as the twin's war left it.
BattleEnd RunHeadlessTwin(CGameData& db, const WarRecord& record, const std::vector<BattleOrder>& orders,
                          std::string& failure);

// The twin inside a headless run of the same decisions: installed, it plays the first war
// the game fights (through the war runner) as the recorded one was played, over the game as
// it stands, and tells when that war did not begin as the shown one did (the game, the
// armies, the arguments). Later wars go to the runner it found.
class HeadlessTwinPlayer {
public:
    HeadlessTwinPlayer(const WarRecord& record, std::vector<BattleOrder> orders);
    ~HeadlessTwinPlayer();
    HeadlessTwinPlayer(const HeadlessTwinPlayer&) = delete;
    HeadlessTwinPlayer& operator=(const HeadlessTwinPlayer&) = delete;
    void Install();
    void Uninstall();
    bool Played() const { return played_; }
    const BattleEnd& End() const { return end_; }
    const std::string& Failure() const { return failure_; }

private:
    static int32_t RunWar(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                          const WarBattleArgs& args);
    const WarRecord& record_;
    std::vector<BattleOrder> orders_;
    BattleEnd end_;
    std::string failure_;
    bool installed_ = false, played_ = false;
    ::WarBattleRunner innerRunner_ = nullptr;
};

// The first difference of two battle ends in words (empty when they agree).
std::string CompareBattleEnds(const BattleEnd& shown, const BattleEnd& twin);

}  // namespace scriptedbattle
