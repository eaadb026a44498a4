// The force editor through the input queue: the technique tiles' level buttons and the
// "変更" dialog change the current force's working copies only; the apply button writes all
// 40 forces into the game at once; closing with changes not applied asks first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "data/records/Force.h"
#include "data/RuleTables.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/forceeditor/ForceEdit.h"
#include "frame/FrameStep.h"
#include "frame/text/SjisTexts.h"
#include "lists/selection/ListViews.h"
#include "ui/ListContextHolder.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/editor/EditorFixture.h"

namespace {

using namespace tacticstest;
namespace FF = ForceField;
namespace FS = ForceStateField;

// ShowPage steps this many frames after it clicks a tab, so that a test looks at the new page's
// views, or clicks them, once the change of page has had time to end.
constexpr int kSlideFrames = 30;

using DialogStep = std::function<void(CForceEditForceDlg&)>;
using EditorStep = std::function<void(CForceEdit&)>;

// The list window of the editor menu's force entry: chooses its first row.
class FirstRowListWindow final : public IListWindowView {
public:
    // Action 10 goes with a chosen row and action 1 with an empty list. The 0 returned is the
    // index of the first row, so it counts as a choice only together with action 10.
    int32_t Run(const ListWindowArgs& a) override {
        ++opened;
        GetListContextHolder().RequestAction(a.rows.empty() ? 1 : 10);
        return 0;
    }
    int opened = 0;
};

// The test body drives its own editor directly. A dialog, or an editor that the program opens, is
// driven by queued steps that Watch plays while frames run, so the steps have to be queued before
// the click that opens the window.
class ForceEditorTest : public EditorFrameWorld {
protected:
    void SetUp() override {
        EditorFrameWorld::SetUp();
        // items and ids grow together, so row k of the editor's list is force ids[k]; the tests
        // that click row 1 and then expect ids[1] rely on this. Up to four valid forces are taken,
        // and two are enough to go on.
        for (uint32_t id = 0; id < 40 && items.size() < 4; ++id)
            if (CForce* f = db->GetForceElement().GetForce(id); f && f->IsValid()) {
                items.push_back({f, 1, 0});
                ids.push_back(static_cast<int32_t>(id));
            }
        ASSERT_GE(ids.size(), 2u);
        // Player marks that the world brought along are cleared on the collected forces, so that a
        // test wanting a player's force has to name it through MakePlayer.
        for (int32_t id : ids) Force(id).Set(FF::isPlayer, 0);
        WatchFrames(true);
    }
    void TearDown() override {
        // Watching stops first, because Watch compares against the editor and plays steps that
        // capture a test's locals. The editor was built on *db and therefore goes before the base
        // fixture's own teardown.
        WatchFrames(false);
        Close();
        EditorFrameWorld::TearDown();
    }
    // The lookup's result is dereferenced unchecked, so the id has to be one for which the force
    // element has a record.
    CForce& Force(int32_t id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    // Reads the open editor's copy, not the game's record, so an editor must be open. The index i
    // picks one entry of an array field, such as the technique in techLevels or the other force in
    // relation.
    int32_t Working(int32_t id, const FieldSpec& f, int i = 0) const { return ReadField(editor->WorkingRecord(id), f, i); }
    int32_t WorkingState(int32_t id, const FieldSpec& f) const { return ReadField(editor->WorkingState(id), f); }
    void MakePlayer(int32_t id) { Force(id).Set(FF::isPlayer, 1); }
    // An editor left from an earlier call is closed first, which ends the life of the reference
    // that call returned. Tests set the live force's fields before they call this, and close and
    // reopen when they want other live values shown.
    CForceEdit& Open(int32_t force) {
        Close();
        editor = std::make_unique<CForceEdit>(*db);
        return OpenOver(*editor, kForceEditScreenId, items, [force](CForceEdit& e) { e.SelectForce(force); });
    }
    void Close() { Drop(editor); }
    CEditorFrame& Shown() const override { return *editor; }
    void ShowPage(int32_t page) {
        if (editor->CurrentPage() == page) return;
        ClickView(*editor->Tab(page));
        Step(kSlideFrames);
    }
    // Buttons count from 0 and levels from 1, so button 3 asks for level 4. The click goes to the
    // button's coordinates and not to a view of its own, so a test can also click where a hidden
    // button would stand.
    void ClickLevel(int32_t tile, int32_t button) {
        const VxPoint p = editor->Tile(tile)->ButtonCentre(button);
        ClickIn(0, p.x, p.y);
        Step(3);
    }
    void Change(std::vector<DialogStep> steps) {
        steps_ = std::move(steps);
        // The frame count, the last dialog and the number seen start afresh for each change.
        // Without clearing last_, a new dialog placed at the address of an earlier one would pass
        // for the same dialog and not be counted.
        settle_ = 0;
        last_ = nullptr;
        dialogsSeen = 0;
        ClickView(*editor->ChangeButton());
        Step(3);
    }
    // The step is built before a dialog exists, so it keeps the row number and looks up the slider
    // when played. Row 0 is the base fame, row 1 the plan points and row 2 the impression. Being
    // static, it reaches the fixture through Self.
    static DialogStep Maximum(int32_t row) {
        return [row](CForceEditForceDlg& d) { Self()->ClickView(d.Slider(row)->MaximumButton()); };
    }
    static DialogStep Decide() {
        return [](CForceEditForceDlg& d) { Self()->ClickView(*d.DecideButton()); };
    }
    static DialogStep Back() {
        return [](CForceEditForceDlg& d) { Self()->ClickView(*d.BackButton()); };
    }

    static void RightClickAt(int32_t x, int32_t y) { Self()->ClickIn(0, x, y, 0, platform::MouseButton::Right); }

    std::vector<ListItem> items;
    std::vector<int32_t> ids;
    std::unique_ptr<CForceEdit> editor;
    int dialogsSeen = 0;

    static ForceEditorTest* Self() { return Watcher<ForceEditorTest>(); }

private:
    void Watch() override {
        CVexorDisplayManager* d = GetDisplayManager();
        CForceEditForceDlg* dialog = nullptr;
        // The modal view may be a view inside the dialog, so the search climbs through the parents
        // until one of them is the dialog or none is left.
        for (CView* v = d ? d->ModalView() : nullptr; v && !dialog; v = v->Parent())
            dialog = dynamic_cast<CForceEditForceDlg*>(v);
        // Editor steps get their turn only while no dialog is up. An editor step that follows a
        // click on the change button therefore waits until the dialog's own steps have closed it.
        if (!dialog) {
            PlayEditorStep(d);
            return;
        }
        if (dialog != last_) {
            last_ = dialog;
            ++dialogsSeen;
            settle_ = 0;
        }
        // A step is played on every tenth frame of the dialog, so four queued steps fall on its
        // frames 10, 20, 30 and 40. With the queue empty the dialog is left alone and the count
        // simply runs on.
        if (++settle_ < 10 || steps_.empty()) return;
        settle_ = 0;
        DialogStep step = steps_.front();
        // The step is copied and taken off the queue, and the count set back, before it runs. Its
        // click may run frames that come back into Watch, which would otherwise find the same step
        // at the front and play it again.
        steps_.erase(steps_.begin());
        step(*dialog);
    }
    // An editor that the program opened (not the test's own): its steps, once it stood still.
    void PlayEditorStep(CVexorDisplayManager* d) {
        CForceEdit* shown = nullptr;
        for (CView* v = d ? d->ModalView() : nullptr; v && !shown; v = v->Parent()) shown = dynamic_cast<CForceEdit*>(v);
        // The test's own editor is passed over, since the test body clicks it directly. In a test
        // that opens none, the pointer is null and any editor found on the display is played.
        if (!shown || shown == editor.get() || editorSteps.empty()) return;
        // Frames are counted only while such an editor is found without a dialog over it and steps
        // are left, so the wait of 20 frames between two steps does not include the time a dialog
        // was up.
        if (++editorSettle_ < 20) return;
        editorSettle_ = 0;
        EditorStep step = editorSteps.front();
        editorSteps.erase(editorSteps.begin());
        step(*shown);
    }

protected:
    std::vector<EditorStep> editorSteps;
    // Fills the queue without clicking anything, for a dialog that an editor step will open later.
    // Change is for the test's own editor, as it makes the click itself.
    void QueueDialogSteps(std::vector<DialogStep> steps) { steps_ = std::move(steps); }

private:
    std::vector<DialogStep> steps_;
    CForceEditForceDlg* last_ = nullptr;
    int settle_ = 0;
    int editorSettle_ = 0;
};

// Button b stands for level b + 1, bounded by the reachable level. With button 4 and 3 reachable,
// 5 comes down to 3; with nothing reachable, button 0 gives 0 instead of 1. A click on the button
// of the level now held gives 0.
TEST(ForceEditRules, ALevelButtonSetsItsLevelOrClearsTheHighestHeldOne) {
    struct Case {
        int32_t button, level, reachable, expected;
    };
    const Case cases[] = {
        {2, 3, 5, 0},  // the highest held level clicked: cleared
        {4, 3, 5, 5},  // a higher button: that level
        {0, 3, 5, 1},  // a lower held button: down to it
        {4, 1, 3, 3},  // never above the reachable levels
        {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.button << " " << k.level << " " << k.reachable);
        EXPECT_EQ(ForceLevelAfterClick(k.button, k.level, k.reachable), k.expected);
    }
}

TEST_F(ForceEditorTest, LevelButtonsChangeTheWorkingTechniqueOnlyUntilApply) {
    const int32_t f = ids[0];
    Force(f).Set(FF::techLevels, 3, 1);
    Force(f).Set(FF::techLimits, 5, 1);
    CForceEdit& e = Open(f);
    ShowPage(1);
    ASSERT_TRUE(e.Tile(1)->IsShown());
    ASSERT_EQ(e.Tile(1)->TechniqueId(), 1);
    // Level 3 is held and button 2 stands for level 3, so this click takes the technique to 0. The
    // next one starts from 0, where button 3 gives level 4.
    ClickLevel(1, 2);
    EXPECT_EQ(Working(f, FF::techLevels, 1), 0) << "the highest checked level clears the technique";
    ClickLevel(1, 3);
    EXPECT_EQ(Working(f, FF::techLevels, 1), 4);
    EXPECT_EQ(Force(f).Get(FF::techLevels, 1), 3) << "nothing reaches the game before the apply";
    EXPECT_TRUE(ApplyEnabled());
    // The third standard button is this editor's apply button.
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Force(f).Get(FF::techLevels, 1), 4);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(e.IsModified());
}

TEST_F(ForceEditorTest, ATechniqueWithThreeReachableLevelsHidesTheUpperButtons) {
    const int32_t f = ids[0];
    Force(f).Set(FF::techLevels, 1, 4);
    Force(f).Set(FF::techLimits, 3, 4);
    CForceEdit& e = Open(f);
    ShowPage(1);
    CForceEditTechView& tile = *e.Tile(4);
    EXPECT_EQ(tile.Pip(3), TechniquePip::Hidden);
    EXPECT_EQ(tile.Pip(4), TechniquePip::Hidden);
    // With a limit of 3, the buttons for levels 4 and 5 are hidden. ButtonCentre still gives a
    // point for them, but ButtonAt finds no button there and answers -1.
    EXPECT_EQ(tile.ButtonAt(tile.ButtonCentre(4)), -1);
    // The bare level rule would turn button 4 into level 3 here, by its bound. The level stays 1
    // because the tile finds no button at that point, so the rule is not reached.
    ClickLevel(4, 4);
    EXPECT_EQ(Working(f, FF::techLevels, 4), 1) << "a hidden button sets nothing";
    ClickLevel(4, 2);
    EXPECT_EQ(Working(f, FF::techLevels, 4), 3);
    EXPECT_EQ(Force(f).Get(FF::techLevels, 4), 1);
}

TEST_F(ForceEditorTest, TheUniqueTileShowsTheFirstReachableOwnTechnique) {
    const int32_t f = ids[0];
    // Tile 17 stands for the techniques 17 to 21 together. With the limits of all five at 0 there
    // is none to show, and the tile's technique is -1.
    for (int32_t t = 17; t <= 21; ++t) Force(f).Set(FF::techLimits, 0, t);
    CForceEdit& e = Open(f);
    ShowPage(1);
    EXPECT_EQ(e.Tile(17)->TechniqueId(), -1);
    EXPECT_FALSE(e.Tile(17)->IsShown()) << "no own technique: the tile is unbound";
    Close();
    // Two of the five are made reachable, so that the test tells the first one, 19, from just any
    // reachable one.
    Force(f).Set(FF::techLimits, 2, 19);
    Force(f).Set(FF::techLimits, 2, 20);
    CForceEdit& again = Open(f);
    ShowPage(1);
    ASSERT_NE(db->GetTechnologyElement().GetTechnology(19), nullptr);
    EXPECT_EQ(again.Tile(17)->TechniqueId(), 19);
    EXPECT_TRUE(again.Tile(17)->IsShown());
}

TEST_F(ForceEditorTest, ADecidedBaseFameShowsTheFameBeforeAndAfterAndStoresTheLimit) {
    const int32_t f = ids[0];
    Force(f).Set(FF::credit, 3000);
    Force(f).SetState(FS::hisakuPoints, 150);
    // Taken from the live force before the editor opens, as the figure that the dialog's "before"
    // value has to match.
    const int32_t fame = ForceLevel(*db, Force(f));
    Open(f);
    int32_t before = -1, after = -1, mark = -1;
    // The second step reads the dialog after the fame slider went to its maximum and before the
    // decision, so it sees the preview and not a stored result. The locals it captures outlive the
    // dialog, which is done when Change returns.
    Change({Maximum(0),
            [&](CForceEditForceDlg& d) {
                before = d.FameBefore();
                after = d.FameAfter();
                mark = d.FameMark();
            },
            Maximum(1), Decide()});
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_EQ(before, fame);
    // Base fame counts one for one in the force's fame: replacing 3000 by 9999 raises the total by
    // 6999.
    EXPECT_EQ(after, fame - 3000 + 9999);
    EXPECT_EQ(mark, 2);
    EXPECT_EQ(Working(f, FF::credit), 9999);
    // The plan points live in the force's state and not in its record, so they are read through
    // WorkingState. The apply has to write both.
    EXPECT_EQ(WorkingState(f, FS::hisakuPoints), 2000);
    EXPECT_EQ(Force(f).Get(FF::credit), 3000) << "nothing reaches the game before the apply";
    EXPECT_EQ(Force(f).GetState(FS::hisakuPoints), 150);
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Force(f).Get(FF::credit), 9999);
    EXPECT_EQ(Force(f).GetState(FS::hisakuPoints), 2000);
}

TEST_F(ForceEditorTest, TheImpressionRowFollowsThePlayersForce) {
    const int32_t player = ids[0], other = ids[1];
    MakePlayer(player);
    Force(other).SetRelationValue(40, player);
    // The player's force gets a value towards itself that differs from the 0 its disabled row
    // shows. A 30 still there at the end proves that the shown 0 was not written back.
    Force(player).SetRelationValue(30, player);
    struct Case {
        int32_t force;
        bool enabled;
        int32_t shown, stored;
    };
    const Case cases[] = {{other, true, 40, 100}, {player, false, 0, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.force);
        Open(k.force);
        // Both flags start as the opposite of what is expected, so the checks fail if the step
        // that reads the dialog was not played.
        bool enabled = !k.enabled, sliderInput = !k.enabled;
        int32_t shown = -1;
        Change({[&](CForceEditForceDlg& d) {
                    enabled = d.ImpressionEnabled();
                    sliderInput = d.Slider(2)->HasFlag(kViewInput);
                    shown = d.Value(2);
                },
                Maximum(2), Decide()});
        EXPECT_EQ(enabled, k.enabled);
        EXPECT_EQ(sliderInput, k.enabled);
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(Working(k.force, FF::relation, player), k.stored);
        ClickStandard(CVexorDialog::kThirdButton);
        EXPECT_EQ(Force(k.force).Get(FF::relation, player), k.stored);
    }
}

TEST_F(ForceEditorTest, WithoutAPlayersForceTheImpressionIsNeitherShownNorWritten) {
    const int32_t f = ids[0];
    Force(f).SetRelationValue(55, ids[1]);
    Open(f);
    bool enabled = true;
    int32_t shown = -1;
    Change({[&](CForceEditForceDlg& d) {
                enabled = d.ImpressionEnabled();
                shown = d.Value(2);
            },
            Maximum(2), Decide()});
    EXPECT_FALSE(enabled);
    EXPECT_EQ(shown, 0);
    // Without a player's force there is no one entry that a stray write would hit, so the
    // relations to all 40 forces are compared with the live ones.
    for (int32_t other = 0; other < 40; ++other)
        EXPECT_EQ(Working(f, FF::relation, other), Force(f).Get(FF::relation, other)) << other;
}

TEST_F(ForceEditorTest, BackAndARightClickLeaveTheWorkingCopyAfterSlidersMoved) {
    const int32_t f = ids[0];
    Force(f).Set(FF::credit, 1200);
    Open(f);
    // Either way out comes after the slider went to its maximum, so the dialog holds a value other
    // than 1200 when it is left. The right click lands a little inside the title's upper left
    // corner.
    const std::vector<DialogStep> ways[] = {
        {Maximum(0), Back()},
        {Maximum(0), [](CForceEditForceDlg& d) {
             const VxRect r = d.Title()->GetAbsoluteRect();
             RightClickAt(r.x + 20, r.y + 10);
         }}};
    for (const auto& way : ways) {
        Change(way);
        EXPECT_EQ(dialogsSeen, 1);
        EXPECT_EQ(Working(f, FF::credit), 1200);
        EXPECT_FALSE(ApplyEnabled());
    }
}

TEST_F(ForceEditorTest, ADecidedChangeSurvivesAnotherForceAndCloseAsksBeforeDroppingIt) {
    const int32_t first = ids[0], second = ids[1];
    Force(first).Set(FF::credit, 100);
    Force(second).Set(FF::credit, 200);
    CForceEdit& e = Open(first);
    Change({Maximum(0), Decide()});
    ClickRow(1);
    ASSERT_EQ(e.CurrentId(), second);
    EXPECT_TRUE(e.ChangedFlag());
    EXPECT_TRUE(ApplyEnabled());
    // Answer 0 is "no" and 1 is "yes". The decide button and the cancel button both ask while a
    // change is unapplied, and the count of questions runs on from 1 to 2.
    messages.answers = {0};
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(e.IsOpen()) << "\"no\" keeps the editor open";
    messages.answers = {1};
    ClickStandard(CVexorDialog::kCancel);
    EXPECT_EQ(Questions(), 2);
    EXPECT_EQ(e.BackFlag(), 1);
    EXPECT_EQ(Force(first).Get(FF::credit), 100) << "\"yes\" drops the unapplied change";
}

TEST_F(ForceEditorTest, TheApplyWritesEveryForceAndTheTitleNamesTheForce) {
    const int32_t first = ids[0], second = ids[1];
    Force(first).Set(FF::credit, 100);
    Force(second).Set(FF::credit, 200);
    Force(second).Set(FF::techLevels, 0, 0);
    Force(second).Set(FF::techLimits, 5, 0);
    CForceEdit& e = Open(first);
    EXPECT_FALSE(e.TitleText().empty());
    EXPECT_EQ(e.ColourMultiplier(), GetForceColorTint(Force(first).Get(FF::colour), kShadeMain));
    EXPECT_TRUE(e.ColourTile().IsVisible());
    Change({Maximum(0), Decide()});
    ClickRow(1);
    ShowPage(1);
    // Technique 0 stands at level 0 with a limit of 5, so button 4 takes it to 5. Now each of the
    // two forces holds a change of its own, and one apply has to write both.
    ClickLevel(0, 4);
    EXPECT_EQ(Force(first).Get(FF::credit), 100);
    EXPECT_EQ(Force(second).Get(FF::techLevels, 0), 0);
    ClickStandard(CVexorDialog::kThirdButton);
    EXPECT_EQ(Force(first).Get(FF::credit), 9999) << "the force edited before the current one is written too";
    EXPECT_EQ(Force(second).Get(FF::credit), 200);
    EXPECT_EQ(Force(second).Get(FF::techLevels, 0), 5);
    EXPECT_FALSE(ApplyEnabled());
    ClickStandard(CVexorDialog::kDecide);
    EXPECT_EQ(Questions(), 0) << "nothing left to lose: no question";
}

TEST_F(ForceEditorTest, EachPageShowsItsOwnViewsAndTheTitleStandsOnBoth) {
    const int32_t f = ids[0];
    CForceEdit& e = Open(f);
    for (int32_t page : {0, 1}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        EXPECT_TRUE(e.Panel(CForceEdit::kTitlePanel)->IsShown());
        EXPECT_EQ(e.Panel(CForceEdit::kBaseFamePanel)->IsShown(), page == 0);
        EXPECT_EQ(e.ChangeButton()->IsShown(), page == 0);
        EXPECT_EQ(e.Portrait().IsVisible(), page == 0);
        EXPECT_EQ(e.Panel(CForceEdit::kFirstHeading)->IsShown(), page == 1);
        EXPECT_EQ(e.Tile(0)->IsShown(), page == 1);
    }
}

TEST_F(ForceEditorTest, ThePlanPanelNamesThePlanInForceAndItsMonths) {
    const int32_t f = ids[0];
    const CHisaku* plan = db->GetHisakuElement().GetHisaku(0);
    ASSERT_NE(plan, nullptr);
    // Plan 0 is a real plan and -1 means none, so the test also shows that id 0 is not taken for
    // an empty entry.
    Force(f).Set(FF::activeHisaku, 0);
    Force(f).Set(FF::hisakuTurns, 3);
    CForceEdit& e = Open(f);
    EXPECT_FALSE(e.PlanTexts()[0].empty());
    EXPECT_EQ(e.PlanTexts()[0], std::string(plan->GetText(HisakuField::name)));
    EXPECT_EQ(e.PlanTexts()[1], std::string(SJ("期間")) + " 3");
    EXPECT_EQ(e.Panel(CForceEdit::kPlanPanel)->ItemText(CParamView2::kCaption), SJ("発動中秘策"));
    Close();
    Force(f).Set(FF::hisakuTurns, 0);
    Force(f).Set(FF::activeHisaku, -1);
    CForceEdit& none = Open(f);
    EXPECT_EQ(none.PlanTexts()[0], "");
    EXPECT_EQ(none.PlanTexts()[1], "");
}

TEST_F(ForceEditorTest, TheEditorMenusForceEntryOpensTheEditorWhoseApplyChangesTheLiveForce) {
    // Other list windows are dropped, so that the menu meets the one registered here. That one is
    // a local of the test, which is why the list views are cleared again before it ends.
    ClearListViews();
    FirstRowListWindow list;
    RegisterListWindow(kForceEditListKind, &list);
    InstallForceEditor();
    std::vector<int32_t> all;
    for (uint32_t id = 0; id < 40; ++id)
        if (CForce* force = db->GetForceElement().GetForce(id); force && force->IsValid()) {
            // Every valid force starts with the same value, so a change that reached the wrong
            // force shows up in the loop at the end.
            force->Set(FF::credit, 1234);
            all.push_back(static_cast<int32_t>(id));
        }
    int32_t opened = -1, before = -1;
    // One click opens the dialog, the next step notes the live value and applies, and the last
    // leaves the editor. They are queued ahead because ChooseForceToEdit returns only after the
    // editor has been worked through.
    editorSteps = {
        [&](CForceEdit& e) {
            opened = e.CurrentId();
            ClickView(*e.ChangeButton());
        },
        [&](CForceEdit& e) {
            before = Force(opened).Get(FF::credit);
            ClickView(*e.StandardButton(CVexorDialog::kThirdButton));
        },
        [&](CForceEdit& e) { ClickView(*e.StandardButton(CVexorDialog::kCancel)); },
    };
    QueueDialogSteps({Maximum(0), Decide()});
    KinouWindowRecord record;
    record.db = db.get();
    record.idBase = kEditorMenuIdBase;
    record.priority = kEditorMenuPriority;
    CEditQZMainDlg menu;
    menu.SetUp(record);
    menu.ChooseForceToEdit();
    RemoveForceEditor();
    ClearListViews();
    EXPECT_EQ(list.opened, 1);
    ASSERT_NE(std::find(all.begin(), all.end(), opened), all.end()) << "the editor opened on a listed force";
    EXPECT_TRUE(editorSteps.empty());
    EXPECT_EQ(before, 1234) << "the decided value waited for the apply";
    for (int32_t id : all) EXPECT_EQ(Force(id).Get(FF::credit), id == opened ? kForceBaseFameMax : 1234) << id;
    EXPECT_EQ(Questions(), 0) << "applied: the back button asks nothing";
}

TEST_F(ForceEditorTest, TheEditorMenusForceEntryFollowsTheInstalledEditor) {
    // Checked before, during and after the installation: the entry is available only while an
    // editor is installed, and the test leaves none behind.
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Forces));
    InstallForceEditor();
    EXPECT_TRUE(EditorMenuEntryAvailable(EditorMenuEntry::Forces));
    RemoveForceEditor();
    EXPECT_FALSE(EditorMenuEntryAvailable(EditorMenuEntry::Forces));
}

}  // namespace
