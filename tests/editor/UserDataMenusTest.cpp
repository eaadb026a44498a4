// The new-item menu and the new-officer menu: their rows and counter from the game, the
// button states (with the hover text of each disabled button) from what has been made and the
// exchange files found, a press of a command button accepting with its index, back cancelling,
// and a second run of one dialog showing what the command changed.
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "editor/ExchangeFiles.h"
#include "editor/screens/menus/NewBushouMenuDialog.h"
#include "editor/screens/menus/NewItemMenuDialog.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/ItemColumns.h"
#include "startup/flow/ButtonMenu.h"
#include "tests/editor/UserMenuFixture.h"
#include "tests/strategy/screen/FrameScript.h"

namespace {

using usermenu_test::MessageFor;

// The test framework builds the fixture anew for every test but not for a table row or a second
// dialog inside one, so users, items and files made earlier in a test are still there when its
// next menu opens.
class UserDataMenusTest : public usermenu_test::UserMenuFixture<> {
protected:
    // SetUp has to come before Open, and the 30 frames let the fade end, since a test reads
    // buttons and clicks only once Busy is false. A failed assertion here leaves only this helper;
    // the calling test carries on.
    template <class Dialog>
    void OpenAndSettle(Dialog& d) {
        d.SetUp(ButtonMenuRecord(16, 0x10000, -1));
        d.Open();
        Step(30);
        ASSERT_FALSE(d.Busy()) << "the opening has faded in";
    }
    // Enabled flags and hover texts ("" for an enabled button) of every command button.
    static std::vector<std::string> States(CUserDataMenuDialog& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.ButtonCount(); ++i) {
            CVexorStrNarButton& b = d.CommandButton(i);
            // An enabled button is entered as the word "on" and a disabled one as its hover text,
            // so a single comparison of vectors checks both the state and the reason given for it.
            out.push_back(b.IsEnabled() ? "on" : std::string(b.Narration(false)));
        }
        return out;
    }
};

// Each row opens a new dialog over its own number of items and files, then checks the counts, the
// counter text and all five buttons together.
TEST_F(UserDataMenusTest, ItemMenuButtonsFollowTheItemsMadeAndTheFilesFound) {
    struct Case {
        int items, files;
        const char* counter;
        std::vector<std::string> states;
    };
    const std::string full = MessageFor(5260), none = MessageFor(5261), limit = MessageFor(5262),
                      noFiles = MessageFor(5263);
    // The first button needs a free slot, the next three need an item, and the last needs both a
    // file and a free slot. With 50 items and 1 file the first and last therefore both give the
    // full text, although a file is there. With 255 files only the fourth button is stopped, and
    // the last stays on. The counter pads both numbers to three columns, so 3 items read "  3/
    // 50".
    const Case cases[] = {
        {0, 0, "  0/ 50", {"on", none, none, none, noFiles}},
        {0, 2, "  0/ 50", {"on", none, none, none, "on"}},
        {3, 0, "  3/ 50", {"on", "on", "on", "on", noFiles}},
        {50, 1, " 50/ 50", {full, "on", "on", "on", full}},
        {4, 255, "  4/ 50", {"on", "on", "on", limit, "on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.files) + " files");
        ClearUserData();
        // The folder is emptied for every row, or the 2 files of the second row would still be
        // counted in the third, which expects none.
        std::filesystem::remove_all(Folder(kPathExchangeItem));
        std::filesystem::create_directories(Folder(kPathExchangeItem));
        if (c.files > 0) MakeItemExchangeFiles(c.files);
        MakeItems(c.items);
        CNewItemMenuDialog menu;
        OpenAndSettle(menu);
        EXPECT_EQ(menu.ExchangeFileCount(), c.files);
        EXPECT_EQ(menu.CountedRows(), c.items);
        EXPECT_EQ(static_cast<int>(menu.Rows().size()), c.items);
        EXPECT_EQ(menu.CounterPanel().ItemText(CParamView2::kValue), c.counter);
        EXPECT_EQ(States(menu), c.states);
        menu.Close();
    }
}

TEST_F(UserDataMenusTest, ItemMenuListsTheCreatedItemsInIdOrderWithTheirColumns) {
    MakeItems(2);
    // A name and an owner are enough for item 253 to be listed, and clearing 250 takes it out. The
    // rows must then be 251 and 253, with the gap at 252 skipped.
    Item(253).SetText(ItemField::name, "Mirror");
    Item(253).SetOwner(5);
    Item(250).ClearUserItem();
    CNewItemMenuDialog menu;
    OpenAndSettle(menu);
    EXPECT_EQ(menu.Rows(), (std::vector<int32_t>{251, 253}));
    const std::vector<std::string> line = menu.LineTexts(253);
    ASSERT_EQ(line.size(), 7u);
    EXPECT_EQ(line[0], "Mirror");
    EXPECT_FALSE(line[6].empty()) << "the owner's full name";
    EXPECT_TRUE(menu.LineTexts(251)[6].empty()) << "no owner, no name";
    ASSERT_NE(menu.List(), nullptr);
    EXPECT_EQ(menu.List()->LineCount(), 2u);
    EXPECT_GT(menu.List()->LinesDrawn(), 0u);
    // The column captions are the item list's.
    EXPECT_EQ(menu.CaptionPanel(1).ItemText(CParamView2::kCaption), ColumnCaption(GetItemColumn(0)));
    // Panel 1 carries item column 0 but panel 7 carries item column 3, so a caption's column can't
    // be found by subtracting a fixed offset from the panel's index.
    EXPECT_EQ(menu.CaptionPanel(7).ItemText(CParamView2::kCaption), ColumnCaption(GetItemColumn(3)));
    menu.Close();
}

TEST_F(UserDataMenusTest, APressAcceptsWithTheButtonsIndexADisabledOneDoesNothingAndBackCancels) {
    // Three items enable the delete button while the lack of exchange files keeps import disabled,
    // so one setup serves both presses. The disabled one is pressed first, because the accepted
    // press leaves its command and result in the dialog.
    MakeItems(3);
    {
        CNewItemMenuDialog menu;
        OpenAndSettle(menu);
        EXPECT_EQ(menu.Command(), kNewItemNoCommand);
        ClickAt(Centre(menu.CommandButton(kNewItemImport).GetAbsoluteRect()));
        EXPECT_EQ(menu.Command(), kNewItemNoCommand) << "import is disabled without files";
        EXPECT_EQ(menu.Result(), 0);
        ClickAt(Centre(menu.CommandButton(kNewItemDelete).GetAbsoluteRect()));
        EXPECT_EQ(menu.Command(), kNewItemDelete);
        EXPECT_EQ(menu.Result(), 1);
        menu.Close();
    }
    {
        // A new dialog starts again without a command, which shows that back leaves the command
        // unset as well as giving result 0.
        CNewItemMenuDialog menu;
        OpenAndSettle(menu);
        ClickAt(Centre(menu.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()));
        EXPECT_EQ(menu.Result(), 0);
        EXPECT_EQ(menu.Command(), kNewItemNoCommand);
        menu.Close();
    }
}

TEST_F(UserDataMenusTest, TheSameDialogRunAgainShowsWhatTheCommandChanged) {
    MakeItems(1);
    CNewItemMenuDialog menu;
    menu.SetUp(ButtonMenuRecord(16, 0x10000, -1));
    int runs = 0;
    // DoModal returns only when the dialog ends, so the press has to come from this script while
    // the frames run. It waits until the menu is open, has finished fading and is the modal view;
    // before that a click could miss the button.
    FrameScript script([&] {
        if (!menu.IsOpen() || menu.Busy()) return;
        CVexorDisplayManager* d = GetDisplayManager();
        if (!d || d->ModalView() != &menu) return;
        ClickIn(0, Centre(menu.CommandButton(kNewItemCreate).GetAbsoluteRect()).x,
                Centre(menu.CommandButton(kNewItemCreate).GetAbsoluteRect()).y);
    });
    std::vector<int32_t> counted;
    // The run count is tested first, so the dialog isn't started a fourth time, where the script
    // would press create again.
    while (runs < 3 && menu.DoModal(nullptr) != 0) {
        ++runs;
        counted.push_back(menu.CountedRows());
        EXPECT_EQ(menu.Command(), kNewItemCreate);
        // MakeItems takes the total, not an addition: after the first run it makes 2 and after the
        // second 3, which gives the counts 1, 2, 3. The count of each run is stored above before
        // this changes the items.
        MakeItems(1 + runs);  // what the owning run's command would have made
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(counted, (std::vector<int32_t>{1, 2, 3}));
}

// The list and the counter differ on purpose: four officers are listed but only 1000 and 1003 are
// counted, because the 150 slots are ids 1000 to 1149. Officer 1299 needs no unlock but has no
// name here, so it isn't listed either.
TEST_F(UserDataMenusTest, OfficerMenuCountsNewOfficersAndListsUnlockedSpecialOnesUncounted) {
    NameOfficer(1000, "Ha", "Ren");
    NameOfficer(1003, "Ko", "Sei");
    NameOfficer(1150, "Sp", "One");  // locked: not listed
    NameOfficer(1151, "Sp", "Two");
    NameOfficer(1298, "Sp", "End");  // 1298 and 1299 need no unlock
    UnlockSpecialPerson(1151);
    Person(1003).Set(PersonField::birthYear, 170);
    Person(1003).Set(PersonField::deathYear, 230);
    CNewBushouMenuDialog menu;
    OpenAndSettle(menu);
    EXPECT_EQ(menu.Rows(), (std::vector<int32_t>{1000, 1003, 1151, 1298}));
    EXPECT_EQ(menu.CountedRows(), 2);
    EXPECT_EQ(menu.CounterPanel().ItemText(CParamView2::kValue), "  2/150");
    const std::vector<std::string> line = menu.LineTexts(1003);
    ASSERT_EQ(line.size(), 6u);
    char years[32];
    std::snprintf(years, sizeof years, SJ("%d～%d"), 170, 230);
    EXPECT_EQ(line[1], years);
    EXPECT_EQ(menu.CaptionPanel(0).ItemText(CParamView2::kCaption), SJ("作成済新武将"));
    EXPECT_EQ(menu.CaptionPanel(2).ItemText(CParamView2::kCaption), SJ("生没年"));
    menu.Close();
}

TEST_F(UserDataMenusTest, OfficerMenuButtonsFollowTheOfficersAndBothKindsOfFiles) {
    // The first button needs a free slot, the next four need an officer, the sixth an exchange
    // file and the seventh a file of the previous title. When all slots are taken, the full text
    // replaces the state of the first, sixth and seventh.
    const std::string full = MessageFor(5220), none = MessageFor(5221), noFiles = MessageFor(5223),
                      noPrevious = MessageFor(5224);
    {
        CNewBushouMenuDialog menu;
        OpenAndSettle(menu);
        EXPECT_EQ(States(menu), (std::vector<std::string>{"on", none, none, none, none, noFiles, noPrevious}));
        menu.Close();
    }
    // One exported officer, one file of the previous title, then every slot full.
    NameOfficer(1000, "Ha", "Ren");
    std::string name;
    ASSERT_EQ(WriteExchangePersonFile(Db(), 0, &name), 1);
    const std::filesystem::path prev = Folder(kPathPrevTitlePerson);
    std::filesystem::create_directories(prev);
    {
        std::vector<char> bytes(kPreviousTitleFileBytes, 0);
        bytes[0] = 1;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the next menu looks in the folder.
        std::ofstream(prev / "Old.tlq", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    {
        CNewBushouMenuDialog menu;
        OpenAndSettle(menu);
        EXPECT_EQ(menu.ExchangeFileCount(), 1);
        EXPECT_EQ(menu.PreviousTitleFileCount(), 1);
        EXPECT_EQ(States(menu), (std::vector<std::string>{"on", "on", "on", "on", "on", "on", "on"}));
        menu.Close();
    }
    // This fills all 150 slots, naming 1000 again. Both files from above stay in place, so the
    // import buttons are now stopped by the full list and not by a missing file.
    for (int32_t id = 1000; id < 1150; ++id) NameOfficer(id, "Ha", "Ren");
    {
        CNewBushouMenuDialog menu;
        OpenAndSettle(menu);
        EXPECT_EQ(menu.CounterPanel().ItemText(CParamView2::kValue), "150/150");
        EXPECT_EQ(States(menu), (std::vector<std::string>{full, "on", "on", "on", "on", full, full}));
        ClickAt(Centre(menu.CommandButton(kNewBushouImportPrevious).GetAbsoluteRect()));
        EXPECT_EQ(menu.Result(), 0) << "disabled";
        ClickAt(Centre(menu.CommandButton(kNewBushouBirthYears).GetAbsoluteRect()));
        EXPECT_EQ(menu.Result(), 1);
        EXPECT_EQ(menu.Command(), kNewBushouBirthYears);
        menu.Close();
    }
}

// Buttons 0 and 4 of the item menu share the same y, so its five buttons stand in one row.
TEST_F(UserDataMenusTest, TheOfficerMenusButtonsStand130ApartOnALowDisplayAndTheItemMenus150) {
    CNewItemMenuDialog items;
    OpenAndSettle(items);
    EXPECT_EQ(items.CommandButton(1).GetAbsoluteRect().x - items.CommandButton(0).GetAbsoluteRect().x, 150);
    EXPECT_EQ(items.CommandButton(0).GetAbsoluteRect().y, items.CommandButton(4).GetAbsoluteRect().y);
    items.Close();
    CNewBushouMenuDialog officers;
    OpenAndSettle(officers);
    EXPECT_EQ(officers.CommandButton(1).GetAbsoluteRect().x - officers.CommandButton(0).GetAbsoluteRect().x, 130)
        << "a display below 1000 rows";
    officers.Close();
}

// The display size is a template argument of the fixture, so the tall case needs its own class. It
// doesn't derive from UserDataMenusTest, and its test therefore sets up, opens and steps the
// dialog itself.
class TallUserDataMenusTest : public usermenu_test::UserMenuFixture<1920, 1200> {};

TEST_F(TallUserDataMenusTest, TheOfficerMenusButtonsStand140ApartOnATallDisplay) {
    CNewBushouMenuDialog officers;
    officers.SetUp(ButtonMenuRecord(16, 0x10000, -1));
    officers.Open();
    Step(30);
    // The spacing is measured between the last two of the seven buttons.
    EXPECT_EQ(officers.CommandButton(6).GetAbsoluteRect().x - officers.CommandButton(5).GetAbsoluteRect().x, 140);
    officers.Close();
}

}  // namespace
