// A person changes a tactic from the title: the windowed program's services on the headless
// backend over the sample data, its input given by a script under the virtual clock. From
// the title through the main menu's edit entry to "戦法編集", the tactics list, the editor on
// its first tactic (the cost one step up, applied, decided), out of the list and the edit
// menu, and quit. The tactics edit file holds the change, and a new game takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "editor/TacticsEdit.h"
#include "editor/UserData.h"
#include "editor/screens/tactics/TacticsEdit.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/MenuHost.h"
#include "startup/screens/StartupTitle.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "tests/app/TitleEditWalk.h"
#include "ui/inputs/SliderView.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"

namespace {

namespace fs = std::filesystem;
namespace TF = TacticsField;

class TacticsEditWalk : public programwalk::TitleEditWalk {
protected:
    TacticsEditWalk() : TitleEditWalk("vexor-tacticswalk", kTacticsButton) {}

    bool Editor(CView*) override {
        CTacticsEdit* editor = programwalk::ScriptedPerson::FindShown<CTacticsEdit>();
        if (!editor) return false;
        if (!editor->IsOpen()) return true;
        if (editorSteps_ == 0) {
            tactic_ = editor->CurrentId();
            costBefore_ = editor->LiveTactic() ? editor->LiveTactic()->Get(TF::commandCost) : -1;
            Press(editor->Slider(0)->StepUpButton());
        } else if (editorSteps_ == 1) {
            Press(*editor->StandardButton(CVexorDialog::kThirdButton));
        } else if (editorSteps_ == 2) {
            Press(*editor->StandardButton(CVexorDialog::kDecide));
        }
        ++editorSteps_;
        return true;
    }

    static constexpr int32_t kTacticsButton = 3;
    int editorSteps_ = 0;
    int32_t tactic_ = -1, costBefore_ = -1;
};

TEST_F(TacticsEditWalk, AChangedTacticIsSavedFromTheTitleAndANewGameTakesIt) {
    Walk();
    ExpectTheWayInAndOut();
    EXPECT_EQ(editorSteps_, 3);
    ASSERT_GE(tactic_, 0);
    ASSERT_GT(costBefore_, 0);
    const int32_t costAfter = std::min(costBefore_ + 10, 90);
    // The file holds the tactic with its new cost.
    std::ifstream in(root_ / "docs/Marbledun/Vexor/EDITQZ/EditTacticsData.vxr", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    ASSERT_EQ(file.size(), kEditTacticsFileBytes);
    const auto* record =
        reinterpret_cast<const uint8_t*>(file.data()) + 20 + static_cast<std::size_t>(tactic_) * kTacticRecordBytes;
    EXPECT_EQ(ReadField(record, TF::commandCost), costAfter);
    // A new game over the scenario's tactics takes the edits (the edit-data option allows them).
    ASSERT_EQ(LoadScenario(0), 1);
    CGameData& db = GetGameData();
    const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic_));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Get(TF::commandCost), costBefore_);
    UserDataOptions options;
    options.enabled = true;
    options.editReflection = 0;
    PrepareUserDataForNewGame(db, options);
    EXPECT_EQ(t->Get(TF::commandCost), costAfter);
}

}  // namespace
