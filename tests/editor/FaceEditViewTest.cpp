// The portrait page and dialog on the headless display, over face banks that hold the
// portraits 1200-1236 (and the groups' own faces): the catalogue's categories and pages, Load
// finding the officer's portrait, the preview following the pointer, a click storing the
// hovered portrait (none for an empty slot), the category pull-down, and the dialog recording
// the choice in the officer's edit-data entry.
#include "tests/editor/OfficerPagesWorld.h"

#include <numeric>

#include "editor/EditPersonData.h"
#include "editor/screens/officerpages/FaceEditView.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kOfficer = 12;
// A second officer whose portrait lies on another page, so that a caption can be checked for
// someone other than the one being edited.
constexpr int32_t kOther = 13;
constexpr int32_t kPageIds = 0x5000;

std::vector<int32_t> BankFaces() {
    // 37 portraits from 1200 to 1236 fill three pages of ten and leave seven on the fourth, so
    // there are also empty slots to test.
    std::vector<int32_t> f(37);
    std::iota(f.begin(), f.end(), 1200);
    return f;
}

class FaceWorld : public OfficerPagesWorld {
protected:
    const std::map<int32_t, restools::Bytes>& PageResources() override {
        // Built once and kept for the whole run, so the returned reference stays valid. A face
        // bank replaces a resource of the same id.
        static const std::map<int32_t, restools::Bytes> r = [] {
            std::map<int32_t, restools::Bytes> all = Resources();
            const std::vector<int32_t> faces = BankFaces();
            for (const auto& [id, bytes] : SampleFaceBanksOf(faces)) all[id] = bytes;
            return all;
        }();
        return r;
    }
    void SetUp() override {
        OfficerPagesWorld::SetUp();
        ASSERT_TRUE(faces.Initialise());
        // The frame buffer in use is global while this one is a member, so the old one is
        // remembered and put back in TearDown before the member is destroyed.
        oldFaces = SetFrameBuffer(&faces);
        // 1203 is slot 3 of the first page and 1215 is slot 5 of the second.
        Person(kOfficer).Set(PersonField::face, 1203);
        Person(kOther).Set(PersonField::face, 1215);
    }
    void TearDown() override {
        SetFrameBuffer(oldFaces);
        OfficerPagesWorld::TearDown();
    }
    std::string NameOf(int32_t id) {
        std::string n(Person(id).GetText(PersonField::familyName));
        return n + std::string(Person(id).GetText(PersonField::givenName));
    }
    int32_t Face() { return Person(kOfficer).Get(PersonField::face); }
    void Hover(const CView& v) {
        const VxPoint c = Centre(v.GetAbsoluteRect());
        MoveIn(0, c.x, c.y);
        // The move is only queued, so frames have to run before the preview can react to it.
        Step(2);
    }
    CVexorFrameBuffer faces;
    CVexorFrameBuffer* oldFaces = nullptr;
};

TEST(PortraitCatalogue, RunsFillTheirCategoriesInRangeOrder) {
    // Every portrait usable: the new-officer run fills 1200-1399 then 900-999 then 1600-1699.
    const PortraitCatalogue all = BuildPortraitCatalogue([](int32_t) { return true; });
    EXPECT_EQ(all[0][0], 1200);
    // A category holds 100 portraits, so 1399 is the last of the second one: 1200 + 100 + 99.
    EXPECT_EQ(all[1][99], 1399);
    EXPECT_EQ(all[2][0], 900);
    EXPECT_EQ(all[3][0], 1600);
    EXPECT_EQ(all[4][0], 0);
    EXPECT_EQ(all[13][0], 1000);
    EXPECT_EQ(all[14][0], 1400);
    EXPECT_EQ(all[15][0], 1100);
    EXPECT_EQ(all[16][0], 1500);
    EXPECT_EQ(all[17][99], 1799);
    // Only some usable: they close up, and a run never spills into the next run's categories.
    const PortraitCatalogue some = BuildPortraitCatalogue([](int32_t id) { return id % 7 == 0; });
    EXPECT_EQ(some[0][0], 1204);
    EXPECT_EQ(some[0][1], 1211);
    EXPECT_EQ(some[17][0], 1701);
    // The new-officer run has 28 + 14 + 14 = 56 multiples of 7, which all fit in category 0 and
    // leave 1 to 3 empty. The free places are not filled from the next run.
    EXPECT_EQ(some[3][0], -1);
}

TEST_F(FaceWorld, LoadFindsTheOfficersPortraitAndItsPage) {
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, kOfficer, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    Show(page);
    EXPECT_EQ(page.Preview(), 1203);
    EXPECT_EQ(page.Category(), 0);
    EXPECT_EQ(page.Page(), 0);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(page.SlotPortrait(i), 1200 + i);
    // 37 portraits: pages 1 to 4 only.
    for (int32_t p = 0; p < 10; ++p) {
        EXPECT_EQ(page.PageHasPortraits(p), p < 4) << p;
        EXPECT_EQ(page.PageButton(p).IsEnabled(), p < 4) << p;
    }
    EXPECT_TRUE(page.SlotMarked(3));
    EXPECT_FALSE(page.SlotMarked(4));
    // A caption names the officer who wears that portrait and is empty when nobody does.
    EXPECT_EQ(page.SlotCaption(3), NameOf(kOfficer));
    EXPECT_EQ(page.SlotCaption(4), "");
    EXPECT_FALSE(page.CategoryHasPortraits(1));
    EXPECT_TRUE(page.CategoryHasPortraits(4)) << "the groups' own faces";
    page.Release();
}

TEST_F(FaceWorld, APortraitInNoCategoryOpensOnTheFirstPage) {
    Person(kOfficer).Set(PersonField::face, 1250);  // no picture in the banks
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, kOfficer, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    EXPECT_EQ(page.Category(), 0);
    EXPECT_EQ(page.Page(), 0);
    // With no matching portrait the page still opens, but must not mark a slot that is not the
    // officer's.
    for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(page.SlotMarked(i));
    page.Release();
}

TEST_F(FaceWorld, ThePreviewFollowsThePointerAndAClickStoresIt) {
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, kOfficer, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    Show(page);
    Click(page.PageButton(1));
    EXPECT_EQ(page.Page(), 1);
    EXPECT_EQ(page.SlotCaption(5), NameOf(kOther));
    Hover(page.PortraitButton(7));
    // Page 1 starts at 1210, so slot 7 is 1217.
    EXPECT_EQ(page.Preview(), 1217);
    EXPECT_EQ(Face(), 1203) << "hovering changes nothing";
    Hover(page.PageButton(0));
    EXPECT_EQ(page.Preview(), 1203) << "leaving shows the officer's own again";
    Click(page.PortraitButton(7));
    EXPECT_EQ(Face(), 1217);
    EXPECT_TRUE(page.Decided());
    page.Release();
}

TEST_F(FaceWorld, AnEmptySlotPreviewsNothingAndStoresNothing) {
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, kOfficer, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    Show(page);
    Click(page.PageButton(3));
    // The fourth page starts at 1230: slot 6 holds the last portrait, 1236, and -1 marks the slots
    // after it.
    EXPECT_EQ(page.SlotPortrait(6), 1236);
    EXPECT_EQ(page.SlotPortrait(7), -1);
    Hover(page.PortraitButton(8));
    EXPECT_EQ(page.Preview(), -1);
    Click(page.PortraitButton(8));
    EXPECT_EQ(Face(), 1203);
    EXPECT_FALSE(page.Decided());
    page.Release();
}

TEST_F(FaceWorld, ThePullDownListsTheFilledCategoriesAndTurnsToOne) {
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, kOfficer, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    Show(page);
    // Leaves the first page beforehand, so that page 0 below shows the change of category
    // resetting it.
    Click(page.PageButton(2));
    // The list's rows: the filled categories in order (0, then 4, ...): row 1 is category 4.
    const VxRect b = page.CategoryButton().GetAbsoluteRect();
    const VxPoint c = Centre(b);
    ClickIn(0, c.x, c.y);
    // Aims at the middle of row 1: 32 + 28 - 1 + 14 = 73 below the button's top. The delay gives
    // the list time to open after the first click.
    ClickIn(300, b.x + 40, b.y + 32 + 1 * 28 - 1 + 14);
    Step(40);
    EXPECT_EQ(page.Category(), 4);
    EXPECT_EQ(page.Page(), 0);
    // Category 4 starts at 0 when every portrait is usable. Here 99 is its first one with a
    // picture, so it moves up to slot 0.
    EXPECT_EQ(page.SlotPortrait(0), 99);
    EXPECT_STREQ(page.CategoryButton().Caption(), PortraitCategoryName(4));
    page.Release();
}

TEST_F(FaceWorld, WithoutAnOfficerAClickStoresNothing) {
    const int32_t before = Face();
    CFaceEditView page;
    ASSERT_TRUE(page.Create(*db, -1, nullptr, kPageIds, &host, Centred(CFaceEditView::Size())));
    page.Load();
    Show(page);
    // Without an officer there is no portrait to fall back on, and the preview is 0.
    EXPECT_EQ(page.Preview(), 0);
    Click(page.PortraitButton(2));
    EXPECT_EQ(Face(), before);
    page.Release();
}

// ---- the dialog ----

class FaceDialog : public FaceWorld {
protected:
    // Opens the dialog without entering its modal loop, so the test drives the frames itself. The
    // two modal globals are reset last, so what a test reads from them comes from its own clicks
    // and not from opening.
    void Open(CFaceEditDlg& d) {
        d.SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
        d.SetButtonKinds(0, 0, 0);
        d.SetUp(FaceEditDialogRecord(nullptr));
        d.Open();
        Step(2);
        ModalResult = -1;
        ModalAbort = 0;
    }
};

TEST_F(FaceDialog, AChoiceIsRecordedInTheEditDataAndAccepts) {
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    // The current table is a global pointer to this local one, so it has to be cleared again
    // before the test returns.
    SetCurrentEditPersons(&table);
    CFaceEditDlg d(*db, kOfficer);
    Open(d);
    ASSERT_TRUE(d.PageBuilt());
    Click(d.Page().PortraitButton(9));
    EXPECT_EQ(Face(), 1209);
    // The choice is stored twice: the page writes the officer's record and the dialog writes the
    // edit-data entry. Only the second step accepts and closes.
    EXPECT_EQ(GetEditPerson(kOfficer)->Get(EditPersonField::portrait), 1209);
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(ModalResult, 0);
    d.Close();
    SetCurrentEditPersons(nullptr);
}

TEST_F(FaceDialog, WithoutAnEditEntryThePortraitIsStoredButTheDialogStays) {
    SetCurrentEditPersons(nullptr);
    CFaceEditDlg d(*db, kOfficer);
    Open(d);
    Click(d.Page().PortraitButton(1));
    EXPECT_EQ(Face(), 1201);
    // The page has already changed the officer, but the dialog found no entry to record in, so it
    // neither accepts nor ends: ModalResult keeps its -1.
    EXPECT_NE(d.Result(), 1);
    EXPECT_EQ(ModalResult, -1);
    d.Close();
}

TEST_F(FaceDialog, ADecidedPageIsRecordedByTheNextClickNotByAnIgnoredNotification) {
    SetCurrentEditPersons(nullptr);
    CFaceEditDlg d(*db, kOfficer);
    Open(d);
    // Clicked while there is no table, so the page is decided but nothing has been recorded. That
    // leaves the choice waiting for the events sent below.
    Click(d.Page().PortraitButton(4));
    ASSERT_TRUE(d.Page().Decided());
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    // With the entry there now, kind 9 still records and accepts nothing; a click does.
    const int32_t before = GetEditPerson(kOfficer)->Get(EditPersonField::portrait);
    ASSERT_NE(before, 1204);
    d.OnEvent(ViewNotification::Make(ViewNotify::Ignored, 0, Now()));
    EXPECT_NE(d.Result(), 1);
    EXPECT_EQ(GetEditPerson(kOfficer)->Get(EditPersonField::portrait), before);
    d.OnEvent(ViewNotification::Make(ViewNotify::Click, 0, Now()));
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(GetEditPerson(kOfficer)->Get(EditPersonField::portrait), 1204);
    d.Close();
    SetCurrentEditPersons(nullptr);
}

TEST(EditPortrait, APositivePortraitIsKeptAtMost1999AndOthersClear) {
    std::array<uint8_t, kEditPersonBytes> record{};
    // The entry works on the bytes of the array, which must therefore outlive it.
    CEditPerson entry(record.data());
    // Set beforehand so that a call which cleared the whole entry along with the portrait would be
    // noticed.
    entry.SetRaw(EditPersonField::edited, 1);
    for (auto [given, stored] : std::initializer_list<std::pair<int32_t, int32_t>>{{1217, 1217}, {2500, 1999}, {0, 0}, {-4, 0}}) {
        SetEditPortrait(given, entry);
        EXPECT_EQ(entry.Get(EditPersonField::portrait), stored) << given;
        EXPECT_EQ(entry.Get(EditPersonField::edited), 1) << "the edited flag stays";
    }
}

}  // namespace
