// The gallery pages of the force editor:
//   "force-editor"             the editor on the player's force of the command world, its
//                              basic page;
//   "force-editor-techniques"  the same on its technique page;
//   "force-editor-dialog"      the value dialog ("勢力") open over the editor, on another force.
// The regions named for the check: the editor's list, title and value panels, the change
// button, the tiles and tabs; the dialog's title, rows, fame panel and buttons.
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "editor/screens/forceeditor/ForceEdit.h"
#include "graphics/display/DisplayManager.h"
#include "rules/officers/OfficerLists.h"
#include "tools/gallery/editor/EditorPageStage.h"

namespace {

class ForceEditorPage final : public EditorPageStage {
public:
    ForceEditorPage(zngl::IMemoryAllocator* a, int32_t page, bool dialog) : EditorPageStage(a), page_(page), dialog_(dialog) {}
    ~ForceEditorPage() override {
        if (value_) value_->Destroy();
        value_.reset();
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        const int32_t player = GetPlayerForceId(world_);
        int32_t shown = -1;
        for (uint32_t id = 0; id < static_cast<uint32_t>(kForceEditForces); ++id)
            if (CForce* f = world_.GetForceElement().GetForce(id); f && f->IsValid()) {
                ListItem item;
                InitListItem(item);
                item.record = f;
                items_.push_back(item);
                const int32_t fid = static_cast<int32_t>(id);
                // The dialog shows a force other than the player's: its impression row is open.
                if (shown < 0 || (dialog_ ? fid != player && shown == player : fid == player)) shown = fid;
            }
        if (items_.empty()) return false;
        editor_ = std::make_unique<CForceEdit>(world_);
        SetUpEditorList(*editor_, kForceEditScreenId, items_);
        editor_->SelectForce(shown);
        editor_->SetCurrentPage(page_);
        editor_->Open();
        if (dialog_) {
            value_ = std::make_unique<CForceEditForceDlg>(world_, editor_->EditedForce());
            value_->Load();
            value_->Prepare(allocator_);
            value_->Open();
            return value_->DecideButton() != nullptr && value_->Slider(0) != nullptr;
        }
        return editor_->ListView() != nullptr && editor_->ChangeButton() != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (value_) {
            AddValueRows(out, *value_);
            if (value_->FamePanel()) out.push_back({"fame", Clip(value_->FamePanel()->GetAbsoluteRect())});
            AddDecideBack(out, *value_);
            return out;
        }
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        out.push_back({"title", Clip(editor_->Panel(CForceEdit::kTitlePanel)->GetAbsoluteRect())});
        if (page_ == 0) {
            for (int32_t i = CForceEdit::kFirstBasicPanel; i < CForceEdit::kFirstHeading; ++i)
                if (const CParamView2* p = editor_->Panel(i))
                    out.push_back({"panel " + std::to_string(i), Clip(p->GetAbsoluteRect())});
            out.push_back({"change", Clip(editor_->ChangeButton()->GetAbsoluteRect())});
        } else {
            for (int32_t i = 0; i < kForceEditTiles; ++i)
                if (const CForceEditTechView* t = editor_->Tile(i); t && t->IsShown())
                    out.push_back({"tile " + std::to_string(i), Clip(t->GetAbsoluteRect())});
        }
        AddTabs(out, *editor_, kForceEditPages);
        return out;
    }

private:
    int32_t page_;
    bool dialog_;
    std::vector<ListItem> items_;
    std::unique_ptr<CForceEdit> editor_;
    std::unique_ptr<CForceEditForceDlg> value_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeForceEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool dialog) {
    return std::make_unique<ForceEditorPage>(allocator, page, dialog);
}
