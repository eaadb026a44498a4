// The city and district editors through the input queue: their change buttons open the value
// dialogs, whose sliders, keypad and buttons change the current record's working copy only;
// the apply button writes all 40 records into the game at once; closing with changes not
// applied asks first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameProgress.h"
#include "data/RecordHooks.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "editor/screens/cityeditor/CityEdit.h"
#include "editor/screens/cityeditor/DistrictEdit.h"
#include "editor/screens/cityeditor/EditValueDialogs.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "frame/FrameStep.h"
#include "frame/text/SjisTexts.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/SystemWindow.h"
#include "tests/editor/EditorFixture.h"
#include "tests/rules/RequestText.h"
#include "ui/inputs/NumericInput.h"
#include "ui/markers/MarkerViews.h"

namespace {

using namespace tacticstest;
namespace CF = CityField;

// Frames past a page switch's 0.4 s slide.
constexpr int kSlideFrames = 30;

// What the probe does in a value dialog, one step once the dialog stood still a while.
using DialogStep = std::function<void(CEditValueDlg&)>;

// The fixture works the editors through clicks and keys. A change button brings up a modal dialog,
// so what shall happen in it is queued before the click, and Watch, called while the frames run,
// plays the queue step by step. The live records (City) and the editor's copies (Working) are read
// apart, which lets a test see on which side a change has arrived.
class CityEditorTest : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        // Takes the first four valid cities of the 40 records. The two lists stay parallel, so row
        // 1 of the editor's list is ids[1].
        for (uint32_t id = 0; id < 40 && items.size() < 4; ++id)
            if (CCity* c = db->GetCityElement().GetCity(id); c && c->IsValid()) {
                items.push_back({c, 1, 0});
                ids.push_back(static_cast<int32_t>(id));
            }
        // Several tests need a second city, to select it or to compare with it.
        ASSERT_GE(ids.size(), 2u);
        WatchFrames(true);
    }
    void TearDown() override {
        // The watching stops before the editors go, so that no later frame looks for steps to play
        // in them.
        WatchFrames(false);
        Close();
        EditorFrameWorld::TearDown();
    }
    // The live record in the game; the id is not checked here and should come from ids.
    CCity& City(int32_t id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    // Reads the open city editor's copy of a record, so Open must have run before.
    int32_t Working(int32_t id, const FieldSpec& f, int i = 0) const {
        return ReadField(editor->WorkingRecord(id) + 0, f, i);
    }
    CCityEdit& Open(int32_t city) {
        // The editor before is dropped first, so only one exists and Shown() is unambiguous. A new
        // editor starts from the live records, which is why the tests set their fields before
        // calling this.
        Close();
        editor = std::make_unique<CCityEdit>(*db);
        return OpenOver(*editor, kCityEditScreenId, items, [city](CCityEdit& e) { e.SelectCity(city); });
    }
    void Close() {
        Drop(editor);
        Drop(district);
    }
    CDistrictEdit& OpenDistrict(int32_t id, std::vector<ListItem>& rows) {
        Close();
        district = std::make_unique<CDistrictEdit>(*db);
        return OpenOver(*district, kDistrictEditScreenId, rows, [id](CDistrictEdit& e) { e.SelectDistrict(id); });
    }
    // The city editor is taken when there is one, else the district editor; one of the two must be
    // open.
    CEditorFrame& Shown() const override { return editor ? static_cast<CEditorFrame&>(*editor) : *district; }
    void ShowPage(int32_t page) {
        // On the current page there is nothing to click and no slide to wait for.
        if (editor->CurrentPage() == page) return;
        ClickView(*editor->Tab(page));
        Step(kSlideFrames);
    }
    // Presses a change button; the probe plays the steps in the dialog it opens.
    void Change(int32_t button, std::vector<DialogStep> steps) {
        ChangeWith(*editor->ChangeButton(button), std::move(steps));
    }
    void ChangeWith(const CView& button, std::vector<DialogStep> steps) {
        // The steps must be in place before the click, since the dialog takes its frames as soon
        // as it opens.
        steps_ = std::move(steps);
        settle_ = 0;
        // Forgetting the last dialog lets a new one count even when it happens to get the same
        // address as the one before.
        last_ = nullptr;
        // Counted afresh for each change, so a test can expect exactly 1 after every call.
        dialogsSeen = 0;
        ClickView(button);
        Step(3);
    }
    // These makers only build a step; nothing is clicked until Watch runs it. Being static they
    // have no fixture at hand, so the lambdas reach it through Self().
    static DialogStep Maximum(int32_t row) {
        return [row](CEditValueDlg& d) { Self()->ClickView(d.Slider(row)->MaximumButton()); };
    }
    static DialogStep StepUp(int32_t row) {
        return [row](CEditValueDlg& d) { Self()->ClickView(d.Slider(row)->StepUpButton()); };
    }
    static DialogStep Decide() {
        return [](CEditValueDlg& d) { Self()->ClickView(*d.DecideButton()); };
    }
    static DialogStep Back() {
        return [](CEditValueDlg& d) { Self()->ClickView(*d.BackButton()); };
    }
    // Returns the function unchanged; the name marks a step that only reads the dialog.
    static DialogStep Look(std::function<void(CEditValueDlg&)> f) { return f; }
    static void KeyAt(uint32_t ms, uint32_t vk) { Self()->KeyIn(ms, vk); }
    static void ClickOn(const CView& v) { Self()->ClickView(v); }
    static void RightClickAt(int32_t x, int32_t y) { Self()->ClickIn(0, x, y, 0, platform::MouseButton::Right); }

    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    std::unique_ptr<CCityEdit> editor;
    std::unique_ptr<CDistrictEdit> district;
    int dialogsSeen = 0;
    // The city editors that ran modally, and the city the last one opened on.
    int editorsSeen = 0;
    int32_t editorCity = -1;

    static CityEditorTest* Self() { return Watcher<CityEditorTest>(); }

private:
    // Runs one queued step at a time, and only when the view has stood still for some frames, so
    // that a click does not fall into an opening dialog or a sliding page. Steps for a value
    // dialog come from steps_; while the city editor itself is the modal view, editorSteps_ are
    // used.
    void Watch() override {
        CVexorDisplayManager* d = GetDisplayManager();
        CEditValueDlg* dialog = nullptr;
        // The modal view may be something inside or above the dialog, so the search climbs through
        // the parents and stops at the first value dialog.
        for (CView* v = d ? d->ModalView() : nullptr; v && !dialog; v = v->Parent()) {
            dialog = dynamic_cast<CEditValueDlg*>(v);
            // The same editor is met again on the following frames; comparing with the last
            // pointer counts it once and notes the city it opened on.
            if (const auto* e = dynamic_cast<const CCityEdit*>(v); e && e != lastEditor_) {
                lastEditor_ = e;
                ++editorsSeen;
                editorCity = e->CurrentId();
            }
        }
        if (!dialog) {
            // Here the editor itself has to be the modal view. A question or a list in front of it
            // therefore holds its steps back until it is closed.
            const CCityEdit* e = d ? dynamic_cast<const CCityEdit*>(d->ModalView()) : nullptr;
            // Waits 30 + 10 = 40 quiet frames, longer than a page slide. The counter stands last
            // in the condition, so it runs only while the editor is in front and steps are left.
            if (!e || editorSteps_.empty() || ++settle_ < kSlideFrames + 10) return;
            settle_ = 0;
            const std::function<void(const CCityEdit&)> step = editorSteps_.front();
            // The step is copied and taken from the queue before it runs: its click may open
            // something modal whose frames call Watch again, and a step still in the queue would
            // be played twice.
            editorSteps_.erase(editorSteps_.begin());
            step(*e);
            return;
        }
        // A dialog not seen before is counted once, and its waiting time starts from zero.
        if (dialog != last_) {
            last_ = dialog;
            ++dialogsSeen;
            settle_ = 0;
        }
        // The counter comes first here, so it goes on even with no step left; ten quiet frames
        // pass between two steps.
        if (++settle_ < 10 || steps_.empty()) return;
        settle_ = 0;
        // Copied and removed before the call for the same reason as the editor's steps above.
        DialogStep step = steps_.front();
        steps_.erase(steps_.begin());
        step(*dialog);
    }
    std::vector<DialogStep> steps_;

protected:
    // What the watcher does while the city editor itself runs modally, one step once it
    // stood still past a page slide.
    std::vector<std::function<void(const CCityEdit&)>> editorSteps_;

private:
    CEditValueDlg* last_ = nullptr;
    // Only compared, never followed, so it may outlast the editor it points to.
    const CCityEdit* lastEditor_ = nullptr;
    // Shared by both kinds of step; it goes back to zero whenever a step is played or a new dialog
    // appears.
    int settle_ = 0;
};

TEST_F(CityEditorTest, ADecidedValueChangesTheWorkingCopyOnlyUntilApplyWritesTheLiveCity) {
    const int32_t c = ids[0];
    City(c).Set(CF::troops, 1200);
    CCityEdit& e = Open(c);
    EXPECT_FALSE(ApplyEnabled());
    // Row 0 of the first dialog is the troops; its slider's upper end is 999999.
    Change(0, {Maximum(0), Decide()});
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_EQ(Working(c, CF::troops), 999999);
    EXPECT_EQ(City(c).Get(CF::troops), 1200) << "nothing reaches the game before the apply";
    EXPECT_TRUE(ApplyEnabled());
    // The third standard button is the editor's apply button.
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(City(c).Get(CF::troops), 999999);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(e.IsModified());
}

TEST_F(CityEditorTest, BackAndARightClickLeaveTheWorkingCopyAfterSlidersMoved) {
    const int32_t c = ids[0];
    City(c).Set(CF::publicOrder, 300);
    Open(c);
    const std::vector<DialogStep> ways[] = {
        {Maximum(2), Back()},
        {Maximum(2), [](CEditValueDlg& d) {
             // The right click has to hit the dialog, so its place is taken from the title's own
             // position, a little inside the corner.
             const VxRect r = d.Title()->GetAbsoluteRect();
             RightClickAt(r.x + 20, r.y + 10);
         }}};
    for (const auto& way : ways) {
        // Both ways reuse the open editor: the first must leave it unchanged, or the second would
        // not start from 300.
        Change(0, way);
        EXPECT_EQ(dialogsSeen, 1);
        EXPECT_EQ(Working(c, CF::publicOrder), 300);
        EXPECT_FALSE(ApplyEnabled());
    }
}

TEST_F(CityEditorTest, EachDialogRowWritesItsFieldClampedToItsLimit) {
    struct Case {
        int32_t page, button, row;
        const FieldSpec* field;
        int32_t maximum;
    };
    // Row 1 of the first button is left out: it is the defence, which is no single field but is
    // spread over the works, and has tests of its own.
    const Case cases[] = {
        {0, 0, 0, &CF::troops, 999999},      {0, 0, 2, &CF::publicOrder, 1000},
        {1, 1, 0, &CF::rams, 500},           {1, 1, 1, &CF::catapults, 500},
        {1, 2, 0, &CF::heavyArmour, 999999}, {1, 2, 1, &CF::greatShields, 999999},
        {1, 2, 2, &CF::tigerArmour, 999999}, {1, 2, 3, &CF::chariots, 999999},
        {1, 2, 4, &CF::repeatingCrossbows, 999999},
    };
    const int32_t c = ids[1];
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "button " << k.button << " row " << k.row);
        // The 7 is different from every maximum in the table, so it shows both that the copy
        // changed and that the live city did not.
        City(c).Set(*k.field, 7);
        // A fresh editor for each case, so its copy holds the 7 just written and no change from
        // the case before.
        Open(c);
        ShowPage(k.page);
        Change(k.button, {Maximum(k.row), Decide()});
        EXPECT_EQ(Working(c, *k.field), k.maximum);
        EXPECT_EQ(City(c).Get(*k.field), 7);
    }
}

TEST_F(CityEditorTest, ANumberFromTheKeypadShowsAtOnceInItsSliderAndNumberField) {
    // The entry kind is a global setting, so it is put back at the end of the test.
    abacus::SetEntryKind(0);
    const int32_t c = ids[0];
    City(c).Set(CF::troops, 5000);
    Open(c);
    // Filled by a step while the dialog is up and read after Change has returned, so they have to
    // live outside the steps.
    uint32_t slider = 0, field = 0;
    Change(0, {[](CEditValueDlg& d) {
                   ClickOn(*d.Number(0));
                   // The keypad: cleared, 1 2 3, decided.
                   uint32_t at = 300;
                   // The times rise by 80, from 380 for the C to 700 for Return, so the keys
                   // arrive in this order and the number becomes 123.
                   for (uint32_t vk : {uint32_t{'C'}, uint32_t{'1'}, uint32_t{'2'}, uint32_t{'3'}, platform::vk::Return})
                       KeyAt(at += 80, vk);
               },
               Look([&](CEditValueDlg& d) {
                   // Read before the decision, which shows that the keypad's number is already in
                   // the dialog and does not wait for the button.
                   slider = d.Slider(0)->Value();
                   field = d.Number(0)->Value();
               }),
               Decide()});
    EXPECT_EQ(slider, 123u);
    EXPECT_EQ(field, 123u);
    EXPECT_EQ(Working(c, CF::troops), 123);
    abacus::ResetEntryKind();
}

TEST_F(CityEditorTest, TheSlidersStepByTheirRanges) {
    const int32_t c = ids[0];
    City(c).Set(CF::publicOrder, 300);
    City(c).Set(CF::rams, 20);
    Open(c);
    // One step up takes 300 to 400, while the rams below go from 20 to 21: the step depends on the
    // size of the range.
    Change(0, {StepUp(2), Decide()});
    EXPECT_EQ(Working(c, CF::publicOrder), 400) << "0..1000 moves by 100";
    ShowPage(1);
    Change(1, {StepUp(0), Decide()});
    EXPECT_EQ(Working(c, CF::rams), 21) << "0..500 moves by 1";
}

TEST_F(CityEditorTest, AChangeSurvivesSelectingAnotherCityAndCloseAsksBeforeDroppingIt) {
    const int32_t first = ids[0], second = ids[1];
    City(first).Set(CF::troops, 100);
    City(second).Set(CF::troops, 200);
    CCityEdit& e = Open(first);
    Change(0, {Maximum(0), Decide()});
    ClickRow(1);
    // If the click on the row had not changed the city, the checks below would not show that the
    // change outlives a switch.
    ASSERT_EQ(e.CurrentId(), second);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_TRUE(e.ChangedFlag());
    // 0 is the answer no, so the editor has to stay open with the change still in its copy.
    messages.answers = {0};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(e.Result(), 0) << "\"no\" keeps the editor open";
    EXPECT_EQ(Working(first, CF::troops), 999999);
    // The apply writes every city, the one edited before the current one too.
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(City(first).Get(CF::troops), 999999);
    // This city's copy was never edited, so writing it back leaves the 200 as it was.
    EXPECT_EQ(City(second).Get(CF::troops), 200);
    EXPECT_FALSE(ApplyEnabled());
    ClickStandard(CVexorDialog::kDecide);
    // The count runs over the whole test, so an unchanged 1 means that the second closing asked
    // nothing.
    EXPECT_EQ(Questions(), 1) << "nothing left to lose: no question";
    EXPECT_EQ(e.Result(), 1);
}

TEST_F(CityEditorTest, AnswerYesDropsTheUnappliedChange) {
    const int32_t c = ids[0];
    City(c).Set(CF::troops, 100);
    CCityEdit& e = Open(c);
    Change(0, {Maximum(0), Decide()});
    messages.answers = {1};
    ClickStandard(CVexorDialog::kCancel);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(e.BackFlag(), 1);
    // The yes only lets the editor close; the changed copy goes with it and the live city is not
    // written.
    EXPECT_EQ(City(c).Get(CF::troops), 100);
}

TEST_F(CityEditorTest, TheDefenceIsSpreadOverTheWorksByItsTruncatedPercentage) {
    const int32_t c = ids[0];
    CCity& city = City(c);
    const int32_t maximum = CityDefenceCapacityPercent(*db, city);
    // With a maximum of 1 the middle case would be the same as the one for 0.
    ASSERT_GT(maximum, 1);
    const int32_t gate = CityGateMaximum(*db, city);
    // A gate maximum of 0 would make a filled work look like an empty one.
    ASSERT_GT(gate, 0);
    ASSERT_NE(city.Get(CF::battlefieldA), 255);
    struct Case {
        int32_t value;
        int32_t before[3];
        int32_t after[3];
    };
    // Whole-number division cuts the percentage down. With a maximum of 150, 149 * 100 / 150 gives
    // 99, and a gate maximum of 2000 would then give 2000 * 99 / 100 = 1980.
    const int32_t p = (maximum - 1) * 100 / maximum;
    // In every case the work that stood at 0 stays at 0, whatever the value. Works that still
    // stand are set from the percentage and do not fall below 1, even when the value is 0.
    const Case cases[] = {
        {maximum, {5, 0, 1}, {gate, 0, gate}},
        {maximum - 1, {5, 0, 1}, {gate * p / 100, 0, gate * p / 100}},
        {0, {5, 0, 1}, {1, 0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        // The works are set again for each case, because the spreading changes the live city
        // directly.
        for (int i = 0; i < 3; ++i) city.Set(CF::gateDefenceA, k.before[i], i);
        SpreadCityDefence(*db, city, k.value);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(city.Get(CF::gateDefenceA, i), k.after[i]) << i;
    }
}

TEST_F(CityEditorTest, TheCityDialogShowsTheCitysDefenceUpToItsMaximum) {
    const int32_t c = ids[0];
    Open(c);
    // The start value -2 makes a Look step that never ran show up as a wrong reading.
    int32_t shown = -2, upper = -2;
    Change(0, {Look([&](CEditValueDlg& d) {
                   shown = d.Value(1);
                   upper = d.Upper(1);
               }),
               Back()});
    EXPECT_EQ(shown, CityDefencePercent(*db, City(c)));
    EXPECT_EQ(upper, CityDefenceCapacityPercent(*db, City(c)));
}

TEST_F(CityEditorTest, TheChosenTechnologiesBecomeTheEntriesInListOrderAndTheRestEmpty) {
    CCity& city = City(ids[0]);
    std::vector<ListItem> rows;
    // Fourteen technologies are collected, two more than the twelve entries of a city, so the last
    // case can choose too many.
    for (uint32_t t = 0; t < 37 && rows.size() < 14; ++t)
        if (const CCityTech* tech = db->GetCityTechElement().GetCityTech(t); tech && tech->IsValid())
            rows.push_back({tech, 1, 0});
    ASSERT_GE(rows.size(), 14u);
    auto techOf = [&](size_t i) { return static_cast<const CCityTech*>(rows[i].record)->GetFirstByte(); };
    struct Case {
        std::vector<size_t> chosen;
        size_t written;
    };
    // No choice empties all the entries; rows 3 and 1 are written as 1, 3; of fourteen chosen rows
    // only the first twelve are kept.
    const Case cases[] = {{{}, 0}, {{3, 1}, 2}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 12}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen.size());
        for (ListItem& r : rows) r.selected = 0;
        for (size_t i : k.chosen) rows[i].selected = 1;
        // Fills the entries with 5 first, so an entry that the call leaves untouched cannot pass
        // for an emptied one.
        for (int i = 0; i < 12; ++i) city.Set(CF::cityTechs, 5, i);
        WriteCityTechChoice(city, rows);
        // Taken in list order, whatever order they were chosen in.
        std::vector<size_t> order = k.chosen;
        std::sort(order.begin(), order.end());
        for (size_t slot = 0; slot < 12; ++slot)
            EXPECT_EQ(city.Get(CF::cityTechs, static_cast<int>(slot)), slot < k.written ? techOf(order[slot]) : -1)
                << slot;
    }
}

TEST_F(CityEditorTest, ATechnologyEntryIsWrittenIntoItsEntityWithinTheEntitysRange) {
    // An empty entry, -1, becomes 255. Other values are held between 0 and 36, so -5 gives 0 and
    // 40 gives 36.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 255}, {-5, 0}, {0, 0}, {1, 1}, {35, 35}, {36, 36}, {40, 36}};
    for (auto [entry, written] : cases) EXPECT_EQ(CityTechEntityValue(entry), written) << entry;
    // Binding a city writes its entries into its entities.
    const int32_t c = ids[0];
    City(c).Set(CF::cityTechs, 7, 0);
    City(c).Set(CF::cityTechs, -1, 1);
    // The entity belonging to an entry is found through the city's slot index, here for the
    // entries 0 and 1.
    CCityTechEntity* first = db->GetCityTechEntityElement().GetCityTechEntity(
        static_cast<uint32_t>(CityFacilitySlotIndex(City(c), 0)));
    CCityTechEntity* second = db->GetCityTechEntityElement().GetCityTechEntity(
        static_cast<uint32_t>(CityFacilitySlotIndex(City(c), 1)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both entities start with 3, a value that neither entry has, so each of them must have been
    // written.
    first->Set(CityTechEntityField::techId, 3);
    second->Set(CityTechEntityField::techId, 3);
    // Opening the editor is enough to write the entities; no change and no apply is needed.
    Open(c);
    EXPECT_EQ(first->Get(CityTechEntityField::techId), 7);
    EXPECT_EQ(second->Get(CityTechEntityField::techId), 255);
}

TEST_F(CityEditorTest, TheTechnologyPageShowsOnlyItsOwnChangeButton) {
    const int32_t c = ids[0];
    // Even with an empty first entry, the technology page has to offer its button.
    City(c).Set(CF::cityTechs, -1, 0);
    CCityEdit& e = Open(c);
    ShowPage(2);
    ASSERT_NE(e.ChangeButton(3), nullptr);
    EXPECT_TRUE(e.ChangeButton(3)->IsShown());
    for (int32_t b = 0; b < 3; ++b) EXPECT_FALSE(e.ChangeButton(b)->IsShown()) << b;
}

// The technology list as a list window: it notes what it was opened with, then chooses the
// rows it is told (or backs out).
class TechnologyList final : public IListWindowView {
public:
    // Notes the arguments, reports the action to the context and marks the chosen rows. Returns
    // the number of rows chosen, or -1 when it backs out.
    int32_t Run(const ListWindowArgs& a) override {
        ++runs;
        code = a.code;
        mode = a.selectionMode;
        limit = a.selectionLimit;
        editorList = a.ctx && a.ctx->useEditorTechList;
        preselected.clear();
        for (size_t i = 0; i < a.rows.size(); ++i)
            if (a.rows[i].selected) preselected.push_back(static_cast<const CCityTech*>(a.rows[i].record)->GetFirstByte());
        // The list window tells its action to the context: 0 decided, 1 backed out.
        if (a.ctx) a.ctx->pendingAction = cancel ? 1 : 0;
        // Backing out returns before a row is touched, so the preselection stays as it came in and
        // chosenIds still holds the run before.
        if (cancel) return -1;
        chosenIds.clear();
        for (size_t i = 0; i < a.rows.size(); ++i) {
            const int32_t id = static_cast<const CCityTech*>(a.rows[i].record)->GetFirstByte();
            // A row is chosen by its place or by its technology id. Every other row is set to 0,
            // which also removes the preselection.
            a.rows[i].selected = std::find(choose.begin(), choose.end(), i) != choose.end() ||
                                         std::find(chooseTechs.begin(), chooseTechs.end(), id) != chooseTechs.end()
                                     ? 1
                                     : 0;
            if (a.rows[i].selected) chosenIds.push_back(static_cast<const CCityTech*>(a.rows[i].record)->GetFirstByte());
        }
        return static_cast<int32_t>(chosenIds.size());
    }
    // Row positions in the list, counted from 0.
    std::vector<size_t> choose;
    std::vector<int32_t> chooseTechs;  // chosen by technology id as well
    bool cancel = false;
    // The -1 values show a test that the list was not opened.
    int runs = 0, code = -1, mode = -1, limit = -1;
    bool editorList = false;
    std::vector<int32_t> preselected, chosenIds;
};

TEST_F(CityEditorTest, TheTechnologyButtonOpensTheEditorsTechnologyListAndItsChoiceReachesTheWorkingCopy) {
    TechnologyList list;
    // The registry keeps a pointer to this local list, so the window registered before is put back
    // at the end of the test.
    IListWindowView* previous = RegisterListWindow(kCityEditTechListKind, &list);
    const int32_t c = ids[0];
    const int32_t before = City(c).Get(CF::cityTechs, 0);
    // Backing out comes first, as it must leave the city as it was for the second round.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        list.cancel = cancel;
        list.choose = {1, 3};
        CCityEdit& e = Open(c);
        ShowPage(2);
        ClickView(*e.ChangeButton(3));
        Step(3);
        EXPECT_EQ(list.code, kCityEditTechListKind);
        EXPECT_EQ(list.limit, kCityEditTechChoices);
        EXPECT_NE(list.mode, 0) << "several may be chosen";
        EXPECT_TRUE(list.editorList);
        // Built from the live city's entries without the empty ones, so the preselection is
        // checked against the city and not against a fixed list.
        std::vector<int32_t> listed;
        for (int i = 0; i < 12; ++i)
            if (int32_t t = City(c).Get(CF::cityTechs, i); t >= 0) listed.push_back(t);
        EXPECT_EQ(list.preselected, listed) << "the city's technologies come preselected";
        if (cancel) {
            EXPECT_EQ(Working(c, CF::cityTechs, 0), before);
            EXPECT_FALSE(ApplyEnabled());
            continue;
        }
        ASSERT_EQ(list.chosenIds.size(), 2u);
        // Rows 1 and 3 fill the entries 0 and 1 without a gap; the ten entries after them are
        // emptied.
        EXPECT_EQ(Working(c, CF::cityTechs, 0), list.chosenIds[0]);
        EXPECT_EQ(Working(c, CF::cityTechs, 1), list.chosenIds[1]);
        for (int i = 2; i < 12; ++i) EXPECT_EQ(Working(c, CF::cityTechs, i), -1) << i;
        EXPECT_EQ(City(c).Get(CF::cityTechs, 0), before) << "nothing reaches the game before the apply";
        EXPECT_TRUE(ApplyEnabled());
        ClickStandard(CVexorDialog::kThirdButton);
        EXPECT_EQ(City(c).Get(CF::cityTechs, 0), list.chosenIds[0]);
    }
    RegisterListWindow(kCityEditTechListKind, previous);
}

TEST_F(CityEditorTest, ClosingTheEditorSettlesTheEffectsOfTheTechnologiesTheAppliedCityLostAndGained) {
    TechnologyList list;
    IListWindowView* previous = RegisterListWindow(kCityEditTechListKind, &list);
    // The hooks are global; the copy lets the end of the test put them back.
    const RecordHooks savedHooks = GetRecordHooks();
    // Gives every distance from a city the value 700 + its id. That is easy to recognise, so
    // finding it later shows that the routes were computed again.
    GetRecordHooks().computeRouteDistances = [](int32_t city, std::span<int32_t, 40> out) {
        std::fill(out.begin(), out.end(), 700 + city);
    };
    // The city lists chariots (12), usable, and is in the player's ruler district; a
    // chariot production unit is at work somewhere in the game, and a crossbow one.
    int32_t c = -1;
    // Looks for a city whose district the ruler leads himself, since the orders and messages below
    // are about the player's own district.
    for (int32_t id : ids) {
        const int32_t d = City(id).Get(CF::district);
        const CDistrict* district = d >= 0 ? db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
        if (district && district->IsLedByRuler()) {
            c = id;
            break;
        }
    }
    ASSERT_GE(c, 0);
    CCity& city = City(c);
    const int32_t d = city.Get(CF::district);
    CForce* owner = db->GetForceElement().GetForce(static_cast<uint32_t>(city.GetForceId()));
    ASSERT_NE(owner, nullptr);
    // The holding force is made the player's, because the message about the ended orders is
    // expected only for him.
    owner->Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d))->IsRulerDistrict());
    // Removes the three requirements from both technologies, so whether they are usable does not
    // depend on the city's other features.
    for (int32_t t : {11, 12}) {
        CCityTech* tech = db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t));
        ASSERT_NE(tech, nullptr);
        for (int i = 0; i < 3; ++i) tech->Set(CityTechField::requiredKinds, -1, i);
    }
    // Only the first entry is held, so the trade below loses one technology and gains one.
    for (int i = 0; i < 12; ++i) city.Set(CF::cityTechs, i == 0 ? 12 : -1, i);
    // Clears an action unit and turns it into a weapons order of this city; the equipment is its
    // target. The clearing matters because the record may already hold values from the world.
    auto makeUnit = [&](uint32_t id, int32_t equipment) -> CActionUnit& {
        CActionUnit& u = *db->GetActionUnitElement().GetActionUnit(id);
        u.Clear();
        u.SetRaw(ActionUnitField::command, static_cast<uint32_t>(kCommandMakeWeapons));
        u.Set(ActionUnitField::district, d);
        u.Set(ActionUnitField::homeCity, c);
        u.Set(ActionUnitField::target, equipment);
        return u;
    };
    // The two orders differ only in their equipment, so one ending and the other going on shows
    // that the right kind was picked.
    CActionUnit& chariots = makeUnit(60, 5);
    CActionUnit& crossbows = makeUnit(61, 6);
    // The city must not have the marked distance yet, or the check after the run would prove
    // nothing.
    ASSERT_NE(city.GetRouteDistance(0), 700 + c);
    // The technology page's change button trades chariots for technology 11 (the routes),
    // the apply button writes it into the game and a right click closes the editor.
    ASSERT_TRUE(NoteCityTechs(*db)[static_cast<std::size_t>(c)][12]);
    ASSERT_TRUE(chariots.InUse());
    // Chosen by technology id, because its row in the list is not known here.
    list.chooseTechs = {11};
    // One step per stage: the tab, the change button, the apply button and a right click to close.
    // Each waits until the editor is in front and still again, so the technology list is finished
    // before the apply.
    editorSteps_ = {
        [](const CCityEdit& e) { ClickOn(*e.Tab(2)); },
        [](const CCityEdit& e) { ClickOn(*e.ChangeButton(3)); },
        [](const CCityEdit& e) { ClickOn(*e.StandardButton(CVexorDialog::kThirdButton)); },
        [](const CCityEdit&) { RightClickAt(40, 300); },
    };
    // The rule messages read as their id and tagged records.
    const RuleRequestFormatter oldFormatter = SetRuleRequestFormatter([](const RuleRequest& r) {
        // Turns a request into short text with C for a city and X for a technology, so the test
        // can match records instead of worded messages.
        return RecordedRequestText(r, [](RecordKind k) { return k == RecordKind::City ? 'C' : k == RecordKind::CityTech ? 'X' : '?'; });
    });
    messages.entries.clear();
    // Does not return until the editor is closed, so the steps have to be queued before this call.
    RunCityEdit(*db, nullptr, items, nullptr, c, false, nullptr);
    // No step left over means that the editor was not closed before the apply had been clicked.
    EXPECT_TRUE(editorSteps_.empty());
    ASSERT_EQ(list.chosenIds, std::vector<int32_t>{11});
    EXPECT_EQ(city.Get(CF::cityTechs, 0), 11);
    // Lost: the chariot orders end, and the player hears of it; the crossbows go on.
    EXPECT_FALSE(chariots.InUse());
    EXPECT_TRUE(crossbows.InUse());
    int told = 0;
    // Only the start of the text is compared, as rfind with position 0 matches a prefix; what
    // follows the two records does not matter.
    for (const auto& m : messages.entries)
        if (m.kind == CRecordingMessageService::Kind::Message && m.text.rfind("m5162 C" + std::to_string(c) + "@0 X12@0", 0) == 0)
            ++told;
    // The lambda is called on the spot and lists all the messages; it runs only when the check
    // fails.
    EXPECT_EQ(told, 1) << [&] {
        std::string all;
        for (const auto& m : messages.entries) all += m.text + "\n";
        return all;
    }();
    // Gained: every force's routes are recomputed.
    EXPECT_EQ(city.GetRouteDistance(0), 700 + c);
    // A second run trades technology 11 back for chariots but drops the change on close
    // without applying it: the game's cities are as before, so nothing is settled.
    makeUnit(60, 5);
    // Overwrites the distance with 1, so a computation in the second run would show as 700 + the
    // city's id.
    city.RouteDistanceRow()[0] = 1;
    list.chooseTechs = {12};
    // The same way through the editor, but without the step for the apply button.
    editorSteps_ = {
        [](const CCityEdit& e) { ClickOn(*e.Tab(2)); },
        [](const CCityEdit& e) { ClickOn(*e.ChangeButton(3)); },
        [](const CCityEdit&) { RightClickAt(40, 300); },
    };
    messages.entries.clear();
    // The closing asks because of the unapplied change, and 1 lets it be dropped.
    messages.answers = {1};
    RunCityEdit(*db, nullptr, items, nullptr, c, false, nullptr);
    EXPECT_TRUE(editorSteps_.empty());
    EXPECT_EQ(list.chosenIds, std::vector<int32_t>{12});
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(city.Get(CF::cityTechs, 0), 11);
    EXPECT_TRUE(chariots.InUse());
    EXPECT_EQ(city.GetRouteDistance(0), 1);
    EXPECT_EQ(messages.entries.size(), 1u) << "only the question";
    // The formatter, the hooks and the list window are global, so all three are put back for the
    // tests that follow.
    SetRuleRequestFormatter(oldFormatter);
    SetRecordHooks(savedHooks);
    RegisterListWindow(kCityEditTechListKind, previous);
}

TEST_F(CityEditorTest, TheCityMarksFollowTheWorkingRecordAndTheLiveCitysCutOff) {
    const int32_t c = ids[0];
    struct Case {
        int32_t seat, cutOff;
    };
    // The two flags are opposite in each case, so marks that were swapped would fail.
    for (const Case& k : {Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(k.seat);
        City(c).Set(CF::isProvinceSeat, k.seat);
        // The cut-off is set on the live city through its own setter, apart from the fields that
        // the editor copies.
        City(c).SetCutOff(k.cutOff);
        CCityEdit& e = Open(c);
        EXPECT_TRUE(e.MarkShown(0)) << "the city type always shows";
        EXPECT_EQ(e.MarkShown(1), k.seat != 0);
        EXPECT_EQ(e.MarkShown(3), k.cutOff != 0);
    }
    City(c).SetCutOff(0);
}

// What a marker view shows: whether it is up, its text and its frame's character.
struct MarkLook {
    bool shown;
    std::string text;
    char glyph;
};
// A label without a current glyph gives '\0', so the comparison fails cleanly instead of reading
// through a null pointer.
MarkLook LookOf(const CMarkerView& m) {
    const marker::Glyph* g = m.Label().CurrentGlyph();
    return {m.IsShown(), m.Label().Text(), g ? g->character : '\0'};
}

TEST_F(CityEditorTest, TheCityMarkViewsShowTheCitysTypeAndWhichOfItsFlagsApply) {
    ASSERT_GE(ids.size(), 3u);
    struct Case {
        int32_t type, seat, cutOff;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {0, 0, 0}};
    int fronts = 0, quiet = 0;
    // Gives each city one case of the table and stops at whichever of the two runs out first.
    for (size_t n = 0; n < ids.size() && n < std::size(cases); ++n) {
        const int32_t c = ids[n];
        const Case& k = cases[n];
        SCOPED_TRACE(c);
        const CCityType* type = db->GetCityTypeElement().GetCityType(static_cast<uint32_t>(k.type));
        ASSERT_NE(type, nullptr);
        // The type is noted so that it can be put back before the next city is looked at.
        const int32_t typeBefore = City(c).Get(CF::cityType);
        City(c).Set(CF::cityType, k.type);
        City(c).Set(CF::isProvinceSeat, k.seat);
        City(c).SetCutOff(k.cutOff);
        // "前線": a neighbour the holding force may attack.
        int32_t front = 0, effective = 0;
        // Whether a city is at the front depends on its neighbours in the world, so it is asked
        // from the rules and not set by the table.
        CityFindHostileNeighbour(*db, City(c), &front, &effective);
        (front == 1 ? fronts : quiet)++;
        CCityEdit& e = Open(c);
        // Follows the order of the marks: type, province seat, front, cut off.
        const bool applies[4] = {true, k.seat != 0, front == 1, k.cutOff != 0};
        const std::string texts[4] = {std::string(type->GetName()), SJ("州都"), SJ("前線"), SJ("分断")};
        // The city marks stand on every page.
        for (int32_t page : {0, 2}) {
            ShowPage(page);
            for (int32_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                ASSERT_NE(e.Mark(i), nullptr);
                const MarkLook look = LookOf(*e.Mark(i));
                EXPECT_EQ(look.shown, applies[i]);
                // The text of a hidden mark is not checked, since it is not visible.
                if (applies[i]) {
                    EXPECT_EQ(look.text, texts[i]);
                }
            }
        }
        Close();
        City(c).Set(CF::cityType, typeBefore);
        City(c).SetCutOff(0);
    }
    EXPECT_GT(fronts, 0) << "the world has a front city among the first";
    EXPECT_GT(quiet, 0) << "and one without a hostile neighbour";
}

TEST_F(CityEditorTest, TheTechnologyMarksShowTheFirstNineEntriesAndFollowTheChosenTechnologies) {
    std::vector<int32_t> techs;
    for (uint32_t t = 0; t < 37 && techs.size() < 3; ++t)
        if (const CCityTech* tech = db->GetCityTechElement().GetCityTech(t); tech && tech->IsValid())
            techs.push_back(static_cast<int32_t>(t));
    ASSERT_EQ(techs.size(), 3u);
    auto nameOf = [&](int32_t id) {
        return std::string(db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(id))->GetName());
    };
    const int32_t c = ids[0];
    // A held entry, an empty one, a held one; the tenth entry is past the marks.
    const std::array<int32_t, 12> entries{techs[0], -1, techs[1], -1, -1, -1, -1, -1, -1, techs[2], -1, -1};
    // Writes all twelve entries, so technologies that the world gave the city cannot appear in the
    // marks.
    for (int32_t i = 0; i < 12; ++i) City(c).Set(CF::cityTechs, entries[static_cast<size_t>(i)], i);
    CCityEdit& e = Open(c);
    for (int32_t slot = 0; slot < kCityEditTechnologySlots; ++slot) {
        ASSERT_NE(e.TechnologyMark(slot), nullptr) << slot;
        EXPECT_FALSE(e.TechnologyMark(slot)->IsShown()) << "only on the technology page";
    }
    ShowPage(2);
    // Each of the nine marks is expected to be shown: -1 stands for an empty entry, which shows a
    // dash and the '*' frame.
    auto expectMarks = [&](const std::array<int32_t, 9>& shown) {
        for (int32_t slot = 0; slot < kCityEditTechnologySlots; ++slot) {
            SCOPED_TRACE(slot);
            const int32_t id = shown[static_cast<size_t>(slot)];
            const MarkLook look = LookOf(*e.TechnologyMark(slot));
            EXPECT_TRUE(look.shown);
            EXPECT_EQ(look.text, id >= 0 ? nameOf(id) : std::string(SJ("－")));
            EXPECT_EQ(look.glyph, id >= 0 ? '&' : '*') << "a held entry's marker is on, an empty one's off";
        }
    };
    expectMarks({techs[0], -1, techs[1], -1, -1, -1, -1, -1, -1});

    // Choosing the technologies changes the marks with the working copy.
    TechnologyList list;
    IListWindowView* previous = RegisterListWindow(kCityEditTechListKind, &list);
    list.chooseTechs = {techs[1], techs[2]};
    ClickView(*e.ChangeButton(3));
    Step(kSlideFrames);
    // The local list is unregistered straight after its use, before the assertions that could
    // leave the test early.
    RegisterListWindow(kCityEditTechListKind, previous);
    ASSERT_EQ(list.runs, 1);
    ASSERT_EQ(list.chosenIds, (std::vector<int32_t>{techs[1], techs[2]}));
    // The chosen technologies move up into the first two marks. The gap that stood at the second
    // entry is gone, and the technology from the tenth entry is now visible.
    expectMarks({techs[1], techs[2], -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(City(c).Get(CF::cityTechs, 0), techs[0]) << "the live city keeps its entries until the apply";
}

TEST_F(CityEditorTest, TheForceColourMarkTakesTheHoldingForcesColourRounded) {
    const int32_t c = ids[0];
    const int32_t forceId = CityForceId(*db, City(c));
    ASSERT_GE(forceId, 0);
    const CForce* force = db->GetForceElement().GetForce(static_cast<uint32_t>(forceId));
    const uint32_t colour = GetForceColour(force->Get(ForceField::colour), kShadeMain);
    // Each of the four bytes is scaled from 0..255 to 0..64 and rounded: 255 becomes 64, 128 gives
    // 32.1 and becomes 32.
    uint32_t rounded = 0;
    for (int shift = 0; shift < 32; shift += 8)
        rounded |= static_cast<uint32_t>(std::lround((colour >> shift & 0xFF) * 64.0 / 255.0)) << shift;
    EXPECT_EQ(EditorForceTint(force), rounded);
    // Without a force the neutral tint is returned, so a null pointer is allowed here.
    EXPECT_EQ(EditorForceTint(nullptr), kNeutralTint);
    CCityEdit& e = Open(c);
    EXPECT_EQ(e.ForceTint(), rounded);
}

TEST_F(CityEditorTest, ThePlayersOwnOfficerMarkShowsInTheCityHeStaysIn) {
    const int32_t c = ids[0], other = ids[1];
    // Finds the first living officer who stays in the first city.
    int32_t officer = -1;
    for (uint32_t id = 0; id < 1500 && officer < 0; ++id)
        if (const CPerson* p = db->GetPersonElement().GetPerson(id); p && p->IsValid() && !p->IsDead() && p->GetCityId() == c)
            officer = static_cast<int32_t>(id);
    ASSERT_GE(officer, 0);
    db->SetProgress(ProgressField::emperor, officer);
    // Each Open drops the editor before it, so the result is read at once and no reference is
    // kept.
    EXPECT_TRUE(Open(c).PlayerOfficerHere());
    EXPECT_FALSE(Open(other).PlayerOfficerHere());
}

TEST_F(CityEditorTest, EachValueDialogTakesItsCaptionsFromTheListColumnsAndReadsItsRecord) {
    const int32_t c = ids[0];
    CCity& city = City(c);
    city.Set(CF::rams, 12);
    city.Set(CF::catapults, 34);
    CDistrict* district = nullptr;
    for (uint32_t id = 0; id < 40 && !district; ++id)
        if (CDistrict* d = db->GetDistrictElement().GetDistrict(id); d && d->IsValid()) district = d;
    ASSERT_NE(district, nullptr);
    district->Set(DistrictField::gold, 4321);
    district->Set(DistrictField::food, 8765);
    // These dialogs are never opened: setting the record is enough for captions, values and limits
    // to be read.
    CCityEditArmsDlg arms;
    arms.SetRecord(&city);
    CCityEditArmamentDlg armament;
    armament.SetRecord(&city);
    CDistrictEditDistrictDlg corps;
    corps.SetRecord(district);
    struct Case {
        const CEditValueDlg* dialog;
        int32_t row;
        const char* caption;
        int32_t value, upper;
    };
    // The numbers 12, 34, 4321 and 8765 were written above, so a row reading the wrong field would
    // show another value.
    const Case cases[] = {
        {&arms, 0, SJ("衝車"), 12, 500},      {&arms, 1, SJ("投石"), 34, 500},
        {&armament, 0, SJ("重装"), city.Get(CF::heavyArmour), 999999},
        {&armament, 4, SJ("連弩"), city.Get(CF::repeatingCrossbows), 999999},
        {&corps, 0, SJ("金"), 4321, 10000000}, {&corps, 1, SJ("兵糧"), 8765, 10000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption);
        EXPECT_TRUE(k.dialog->HasRecord());
        EXPECT_STREQ(k.dialog->RowCaption(k.row), k.caption);
        EXPECT_EQ(k.dialog->Value(k.row), k.value);
        EXPECT_EQ(k.dialog->Lower(k.row), 0);
        EXPECT_EQ(k.dialog->Upper(k.row), k.upper);
    }
    EXPECT_EQ(arms.Rows(), 2);
    EXPECT_EQ(armament.Rows(), 5);
    EXPECT_EQ(corps.Rows(), 2);
    CCityEditArmsDlg none;
    // A null record is allowed: the dialog then has no record and gives 0 for its rows' values.
    none.SetRecord(nullptr);
    EXPECT_FALSE(none.HasRecord());
    EXPECT_EQ(none.Value(0), 0);
}

// The city list of the editor menu: opens the editor of its first row, once.
class FirstCityList final : public IListWindowView {
public:
    // Asks for action 10, which opens the editor, on the first run. On later runs, or when the
    // list is empty, it asks for 1 and the menu goes on.
    int32_t Run(const ListWindowArgs& a) override {
        ++opened;
        if (!a.rows.empty() && a.rows[0].record) firstCity = static_cast<const CCity*>(a.rows[0].record)->GetId();
        GetListContextHolder().RequestAction(a.rows.empty() || opened > 1 ? 1 : 10);
        return 0;
    }
    int opened = 0;
    int32_t firstCity = -1;
};

TEST_F(CityEditorTest, TheEditorMenusCityEntryOpensTheCityEditorOnTheChosenCity) {
    // The views are cleared before and after, because the registry would otherwise keep a pointer
    // to the local list.
    ClearListViews();
    FirstCityList list;
    RegisterListWindow(kCityEditListKind, &list);
    InstallCityEditor();
    CEditQZMainDlg menu;
    KinouWindowRecord record;
    record.db = db.get();
    record.idBase = kEditorMenuIdBase;
    record.priority = kEditorMenuPriority;
    menu.SetUp(record);
    // The button rectangles are relative to the menu window, so its own position is added to get
    // the place of a click.
    const VxRect w = KinouWindowRect(KinouWindowKind::Editor, {kW, kH});
    const VxRect city = KinouButtonRect(KinouWindowKind::Editor, static_cast<int32_t>(EditorMenuEntry::Cities));
    const VxRect back = KinouButtonRect(KinouWindowKind::Editor, kEditorMenuBack);
    // The three clicks are queued before DoModal, which returns only when the menu ends. Their
    // times, 60, 1500 and 3000, leave the editor time to open and to close in between.
    ClickIn(60, w.x + city.x + city.w / 2, w.y + city.y + city.h / 2);
    // The editor, unchanged, is left by a right click; then the menu's "戻る".
    ClickIn(1500, 40, 300, 0, platform::MouseButton::Right);
    ClickIn(3000, w.x + back.x + back.w / 2, w.y + back.y + back.h / 2);
    menu.DoModal();
    EXPECT_GE(list.opened, 1);
    EXPECT_EQ(editorsSeen, 1);
    // The editor must open on the city that the list had in its first row, not on a fixed one.
    EXPECT_EQ(editorCity, list.firstCity);
    EXPECT_EQ(menu.EntriesRun(), 1);
    EXPECT_EQ(Questions(), 0) << "nothing changed: no question";
    RemoveCityEditor();
    ClearListViews();
}

TEST_F(CityEditorTest, TheEditorMenusCityAndDistrictEntriesFollowTheInstalledEditors) {
    struct Case {
        EditorMenuEntry entry;
        void (*install)();
        void (*remove)();
    };
    for (const Case& c : {Case{EditorMenuEntry::Cities, &InstallCityEditor, &RemoveCityEditor},
                          Case{EditorMenuEntry::Districts, &InstallDistrictEditor, &RemoveDistrictEditor}}) {
        // The entry follows the installation alone, so it has to be unavailable before, available
        // after installing, and unavailable again after the removal.
        EXPECT_FALSE(EditorMenuEntryAvailable(c.entry));
        c.install();
        EXPECT_TRUE(EditorMenuEntryAvailable(c.entry));
        c.remove();
        EXPECT_FALSE(EditorMenuEntryAvailable(c.entry));
    }
}

// The district editor: gold and food through the district dialog, the apply of all 40.
class DistrictEditorTest : public CityEditorTest {
protected:
    // Builds on the city fixture's set-up, which also starts the watching, and then collects up to
    // three valid districts in two parallel lists.
    void SetUp() override {
        CityEditorTest::SetUp();
        for (uint32_t id = 0; id < 40 && rows.size() < 3; ++id)
            if (CDistrict* d = db->GetDistrictElement().GetDistrict(id); d && d->IsValid()) {
                rows.push_back({d, 1, 0});
                districts.push_back(static_cast<int32_t>(id));
            }
        ASSERT_GE(districts.size(), 2u);
    }
    CDistrict& District(int32_t id) { return *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
    // Reads the district editor's copy, so OpenDistrict must have run before.
    int32_t WorkingField(int32_t id, const FieldSpec& f) const { return ReadField(district->WorkingRecord(id), f); }
    std::vector<ListItem> rows;
    std::vector<int32_t> districts;
};

TEST_F(DistrictEditorTest, GoldAndFoodGoToTheWorkingCopyUntilApplyWritesEveryDistrict) {
    const int32_t first = districts[0], second = districts[1];
    District(first).Set(DistrictField::gold, 500);
    District(first).Set(DistrictField::food, 600);
    CDistrictEdit& e = OpenDistrict(first, rows);
    EXPECT_FALSE(ApplyEnabled());
    // Both sliders are moved in one visit to the dialog, so a single decision has to take over
    // both rows.
    ChangeWith(*e.ChangeButton(), {Maximum(0), Maximum(1), Decide()});
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_EQ(WorkingField(first, DistrictField::gold), 10000000);
    EXPECT_EQ(WorkingField(first, DistrictField::food), 10000000);
    EXPECT_EQ(District(first).Get(DistrictField::gold), 500);
    ClickRow(1);
    // The first district is no longer the current one, so its values can reach the game only if
    // the apply writes more than the current record.
    ASSERT_EQ(e.CurrentId(), second);
    EXPECT_TRUE(ApplyEnabled());
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(District(first).Get(DistrictField::gold), 10000000);
    EXPECT_EQ(District(first).Get(DistrictField::food), 10000000);
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(DistrictEditorTest, TheSlidersMoveByAHundredAndClosingAsksBeforeDroppingAChange) {
    const int32_t d = districts[0];
    District(d).Set(DistrictField::gold, 500);
    CDistrictEdit& e = OpenDistrict(d, rows);
    ChangeWith(*e.ChangeButton(), {StepUp(0), Decide()});
    // One step adds 100 to the 500.
    EXPECT_EQ(WorkingField(d, DistrictField::gold), 600);
    messages.answers = {0};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(e.Result(), 0) << "\"no\" keeps the editor open";
    // The same closing is tried again with a yes, so the count of questions goes up to 2.
    messages.answers = {1};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(e.Result(), 1) << "\"yes\" closes it";
    EXPECT_EQ(District(d).Get(DistrictField::gold), 500) << "a yes drops the change";
}

TEST_F(DistrictEditorTest, ADistrictWithoutAViceroyShowsEmptyNamesAndThePlaceholderRank) {
    const int32_t d = districts[0];
    // The comparison needs a viceroy at the start, or the first half would already show blanks.
    ASSERT_FALSE(District(d).IsNone(DistrictField::viceroy)) << "the world's district has a viceroy";
    CDistrictEdit& with = OpenDistrict(d, rows);
    // The text is copied, because the next OpenDistrict drops this editor together with its
    // panels.
    const std::string named = with.Panel(0)->ItemText(CParamView2::kCaption);
    EXPECT_NE(named.find_first_not_of(' '), std::string::npos) << "his name and reading";
    // The change is made on the live record, so the editor has to be opened again to take it over.
    District(d).Set(DistrictField::viceroy, FieldNoneValue(DistrictField::viceroy));
    CDistrictEdit& without = OpenDistrict(d, rows);
    // Finding no character other than a blank accepts an empty text as well as one padded with
    // blanks.
    EXPECT_EQ(without.Panel(0)->ItemText(CParamView2::kCaption).find_first_not_of(' '), std::string::npos)
        << "blanks only";
    EXPECT_STREQ(without.Panel(2)->ItemText(CParamView2::kValue).c_str(), SJ("－"));
}

TEST_F(DistrictEditorTest, BackLeavesGoldAndFood) {
    const int32_t d = districts[0];
    District(d).Set(DistrictField::gold, 500);
    CDistrictEdit& e = OpenDistrict(d, rows);
    ChangeWith(*e.ChangeButton(), {Maximum(0), Back()});
    // The slider had moved to its maximum, but without a decision the copy keeps the 500.
    EXPECT_EQ(WorkingField(d, DistrictField::gold), 500);
    EXPECT_FALSE(ApplyEnabled());
}

}  // namespace
