// The gallery pages of the city view's strips over the sample world on the force map's
// geography, on the player's city with the sample city's sites (every facility kind, one
// site under construction, one upgrade running, two at the top level):
//   "city-posting"       the posting strip open on the gold office, an officer posted;
//   "city-posting-more"  the same with a weak officer posted and the strongest one hovered,
//                        so the value after the posting is the greater;
//   "city-posting-less"  the same with the strongest officer posted and the weakest hovered;
//   "city-construction"  the construction strip open on the granary (the upgrade button).
// The regions named for the check: the strip, its side panel, the first list button and
// the plate of the strip's facility.
#include <array>
#include <memory>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/messages/MessageStore.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/StripFigures.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/SampleCityFacilities.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace city_strip_pages {

class CityStripPage final : public IGalleryPage {
public:
    // The officer the posting panel is drawn for besides the posted one.
    enum class Candidate { None, Stronger, Weaker };
    CityStripPage(zngl::IMemoryAllocator* a, bool construction, Candidate candidate = Candidate::None)
        : allocator_(a), construction_(construction), candidate_(candidate) {}
    ~CityStripPage() override {
        SetCityFacilityWindows(nullptr);
        view_.reset();
        windows_.reset();
        SetFrameBuffer(nullptr);
        if (store_) ShutdownMessageStore();
        if (ownEffects_) ShutdownEffectAnimeManager();
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        if (faces_.Initialise(allocator_)) SetFrameBuffer(&faces_);
        // The skills' effect lines and the questions from the sample data's messages.
        if (messageFiles_.Mount("program", VEXOR_GALLERY_DATA) == 0) store_ = InitMessageStore(messageFiles_);
        BuildMainScreenWorld(world_, 0);
        if (!GetEffectAnimeManager()) {
            ownEffects_ = InitEffectAnimeManager(effects_, 0);
            if (ownEffects_) LoadEffectAnimeData(0);
        }
        city_ = GetPlayerCityId(world_);
        if (city_ < 0) return false;
        PrepareCity();
        windows_ = std::make_unique<CCityFacilityWindows>();
        SetCityFacilityWindows(windows_.get());
        view_ = std::make_unique<CTacDomainCity>(world_);
        if (!view_->Setup(city_, 1, allocator_)) return false;
        view_->Open();
        view_->ShowPartsOf(1, 1, 1, 1, 1);
        view_->SetInputWord(1);
        if (construction_) {
            windows_->OpenConstructionWindow(*view_, city_ * 12 + 1);
        } else {
            windows_->OpenPostingWindow(*view_, city_ * 12);
            // As the pointer over the candidate's button draws it.
            if (candidate_ != Candidate::None && windows_->Posting() && hovered_ >= 0)
                windows_->Posting()->DrawFacilityPanel(hovered_);
        }
        return construction_ ? windows_->Construction() && windows_->Construction()->IsBuilt()
                             : windows_->Posting() && windows_->Posting()->IsBuilt();
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const CView& strip = construction_ ? static_cast<const CView&>(*windows_->Construction())
                                           : static_cast<const CView&>(*windows_->Posting());
        out.push_back({"strip", Clip(strip.GetAbsoluteRect())});
        out.push_back({"side panel", Clip(construction_ ? GetConstructionPanelRect(width_, height_)
                                                        : GetFacilityPanelRect(width_, height_))});
        const CImageListBase* list = construction_ ? static_cast<const CImageListBase*>(windows_->Construction()->List())
                                                   : static_cast<const CImageListBase*>(windows_->Posting()->List());
        if (list)
            for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
                if (const CImageListBtn* b = list->Button(i); b && b->IsShown()) {
                    out.push_back({"first list button", Clip(b->GetAbsoluteRect())});
                    break;
                }
        const VxRect building = view_->BuildingRect(construction_ ? 1 : 0);
        if (building.w > 0) out.push_back({"building", Clip(building)});
        return out;
    }

private:
    void PrepareCity() {
        CCity& city = *world_.GetCityElement().GetCity(static_cast<uint32_t>(city_));
        world::FillSampleCityFacilities(world_, city_);
        for (int32_t s = 0; s < 12; ++s) AssignOfficerToHouse(world_, {city_ * 12 + s, -1, 0});
        if (CDistrict* d = world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(city.Get(CityField::district))))
            d->Set(DistrictField::gold, 60000);
        // An officer at the gold office, one at the granary.
        std::array<int32_t, 16> ids{};
        const int32_t n = ListCityOfficers(world_, city, ids, 0, 0, 0);
        // The list comes strongest first; with a candidate the gold office takes the weakest
        // (a stronger one hovered) or the strongest (a weaker one hovered).
        const int32_t posted = candidate_ == Candidate::Stronger && n > 2 ? ids[n - 1] : n > 0 ? ids[0] : -1;
        if (posted >= 0) AssignOfficerToHouse(world_, {city_ * 12, posted, 0});
        if (n > 1) AssignOfficerToHouse(world_, {city_ * 12 + 1, ids[1], 0});
        if (n > 2) hovered_ = candidate_ == Candidate::Stronger ? ids[0] : candidate_ == Candidate::Weaker ? ids[n - 1] : -1;
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    bool construction_;
    Candidate candidate_;
    int32_t hovered_ = -1;
    CGameData world_;
    std::unique_ptr<CCityFacilityWindows> windows_;
    std::unique_ptr<CTacDomainCity> view_;
    CVexorFrameBuffer faces_;
    zngl::CFileSystem messageFiles_;
    bool store_ = false;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    bool ownEffects_ = false;
    int32_t city_ = -1;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace city_strip_pages

std::unique_ptr<IGalleryPage> MakeCityPostingPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<city_strip_pages::CityStripPage>(allocator, false);
}
std::unique_ptr<IGalleryPage> MakeCityPostingMorePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<city_strip_pages::CityStripPage>(allocator, false,
                                                             city_strip_pages::CityStripPage::Candidate::Stronger);
}
std::unique_ptr<IGalleryPage> MakeCityPostingLessPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<city_strip_pages::CityStripPage>(allocator, false,
                                                             city_strip_pages::CityStripPage::Candidate::Weaker);
}
std::unique_ptr<IGalleryPage> MakeCityConstructionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<city_strip_pages::CityStripPage>(allocator, true);
}
