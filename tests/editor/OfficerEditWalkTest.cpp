// A person changes an officer from the title: the windowed program's services on the headless
// backend over the sample data, its input given by a script under the virtual clock. From the
// title through the main menu's edit entry to "武将編集", the officer list, the editor on its
// first officer (his leadership raised to the top in the ability dialog, applied, decided),
// out of the list and the edit menu, and quit. The officer edit file holds the change, and a
// new game takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "editor/OfficerFiles.h"
#include "editor/UserData.h"
#include "editor/screens/officereditor/PersonEdit.h"
#include "editor/screens/officereditor/PersonEditDialogs.h"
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
namespace PF = PersonField;

class OfficerEditWalk : public programwalk::TitleEditWalk {
protected:
    OfficerEditWalk() : TitleEditWalk("vexor-officerwalk", kOfficersButton) {}

    bool Editor(CView* modal) override {
        if (auto* dialog = dynamic_cast<CPersonEditAbilityDlg*>(modal)) {
            if (dialogSteps_ == 0) {
                dialogLimit_ = static_cast<int32_t>(dialog->Slider(0)->Maximum());
                Press(dialog->Slider(0)->MaximumButton());
            } else if (dialogSteps_ == 1) {
                chosen_ = dialog->Value(0);
                Press(*dialog->DecideButton());
            }
            ++dialogSteps_;
            return true;
        }
        CPersonEdit* editor = programwalk::ScriptedPerson::FindShown<CPersonEdit>();
        if (!editor) return false;
        if (!editor->IsOpen()) return true;
        if (editorSteps_ == 0) {
            officer_ = editor->CurrentId();
            editData_ = editor->EditDataMode();
            before_ = editor->LivePerson() ? editor->LivePerson()->Get(PF::leadership) : -1;
            Press(*editor->ChangeButton(kChangeAbilities));
        } else if (editorSteps_ == 1) {
            Press(*editor->StandardButton(CVexorDialog::kThirdButton));
        } else if (editorSteps_ == 2) {
            Press(*editor->StandardButton(CVexorDialog::kDecide));
        }
        ++editorSteps_;
        return true;
    }

    static constexpr int32_t kOfficersButton = 1;
    int editorSteps_ = 0, dialogSteps_ = 0;
    int32_t officer_ = -1, before_ = -1, chosen_ = -1, dialogLimit_ = -1;
    bool editData_ = false;
};

TEST_F(OfficerEditWalk, AnOfficersRaisedLeadershipIsSavedFromTheTitleAndANewGameTakesIt) {
    Walk();
    ExpectTheWayInAndOut();
    EXPECT_EQ(dialogSteps_, 2);
    EXPECT_EQ(editorSteps_, 3);
    EXPECT_TRUE(editData_) << "from the title the editor records edit data";
    EXPECT_EQ(dialogLimit_, 100) << "no more than 100 from the title";
    EXPECT_EQ(chosen_, 100);
    ASSERT_GE(officer_, 0);
    ASSERT_GT(before_, 0);
    ASSERT_LT(before_, 100) << "the sample's first listed officer leaves room to raise";
    // The file holds the officer's entry, edited, with the new leadership.
    std::ifstream in(root_ / "docs/Marbledun/Vexor/EDITQZ" / kEditDataFileName, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    ASSERT_EQ(file.size(), 20u + kEditPersonBlockBytes);
    const auto* record = reinterpret_cast<const uint8_t*>(file.data()) + 20 + static_cast<std::size_t>(officer_) * kEditPersonBytes;
    EXPECT_EQ(ReadField(record, EditPersonField::edited), 1);
    EXPECT_EQ(ReadField(record, EditPersonField::leadership), 100);
    // A new game over the scenario's officers takes the edit.
    ASSERT_EQ(LoadScenario(0), 1);
    CGameData& db = GetGameData();
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer_));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Get(PF::leadership), before_);
    ApplySavedOfficerEdits(db);
    EXPECT_EQ(p->Get(PF::leadership), 100);
}

}  // namespace
