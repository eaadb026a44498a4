// The gallery pages of the secret plans over the sample world on the force map's geography,
// force 0 the player's:
//   "plan-anime"  the activation window in a frame of its counter roll (the player's plan
//                 countered by an officer of the neighbour);
//   "stratagems"  the stratagem dialog with three proposals, the third beyond the points;
//   "plan-cards"  the plan-card dialog choosing a developed plan to give up.
// The regions named for the check: the window's pieces, or each card.
#include <array>
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "strategy/dialogs/cards/KensakuCmdDialog.h"
#include "strategy/screen/plans/HisakuAnime.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

enum class PlanPageKind { Anime, Stratagems, Cards };

class PlanPage final : public IGalleryPage {
public:
    PlanPage(zngl::IMemoryAllocator* a, PlanPageKind kind) : allocator_(a), kind_(kind) {}
    ~PlanPage() override {
        if (anime_) anime_->Release();
        anime_.reset();
        if (stratagems_) stratagems_->Destroy();
        stratagems_.reset();
        if (cards_) cards_->Destroy();
        cards_.reset();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        // The dialogs' title banners are sample texts.
        services_.Start(allocator_, {true, kind_ != PlanPageKind::Anime});
        BuildMainScreenWorld(world_, 0);
        CForce& player = *world_.GetForceElement().GetForce(0);
        const int32_t ruler = player.Get(ForceField::ruler);
        switch (kind_) {
            case PlanPageKind::Anime: {
                // The plan's user and the officer who counters it are officers of the two
                // forces, not their rulers: a plate names the officer's force (its ruler)
                // above the officer, and a ruler's plate would say his name twice.
                record_ = {OfficerOf(0), OfficerOf(1), 3, 62, 1, 1, 0};
                anime_ = std::make_unique<CTacHisakuAnime>(world_);
                if (!anime_->Setup(nullptr)) return false;
                anime_->DrawStill(1, &record_, 4, 40);
                return true;
            }
            case PlanPageKind::Stratagems: {
                player.Set(ForceField::activeHisaku, 4);
                player.Set(ForceField::hisakuTurns, 6);
                player.SetState(ForceStateField::hisakuPoints, 300);
                StratagemProposalState s;
                s.city = GetPlayerCityId(world_);
                s.proposals.count = 3;
                s.proposals.proposers = {ruler, ruler + 1, ruler + 2};
                s.proposals.kinds = {kStratagemExtend, kStratagemSupport, kStratagemOwn};
                s.proposals.costs = {40, 120, 900};
                s.proposals.chances = {90, 60, 20};
                s.proposals.amounts = {2, 0, 0};
                stratagems_ = std::make_unique<CKensakuCmdDialog>(world_);
                SetUpCommandDialog(*stratagems_, CommandDialogShape{1024, 410, kStratagemDialogScreen}, allocator_, allocator_);
                stratagems_->SetState(s);
                stratagems_->SetStyle(kDialogDecide | kDialogCancel);
                stratagems_->Open();
                return stratagems_->CardCount() == 3;
            }
            case PlanPageKind::Cards: {
                for (int i = 0; i < 3; ++i) player.Set(ForceField::secretPlans, 5 + i * 11, i);
                cards_ = std::make_unique<CHisakuCmdDialog>(world_);
                SetUpCommandDialog(*cards_, CommandDialogShape{1024, 360, kHisakuDialogScreen}, allocator_, allocator_);
                cards_->SetMode(kHisakuDialogReplace);
                cards_->SetForceCandidates(&player);
                cards_->SuppressOpeningRemark(true);
                cards_->SetPreselectedPlan(16);
                cards_->SetStyle(kDialogDecide | kDialogCancel);
                cards_->Open();
                return cards_->CardCount() == 3;
            }
        }
        return false;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (anime_) {
            const VxRect w = anime_->GetAbsoluteRect();
            const auto at = [&](const VxRect& r) { return Clip({w.x + r.x, w.y + r.y, r.w, r.h}); };
            out.push_back({"roll band", at({300, 230, 680, 110})});
            out.push_back({"roll pieces", at({136, 80, 680, 120})});
            out.push_back({"left name plate", at({133, 382, 380, 74})});
            out.push_back({"right name plate", at({767, 382, 380, 74})});
        }
        if (stratagems_)
            for (int32_t i = 0; i < stratagems_->CardCount(); ++i)
                out.push_back({"proposal card " + std::to_string(i), Clip(stratagems_->CardScreenRect(i))});
        if (cards_)
            for (int32_t i = 0; i < cards_->CardCount(); ++i)
                out.push_back({"plan card " + std::to_string(i), Clip(cards_->CardScreenRect(i))});
        return out;
    }

private:
    // The first officer of the force who is not its ruler (the ruler when he is alone).
    int32_t OfficerOf(int32_t force) {
        const int32_t ruler = world_.GetForceElement().GetForce(static_cast<uint32_t>(force))->Get(ForceField::ruler);
        std::array<int32_t, CPersonElement::kCapacity> officers{};
        const int32_t n = ListForceOfficers(world_, force, officers);
        for (int32_t i = 0; i < n; ++i)
            if (officers[static_cast<std::size_t>(i)] != ruler) return officers[static_cast<std::size_t>(i)];
        return ruler;
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    PlanPageKind kind_;
    CGameData world_;
    HisakuAnimeParams record_{};
    std::unique_ptr<CTacHisakuAnime> anime_;
    std::unique_ptr<CKensakuCmdDialog> stratagems_;
    std::unique_ptr<CHisakuCmdDialog> cards_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakePlanAnimePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<PlanPage>(allocator, PlanPageKind::Anime);
}
std::unique_ptr<IGalleryPage> MakeStratagemsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<PlanPage>(allocator, PlanPageKind::Stratagems);
}
std::unique_ptr<IGalleryPage> MakePlanCardsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<PlanPage>(allocator, PlanPageKind::Cards);
}
