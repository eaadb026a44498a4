// The gallery pages of the officer editor:
//   "officer-editor"          in a game, on the first officer of the menu's list, page "基本";
//   "officer-editor-personal" from the title (edit-data mode, the reset buttons shown), page "個人";
//   "officer-editor-title"    from the title, page "基本" (with the portrait button "顔変更");
//   "officer-ability-dialog"  the ability dialog over the first officer, in a game.
// The regions named for the check: the list, the name line, the panels and change buttons of
// the page shown, the tabs, the reset buttons; the dialog's sliders, fields and buttons.
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/officereditor/PersonEdit.h"
#include "editor/screens/officereditor/PersonEditDialogs.h"
#include "graphics/display/DisplayManager.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "ui/inputs/SliderView.h"

namespace {

// The order here is the order in which Regions lists the buttons, and a button whose id is not in
// this array gets no region.
constexpr int32_t kChangeIds[] = {kChangePerson,   kChangeAbilities, kChangeSkills, kChangeTroopType,
                                  kChangeTactic,   kChangeLifespan,  kChangeLoyalty, kChangePlans,
                                  kChangeLiked,    kChangeDisliked,  kChangePortrait};

// Build makes the world and opens the editor, and Regions then reads the geometry of that open
// editor. Regions uses ListView and NameLine without a check of its own, so it may be called only
// after Build has returned true.
class OfficerEditorPage final : public EditorPageStage {
public:
    OfficerEditorPage(zngl::IMemoryAllocator* a, int32_t page, bool editData) : EditorPageStage(a), page_(page), editData_(editData) {}
    ~OfficerEditorPage() override {
        // Build can return before the editor exists, hence the check. The editor goes first, then
        // the shared edit-person pointer is cleared, and only then is the table it pointed at
        // released. The world is stopped last because the editor and the table were both built on
        // it.
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        SetCurrentEditPersons(nullptr);
        table_.Release();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        items_ = EditorMenuCandidates(world_, EditorMenuEntry::Officers);
        if (items_.empty()) return false;
        const bool editData = editData_;
        // In edit-data mode the table is filled from the world and published before the editor is
        // constructed, so the editor finds it in place from the start. In a game this step is
        // skipped and table_ stays unbuilt.
        if (editData) {
            if (!table_.Build(world_)) return false;
            SetCurrentEditPersons(&table_);
        }
        // The record pointer is untyped. The cast holds because the candidates were asked for with
        // the Officers entry, and the emptiness check above guarantees element 0.
        const auto* first = static_cast<const CPerson*>(items_[0].record);
        editor_ = std::make_unique<CPersonEdit>(world_);
        editor_->SetEditDataMode(editData);
        SetUpEditorList(*editor_, kPersonEditScreenId, items_);
        // The officer is selected by id, not by position in the list. List, selection and page are
        // all set before Open, so the editor opens directly in the state to be shown.
        editor_->SelectPerson(first->Get(PersonField::id));
        editor_->SetCurrentPage(page_);
        editor_->Open();
        return editor_->ListView() != nullptr && editor_->NameLine() != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        out.push_back({"name line", Clip(editor_->NameLine()->GetAbsoluteRect())});
        // The number in the name is the panel's index, not a running count: with panels 0 and 2
        // shown, the regions are "panel 0" and "panel 2". Absent and hidden panels are skipped.
        for (int32_t i = 0; i < editor_->PanelCount(); ++i)
            if (const CParamView2* p = editor_->PanelAt(i); p && p->IsShown())
                out.push_back({"panel " + std::to_string(i), Clip(p->GetAbsoluteRect())});
        // The name carries the value of the id constant, not its place in kChangeIds.
        for (int32_t id : kChangeIds)
            if (const CVexorStrButton* b = editor_->ChangeButton(id); b && b->IsShown())
                out.push_back({"change " + std::to_string(id), Clip(b->GetAbsoluteRect())});
        AddTabs(out, *editor_, kPersonEditPages);
        AddResetButtons(out, *editor_);
        return out;
    }

private:
    int32_t page_;
    bool editData_;
    CEditPersonElement table_;
    // Declared before editor_, so the rows handed to SetUpEditorList outlive the editor.
    std::vector<ListItem> items_;
    std::unique_ptr<CPersonEdit> editor_;
};

// Shows the dialog without an editor behind it: wrapper_ is a page-owned CPerson set on the first
// officer's record, and the dialog is given that wrapper.
class AbilityDialogPage final : public EditorPageStage {
public:
    explicit AbilityDialogPage(zngl::IMemoryAllocator* a) : EditorPageStage(a) {}
    ~AbilityDialogPage() override {
        // The dialog is closed, destroyed and freed while the world still stands, because wrapper_
        // refers to a record of that world.
        if (dialog_) {
            dialog_->Close();
            dialog_->Destroy();
        }
        dialog_.reset();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        const std::vector<ListItem> items = EditorMenuCandidates(world_, EditorMenuEntry::Officers);
        if (items.empty()) return false;
        // The game's limit above 100, as the scenarios set it.
        SetAdjustParamValue(kAbilityLimitParam, 150);
        // List items hand out const records, while the wrapper needs a writable one for a dialog
        // that edits. The item list is local to Build, so only the officer's own record is passed
        // on.
        auto* first = const_cast<CPerson*>(static_cast<const CPerson*>(items[0].record));
        wrapper_.SetDatabase(&world_);
        wrapper_.SetRecord(first->Record());
        dialog_ = std::make_unique<CPersonEditAbilityDlg>(allocator_, false);
        // The officer is set before CreateRecord and Setup run, so both already have a person to
        // work with.
        dialog_->SetRecord(&wrapper_);
        dialog_->Setup(dialog_->CreateRecord());
        dialog_->SetStyle(0);
        dialog_->Open();
        return dialog_->Slider(0) != nullptr && dialog_->DecideButton() != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        // Slider and number field of a row share the row's index in their names.
        for (int32_t i = 0; i < dialog_->Rows(); ++i) {
            out.push_back({"slider " + std::to_string(i), Clip(dialog_->Slider(i)->GetAbsoluteRect())});
            out.push_back({"field " + std::to_string(i), Clip(dialog_->NumberField(i)->GetAbsoluteRect())});
        }
        AddDecideBack(out, *dialog_);
        return out;
    }

private:
    CPerson wrapper_;
    std::unique_ptr<CPersonEditAbilityDlg> dialog_;
};

}  // namespace

// The constructor only stores the page number and the mode; the world and the editor come into
// being in Build.
std::unique_ptr<IGalleryPage> MakeOfficerEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool editData) {
    return std::make_unique<OfficerEditorPage>(allocator, page, editData);
}
std::unique_ptr<IGalleryPage> MakeOfficerAbilityDialogPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<AbilityDialogPage>(allocator);
}
