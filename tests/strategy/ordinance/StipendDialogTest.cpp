// The stipend raise dialog on the headless display over the sample world: ticks in the
// picture list and the costs they show, the decide button's narrations (5005, 10594),
// the toggle's preselection, click-throughs that raise the ticked officers and reopen
// the dialog, a toggle-only decision, cancels that change nothing, and the month end's
// picker raising exactly the officers picked.
#include <algorithm>
#include <map>
#include <set>

#include "data/GameProgress.h"
#include "engine/HeapAllocator.h"
#include "data/records/District.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "platform/TextCodec.h"
#include "rules/officers/OfficerRules.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/OrdinanceParts.h"
#include "strategy/month/MonthEnd.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

class StipendDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        // One raise: 10 gold a month and 2 loyalty (the world restores the parameters).
        SetAdjustParamValue(295, 10);
        SetAdjustParamValue(296, 2);
        db->SetProgress(ProgressField::stipendOption, 0);
        district = City(city)->Get(CityField::district);
        ASSERT_NE(FindDistrict(*db, district), nullptr);
        // Every officer of the player's force draws a modest stipend.
        for (int32_t id = 0; id < 1300; ++id) {
            CPerson* p = FindPerson(*db, id);
            if (p && p->GetForceId() == 0) p->Set(PersonField::stipend, 100);
        }
        District(district)->Set(DistrictField::gold, 100000);
    }
    void Open(CKazouCmdDialog& d, bool monthEnd = false, std::span<const int32_t> officers = {}) {
        d.SetKinds(0, 1, 0);
        SetUpCommandDialog(d, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, kKazouHelpTopic}, nullptr, nullptr);
        if (monthEnd) d.InitForMonthEnd(district, officers);
        else d.Init(district);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    struct Places {
        VxRect toggle{}, listButton{}, decide{};
        std::vector<int32_t> ids;     // the list's officers in list order
        std::vector<VxRect> buttons;  // the first three shown officers' buttons
    };
    Places Probe(bool monthEnd = false, std::span<const int32_t> officers = {}) {
        CKazouCmdDialog d(*db);
        Open(d, monthEnd, officers);
        Places out;
        out.toggle = d.Toggle().GetAbsoluteRect();
        out.listButton = d.ListButton().GetAbsoluteRect();
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.ids = d.Strip().Ids();
        for (std::size_t i = 0; i < std::min<std::size_t>(3, out.ids.size()); ++i) out.buttons.push_back(d.Strip().ButtonRectOf(out.ids[i]));
        d.Destroy();
        return out;
    }
    std::string Narration(CKazouCmdDialog& d) {
        CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
        return decide->IsEnabled() ? std::string("enabled") : std::string(decide->Narration(false));
    }
    // Every officer of the player's force draws at least what he expects.
    void SatisfyEveryone() {
        for (int32_t id = 0; id < 1300; ++id) {
            CPerson* p = FindPerson(*db, id);
            if (p && p->GetForceId() == 0) p->Set(PersonField::stipend, 4999);
        }
    }
    int32_t Stipend(int32_t id) { return FindPerson(*db, id)->Get(PersonField::stipend); }
    int32_t Loyalty(int32_t id) { return FindPerson(*db, id)->Get(PersonField::loyalty); }
    std::vector<std::string> Spoken() {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Speaker) out.push_back(e.text.substr(0, e.text.find(' ')));
        return out;
    }

    int32_t district = -1;
};

// Ticks in the picture list count the officers and the cost; nothing ticked and the
// option unchanged waits with 5005.
TEST_F(StipendDialogTest, TicksShowTheCountAndTheCostPerDistrict) {
    CKazouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Strip().Count(), 2);
    EXPECT_EQ(Narration(d), "m5005");
    EXPECT_EQ(d.ChosenPanel().ItemText(CParamView2::kValue), "");
    EXPECT_EQ(d.CostPanel().ItemText(CParamView2::kValue), "");
    ASSERT_FALSE(d.TableRows().empty());
    EXPECT_EQ(d.TableRows()[0].now, d.TableRows()[0].after);
    const std::vector<int32_t> ids = d.Strip().Ids();
    for (int32_t i = 0; i < 2; ++i) {
        const VxPoint at = Centre(d.Strip().ButtonRectOf(ids[static_cast<std::size_t>(i)]));
        ClickNow(at.x, at.y);
        Step(4);
    }
    EXPECT_EQ(d.State().chosenCount, 2);
    EXPECT_EQ(d.ChosenPanel().ItemText(CParamView2::kValue), "2\x96\xBC");  // "2名"
    EXPECT_EQ(d.CostPanel().ItemText(CParamView2::kValue), "20");
    EXPECT_EQ(Narration(d), "enabled");
    // The player's district pays both raises: its row falls by the two steps.
    int32_t slot = -1;
    for (int32_t s = 0; s < d.State().districtCount; ++s)
        if (d.State().districts[static_cast<std::size_t>(s)] == district) slot = s;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(d.State().costs[static_cast<std::size_t>(slot)], 20);
    EXPECT_EQ(d.TableRows()[static_cast<std::size_t>(slot)].after, d.TableRows()[static_cast<std::size_t>(slot)].now - 20);
    // A second click unticks.
    const VxPoint first = Centre(d.Strip().ButtonRectOf(ids[0]));
    ClickNow(first.x, first.y);
    Step(4);
    EXPECT_EQ(d.State().chosenCount, 1);
    d.Destroy();
}

// A district that cannot pay the raises keeps decide off with 10594.
TEST_F(StipendDialogTest, ADistrictThatCannotPayBlocksTheDecision) {
    ParamScope dear(295, 1000000);
    District(district)->Set(DistrictField::gold, 0);
    CKazouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Strip().Count(), 1);
    const VxPoint at = Centre(d.Strip().ButtonRectOf(d.Strip().Ids()[0]));
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(d.State().chosenCount, 1);
    EXPECT_EQ(Narration(d), "m10594");
    d.Destroy();
}

// Switching the toggle on ticks exactly the officers whose stipend lags; off again keeps
// the ticks.
TEST_F(StipendDialogTest, TheToggleTicksTheLaggingOfficers) {
    CKazouCmdDialog d(*db);
    Open(d);
    const std::vector<int32_t> ids = d.Strip().Ids();
    ASSERT_GE(ids.size(), 3u);
    // One officer lags far behind, one draws what he expects or more.
    FindPerson(*db, ids[0])->Set(PersonField::stipend, 0);
    FindPerson(*db, ids[1])->Set(PersonField::stipend, 4999);
    std::set<int32_t> lagging;
    for (int32_t id : ids)
        if (GetStipendSatisfaction(*db, *FindPerson(*db, id), nullptr) == 2) lagging.insert(id);
    ASSERT_TRUE(lagging.count(ids[0]));
    ASSERT_FALSE(lagging.count(ids[1]));
    const VxPoint toggle = Centre(d.Toggle().GetAbsoluteRect());
    ClickNow(toggle.x, toggle.y);
    Step(4);
    EXPECT_TRUE(d.State().toggle);
    std::set<int32_t> ticked;
    for (const StipendRaiseItem& item : d.State().items)
        if (item.selected) ticked.insert(item.officer);
    EXPECT_EQ(ticked, lagging);
    EXPECT_EQ(Narration(d), "enabled");
    ClickNow(toggle.x, toggle.y);
    Step(4);
    EXPECT_FALSE(d.State().toggle);
    EXPECT_EQ(d.State().chosenCount, static_cast<int32_t>(lagging.size()));
    // The option is stored only by a decision.
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0);
    d.Destroy();
}

// A click-through: two officers ticked and decided are raised once each; the dialog
// opens again with nothing ticked and Escape ends the command.
TEST_F(StipendDialogTest, AClickThroughRaisesTheTickedOfficersAndReopens) {
    const Places at = Probe();
    ASSERT_GE(at.buttons.size(), 3u);
    const int32_t a = at.ids[0], b = at.ids[1], untouched = at.ids[2];
    const int32_t loyaltyA = Loyalty(a), loyaltyB = Loyalty(b), loyaltyC = Loyalty(untouched);
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(300, Centre(at.buttons[1]).x, Centre(at.buttons[1]).y);
    ClickIn(600, Centre(at.decide).x, Centre(at.decide).y);
    KeyIn(2500, platform::vk::Escape);
    EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, city, nullptr), 1);
    EXPECT_EQ(Stipend(a), 110);
    EXPECT_EQ(Stipend(b), 110);
    EXPECT_EQ(Stipend(untouched), 100);
    EXPECT_EQ(Loyalty(a), std::min(255, loyaltyA + 2));
    EXPECT_EQ(Loyalty(b), std::min(255, loyaltyB + 2));
    EXPECT_EQ(Loyalty(untouched), loyaltyC);
    // The first of the two (by stipend, then loyalty falling) thanks the ruler.
    const std::vector<std::string> spoken = Spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "m10591"), 1);
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0);
}

// Only the toggle changed (nobody lags, so switching it on ticks nobody): decide stores
// the option, the ruler says 10592, the dialog reopens and nobody is raised.
TEST_F(StipendDialogTest, AToggleOnlyDecisionStoresTheOptionAndReopens) {
    SatisfyEveryone();
    const Places at = Probe();
    db->SetProgress(ProgressField::stipendOption, 1);
    const std::vector<uint8_t> after = SaveBody();
    db->SetProgress(ProgressField::stipendOption, 0);
    ClickIn(100, Centre(at.toggle).x, Centre(at.toggle).y);
    ClickIn(600, Centre(at.decide).x, Centre(at.decide).y);
    KeyIn(2500, platform::vk::Escape);
    EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, city, nullptr), 1);
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 1);
    const std::vector<std::string> spoken = Spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "m10592"), 1);
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "m10591"), 0);
    EXPECT_EQ(SaveBody(), after) << "only the option changed";
}

// With nobody lagging the toggle ticks nobody: the decision is the option alone.
TEST_F(StipendDialogTest, SwitchingTheOptionOffSpeaks10593) {
    SatisfyEveryone();
    db->SetProgress(ProgressField::stipendOption, 1);
    const Places at = Probe();
    ClickIn(100, Centre(at.toggle).x, Centre(at.toggle).y);
    ClickIn(600, Centre(at.decide).x, Centre(at.decide).y);
    KeyIn(2500, platform::vk::Escape);
    const std::vector<uint8_t> body = [&] {
        db->SetProgress(ProgressField::stipendOption, 0);
        std::vector<uint8_t> b = SaveBody();
        db->SetProgress(ProgressField::stipendOption, 1);
        return b;
    }();
    EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, city, nullptr), 1);
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0);
    const std::vector<std::string> spoken = Spoken();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "m10593"), 1);
    EXPECT_EQ(SaveBody(), body) << "only the option changed";
}

// Cancels change nothing: Escape, a right click, the cancel button, each after ticks.
TEST_F(StipendDialogTest, ACancelChangesNothing) {
    const Places at = Probe();
    ASSERT_GE(at.buttons.size(), 2u);
    CKazouCmdDialog probe(*db);
    Open(probe);
    const VxRect cancel = probe.ButtonRect(CVexorDialog::kCancel);
    probe.Destroy();
    const std::vector<uint8_t> body = SaveBody();
    for (int way = 0; way < 3; ++way) {
        ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
        ClickIn(300, Centre(at.toggle).x, Centre(at.toggle).y);
        if (way == 0) KeyIn(600, platform::vk::Escape);
        else if (way == 1) ClickIn(600, Centre(at.decide).x, Centre(at.decide).y, 0, platform::MouseButton::Right);
        else ClickIn(600, Centre(cancel).x, Centre(cancel).y);
        EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, city, nullptr), 0) << way;
        EXPECT_EQ(SaveBody(), body) << way;
        EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0) << way;
    }
}

// A city that names nothing opens nothing.
TEST_F(StipendDialogTest, NoCityNoDialog) {
    const std::vector<uint8_t> body = SaveBody();
    EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, -1, nullptr), 0);
    EXPECT_EQ(RunKazouCmdDialog(*db, nullptr, 40, nullptr), 0);
    EXPECT_EQ(SaveBody(), body);
}

// The month end asks through the dialog: the list button's choice comes back and the
// month end raises exactly those officers; a cancel raises nobody.
class MonthEndPickerTest : public StipendDialogTest {
protected:
    // Records what the month end offered (and the list order the dialog shows) and
    // forwards to the window's picker.
    class Recording final : public IMonthEndChoices {
    public:
        Recording(CGameData& db, IMonthEndChoices& inner) : db_(db), inner_(inner) {}
        std::vector<int32_t> ChooseStipendRaises(std::span<const int32_t> candidates, int32_t district) override {
            offered.assign(candidates.begin(), candidates.end());
            StipendRaiseState s = BeginStipendRaiseForMonthEnd(db_, district, candidates);
            OpenStipendRaiseList(db_, s);
            order.clear();
            for (const StipendRaiseItem& item : s.items) order.push_back(item.officer);
            chosen = inner_.ChooseStipendRaises(candidates, district);
            return chosen;
        }
        std::vector<int32_t> offered, order, chosen;

    private:
        CGameData& db_;
        IMonthEndChoices& inner_;
    };
    void SetUp() override {
        StipendDialogTest::SetUp();
        // The player's officers all lag: their stipends are nothing.
        for (int32_t id = 0; id < 1300; ++id) {
            CPerson* p = FindPerson(*db, id);
            if (p && p->GetForceId() == 0) p->Set(PersonField::stipend, 0);
        }
    }
    void RunMonthEnd() {
        CWindowMonthEndChoices window(*db);
        Recording recording(*db, window);
        IMonthEndChoices* old = SetMonthEndChoices(&recording);
        MonthEndContext ctx{*db, nullptr, Force(0), 0};
        ProcessStipendRaises(ctx);
        SetMonthEndChoices(old);
        offered = recording.offered;
        order = recording.order;
        chosen = recording.chosen;
    }
    std::vector<int32_t> offered, order, chosen;
};

TEST_F(MonthEndPickerTest, ThePickedOfficersAreRaisedAndNobodyElse) {
    const Places at = Probe();
    lists.script.push_back({false, {0, 1}});
    ClickIn(100, Centre(at.listButton).x, Centre(at.listButton).y);
    ClickIn(600, Centre(at.decide).x, Centre(at.decide).y);
    // Every officer's fair stipend before the month end.
    std::map<int32_t, int32_t> fair;
    for (int32_t id = 0; id < 1300; ++id)
        if (const CPerson* p = FindPerson(*db, id); p && p->GetForceId() == 0) {
            int32_t deserved = 0;
            if (ComputeDeservedStipend(*db, *p, &deserved, -1, 0)) fair[id] = deserved;
        }
    RunMonthEnd();
    ASSERT_GE(order.size(), 3u);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(order.size()));
    // The month-end list shows the expected stipend too.
    ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kStipendMonthEndPage).data());
    EXPECT_EQ(ListPageColumnCount(lists.seen[0].pageTable[0]), 10);
    EXPECT_EQ(std::set<int32_t>(chosen.begin(), chosen.end()), (std::set<int32_t>{order[0], order[1]}));
    for (int32_t id : offered) {
        const bool picked = id == order[0] || id == order[1];
        EXPECT_EQ(Stipend(id) > 0, picked) << id;
        if (picked) {
            ASSERT_EQ(fair.count(id), 1u) << id;
            EXPECT_EQ(Stipend(id), fair[id]) << "a picked officer reaches his fair stipend: " << id;
        }
    }
}

TEST_F(MonthEndPickerTest, ACancelRaisesNobody) {
    const Places at = Probe();
    ClickIn(100, Centre(at.buttons.empty() ? at.listButton : at.buttons[0]).x,
            Centre(at.buttons.empty() ? at.listButton : at.buttons[0]).y);
    KeyIn(600, platform::vk::Escape);
    RunMonthEnd();
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(chosen.empty());
    for (int32_t id : offered) EXPECT_EQ(Stipend(id), 0) << id;
}

}  // namespace

namespace {

// The month end's dialog is built whole inside its own block: the picture list, the
// district table and the panels exist, and the block is empty again afterwards.
TEST_F(MonthEndPickerTest, TheDialogIsBuiltWholeInItsBlock) {
    const Places at = Probe();
    ASSERT_FALSE(at.ids.empty());
    zngl::CHeapAllocator block(kStipendMonthEndBlockBytes);
    {
        CKazouCmdDialog d(*db);
        d.SetKinds(0, 1, 0);
        SetUpCommandDialog(d, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, kKazouHelpTopic}, &block, &block);
        d.InitForMonthEnd(district, at.ids);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
        EXPECT_TRUE(d.State().monthEnd);
        EXPECT_NE(d.Strip().List(), nullptr);
        EXPECT_NE(d.Table().OwnSurface(), nullptr);
        EXPECT_TRUE(d.ChosenPanel().HasItem(CParamView2::kCaption));
        EXPECT_TRUE(d.CaptionBar().HasItem(CParamView2::kCaption));
        EXPECT_GT(block.GetPeakSize(), 0u);
        d.Destroy();
    }
    EXPECT_EQ(block.GetUsedSize(), 0u);
}

}  // namespace

namespace {

// The command's officer list shows its nine columns; a cancel there keeps the ticks.
TEST_F(StipendDialogTest, TheListButtonOpensTheOfficerListAndACancelKeepsTheTicks) {
    CKazouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Strip().Count(), 2);
    const std::vector<int32_t> ids = d.Strip().Ids();
    const int32_t one[] = {ids[1]};
    d.Tick(one);
    lists.script.push_back({true, {}});
    const VxPoint at = Centre(d.ListButton().GetAbsoluteRect());
    ClickNow(at.x, at.y);
    Step(4);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].selectionMode, kSeveralChoices);
    ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kStipendOfficerPage).data());
    EXPECT_EQ(ListPageColumnCount(lists.seen[0].pageTable[0]), 9);
    EXPECT_EQ(d.State().chosenCount, 1);
    EXPECT_TRUE(d.State().items[1].selected);
    // The list opens with the ticks; what is ticked there comes back as the ticks.
    lists.script.push_back({false, {0, 2}});
    ClickNow(at.x, at.y);
    Step(4);
    EXPECT_EQ(d.State().chosenCount, 3);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(d.State().items[i].selected) << i;
    d.Destroy();
}

// A name wider than its box is cut before a character, never inside one, and ends in
// the ellipsis; one that fits stays whole.
TEST_F(StipendDialogTest, ALongNameIsCutAtACharacterBoundary) {
    CTextArea area;
    area.SetFontSize(0);
    const std::string name = "\x88\xA2\x88\xA3\x88\xA4\x88\xA5\x88\xA6\x88\xA7\x88\xA8\x88\xA9";  // eight double-byte characters
    ASSERT_GT(area.MeasureText(name.c_str()), 60) << "the font measures the name";
    EXPECT_EQ(ordinance::FitTextToWidth(area, name.c_str(), area.MeasureText(name.c_str())), name);
    for (int32_t width = 20; width < area.MeasureText(name.c_str()); width += 7) {
        const std::string cut = ordinance::FitTextToWidth(area, name.c_str(), width);
        ASSERT_GE(cut.size(), 2u) << width;
        EXPECT_EQ(cut.substr(cut.size() - 2), "\x81\x63") << width;
        const std::string kept = cut.substr(0, cut.size() - 2);
        EXPECT_EQ(kept.size() % 2, 0u) << "whole double-byte characters only, width " << width;
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << width;
        EXPECT_LT(kept.size(), name.size()) << width;
    }
}

}  // namespace

namespace {

// How many rows of a surface's column hold a drawn pixel from y on, over `span` rows.
int32_t DrawnRows(const CVexorSurface& s, int32_t x, int32_t y, int32_t span) {
    int32_t n = 0;
    for (int32_t r = y; r < y + span && r < s.height; ++r) n += (*s.PixelAt(x, r) >> 24) != 0;
    return n;
}

// The dialog's own pictures: the caption bar is the nine-part plate 726-734 (not the
// title bar), the district table's heading has the underline 747-749 across it, and the
// separator 636-638 runs between the settings and the picture list; each is a bar of its
// pictures' thickness, not a stand-in line.
TEST_F(StipendDialogTest, TheCaptionBarUnderlineAndSeparatorAreTheirPictures) {
    CKazouCmdDialog d(*db);
    Open(d);
    const CVexorSurface* frame = d.CaptionBar().ItemSurface(CParamView2::kFrame);
    ASSERT_NE(frame, nullptr);
    {
        CImageSetHold plates;
        plates.Hold({69});
        CVexorSurface expected;
        ASSERT_TRUE(expected.Create(frame->width, frame->height, &zngl::GetDefaultAllocator()));
        CVexorSurface* holder = &expected;
        ASSERT_EQ(BuildFramedSurface(726, 734, &holder, {0, 0, frame->width, frame->height}, FrameLayout::Auto, &zngl::GetDefaultAllocator()), 1);
        int32_t differing = 0;
        for (int32_t y = 0; y < frame->height; ++y)
            for (int32_t x = 0; x < frame->width; ++x) differing += *frame->PixelAt(x, y) != *expected.PixelAt(x, y);
        EXPECT_EQ(differing, 0) << "the caption bar is the nine-part plate";
    }
    const CVexorSurface* table = d.Table().OwnSurface();
    ASSERT_NE(table, nullptr);
    // The underline is 8 high just above the first row, across the table (clear of the
    // column separators at 166 and 322).
    for (const int32_t x : {40, 240, 400}) EXPECT_GE(DrawnRows(*table, x, 30, 8), 6) << x;
    const CVexorSurface* divider = d.Divider().OwnSurface();
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->width, 900);
    for (const int32_t x : {2, 450, 897}) EXPECT_GE(DrawnRows(*divider, x, 0, divider->height), 8) << x;
    EXPECT_TRUE(d.Divider().IsVisible());
    d.Destroy();
}

}  // namespace

namespace {

// However many officers the month end offers, each shown one stands on his own button
// with its state picture made, and the strip can draw again (a scroll, a tick), all
// within the dialog's own block.
TEST_F(MonthEndPickerTest, EveryShownOfficerHasHisPictureInTheBlock) {
    const Places at = Probe();
    ASSERT_GE(at.ids.size(), 10u);
    for (const std::size_t offered : {std::size_t{1}, std::size_t{7}, at.ids.size()}) {
        const std::vector<int32_t> ids(at.ids.begin(), at.ids.begin() + static_cast<std::ptrdiff_t>(offered));
        zngl::CHeapAllocator block(kStipendMonthEndBlockBytes);
        CKazouCmdDialog d(*db);
        d.SetKinds(0, 1, 0);
        SetUpCommandDialog(d, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, kKazouHelpTopic}, &block, &block);
        d.InitForMonthEnd(district, ids);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
        Step(4);
        ASSERT_EQ(d.Strip().Count(), static_cast<int32_t>(offered));
        const CPersonImageListCtrl* list = d.Strip().List();
        ASSERT_NE(list, nullptr);
        std::size_t shown = 0, pictured = 0, biggest = 0;
        for (int32_t b = 0; b < list->ButtonCount(); ++b)
            if (const CImageListBtn* button = list->Button(b); button && button->IsShown()) {
                ++shown;
                pictured += button->GetStateSurface(button->LastState()) != nullptr;
                biggest = std::max(biggest, static_cast<std::size_t>(button->GetAbsoluteRect().w) * static_cast<std::size_t>(button->GetAbsoluteRect().h) * 4);
            }
        EXPECT_GE(shown, std::min<std::size_t>(offered, 9)) << offered << " offered";
        EXPECT_EQ(pictured, shown) << offered << " offered";
        // Room for the shown buttons' surfaces to be made again.
        EXPECT_GE(block.GetLargestFreeSize(), biggest * std::min<std::size_t>(offered, 9)) << offered << " offered";
        d.Destroy();
    }
}

// The value panels and the district table's headings read as the game's own words.
TEST_F(StipendDialogTest, ThePanelsAndHeadingsReadTheirWords) {
    CKazouCmdDialog d(*db);
    Open(d);
    const struct {
        const CParamView2& panel;
        int item;
        const char* utf8;
    } cases[] = {
        {d.ChosenPanel(), CParamView2::kCaption, "対象武将"},
        {d.CostPanel(), CParamView2::kCaption, "加増俸禄"},
        {d.HeadingPanel(), CParamView2::kCaption, "軍団"},
        {d.HeadingPanel(), CParamView2::kValue, "金収支"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.panel.ItemText(c.item), platform::Utf8ToSjis(c.utf8)) << c.utf8;
    d.Destroy();
}

}  // namespace
