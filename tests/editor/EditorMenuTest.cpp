// The in-game data editor's menu through the input queue: which entries it enables, what
// list an entry opens and what "戻る" does; and the records each entry offers.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/Item.h"
#include "data/records/Person.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "lists/selection/ListViews.h"
#include "frame/FrameStep.h"
#include "frame/system/SystemRecord.h"
#include "tests/editor/TacticsEditorFixture.h"

namespace {

using namespace tacticstest;

// An editor of a kind whose screen is built elsewhere: it only counts its runs.
class CountingEditor final : public IListDetailsRunner {
public:
    // Hands back the row it was given and sets closedForGood, which tells the caller not to return
    // to the list; the tests then expect exactly one run.
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ++runs;
        ListDetailsOutcome out;
        out.shownRow = a.row;
        out.closedForGood = true;
        return out;
    }
    int runs = 0;
};

// The list window of an entry: notes how it was opened and chooses its first row.
class NotingListWindow final : public IListWindowView {
public:
    // Stands in for the modal list. It shows nothing and answers at once: the reply goes through
    // the shared list context holder, while the return value is 0 in both cases.
    int32_t Run(const ListWindowArgs& a) override {
        ++opened;
        displayKind = a.displayKind;
        priority = a.priority;
        rows = static_cast<int32_t>(a.rows.size());
        // Read while the entry's list is still open. The holder shows 143 at this moment and is
        // back at -1 once the menu has ended, so reading it after the run would miss it.
        topCode = GetListContextHolder().CurrentCode();
        editorList = a.ctx && a.ctx->editorList;
        // An empty list has no first row to choose, so it asks for action 1 instead of 10.
        GetListContextHolder().RequestAction(a.rows.empty() ? 1 : 10);
        return 0;
    }
    int opened = 0;
    int32_t displayKind = -1, priority = 0, rows = 0, topCode = -1;
    bool editorList = false;
};

class EditorMenuTest : public TacticsEditorWorld {
protected:
    // Tests register the addresses of their own local windows and editors. Clearing before and
    // after each test keeps a registration from outliving the object it points to, or from
    // enabling an entry in the next test.
    void SetUp() override {
        TacticsEditorWorld::SetUp();
        ClearListViews();
    }
    void TearDown() override {
        ClearListViews();
        TacticsEditorWorld::TearDown();
    }
    // Fills in just the database, the id base and the priority; the other fields keep their
    // defaults. The record borrows the fixture's database, so it must not outlive the world.
    KinouWindowRecord Record() {
        KinouWindowRecord r;
        r.db = db.get();
        r.idBase = kEditorMenuIdBase;
        r.priority = kEditorMenuPriority;
        return r;
    }

public:
    // Public because MenuProbe is not derived from the fixture and clicks through this method.
    void PressView(const CView& v) { ClickView(v); }

protected:
    // The centre of a button of the menu on the display.
    VxPoint ButtonCentre(int32_t button) const {
        const VxRect w = KinouWindowRect(KinouWindowKind::Editor, {kW, kH});
        const VxRect b = KinouButtonRect(KinouWindowKind::Editor, button);
        // Button rectangles are relative to the window, so the window's corner is added. For entry
        // 0 this gives 37 + 110 = 147 to the right and 52 + 18 = 70 down from that corner.
        return {w.x + b.x + b.w / 2, w.y + b.y + b.h / 2};
    }
};

TEST_F(EditorMenuTest, TheMenuStandsCentredWithItsButtonsInTheirPlaces) {
    const VxRect w = KinouWindowRect(KinouWindowKind::Editor, {kW, kH});
    EXPECT_EQ(w.x, (kW - 294) / 2);
    EXPECT_EQ(w.y, (kH - 332) / 2);
    EXPECT_EQ(w.w, 294);
    EXPECT_EQ(w.h, 332);
    for (int32_t k = 0; k < kEditorMenuEntries; ++k) {
        const VxRect b = KinouButtonRect(KinouWindowKind::Editor, k);
        EXPECT_EQ(b.x, 37);
        // Entries are 36 high at a step of 40: entry 0 covers 52 to 87 and entry 1 starts at 92,
        // which leaves a gap of 4.
        EXPECT_EQ(b.y, 52 + 40 * k);
        EXPECT_EQ(b.w, 220);
        EXPECT_EQ(b.h, 36);
    }
    const VxRect back = KinouButtonRect(KinouWindowKind::Editor, kEditorMenuBack);
    EXPECT_EQ(back.x, 92);
    EXPECT_EQ(back.y, 263);
    EXPECT_EQ(back.w, 110);
}

TEST_F(EditorMenuTest, AnEntryIsEnabledOnlyWhileItsEditorIsInstalled) {
    CEditQZMainDlg menu;
    menu.SetUp(Record());
    menu.Open();
    Step(2);
    for (int32_t k = 0; k < kEditorMenuEntries; ++k) EXPECT_FALSE(menu.Button(k)->IsEnabled()) << k;
    EXPECT_TRUE(menu.Button(kEditorMenuBack)->IsEnabled());
    // A click on a disabled entry opens nothing.
    NotingListWindow list;
    // The list window for 78 is present here but its editor is not, so the click also shows that a
    // list alone does not make the entry work.
    RegisterListWindow(78, &list);
    ClickIn(0, ButtonCentre(0).x, ButtonCentre(0).y);
    Step(3);
    EXPECT_EQ(list.opened, 0);
    EXPECT_EQ(menu.EntriesRun(), 0);
    CountingEditor officers;
    RegisterEditorRunner(78, &officers);
    menu.UpdateButtons();
    EXPECT_TRUE(menu.Button(0)->IsEnabled());
    // The editor registered under 78 belongs to entry 0 alone, so the others must stay disabled.
    for (int32_t k = 1; k < kEditorMenuEntries; ++k) EXPECT_FALSE(menu.Button(k)->IsEnabled()) << k;
    menu.Close();
}

TEST_F(EditorMenuTest, AnEntryOpensItsListInTheEditorKindAndTheChosenRowsEditor) {
    NotingListWindow list;
    CountingEditor officers;
    RegisterListWindow(78, &list);
    RegisterEditorRunner(78, &officers);
    CEditQZMainDlg menu;
    menu.SetUp(Record());
    // The officers' entry, then "戻る".
    ClickIn(60, ButtonCentre(0).x, ButtonCentre(0).y);
    ClickIn(400, ButtonCentre(kEditorMenuBack).x, ButtonCentre(kEditorMenuBack).y);
    menu.DoModal();
    EXPECT_EQ(list.opened, 1);
    EXPECT_EQ(list.displayKind, kDisplayOpensEditor);
    EXPECT_EQ(list.priority, kEditorMenuListPriority);
    EXPECT_EQ(list.topCode, 143);
    EXPECT_TRUE(list.editorList);
    EXPECT_EQ(list.rows, static_cast<int32_t>(EditorMenuCandidates(*db, EditorMenuEntry::Officers).size()));
    // The editor ran on the first row and, left through its back button, ended the list.
    EXPECT_EQ(officers.runs, 1);
    EXPECT_EQ(menu.EntriesRun(), 1);
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1);
}

TEST_F(EditorMenuTest, TheOfficersOfferedAreThoseOfTheScenarioThatAreFreeServingOrCaptive) {
    struct Case {
        int32_t id, status;
        bool offered;
    };
    // Statuses 2, 3 and 4 are offered and the others are not. The last three rows test the id
    // instead: 1297 and 1298 share status 3, yet only 1297 is offered.
    const Case cases[] = {{10, 0, false}, {11, 1, false}, {12, 2, true},   {13, 3, true},    {14, 4, true},
                          {15, 5, false}, {16, 6, false}, {1297, 3, true}, {1298, 3, false}, {1400, 2, false}};
    for (const Case& c : cases) {
        CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(c.id));
        ASSERT_NE(p, nullptr) << c.id;
        // An unused record gets a name first, so that a missing row comes from its id or status
        // and not from the record being invalid.
        if (!p->IsValid()) p->SetText(PersonField::familyName, "Tam");
        p->Set(PersonField::status, c.status);
    }
    const std::vector<ListItem> rows = EditorMenuCandidates(*db, EditorMenuEntry::Officers);
    for (const Case& c : cases) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(c.id));
        bool found = false;
        // Rows point at the database's own records, so comparing addresses identifies the officer
        // without reading the row's text.
        for (const ListItem& r : rows) found = found || r.record == p;
        EXPECT_EQ(found, c.offered) << c.id;
    }
}

TEST_F(EditorMenuTest, ALostItemIsNotOffered) {
    CItem* lost = db->GetItemElement().GetItem(3);
    CItem* kept = db->GetItemElement().GetItem(4);
    ASSERT_TRUE(lost && lost->IsValid() && kept && kept->IsValid());
    lost->Set(ItemField::state, 2);
    // The second item is the control: finding it shows that the list is not merely empty.
    kept->Set(ItemField::state, 1);
    const std::vector<ListItem> rows = EditorMenuCandidates(*db, EditorMenuEntry::Items);
    bool hasLost = false, hasKept = false;
    for (const ListItem& r : rows) {
        hasLost = hasLost || r.record == lost;
        hasKept = hasKept || r.record == kept;
    }
    EXPECT_FALSE(hasLost);
    EXPECT_TRUE(hasKept);
}

// Watches the frames for the editor's menu and leaves it through "戻る" once it stood still.
class MenuProbe {
public:
    // Hooks into a frame slot because the test itself is stuck inside DoModal while the menu is
    // up. The slot keeps a bare pointer to this probe, which the destructor takes out again.
    explicit MenuProbe(EditorMenuTest* test) : test_(test) {
        SetFrameSlot(FrameSlot::PeerToPeer, &MenuProbe::Frame, this);
    }
    ~MenuProbe() { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }
    int seen = 0;

private:
    static void Frame(void* self, uint32_t) { static_cast<MenuProbe*>(self)->Look(); }
    void Look() {
        CVexorDisplayManager* d = GetDisplayManager();
        CEditQZMainDlg* menu = nullptr;
        // Climbs from the modal view through its parents, so the menu is found even when one of
        // its descendants is the modal view. Without a display manager the loop does not run.
        for (CView* v = d ? d->ModalView() : nullptr; v && !menu; v = v->Parent())
            menu = dynamic_cast<CEditQZMainDlg*>(v);
        if (!menu) {
            settle_ = 0;
            return;
        }
        // Looks at the same menu on many frames, so only a change of address counts as another
        // menu seen.
        if (menu != last_) {
            last_ = menu;
            ++seen;
        }
        // Equality with 20 makes this fire once per appearance: earlier frames wait, and later
        // ones count on past 20 without clicking again.
        if (++settle_ != 20) return;
        if (CVexorStrNarButton* back = menu->Button(kEditorMenuBack)) test_->PressView(*back);
    }
    EditorMenuTest* test_;
    CEditQZMainDlg* last_ = nullptr;
    int settle_ = 0;
};

TEST_F(EditorMenuTest, TheSystemWindowsEditButtonOpensTheMenuAndItsBackComesBack) {
    InstallEditorMenu();
    SetSystemOption(SysOption::InGameEditing, 0);
    MenuProbe probe(this);
    CTacKinouWin system;
    system.Init({nullptr, db.get(), 4096, 0x50000, nullptr});
    const VxRect w = KinouWindowRect(KinouWindowKind::System, {kW, kH});
    const VxRect edit = KinouButtonRect(KinouWindowKind::System, static_cast<int32_t>(KinouButton::Edit));
    const VxRect back = KinouButtonRect(KinouWindowKind::System, static_cast<int32_t>(KinouButton::Back));
    // Both clicks are queued before the system window runs. The first opens the editor's menu
    // inside it, and the probe closes that menu in between.
    ClickIn(60, w.x + edit.x + edit.w / 2, w.y + edit.y + edit.h / 2);
    // Long after the menu came and went: the system window's own back button.
    ClickIn(2000, w.x + back.x + back.w / 2, w.y + back.y + back.h / 2);
    EXPECT_EQ(system.DoModal(), kKinouBack);
    EXPECT_EQ(probe.seen, 1);
    RemoveEditorMenu();
}

TEST_F(EditorMenuTest, TheSystemWindowsEditButtonOpensTheMenuOnceInstalled) {
    const InGameEditorFn before = GetInGameEditorRunner();
    InstallEditorMenu();
    EXPECT_EQ(GetInGameEditorRunner(), &OpenEditorMenu);
    RemoveEditorMenu();
    // Removing must put back the runner that was there before, not just empty the slot.
    EXPECT_EQ(GetInGameEditorRunner(), before);
}

}  // namespace
