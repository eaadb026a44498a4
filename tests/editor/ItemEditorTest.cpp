// The item editor through the input queue: the two "変更" buttons' nested lists give the
// current treasure a new owning force or owner officer in the working copies only, with the
// state and city following the new owner; the apply button writes them into the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/itemeditor/ItemEdit.h"
#include "frame/FrameStep.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListContextHolder.h"
#include "ui/details/ItemDetails.h"
#include "tests/editor/EditorFixture.h"

namespace {

using namespace tacticstest;
namespace IF = ItemField;
namespace PF = PersonField;

// A nested owner list: notes what it was opened with, then decides on the row whose record is
// `pick` (the row after the last when `pick` is null) or backs out.
class OwnerList final : public IListWindowView {
public:
    // With a pick, the answer lies in the rows' selected flags and 1 is returned. Without one,
    // every flag is 0 and the number of rows is returned, which is the index just past the last
    // row. Backing out returns -1 and leaves the flags as they were.
    int32_t Run(const ListWindowArgs& a) override {
        ++runs;
        code = a.code;
        // What was noted describes the latest run alone, while runs keeps counting over all of
        // them.
        records.clear();
        preselected = nullptr;
        for (const ListItem& r : a.rows) {
            records.push_back(r.record);
            // The incoming flag has to be read here, before the loop further down overwrites it
            // with the answer.
            if (r.selected) preselected = r.record;
        }
        // Pending action 1 backs out and 0 decides. The context is optional, so it is tested
        // first.
        if (a.ctx) a.ctx->pendingAction = cancel ? 1 : 0;
        if (cancel) return -1;
        for (ListItem& r : a.rows) r.selected = pick && r.record == pick ? 1 : 0;
        return pick ? 1 : static_cast<int32_t>(a.rows.size());
    }
    // Compared by address, so it has to point to the record in the test's own database and not to
    // a copy.
    const void* pick = nullptr;
    bool cancel = false;
    int runs = 0, code = -1;
    std::vector<const void*> records;
    const void* preselected = nullptr;
};

// A treasure's owner fields: owning force, owner officer, city, state (-1 for none).
struct Owners {
    int32_t force, officer, city, state;
    // Compares the four fields together, so one check on a treasure also catches an owner, city or
    // state that should not have changed.
    bool operator==(const Owners&) const = default;
};
// Lets a failed comparison print the fields by name where the test framework would otherwise dump
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Owners& w) {
    return o << "{force " << w.force << ", officer " << w.officer << ", city " << w.city << ", state " << w.state << "}";
}

// The list window of the editor menu's item entry: chooses the row of its treasure.
class MenuItemList final : public IListWindowView {
public:
    // Unlike the nested owner lists, this one answers through the list context holder: action 10
    // with the row's index, or action 1 when the treasure is not in the list, in which case the
    // returned 0 names no row.
    int32_t Run(const ListWindowArgs& a) override {
        ++opened;
        int32_t row = -1;
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (a.rows[i].record == pick) row = static_cast<int32_t>(i);
        GetListContextHolder().RequestAction(row < 0 ? 1 : 10);
        return row < 0 ? 0 : row;
    }
    const void* pick = nullptr;
    int opened = 0;
};

// Each test starts from four treasures without owner, city or state, two existing forces and four
// serving officers. Both owner lists are answered by members of the fixture, so a test sets their
// pick or cancel before it clicks.
class ItemEditorTest : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        for (uint32_t id = 0; id < 40 && forces.size() < 2; ++id)
            if (FindForce(*db, static_cast<int32_t>(id))) forces.push_back(static_cast<int32_t>(id));
        // Serving officers with a city from 1 to 38 are taken because the tests need both: the
        // force text falls back to the officer's force, and a treasure taken from an officer stays
        // in his city.
        for (int32_t id = 0; id < 1300 && officers.size() < 4; ++id)
            if (CPerson* p = FindPerson(*db, id); p && p->IsServing() && p->GetCityId() >= 1 && p->GetCityId() <= 38)
                officers.push_back(id);
        ASSERT_EQ(forces.size(), 2u);
        ASSERT_EQ(officers.size(), 4u);
        // Whatever these treasures were in the world is overwritten, so the expected owners don't
        // depend on its data. Row k holds treasure k, which the click on row 1 relies on.
        for (int32_t k = 0; k < 4; ++k) {
            CItem& it = Item(k);
            it.Set(IF::id, k);
            it.SetText(IF::name, "Jewel" + std::to_string(k));
            it.Set(IF::itemKind, 1);
            it.SetOwnerForceId(-1);
            it.SetOwnerIdRaw(-1);
            it.SetCityId(-1);
            it.Set(IF::state, 0);
            rows.push_back({&it, 1, 0});
        }
        // The windows registered before are kept and put back in TearDown. The new ones are
        // members of the fixture, and the registration must not outlast them.
        previousForces_ = RegisterListWindow(kItemEditForceListKind, &forceList);
        previousOfficers_ = RegisterListWindow(kItemEditOfficerListKind, &officerList);
    }
    void TearDown() override {
        RegisterListWindow(kItemEditForceListKind, previousForces_);
        RegisterListWindow(kItemEditOfficerListKind, previousOfficers_);
        Close();
        EditorFrameWorld::TearDown();
    }
    CItem& Item(int32_t id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    CPerson& Officer(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    const CForce* Force(int32_t id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    int32_t Working(int32_t id, const FieldSpec& f) const { return ReadField(editor->WorkingRecord(id), f); }
    // Changes the live record, so it belongs before Open. The treasure then reads as force -1, the
    // officer, city -1 and state 1.
    void GiveToOfficer(int32_t item, int32_t officer) {
        Item(item).SetOwnerForceId(-1);
        Item(item).SetOwner(officer);
        Item(item).Set(IF::state, 1);
        Item(item).SetCityId(-1);
    }
    void GiveToForce(int32_t item, int32_t force) {
        Item(item).SetOwner(-1);
        Item(item).SetOwnerForceId(force);
        Item(item).Set(IF::state, 1);
        Item(item).SetCityId(-1);
    }
    // The editor from an earlier call is closed first, so a test that calls this twice must no
    // longer use the first reference.
    CItemEdit& Open(int32_t item) {
        Close();
        editor = std::make_unique<CItemEdit>(*db);
        return OpenOver(*editor, kItemEditScreenId, rows, [item](CItemEdit& e) { e.SelectItem(item); });
    }
    void Close() { Drop(editor); }
    CEditorFrame& Shown() const override { return *editor; }
    // The pick is set before the click, because the list answers as soon as the button opens it. A
    // null pick chooses the row after the last force and so takes the treasure from its owner.
    void ChooseForce(const void* pick) {
        forceList.pick = pick;
        ClickView(*editor->ForceButton());
        Step(3);
    }
    void ChooseOfficer(const void* pick) {
        officerList.pick = pick;
        ClickView(*editor->OfficerButton());
        Step(3);
    }
    void Apply() {
        ClickView(*editor->StandardButton(CVexorDialog::kThirdButton));
        Step(3);
    }
    // An empty field need not hold -1 in the record, so each owner field goes through IsNone and
    // becomes -1 here. The state is copied as it stands.
    Owners Live(int32_t id) {
        const CItem& it = Item(id);
        return {it.IsNone(IF::ownerForceId) ? -1 : it.Get(IF::ownerForceId),
                it.IsNone(IF::ownerPersonId) ? -1 : it.GetOwnerId(), it.IsNone(IF::cityId) ? -1 : it.Get(IF::cityId),
                it.Get(IF::state)};
    }
    // Follows the officer's chain of owned treasures and compares addresses. This checks the link
    // from the owner's side, which the treasure's own owner field does not show.
    static bool Holds(const CPerson& p, const CItem* item) {
        for (const CItem* i = p.FirstItem(); i; i = i->NextOwnedItem())
            if (i == item) return true;
        return false;
    }

    // The steps played on an editor that the program opened, each once it stood still.
    using EditorStep = std::function<void(CItemEdit&)>;
    std::vector<EditorStep> editorSteps;
    // A plain callback for a frame slot, so the fixture comes in as self. The owner lists answer
    // without waiting for frames, so there is just the editor to look for, and the test's own one
    // is passed over.
    static void Watch(void* self, uint32_t) {
        auto* t = static_cast<ItemEditorTest*>(self);
        CVexorDisplayManager* d = GetDisplayManager();
        CItemEdit* shown = nullptr;
        for (CView* v = d ? d->ModalView() : nullptr; v && !shown; v = v->Parent()) shown = dynamic_cast<CItemEdit*>(v);
        if (!shown || shown == t->editor.get() || t->editorSteps.empty()) return;
        // A step is played after 20 frames with such an editor on display, and the count then
        // starts again for the next one.
        if (++t->settle_ < 20) return;
        t->settle_ = 0;
        EditorStep step = t->editorSteps.front();
        // Taken off the queue before it runs, since its click may run frames that call Watch again
        // and would find the same step still at the front.
        t->editorSteps.erase(t->editorSteps.begin());
        step(*shown);
    }
    int settle_ = 0;

    std::vector<int32_t> forces, officers;
    std::vector<ListItem> rows;
    std::unique_ptr<CItemEdit> editor;
    OwnerList forceList, officerList;

private:
    IListWindowView* previousForces_ = nullptr;
    IListWindowView* previousOfficers_ = nullptr;
};

TEST_F(ItemEditorTest, GivingATreasureToAForceClearsItsOfficerAndCityOnlyOnApply) {
    const int32_t from = officers[0], to = forces[1];
    GiveToOfficer(0, from);
    const Owners before = Live(0);
    CItemEdit& e = Open(0);
    EXPECT_EQ(e.OfficerText(), GetPersonNameText(&Officer(from)));
    EXPECT_EQ(e.ForceText(), GetForceNameText(Officer(from).GetForce())) << "no force of its own: the officer's";
    EXPECT_EQ(e.Description(), ItemDescriptionText(*db, 0));
    ChooseForce(Force(to));
    EXPECT_EQ(forceList.runs, 1);
    EXPECT_EQ(forceList.code, kItemEditForceListKind);
    EXPECT_EQ(e.PendingForce(0), to);
    EXPECT_EQ(e.PendingOfficer(0), -1);
    EXPECT_EQ(Working(0, IF::state), 1);
    // The working copy gives the raw field value, so the field's own test for "none" is used and
    // not a comparison with -1.
    EXPECT_TRUE(IsFieldNone(IF::cityId, Working(0, IF::cityId)));
    EXPECT_EQ(e.ForceText(), GetForceNameText(Force(to)));
    EXPECT_TRUE(e.OfficerText().empty());
    EXPECT_EQ(Live(0), before) << "nothing reaches the game before the apply";
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    // The extra parentheses are needed: the macro would take the commas inside the braces for
    // separators between its arguments.
    EXPECT_EQ(Live(0), (Owners{to, -1, -1, 1}));
    EXPECT_TRUE(Item(0).IsNone(IF::ownerPersonId));
    EXPECT_FALSE(Holds(Officer(from), &Item(0))) << "out of the old owner's chain";
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(ItemEditorTest, GivingATreasureToAnOfficerSetsTheStateByHisStatus) {
    struct Case {
        PersonStatus status;
        int32_t state;
    };
    // State 1 goes with an owner who is free, serving or a prisoner, and state 0 with one who is
    // undiscovered or has not yet appeared.
    const Case cases[] = {{PersonStatus::Free, 1}, {PersonStatus::Serving, 1}, {PersonStatus::Prisoner, 1},
                          {PersonStatus::Undiscovered, 0}, {PersonStatus::NotYetAppeared, 0}};
    const int32_t to = officers[1];
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.status));
        // The round before ended with the treasure applied to this same officer. Giving it back to
        // a force makes every round a real change of owner.
        GiveToForce(1, forces[0]);
        Officer(to).Set(PF::status, static_cast<int32_t>(k.status));
        const Owners before = Live(1);
        CItemEdit& e = Open(1);
        ChooseOfficer(&Officer(to));
        EXPECT_EQ(e.PendingOfficer(1), to);
        EXPECT_EQ(e.PendingForce(1), -1);
        EXPECT_EQ(Working(1, IF::state), k.state);
        EXPECT_EQ(Live(1), before) << "nothing reaches the game before the apply";
        Apply();
        EXPECT_EQ(Live(1), (Owners{-1, to, -1, k.state}));
        EXPECT_TRUE(Item(1).IsNone(IF::ownerForceId));
        EXPECT_TRUE(Holds(Officer(to), &Item(1))) << "in the new owner's chain";
    }
}

TEST_F(ItemEditorTest, TakingATreasureFromItsOwnerLeavesItInTheOwnersCity) {
    // From an officer: the row after the last officer; from a force: the row after the last
    // force, and the treasure lies where the force's ruler is.
    const int32_t from = officers[2];
    GiveToOfficer(2, from);
    CItemEdit& e = Open(2);
    // A null pick makes the list answer with the row after the last officer, which stands for no
    // owner.
    ChooseOfficer(nullptr);
    EXPECT_EQ(e.PendingOfficer(2), -1);
    EXPECT_EQ(Live(2).officer, from);
    Apply();
    // State 0 with a city means that the treasure lies there without an owner. The city comes from
    // the officer who held it, and SetUp made sure that he has one.
    EXPECT_EQ(Live(2), (Owners{-1, -1, Officer(from).GetCityId(), 0}));
    EXPECT_FALSE(Holds(Officer(from), &Item(2)));

    const int32_t force = forces[0];
    GiveToForce(3, force);
    // A force has no city of its own to ask for here, so the expected one is looked up through its
    // ruler, whose officer id the force record holds.
    const int32_t rulerCity = Officer(Force(force)->Get(ForceField::ruler)).GetCityId();
    CItemEdit& f = Open(3);
    ChooseForce(nullptr);
    EXPECT_EQ(f.PendingForce(3), -1);
    EXPECT_EQ(Live(3).force, force);
    Apply();
    EXPECT_EQ(Live(3), (Owners{-1, -1, rulerCity, 0}));
}

TEST_F(ItemEditorTest, TheOwnerListsOfferTheLivingOfficersAndTheForcesWithTheOwnerPreselected) {
    const int32_t dead = officers[3];
    // Set on the live officer before the editor opens. He was serving until then, so his absence
    // from the list comes from this status alone.
    Officer(dead).Set(PF::status, static_cast<int32_t>(PersonStatus::Dead));
    GiveToOfficer(0, officers[0]);
    CItemEdit& e = Open(0);
    officerList.cancel = true;
    ClickView(*e.OfficerButton());
    Step(3);
    EXPECT_EQ(officerList.code, kItemEditOfficerListKind);
    EXPECT_EQ(officerList.preselected, &Officer(officers[0]));
    EXPECT_EQ(std::count(officerList.records.begin(), officerList.records.end(), &Officer(dead)), 0) << "no dead officer";
    // The counterpart to the dead officer: a living one is listed exactly once, so the check
    // before it does not pass merely because the list is empty.
    EXPECT_EQ(std::count(officerList.records.begin(), officerList.records.end(), &Officer(officers[1])), 1);
    forceList.cancel = true;
    ClickView(*e.ForceButton());
    Step(3);
    size_t valid = 0;
    // The expected length is counted with the same lookup that SetUp uses to find forces, so it
    // follows the world's data and not a fixed number.
    for (int32_t f = 0; f < 40; ++f) valid += FindForce(*db, f) ? 1u : 0u;
    EXPECT_EQ(forceList.records.size(), valid);
    EXPECT_EQ(forceList.preselected, nullptr) << "held by an officer: no force preselected";
    EXPECT_EQ(e.PendingOfficer(0), officers[0]) << "backing out changes nothing";
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(e.IsShown()) << "the editor shows again after the list";
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr) << "the holder's context is put back";
}

TEST_F(ItemEditorTest, AUserMadeTreasureShowsItsBiographyAndAnEmptyOneNoText) {
    const int32_t id = kFirstUserItem;
    CItem& it = Item(id);
    it.Set(IF::id, id);
    it.SetText(IF::name, "Mirror");
    // The treasure comes after the four that SetUp listed, and it must be among the rows before
    // Open selects it by its id.
    rows.push_back({&it, 1, 0});
    // Biography 0 belongs to the first user-made treasure. The description comes from this text,
    // which is set before each Open so that the new editor shows it.
    CItemBiography* bio = db->GetItemBiographyElement().GetItemBiography(0);
    ASSERT_NE(bio, nullptr);
    for (const char* text : {"A mirror of the lake.", ""}) {
        SCOPED_TRACE(text);
        bio->SetText(ItemBiographyField::text, text);
        CItemEdit& e = Open(id);
        EXPECT_EQ(e.Description(), text);
        EXPECT_NE(e.TitleText().find("Mirror"), std::string::npos);
    }
}

TEST_F(ItemEditorTest, TheImperialSealsOfficerButtonIsDisabled) {
    // Kind 3 is the counterpart: the same treasure with another kind has its officer button
    // enabled, while the force button stays enabled for both.
    for (int32_t kind : {kImperialSealKind, 3}) {
        SCOPED_TRACE(kind);
        Item(0).Set(IF::itemKind, kind);
        CItemEdit& e = Open(0);
        ASSERT_NE(e.OfficerButton(), nullptr);
        EXPECT_EQ(e.OfficerButton()->IsEnabled(), kind != kImperialSealKind);
        EXPECT_TRUE(e.ForceButton()->IsEnabled());
    }
}

TEST_F(ItemEditorTest, APendingOwnerChangeSurvivesAnotherTreasureAndCloseAsksBeforeDroppingIt) {
    GiveToOfficer(0, officers[0]);
    CItemEdit& e = Open(0);
    ChooseForce(Force(forces[0]));
    EXPECT_NE(e.TitleText().find("Jewel0"), std::string::npos);
    ClickRow(1);
    ASSERT_EQ(e.CurrentId(), 1);
    EXPECT_NE(e.TitleText().find("Jewel1"), std::string::npos) << "the clicked treasure is shown";
    // The pending owner is asked for by treasure id, so it can be read while another treasure is
    // the current one.
    EXPECT_EQ(e.PendingForce(0), forces[0]) << "the first treasure's change is kept";
    EXPECT_TRUE(e.ChangedFlag());
    EXPECT_TRUE(ApplyEnabled());
    // The first answer, 0, is "no" and leaves the change pending, so the second attempt to close
    // has to ask again. With 1 the editor closes and the officer still holds the treasure.
    messages.answers = {0};
    ClickView(*e.StandardButton(CVexorDialog::kDecide));
    Step(3);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(e.IsOpen()) << "\"no\" keeps the editor open";
    messages.answers = {1};
    ClickView(*e.StandardButton(CVexorDialog::kCancel));
    Step(3);
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(Live(0).officer, officers[0]) << "\"yes\" drops the unapplied change";
}

TEST_F(ItemEditorTest, TheEditorMenusItemEntryOpensTheEditorWhoseApplyGivesTheTreasureToTheChosenForce) {
    ClearListViews();
    MenuItemList menuList;
    menuList.pick = &Item(2);
    RegisterListWindow(kItemEditListKind, &menuList);
    // Clearing the list views also dropped what SetUp had registered, so the force list has to be
    // entered again before the editor can open it.
    RegisterListWindow(kItemEditForceListKind, &forceList);
    InstallItemEditor();
    // Watch is installed for this test alone, since here the menu opens the editor and the test
    // body can't click while it runs. The slot is emptied after the menu returns, because it holds
    // a pointer to the fixture.
    SetFrameSlot(FrameSlot::PeerToPeer, &ItemEditorTest::Watch, this);
    GiveToOfficer(2, officers[0]);
    int32_t opened = -1;
    Owners before{};
    forceList.pick = Force(forces[1]);
    // The steps choose the force, note the live owners and apply, and then leave. They need to be
    // queued before the menu call, which comes back after the editor is closed.
    editorSteps = {
        [&](CItemEdit& e) {
            opened = e.CurrentId();
            ClickView(*e.ForceButton());
        },
        [&](CItemEdit& e) {
            before = Live(2);
            ClickView(*e.StandardButton(CVexorDialog::kThirdButton));
        },
        [&](CItemEdit& e) { ClickView(*e.StandardButton(CVexorDialog::kCancel)); },
    };
    KinouWindowRecord record;
    record.db = db.get();
    record.idBase = kEditorMenuIdBase;
    record.priority = kEditorMenuPriority;
    CEditQZMainDlg menu;
    menu.SetUp(record);
    menu.ChooseItemToEdit();
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    RemoveItemEditor();
    ClearListViews();
    EXPECT_EQ(menuList.opened, 1);
    EXPECT_EQ(opened, 2) << "the editor opened on the chosen treasure";
    EXPECT_TRUE(editorSteps.empty());
    EXPECT_EQ(forceList.runs, 1);
    // Read between the choice and the apply: the officer still holds the treasure, with no force,
    // no city and state 1, just as GiveToOfficer left it.
    EXPECT_EQ(before, (Owners{-1, officers[0], -1, 1})) << "the choice waited for the apply";
    EXPECT_EQ(Live(2), (Owners{forces[1], -1, -1, 1}));
    EXPECT_EQ(Questions(), 0) << "applied: the back button asks nothing";
}

TEST_F(ItemEditorTest, TheEditorMenusItemEntryFollowsTheInstalledEditor) {
    // The entry starts out unavailable, which holds only if tests that install the editor also
    // remove it, as the one above does.
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Items));
    InstallItemEditor();
    EXPECT_TRUE(EditorMenuEntryAvailable(EditorMenuEntry::Items));
    RemoveItemEditor();
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Items));
}

}  // namespace
