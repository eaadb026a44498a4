// The collaboration and promotion pages: the mobile-service page's first visit and hidden
// entries, the character page's pictures, the links reaching the opener, and the option and
// collaboration menus opening the pages.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "graphics/display/DisplayManager.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "startup/flow/CollaboPages.h"
#include "startup/flow/TitleMenus.h"
#include "tests/startup/flow/FlowHarness.h"

namespace {

using flow_test::FrameScript;

// Kept outside the fixture because RecordOpen receives nothing but the address. The addresses
// stand in call order, and the fixture's constructor empties the list, so a test sees just its
// own.
std::vector<std::string> g_opened;
// Answers kShellStarted as if the page had opened, so the code under test takes its success path
// while nothing is launched.
int32_t RecordOpen(const char* url) {
    g_opened.emplace_back(url);
    return kShellStarted;
}

// Gives each test a recording opener and a settings folder of its own, and undoes both in the
// destructor. The pages run modally, so the tests act from a FrameScript: Open finds the page by
// its type, Click and Back queue input for it.
class CollaboPagesTest : public flow_test::FlowFixture {
protected:
    CollaboPagesTest() {
        // The pages' addresses are settings: a settings folder of the test's own.
        char tmpl[] = "/tmp/vx_collabo_XXXXXX";
        // mkdtemp writes the final name into the buffer, which is why tmpl is a writable array and
        // not a pointer to a literal. When it fails, configDir stays empty and the destructor
        // removes nothing.
        if (mkdtemp(tmpl)) configDir = tmpl;
        setenv("VEXOR_CONFIG", configDir.c_str(), 1);
        g_opened.clear();
        previousOpener = SetWebPageOpener(&RecordOpen);
    }
    ~CollaboPagesTest() override {
        SetWebPageOpener(previousOpener);
        unsetenv("VEXOR_CONFIG");
        // The error_code overload reports a failed removal through ec instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        if (!configDir.empty()) std::filesystem::remove_all(configDir, ec);
    }

    template <class T>
    static T* Open() {
        // Null when there is no display manager, no modal view or a modal view of another type.
        // The scripts use that to let frames pass until their page is up.
        CVexorDisplayManager* d = GetDisplayManager();
        return d ? dynamic_cast<T*>(d->ModalView()) : nullptr;
    }
    void Click(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    }
    void Back(CStartupBaseDialog& d) { Click(*d.StandardButton(CStartupBaseDialog::kSecond)); }
    // Both halves are needed: a sprite can be flagged visible and still have no picture of its own
    // to show.
    static bool Shown(const CImageSprite& s) { return s.OwnSurface() && s.IsVisible(); }

    WebPageOpener previousOpener = nullptr;
    std::string configDir;
};

TEST_F(CollaboPagesTest, TheFirstVisitShowsItsNoticeOnceAndOnlyShownEntriesShowTheirPictureAndAddress) {
    ASSERT_FALSE(IsOnceNoticeShown(0));
    // Notice 2 counts as seen from the start while notice 0 is left for the page itself to mark,
    // so entries 0 and 2 are the ones expected to show.
    MarkOnceNoticeShown(2);
    WriteRegistryString("MobilePage1", "https://example.com/one");
    WriteRegistryString("MobilePage2", "https://example.com/two");
    struct Seen {
        std::array<bool, kMobileEntries> picture{}, address{}, frame{};
        bool firstVisitOnOpen = false;
        int frames = 0;
    };
    // Nothing is reset between the two passes but messages and sounds. The second visit must
    // therefore find notice 0 already marked: one notice and one sound on visit 0, none on visit
    // 1.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        messages.entries.clear();
        ClearSounds();
        Seen seen;
        bool looked = false;
        FrameScript script([&] {
            CStartupCelvantorDialog* page = Open<CStartupCelvantorDialog>();
            if (!page) return;
            ++seen.frames;
            // Looks on the third frame in which the page is modal, which leaves it two frames to
            // settle. The looked flag keeps later frames from reading again or clicking back
            // twice.
            if (looked || seen.frames < 3) return;
            looked = true;
            for (int i = 0; i < kMobileEntries; ++i) {
                seen.picture[static_cast<size_t>(i)] = Shown(page->View().EntryPicture(i));
                seen.address[static_cast<size_t>(i)] = Shown(page->View().EntryAddress(i));
                seen.frame[static_cast<size_t>(i)] = Shown(page->View().EntryFrame(i));
            }
            Back(*page);
        });
        RunCelvantorPage();
        EXPECT_TRUE(IsOnceNoticeShown(0));
        // Notice 0 (this first visit) and notice 2 (marked before) show their entries.
        for (int i = 0; i < kMobileEntries; ++i) {
            const bool on = i == 0 || i == 2;
            EXPECT_EQ(seen.picture[static_cast<size_t>(i)], on) << "entry " << i;
            EXPECT_EQ(seen.address[static_cast<size_t>(i)], on) << "entry " << i;
            EXPECT_TRUE(seen.frame[static_cast<size_t>(i)]) << "entry " << i << ": frame, caption and text always";
        }
        int notices = 0;
        for (const auto& e : messages.entries)
            if (e.text == "a new notice") ++notices;
        int sounds = 0;
        // Each comparison adds 0 or 1, so this counts how often the first-visit sound was played
        // among all the sounds.
        for (int s : Sounds()) sounds += s == kMobileFirstVisitSound;
        EXPECT_EQ(notices, visit == 0 ? 1 : 0);
        EXPECT_EQ(sounds, visit == 0 ? 1 : 0);
    }
}

TEST_F(CollaboPagesTest, TheAddressesStandWrittenOutAndAnAbsentOneIsEmpty) {
    WriteRegistryString("MobilePage1", "https://example.com/one");
    std::array<std::string, kMobileEntries> texts;
    FrameScript script([&] {
        CStartupCelvantorDialog* page = Open<CStartupCelvantorDialog>();
        if (!page) return;
        for (int i = 0; i < kMobileEntries; ++i) texts[static_cast<size_t>(i)] = page->View().AddressText(i);
        Back(*page);
    });
    RunCelvantorPage();
    EXPECT_EQ(texts[0], "https://example.com/one");
    EXPECT_EQ(texts[1], "") << "the test's settings hold no second address";
}

TEST_F(CollaboPagesTest, TheSecondPagesCharactersAreTwoPicturesFourIdsApart) {
    const CollaboPageData* page = CollaboPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(CollaboCharacterImages(*page), (std::vector<int32_t>{3665, 3669}));
    // The other two pages are checked for contrast: twelve pictures on the first, and a last id of
    // 3684 (3668 + 16) on the third.
    EXPECT_EQ(CollaboCharacterImages(*CollaboPage(0)).size(), 12u);
    EXPECT_EQ(CollaboCharacterImages(*CollaboPage(2)).back(), 3668 + 16);
    std::vector<int32_t> listed;
    bool controlsOffMeanwhile = false;
    // 0: nothing done yet. 1: the character button is clicked. 2: the character page has been read
    // and left. 3: the collaboration page is left. Each step runs once, although the script is
    // called again while a dialog closes.
    int stage = 0;
    FrameScript script([&] {
        if (auto* chara = Open<CStartupCollaboBaseCharaDialog>()) {
            if (stage != 1) return;
            stage = 2;
            CCollaboImageListCtrl* list = chara->View().List();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->ItemCount(); ++i) {
                const ListItem* item = &list->Entries().Items()[i];
                // The entry's record holds a distance from the page's first character image, not
                // an id. The sum is what can be compared with the result of
                // CollaboCharacterImages.
                listed.push_back(page->firstCharacterImage + *RecordOf<PictureRecordKind::kCollaboration>(item));
            }
            Back(*chara);
            return;
        }
        auto* dialog = Open<CStartupCollaboBaseDialog>();
        if (!dialog) return;
        if (stage == 0) {
            stage = 1;
            Click(dialog->View().CharaButton());
        } else if (stage == 2) {
            stage = 3;
            // Read after the return from the character page: true when that page ran exactly once
            // and the controls are enabled again.
            controlsOffMeanwhile = dialog->View().CharacterPageRuns() == 1 && dialog->View().ControlsEnabled();
            Back(*dialog);
        }
    });
    RunCollaboPage2();
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(listed, (std::vector<int32_t>{3665, 3669}));
    EXPECT_TRUE(controlsOffMeanwhile) << "the page's controls come back after the character page";
}

TEST_F(CollaboPagesTest, TheLinksReachTheOpenerAndAnAbsentAddressOpensNothing) {
    // The settings count from 1 and the pages from 0: "CollaboPage3" belongs to page 2 and
    // "CollaboPage1" to page 0. Page 1 gets no address at all.
    WriteRegistryString("CollaboPage3", "https://example.com/third");
    WriteRegistryString("BookPage", "https://example.com/book");
    WriteRegistryString("CollaboPage1", "javascript:alert(1)");
    for (int page = 0; page < 3; ++page) {
        bool clicked = false;
        FrameScript script([&] {
            auto* dialog = Open<CStartupCollaboBaseDialog>();
            if (!dialog) return;
            if (!clicked) {
                clicked = true;
                Click(dialog->View().LinkButton());
            } else {
                Back(*dialog);
            }
        });
        RunCollaboPage(page);
    }
    // Comparing the whole list also proves that the clicks on pages 0 and 1 never reached the
    // opener.
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.com/third"}))
        << "page 1's address is not a web address, page 2 has none";
    bool clicked = false;
    bool noHelp = false;
    FrameScript script([&] {
        auto* dialog = Open<CStartupFenmarrowDialog>();
        if (!dialog) return;
        if (!clicked) {
            clicked = true;
            // A button that was never made and one that is made but hidden both count as no help.
            noHelp = dialog->StandardButton(CStartupBaseDialog::kHelp) == nullptr ||
                     !dialog->StandardButton(CStartupBaseDialog::kHelp)->IsShown();
            Click(dialog->LinkButton());
        } else {
            Back(*dialog);
        }
    });
    RunFenmarrowPage();
    EXPECT_TRUE(noHelp) << "the book page has no help button";
    EXPECT_EQ(g_opened.back(), "https://example.com/book");
    EXPECT_EQ(g_opened.size(), 2u);
}

// The collaboration menu's entries open their pages: entry 2 the third page, entry 5 the book.
TEST_F(CollaboPagesTest, TheCollaborationMenuOpensTheThirdPageAndTheBook) {
    BuildWorld();
    std::vector<std::string> seen;
    // Button indices in the order to click them: 2 leads to the third page, 3 to the book, and -1
    // stands for the menu's back button, which ends the run.
    std::vector<int> actions{2, 3, -1};
    CStartupButtonMenuDialog* acted = nullptr;
    FrameScript script([&] {
        CView* modal = GetDisplayManager()->ModalView();
        if (auto* page = dynamic_cast<CStartupCollaboBaseDialog*>(modal)) {
            // The page may stay modal for some frames after Back, so it is recorded just once.
            if (seen.empty() || seen.back() != "page") {
                seen.push_back("page");
                EXPECT_EQ(&page->Data(), CollaboPage(2));
                // Forgotten here so that the menu is acted on again when it returns, even if it
                // stands at the same address.
                acted = nullptr;
                Back(*page);
            }
            return;
        }
        if (auto* book = dynamic_cast<CStartupFenmarrowDialog*>(modal)) {
            if (seen.empty() || seen.back() != "book") {
                seen.push_back("book");
                acted = nullptr;
                Back(*book);
            }
            return;
        }
        auto* menu = dynamic_cast<CStartupButtonMenuDialog*>(modal);
        // One action for each appearance of the menu, and none while it fades in or out. With the
        // actions used up the script does nothing more.
        if (!menu || menu == acted || menu->Fade().IsRunning() || menu->FadingOut() || actions.empty()) return;
        acted = menu;
        const int a = actions.front();
        actions.erase(actions.begin());
        Click(a < 0 ? static_cast<const CView&>(*menu->StandardButton(CStartupBaseDialog::kSecond)) : menu->Button(a));
    });
    RunCollaboMenu();
    EXPECT_EQ(seen, (std::vector<std::string>{"page", "book"}));
}

}  // namespace
