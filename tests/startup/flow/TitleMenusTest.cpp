// The title's option and edit menus and the achievement and collaboration menus: their rows on
// two display sizes, a press that the back button cannot undo during the fade-out, back giving
// the game flow 8, a screen change that goes straight back into the configuration, the
// missing editors, the online check's flag and the achievement lists.
#include <deque>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "graphics/sprite/Sprite.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "startup/flow/TitleMenus.h"
#include "tests/startup/flow/FlowHarness.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "ui/ListSelection.h"

namespace {

using flow_test::FrameScript;

TEST(ButtonMenuRows, StepsAndPlacesOnTwoDisplays) {
    struct Case {
        const ButtonMenuLayout* layout;
        VxPoint display;
        int32_t step;
    };
    const Case cases[] = {{&AchievementMenuLayout(), {1920, 1080}, 190}, {&AchievementMenuLayout(), {1366, 768}, 180},
                          {&CollaboMenuLayout(), {1920, 1080}, 140},     {&CollaboMenuLayout(), {1366, 768}, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout->name);
        SCOPED_TRACE(c.display.y);
        const VxPoint a = MenuButtonCorner(*c.layout, 0, c.display);
        const VxPoint b = MenuButtonCorner(*c.layout, 1, c.display);
        EXPECT_EQ(b.x - a.x, c.step);
        EXPECT_EQ(b.y, a.y);
    }
    // Four collaboration entries centred: the row's middle is the display's.
    for (const VxPoint d : {VxPoint{1920, 1080}, VxPoint{1366, 768}}) {
        const VxPoint first = MenuButtonCorner(CollaboMenuLayout(), 0, d);
        const VxPoint last = MenuButtonCorner(CollaboMenuLayout(), 3, d);
        EXPECT_LE(std::abs((first.x + last.x + kMenuButtonSize.x) - d.x), 1) << d.x;
    }
    // On a display of the smallest design the row starts at that design's point.
    const VxPoint a = MenuButtonCorner(AchievementMenuLayout(), 0, {1280, 800});
    EXPECT_EQ(a.x, 479);
    EXPECT_EQ(a.y, 513);
    // The option menu's step follows the design.
    EXPECT_EQ(MenuButtonCorner(OptionMenuLayout(), 1, {1920, 1200}).x - MenuButtonCorner(OptionMenuLayout(), 0, {1920, 1200}).x, 140);
    EXPECT_EQ(MenuButtonCorner(OptionMenuLayout(), 1, {1366, 768}).x - MenuButtonCorner(OptionMenuLayout(), 0, {1366, 768}).x, 130);
}

// What the test does with each menu that opens: click an entry (its index) or back (-1).
class TitleMenusTest : public flow_test::FlowFixture {
protected:
    TitleMenusTest() {
        BuildWorld();
        g_editorRuns.fill(0);
        saved = GetTitleMenuSeams();
    }
    ~TitleMenusTest() override { GetTitleMenuSeams() = saved; }

    static CStartupButtonMenuDialog* OpenMenu() {
        CVexorDisplayManager* d = GetDisplayManager();
        return d ? dynamic_cast<CStartupButtonMenuDialog*>(d->ModalView()) : nullptr;
    }
    // Drives the menus: each time a menu has faded in, the next action of the queue; `backAfter`
    // also presses back one frame after an entry.
    FrameScript Driver(bool backAfter = false) {
        return FrameScript([this, backAfter] {
            CStartupButtonMenuDialog* m = OpenMenu();
            if (!m) {
                current = nullptr;
                return;
            }
            // A new run (the next dialog may stand where the last one stood): fading in again
            // after a fade-out.
            if (m != current || (sawFadeOut && !m->FadingOut())) {
                current = m;
                acted = false;
                sawFadeOut = false;
                menusSeen.push_back(m->Layout().name);
            }
            if (m->FadingOut()) sawFadeOut = true;
            if (pendingBack && m->FadingOut()) {
                pendingBack = false;
                ClickIn(0, Centre(m->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()).x,
                        Centre(m->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()).y);
                return;
            }
            if (acted || m->Fade().IsRunning() || actions.empty()) return;
            acted = true;
            const int a = actions.front();
            actions.pop_front();
            const VxRect r = a < 0 ? m->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()
                                   : m->Button(a).GetAbsoluteRect();
            ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
            if (a >= 0 && backAfter) pendingBack = true;
        });
    }
    static void Editor1() { ++g_editorRuns[1]; }
    static void Editor3() { ++g_editorRuns[3]; }
    static inline std::array<int, 4> g_editorRuns{};
    static inline int g_online = 0;
    static inline int g_disconnects = 0;
    static inline bool g_onlineAnswer = false;

    TitleMenuSeams saved;
    std::deque<int> actions;
    std::vector<std::string> menusSeen;
    CStartupButtonMenuDialog* current = nullptr;
    bool acted = false;
    bool pendingBack = false;
    bool sawFadeOut = false;
};

TEST_F(TitleMenusTest, APressThenBackDuringTheFadeOutStillPerformsTheEntryAndBackGivesEight) {
    GetTitleMenuSeams().editors[1] = &Editor1;
    actions = {1, -1};
    FrameScript script = Driver(true);
    EXPECT_EQ(RunTitleEditMenu(), kTitleMenuDone);
    EXPECT_EQ(g_editorRuns[1], 1) << "the back press came within the 83 ms fade-out";
    EXPECT_EQ(menusSeen, (std::vector<std::string>{"edit", "edit"})) << "the menu showed again after the editor";
}

TEST_F(TitleMenusTest, AMissingEditorsButtonIsDisabledAndSaysSo) {
    GetTitleMenuSeams().editors[3] = &Editor3;
    CStartupButtonMenuDialog menu(EditMenuLayout());
    menu.SetUp(ButtonMenuRecord(16, 0x10000, -1));
    menu.Open();
    Step(20);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.Button(i).IsEnabled(), i == 3) << i;
    ClickAt(Centre(menu.Button(0).GetAbsoluteRect()));
    EXPECT_FALSE(menu.FadingOut()) << "a disabled entry is not pressed";
    ClickAt(Centre(menu.Button(3).GetAbsoluteRect()));
    EXPECT_TRUE(menu.FadingOut());
    menu.Close();
}

TEST_F(TitleMenusTest, PressesDuringTheFadeInAreIgnoredAndTheButtonsFadeIn) {
    CStartupButtonMenuDialog menu(OptionMenuLayout());
    menu.SetUp(ButtonMenuRecord(16, 0x10000, -1));
    menu.Open();
    Step(1);
    EXPECT_TRUE(menu.Fade().IsRunning());
    ASSERT_NE(menu.Button(0).Sprite(), nullptr);
    EXPECT_LT(menu.Button(0).Sprite()->Alpha(), 255);
    ClickAt(Centre(menu.Button(4).GetAbsoluteRect()));
    EXPECT_FALSE(menu.FadingOut()) << "within the 250 ms fade-in";
    Step(20);
    EXPECT_EQ(menu.Button(0).Sprite()->Alpha(), 255);
    EXPECT_EQ(menu.Plate(0).Alpha(), 255);
    menu.Close();
}

TEST_F(TitleMenusTest, AScreenChangeGoesStraightBackIntoTheConfiguration) {
    steps.configuration = {5, 7};
    actions = {4, -1};
    FrameScript script = Driver();
    EXPECT_EQ(RunTitleOptionMenu(), kTitleMenuDone);
    EXPECT_EQ(steps.ran, (std::vector<std::string>{"C2", "C2"})) << "configuration mode 2, twice";
    // The menu once before the change, then once after the resumed configuration.
    EXPECT_EQ(menusSeen, (std::vector<std::string>{"option", "option"}));
}

TEST_F(TitleMenusTest, TheOnlineCheckClearsTheFailureFlagOnlyWhenItConnects) {
    GetTitleMenuSeams().openOnlineSession = [](uint32_t flags) {
        EXPECT_EQ(flags, kOptionOnlineFlags);
        ++g_online;
        return g_onlineAnswer;
    };
    GetTitleMenuSeams().disconnect = [] { ++g_disconnects; };
    g_online = g_disconnects = 0;
    for (const bool answer : {false, true}) {
        g_onlineAnswer = answer;
        OnlineCheckFailed = 1;
        actions = {3, -1};
        current = nullptr;
        FrameScript script = Driver();
        EXPECT_EQ(RunOptionMenuOnce(false), -1);
        EXPECT_EQ(OnlineCheckFailed, answer ? 0 : 1) << answer;
    }
    EXPECT_EQ(g_online, 2);
    EXPECT_EQ(g_disconnects, 2) << "the session is ended either way";
    OnlineCheckFailed = 0;
}

TEST_F(TitleMenusTest, TheAchievementListsRunUnderTheirCodes) {
    CGameData& db = GetGameData();
    const std::vector<int32_t> officers = OfficerDirectoryIds(db);
    ASSERT_FALSE(officers.empty());
    for (int32_t id : officers) {
        EXPECT_FALSE(id >= 750 && id <= 785) << id;
        EXPECT_FALSE(id >= 900 && id < 1300) << id;
        EXPECT_LT(id, 1350);
    }
    const std::vector<int32_t> plans = PlanRecordIds(db);
    for (int32_t id : plans)
        EXPECT_NE(db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id))->Get(HisakuField::hisakuCategory), 3);
    // The records' rows stand in the order of the set's first column.
    const std::vector<ListItem> rows = PlanRecordItems(db);
    ASSERT_EQ(rows.size(), plans.size());
    const ColumnDescriptor* first = GetHisakuColumn(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->ascending, nullptr);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(first->ascending(rows[i - 1], rows[i]), 0) << i;
    CScriptedListSelectionService lists;
    IListSelectionService* previous = SetListSelectionService(&lists);
    actions = {0, 1, -1};
    FrameScript script = Driver();
    RunAchievementMenu();
    SetListSelectionService(previous);
    ASSERT_EQ(lists.seen.size(), plans.empty() ? 1u : 2u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].topScreenCode, 92);
    EXPECT_EQ(lists.seen[0].displayKind, kDisplayWithDetails) << "a click on an officer opens the encyclopedia";
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(officers.size()));
    // The roster of all officers: its pages are those that show the stored abilities and
    // hide the officers not yet revealed.
    EXPECT_EQ(lists.seen[0].pageTable.data(), OfficerTabSet(3).data());
    EXPECT_EQ(lists.seen[0].pageTable.size(), OfficerTabSet(3).size());
    if (!plans.empty()) {
        EXPECT_EQ(lists.seen[1].code, 58);
        EXPECT_EQ(lists.seen[1].topScreenCode, 93);
        EXPECT_EQ(lists.seen[1].displayKind, kDisplayViewOnly) << "the plan records are only read";
    }
    EXPECT_EQ(menusSeen, (std::vector<std::string>{"achievement", "achievement", "achievement"}));
}

}  // namespace
