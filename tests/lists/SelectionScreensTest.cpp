// The list selection on the headless display, driven through the backend's input
// queue: the heir choice in the plain list box over the officer columns (a click on a
// row, then yes to the confirmation, makes that officer the ruler; a right click
// cancels and keeps the succession order) and a right click at a drilled level going
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/records/CityTech.h"
#include "lists/ListReferences.h"
#include "lists/columns/TechnologyColumns.h"
#include "lists/selection/Collectors.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "lists/selection/StandInListWindow.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/Succession.h"
#include "tests/lists/ListsWorld.h"
#include "tests/ui/ListDecideProbe.h"
#include "tests/ui/ListViewTestFixture.h"
#include "tests/ui/MessageStoreScope.h"
#include "ui/MessageService.h"
#include "frame/FrameStep.h"
#include "ui/lists/ListBox.h"

namespace {

class SelectionScreens : public listtest::ListViewFixture {
protected:
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            savedHooks[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        db = std::make_unique<CGameData>();
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
        GetListContextHolder().SetCurrentContext(nullptr);
        previousLists = SetListSelectionService(&service);
        previousMessages = SetMessageService(&messages);
        ClearListViews();
    }
    void TearDown() override {
        ClearListViews();
        SetMessageService(previousMessages);
        SetListSelectionService(previousLists);
        words.reset();
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks[static_cast<std::size_t>(i)]);
    }
    // The stand-in list box's row on the 1024 x 576 screen.
    static VxPoint RowPoint(int32_t row) {
        const VxRect f = CStandInListWindow::FrameOn(kW, kH);
        const VxRect l = CStandInListWindow::ListIn(f);
        return {f.x + l.x + 40, f.y + l.y + row * 32 + 16};
    }
    // The player's force 0 with its ruler; answers the ruler.
    int32_t PlayerRuler() {
        CForce& f = *db->GetForceElement().Get(0);
        f.Set(ForceField::isPlayer, 1);
        return f.Get(ForceField::ruler);
    }
    // The pointer moves or Escape is pressed at once (for a script run inside a wait).
    std::function<void(VxPoint)> Mover() {
        return [this](VxPoint p) { MoveIn(0, p.x, p.y); };
    }
    std::function<void()> Escaper() {
        return [this] { KeyIn(0, platform::vk::Escape); };
    }
    std::vector<int32_t> Heirs(int32_t ruler) {
        std::array<uint8_t, 1300> excluded{};
        excluded[static_cast<std::size_t>(ruler)] = 1;
        std::vector<int32_t> heirs(32, -1);
        heirs.resize(static_cast<std::size_t>(ListRulerSuccessors(*db, 0, excluded, heirs)));
        return heirs;
    }

    CDistanceServiceScope distances;
    CRuleHookScope ruleHooks;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<ListReferenceScope> words;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks{};
    CListSelectionService service;
    CRecordingMessageService messages;
    IListSelectionService* previousLists = nullptr;
    IMessageService* previousMessages = nullptr;
};

TEST_F(SelectionScreens, HeirChoiceByClickOnARowThenYes) {
    const int32_t ruler = PlayerRuler();
    ASSERT_GE(ruler, 0);
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    for (int32_t row : {1, 0}) {
        SCOPED_TRACE(row);
        // Each round on a fresh choice: the chosen row's officer, then yes.
        messages.answers = {1};
        const VxPoint p = RowPoint(row);
        ClickIn(200, p.x, p.y);
        EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs[static_cast<std::size_t>(row)]);
        EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    }
}

TEST_F(SelectionScreens, HeirChoiceMadeTheRulerInTheGameData) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    messages.defaultAnswer = 1;
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    RemoveOfficer(*db, ruler, -1, 0, 1);
    EXPECT_EQ(db->GetForceElement().Get(0)->Get(ForceField::ruler), heirs[1]);
}

TEST_F(SelectionScreens, ARightClickCancelsTheHeirListAndKeepsTheSuccessionOrder) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs.front());
}

TEST_F(SelectionScreens, EscapeCancelsTheHeirListAndKeepsTheSuccessionOrder) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    KeyIn(200, platform::vk::Escape);
    EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs.front());
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
}

TEST_F(SelectionScreens, ADoubleClickOnARowChoosesThatOfficerOnce) {
    const int32_t ruler = PlayerRuler();
    const std::vector<int32_t> heirs = Heirs(ruler);
    ASSERT_GE(heirs.size(), 2u);
    messages.answers = {1};
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    ClickIn(240, p.x, p.y);
    EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, 0), heirs[1]);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
}

// A force's details panel that drills into the force's officers once, then closes.
class DrillOnce final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ++runs;
        return {a.row, runs == 1 ? 2 : 5, runs > 1};
    }
    int runs = 0;
};

TEST_F(SelectionScreens, ARightClickAtTheSecondLevelGoesBack) {
    std::vector<ListItem> forces;
    for (uint32_t f = 0; f < 3; ++f) forces.push_back({db->GetForceElement().Get(f), 1, 0});
    std::vector<ListItem> officers;
    for (uint32_t o = 0; o < 5; ++o) officers.push_back({db->GetPersonElement().Get(o), 1, 0});
    int drilled = 0;
    const ListLevelCollectors old = SetListLevelCollectors(
        {[&](const void*, int32_t, int32_t, std::vector<ListItem>& out) {
             ++drilled;
             out = officers;
         },
         {}});
    DrillOnce panel;
    RegisterDetailsRunner(43, &panel);
    ListSelectionContext ctx;
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = 43;
    a.items = forces;
    a.displayKind = 3;  // a click asks for the row's details
    // Row 1's details, the panel drills into the officers; there a right click goes back
    // to the panel, which then closes the selection for good.
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    ClickIn(600, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(drilled, 1);
    EXPECT_EQ(panel.runs, 2) << "back shows the force's panel again";
    EXPECT_EQ(ctx.levelRow[1], 1);
    SetListLevelCollectors(old);
}

// A list window that keeps the records each opening shows: on the forces it asks for row
// 1's details, then cancels; on the drilled officers it goes back.
class RecordingWindow final : public IListWindowView {
public:
    std::vector<int32_t> codes;
    std::vector<std::vector<const void*>> records;
    int32_t Run(const ListWindowArgs& a) override {
        codes.push_back(a.code);
        std::vector<const void*> shown;
        for (const ListItem& item : a.rows) shown.push_back(item.record);
        records.push_back(shown);
        const bool firstForces = a.code == 43 && codes.size() == 1;
        GetListContextHolder().RequestAction(a.code == 43 ? (firstForces ? 7 : 1) : 3);
        return firstForces ? 1 : -1;
    }
};

TEST_F(SelectionScreens, ADrilledLevelHoldsTheGamesOwnCollectionWithoutAnyInstalled) {
    std::vector<ListItem> forces;
    for (uint32_t f = 0; f < 3; ++f) forces.push_back({db->GetForceElement().Get(f), 1, 0});
    std::vector<ListItem> expected;
    ASSERT_GT(CollectChildList(*db, forces[1].record, 43, 78, expected), 0);
    RecordingWindow window;
    RegisterListWindow(43, &window);
    RegisterListWindow(78, &window);
    DrillOnce panel;
    RegisterDetailsRunner(43, &panel);
    ListSelectionContext ctx;
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = 43;
    a.items = forces;
    EXPECT_EQ(RunListSelection(a), -1);
    ASSERT_GE(window.codes.size(), 2u);
    EXPECT_EQ(window.codes[1], 78);
    std::vector<const void*> want;
    for (const ListItem& item : expected) want.push_back(item.record);
    EXPECT_EQ(window.records[1], want) << "the force's officers, as its collector lists them";
}

TEST_F(SelectionScreens, EscapeAtTheSecondLevelGoesBack) {
    std::vector<ListItem> forces;
    for (uint32_t f = 0; f < 3; ++f) forces.push_back({db->GetForceElement().Get(f), 1, 0});
    DrillOnce panel;
    RegisterDetailsRunner(43, &panel);
    ListSelectionContext ctx;
    ListSelectionArgs a;
    a.ctx = &ctx;
    a.code = 43;
    a.items = forces;
    a.displayKind = 3;  // a click asks for the row's details
    const VxPoint p = RowPoint(1);
    ClickIn(200, p.x, p.y);
    KeyIn(600, platform::vk::Escape);
    EXPECT_EQ(RunListSelection(a), -1);
    EXPECT_EQ(panel.runs, 2) << "back shows the force's panel again";
    EXPECT_EQ(ctx.levelRow[1], 1);
}

TEST_F(SelectionScreens, TheCityTechnologyReportOpensOnItsViewWithItsRowStyle) {
    std::vector<ListItem> rows;
    for (uint32_t e = 0; e < 3; ++e)
        if (const CCityTechEntity* t = db->GetCityTechEntityElement().GetCityTechEntity(e)) rows.push_back({t, 1, 0});
    ListWindowArgs args;
    args.code = 193;
    args.rows = rows;
    args.displayKind = kDisplayViewOnly;
    CStandInListWindow window;
    ASSERT_TRUE(window.Create(args, CStandInListWindow::FrameOn(kW, kH)));
    ASSERT_NE(window.Model(), nullptr);
    const ListPageTable report = CityTechReportViews();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(window.Model()->CurrentPage(), &report[0]) << "the report's own view, found by its code";
    EXPECT_NE(window.Model()->CurrentPage()->rowStyle, nullptr);
    EXPECT_EQ(window.Box().Kind(), kDisplayViewOnly);
}

// ---- row hints ----
// The hint plate while the pointer moves over the rows of a request with row hints: a row
// with a hint shows its text, a row without one and the space off the rows hide it, and the
// callback is asked about the rows the caller gave (their records and flags).
class RowHintSampler {
public:
    struct Seen {
        bool shown = false;
        std::string text;
    };
    // Once the window stood still, each point in turn: the pointer moves there and the hint
    // plate is read a few frames later; Escape after the last.
    RowHintSampler(std::function<void(VxPoint)> move, std::function<void()> escape, std::vector<VxPoint> points)
        : move_(std::move(move)), escape_(std::move(escape)), points_(std::move(points)) {
        SetFrameSlot(FrameSlot::PeerToPeer, &RowHintSampler::Frame, this);
    }
    ~RowHintSampler() { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }
    std::vector<Seen> seen;

private:
    static void Frame(void* self, uint32_t) { static_cast<RowHintSampler*>(self)->Step(); }
    void Step();
    std::function<void(VxPoint)> move_;
    std::function<void()> escape_;
    std::vector<VxPoint> points_;
    int frames_ = 0;
};

void RowHintSampler::Step() {
    auto* box = dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow());
    if (!box) return;
    ++frames_;
    if (frames_ < 20) return;  // the window's fade is over
    if ((frames_ - 20) % 6 != 0) return;
    const std::size_t step = static_cast<std::size_t>((frames_ - 20) / 6);
    if (step > 0 && step <= points_.size()) seen.push_back({box->HintShown(), box->HintText()});
    if (step < points_.size()) move_(points_[step]);
    else if (step == points_.size()) escape_();
}

TEST_F(SelectionScreens, ARowsHintShowsWhileThePointerRestsOnIt) {
    std::vector<ListItem> officers;
    for (uint32_t o = 0; o < 5; ++o) officers.push_back({db->GetPersonElement().Get(o), o == 3 ? 0 : 1, 0});
    std::vector<const void*> asked;
    ListSelectionRequest request;
    request.items = officers;
    request.code = 78;
    request.rowHint = [&](const ListItem& row) {
        asked.push_back(row.record);
        if (row.record == officers[1].record) return std::string("hint one");
        if (row.record == officers[3].record) return std::string(row.enabled ? "enabled" : "refused");
        return std::string();
    };
    const VxRect frame = CStandInListWindow::FrameOn(kW, kH);
    RowHintSampler sampler(Mover(), Escaper(),
                           {RowPoint(1), RowPoint(0), RowPoint(3), {frame.x + 4, frame.y + 4}, RowPoint(1), {2, 2}});
    EXPECT_EQ(service.Run(request), -1) << "Escape closes the list";
    ASSERT_EQ(sampler.seen.size(), 6u);
    EXPECT_TRUE(sampler.seen[0].shown);
    EXPECT_EQ(sampler.seen[0].text, "hint one");
    EXPECT_FALSE(sampler.seen[1].shown) << "a row without a hint takes it away";
    EXPECT_TRUE(sampler.seen[2].shown);
    EXPECT_EQ(sampler.seen[2].text, "refused") << "a disabled row has its hint too";
    EXPECT_FALSE(sampler.seen[3].shown) << "off the rows";
    EXPECT_TRUE(sampler.seen[4].shown);
    EXPECT_EQ(sampler.seen[4].text, "hint one");
    EXPECT_FALSE(sampler.seen[5].shown) << "outside the window";
    EXPECT_NE(std::find(asked.begin(), asked.end(), officers[3].record), asked.end());
    for (const void* r : asked)
        EXPECT_NE(std::find_if(officers.begin(), officers.end(), [&](const ListItem& i) { return i.record == r; }),
                  officers.end())
            << "only the caller's rows are asked about";
}

// A request without hints shows none over its rows.
TEST_F(SelectionScreens, WithoutRowHintsThePlateStaysHidden) {
    std::vector<ListItem> officers;
    for (uint32_t o = 0; o < 3; ++o) officers.push_back({db->GetPersonElement().Get(o), 1, 0});
    ListSelectionRequest request;
    request.items = officers;
    request.code = 78;
    RowHintSampler sampler(Mover(), Escaper(), {RowPoint(1), RowPoint(0)});
    EXPECT_EQ(service.Run(request), -1);
    ASSERT_EQ(sampler.seen.size(), 2u);
    for (const RowHintSampler::Seen& s : sampler.seen) EXPECT_FALSE(s.shown);
}
// ---- end of row hints ----
// ---- the decide button's narration ----
// A request's decide narration stands in the list window's hint line while the pointer
// rests on the decide button; refused, the button is disabled and its click does nothing,
// so only the cancel ends the list; allowed, the click accepts.
TEST_F(SelectionScreens, TheRequestsDecideNarrationShowsWhileThePointerRestsOnDecide) {
    MessageStoreScope store({{0, "none"}, {10636, "Nothing changed yet"}, {10650, "Take these"}});
    ASSERT_TRUE(store.Ok());
    std::vector<ListItem> forces;
    for (uint32_t f = 0; f < 3; ++f) forces.push_back({db->GetForceElement().Get(f), 1, 0});
    struct Case {
        int narration;
        bool refused;
        // expected
        bool enabled;
        const char* hint;
        int result;
    };
    const Case cases[] = {
        {10636, true, false, "Nothing changed yet", -1},  // the disabled decide says why; Escape ends it
        {10650, false, true, "Take these", 0},            // the decide accepts with no row chosen
        {0, false, true, "", 0},                          // no narration: the hint line stays empty
        {0, true, false, "", -1},                         // refused without a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narration);
        std::vector<ListItem> rows = forces;
        ListSelectionRequest request;
        request.items = rows;
        request.code = 43;
        request.selectionMode = kSingleChoice;
        request.displayKind = kDisplayWithDecide;
        request.decideNarration = c.narration;
        request.decideRefused = c.refused;
        ListDecideProbe probe([this](uint32_t ms, const platform::Event& e) { InjectIn(ms, e); });
        EXPECT_EQ(RunListSelection(request), c.result);
        ASSERT_EQ(probe.seen.size(), 1u);
        EXPECT_EQ(probe.seen[0].enabled, c.enabled);
        EXPECT_EQ(probe.seen[0].hint, c.hint);
        EXPECT_EQ(probe.seen[0].hintShown, c.hint[0] != '\0');
        for (const ListItem& r : rows) EXPECT_EQ(r.selected, 0);
        EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    }
}
// ---- end of the decide button's narration ----

}  // namespace
