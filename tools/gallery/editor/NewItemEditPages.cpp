// The gallery pages of the new-item edit dialog over a created item made from the sample
// world's first item (owned by officer 1): "new-item-edit" (the item page: fields, values,
// picture and owner), "new-item-kind" (the kind and effect page) and "new-item-picture" (the
// picture page). The regions: the page's parts and the standard buttons.
#include <algorithm>
#include <memory>
#include <string_view>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/UserMade.h"
#include "editor/screens/items/ItemEditManager.h"
#include "editor/screens/items/NewItemEditDialog.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "startup/flow/ButtonMenu.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"

namespace {

// Puts a made-up item into the first user item slot, opens the real edit dialog on it and reports
// which rectangles of the screen to look at. The dialog's constructor takes no item, so Build
// passes the choice through the shared item edit manager before creating the dialog. A mode other
// than 0 is reached by a simulated click on the item page, and Build succeeds if the dialog's own
// edit mode then equals the requested one. Regions reads its positions from the live dialog, so it
// needs a finished Build.
class NewItemEditPage final : public SampleDataPageStage {
public:
    NewItemEditPage(zngl::IMemoryAllocator* a, int32_t mode) : SampleDataPageStage(a), mode_(mode) {}
    // The dialog goes first, while the item id and the services it was opened with are still in
    // place. Left to the member destructors, it would outlive services_.Stop(). The manager is
    // shared, so its id goes back to -1 and the next page does not inherit this item.
    ~NewItemEditPage() override {
        ReleasePageDialog(dialog_);
        GetItemEditManager().SetCurrentItemId(-1);
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        CGameData& db = StartSampleWorld(width, height);
        CItemElement& items = db.GetItemElement();
        CItem* item = items.GetItem(kFirstUserItem);
        const CItem* from = items.GetItem(0);
        // The slot is cleared before it is filled, so that what is not set below does not carry
        // over from an earlier item.
        item->ClearUserItem();
        db.GetMakeItemElement().GetMakeItem(0)->Clear();
        item->SetText(ItemField::name, from->GetText(ItemField::name));
        // A reading in half-width katakana ("ｾｲｺｳｹﾝ"), which the sample items leave empty.
        item->SetText(ItemField::reading, from->GetText(ItemField::reading).empty()
                                              ? std::string_view("\xBE\xB2\xBA\xB3\xB9\xDD")
                                              : from->GetText(ItemField::reading));
        item->SetItemKind(1);
        item->SetEffectKind(1);
        item->SetEffectValue(7);
        item->Set(ItemField::value, 60);
        item->Set(ItemField::grantedSkill, 3);
        item->SetOwnerIdRaw(1);
        SetItemPicture(*item, 12);
        GetItemEditManager().SetCurrentItemId(kFirstUserItem);
        dialog_ = std::make_unique<CNewItemEditDlg>();
        DialogCreateRecord r = ButtonMenuRecord(0x50000, 4096, kNewItemEditContextCode);
        r.allocator = allocator_;
        dialog_->SetUp(r);
        dialog_->Open();
        // The page's button as a press would report it.
        if (mode_ != 0) {
            // Mode 1 presses the picture button; any other non-zero mode presses the kind and
            // effect button.
            const int32_t button = mode_ == 1 ? kPictureButtonId : kKindEffectButtonId;
            // The 4096 is the same number given to ButtonMenuRecord above; if one changes, the
            // click no longer carries the button's id.
            dialog_->OnEvent(ViewNotification::Make(ViewNotify::Click, 4096 + kItemPageOffset + button, 0));
        }
        for (int i = 0; i < 4; ++i) StepFrame();
        return dialog_->EditMode() == mode_;
    }

    std::vector<GalleryRegion> Regions() const override {
        const auto clip = [&](const VxRect& x) { return Clip(x); };
        // Keeps the corner and width and limits the height: a 300 high rectangle cut at 136
        // becomes 136 high, a 100 high one stays as it is.
        const auto cut = [](const VxRect& r, int32_t h) { return VxRect{r.x, r.y, r.w, std::min(r.h, h)}; };
        std::vector<GalleryRegion> out;
        if (mode_ == 0) {
            CItemEditView& v = dialog_->ItemPage();
            const VxRect page = v.GetAbsoluteRect();
            // These parts are fixed offsets from the page's corner, not asked from widgets, so
            // they must follow a change of layout. With the page at (100, 50), the picture region
            // starts at (700, 50) and the owner region at (700, 286).
            out.push_back({"fields", clip({page.x, page.y, 560, 84})});
            out.push_back({"values", clip({page.x, page.y + 126, 560, 120})});
            out.push_back({"picture", clip({page.x + 600, page.y, 180, 180})});
            out.push_back({"owner", clip({page.x + 600, page.y + 236, 96, 124})});
        } else if (mode_ == 1) {
            CItemStillEditView& v = dialog_->StillPage();
            const VxRect page = v.GetAbsoluteRect();
            out.push_back({"preview", clip({page.x, page.y, 290, 290})});
            out.push_back({"thumbnails", clip({page.x + 320, page.y + 44, 452, 268})});
            out.push_back({"pages", clip({page.x, page.y + 340, 576, 36})});
        } else {
            CItemKindEffectEditView& v = dialog_->KindPage();
            out.push_back({"kinds", clip(cut(v.KindRadio().GetAbsoluteRect(), 136))});
            out.push_back({"effects", clip(v.EffectRadio().GetAbsoluteRect())});
            out.push_back({"amount", clip(v.AmountSlider().GetAbsoluteRect())});
            out.push_back({"buttons", clip(v.DecideButton().GetAbsoluteRect())});
        }
        return out;
    }

private:
    int32_t mode_;
    std::unique_ptr<CNewItemEditDlg> dialog_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeNewItemEditPage(zngl::IMemoryAllocator* allocator, int32_t mode) {
    return std::make_unique<NewItemEditPage>(allocator, mode);
}
