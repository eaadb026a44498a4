// The gallery pages of the details panels over the command world, force 0 the player's:
//   "city-panel"      the player's city with building work in its first facility slot, a
//                     governor and the player's own officer, on its basic page;
//   "city-technology" the same city on its technology page: the cards and the construction
//                     status;
//   "district-panel"  the player's first district.
// The regions named for the check: the list, the tabs, the command row and the name line
// (the technology page: the cards and the construction status instead of the name line).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "lists/ListReferences.h"
#include "data/AdvisorProgress.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerLists.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/details/CityDetails.h"
#include "ui/details/DistrictDetails.h"

namespace {

// Selects the panel that DetailsPage builds and the regions it reports; City and CityTechnology
// share one panel class and differ in the page opened.
enum class DetailsPageKind { City, CityTechnology, District };

// Build fills world_, then items_, then creates one of the two panels, so at most one of city_ and
// district_ is set. Regions reads its rectangles from that panel and is useful only after Build.
class DetailsPage final : public IGalleryPage {
public:
    DetailsPage(zngl::IMemoryAllocator* a, DetailsPageKind kind) : allocator_(a), kind_(kind) {}
    // The panel is torn down here, while the world, the list items and the reference scope it was
    // built on still exist. Both pointers are null if Build stopped early, hence the tests.
    ~DetailsPage() override {
        if (city_) city_->DestroyPanel();
        if (district_) district_->DestroyPanel();
        city_.reset();
        district_.reset();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        // Leaves force 0 as the sole player among the 40, overriding what the builder set. This
        // has to precede GetPlayerCityId, whose city decides everything shown below.
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world_.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world_.ResetGameData();
        GetGame().SetGameState(0);
        // Held as a member because the scope must outlast Build: the page is drawn after Build
        // returns.
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        const int32_t city = GetPlayerCityId(world_);
        CCity* c = world_.GetCityElement().GetCity(static_cast<uint32_t>(city));
        if (!c) return false;
        if (kind_ != DetailsPageKind::District) {
            for (uint32_t i = 0; i < 40; ++i)
                if (CCity* r = world_.GetCityElement().GetCity(i)) items_.push_back({r, 1, 0});
            // Building work in the first slot.
            if (CHouse* h = world_.GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity)))
                h->Set(HouseField::buildState, 0);
            // The player's own officer stays in the city: the mark beside the markers.
            for (int32_t id = 0; id < 1300; ++id)
                if (GetOfficerCityId(world_, id) == city) {
                    // The search runs upwards and stops at the first match, so the lowest officer
                    // id in the city is taken. With no officer there, the progress field keeps its
                    // value.
                    world_.SetProgress(ProgressField::emperor, id);
                    break;
                }
            city_ = std::make_unique<CDetailsInfoCity>(world_);
            Prepare(*city_, kCityScreenId);
            city_->SetCurrentCity(city);
            // Chosen before Open, so the panel opens directly on the technology page; the City
            // kind keeps the panel's initial page.
            if (kind_ == DetailsPageKind::CityTechnology) city_->SetCurrentPage(2);
            city_->Open();
            return city_->ListView() != nullptr;
        }
        // Lists the districts of every force, not just the player's; records without a force are
        // unused and skipped.
        for (uint32_t i = 0; i < 40; ++i)
            if (CDistrict* d = world_.GetDistrictElement().GetDistrict(i); d && !d->IsNone(DistrictField::force))
                items_.push_back({d, 1, 0});
        district_ = std::make_unique<CDetailsInfoDistrict>(world_);
        Prepare(*district_, kDistrictScreenId);
        // The district comes from the player's city record, so the panel shows the one that city
        // belongs to.
        district_->SetCurrentDistrict(c->Get(CityField::district));
        district_->Open();
        return district_->ListView() != nullptr;
    }

    std::vector<GalleryRegion> Regions() const override {
        // The cast gives both branches a common type, as the two panel classes are unrelated
        // pointers otherwise. Without a panel the result is an empty list.
        const CDetailsInfoBase* p = city_ ? static_cast<const CDetailsInfoBase*>(city_.get()) : district_.get();
        std::vector<GalleryRegion> out;
        if (!p) return out;
        const VxRect area = p->AreaRect(), dialog = p->DialogRect();
        // Rectangles are relative to the dialog, which is itself relative to the area, so both
        // origins are added. With the area at (0, 0) and the dialog at (10, 20), the name line at
        // (191, 9) lands at (201, 29).
        const auto at = [&](const VxRect& x) { return Clip({area.x + dialog.x + x.x, area.y + dialog.y + x.y, x.w, x.h}); };
        out.push_back({"list", at(kDetailsListRect)});
        // Two pitches plus one tab width span three tabs from the left edge of the first to the
        // right edge of the last.
        out.push_back({"tabs", at({kDetailsTabsAt.x, kDetailsTabsAt.y, kDetailsTabPitch * 2 + kDetailsTabSize.x,
                                   kDetailsTabSize.y})});
        out.push_back({"command row", at({DetailsCommandRect(1).x, DetailsCommandRect(1).y, 134, 36})});
        if (kind_ == DetailsPageKind::CityTechnology) {
            // Three columns and three rows of cards: 636 wide and 360 high. The right edge is 170
            // + 636 = 806, short of the status box at 819.
            out.push_back({"cards", at({170, 4, 216 * 2 + 204, 118 * 2 + 124})});
            out.push_back({"construction status", at({819, 4, 186, 360})});
        } else {
            out.push_back({"name line", at({191, 9, 260, 36})});
        }
        return out;
    }

private:
    // items_ must be complete before this call: the panel is given a raw pointer into the vector,
    // and a later push_back could move the storage.
    void Prepare(CDetailsInfoBase& p, int32_t screenId) {
        p.Setup(DetailsCreateRecord(allocator_, screenId));
        p.SetItemList(items_.data());
        p.SetItemCount(static_cast<int32_t>(items_.size()));
    }
    // Intersects with the display. At width 1280, x 1200 with w 134 becomes w 80; a rectangle
    // wholly outside gets a size of 0, not a negative one.
    VxRect Clip(VxRect r) const {
        const int32_t x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int32_t x1 = std::min(width_, r.x + r.w), y1 = std::min(height_, r.y + r.h);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    zngl::IMemoryAllocator* allocator_;
    DetailsPageKind kind_;
    // Declared ahead of words_, items_ and the panels, which refer to it; members are destroyed in
    // reverse order, so the world goes after them.
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    std::vector<ListItem> items_;
    std::unique_ptr<CDetailsInfoCity> city_;
    std::unique_ptr<CDetailsInfoDistrict> district_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeCityPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::City);
}
std::unique_ptr<IGalleryPage> MakeCityTechnologyPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::CityTechnology);
}
std::unique_ptr<IGalleryPage> MakeDistrictPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::District);
}
