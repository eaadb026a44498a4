// The punishment dialog on the headless display over the sample world: the tab it opens
// on, the candidates it lists, the previews and their trends, the questions whose "no"
// keeps the dialog open, click-throughs that release, exile and execute, and the cancels
// (one right click: one cancel and one sound) that change nothing.
#include <algorithm>

#include "data/AdjustParam.h"
#include "graphics/resources/ImageSet.h"
#include "lists/columns/OfficerColumns.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/OrdinanceServices.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

class PunishmentDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        Force(0)->Set(ForceField::credit, 1000);
        SetAdjustParamValue(50, 7);
        SetAdjustParamValue(51, 11);
    }
    // An officer of another force held in the player's city.
    int32_t Capture() {
        for (int32_t p = 0; p < 1300; ++p) {
            CPerson* q = FindPerson(*db, p);
            if (!q || !q->IsServing() || q->GetForceId() <= 0 || q->IsViceroy()) continue;
            if (p == Force(q->GetForceId())->Get(ForceField::ruler)) continue;
            SetOfficerStatusInCity(*db, city, p, 4);
            if (q->IsPrisoner()) return p;
        }
        return -1;
    }
    void Open(CShobatsuCmdDialog& d) {
        SetUpCommandDialog(d, CommandDialogShape{kShobatsuDialogWidth, kShobatsuDialogHeight, kShobatsuScreen, kShobatsuHelpTopic}, nullptr,
                           nullptr, kShobatsuControlBase);
        d.Init(city);
        d.SetKinds(7, 3, 0);
        d.SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
        d.Open();
    }
    struct Places {
        std::array<VxRect, 2> tabs{};
        VxRect decide{}, cancel{}, third{};
        std::vector<int32_t> ids;     // the opening tab's officers
        std::vector<VxRect> buttons;  // the first two shown
        int32_t tab = -1;
    };
    Places Probe() {
        CShobatsuCmdDialog d(*db);
        Open(d);
        Places out;
        for (int32_t t = 0; t < 2; ++t) out.tabs[static_cast<std::size_t>(t)] = d.TabButton(t).GetAbsoluteRect();
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        out.cancel = d.ButtonRect(CVexorDialog::kCancel);
        out.third = d.ButtonRect(CVexorDialog::kThirdButton);
        out.ids = d.Strip().Ids();
        out.tab = d.CurrentTab();
        for (std::size_t i = 0; i < std::min<std::size_t>(2, out.ids.size()); ++i) out.buttons.push_back(d.Strip().ButtonRectOf(out.ids[i]));
        d.Destroy();
        return out;
    }
    int32_t Credit() { return Force(0)->Get(ForceField::credit); }
};

// The tab follows the lists: subordinates only opens there with the prisoners tab off;
// with a prisoner it opens on the prisoners.
TEST_F(PunishmentDialogTest, TheOpeningTabFollowsTheLists) {
    {
        CShobatsuCmdDialog d(*db);
        Open(d);
        ASSERT_TRUE(d.Candidates().prisoners.empty());
        ASSERT_FALSE(d.Candidates().subordinates.empty());
        EXPECT_EQ(d.CurrentTab(), CShobatsuCmdDialog::kSubordinates);
        EXPECT_FALSE(d.TabButton(0).IsEnabled());
        EXPECT_TRUE(d.TabButton(1).IsEnabled());
        EXPECT_EQ(d.Strip().Ids(), d.Candidates().subordinates);
        // Nothing selected: release and execution wait with 5005.
        EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
        EXPECT_FALSE(d.StandardButton(CVexorDialog::kThirdButton)->IsEnabled());
        EXPECT_EQ(std::string(d.StandardButton(CVexorDialog::kDecide)->Narration(false)), "m5005");
        // The exile caption on the subordinates tab.
        EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemText(CParamView2::kCaption), "\x92\xC7\x95\xFA\x8C\xE3\x96\xBC\x90\xBA");
        d.Destroy();
    }
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    CShobatsuCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.CurrentTab(), CShobatsuCmdDialog::kPrisoners);
    EXPECT_EQ(d.Strip().Ids(), std::vector<int32_t>{prisoner});
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemText(CParamView2::kCaption), "\x89\xF0\x95\xFA\x8C\xE3\x96\xBC\x90\xBA");
    // The subordinates tab switches the list.
    const VxPoint tab = Centre(d.TabButton(1).GetAbsoluteRect());
    ClickNow(tab.x, tab.y);
    Step(4);
    EXPECT_EQ(d.CurrentTab(), CShobatsuCmdDialog::kSubordinates);
    EXPECT_EQ(d.Strip().Ids(), d.Candidates().subordinates);
    d.Destroy();
}

// The list button opens each tab's officers on that tab's own columns: the prisoners with
// their force (69), the own officers with their four abilities' sum (80).
TEST_F(PunishmentDialogTest, EachTabsListOpensOnItsOwnColumns) {
    ASSERT_GE(Capture(), 0);
    CShobatsuCmdDialog d(*db);
    Open(d);
    ASSERT_EQ(d.CurrentTab(), CShobatsuCmdDialog::kPrisoners);
    struct Case {
        int32_t tab;
        int32_t page;
        int32_t column;
    };
    for (const Case& c : {Case{CShobatsuCmdDialog::kPrisoners, kPunishPrisonerPage, 69},
                          Case{CShobatsuCmdDialog::kSubordinates, kPunishSubordinatePage, 80}}) {
        SCOPED_TRACE(c.tab);
        if (d.CurrentTab() != c.tab) {
            const VxPoint tab = Centre(d.TabButton(c.tab).GetAbsoluteRect());
            ClickNow(tab.x, tab.y);
            Step(4);
            ASSERT_EQ(d.CurrentTab(), c.tab);
        }
        lists.seen.clear();
        lists.script.push_back({true, {}});
        const VxPoint list = Centre(d.ListButton().GetAbsoluteRect());
        ClickNow(list.x, list.y);
        Step(4);
        ASSERT_EQ(lists.seen.size(), 1u);
        ASSERT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(c.page).data());
        EXPECT_EQ(lists.seen[0].pageTable[0].columns[1], c.column);
    }
    d.Destroy();
}

// The ruler, his kin and the viceroys are never offered.
TEST_F(PunishmentDialogTest, TheRulerAndTheViceroysAreAbsent) {
    CShobatsuCmdDialog d(*db);
    Open(d);
    const int32_t ruler = Force(0)->Get(ForceField::ruler);
    for (int32_t id : d.Strip().Ids()) {
        EXPECT_NE(id, ruler);
        EXPECT_FALSE(FindPerson(*db, id)->IsViceroy()) << id;
    }
    d.Destroy();
}

// A selection shows its count and the level previews with their trends; the previews
// write nothing.
TEST_F(PunishmentDialogTest, ASelectionShowsThePreviews) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    // Release gains enough to raise the level: the trend is up.
    SetAdjustParamValue(51, 9999);
    Force(0)->Set(ForceField::credit, 0);
    CShobatsuCmdDialog d(*db);
    Open(d);
    const std::vector<uint8_t> body = SaveBody();
    const VxPoint at = Centre(d.Strip().ButtonRectOf(prisoner));
    ClickNow(at.x, at.y);
    Step(4);
    ASSERT_EQ(d.Selected(), std::vector<int32_t>{prisoner});
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowCount).ItemText(CParamView2::kValue), "1\x96\xBC");
    const PunishmentPreview& p = d.Preview();
    EXPECT_GT(p.released, p.level);
    EXPECT_EQ(p.releasedTrend, 2);
    EXPECT_EQ(p.executed, p.level) << "executing prisoners gives no fame";
    EXPECT_EQ(p.executedTrend, 0);
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemStyle(CParamView2::kValue), 2);
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowExecuted).ItemStyle(CParamView2::kValue), 0);
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemText(CParamView2::kValue), std::to_string(p.released));
    EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowFame).ItemText(CParamView2::kValue), std::to_string(p.level));
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kThirdButton)->IsEnabled());
    EXPECT_EQ(SaveBody(), body);
    d.Destroy();
}

// Release: 10604 "no" keeps the dialog open with its selection; "yes" frees the
// prisoner after the dialog has closed and adds parameter 51.
TEST_F(PunishmentDialogTest, ReleasingAPrisonerAddsFameAfterTheQuestion) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    ASSERT_EQ(at.tab, CShobatsuCmdDialog::kPrisoners);
    const int32_t before = Credit();
    messages.answers = {0, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    ClickIn(800, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    const std::vector<std::string> q = Questions();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].rfind("m10604", 0), 0u) << q[0];
    EXPECT_EQ(q[1].rfind("m10604", 0), 0u) << q[1];
    EXPECT_FALSE(FindPerson(*db, prisoner)->IsPrisoner());
    EXPECT_EQ(Credit(), before + 11);
}

// Execution through the third button: 10597, then the prisoner is gone and the fame
// stays.
TEST_F(PunishmentDialogTest, ExecutingAPrisonerGivesNoFame) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    const int32_t before = Credit();
    messages.answers = {1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.third).x, Centre(at.third).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m10597", 0), 0u) << Questions()[0];
    const CPerson* p = FindPerson(*db, prisoner);
    EXPECT_TRUE(!p || (!p->IsPrisoner() && !p->IsServing()));
    EXPECT_EQ(Credit(), before);
}

// Exiling a subordinate: he leaves the force and no fame is added.
TEST_F(PunishmentDialogTest, ExilingASubordinateSendsHimAway) {
    const Places at = Probe();
    ASSERT_EQ(at.tab, CShobatsuCmdDialog::kSubordinates);
    ASSERT_FALSE(at.buttons.empty());
    const int32_t officer = at.ids[0];
    const int32_t before = Credit();
    messages.answers = {1, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    ASSERT_FALSE(Questions().empty());
    EXPECT_EQ(Questions()[0].rfind("m10604", 0), 0u) << Questions()[0];
    const CPerson* p = FindPerson(*db, officer);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->GetForceId(), 0);
    EXPECT_LE(Credit(), before);
}

// ---- exile and the fame facilities ----
// A subordinate posted at a fame facility (kind 7) takes its fame with him: selecting him
// previews the exile and the execution below the present level (trend down, 1), by the
// facility's level times parameter 391, in the panels; the exile is then given.
TEST_F(PunishmentDialogTest, ExilingTheOfficerOfAFameFacilityPreviewsTheLevelLowered) {
    SetAdjustParamValue(391, 40);
    const Places at = Probe();
    ASSERT_EQ(at.tab, CShobatsuCmdDialog::kSubordinates);
    ASSERT_FALSE(at.buttons.empty());
    const int32_t officer = at.ids[0];
    const int32_t house = Facility(7, 0);
    Person(officer).Set(PersonField::house, house);
    const int32_t fame = House(house).GetLevel() * 40;
    ASSERT_GT(fame, 7) << "more than one execution's fame";
    ASSERT_EQ(GetOfficerFacilityFame(*db, officer), fame);
    const int32_t level = ForceLevel(*db, *Force(0));
    ASSERT_GE(level, fame);
    {
        CShobatsuCmdDialog d(*db);
        Open(d);
        ClickCentre(d.Strip().ButtonRectOf(officer));
        ASSERT_EQ(d.Selected(), std::vector<int32_t>{officer});
        const PunishmentPreview& p = d.Preview();
        EXPECT_EQ(p.level, level);
        EXPECT_EQ(p.released, level - fame) << "the exile";
        EXPECT_EQ(p.releasedTrend, 1);
        EXPECT_EQ(p.executed, level + 7 - fame) << "the execution's fame, less the facility's";
        EXPECT_EQ(p.executedTrend, 1);
        EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemText(CParamView2::kValue), std::to_string(level - fame));
        EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowReleased).ItemStyle(CParamView2::kValue), 1);
        EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowExecuted).ItemText(CParamView2::kValue), std::to_string(level + 7 - fame));
        EXPECT_EQ(d.Panel(CShobatsuCmdDialog::kRowExecuted).ItemStyle(CParamView2::kValue), 1);
        d.Destroy();
    }
    messages.answers = {1, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_NE(FindPerson(*db, officer)->GetForceId(), 0) << "exiled";
}
// ---- end of exile and the fame facilities ----

// Executing a subordinate adds parameter 50.
TEST_F(PunishmentDialogTest, ExecutingASubordinateAddsItsFame) {
    const Places at = Probe();
    ASSERT_FALSE(at.buttons.empty());
    const int32_t officer = at.ids[0];
    const int32_t before = Credit();
    messages.answers = {1, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.third).x, Centre(at.third).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    const CPerson* p = FindPerson(*db, officer);
    EXPECT_TRUE(!p || p->GetForceId() != 0);
    EXPECT_EQ(Credit(), before + 7);
}

// Cancels change nothing: a "no" then the cancel button, Escape, and one right click
// (one cancel, one sound 3).
TEST_F(PunishmentDialogTest, CancelsChangeNothing) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    const std::vector<uint8_t> body = SaveBody();
    for (int way = 0; way < 3; ++way) {
        messages.answers = {0};
        ClearSounds();
        ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
        if (way == 0) {
            ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
            ClickIn(800, Centre(at.cancel).x, Centre(at.cancel).y);
        } else if (way == 1) {
            KeyIn(400, platform::vk::Escape);
        } else {
            ClickIn(400, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y, 0, platform::MouseButton::Right);
        }
        EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 0) << way;
        EXPECT_EQ(SaveBody(), body) << way;
        if (way == 2) {
            const std::vector<int> sounds = Sounds();
            EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 3), 1);
        }
    }
}

// A city that names nothing opens nothing.
TEST_F(PunishmentDialogTest, NoCityNoDialog) {
    const std::vector<uint8_t> body = SaveBody();
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, -1), 0);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, 40), 0);
    EXPECT_EQ(SaveBody(), body);
}

}  // namespace

namespace {

// The windowed program's installation: rows 29, 31, 32 and 35 get their runners and the
// month end asks through the stipend dialog; removing them brings the headless choices
// back. The installed punishment runner opens the dialog on the key it is given.
TEST_F(PunishmentDialogTest, TheCommandTableRunsTheInstalledDialogs) {
    for (int32_t row : {29, 31, 32, 35}) ASSERT_EQ(GetCommandRunner(row), nullptr) << row;
    IMonthEndChoices* before = &GetMonthEndChoices();
    InstallOrdinanceCommands(*db);
    for (int32_t row : {29, 31, 32, 35}) EXPECT_NE(GetCommandRunner(row), nullptr) << row;
    EXPECT_NE(dynamic_cast<CWindowMonthEndChoices*>(&GetMonthEndChoices()), nullptr);
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    messages.answers = {1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    GetCommandRunner(35)(*db, nullptr, nullptr, city);
    EXPECT_FALSE(FindPerson(*db, prisoner)->IsPrisoner());
    RemoveOrdinanceCommands();
    for (int32_t row : {29, 31, 32, 35}) EXPECT_EQ(GetCommandRunner(row), nullptr) << row;
    EXPECT_EQ(&GetMonthEndChoices(), before);
}

}  // namespace

namespace {

// Exiling every subordinate of a border city of the ruler's district asks 10605 with
// the first such city and their count after 10604; "no" keeps the dialog open and
// nothing changes.
TEST_F(PunishmentDialogTest, EmptyingABorderCityAsksFirst) {
    const std::vector<int32_t> all = CollectPunishmentCandidates(*db, city).subordinates;
    ASSERT_FALSE(all.empty());
    int32_t first = -1;
    const int32_t emptied = FindEmptiedCities(*db, all, &first);
    ASSERT_GT(emptied, 0) << "the player's city borders a hostile force";
    const Places at = Probe();
    ASSERT_EQ(at.tab, CShobatsuCmdDialog::kSubordinates);
    CShobatsuCmdDialog probe(*db);
    Open(probe);
    const VxRect listButton = probe.ListButton().GetAbsoluteRect();
    probe.Destroy();
    std::vector<int> rows;
    for (std::size_t i = 0; i < all.size(); ++i) rows.push_back(static_cast<int>(i));
    lists.script.push_back({false, rows});
    const std::vector<uint8_t> body = SaveBody();
    messages.answers = {1, 0};
    ClickIn(100, Centre(listButton).x, Centre(listButton).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    KeyIn(900, platform::vk::Escape);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 0);
    const std::vector<std::string> q = Questions();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].rfind("m10604", 0), 0u) << q[0];
    EXPECT_EQ(q[1].rfind("m10605 C" + std::to_string(first) + "@0", 0), 0u) << q[1];
    EXPECT_NE(q[1].find("n0=" + std::to_string(emptied)), std::string::npos) << q[1];
    EXPECT_EQ(SaveBody(), body);
}

// Releasing prisoners never asks about emptied cities.
TEST_F(PunishmentDialogTest, ReleasingPrisonersNeverAsksAboutBorderCities) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    messages.answers = {1, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m10604", 0), 0u);
}

}  // namespace

namespace {

// A double click on decide gives one decision: the prisoner's fame is added once.
TEST_F(PunishmentDialogTest, ADoubleClickOnDecideAppliesOneDecision) {
    const int32_t prisoner = Capture();
    ASSERT_GE(prisoner, 0);
    const Places at = Probe();
    const int32_t before = Credit();
    messages.answers = {1, 1, 1};
    ClickIn(100, Centre(at.buttons[0]).x, Centre(at.buttons[0]).y);
    ClickIn(400, Centre(at.decide).x, Centre(at.decide).y);
    ClickIn(430, Centre(at.decide).x, Centre(at.decide).y);
    EXPECT_EQ(RunShobatsuCmdDialog(*db, nullptr, nullptr, city), 1);
    EXPECT_EQ(Credit(), before + 11);
    EXPECT_EQ(Questions().size(), 1u);
}

}  // namespace

namespace {

// The instruction stands in the selection frame (783-791): its corners are the frame's
// own corner picture, its edges run round the whole rectangle and its middle is the
// frame's own centre, on which message 10595 stands.
TEST_F(PunishmentDialogTest, TheInstructionStandsInTheSelectionFrame) {
    CShobatsuCmdDialog d(*db);
    Open(d);
    const CVexorSurface* s = d.Instruction().OwnSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 440);
    EXPECT_EQ(s->height, 36);
    EXPECT_TRUE(d.Instruction().IsVisible());
    CImageSetHold frames;
    frames.Hold({80});
    VxRect corner{};
    const CVexorSurface* picture = FindWidgetImage(783, &corner);
    ASSERT_NE(picture, nullptr);
    for (int32_t y = 0; y < std::min(corner.h, s->height); ++y)
        for (int32_t x = 0; x < std::min(corner.w, s->width); ++x)
            ASSERT_EQ(*s->PixelAt(x, y), *picture->PixelAt(corner.x + x, corner.y + y)) << x << "," << y;
    // The frame's middle is the frame's own centre picture (the text stands on it), not a
    // stand-in plate.
    VxRect centre{};
    const CVexorSurface* middle = FindWidgetImage(787, &centre);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(*s->PixelAt(s->width / 2, 3 * s->height / 4),
              *middle->PixelAt(centre.x + centre.w / 2, centre.y + centre.h / 2));
    EXPECT_NE(*s->PixelAt(s->width / 2, 0) >> 24, 0u) << "the frame's top edge";
    EXPECT_NE(*s->PixelAt(s->width / 2, s->height - 1) >> 24, 0u) << "the frame's bottom edge";
    d.Destroy();
}

}  // namespace
