// The gallery page of the item editor:
//   "item-editor"  the editor on the first treasure of the command world, held by a serving
//                  officer, over the list of the world's treasures.
// The regions named for the check: the editor's list, title and value panels, the two change
// buttons and the tab.
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "editor/screens/itemeditor/ItemEdit.h"
#include "graphics/display/DisplayManager.h"
#include "tools/gallery/editor/EditorPageStage.h"

namespace {

// Opens the item editor on item 0 of the command world after giving that item to a serving
// officer, and reports the rectangles of the editor's parts. Build changes the owner first, then
// collects the valid items and opens the editor over them. The entries point at the world's own
// records, so they show the new owner. Regions uses the list and both change buttons unchecked,
// which Build's return value vouches for.
class ItemEditorPage final : public EditorPageStage {
public:
    explicit ItemEditorPage(zngl::IMemoryAllocator* a) : EditorPageStage(a) {}
    ~ItemEditorPage() override {
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        CItem* item = world_.GetItemElement().GetItem(0);
        if (!item) return false;
        // The search takes the first valid, serving person among ids 0 to 359 and stops there. If
        // there is none, the item keeps its owner and the page is still built.
        for (uint32_t i = 0; i < 360; ++i)
            if (CPerson* p = world_.GetPersonElement().GetPerson(i); p && p->IsValid() && p->IsServing()) {
                // The force id is set to -1 as the officer becomes the owner, so no earlier force
                // id stays on the item beside him.
                item->SetOwnerForceId(-1);
                item->SetOwner(static_cast<int32_t>(i));
                break;
            }
        for (uint32_t i = 0; i < static_cast<uint32_t>(kItemEditItems); ++i)
            if (CItem* t = world_.GetItemElement().GetItem(i); t && t->IsValid()) items_.push_back({t, 1, 0});
        if (items_.empty()) return false;
        editor_ = std::make_unique<CItemEdit>(world_);
        SetUpEditorList(*editor_, kItemEditScreenId, items_);
        // The number matches the item fetched at the top of Build, the one whose owner was
        // changed.
        editor_->SelectItem(0);
        editor_->Open();
        return editor_->ListView() != nullptr && editor_->ForceButton() != nullptr && editor_->OfficerButton() != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        // Names carry the panel's index, so they start at kTitlePanel's value. Null panels are
        // skipped and leave a gap in the numbering.
        for (int32_t i = CItemEdit::kTitlePanel; i < CItemEdit::kPanels; ++i)
            if (const CParamView2* p = editor_->Panel(i))
                out.push_back({"panel " + std::to_string(i), Clip(p->GetAbsoluteRect())});
        out.push_back({"force change", Clip(editor_->ForceButton()->GetAbsoluteRect())});
        out.push_back({"officer change", Clip(editor_->OfficerButton()->GetAbsoluteRect())});
        if (const CVexorStrButton* tab = editor_->Tab(0)) out.push_back({"tab", Clip(tab->GetAbsoluteRect())});
        return out;
    }

private:
    // The editor reads this vector's storage directly, so it must stay unchanged while the editor
    // exists.
    std::vector<ListItem> items_;
    std::unique_ptr<CItemEdit> editor_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeItemEditorPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ItemEditorPage>(allocator);
}
