// The gallery pages of the city view's dialogs over the sample world on the force map's
// geography, force 0 the player's, in the ruler's city with two laboratories, a workshop
// and a talent office built:
//   "city-research"             the technique page;
//   "city-research-officers"    the researcher page for the first open technique;
//   "city-production"           the production posting dialog over the workshop at work;
//   "city-talent"               the talent posting dialog over the office's recruiter.
// The regions named for the check: the dialog's controls.
#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "frame/Game.h"
#include "engine/FileSystem.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/city/ProductionPostingDialog.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "strategy/dialogs/city/TalentPostingDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Stages one of four city dialogs over a generated world, the kind chosen by the factory functions
// at the end. The page's Build makes the world, finds the player's city and lets PrepareCity fill
// it, then the switch creates the dialog for the kind. Each case runs in the same order: set up
// the control with its shape, give it the city, order or house, set the style, open it, read the
// control rectangles into regions_, and hand the dialog to dialog_. The house ids the production
// and talent cases need come from PrepareCity, so the city must be prepared before the switch.
enum class CityDialogPageKind { Techniques, Researchers, Production, Talent };

class CityDialogPage final : public GalleryDialogPage<CCityCmdDialog> {
public:
    CityDialogPage(zngl::IMemoryAllocator* a, CityDialogPageKind kind) : GalleryDialogPage(a), kind_(kind) {}

    // False when the player has no city, when the researcher page finds no open technique, or when
    // no region is left at the end.
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        city_ = GetPlayerCityId(world_);
        if (city_ < 0) return false;
        // Also sets the technique levels and limits, which must stand before the Researchers case
        // computes its states from this world.
        PrepareCity();
        const auto centred = [&](int32_t w, int32_t h) { return CommandDialogShape{w, h, -1, -1}; };
        switch (kind_) {
            case CityDialogPageKind::Techniques: {
                auto page = std::make_unique<CStrategyKenkyuuCmdDialog>(world_);
                CommandDialogShape shape = centred(1024, kTechniquePageHeight);
                shape.screenId = kResearchDialogScreen;
                SetUpCommandDialog(*page, shape, allocator_, allocator_, kCommandDialogControlBase);
                page->SetCity(city_);
                page->SetStyle(kDialogCancel);
                page->Open();
                // Hidden buttons are passed over and the loop ends at four regions. The label
                // carries the button's index, not the region's: with buttons 0, 2 and 3 shown, the
                // names are "technique 0", "technique 2" and "technique 3".
                for (int32_t i = 0; i < kResearchTechniques && regions_.size() < 4; ++i)
                    if (page->Button(i).Shown()) regions_.push_back({"technique " + std::to_string(i), page->Button(i).GetAbsoluteRect()});
                // The move leaves page null, so the rectangles have to be read before it.
                dialog_ = std::move(page);
                break;
            }
            case CityDialogPageKind::Researchers: {
                std::array<int32_t, kResearchTechniques> states{};
                ComputeCityResearchStates(world_, city_, states);
                const auto open = std::find(states.begin(), states.end(), kResearchOpen);
                if (open == states.end()) return false;
                auto page = std::make_unique<CStrategyKenkyuuSelectBushouCmdDialog>(world_);
                CommandDialogShape shape = centred(1024, kResearcherPageHeight);
                shape.screenId = kResearchDialogScreen;
                SetUpCommandDialog(*page, shape, allocator_, allocator_, kCommandDialogControlBase);
                // The position in states is the technique's number: if entries 0 and 1 are not
                // open and entry 2 is, open - begin gives 2.
                page->SetOrder(city_, static_cast<int32_t>(open - states.begin()));
                page->SetStyle(kDialogDecide | kDialogCancel);
                page->Open();
                for (int32_t i = 0; i < 2; ++i) regions_.push_back({"officer " + std::to_string(i), page->Widget(i).GetAbsoluteRect()});
                dialog_ = std::move(page);
                break;
            }
            case CityDialogPageKind::Production: {
                auto page = std::make_unique<CHaizokuSeizouCmdDialog>(world_);
                SetUpCommandDialog(*page, CommandDialogShape{kProductionDialogWidth, kProductionDialogHeight, 0, -1}, allocator_, allocator_,
                                kCommandDialogControlBase);
                // The house id of the workshop, to which PrepareCity has already tried to give a
                // production order.
                page->Init(workshop_);
                page->SetFourthProduct(FindFourthProduct(world_, city_));
                page->SetStyle(kDialogDecide | kDialogCancel);
                page->Open();
                regions_.push_back({"products", page->ProductGroupRect()});
                // An empty strip has no front element to read, so -1 stands in for the officer's
                // id.
                const int32_t first = page->Strip().Ids().empty() ? -1 : page->Strip().Ids().front();
                regions_.push_back({"officer strip", page->Strip().ButtonRectOf(first)});
                dialog_ = std::move(page);
                break;
            }
            case CityDialogPageKind::Talent: {
                auto page = std::make_unique<CHaizokuZinzaiCmdDialog>(world_);
                SetUpCommandDialog(*page, CommandDialogShape{kTalentDialogWidth, kTalentDialogHeight, kTalentDialogScreen, -1}, allocator_,
                                allocator_, kTalentControlBase);
                page->Init(office_);
                page->SetStyle(kDialogDecide | kDialogCancel);
                page->Open();
                for (int32_t i = 0; i < 3; ++i) regions_.push_back({"policy " + std::to_string(i), page->PolicyButton(i).GetAbsoluteRect()});
                dialog_ = std::move(page);
                break;
            }
        }
        ClipRegions();
        return !regions_.empty();
    }

private:
    // Design kind k at level 1.
    int32_t DesignOf(int32_t kind) {
        // Scans the designs in id order, passing over missing ones, and returns the first match,
        // or -1 when none fits.
        for (uint32_t d = 0; d < CHouseDesignElement::kCapacity; ++d) {
            const CHouseDesign* design = world_.GetHouseDesignElement().GetHouseDesign(d);
            if (design && design->Get(HouseDesignField::houseKind) == kind && design->Get(HouseDesignField::level) == 1)
                return static_cast<int32_t>(d);
        }
        return -1;
    }
    // Puts a level 1 facility of the kind into one of the city's slots and returns its house id.
    // Houses are numbered city by city, so slot 2 of city 3 is 3 * kHouseSlotsPerCity + 2. The
    // slot must lie below kHouseSlotsPerCity, or the id would fall into the next city's houses.
    int32_t Build(int32_t kind, int32_t slot) {
        const int32_t id = city_ * kHouseSlotsPerCity + slot;
        CHouse& house = *world_.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
        SetFacilityDesign(DesignOf(kind), house);
        house.Set(HouseField::buildState, 1);
        return id;
    }
    // The facilities come first because the orders at the end name the workshop and the office by
    // the ids stored here.
    void PrepareCity() {
        Build(5, 0);
        Build(5, 1);
        workshop_ = Build(3, 2);
        office_ = Build(6, 3);
        CForce& f = *world_.GetForceElement().GetForce(0);
        for (int32_t t = 0; t < kResearchTechniques; ++t) {
            // Levels run 0, 1, 2, 0, 1, 2 over the techniques, so technique 4 gets 4 % 3 = 1. With
            // the limit at 3, each level stays below it and the page shows a mix of progress.
            f.Set(ForceField::techLevels, t % 3, t);
            f.Set(ForceField::techLimits, 3, t);
        }
        // Gold is kept by the district, not the city, so it is reached through the city's district
        // field; a city without a district gets none.
        if (CDistrict* d = world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(world_.GetCityElement().GetCity(
                static_cast<uint32_t>(city_))->Get(CityField::district))))
            d->Set(DistrictField::gold, 40000);
        std::vector<int32_t> officers(1300);
        // The list call fills the buffer and returns its count; shrinking to that count keeps the
        // ids written and drops the unused zeros, which would otherwise read as officer 0.
        officers.resize(static_cast<std::size_t>(ListCityOfficers(world_, city_, officers, 0, 0, 0)));
        // Each order takes its own officer, the first and second of the list. With fewer than two,
        // neither order is issued.
        if (officers.size() >= 2) {
            IssueProductionOrder(world_, {workshop_, officers[0], 2, 0});
            IssueTalentOrder(world_, {office_, officers[1], kTalentSearch, -1, 0});
        }
    }

    CityDialogPageKind kind_;
    int32_t city_ = -1;
    // House ids, -1 until PrepareCity has built the two facilities.
    int32_t workshop_ = -1;
    int32_t office_ = -1;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeCityResearchPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityDialogPage>(allocator, CityDialogPageKind::Techniques);
}
std::unique_ptr<IGalleryPage> MakeCityResearchOfficersPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityDialogPage>(allocator, CityDialogPageKind::Researchers);
}
std::unique_ptr<IGalleryPage> MakeCityProductionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityDialogPage>(allocator, CityDialogPageKind::Production);
}
std::unique_ptr<IGalleryPage> MakeCityTalentPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityDialogPage>(allocator, CityDialogPageKind::Talent);
}
