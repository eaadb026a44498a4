// The gallery pages of the negotiation's pickers over the sample world on the force
// map's geography, force 0 the player's, its ruler the envoy to the first other force:
//   "negotiation-goods"     the goods picker asking for gold, a third of the maximum set;
//   "negotiation-treasure"  the treasure picker over four treasures of the target, one chosen;
//   "negotiation-prisoner"  the prisoner picker offering four of the target's officers.
// The regions named for the check: the favour, prospect and property panels, the slider
// and the picture list.
#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"
#include "strategy/dialogs/negotiation/PickNegotiationDialogs.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"

namespace negotiation_pages {

// Builds one negotiation picker over a prepared world and records where its parts lie on the page.
// Build settles the envoy and the target force, derives the parties from them and hands over to
// the builder for its kind. That builder makes the dialog's params from the shared parties and
// proposal, opens the dialog, reads its rectangles and then moves it into dialog_. Params
// therefore come after all changes to the proposal, and rectangles after Open. Build answers false
// when there is no usable target or too few candidates.
enum class PickerKind { Goods, Treasure, Prisoner };

class PickerPage final : public GalleryDialogPage<CVexorDialog> {
public:
    PickerPage(zngl::IMemoryAllocator* a, PickerKind kind) : GalleryDialogPage(a), kind_(kind) {}
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        const CForce* own = world_.GetForceElement().GetForce(0);
        if (!own) return false;
        const int32_t envoy = own->Get(ForceField::ruler);
        int32_t target = -1;
        // Force 0 is the player's, so the search starts at 1 and stops at the first force that
        // exists and whose ruler has a district. If force 1 has no such district and force 2 has
        // one, target becomes 2; with no match it stays -1.
        for (int32_t f = 1; f < 40 && target < 0; ++f)
            if (FindForce(world_, f) && NegotiationQuery::RulerDistrictId(world_, f) >= 0) target = f;
        if (target < 0) return false;
        parties_ = DeriveNegotiationParties(world_, envoy, target);
        // The builders use the ids in parties_ without testing them again, so an incomplete set
        // has to end the page here.
        if (!parties_.Complete()) return false;
        proposal_.envoy = envoy;
        proposal_.targetForce = target;
        NegotiationSubDialogPlace place;
        place.allocator = allocator_;
        switch (kind_) {
            case PickerKind::Goods: return BuildGoods(place);
            case PickerKind::Treasure: return BuildTreasure(place);
            case PickerKind::Prisoner: return BuildPrisoner(place);
        }
        return false;
    }

private:
    bool BuildGoods(const NegotiationSubDialogPlace& place) {
        // Both stocks are set before MakeGoodsParams is called, because that call is given this
        // world and its result goes to the dialog as it is.
        world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(parties_.targetDistrict))->Set(DistrictField::gold, 24000);
        world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(parties_.ownDistrict))->Set(DistrictField::gold, 9000);
        GoodsNegotiationParams params = MakeGoodsParams(world_, parties_, proposal_, kButtonRequestGold, {});
        auto d = std::make_unique<CGaikouBusshiCmdDialog>(world_);
        SetUpNegotiationSubDialog(*d, place, kGoodsDialogHeight, kGoodsDialogScreen);
        d->SetParams(params);
        d->SetStyle(kDialogDecide | kDialogCancel);
        d->Open();
        // The division drops the remainder, so a maximum of 1000 enters 333. It is entered on the
        // opened dialog, before the rectangles are read.
        d->EnterAmount(static_cast<uint32_t>(params.maximum / 3));
        for (int32_t i : {0, 1, 2, 5}) regions_.push_back({"panel " + std::to_string(i), Clip(Rect(d->Panel(i)))});
        regions_.push_back({"slider", Clip(d->Slider().GetAbsoluteRect())});
        dialog_ = std::move(d);
        return true;
    }
    bool BuildTreasure(const NegotiationSubDialogPlace& place) {
        std::vector<int32_t> ids;
        for (uint32_t i = 0; i < CItemElement::kCapacity && ids.size() < 4; ++i) {
            CItem* t = world_.GetItemElement().GetItem(i);
            if (!t || !t->IsValid()) continue;
            t->Set(ItemField::ownerForceId, parties_.targetForce);
            ids.push_back(static_cast<int32_t>(i));
        }
        // The second candidate becomes the chosen one, so ids[1] has to exist; two or three
        // treasures are still enough.
        if (ids.size() < 2) return false;
        proposal_.contentKind = kTermItem;
        proposal_.contentValue = ids[1];
        PickNegotiationParams params =
            MakePickParams(parties_, proposal_, kButtonRequestItem, static_cast<int32_t>(ids.size()), {});
        OpenPicker(std::make_unique<CGaikouItemCmdDialog>(world_), params, ids, kItemPickTraits, place);
        return true;
    }
    bool BuildPrisoner(const NegotiationSubDialogPlace& place) {
        // Officers of the target held by the own force: offered in return.
        std::vector<int32_t> ids;
        for (int32_t id = 0; id < 1300 && ids.size() < 4; ++id) {
            const CPerson* p = FindPerson(world_, id);
            if (p && p->GetForceId() == parties_.targetForce && id != parties_.targetRuler) ids.push_back(id);
        }
        if (ids.empty()) return false;
        proposal_.contentKind = kTermGold;
        proposal_.contentValue = 2000;
        PickNegotiationParams params =
            MakePickParams(parties_, proposal_, kButtonOfferPrisoner, static_cast<int32_t>(ids.size()), {});
        // The proposal carries gold here, not an officer, so the chosen candidate is written into
        // the params directly, after MakePickParams has returned and before OpenPicker hands them
        // to the dialog.
        params.choice = ids.front();
        OpenPicker(std::make_unique<CGaikouHoryoCmdDialog>(world_), params, ids, kPrisonerPickTraits, place);
        return true;
    }
    // Opens the picker over the candidates and names its panels, first picture and list button.
    void OpenPicker(std::unique_ptr<CNegotiationPickDialog> d, const PickNegotiationParams& params,
                    const std::vector<int32_t>& ids, const PickDialogTraits& traits,
                    const NegotiationSubDialogPlace& place) {
        // Height and screen come from the traits, which lets one function open both pickers.
        // Params and style are in place before Open. The ids must not be empty, as the first one
        // names a region below: the treasure builder ensures two, the prisoner builder one.
        SetUpNegotiationSubDialog(*d, place, traits.height, traits.screenId);
        d->SetParams(params, ids);
        d->SetStyle(kDialogDecide | kDialogCancel);
        d->Open();
        for (int32_t i = 0; i < d->PanelCount(); ++i)
            regions_.push_back({"panel " + std::to_string(i), Clip(Rect(d->Panel(i)))});
        regions_.push_back({"first picture", Clip(d->PictureRectOf(ids.front()))});
        regions_.push_back({"list button", Clip(d->ListButtonRect())});
        dialog_ = std::move(d);
    }
    static VxRect Rect(const CParamView2& v) { return v.GetAbsoluteRect(); }
    PickerKind kind_;
    NegotiationParties parties_;
    // Build sets the envoy and the target force; the treasure and prisoner builders add the
    // content before making their params, and the goods builder adds none.
    NegotiationProposal proposal_;
};

}  // namespace negotiation_pages

// The kind is fixed here; the world is filled and the dialog opened in Build.
std::unique_ptr<IGalleryPage> MakeNegotiationGoodsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<negotiation_pages::PickerPage>(allocator, negotiation_pages::PickerKind::Goods);
}
std::unique_ptr<IGalleryPage> MakeNegotiationTreasurePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<negotiation_pages::PickerPage>(allocator, negotiation_pages::PickerKind::Treasure);
}
std::unique_ptr<IGalleryPage> MakeNegotiationPrisonerPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<negotiation_pages::PickerPage>(allocator, negotiation_pages::PickerKind::Prisoner);
}
