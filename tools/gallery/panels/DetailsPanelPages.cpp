// The gallery pages of the details panels over the command world, force 0 the player's:
//   "city-panel"      the player's city with building work in its first facility slot, a
//                     governor and the player's own officer, on its basic page;
//   "city-technology" the same city on its technology page: the cards and the construction
//                     status;
//   "district-panel"  the player's first district;
//   "officer-panel", "officer-panel-biography", "officer-panel-plans"
//                     the player's ruler's first officer, hurt, with a court-rank bonus, a
//                     treasure and three secret plans, on each of the three pages;
//   "item-panel"      the first treasure, held by an officer of the player's city;
//   "result-panel"    the player's city's last month: one result of each facility category;
//   "card-panel"      the player's first owned online card (its master card drawn by the
//                     stand-in card pictures), with its tactic.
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
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/details/CityDetails.h"
#include "ui/details/DistrictDetails.h"
#include "ui/details/ItemDetails.h"
#include "ui/details/NetCardDetails.h"
#include "data/records/NetRecords.h"
#include "ui/details/PersonDetails.h"
#include "ui/details/ResultDetails.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageStore.h"
#include <cstring>
#include "ui/widgets/pictures/FaceCache.h"
#include "data/RuleTables.h"
#include "data/records/Item.h"
#include "data/records/Person.h"

namespace {

enum class DetailsPageKind { City, CityTechnology, District, Person, Item, Result, Card };

class DetailsPage final : public IGalleryPage {
public:
    DetailsPage(zngl::IMemoryAllocator* a, DetailsPageKind kind, int32_t page = 0) : allocator_(a), kind_(kind), page_(page) {}
    ~DetailsPage() override {
        if (city_) city_->DestroyPanel();
        if (district_) district_->DestroyPanel();
        if (person_) person_->DestroyPanel();
        if (item_) item_->DestroyPanel();
        item_.reset();
        if (card_) card_->DestroyPanel();
        card_.reset();
        if (result_) {
            if (result_->IsOpen()) result_->Close();
            result_->ReleaseWidgets();
            result_->Destroy();
        }
        result_.reset();
        city_.reset();
        district_.reset();
        person_.reset();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        services_.Start(allocator_, {false, true});
        BuildPlayerCommandWorld(world_);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        const int32_t city = GetPlayerCityId(world_);
        CCity* c = world_.GetCityElement().GetCity(static_cast<uint32_t>(city));
        if (!c) return false;
        if (kind_ == DetailsPageKind::City || kind_ == DetailsPageKind::CityTechnology) {
            for (uint32_t i = 0; i < 40; ++i)
                if (CCity* r = world_.GetCityElement().GetCity(i)) items_.push_back({r, 1, 0});
            // Building work in the first slot.
            if (CHouse* h = world_.GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity)))
                h->Set(HouseField::buildState, 0);
            // The player's own officer stays in the city: the mark beside the markers.
            for (int32_t id = 0; id < 1300; ++id)
                if (GetOfficerCityId(world_, id) == city) {
                    world_.SetProgress(ProgressField::emperor, id);
                    break;
                }
            city_ = std::make_unique<CDetailsInfoCity>(world_);
            Prepare(*city_, kCityScreenId);
            city_->SetCurrentCity(city);
            if (kind_ == DetailsPageKind::CityTechnology) city_->SetCurrentPage(2);
            city_->Open();
            return city_->ListView() != nullptr;
        }
        if (kind_ == DetailsPageKind::Person) return BuildPerson(*c);
        if (kind_ == DetailsPageKind::Item) return BuildItem(*c);
        if (kind_ == DetailsPageKind::Result) return BuildResult(*c);
        if (kind_ == DetailsPageKind::Card) return BuildCard();
        for (uint32_t i = 0; i < 40; ++i)
            if (CDistrict* d = world_.GetDistrictElement().GetDistrict(i); d && !d->IsNone(DistrictField::force))
                items_.push_back({d, 1, 0});
        district_ = std::make_unique<CDetailsInfoDistrict>(world_);
        Prepare(*district_, kDistrictScreenId);
        district_->SetCurrentDistrict(c->Get(CityField::district));
        district_->Open();
        return district_->ListView() != nullptr;
    }

    std::vector<GalleryRegion> Regions() const override {
        if (result_) {
            const VxRect area = result_->AreaRect(), dialog = result_->DialogRect();
            const auto at = [&](const VxRect& x) { return Clip({area.x + dialog.x + x.x, area.y + dialog.y + x.y, x.w, x.h}); };
            return {{"header", at({49, 16, 910, 30})}, {"rows", at({48, 45, 912, 180})}};
        }
        const CDetailsInfoBase* p = city_ ? static_cast<const CDetailsInfoBase*>(city_.get())
                                    : district_ ? static_cast<const CDetailsInfoBase*>(district_.get())
                                    : person_   ? static_cast<const CDetailsInfoBase*>(person_.get())
                                    : item_     ? static_cast<const CDetailsInfoBase*>(item_.get())
                                                : card_.get();
        std::vector<GalleryRegion> out;
        if (!p) return out;
        const VxRect area = p->AreaRect(), dialog = p->DialogRect();
        const auto at = [&](const VxRect& x) { return Clip({area.x + dialog.x + x.x, area.y + dialog.y + x.y, x.w, x.h}); };
        out.push_back({"list", at(item_ ? kItemListRect : kDetailsListRect)});
        out.push_back({"tabs", at({kDetailsTabsAt.x, kDetailsTabsAt.y, kDetailsTabPitch * 2 + kDetailsTabSize.x,
                                   kDetailsTabSize.y})});
        if (card_) {
            out.push_back({"picture", at({174, 6, 256, 360})});
            out.push_back({"tactic", at({448, 8, 500, 64})});
            return out;
        }
        if (item_) {
            out.push_back({"name line", at({232, 9, 280, 36})});
            out.push_back({"picture", at({249, 51, 246, 246})});
            out.push_back({"owner", at({877, 81, 96, 122})});
            return out;
        }
        out.push_back({"command row", at({DetailsCommandRect(1).x, DetailsCommandRect(1).y, 134, 36})});
        if (kind_ == DetailsPageKind::CityTechnology) {
            out.push_back({"cards", at({170, 4, 216 * 2 + 204, 118 * 2 + 124})});
            out.push_back({"construction status", at({819, 4, 186, 360})});
            return out;
        }
        out.push_back({"name line", at({191, 9, 260, 36})});
        if (person_) {
            static constexpr const char* kPageRegions[] = {"abilities", "biography", "plan rows"};
            static constexpr VxRect kPageRects[] = {{541, 49, 150, 150}, {421, 109, 540, 252}, {404, 47, 600, 315}};
            out.push_back({"face", at({164, 44, 226, 322})});
            out.push_back({kPageRegions[page_], at(kPageRects[page_])});
        }
        return out;
    }

private:
    // The ruler's first officer of the player's city: hurt, a rank raising war by two, a
    // treasure and three secret plans; the list holds the officers of the world's first 40.
    bool BuildPerson(const CCity& city) {
        int32_t officer = -1;
        for (uint32_t i = 0; i < 360 && officer < 0; ++i)
            if (CPerson* p = world_.GetPersonElement().GetPerson(i);
                p && p->IsValid() && p->GetCityId() == city.Get(CityField::id) && !p->IsRuler() && p->IsServing())
                officer = static_cast<int32_t>(i);
        CPerson* p = officer >= 0 ? world_.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
        if (!p) return false;
        p->Set(PersonField::injury, 1);
        if (CRank* rank = world_.GetRankElement().GetRank(3)) {
            rank->Set(RankField::abilityBonusKind, 3);
            rank->Set(RankField::abilityBonus, 2);
            p->Set(PersonField::courtRank, 3);
        }
        for (int k = 0; k < 5; ++k) p->Set(PersonField::hisaku, -1, k);
        for (int k = 0; k < 3; ++k) p->Set(PersonField::hisaku, k * 2, k);
        if (CItem* item = world_.GetItemElement().GetItem(0)) {
            item->SetOwnerIdRaw(officer);
            p->AppendItem(item);
        }
        items_.push_back({p, 1, 0});
        for (uint32_t i = 0; i < 40; ++i)
            if (CPerson* o = world_.GetPersonElement().GetPerson(i); o && o->IsValid() && o != p) items_.push_back({o, 1, 0});
        person_ = std::make_unique<CDetailsInfoPerson>(world_);
        Prepare(*person_, kPersonScreenId);
        person_->SetCurrentPerson(officer);
        person_->SetCurrentPage(page_);
        person_->Open();
        return person_->ListView() != nullptr;
    }
    // The first treasure held by the first serving officer of the player's city, in the
    // list of the world's treasures.
    bool BuildItem(const CCity& city) {
        int32_t officer = -1;
        for (uint32_t i = 0; i < 360 && officer < 0; ++i)
            if (CPerson* p = world_.GetPersonElement().GetPerson(i);
                p && p->IsValid() && p->GetCityId() == city.Get(CityField::id) && p->IsServing())
                officer = static_cast<int32_t>(i);
        CItem* item = world_.GetItemElement().GetItem(0);
        if (!item || officer < 0) return false;
        item->SetOwnerIdRaw(officer);
        for (uint32_t i = 0; i < 30; ++i)
            if (CItem* t = world_.GetItemElement().GetItem(i); t && t->IsValid()) items_.push_back({t, 1, 0});
        item_ = std::make_unique<CDetailsInfoItem>(world_);
        Prepare(*item_, kItemScreenId);
        item_->SetCurrentItem(0);
        item_->Open();
        return item_->ListView() != nullptr;
    }
    // Three master cards of the first officers (tactics 1-3) and an owned card of each.
    bool BuildCard() {
        std::vector<uint8_t> master(3 * 79, 0), owned(3 * 24, 0);
        for (int c = 0; c < 3; ++c) {
            uint8_t* r = master.data() + 79 * c;
            const CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(c));
            const std::string family = p ? std::string(p->GetText(PersonField::familyName)) : std::string();
            const std::string given = p ? std::string(p->GetText(PersonField::givenName)) : std::string();
            std::memcpy(r + 8, family.data(), std::min<size_t>(family.size(), 4));
            std::memcpy(r + 13, given.data(), std::min<size_t>(given.size(), 9));
            const uint16_t officer = static_cast<uint16_t>(c), own = 0xFFFF;
            std::memcpy(r + 4, &officer, 2);
            std::memcpy(r + 76, &own, 2);
            r[68] = static_cast<uint8_t>(c + 1);
            const uint16_t id = static_cast<uint16_t>(c);
            const uint32_t exp = 1500u * static_cast<uint32_t>(c);
            std::memcpy(owned.data() + 24 * c + 16, &id, 2);
            std::memcpy(owned.data() + 24 * c + 12, &exp, 4);
        }
        world_.GetNetCardElement().Fill(master.data(), 3);
        world_.GetNetUserCardElement().Fill(owned.data(), 3);
        for (uint32_t i = 0; i < 3; ++i) items_.push_back({world_.GetNetUserCardElement().GetNetUserCard(i), 1, 0});
        card_ = std::make_unique<CDetailsInfoNetUserCard>(world_);
        Prepare(*card_, kNetUserCardScreenId);
        card_->SetCurrentNetUserCard(0);
        card_->Open();
        return card_->ListView() != nullptr && card_->MasterCard() != nullptr;
    }
    // One result of each facility category 0-7 in the player's city's first eight slots.
    bool BuildResult(CCity& city) {
        const int32_t id = city.Get(CityField::id), district = city.Get(CityField::district);
        city.Set(CityField::facilitySlotCount, 8);
        int32_t officer = -1;
        for (uint32_t i = 0; i < 360 && officer < 0; ++i)
            if (CPerson* p = world_.GetPersonElement().GetPerson(i); p && p->IsValid() && p->GetCityId() == id)
                officer = static_cast<int32_t>(i);
        for (int32_t category = 0; category < 8; ++category) {
            // The first design of the category.
            int32_t design = -1;
            for (uint32_t d = 0; d < 40 && design < 0; ++d)
                if (CHouseDesign* h = world_.GetHouseDesignElement().GetHouseDesign(d);
                    h && h->Get(HouseDesignField::houseKind) == category)
                    design = static_cast<int32_t>(d);
            CResult* r = world_.GetResultElement().GetResult(static_cast<uint32_t>(id * 12 + category));
            if (!r || design < 0) continue;
            r->Set(ResultField::resultDesignId, design);
            r->Set(ResultField::districtId, district);
            r->Set(ResultField::resultPersonId, officer);
            // A names an officer (6), a plan (4) or a technology (5), else an amount; B the city (4).
            const int32_t a = category == 6 ? officer : category == 4 ? 3 : category == 5 ? 2 : 120 + 40 * category;
            const int32_t values[2] = {a, category == 4 ? id : 3};
            std::memcpy(r->Record() + 8, values, sizeof values);
        }
        result_ = std::make_unique<CDetailsInfoResult>(world_);
        DialogCreateRecord record = DetailsCreateRecord(allocator_, kResultScreenId);
        record.height = 422;
        result_->Setup(record);
        result_->SetResultCity(id);
        result_->Open();
        return result_->ListView() != nullptr && result_->RowCount() > 0;
    }
    void Prepare(CDetailsInfoBase& p, int32_t screenId) {
        p.Setup(DetailsCreateRecord(allocator_, screenId));
        p.SetItemList(items_.data());
        p.SetItemCount(static_cast<int32_t>(items_.size()));
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    DetailsPageKind kind_;
    int32_t page_ = 0;
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    std::vector<ListItem> items_;
    std::unique_ptr<CDetailsInfoCity> city_;
    std::unique_ptr<CDetailsInfoDistrict> district_;
    std::unique_ptr<CDetailsInfoPerson> person_;
    std::unique_ptr<CDetailsInfoItem> item_;
    std::unique_ptr<CDetailsInfoResult> result_;
    std::unique_ptr<CDetailsInfoNetUserCard> card_;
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
// ---- the officer panel's pages ----
std::unique_ptr<IGalleryPage> MakePersonPanelPage(zngl::IMemoryAllocator* allocator, int32_t page) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::Person, page);
}
// ---- end of the officer panel's pages ----
// ---- the item panel's page ----
std::unique_ptr<IGalleryPage> MakeItemPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::Item);
}
// ---- end of the item panel's page ----
// ---- the monthly result panel's page ----
std::unique_ptr<IGalleryPage> MakeResultPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::Result);
}
// ---- end of the monthly result panel's page ----
// ---- the online card panel's page ----
std::unique_ptr<IGalleryPage> MakeCardPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DetailsPage>(allocator, DetailsPageKind::Card);
}
// ---- end of the online card panel's page ----
