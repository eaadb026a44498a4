// The officer editor through the input queue: what its value dialogs and choice lists
// change in the working copy, what apply writes into the live officers (in a game) or
// into the officer edit data (from the title), the reset buttons, the close question,
// and the title's officer edit list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "rules/officers/Kinship.h"
#include "editor/EditPersonData.h"
#include "editor/OfficerFiles.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/officereditor/OfficerEditList.h"
#include "editor/screens/officereditor/PersonEdit.h"
#include "editor/screens/officereditor/PersonEditDialogs.h"
#include "editor/screens/officerpages/FaceEditView.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "lists/selection/ListViews.h"
#include "tests/editor/EditorFixture.h"
#include "ui/ListSelection.h"
#include "ui/inputs/SliderView.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using namespace tacticstest;
namespace PF = PersonField;

// The choice lists the editor opens: each run is noted, and the rows of the chosen records
// are selected (all others cleared), or the list is left.
class ChoosingLists final : public IListSelectionService {
public:
    // Plays the player's part in a choice list: notes what the editor asked for, then marks the
    // rows whose records are in pick and returns their number. Records are compared by address, so
    // pick must hold pointers into the same tables the editor lists.
    int Run(const ListSelectionRequest& r) override {
        ++runs;
        code = r.code;
        limit = r.selectionLimit;
        offered.clear();
        preselected.clear();
        // The marks that came with the request are noted first, because the loop further down
        // overwrites them.
        for (const ListItem& i : r.items) {
            offered.push_back(i.record);
            if (i.selected) preselected.push_back(i.record);
        }
        // Leaving returns -1 before a row is touched, which differs from choosing nothing: an
        // empty pick clears the marks and returns 0.
        if (leave) return -1;
        int n = 0;
        for (ListItem& i : r.items) {
            i.selected = std::find(pick.begin(), pick.end(), i.record) != pick.end() ? 1 : 0;
            n += i.selected;
        }
        return n;
    }
    int runs = 0, code = -1, limit = 0;
    bool leave = false;
    std::vector<const void*> pick, offered, preselected;
};

// Runs the officer editor over a small game world by queued clicks and keys. A test sets up live
// officers, opens the editor, and compares three places: the live record, the editor's working
// copy and, from the title, the edit data table.
class OfficerEditorTest : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        ResetListContext(ctx);
        items = EditorMenuCandidates(*db, EditorMenuEntry::Officers);
        // The tests use ids[0] to ids[3] as separate officers, so fewer than four candidates would
        // make them meaningless.
        ASSERT_GE(items.size(), 4u);
        for (const ListItem& i : items) ids.push_back(static_cast<const CPerson*>(i.record)->Get(PF::id));
        previousLists_ = SetListSelectionService(&lists);
        // Fixes the in-game limit of an ability total at 150, so a slider at its maximum means 100
        // plus 50.
        SetAdjustParamValue(kAbilityLimitParam, 150);
    }
    // The editor is closed before the services and the world it works on are taken away.
    void TearDown() override {
        Close();
        // Tests register an edit data table that is a local variable of theirs, so the
        // registration must not last beyond the test.
        SetCurrentEditPersons(nullptr);
        SetListSelectionService(previousLists_);
        EditorFrameWorld::TearDown();
    }
    CPerson& Live(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CPersonEdit& Open(int32_t id, bool editData = false) {
        Close();
        editor = std::make_unique<CPersonEdit>(*db);
        // The mode must be set before the window opens, as it decides which buttons the editor has
        // at all.
        editor->SetEditDataMode(editData);
        editor->SetListContext(&ctx);
        return OpenOver(*editor, kPersonEditScreenId, items, [id](CPersonEdit& e) { e.SelectPerson(id); });
    }
    void Close() { Drop(editor); }
    CEditorFrame& Shown() const override { return *editor; }
    // Opens a person dialog alone over a wrapper of an officer's live record, and lets it
    // settle for `frames` frames.
    template <class Dialog>
    void OpenAlone(Dialog& dialog, CPerson& wrapper, int32_t officer, int frames = 2) {
        wrapper.SetDatabase(db.get());
        // The wrapper points straight at the live record and copies nothing, so a dialog that
        // wrote to its record would be caught by a look at the live officer. The wrapper must
        // outlive the dialog.
        wrapper.SetRecord(Live(officer).Record());
        dialog.SetRecord(&wrapper);
        dialog.Setup(dialog.CreateRecord());
        dialog.SetStyle(0);
        dialog.Open();
        Step(frames);
    }
    // Where a dialog's parts stand on the display: a probe of the same kind opened alone.
    struct DialogSpots {
        // The clicks meant for a dialog are queued before the editor has opened it, so their
        // positions have to be known in advance; a probe dialog opened beforehand supplies them.
        VxPoint decide, back, sliderMax, sliderMin, field;
    };
    template <class Dialog, class... Args>
    DialogSpots Spots(int32_t officer, Args... args) {
        // The extra arguments are passed to the dialog's constructor. They should match the mode
        // of the editor under test, as with the ability dialog's edit data flag.
        Dialog probe(nullptr, args...);
        CPerson wrapper;
        OpenAlone(probe, wrapper, officer, 1);
        const auto centre = [](const CView& v) {
            const VxRect r = v.GetAbsoluteRect();
            return VxPoint{r.x + r.w / 2, r.y + r.h / 2};
        };
        DialogSpots s{centre(*probe.DecideButton()), centre(*probe.BackButton()), {}, {}, {}};
        // A dialog without a slider or a number field leaves these points at zero, so a test must
        // not click them there.
        if (CSliderView* slider = probe.Slider(0)) {
            s.sliderMax = centre(slider->MaximumButton());
            s.sliderMin = centre(slider->MinimumButton());
        }
        if (CAbacusInput* f = probe.NumberField(0)) s.field = centre(*f);
        // The probe is closed and given a frame to vanish before the editor opens, so that it
        // cannot take the clicks meant for the editor.
        probe.Close();
        probe.Destroy();
        Step(1);
        return s;
    }
    // A tab, then the slide's 0.4 seconds.
    void ShowPage(int32_t page) {
        // Clicking is skipped when the page is already showing, so callers need not know which
        // page the editor opens on.
        if (editor->CurrentPage() == page) return;
        ClickView(*editor->Tab(page));
        Step(40);
    }
    // A change button, then the dialog's clicks a little later, one after another.
    void Change(int32_t button, std::initializer_list<VxPoint> dialogClicks) {
        // Null when the editor's mode has no such button; the helper then fails the test instead
        // of clicking through a null pointer.
        CVexorStrButton* b = editor->ChangeButton(button);
        ASSERT_NE(b, nullptr);
        // With 0 frames the click is queued but not yet processed, which leaves time to queue the
        // dialog's clicks behind it.
        ClickView(*b, 0);
        // The first dialog click comes 300 ms after the button, the others 200 ms apart. Two
        // clicks fall at 300 and 500 and leave at = 700, so the frames stepped cover 700 ms and
        // ten more for the dialog to close.
        uint32_t at = 300;
        for (VxPoint p : dialogClicks) {
            ClickIn(at, p.x, p.y);
            at += 200;
        }
        Step(static_cast<int>(at / kFrameMs) + 10);
    }
    // Reads the editor's working copy, which differs from the live record between a change and its
    // application.
    int32_t Working(int32_t id, const FieldSpec& f, int i = 0) const { return ReadField(editor->WorkingRecord(id), f, i); }

    ListSelectionContext ctx;
    std::vector<ListItem> items;
    // In step with items: ids[k] is the officer in row k, so a click on row 1 must select ids[1].
    std::vector<int32_t> ids;
    ChoosingLists lists;
    std::unique_ptr<CPersonEdit> editor;

private:
    IListSelectionService* previousLists_ = nullptr;
};

TEST(OfficerEditorWriteBack, AbilityTotalsSplitIntoBaseAndThePartAbove100) {
    struct Case {
        int32_t total, base, above;
    };
    // A total is split at 100: 150 becomes 100 and 50. The base is at least 1, so 0 and -5 both
    // give 1, and the part above stops at 120, so 260 gives 100 and 120, not 160.
    const Case cases[] = {{150, 100, 50}, {100, 100, 0}, {0, 1, 0}, {-5, 1, 0}, {57, 57, 0}, {260, 100, 120}};
    std::vector<uint8_t> record(CPerson::kRecordBytes, 0);
    CPerson w;
    w.SetRecord(record.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The four totals are equal, and the first and last ability are checked, which covers both
        // ends of the array.
        const std::array<int32_t, 4> totals{c.total, c.total, c.total, c.total};
        WriteAbilityTotals(w, totals);
        EXPECT_EQ(w.Get(PF::leadership), c.base);
        EXPECT_EQ(w.Get(PF::politics), c.base);
        EXPECT_EQ(w.Get(PF::growthLeadership), c.above);
        EXPECT_EQ(w.Get(PF::growthPolitics), c.above);
    }
}

TEST(OfficerEditorWriteBack, LifeSpanBraveryAndIdListsAreClamped) {
    std::vector<uint8_t> record(CPerson::kRecordBytes, 0);
    CPerson w;
    w.SetRecord(record.data());
    struct Life {
        int32_t birth, span, death;
    };
    // The life span counts both the birth and the death year: 200 + 30 - 1 = 229. For 300 and 99
    // the sum would be 398 and is held at 353, the last year of the range.
    for (const Life& c : {Life{200, 30, 229}, Life{300, 99, 353}, Life{-300, 30, -271}}) {
        w.Set(PF::birthYear, c.birth);
        WriteLifeSpan(w, c.span);
        EXPECT_EQ(w.Get(PF::deathYear), c.death) << c.birth << " " << c.span;
    }
    // Bravery is kept within 0 to 3: 7 is stored as 3 and -2 as 0.
    for (auto [given, stored] : {std::pair{7, 3}, std::pair{-2, 0}, std::pair{2, 2}}) {
        SetPersonBravery(w, given);
        EXPECT_EQ(w.Get(PF::bravery), stored) << given;
    }
    const std::vector<int32_t> two{12, 3};
    WriteIdList(w, PF::liked, two, 1499);
    EXPECT_EQ(w.Get(PF::liked, 0), 12);
    EXPECT_EQ(w.Get(PF::liked, 1), 3);
    // Slots beyond the given ids are set to none, so a shorter list leaves no old entries behind
    // it; an empty one clears all five.
    for (int k = 2; k < 5; ++k) EXPECT_TRUE(w.IsNone(PF::liked, k)) << k;
    WriteIdList(w, PF::liked, {}, 1499);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(w.IsNone(PF::liked, k)) << k;
}

TEST_F(OfficerEditorTest, TheAbilityDialogRaisesATotalAbove100InAGameAndApplyWritesTheLiveOfficer) {
    const int32_t id = ids[0];
    // Starting from 60 with no growth makes both parts of the new total visible: the base rises to
    // 100 and the growth to 50.
    Live(id).Set(PF::leadership, 60);
    Live(id).Set(PF::growthLeadership, 0);
    // Measured before the editor opens, and with the in-game flag, so that the probe is the same
    // dialog the editor will show.
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, false);
    Open(id);
    EXPECT_FALSE(ApplyEnabled());
    Change(kChangeAbilities, {spots.sliderMax, spots.decide});
    EXPECT_EQ(Working(id, PF::leadership), 100);
    EXPECT_EQ(Working(id, PF::growthLeadership), 50);
    EXPECT_EQ(Live(id).Get(PF::leadership), 60) << "nothing reaches the game before apply";
    EXPECT_EQ(editor->PanelValue(SJ("統率")), "100+ 50");
    EXPECT_TRUE(ApplyEnabled());
    // The third standard button is apply: it copies the working record into the live officer and,
    // with nothing left to apply, disables itself again.
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Live(id).Get(PF::leadership), 100);
    EXPECT_EQ(Live(id).Get(PF::growthLeadership), 50);
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(OfficerEditorTest, TheAbilityLimitIs100FromTheTitleAndTheBalanceValueInAGame) {
    for (bool editData : {true, false}) {
        SCOPED_TRACE(editData);
        CPersonEditAbilityDlg dialog(nullptr, editData);
        int32_t lo = 0, hi = 0, step = 0;
        // The limits depend on the constructor's flag and the balance value, so they can be read
        // without opening the dialog.
        dialog.RowLimits(0, lo, hi, step);
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, editData ? 100 : 150);
    }
    // Without the balance value a game's sliders keep their minimum: every total shows 1.
    SetAdjustParamValue(kAbilityLimitParam, 0);
    // Declared before the dialog, so that it is destroyed after the dialog that reads through it.
    CPerson w;
    CPersonEditAbilityDlg dialog(nullptr, false);
    OpenAlone(dialog, w, ids[0]);
    // The minimum of 1 wins over the limit of 0, so the range collapses to 1..1 and the officer's
    // real totals do not show.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.Value(i), 1) << i;
        EXPECT_EQ(dialog.Slider(i)->Maximum(), 1u) << i;
        EXPECT_EQ(dialog.Slider(i)->Value(), 1u) << i;
    }
    dialog.Close();
    dialog.Destroy();
}

TEST_F(OfficerEditorTest, WithTheWorldsBalanceAcceptingTheAbilityDialogKeepsTheStrongestOfficersAbilities) {
    // Replaces the fixture's 150 with the world's own balance value. If that were lower than a
    // real officer's total, opening the dialog and accepting would silently cut the ability down.
    SetAdjustParamValue(kAbilityLimitParam, CWorldBuilder(CommandWorldOptions()).BalanceParams()[kAbilityLimitParam]);
    // The officer of the list with the highest ability total.
    int32_t id = ids[0], best = 0;
    for (int32_t o : ids)
        for (int32_t k = 0; k < 4; ++k)
            if (Live(o).GetBaseAbility(k) > best) {
                best = Live(o).GetBaseAbility(k);
                id = o;
            }
    // Makes sure the sample holds a strong officer, since a weak one would pass under almost any
    // limit.
    ASSERT_GT(best, 50);
    // A copy of the whole live record, so that an unintended change to a field outside the
    // abilities is noticed as well.
    const std::vector<uint8_t> before(Live(id).Record(), Live(id).Record() + CPerson::kRecordBytes);
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, false);
    Open(id);
    Change(kChangeAbilities, {spots.decide});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), editor->WorkingRecord(id))) << "highest total " << best;
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(OfficerEditorTest, BackingOutOfADialogChangesNothingAndClosingThenAsksNothing) {
    const int32_t id = ids[0];
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, false);
    Open(id);
    const std::vector<uint8_t> before(editor->WorkingRecord(id), editor->WorkingRecord(id) + CPerson::kRecordBytes);
    // The slider is moved first, so the dialog does hold a changed value when it is left by the
    // back button.
    Change(kChangeAbilities, {spots.sliderMax, spots.back});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), editor->WorkingRecord(id)));
    EXPECT_FALSE(ApplyEnabled());
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 0);
    // A modal result of 0 marks the editor as closed; while it stays open the value is different
    // from 0.
    EXPECT_EQ(ModalResult, 0) << "the editor closed";
}

TEST_F(OfficerEditorTest, APageSlidesAsAPictureAndThenShowsItsOwnViews) {
    Open(ids[0]);
    CParamView2* voice = editor->PanelByCaption(SJ("音声"));
    CParamView2* birth = editor->PanelByCaption(SJ("生年"));
    EXPECT_TRUE(voice->IsShown());
    EXPECT_FALSE(birth->IsShown());
    EXPECT_FALSE(editor->PageSprite().IsVisible());
    ClickView(*editor->Tab(1));
    // Six frames in, the slide is still running. The views of both pages are hidden then, because
    // the moving picture stands for them, and the change buttons are hidden too.
    Step(6);
    EXPECT_TRUE(editor->Sliding());
    EXPECT_TRUE(editor->PageSprite().IsVisible()) << "the two pages' picture slides";
    EXPECT_FALSE(voice->IsShown());
    EXPECT_FALSE(birth->IsShown());
    EXPECT_FALSE(editor->ChangeButton(kChangeLifespan)->IsShown());
    Step(30);
    EXPECT_FALSE(editor->Sliding());
    EXPECT_FALSE(editor->PageSprite().IsVisible());
    EXPECT_FALSE(voice->IsShown());
    EXPECT_TRUE(birth->IsShown());
    EXPECT_TRUE(editor->ChangeButton(kChangeLifespan)->IsShown());
    // The buttons belong to their page: the one of the first page stays hidden after the slide,
    // while the life span button of the second appears.
    EXPECT_FALSE(editor->ChangeButton(kChangePerson)->IsShown());
}

TEST_F(OfficerEditorTest, TheLifeDialogSetsTheDeathYearFromTheShortestLifeSpan) {
    const int32_t id = ids[1];
    Live(id).Set(PF::birthYear, 200);
    Live(id).Set(PF::deathYear, 260);
    const DialogSpots spots = Spots<CPersonEditLifeDlg>(id);
    Open(id);
    ShowPage(1);
    // Both end years count: 260 - 200 + 1 = 61.
    EXPECT_EQ(editor->PanelValue(SJ("寿命")), "61");
    Change(kChangeLifespan, {spots.sliderMin, spots.decide});
    // The slider's minimum is 30 years, so the death year is 200 + 30 - 1 = 229, and the panels
    // show the two figures together.
    EXPECT_EQ(Working(id, PF::deathYear), 229);
    EXPECT_EQ(editor->PanelValue(SJ("没年")), "229");
    EXPECT_EQ(editor->PanelValue(SJ("寿命")), "30");
}

TEST_F(OfficerEditorTest, ALifeSpanTypedIntoTheNumberFieldIsTaken) {
    const int32_t id = ids[1];
    Live(id).Set(PF::birthYear, 200);
    Live(id).Set(PF::deathYear, 260);
    const DialogSpots spots = Spots<CPersonEditLifeDlg>(id);
    Open(id);
    ShowPage(1);
    // Queued without stepping, so that the click on the field, the keys and the decide click can
    // be lined up behind it.
    ClickView(*editor->ChangeButton(kChangeLifespan), 0);
    ClickIn(300, spots.field.x, spots.field.y);
    KeyIn(1200, '4');
    KeyIn(1250, '5');
    // Return finishes the entry in the field; the decide click follows more than a second later,
    // when the typed 45 has been taken over.
    KeyIn(1300, platform::vk::Return);
    ClickIn(2500, spots.decide.x, spots.decide.y);
    Step(2500 / kFrameMs + 20);
    // 200 + 45 - 1 = 244.
    EXPECT_EQ(Working(id, PF::deathYear), 244);
    EXPECT_EQ(editor->PanelValue(SJ("寿命")), "45");
}

TEST_F(OfficerEditorTest, TheLifeDialogsDeathYearFollowsItsSlider) {
    const int32_t id = ids[1];
    Live(id).Set(PF::birthYear, 200);
    Live(id).Set(PF::deathYear, 260);
    CPerson wrapper;
    CPersonEditLifeDlg dialog(nullptr);
    OpenAlone(dialog, wrapper, id);
    EXPECT_EQ(dialog.DeathYearPanel()->ItemText(CParamView2::kValue), "260");
    ClickView(dialog.Slider(0)->MaximumButton());
    Step(3);
    // The maximum is 99 years, which gives the death year 200 + 99 - 1 = 298 in the dialog's own
    // panel while the live record keeps 260.
    EXPECT_EQ(dialog.Value(0), 99);
    EXPECT_EQ(dialog.DeathYearPanel()->ItemText(CParamView2::kValue), "298");
    EXPECT_EQ(Live(id).Get(PF::deathYear), 260) << "a dialog writes no record";
    dialog.Close();
    dialog.Destroy();
}

TEST_F(OfficerEditorTest, AChangeLeftForAnotherOfficerStillAsksBeforeClosingAndNoKeepsTheEditorOpen) {
    const int32_t id = ids[0];
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, false);
    Open(id);
    Change(kChangeAbilities, {spots.sliderMax, spots.decide});
    ClickRow(1);
    EXPECT_EQ(editor->CurrentId(), ids[1]);
    // The flag belongs to the editor as a whole, not to the officer shown, so moving to a clean
    // officer does not lose the question.
    EXPECT_TRUE(editor->ChangedFlag());
    messages.answers = {0};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 1);
    EXPECT_NE(ModalResult, 0) << "\"no\" keeps the editor open";
    // Going back to the first row shows that each officer's working record is kept while another
    // one is selected.
    ClickRow(0);
    EXPECT_EQ(Working(id, PF::leadership), 100) << "the change lives in the working copy";
    messages.answers = {1};
    ClickStandard(CVexorDialog::kCancel);
    EXPECT_EQ(Questions(), 2);
    // Leaving by cancel asks the same question as decide, and in addition sets the back flag for
    // the caller.
    EXPECT_EQ(editor->BackFlag(), 1);
    EXPECT_NE(Live(id).Get(PF::leadership), 100) << "closing drops what was not applied";
}

TEST_F(OfficerEditorTest, TheLikedListOffersNeitherHimselfNorTheDislikedAndStoresTheListOrder) {
    const int32_t id = ids[0];
    CPerson& p = Live(id);
    // Both lists are emptied first, with the raw value for none, so that the sample's own entries
    // cannot disturb the lists offered.
    for (int k = 0; k < 5; ++k) {
        p.SetRaw(PF::liked, static_cast<uint32_t>(-1), k);
        p.SetRaw(PF::disliked, static_cast<uint32_t>(-1), k);
    }
    p.Set(PF::disliked, ids[2], 0);
    p.Set(PF::liked, ids[3], 0);
    Open(id);
    ShowPage(1);
    const CPerson* a = &Live(ids[1]);
    const CPerson* b = &Live(ids[3]);
    // Marked in the order b, a on purpose, to tell the order of marking from the order of the
    // list.
    lists.pick = {b, a};
    ClickView(*editor->ChangeButton(kChangeLiked));
    Step(3);
    EXPECT_EQ(lists.runs, 1);
    EXPECT_EQ(lists.code, 78);
    EXPECT_EQ(lists.limit, 5);
    // Compares addresses of live records, the same pointers that the editor puts into its rows.
    const auto offered = [&](int32_t officer) {
        return std::find(lists.offered.begin(), lists.offered.end(), &Live(officer)) != lists.offered.end();
    };
    EXPECT_FALSE(offered(id));
    EXPECT_FALSE(offered(ids[2]));
    EXPECT_TRUE(offered(ids[1]));
    EXPECT_EQ(lists.preselected, std::vector<const void*>{b});
    // The stored order is the list's, whatever the order of marking.
    const auto pos = [&](const void* r) { return std::find(lists.offered.begin(), lists.offered.end(), r) - lists.offered.begin(); };
    // The expected order is worked out from the rows offered, so the test does not depend on how
    // the list is sorted.
    const int32_t first = pos(a) < pos(b) ? ids[1] : ids[3];
    const int32_t second = first == ids[1] ? ids[3] : ids[1];
    EXPECT_EQ(Working(id, PF::liked, 0), first);
    EXPECT_EQ(Working(id, PF::liked, 1), second);
    EXPECT_EQ(Working(id, PF::liked, 2), -1);
    EXPECT_TRUE(ApplyEnabled());
    // Confirming with nothing marked is a valid choice and empties the list, unlike leaving it.
    lists.pick = {};
    ClickView(*editor->ChangeButton(kChangeLiked));
    Step(3);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Working(id, PF::liked, k), -1) << k;
    lists.leave = true;
    lists.pick = {a};
    ClickView(*editor->ChangeButton(kChangeDisliked));
    Step(3);
    EXPECT_EQ(Working(id, PF::disliked, 0), ids[2]) << "a list left changes nothing";
}

TEST_F(OfficerEditorTest, TheSkillListPreselectsTheOfficersSkillsAndWritesTheChosenOnes) {
    const int32_t id = ids[0];
    const std::vector<int32_t> skills = SkillChoices(*db);
    ASSERT_GE(skills.size(), 3u);
    // The choosable skills are cleared and then one is given, so the officer starts with exactly
    // one of them.
    for (int32_t s : skills) Live(id).SetRaw(PF::skills, 0, s);
    Live(id).SetRaw(PF::skills, 1, skills[0]);
    Open(id);
    // The markers draw a different glyph for a held skill, 38, and for one he lacks, 42; the
    // second skill moves from 42 to 38 once it is chosen.
    EXPECT_EQ(editor->SkillMarkerGlyphs()[static_cast<size_t>(skills[0])], 38);
    EXPECT_EQ(editor->SkillMarkerGlyphs()[static_cast<size_t>(skills[1])], 42);
    const auto skill = [&](int32_t s) { return static_cast<const void*>(db->GetSkillElement().GetSkill(static_cast<uint32_t>(s))); };
    lists.pick = {skill(skills[1]), skill(skills[2])};
    ClickView(*editor->ChangeButton(kChangeSkills));
    Step(3);
    EXPECT_EQ(lists.code, 91);
    EXPECT_EQ(lists.preselected, std::vector<const void*>{skill(skills[0])});
    // The choice replaces the old skills instead of adding to them: the first one was marked when
    // the list opened, is not in pick, and is taken away.
    EXPECT_EQ(Working(id, PF::skills, skills[0]), 0);
    EXPECT_EQ(Working(id, PF::skills, skills[1]), 1);
    EXPECT_EQ(Working(id, PF::skills, skills[2]), 1);
    EXPECT_EQ(editor->SkillMarkerGlyphs()[static_cast<size_t>(skills[1])], 38);
}

TEST_F(OfficerEditorTest, TheTitlesEditorHidesTheGamesFieldsAndShowsTheResetButtons) {
    // The title's editor works against an edit data table, so one is built and registered before
    // the editor opens.
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    for (bool editData : {false, true}) {
        SCOPED_TRACE(editData);
        Open(ids[0], editData);
        ShowPage(1);
        // Buttons that belong to one mode do not exist in the other and come back as null, while
        // the loyalty panel and the status marker exist in both and are merely hidden. Code that
        // uses such a button must check for null.
        EXPECT_EQ(editor->ChangeButton(kChangeLoyalty) != nullptr, !editData);
        EXPECT_EQ(editor->ChangeButton(kChangePortrait) != nullptr, editData);
        EXPECT_EQ(editor->PanelByCaption(SJ("忠誠"))->IsShown(), !editData);
        EXPECT_EQ(editor->StatusMarker(0)->IsShown(), !editData);
        EXPECT_EQ(editor->ResetButton(0) != nullptr, editData);
        EXPECT_EQ(editor->ResetButton(1) != nullptr, editData);
    }
}

TEST_F(OfficerEditorTest, FromTheTitleApplyRecordsTheEditDataAndResetTakesTheOfficerBack) {
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    const int32_t id = ids[0];
    ASSERT_TRUE(IsEditableOfficerId(id));
    Live(id).Set(PF::leadership, 60);
    Live(id).Set(PF::growthLeadership, 0);
    // The table was built before these values were set. Building it again makes 60 the value that
    // a reset returns to.
    table.Build(*db);
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, true);
    Open(id, true);
    EXPECT_FALSE(editor->ResetButton(0)->IsEnabled());
    EXPECT_FALSE(editor->ResetButton(1)->IsEnabled());
    Change(kChangeAbilities, {spots.sliderMax, spots.decide});
    EXPECT_EQ(Working(id, PF::leadership), 100);
    // The limit from the title is 100, so the slider's maximum leaves no part above it and the
    // growth stays 0.
    EXPECT_EQ(Working(id, PF::growthLeadership), 0) << "no more than 100 from the title";
    EXPECT_TRUE(editor->EditedNow(id));
    EXPECT_TRUE(editor->ResetButton(0)->IsEnabled());
    // The working copy and the edited mark change at once, but the table's entry becomes valid on
    // apply, so closing without applying leaves no edit behind.
    EXPECT_FALSE(table.GetEditPerson(id)->IsValid()) << "the edit data waits for apply";
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_TRUE(table.GetEditPerson(id)->IsValid());
    EXPECT_EQ(table.GetEditPerson(id)->Get(EditPersonField::leadership), 100);
    EXPECT_EQ(Live(id).Get(PF::leadership), 100);
    // Tells the list that opened the editor that something was applied; it decides from this
    // whether there is anything to save.
    EXPECT_TRUE(ctx.changed);
    ClickView(*editor->ResetButton(0));
    Step(3);
    EXPECT_EQ(Working(id, PF::leadership), 60);
    EXPECT_FALSE(editor->EditedNow(id));
    // The reset puts the value back in the working copy and the table entry at once. The live
    // officer and the entry's validity follow with the next apply.
    EXPECT_EQ(table.GetEditPerson(id)->Get(EditPersonField::leadership), 60);
    EXPECT_TRUE(ApplyEnabled()) << "a reset counts as a change";
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_FALSE(table.GetEditPerson(id)->IsValid());
    EXPECT_EQ(Live(id).Get(PF::leadership), 60);
}

TEST_F(OfficerEditorTest, ResettingAllOfficersTakesBackOnlyTheEditedAndTheTouched) {
    const int32_t edited = ids[1], untouched = ids[2];
    // Set before the table is built, so that 40 is the value the reset must find again.
    Live(edited).Set(PF::war, 40);
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    // The officer's saved edit: war 90.
    CEditPerson* entry = table.GetEditPerson(edited);
    entry->SetRaw(EditPersonField::war, 90);
    entry->SetRaw(EditPersonField::edited, 1);
    // Brings the saved edit into the live officers as the game state the editor starts from: war
    // is 90 there, while the value to return to is still 40.
    ApplyAllEditData(*db, table);
    ASSERT_EQ(Live(edited).Get(PF::war), 90);
    Open(ids[0], true);
    EXPECT_TRUE(editor->EditedNow(edited));
    EXPECT_FALSE(editor->ResetButton(0)->IsEnabled()) << "the current officer is not edited";
    EXPECT_TRUE(editor->ResetButton(1)->IsEnabled());
    // The second reset button goes over the officers that are edited, not just the one shown,
    // which is why it is enabled while the first is not.
    ClickView(*editor->ResetButton(1));
    Step(3);
    EXPECT_EQ(Working(edited, PF::war), 40) << "back to the scenario's value";
    EXPECT_FALSE(editor->EditedNow(edited));
    EXPECT_TRUE(editor->Touched(edited));
    // An officer without an edit is not marked as touched, so a reset of all does not turn into a
    // change of all.
    EXPECT_FALSE(editor->Touched(untouched));
    EXPECT_FALSE(editor->ResetButton(1)->IsEnabled());
    EXPECT_EQ(Live(edited).Get(PF::war), 90) << "the live officer waits for apply";
    ClickStandard(CVexorDialog::kThirdButton);
    // Applying a reset clears the entry's validity, so the officer no longer counts as edited in
    // the table.
    EXPECT_FALSE(table.GetEditPerson(edited)->IsValid());
    EXPECT_EQ(Live(edited).Get(PF::war), 40);
}

TEST_F(OfficerEditorTest, TheSecretPlanListAllowsFiveAndStoresThePlansInListOrder) {
    const int32_t id = ids[0];
    // The five plan slots are emptied and plan 7 is put into the first, which makes the expected
    // preselection exactly one row.
    for (int k = 0; k < 5; ++k) Live(id).SetRaw(PF::hisaku, static_cast<uint32_t>(-1), k);
    Live(id).Set(PF::hisaku, 7, 0);
    const std::vector<int32_t> plans = PlanChoices(*db);
    // Ten plans guarantee enough choices for the test, which works with plans 2, 7 and 9.
    ASSERT_GE(plans.size(), 10u);
    const auto plan = [&](int32_t h) { return static_cast<const void*>(db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(h))); };
    Open(id);
    ShowPage(1);
    // Marked as 9, then 2, so that storing in the order of marking would be told apart from
    // storing in the order of the list.
    lists.pick = {plan(9), plan(2)};
    ClickView(*editor->ChangeButton(kChangePlans));
    Step(3);
    EXPECT_EQ(lists.code, 58);
    EXPECT_EQ(lists.limit, 5);
    EXPECT_EQ(lists.offered.size(), plans.size());
    EXPECT_EQ(lists.preselected, std::vector<const void*>{plan(7)});
    const auto pos = [&](const void* r) { return std::find(lists.offered.begin(), lists.offered.end(), r) - lists.offered.begin(); };
    const int32_t first = pos(plan(2)) < pos(plan(9)) ? 2 : 9;
    EXPECT_EQ(Working(id, PF::hisaku, 0), first);
    EXPECT_EQ(Working(id, PF::hisaku, 1), first == 2 ? 9 : 2);
    // Two plans are chosen, and the other three slots read -1 for none.
    for (int k = 2; k < 5; ++k) EXPECT_EQ(Working(id, PF::hisaku, k), -1) << k;
    EXPECT_EQ(editor->PanelValue(SJ("秘策１")), GetRecordName(*db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(first))));
}

TEST_F(OfficerEditorTest, TheTacticListOffersTheCostingTacticsHisTroopTypeCanUse) {
    const std::vector<int32_t> troops = TroopTypeChoices(*db);
    ASSERT_FALSE(troops.empty());
    CHeika& troop = *db->GetHeikaElement().GetHeika(static_cast<uint32_t>(troops[0]));
    // The lineage picks which of a tactic's three values counts, here the one at index 2.
    troop.Set(HeikaField::lineage, 2);
    const int32_t id = ids[0];
    Live(id).Set(PF::troopType, troops[0]);
    Live(id).Set(PF::tactic, 0);
    // Tactic 0 and 1 suit the troop type; 2 costs nothing; 3 suits another lineage only.
    for (int t : {0, 1, 2, 3}) {
        // The values are cleared first, so that a tactic's usability rests on the single slot set
        // after this.
        for (int l = 0; l < 3; ++l) Tactic(t).Set(TF::lineageValues, 0, l);
        Tactic(t).Set(TF::lineageValues, t == 3 ? 0 : 4, 2);
    }
    // Tactic 3 gets a value at index 0 while the troop type reads index 2, so it is usable in
    // general but not for him.
    Tactic(3).Set(TF::lineageValues, 4, 0);
    const std::vector<int32_t> offered = TacticChoices(*db, troops[0]);
    const auto has = [&](int32_t t) { return std::find(offered.begin(), offered.end(), t) != offered.end(); };
    EXPECT_TRUE(has(0));
    EXPECT_TRUE(has(1));
    EXPECT_FALSE(has(2));
    EXPECT_FALSE(has(3));
    Open(id);
    lists.pick = {&Tactic(1)};
    ClickView(*editor->ChangeButton(kChangeTactic));
    Step(3);
    EXPECT_EQ(lists.code, 92);
    EXPECT_EQ(lists.preselected, std::vector<const void*>{&Tactic(0)});
    EXPECT_EQ(Working(id, PF::tactic), 1);
    EXPECT_EQ(editor->PanelValue(SJ("戦法")), GetRecordName(Tactic(1)));
}

// The title's officer list window: opens its first row's editor.
class FirstRowWindow final : public IListWindowView {
public:
    // Requests action 10 to open the first row's editor or action 1 to leave the list. With once
    // set, the second call leaves; an empty list leaves at once, as there is no row to open.
    int32_t Run(const ListWindowArgs& a) override {
        ++opened;
        // The first row's editor once, then the list is left.
        GetListContextHolder().RequestAction(a.rows.empty() || (once && opened > 1) ? 1 : 10);
        return 0;
    }
    int opened = 0;
    bool once = false;
};

// The officer list's editor as the list selection finds it, noting the list it was opened from.
class NotingEditor final : public IListDetailsRunner {
public:
    // Records whether the context arrived in edit data mode and, if change is set, reports an
    // applied change through the same context, as the real editor does.
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ++runs;
        editData = a.ctx && a.ctx->editDataMode;
        if (a.ctx && change) a.ctx->changed = true;
        ListDetailsOutcome out;
        out.shownRow = a.row;
        // Ends the list together with the editor, so one run of the list gives one run here even
        // though the window would open the row again.
        out.closedForGood = true;
        return out;
    }
    int runs = 0;
    bool editData = false, change = false;
};

TEST_F(OfficerEditorTest, TheTitlesOfficerListOffersTheEditableOfficersOnly) {
    for (int32_t id : {5, 899, 900, 1000, 1149, 1150, 1297, 1298, 1299}) {
        CPerson& p = Live(id);
        // A nonzero byte at offset 4 makes an empty record count as valid, so an id missing from
        // the list is missing for its number and not for an empty record.
        if (!p.IsValid()) p.Record()[4] = 'A';
    }
    const std::vector<ListItem> rows = OfficerEditListItems(*db);
    std::vector<int32_t> listed;
    for (const ListItem& r : rows) listed.push_back(static_cast<const CPerson*>(r.record)->Get(PF::id));
    const auto has = [&](int32_t id) { return std::find(listed.begin(), listed.end(), id) != listed.end(); };
    // Together with the ids that must be absent, these mark the edges: 899 is listed and 900 is
    // not, 1149 is not and 1150 is, 1297 is and 1298 is not.
    for (int32_t id : {5, 899, 1150, 1297}) EXPECT_TRUE(has(id)) << id;
    for (int32_t id : {900, 1000, 1149, 1298, 1299}) EXPECT_FALSE(has(id)) << id;
}

TEST_F(OfficerEditorTest, TheTitlesOfficerListWritesTheEditFileOnlyWhenAnEditorAppliedAChange) {
    ClearListViews();
    NotingEditor noting;
    RegisterEditorRunner(kPersonEditListKind, &noting);
    FirstRowWindow window;
    RegisterListWindow(kPersonEditListKind, &window);
    const std::string file = docs + "/Marbledun/Vexor/EDITQZ/EditData.vxr";
    for (bool change : {false, true}) {
        SCOPED_TRACE(change);
        noting.change = change;
        // Removed before each round, so that the file found afterwards can only come from this run
        // of the list.
        std::filesystem::remove(file);
        RunOfficerEditList(*db);
        EXPECT_TRUE(noting.editData);
        EXPECT_EQ(std::filesystem::exists(file), change);
    }
    EXPECT_EQ(noting.runs, 2);
    // The registered window and editor are local variables, so the registrations are cleared
    // before they go out of scope.
    ClearListViews();
}

TEST_F(OfficerEditorTest, FromTheEditorMenuAnAppliedChangeReachesTheLiveOfficer) {
    const int32_t id = ids[0];
    Live(id).Set(PF::leadership, 60);
    Live(id).Set(PF::growthLeadership, 0);
    // Where the editor's buttons stand: the editor opened alone as the menu's list opens it.
    const DialogSpots spots = Spots<CPersonEditAbilityDlg>(id, false);
    // Opened just to measure its buttons, then closed again before the menu opens an editor of its
    // own.
    Open(id);
    const auto centre = [](const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        return VxPoint{r.x + r.w / 2, r.y + r.h / 2};
    };
    const VxPoint change = centre(*editor->ChangeButton(kChangeAbilities));
    const VxPoint apply = centre(*editor->StandardButton(CVexorDialog::kThirdButton));
    const VxPoint decide = centre(*editor->StandardButton(CVexorDialog::kDecide));
    Close();
    Step(2);

    ClearListViews();
    InstallPersonEditor();
    FirstRowWindow window;
    // Lets the list open the editor a single time and leave on its return; the real editor does
    // not end the list by itself here.
    window.once = true;
    RegisterListWindow(kPersonEditListKind, &window);
    CEditQZMainDlg menu;
    KinouWindowRecord record;
    record.db = db.get();
    record.idBase = kEditorMenuIdBase;
    record.priority = kEditorMenuPriority;
    menu.SetUp(record);
    menu.Open();
    Step(2);
    uint32_t at = 300;
    // The clicks fall at 300, 600, 900, 1200 and 1500 ms: open the dialog, slider to the maximum,
    // decide, apply, close the editor. The order matters, as a close before the apply would raise
    // a question.
    for (VxPoint p : {change, spots.sliderMax, spots.decide, apply, decide}) {
        ClickIn(at, p.x, p.y);
        at += 300;
    }
    // Runs the list and the editor to their end before it returns, so the whole script has to be
    // queued before this call.
    menu.ChooseOfficerToEdit();
    EXPECT_EQ(window.opened, 2) << "the list before and after the editor";
    EXPECT_EQ(Live(id).Get(PF::leadership), 100);
    EXPECT_EQ(Live(id).Get(PF::growthLeadership), 50);
    EXPECT_EQ(Questions(), 0) << "nothing was left unapplied";
    menu.Close();
    RemovePersonEditor();
    ClearListViews();
}

TEST_F(OfficerEditorTest, TheMenusOfficerEntryIsEnabledOnceTheEditorIsInstalled) {
    ClearListViews();
    // The entry depends on an editor being registered, not on the officers, so the registrations
    // are cleared first to get a known start.
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Officers));
    InstallPersonEditor();
    EXPECT_TRUE(EditorMenuEntryAvailable(EditorMenuEntry::Officers));
    RemovePersonEditor();
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Officers));
}

// ---- the voice, bravery and righteousness dialog ----------------------------------------------

class PersonDialogTest : public OfficerEditorTest {
protected:
    // The dialog alone over an officer's live record.
    std::unique_ptr<CPersonEditPersonDlg> OpenDialog(int32_t id) {
        auto d = std::make_unique<CPersonEditPersonDlg>(nullptr);
        OpenAlone(*d, wrapper, id);
        return d;
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    static VxPoint Centre(const CView& v) { return Centre(v.GetAbsoluteRect()); }
    // Closes and destroys the dialog before freeing it, then steps a frame so that the next window
    // starts on a clean display.
    void Finish(std::unique_ptr<CPersonEditPersonDlg>& d) {
        d->Close();
        d->Destroy();
        d.reset();
        Step(1);
    }
    // An officer of the world that has no voice of his own.
    int32_t Generic() const {
        for (int32_t id : ids)
            if (DedicatedVoiceOf(id) < 0) return id;
        // No such officer in the sample; callers must check before using the id.
        return -1;
    }
    // A member and not a local of OpenDialog, because the dialog returned from there keeps reading
    // through it.
    CPerson wrapper;
};

TEST_F(PersonDialogTest, AnOfficerWithoutAVoiceOfHisOwnSeesFourteenVoicesInAShorterWindow) {
    const int32_t id = Generic();
    ASSERT_GE(id, 0);
    Live(id).Set(PF::voice, 3);
    Live(id).Set(PF::bravery, 1);
    Live(id).Set(PF::honour, 4);
    auto d = OpenDialog(id);
    // 35 less than the 368 of an officer with a voice of his own, whose window has one more choice
    // to show.
    EXPECT_EQ(d->Size().y, 333);
    EXPECT_FALSE(d->HasDedicatedVoice());
    for (int32_t v = 0; v < 14; ++v) EXPECT_TRUE(d->Group(0)->IsUsed(v)) << v;
    EXPECT_FALSE(d->Group(0)->IsUsed(kDedicatedChoice));
    // The three groups are voice, bravery and righteousness in this order, and each opens on the
    // value in the record.
    EXPECT_EQ(d->Group(0)->Selected(), 3);
    EXPECT_EQ(d->Group(1)->Selected(), 1);
    EXPECT_EQ(d->Group(2)->Selected(), 4);
    ClickNow(Centre(d->Group(0)->Mark(12).Rect()).x, Centre(d->Group(0)->Mark(12).Rect()).y);
    Step(2);
    EXPECT_EQ(d->VoiceChoice(), 12);
    EXPECT_EQ(d->GetVoice(), 12);
    EXPECT_EQ(Live(id).Get(PF::voice), 3) << "a dialog writes no record";
    Finish(d);
}

TEST_F(PersonDialogTest, AnOfficerOnHisOwnVoiceSeesItChosenAndAcceptingKeepsIt) {
    const DedicatedVoice own = DedicatedVoiceTable()[0];
    CPerson& p = Live(own.officer);
    // The officer may be empty in the sample; a nonzero byte at offset 4 makes his record valid.
    if (!p.IsValid()) p.Record()[4] = 'A';
    p.Set(PF::voice, own.voice);
    auto d = OpenDialog(own.officer);
    EXPECT_EQ(d->Size().y, 368);
    EXPECT_TRUE(d->Group(0)->IsUsed(kDedicatedChoice));
    // The choice is a fixed position in the group, not the stored voice number; GetVoice turns it
    // back into the officer's own voice.
    EXPECT_EQ(d->VoiceChoice(), kDedicatedChoice);
    EXPECT_EQ(d->GetVoice(), own.voice);
    // The positions are taken while this dialog is open, because the editor's copy of it opens
    // after the clicks are queued.
    const VxPoint generic = Centre(d->Group(0)->Mark(5).Rect());
    const VxPoint decide = Centre(*d->DecideButton());
    Finish(d);
    // Through the editor: accepting without a change stores his own voice again; choosing a
    // generic voice stores it.
    Open(own.officer);
    Change(kChangePerson, {decide});
    EXPECT_EQ(Working(own.officer, PF::voice), own.voice);
    // Accepting writes the same voice again. Apply stays disabled, so a change is judged by the
    // values and not by the decide click.
    EXPECT_FALSE(ApplyEnabled());
    Change(kChangePerson, {generic, decide});
    EXPECT_EQ(Working(own.officer, PF::voice), 5);
    EXPECT_EQ(editor->PanelValue(SJ("音声")), GetVoiceTypeName(5));
    EXPECT_TRUE(ApplyEnabled());
}

TEST_F(PersonDialogTest, PlaySoundsTheOfficersSampleAndChangesNothing) {
    const int32_t id = Generic();
    Live(id).Set(PF::voice, 7);
    auto d = OpenDialog(id);
    // Drops the sounds of opening the dialog, so that the sample found below comes from the play
    // button.
    ClearSounds();
    ClickNow(Centre(*d->PlayButton()).x, Centre(*d->PlayButton()).y);
    Step(2);
    bool heard = false;
    // Other calls may be recorded as well, so the loop looks for one that names this officer and
    // sample 0.
    for (const auto& c : sound_.calls) heard |= c.name == "PlayOfficerVoice" && c.a == id && c.b == 0;
    EXPECT_TRUE(heard);
    EXPECT_EQ(Live(id).Get(PF::voice), 7);
    Finish(d);
}

// ---- loyalty and stipend ----------------------------------------------------------------------

TEST_F(OfficerEditorTest, TheStipendSliderChangesTheBalanceAtOnceAndARulersRowsAreShut) {
    SetAdjustParamValue(kStipendStepParam, 100);
    int32_t serving = -1, ruler = -1;
    for (int32_t id : ids) {
        const CPerson& p = Live(id);
        if (p.IsRuler() && ruler < 0) ruler = id;
        // Picks an officer whose loyalty and stipend can be edited: status 3, in a force, not its
        // ruler, and with a kinship value to the ruler below 2.
        if (serving < 0 && p.Get(PF::status) == 3 && p.GetForceId() != -1 && !p.IsRuler() && GetRulerKinship(*db, id) < 2)
            serving = id;
    }
    ASSERT_GE(serving, 0);
    Live(serving).Set(PF::stipend, 300);
    CPerson w;
    CPersonEditPersonalDlg d(nullptr);
    OpenAlone(d, w, serving);
    EXPECT_TRUE(d.Editable());
    EXPECT_EQ(d.Value(1), 300);
    EXPECT_EQ(d.Slider(1)->ArrowStep(), 100u);
    const std::string before = d.BalancePanel()->ItemText(CParamView2::kValue);
    // The text has the form "n / n" before a change, and atoi stops at the blank, so this reads
    // the first figure.
    const int32_t balance = std::atoi(before.c_str());
    EXPECT_EQ(before, std::to_string(balance) + " / " + std::to_string(balance));
    ClickView(d.Slider(1)->StepUpButton());
    Step(3);
    EXPECT_EQ(d.Value(1), 400);
    // The step raises the stipend from 300 to 400, so the second figure falls by 100 while the
    // first keeps the old balance for comparison.
    EXPECT_EQ(d.BalancePanel()->ItemText(CParamView2::kValue), std::to_string(balance) + " / " + std::to_string(balance - 100));
    EXPECT_EQ(Live(serving).Get(PF::stipend), 300) << "a dialog writes no record";
    d.Close();
    d.Destroy();
    // This part runs only if the sample's list contains a ruler.
    if (ruler >= 0) {
        CPersonEditPersonalDlg r(nullptr);
        // The wrapper is turned to the ruler's record; it keeps the database it was given for the
        // first dialog.
        w.SetRecord(Live(ruler).Record());
        r.SetRecord(&w);
        r.Setup(r.CreateRecord());
        r.SetStyle(0);
        r.Open();
        Step(2);
        EXPECT_FALSE(r.Editable());
        // The rows show 0 and not the ruler's stored values, since they are shut for him.
        EXPECT_EQ(r.Slider(0)->Value(), 0u);
        EXPECT_EQ(r.NumberField(1)->Value(), 0u);
        r.Close();
        r.Destroy();
    }
}

// ---- troop type and tactic -----------------------------------------------------------------------

TEST_F(OfficerEditorTest, TheTroopTypesOfferedAreThoseWithoutAnEquipmentCategory) {
    for (int32_t id : TroopTypeChoices(*db)) EXPECT_TRUE(id <= 2 || id >= 12) << id;
    // Without this an empty list would pass the loop above unnoticed.
    EXPECT_FALSE(TroopTypeChoices(*db).empty());
}

TEST_F(OfficerEditorTest, ATroopTypeTheTacticCannotUseAsksAndOnlyYesTakesItWithTacticZero) {
    const std::vector<int32_t> troops = TroopTypeChoices(*db);
    ASSERT_GE(troops.size(), 2u);
    CHeika& from = *db->GetHeikaElement().GetHeika(static_cast<uint32_t>(troops[0]));
    CHeika& to = *db->GetHeikaElement().GetHeika(static_cast<uint32_t>(troops[1]));
    // The two troop types get different lineages, and tactic 1 has a value of 5 for the first and
    // 0 for the second, so the change makes his tactic unusable.
    from.Set(HeikaField::lineage, 0);
    to.Set(HeikaField::lineage, 1);
    Tactic(1).Set(TF::lineageValues, 5, 0);
    Tactic(1).Set(TF::lineageValues, 0, 1);
    const int32_t id = ids[0];
    Live(id).Set(PF::troopType, troops[0]);
    Live(id).Set(PF::tactic, 1);
    struct Case {
        int answer;
        int32_t troop, tactic;
    };
    // Answering no keeps both the old troop type and tactic 1; answering yes takes the new type
    // and puts the tactic to 0.
    for (const Case& c : {Case{0, troops[0], 1}, Case{1, troops[1], 0}}) {
        SCOPED_TRACE(c.answer);
        // Opened anew for each answer. Nothing was applied, so the working copy starts again from
        // the live officer with the old type and tactic 1.
        Open(id);
        // Questions are counted from here, because the total goes on growing over the rounds.
        const int asked = Questions();
        lists.pick = {&to};
        messages.answers = {c.answer};
        ClickView(*editor->ChangeButton(kChangeTroopType));
        Step(3);
        EXPECT_EQ(lists.code, 52);
        EXPECT_EQ(lists.limit, 1);
        EXPECT_EQ(lists.preselected, std::vector<const void*>{&from});
        EXPECT_EQ(Questions(), asked + 1);
        EXPECT_EQ(Working(id, PF::troopType), c.troop);
        EXPECT_EQ(Working(id, PF::tactic), c.tactic);
    }
    // A troop type the tactic can use asks nothing.
    Tactic(1).Set(TF::lineageValues, 3, 1);
    Open(id);
    // The list still picks the second troop type, as set in the last round, so the new value of 3
    // for its lineage is the one thing that differs.
    const int asked = Questions();
    ClickView(*editor->ChangeButton(kChangeTroopType));
    Step(3);
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(Working(id, PF::troopType), troops[1]);
    EXPECT_EQ(Working(id, PF::tactic), 1);
}

}  // namespace

namespace {

// The title's editor over face banks that hold the portraits 1200-1209: the portrait dialog.
class OfficerPortraitTest : public OfficerEditorTest {
protected:
    const std::map<int32_t, restools::Bytes>& WorldResources() override {
        // Built on first use and kept for later tests. The face banks are written over the base
        // resources, so entries with the same id are replaced.
        static const std::map<int32_t, restools::Bytes> r = [] {
            std::map<int32_t, restools::Bytes> all = Resources();
            std::vector<int32_t> faces;
            for (int32_t f = 1200; f < 1210; ++f) faces.push_back(f);
            for (const auto& [id, bytes] : SampleFaceBanksOf(faces)) all[id] = bytes;
            return all;
        }();
        return r;
    }
    void SetUp() override {
        OfficerEditorTest::SetUp();
        ASSERT_TRUE(faces.Initialise());
        // The former buffer is kept for the teardown, because the fixture's own buffer ends with
        // the fixture.
        oldFaces_ = SetFrameBuffer(&faces);
    }
    // The editor goes first, as its views may still use the face buffer; then the former buffer is
    // put back before this one is destroyed.
    void TearDown() override {
        Close();
        SetFrameBuffer(oldFaces_);
        OfficerEditorTest::TearDown();
    }
    // Where the dialog's portrait slot stands and the portrait it offers there: a probe of
    // the dialog opened alone over the officer.
    struct Spots {
        VxPoint portrait, back;
        int32_t offered;
    };
    // Returns the struct declared above, whose name hides the base fixture's Spots template in
    // this class. The offered portrait is returned too, so a test can name the expected value
    // without relying on the page layout.
    Spots PortraitSpot(int32_t officer, int32_t slot) {
        CFaceEditDlg probe(*db, officer);
        probe.SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
        probe.SetButtonKinds(0, 0, 0);
        probe.SetUp(FaceEditDialogRecord(nullptr));
        probe.Open();
        Step(2);
        const auto centre = [](const VxRect& r) { return VxPoint{r.x + r.w / 2, r.y + r.h / 2}; };
        const Spots s{centre(probe.Page().PortraitButton(slot).GetAbsoluteRect()),
                      centre(probe.StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect()),
                      probe.Page().SlotPortrait(slot)};
        // The probe gets two frames to disappear, so that it does not take the clicks queued for
        // the editor's own dialog.
        probe.Close();
        Step(2);
        return s;
    }
    CVexorFrameBuffer faces;

private:
    CVexorFrameBuffer* oldFaces_ = nullptr;
};

TEST_F(OfficerPortraitTest, FromTheTitleTheChosenPortraitGoesIntoTheCopyAndTheEditDataAndApplyGivesItToTheOfficer) {
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    const int32_t id = ids[0];
    ASSERT_TRUE(IsEditableOfficerId(id));
    Live(id).Set(PF::face, 1203);
    // Built again after the portrait was set, so that the table takes 1203 as the officer's value
    // before the edit.
    table.Build(*db);
    const Spots spots = PortraitSpot(id, 6);
    const VxPoint spot = spots.portrait;
    const int32_t chosen = spots.offered;
    // Slot 6 of a page that begins with 1200 offers 1206, one of the ten portraits the sample
    // banks hold.
    ASSERT_EQ(chosen, 1206);
    Open(id, true);
    CVexorStrButton* button = editor->ChangeButton(kChangePortrait);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsShown());
    ClickView(*button, 0);
    // Choosing a portrait closes the dialog by itself; no decide click follows.
    ClickIn(1200, spot.x, spot.y);
    Step(1200 / static_cast<int>(kFrameMs) + 20);
    EXPECT_TRUE(editor->IsShown()) << "the editor is back once the portrait is chosen";
    EXPECT_EQ(Working(id, PF::face), chosen);
    EXPECT_EQ(table.GetEditPerson(id)->Get(EditPersonField::portrait), chosen) << "the dialog records it at once";
    EXPECT_EQ(Live(id).Get(PF::face), 1203) << "the officer keeps his portrait until apply";
    // The portrait marks the officer as edited like the other changes, even though the table
    // already has the new value before apply.
    EXPECT_TRUE(editor->EditedNow(id));
    EXPECT_TRUE(ApplyEnabled());
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Live(id).Get(PF::face), chosen);
    EXPECT_TRUE(table.GetEditPerson(id)->IsValid());
    EXPECT_EQ(table.GetEditPerson(id)->Get(EditPersonField::portrait), chosen);
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(OfficerPortraitTest, LeavingThePortraitDialogChangesNothing) {
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    SetCurrentEditPersons(&table);
    const int32_t id = ids[0];
    Live(id).Set(PF::face, 1203);
    table.Build(*db);
    const Spots spots = PortraitSpot(id, 6);
    Open(id, true);
    const std::vector<uint8_t> before(editor->WorkingRecord(id), editor->WorkingRecord(id) + CPerson::kRecordBytes);
    // A chosen portrait goes into the table at once, so after leaving the dialog the table must be
    // compared as well as the working copy.
    const int32_t entryBefore = table.GetEditPerson(id)->Get(EditPersonField::portrait);
    ClickView(*editor->ChangeButton(kChangePortrait), 0);
    MoveIn(1200, spots.portrait.x, spots.portrait.y);  // the preview follows the pointer only
    ClickIn(1500, spots.back.x, spots.back.y);
    Step(1500 / static_cast<int>(kFrameMs) + 20);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), editor->WorkingRecord(id)));
    EXPECT_EQ(table.GetEditPerson(id)->Get(EditPersonField::portrait), entryBefore);
    EXPECT_FALSE(editor->EditedNow(id));
    EXPECT_FALSE(ApplyEnabled());
}

}  // namespace
