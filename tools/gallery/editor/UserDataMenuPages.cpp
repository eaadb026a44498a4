// The gallery pages of the menus of the player's own data: "new-item-menu" (seven created
// items, the first two owned) and "new-officer-menu" (nine new officers and an unlocked
// special officer). Both take their names from the sample world's own items and officers.
// The regions: the caption and counter, the column captions, the list and the buttons.
#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/screens/menus/NewBushouMenuDialog.h"
#include "editor/screens/menus/NewItemMenuDialog.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "startup/flow/ButtonMenu.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"

namespace {

// Only the first seven created-item slots are filled; the others stay as ClearUserItem leaves
// them.
constexpr int32_t kShownItems = 7;
constexpr int32_t kShownOfficers = 9;

// All created-item slots are cleared before the first is filled, so nothing the sample world put
// there mixes with the rows made here.
void FillCreatedItems(CGameData& db) {
    CItemElement& items = db.GetItemElement();
    for (int32_t k = 0; k < kUserItemCount; ++k) items.GetItem(static_cast<uint32_t>(kFirstUserItem + k))->ClearUserItem();
    for (int32_t k = 0; k < kShownItems; ++k) {
        // Every third item lends its name and reading: k = 0, 1, 2 take items 0, 3, 6, and the
        // last, k = 6, takes item 18.
        const CItem* from = items.GetItem(static_cast<uint32_t>(k * 3));
        CItem* to = items.GetItem(static_cast<uint32_t>(kFirstUserItem + k));
        if (!from || !to) continue;
        to->SetText(ItemField::name, from->GetText(ItemField::name));
        to->SetText(ItemField::reading, from->GetText(ItemField::reading));
        // The remainders keep the kinds in range if more items are shown. With seven items the
        // item kind is simply 0 to 6, while the effect kind runs 0 to 4 and then 0, 1.
        to->SetItemKind(k % 22);
        to->SetEffectKind(k % 5);
        to->SetEffectValue(5 + k);
        to->Set(ItemField::value, 30 + 7 * k);
        // The raw owner ids are 1 for k = 0 and 5 for k = 1. The later items get no owner here.
        if (k < 2) to->SetOwnerIdRaw(k * 4 + 1);
    }
}

// Works in two passes: the names of ids 1000 to 1299 are overwritten, then some of those ids
// receive copies. The order matters, since targets 1000 to 1008 and 1152 all lie in that range and
// would lose their names again.
void FillNewOfficers(CGameData& db) {
    CPersonElement& people = db.GetPersonElement();
    for (int32_t id = 1000; id < 1300; ++id) {
        CPerson* p = people.GetPerson(static_cast<uint32_t>(id));
        p->SetText(PersonField::familyName, "");
        p->SetText(PersonField::givenName, "");
    }
    // Copies both names and the six listed number fields; every other field of the target keeps
    // its value. A further field to be shown in the menu has to be added to this list.
    const auto copy = [&](int32_t fromId, int32_t toId) {
        const CPerson* from = people.GetPerson(static_cast<uint32_t>(fromId));
        CPerson* to = people.GetPerson(static_cast<uint32_t>(toId));
        to->SetText(PersonField::familyName, from->GetText(PersonField::familyName));
        to->SetText(PersonField::givenName, from->GetText(PersonField::givenName));
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics, &PersonField::birthYear, &PersonField::deathYear})
            to->Set(*f, from->Get(*f));
    };
    // The sources are spread over the sample officers: k = 0 takes person 2, k = 1 person 7, and k
    // = 8 person 42 for id 1008.
    for (int32_t k = 0; k < kShownOfficers; ++k) copy(k * 5 + 2, 1000 + k);
    copy(60, 1152);
    // Copying the data does not unlock the officer; that is a separate step, which is given the id
    // alone and not db.
    UnlockSpecialPerson(1152);
}

// One page serves both menus because their dialogs offer the same calls; only the dialog type and
// the fill function differ. A further dialog fits if it has the same panels, buttons, List, Rows
// and Busy.
template <class Dialog>
class UserDataMenuPage final : public SampleDataPageStage {
public:
    UserDataMenuPage(zngl::IMemoryAllocator* a, void (*fill)(CGameData&)) : SampleDataPageStage(a), fill_(fill) {}
    ~UserDataMenuPage() override {
        // The dialog is released before the services it was opened under are stopped.
        ReleasePageDialog(dialog_);
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        CGameData& db = StartSampleWorld(width, height);
        // The data is written before the dialog is constructed, so it is there whenever the dialog
        // collects its rows.
        fill_(db);
        dialog_ = std::make_unique<Dialog>();
        DialogCreateRecord r = ButtonMenuRecord(16, 0x10000, -1);
        r.allocator = allocator_;
        dialog_->SetUp(r);
        dialog_->Open();
        // Steps frames until the dialog has finished opening. The limit of 40 keeps Build from
        // looping forever if it stays busy; the result is then decided by the list and its rows
        // alone.
        for (int i = 0; i < 40 && dialog_->Busy(); ++i) StepFrame();
        return dialog_->List() != nullptr && !dialog_->Rows().empty();
    }

    std::vector<GalleryRegion> Regions() const override {
        const auto clip = [&](const VxRect& x) { return Clip(x); };
        const VxRect counter = dialog_->CounterPanel().GetAbsoluteRect();
        const VxRect caption = dialog_->CaptionPanel(0).GetAbsoluteRect();
        const VxRect firstColumn = dialog_->CaptionPanel(1).GetAbsoluteRect();
        const VxRect list = dialog_->List()->GetAbsoluteRect();
        const VxRect b0 = dialog_->CommandButton(0).GetAbsoluteRect();
        const VxRect bn = dialog_->CommandButton(dialog_->ButtonCount() - 1).GetAbsoluteRect();
        // The first and last regions span several controls, from the left edge of the first to the
        // right edge of the last. With a caption at x = 10 and a counter at x = 200, 50 wide, the
        // width is 200 + 50 - 10 = 240. The list region covers only the top 72 pixels.
        return {{"caption and counter", clip({caption.x, caption.y, counter.x + counter.w - caption.x, caption.h})},
                {"column captions", clip({firstColumn.x, firstColumn.y, list.w - 20, firstColumn.h})},
                {"list", clip({list.x, list.y, list.w - 20, 36 * 2})},
                {"buttons", clip({b0.x, b0.y, bn.x + bn.w - b0.x, b0.h})}};
    }

private:
    void (*fill_)(CGameData&);
    std::unique_ptr<Dialog> dialog_;
};

}  // namespace

// The fill function is bound here but runs in Build, once the sample world exists.
std::unique_ptr<IGalleryPage> MakeNewItemMenuPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<UserDataMenuPage<CNewItemMenuDialog>>(allocator, &FillCreatedItems);
}
std::unique_ptr<IGalleryPage> MakeNewOfficerMenuPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<UserDataMenuPage<CNewBushouMenuDialog>>(allocator, &FillNewOfficers);
}
