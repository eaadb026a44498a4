// The title's tactics list through the input queue: the list window opens the tactics
// editor on a clicked row, an applied change is written to the tactics edit file when the
// list is left, and a new game takes the file's numbers.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "editor/screens/tactics/TacticsEdit.h"
#include "editor/screens/tactics/TacticsEditMenu.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/MilitaryColumns.h"
#include "lists/selection/ListViews.h"
#include "lists/windows/ListWindowViews.h"
#include "startup/flow/TitleMenus.h"
#include "tests/editor/TacticsEditorFixture.h"
#include "ui/inputs/SliderView.h"
#include "ui/lists/ListBox.h"

namespace {

using namespace tacticstest;

// What the player does next, and on which screen.
enum class Act { ListRow, ListCancel, WarUp, Apply, Decide, Back, ResetOne };
struct Move {
    Act act;
    int32_t row = 0;
};

class TacticsEditListTest : public TacticsEditorWorld {
protected:
    void SetUp() override {
        TacticsEditorWorld::SetUp();
        ClearListViews();
        InstallListWindows();
        InstallTacticsEditor();
        SetFrameSlot(FrameSlot::PeerToPeer, &TacticsEditListTest::Frame, this);
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        RemoveTacticsEditor();
        RemoveListWindows();
        ClearListViews();
        TacticsEditorWorld::TearDown();
    }
    static CListBox* ListWindow() { return dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow()); }
    static CTacticsEdit* Editor() {
        CVexorDisplayManager* d = GetDisplayManager();
        for (CView* v = d ? d->ModalView() : nullptr; v; v = v->Parent())
            if (auto* e = dynamic_cast<CTacticsEdit*>(v)) return e;
        return nullptr;
    }
    static bool OnList(Act a) { return a == Act::ListRow || a == Act::ListCancel; }

    std::deque<Move> steps;
    int32_t listsSeen = 0;
    int32_t editorsSeen = 0;
    // Each time the list opened: the "編集" column's texts of tactics 0 and 1.
    std::vector<std::pair<std::string, std::string>> editedMarks;
    static constexpr int32_t kEditedColumn = 23;

private:
    static void Frame(void* self, uint32_t) { static_cast<TacticsEditListTest*>(self)->Drive(); }
    void Drive() {
        CListBox* list = ListWindow();
        CTacticsEdit* editor = Editor();
        if (list && list != lastList_) {
            lastList_ = list;
            ++listsSeen;
            // The list's "編集" column, as the list shows it now.
            if (const ColumnDescriptor* c = GetTacticColumn(kEditedColumn); c && c->text)
                editedMarks.push_back({c->text(&Tactic(0)), c->text(&Tactic(1))});
        }
        if (editor && editor != lastEditor_) {
            lastEditor_ = editor;
            ++editorsSeen;
        }
        if (steps.empty()) return;
        const Move s = steps.front();
        const bool ready = OnList(s.act) ? list != nullptr : editor != nullptr && editor->IsOpen();
        if (!ready) {
            settle_ = 0;
            return;
        }
        if (++settle_ < 20) return;
        settle_ = 0;
        steps.pop_front();
        if (OnList(s.act)) {
            const VxRect r = list->ListRectOnScreen();
            const int32_t y = r.y + list->LineHeight() / 2 + list->LineHeight() * s.row;
            if (s.act == Act::ListRow)
                ClickIn(0, r.x + 40, y);
            else
                ClickIn(0, r.x + 40, y, 0, platform::MouseButton::Right);
            return;
        }
        switch (s.act) {
            case Act::WarUp: ClickView(editor->Slider(4)->StepUpButton()); break;
            case Act::Apply: ClickView(*editor->StandardButton(CVexorDialog::kThirdButton)); break;
            case Act::Decide: ClickView(*editor->StandardButton(CVexorDialog::kDecide)); break;
            case Act::Back: ClickView(*editor->StandardButton(CVexorDialog::kCancel)); break;
            case Act::ResetOne: ClickView(*editor->ResetButton(0)); break;
            default: break;
        }
    }
    CListBox* lastList_ = nullptr;
    CTacticsEdit* lastEditor_ = nullptr;
    int settle_ = 0;
};

TEST_F(TacticsEditListTest, TheListOffersTheTacticsThatCostAnythingByTheirIds) {
    // Tactic 2 costs nothing; an invalid tactic is left out too.
    const std::vector<ListItem> items = TacticsEditListItems(*db);
    ASSERT_FALSE(items.empty());
    int32_t last = -1;
    for (const ListItem& item : items) {
        const auto* t = static_cast<const CTactics*>(item.record);
        const int32_t id = t->Get(TF::id);
        EXPECT_GT(id, last);
        last = id;
        EXPECT_NE(id, 2);
        EXPECT_GT(t->Get(TF::commandCost), 0) << id;
    }
    EXPECT_EQ(static_cast<const CTactics*>(items[0].record), &Tactic(0));
    EXPECT_EQ(static_cast<const CTactics*>(items[1].record), &Tactic(1));
}

TEST_F(TacticsEditListTest, AnAppliedChangeIsWrittenWhenTheListIsLeftAndANewGameTakesIt) {
    ASSERT_NE(GetTitleMenuSeams().editors[kEditTactics], nullptr);
    // The second row (tactic 1, war up 20): one step up, apply, back to the list with the
    // decide button, then out of the list.
    steps = {{Act::ListRow, 1}, {Act::WarUp}, {Act::Apply}, {Act::Decide}, {Act::ListCancel}};
    RunTacticsEditList(*db);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(editorsSeen, 1);
    EXPECT_EQ(listsSeen, 2);
    EXPECT_EQ(Tactic(1).Get(TF::tacticValues[0]), 21);
    // Back in the list the applied tactic is marked as edited, the other is not.
    ASSERT_EQ(editedMarks.size(), 2u);
    EXPECT_EQ(editedMarks[0].second, "");
    EXPECT_EQ(editedMarks[1].first, "");
    EXPECT_EQ(editedMarks[1].second, SJ("○"));
    const std::string file = ReadAll(EditFilePath());
    ASSERT_EQ(file.size(), kEditTacticsFileBytes);
    const auto* record = reinterpret_cast<const uint8_t*>(file.data()) + 20 + kTacticRecordBytes;
    EXPECT_EQ(ReadField(record, TF::tacticValues[0]), 21);
    // A new game over the scenario's numbers takes the file's.
    Tactic(1).Set(TF::tacticValues[0], 20);
    ASSERT_EQ(ApplyEditTacticsAtNewGame(*db), 1);
    EXPECT_EQ(Tactic(1).Get(TF::tacticValues[0]), 21);
}

TEST_F(TacticsEditListTest, LeavingWithoutAnApplyWritesNoFileEvenAfterAReset) {
    // The back button leaves the editor and the list with it.
    steps = {{Act::ListRow, 0}, {Act::WarUp}, {Act::ResetOne}, {Act::Back}};
    messages.answers = {1};
    RunTacticsEditList(*db);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(editorsSeen, 1);
    EXPECT_EQ(listsSeen, 1);
    EXPECT_FALSE(std::filesystem::exists(EditFilePath()));
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -30);
}

TEST_F(TacticsEditListTest, TheListStartsFromTheFileAndKeepsItWhenNothingIsApplied) {
    // A file from an earlier visit: tactic 0's war at -40.
    {
        CTacticsEditManager m;
        ASSERT_TRUE(m.Create(*db));
        WriteField(m.GetEditTactics(0), TF::tacticValues[0], -40);
        ASSERT_EQ(SaveEditTacticsData(m), 1);
    }
    const std::string before = ReadAll(EditFilePath());
    ASSERT_EQ(before.size(), kEditTacticsFileBytes);
    steps = {{Act::ListRow, 0}, {Act::Decide}, {Act::ListCancel}};
    int32_t shownWar = 0;
    RunTacticsEditList(*db);
    (void)shownWar;
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(editorsSeen, 1);
    // The file's tactic differs from the scenario's: the list marks it from the start.
    ASSERT_FALSE(editedMarks.empty());
    EXPECT_EQ(editedMarks[0].first, SJ("○"));
    EXPECT_EQ(editedMarks[0].second, "");
    // The live tactic carries the file's number; with nothing applied the file stays.
    EXPECT_EQ(Tactic(0).Get(TF::tacticValues[0]), -40);
    EXPECT_EQ(ReadAll(EditFilePath()), before);
}

}  // namespace
