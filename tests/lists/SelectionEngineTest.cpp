// The list selection over stub views: cancel and accept with the caller's rows, the
// write-back by record after a sort, drilling down and back, the map views, the fixed
// first view, the level limit, a selection nested in a panel, missing views, the exit
// tables and the bad inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"

namespace {

// What a stub view saw when it ran.
struct Seen {
    // The registration test at the end uses other letters for panels that it does not run.
    char view;  // 'L' list window, 'M' command map, 'S' start-up map, 'D' details, 'E' editor
    int32_t code, level, rows, row;
    // Filled in by the list window only. Maps and panels leave the zeros, so these three say
    // nothing about their entries.
    int32_t mode = 0, limit = 0, kind = 0;
};

// One log is shared by all stubs of a test, so its order is the order in which the views ran.
struct Log {
    std::vector<Seen> seen;
};

// Writes the log entry before it calls the action. The entry therefore shows what the engine
// passed in, and views opened from inside the action come after it.
class StubWindow final : public IListWindowView {
public:
    StubWindow(Log& log, std::function<int32_t(const ListWindowArgs&)> act) : log_(log), act_(std::move(act)) {}
    int32_t Run(const ListWindowArgs& a) override {
        log_.seen.push_back({'L', a.code, a.ctx->level, static_cast<int32_t>(a.rows.size()), -1, a.selectionMode,
                             a.selectionLimit, a.displayKind});
        return act_(a);
    }

private:
    Log& log_;
    std::function<int32_t(const ListWindowArgs&)> act_;
};

// The letter is given to the constructor so that one class can stand for both the command map and
// the start-up map.
class StubMap final : public IListMapView {
public:
    StubMap(Log& log, char view, std::function<int32_t(const ListMapViewArgs&)> act)
        : log_(log), view_(view), act_(std::move(act)) {}
    int32_t Run(const ListMapViewArgs& a) override {
        log_.seen.push_back({view_, a.code, a.ctx->level, static_cast<int32_t>(a.rows.size()), -1});
        return act_(a);
    }

private:
    Log& log_;
    char view_;
    std::function<int32_t(const ListMapViewArgs&)> act_;
};

// Unlike the other stubs it logs the cursor row, because a panel shows one record. It returns an
// outcome with an exit choice and does not request an action itself.
class StubPanel final : public IListDetailsRunner {
public:
    StubPanel(Log& log, char view, std::function<ListDetailsOutcome(const ListDetailsArgs&)> act)
        : log_(log), view_(view), act_(std::move(act)) {}
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        log_.seen.push_back({view_, a.code, a.ctx->level, static_cast<int32_t>(a.rows.size()), a.row});
        return act_(a);
    }

private:
    Log& log_;
    char view_;
    std::function<ListDetailsOutcome(const ListDetailsArgs&)> act_;
};

// Asks the running context for an action, as the list windows do.
int32_t Ask(int32_t action, int32_t result) {
    // A view answers in two ways: the action goes into the current context and the result is
    // returned. In these tests 0 accepts, 1 cancels, 3 goes back a level, 4 leaves a map for the
    // list, 5 switches the view, 7 opens the details of the returned row and 12 opens the related
    // city.
    GetListContextHolder().RequestAction(action);
    return result;
}

// The arguments are in a different order from the outcome's members: the choice comes first here,
// the row first there. Choices 1 to 4 lead to other lists and 5 closes the panel.
ListDetailsOutcome Exit(int32_t choice, int32_t row, bool forGood = false) { return {row, choice, forGood}; }

// Views, collectors and the context holder are shared by the program, so each case starts from
// empty ones. The rows begin enabled and not selected.
class SelectionEngine : public ::testing::Test {
protected:
    SelectionEngine() {
        GetListContextHolder().Reset();
        ClearListViews();
        for (std::size_t i = 0; i < records.size(); ++i) items[i] = {&records[i], 1, 0};
    }
    // The registered stubs are locals of the test body and are already destroyed when this runs,
    // so their addresses must not stay registered. The collectors found at the start are put back.
    ~SelectionEngine() override {
        ClearListViews();
        SetListLevelCollectors(std::move(savedCollectors));
        GetListContextHolder().Reset();
    }
    // The cases start without collectors and install the ones they need.
    ListLevelCollectors savedCollectors = SetListLevelCollectors({});
    // The rows are passed without a copy, so whatever an accepted selection writes back appears in
    // the fixture's items. A limit above 1 also switches the mode to several choices.
    ListSelectionArgs Args(int32_t code, int32_t limit = 1) {
        ListSelectionArgs a;
        a.ctx = &ctx;
        a.code = code;
        a.items = items;
        a.selectionMode = limit > 1 ? kSeveralChoices : kSingleChoice;
        a.selectionLimit = limit;
        return a;
    }
    // Joins the letters of the views in the order they ran, so a whole route can be compared as
    // one string such as LDLDL.
    std::string Views() const {
        std::string s;
        for (const Seen& v : log.seen) s += v.view;
        return s;
    }
    // The values are not used. Only the addresses count, as the identity of each row's record.
    std::array<int, 4> records{};
    std::array<ListItem, 4> items{};
    ListSelectionContext ctx;
    Log log;
};

// The window selects every row and then cancels. The caller's rows must not show this, so the
// engine has to work on its own rows and copy them back only on an accept.
TEST_F(SelectionEngine, CancelLeavesTheCallersRowsAndNoCurrentContext) {
    StubWindow w(log, [](const ListWindowArgs& a) {
        for (ListItem& r : a.rows) r.selected = 1;
        return Ask(1, -1);
    });
    RegisterListWindow(78, &w);
    items[2].selected = 1;
    const auto before = items;
    EXPECT_EQ(RunListSelection(Args(78, 4)), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].record, before[i].record);
        EXPECT_EQ(items[i].selected, before[i].selected) << i;
    }
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    // The request is used up when the selection ends. A leftover action could be taken for the
    // answer of the next view.
    EXPECT_EQ(ctx.pendingAction, -1);
}

// The window answers 1, but rows 1 and 3 are selected, so the result is 3, the last selected row.
// The window's own answer counts only when no row is selected.
TEST_F(SelectionEngine, AcceptAnswersTheLastSelectedRowOrTheWindowsCount) {
    StubWindow two(log, [](const ListWindowArgs& a) {
        a.rows[1].selected = a.rows[3].selected = 1;
        return Ask(0, 1);
    });
    RegisterListWindow(78, &two);
    EXPECT_EQ(RunListSelection(Args(78, 4)), 3);
    EXPECT_EQ(items[1].selected, 1);
    EXPECT_EQ(items[3].selected, 1);
    EXPECT_EQ(items[0].selected, 0);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr) << "after an accept too";

    // The accepted run wrote its selection into the caller's rows. Without clearing it, rows 1 and
    // 3 would still be selected and the second case would answer 3 and not 4.
    for (ListItem& i : items) i.selected = 0;
    StubWindow none(log, [](const ListWindowArgs& a) { return Ask(0, static_cast<int32_t>(a.rows.size())); });
    RegisterListWindow(78, &none);
    EXPECT_EQ(RunListSelection(Args(78, 4)), 4);
}

// The window may sort its rows, so a row's position no longer tells which of the caller's rows it
// is. The flags go back by record address instead, and the caller's order stays as it was.
TEST_F(SelectionEngine, WriteBackByRecordAfterASortKeepsTheCallersOrder) {
    items[3].record = items[1].record;  // a duplicate record takes the first match's flags
    StubWindow w(log, [](const ListWindowArgs& a) {
        std::reverse(a.rows.begin(), a.rows.end());  // a header sort
        a.rows[0].enabled = 0;                      // was row 3 (record 1)
        a.rows[2].selected = 1;                     // record 1 again, the later row
        a.rows[3].selected = 1;                     // record 0
        return Ask(0, 3);
    });
    RegisterListWindow(78, &w);
    // After the reversal the rows hold records 1, 2, 1 and 0. The window answers its own row 3,
    // which is record 0, and the caller has that record in row 0, so the result is 0.
    EXPECT_EQ(RunListSelection(Args(78, 4)), 0);
    EXPECT_EQ(items[0].record, &records[0]);
    EXPECT_EQ(items[0].selected, 1);
    // Record 1's first row after the sort is row 0 (disabled, not selected).
    EXPECT_EQ(items[1].selected, 0);
    EXPECT_EQ(items[1].enabled, 0);
    // Row 3 has the same record as row 1 and so finds the same first match, which is not selected.
    // The selection made on the later duplicate is lost.
    EXPECT_EQ(items[3].selected, 0);
    EXPECT_EQ(items[2].selected, 0);
    EXPECT_EQ(items[2].record, &records[2]);

    // By position the rows are copied over as they stand.
    ctx.writeBackByPosition = true;
    for (ListItem& i : items) i.selected = 0;
    StubWindow p(log, [](const ListWindowArgs& a) {
        std::reverse(a.rows.begin(), a.rows.end());
        a.rows[0].selected = 1;
        return Ask(0, 0);
    });
    RegisterListWindow(78, &p);
    // Must be read before the run: writing back by position also replaces the records, and
    // items[3] then holds what was in row 0.
    const void* last = items[3].record;
    EXPECT_EQ(RunListSelection(Args(78, 4)), 0);
    EXPECT_EQ(items[0].record, last);
    EXPECT_EQ(items[0].selected, 1);
}

// Follows a drill-down to a second list and back. Each level keeps its rows and its cursor, so
// going back shows the force's panel for row 2 again without collecting anything a second time.
TEST_F(SelectionEngine, DrillDownAndBackShowTheSamePanelAndFreeTheLevel) {
    int officer = 0;
    std::vector<std::pair<const void*, int32_t>> collected;
    SetListLevelCollectors({[&](const void* parent, int32_t parentCode, int32_t code, std::vector<ListItem>& out) {
                                collected.emplace_back(parent, code);
                                EXPECT_EQ(parentCode, 43);
                                out.assign(2, ListItem{&officer, 1, 0});
                            },
                            {}});
    int listRuns = 0;
    // The first run opens the details of row 2 and the second one cancels. The stubs count their
    // runs like this because a view that gave the same answer each time would keep the selection
    // going in a circle.
    StubWindow forces(log, [&](const ListWindowArgs&) { return ++listRuns == 1 ? Ask(7, 2) : Ask(1, -1); });
    StubWindow officers(log, [](const ListWindowArgs& a) {
        EXPECT_EQ(GetListContextHolder().GetCurrentDepth(), 2);
        EXPECT_EQ(a.code, 78);
        return Ask(3, -1);
    });
    int panelRuns = 0;
    StubPanel forcePanel(log, 'D', [&](const ListDetailsArgs& a) {
        EXPECT_EQ(a.row, 2);
        return ++panelRuns == 1 ? Exit(2, 2) : Exit(5, 2);
    });
    RegisterListWindow(43, &forces);
    RegisterListWindow(78, &officers);
    RegisterDetailsRunner(43, &forcePanel);
    EXPECT_EQ(RunListSelection(Args(43)), -1);
    // Force list, force panel, officer list, the same panel, force list. Exit 2 of the panel opens
    // the officers, action 3 leaves them, and exit 5 closes the panel to the list.
    EXPECT_EQ(Views(), "LDLDL");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].first, &records[2]) << "the cursor row's record";
    EXPECT_EQ(collected[0].second, 78);
    EXPECT_EQ(log.seen[2].level, 2);
    EXPECT_EQ(log.seen[2].rows, 2);
    EXPECT_EQ(log.seen[3].level, 1);
    EXPECT_EQ(log.seen[3].row, 2) << "the same cursor row again";
}

TEST_F(SelectionEngine, MapViewsAndTheirWayBack) {
    // A details panel opened from the command map closes back to the map.
    int mapRuns = 0;
    StubMap map(log, 'M', [&](const ListMapViewArgs&) { return ++mapRuns == 1 ? Ask(7, 1) : Ask(1, -1); });
    StubPanel panel(log, 'D', [](const ListDetailsArgs& a) { return Exit(5, a.row); });
    RegisterCommandMapView(28, &map);
    RegisterDetailsRunner(28, &panel);
    ListSelectionArgs a = Args(28);
    // Start view 1 opens the command map and not the list. A panel opened from there must return
    // to the map, so the engine has to remember which view opened it.
    a.startView = 1;
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(Views(), "MDM");

    // From start view 3 the switch-view button leads to the start-up map.
    log.seen.clear();
    int listRuns = 0;
    StubWindow w(log, [&](const ListWindowArgs&) { return ++listRuns == 1 ? Ask(5, -1) : Ask(1, -1); });
    StubMap startup(log, 'S', [](const ListMapViewArgs&) { return Ask(4, -1); });
    RegisterListWindow(28, &w);
    RegisterStartupMapView(&startup);
    // The start view decides where the switch-view button leads: from 3 to the start-up map, from
    // 0 to the command map.
    a.startView = 3;
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(Views(), "LSL");
    log.seen.clear();
    // The stub holds this counter by reference, so setting it to 0 makes the list ask for the
    // other view again. The map's counter is already past 1, so the map cancels as soon as it
    // opens and ends the route.
    listRuns = 0;
    a.startView = 0;
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(Views(), "LM") << "from start view 0 it is the command map (which cancels now)";
}

// Exit 1 of the city panel opens the technology list as a fixed view: one choice and a limit of 1,
// although the caller allowed 3. This holds for a single run, after which the caller's settings
// apply again.
TEST_F(SelectionEngine, FixedFirstViewIsASingleViewOnlyListOnce) {
    int tech = 0;
    SetListLevelCollectors({[&](const void*, int32_t, int32_t, std::vector<ListItem>& out) {
                                out.assign(3, ListItem{&tech, 1, 0});
                            },
                            {}});
    int cityRuns = 0;
    StubWindow cities(log, [&](const ListWindowArgs&) { return ++cityRuns == 1 ? Ask(7, 0) : Ask(1, -1); });
    int techRuns = 0;
    StubWindow techs(log, [&](const ListWindowArgs&) { return ++techRuns == 1 ? Ask(7, 0) : Ask(3, -1); });
    // Drills down only before the technologies have been shown. When the panel appears again on
    // the way back it closes, so the route can end.
    StubPanel cityPanel(log, 'D', [&](const ListDetailsArgs&) { return cityRuns == 1 && techRuns == 0 ? Exit(1, 0) : Exit(5, 0); });
    RegisterListWindow(28, &cities);
    RegisterListWindow(193, &techs);
    RegisterDetailsRunner(28, &cityPanel);
    EXPECT_EQ(RunListSelection(Args(28, 3)), -1);
    // cities, city panel, techs (fixed), techs' missing panel closes back, techs, back, city panel, cities
    ASSERT_GE(log.seen.size(), 5u);
    EXPECT_EQ(log.seen[2].code, 193);
    EXPECT_EQ(log.seen[2].mode, kSingleChoice);
    EXPECT_EQ(log.seen[2].limit, 1);
    EXPECT_EQ(log.seen[2].kind, 5);
    EXPECT_EQ(log.seen[3].code, 193);
    EXPECT_EQ(log.seen[3].view, 'L') << "the missing panel closes at once";
    EXPECT_EQ(log.seen[3].limit, 3) << "later lists use the caller's limit";
    // The flag is used up by the first run. If it stayed set, every later list of this selection
    // would be limited to one choice.
    EXPECT_FALSE(ctx.fixedFirstView);
}

// Lists and city panels take turns going down: the list on level 1, the panel on 2, the officers
// on 3, and so on to the last level. There is no slot for a deeper level, so the drill-down there
// must be refused without closing the panel.
TEST_F(SelectionEngine, RelatedCityLevelsStopAtTheLastLevel) {
    int city = 0;
    SetListLevelCollectors({[&](const void*, int32_t, int32_t, std::vector<ListItem>& out) {
                                out.assign(1, ListItem{&city, 1, 0});
                            },
                            [&](int32_t id, std::vector<ListItem>& out) {
                                EXPECT_EQ(id, 5);
                                out.assign(1, ListItem{&city, 1, 0});
                            }});
    int atLast = 0;
    // Each list asks for the related city; each city panel drills into its officers, and
    // at the last level the panel's drill-down is refused once before it closes.
    StubWindow list(log, [&](const ListWindowArgs&) { return atLast >= 2 ? Ask(1, -1) : Ask(12, 0); });
    StubPanel cityPanel(log, 'D', [&](const ListDetailsArgs& a) {
        // Drills down until the last level. There it tries once more, is refused, runs again and
        // then closes, so atLast ends at 2, which also tells the list to cancel.
        if (a.ctx->level < kListLevels) return Exit(2, 0);
        return ++atLast == 1 ? Exit(2, 0) : Exit(5, 0);
    });
    RegisterListWindow(78, &list);
    RegisterDetailsRunner(28, &cityPanel);
    // Set before the run, and the collector expects the same id 5. Starting a selection must
    // therefore leave the options that the caller has set.
    ctx.relatedCity = 5;
    EXPECT_EQ(RunListSelection(Args(78)), -1);
    int32_t deepest = 0;
    for (const Seen& s : log.seen) deepest = std::max(deepest, s.level);
    EXPECT_EQ(deepest, kListLevels);
    EXPECT_EQ(atLast, 2) << "the refused drill-down shows the level's panel again";
    ASSERT_GE(log.seen.size(), 3u);
    const std::size_t n = log.seen.size();
    EXPECT_EQ(log.seen[n - 3].view, 'D');
    EXPECT_EQ(log.seen[n - 3].level, kListLevels);
    EXPECT_EQ(log.seen[n - 2].view, 'D');
    EXPECT_EQ(log.seen[n - 2].level, kListLevels);
    EXPECT_EQ(log.seen[n - 1].view, 'L') << "closing the related city's panel drops its level";
    EXPECT_EQ(log.seen[n - 1].level, kListLevels - 1);
}

// A panel may run a selection of its own. The inner run changes the shared current context, so it
// has to put the outer one back when it ends, or the outer list would send its next request to a
// context that no longer exists.
TEST_F(SelectionEngine, ASelectionNestedInAPanelLeavesTheOuterOneIntact) {
    std::array<int, 2> inner{};
    std::array<ListItem, 2> innerItems{{{&inner[0], 1, 0}, {&inner[1], 1, 0}}};
    int listRuns = 0;
    StubWindow outer(log, [&](const ListWindowArgs& a) {
        if (++listRuns == 1) return Ask(7, 1);
        a.rows[2].selected = 1;
        return Ask(0, 2);
    });
    StubWindow items61(log, [](const ListWindowArgs& a) {
        a.rows[1].selected = 1;
        return Ask(0, 1);
    });
    StubPanel panel(log, 'D', [&](const ListDetailsArgs& a) {
        ListSelectionContext innerCtx;
        ListSelectionArgs in;
        in.ctx = &innerCtx;
        in.code = 61;
        in.items = innerItems;
        EXPECT_EQ(RunListSelection(in), 1);
        // Checked inside the panel, while the outer selection is still running. After the outer
        // run the current context is null in any case, so a check there would miss this.
        EXPECT_EQ(GetListContextHolder().CurrentContext(), a.ctx) << "the outer context is current again";
        return Exit(5, a.row);
    });
    RegisterListWindow(78, &outer);
    RegisterListWindow(61, &items61);
    RegisterDetailsRunner(78, &panel);
    EXPECT_EQ(RunListSelection(Args(78)), 2);
    EXPECT_EQ(innerItems[1].selected, 1);
    EXPECT_EQ(items[2].selected, 1);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
}

TEST_F(SelectionEngine, MissingViewsCloseAtOnceAndOnlyAMissingListWindowCancels) {
    int listRuns = 0;
    StubWindow w(log, [&](const ListWindowArgs&) {
        ++listRuns;
        // The first run asks for a panel and the second for a map, and neither is registered. Both
        // times the list opens again, and the third run accepts with nothing selected, so its own
        // answer 4 is the result.
        return listRuns == 1 ? Ask(7, 1) : listRuns == 2 ? Ask(5, -1) : Ask(0, 4);
    });
    RegisterListWindow(43, &w);
    // No panel: back to the list (8); no map view: back to the list (4).
    EXPECT_EQ(RunListSelection(Args(43)), 4);
    EXPECT_EQ(listRuns, 3);
    EXPECT_EQ(Views(), "LLL");
    // A code without a set or a window of its own ends as a cancel.
    ListSelectionArgs a = Args(188);
    EXPECT_EQ(RunListSelection(a), -1);
}

// Bad calls end as a cancel before any view opens, while limits and start rows that are out of
// range are corrected and the selection runs.
TEST_F(SelectionEngine, BadInputs) {
    int runs = 0;
    StubWindow w(log, [&](const ListWindowArgs& a) {
        ++runs;
        return Ask(0, static_cast<int32_t>(a.rows.size()));
    });
    RegisterListWindow(78, &w);
    // Unknown codes and too many rows: no view, a cancel.
    EXPECT_EQ(RunListSelection(Args(77)), -1);
    std::vector<ListItem> many(1536, ListItem{&records[0], 1, 0});
    ListSelectionArgs big = Args(78);
    big.items = many;
    EXPECT_EQ(RunListSelection(big), -1);
    // Shows that both calls were refused before a window ran. The result -1 alone would look the
    // same as a user's cancel.
    EXPECT_EQ(runs, 0);
    // Limits of 0 or below: 1 for a single choice, the count for several.
    ListSelectionArgs one = Args(78);
    one.selectionLimit = 0;
    RunListSelection(one);
    ListSelectionArgs several = Args(78);
    several.selectionMode = kSeveralChoices;
    // With several choices, a limit of 0 or below means no limit beyond the number of rows, so -3
    // becomes 4.
    several.selectionLimit = -3;
    RunListSelection(several);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].limit, 1);
    EXPECT_EQ(log.seen[1].limit, 4);
    // An initial row outside the rows falls back to row 0.
    ListSelectionArgs row = Args(78);
    row.initialRow = 9;
    // Start view 4 opens the details at once, so the engine needs a valid row before a list has
    // run. Row 9 of 4 becomes 0. The panel closes for good, which ends the selection without
    // showing the list.
    row.startView = 4;
    StubPanel panel(log, 'D', [](const ListDetailsArgs& a) {
        EXPECT_EQ(a.row, 0);
        return Exit(5, a.row, true);
    });
    RegisterDetailsRunner(78, &panel);
    EXPECT_EQ(RunListSelection(row), -1);
    EXPECT_EQ(log.seen.back().view, 'D');
    // An empty list opens empty.
    ListSelectionArgs empty = Args(78);
    empty.items = {};
    // The window does run on an empty list. It accepts with its row count, which is 0, and since
    // no row is selected that becomes the result.
    EXPECT_EQ(RunListSelection(empty), 0);
}

// Checks the mapping from a panel's exit to the engine's next action without running a view.
// Action 2 drills into the list named by next, 8 closes back to the list and 1 ends the selection.
TEST(SelectionExits, PanelAndEditorExitTables) {
    const struct {
        int32_t code, exit, mode;
        bool forGood;
        int32_t action, next;
    } details[] = {
        {43, 0, 0, false, 2, 35}, {43, 1, 0, false, 2, 28}, {43, 2, 0, false, 2, 78}, {43, 3, 0, false, 2, 81},
        {43, 4, 0, false, 2, 61}, {43, 5, 0, false, 8, -1}, {43, 5, 1, false, 1, -1}, {43, 5, 0, true, 1, -1},
        {35, 1, 0, false, 2, 28}, {35, 2, 0, false, 2, 78}, {35, 5, 0, false, 8, -1}, {35, 5, 0, true, 1, -1},
        {35, 3, 0, false, 8, -1},  // an exit naming no list closes as exit 5
        {28, 1, 0, false, 2, 193}, {28, 2, 0, false, 2, 78}, {28, 5, 1, false, 13, -1}, {28, 5, 2, true, 1, -1},
        {28, 5, 0, false, 8, -1},  {78, 4, 0, false, 2, 61}, {78, 5, 0, true, 1, -1},   {61, 5, 0, true, 1, -1},
        {186, 2, 0, false, 2, 78}, {186, 4, 0, false, 2, 61}, {186, 5, 1, false, 1, -1}, {76, 5, 0, true, 8, -1},
        {82, 5, 0, true, 8, -1},
    };
    for (const auto& c : details) {
        // The outcome is the row, the exit and whether to close for good. Codes 76 and 82 answer 8
        // even when closed for good, so that flag does not end the selection for every code.
        const ListExitAction a = DetailsExitAction(c.code, c.mode, {0, c.exit, c.forGood}, false);
        EXPECT_EQ(a.action, c.action) << c.code << " exit " << c.exit << " mode " << c.mode;
        // The next code has a meaning only for action 2. For other actions the comparison uses -1,
        // so whatever the field holds then is not tested.
        EXPECT_EQ(a.action == 2 ? a.nextCode : -1, c.next) << c.code << " exit " << c.exit;
        // Only the way from the city panel to list 193 asks for the fixed first view. The other
        // drill-downs open with the caller's mode and limit.
        EXPECT_EQ(a.fixedFirstView, c.code == 28 && c.next == 193) << c.code;
    }
    EXPECT_EQ(DetailsExitAction(78, 0, {0, 5, true}, true).action, 8) << "the encyclopedia never ends the selection";
    // The same exit gives a screen code in mode 1 and none, -1, in mode 0, so the mode has to be
    // passed on correctly even where the action does not change.
    EXPECT_EQ(DetailsExitAction(28, 1, {0, 2, false}, false).screenCode, 149);
    EXPECT_EQ(DetailsExitAction(28, 0, {0, 2, false}, false).screenCode, -1);

    const struct {
        int32_t code, exit;
        bool forGood;
        int32_t action, next;
    } editors[] = {{43, 3, false, 2, 81}, {35, 2, false, 2, 78}, {28, 2, false, 2, 78}, {28, 1, false, 11, -1},
                   {78, 4, false, 2, 61}, {61, 5, false, 11, -1}, {92, 5, true, 1, -1}};
    // Editors have a table of their own. Exit 1 of a city drills into list 193 from the details
    // but gives action 11 from the editor, so the two functions cannot stand in for each other.
    for (const auto& c : editors) {
        const ListExitAction a = EditorExitAction(c.code, {0, c.exit, c.forGood});
        EXPECT_EQ(a.action, c.action) << c.code << " exit " << c.exit;
        EXPECT_EQ(a.action == 2 ? a.nextCode : -1, c.next) << c.code;
    }
}

TEST(SelectionExits, DrilledPageTables) {
    for (int32_t code : {35, 28, 78, 61, 43, 186, 193}) {
        ListPageTable out;
        GetPageTableForCode(out, code, 43);
        const ListRegistryEntry* e = FindListByCode(code);
        ASSERT_NE(e, nullptr) << code;
        // Compares addresses and not contents: the result must refer to the registry's own table,
        // so there is no copy that could differ from it.
        EXPECT_EQ(out.data(), e->drilledPages.data()) << code;
    }
    ListPageTable underTribe;
    GetPageTableForCode(underTribe, 78, 186);
    EXPECT_EQ(underTribe.data(), FindListByCode(78)->drilledPages.data()) << "officers under a tribe too";
    const ListPageTable mine = FindListByCode(54)->DefaultPages();
    // Starts from a table that is already filled, so a function that cleared its output would be
    // told apart from one that leaves it alone.
    ListPageTable kept = mine;
    GetPageTableForCode(kept, 54, 28);
    EXPECT_EQ(kept.data(), mine.data()) << "a code without a drilled table keeps the table";
}

TEST(SelectionViews, RegistrationKnowsTheCodesAndAnswersThePrevious) {
    ClearListViews();
    Log log;
    StubWindow a(log, [](const ListWindowArgs&) { return -1; }), b(log, [](const ListWindowArgs&) { return -1; });
    for (int32_t code : {24, 28, 35, 43, 52, 54, 58, 61, 66, 74, 76, 78, 81, 82, 91, 92, 98, 107, 120, 186, 193, 188, 190})
        EXPECT_TRUE(IsListSelectionCode(code)) << code;
    EXPECT_FALSE(IsListSelectionCode(44));
    // Registering answers the window that was there before, null for an empty slot, so a caller
    // can put it back later.
    EXPECT_EQ(RegisterListWindow(188, &a), nullptr);
    EXPECT_EQ(RegisterListWindow(188, &b), &a);
    EXPECT_EQ(RegisterListWindow(44, &a), nullptr);
    // The call before this one tried to store a window under the unknown code 44. If it had been
    // kept, this call would answer its address.
    EXPECT_EQ(RegisterListWindow(44, nullptr), nullptr) << "an unknown code keeps nothing";
    ClearListViews();
}

// The registration remembers the runner it replaced and puts it back on removal, but only if the
// slot still holds its own runner. Otherwise it would overwrite one that was registered later.
TEST(SelectionViews, AnEditorRegistrationPutsBackWhatItReplacedUnlessTheSlotWasTakenSince) {
    ClearListViews();
    Log log;
    const auto none = [](const ListDetailsArgs&) { return ListDetailsOutcome{}; };
    StubPanel before(log, 'b', none), mine(log, 'm', none), later(log, 'l', none);
    RegisterEditorRunner(28, &before);
    EditorRunnerRegistration registration{28, &mine};
    registration.Install();
    // Installing twice must not record its own runner as the replaced one. The removal would then
    // put mine back, and the first runner would be lost.
    registration.Install();
    EXPECT_EQ(GetEditorRunner(28), &mine);
    registration.Remove();
    EXPECT_EQ(GetEditorRunner(28), &before) << "the replaced runner is back";
    registration.Remove();
    EXPECT_EQ(GetEditorRunner(28), &before) << "a second removal changes nothing";

    // Installing works again after a removal, so the object can be used more than once. This time
    // another runner takes the slot before the removal.
    registration.Install();
    RegisterEditorRunner(28, &later);
    registration.Remove();
    EXPECT_EQ(GetEditorRunner(28), &later) << "a runner registered since stays";
    ClearListViews();
}

}  // namespace
