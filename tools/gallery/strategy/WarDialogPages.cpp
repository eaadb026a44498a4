// The gallery pages of the war command dialogs over the sample world on the force map's
// geography, force 0 the player's, in a city of the ruler's district with a city to
// march on:
//   "war-sortie"    the sortie dialog after "自動編制" with the first unit's troop-type
//                   list open below (or above) its button;
//   "war-punitive"  the punitive-expedition dialog after "自動編制" against a tribe's
//                   army standing at the city;
//   "war-armies"    the sortie dialog supporting an army against another: its two army
//                   buttons, which list the armies' officers read-only, after "自動編制".
// The regions named for the check: the command buttons, the first row and the list.
// Pages that show the summons dialog open it through OpenSummonsDialogForGallery below.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"

namespace {

enum class WarPageKind { Sortie, Punitive, Armies };

// A city of the player's force in a ruler's district with a target and two officers.
int32_t WarCity(CGameData& world) {
    const int32_t player = GetPlayerCityId(world);
    const CCity* home = FindCity(world, player);
    if (!home) return -1;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(world, c);
        std::array<int32_t, 40> targets{};
        std::vector<int32_t> ids(1500);
        if (!city || city->GetForceId() != home->GetForceId() || ListSortieTargets(world, c, targets) == 0 ||
            ListCityOfficersForCommand(world, c, 0, ids) < 2)
            continue;
        const CDistrict* d = FindDistrict(world, city->Get(CityField::district));
        if (d && d->IsRulerDistrict()) return c;
    }
    return -1;
}

class WarDialogPage final : public GalleryDialogPage<CSortieDialogBase> {
public:
    WarDialogPage(zngl::IMemoryAllocator* a, WarPageKind kind) : GalleryDialogPage(a), kind_(kind) {}
    ~WarDialogPage() override {
        if (list_) {
            list_->Close();
            list_->Release();
            list_.reset();
        }
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        const int32_t city = WarCity(world_);
        if (city < 0) return false;
        world_.GetCityElement().GetCity(static_cast<uint32_t>(city))->Set(CityField::troops, 30000);
        const CCity& c = *FindCity(world_, city);
        if (CDistrict* d = FindDistrict(world_, c.Get(CityField::district))) d->Set(DistrictField::food, 1000000);
        std::array<int32_t, 40> targets{};
        ListSortieTargets(world_, city, targets);
        if (kind_ == WarPageKind::Sortie) {
            SortieOrder order;
            InitSortiePlan(order);
            order.sourceCity = city;
            order.targetCity = targets[0];
            auto page = OpenComposed<CShutsujinCmdDialog>(order, kSortieDialogScreen);
            OpenTypeList(*page, height);
            dialog_ = std::move(page);
        } else if (kind_ == WarPageKind::Armies) {
            // ---- the army buttons ----
            SortieOrder order;
            InitSortiePlan(order);
            order.sourceCity = city;
            order.targetCity = targets[0];
            order.kind = kSortieSupport;
            if (!FieldArmies(city, targets[0], order)) return false;
            auto page = OpenComposed<CShutsujinCmdDialog>(order, kSortieDialogScreen);
            for (int32_t b = 0; b < 2; ++b)
                regions_.push_back({"army " + std::to_string(b), page->ArmyButton(b).GetAbsoluteRect()});
            dialog_ = std::move(page);
            // ---- end of the army buttons ----
        } else {
            CForeignerGunzei& tribe = *world_.GetForeignerGunzeiElement().GetForeignerGunzei(1);
            tribe.SetLeader(1400);
            tribe.Set(ForeignerGunzeiField::cityId, city);
            tribe.Set(ForeignerGunzeiField::amount14, 6000);
            PunitiveOrder order;
            InitPunitivePlan(order);
            order.sourceCity = city;
            order.targetCity = city;
            order.kind = kSortieIntercept;
            order.armyA = 1;
            dialog_ = OpenComposed<CToubatsuCmdDialog>(order, kPunitiveDialogScreen);
        }
        for (GalleryRegion& r : regions_) r.rect = Clip(r.rect);
        return !regions_.empty();
    }

private:
    // The dialog opened on the order after "自動編制", its regions named.
    template <class Dialog, class Order>
    std::unique_ptr<Dialog> OpenComposed(const Order& order, int32_t screen) {
        auto page = std::make_unique<Dialog>(world_);
        SetUpCommandDialog(*page, CommandDialogShape{kSortieDialogWidth, kSortieDialogHeight, screen, -1}, allocator_,
                           allocator_);
        page->SetPlan(order);
        page->SetStyle(kDialogDecide | kDialogCancel);
        page->Open();
        page->AutoOrganise();
        NoteRegions(*page);
        return page;
    }
    void NoteRegions(CSortieDialogBase& d) {
        for (int32_t i = 0; i < kSortieCommandButtons; ++i)
            regions_.push_back({"command " + std::to_string(i), d.CommandButton(i).GetAbsoluteRect()});
        regions_.push_back({"row 0 officer", d.RowOfficerButton(0).GetAbsoluteRect()});
        regions_.push_back({"row 0 troops", d.RowTroopsInput(0).GetAbsoluteRect()});
    }
    // ---- the army buttons ----
    // Two armies in the field, both on the target: the one supported (army B, of the
    // player's force) and the one it fights (army A, of the target's force); false
    // without two free slots or officers for them.
    bool FieldArmies(int32_t city, int32_t target, SortieOrder& order) {
        const CCity* t = FindCity(world_, target);
        const int32_t own = FindCity(world_, city)->GetForceId();
        const int32_t other = t ? t->GetForceId() : -1;
        std::vector<int32_t> ours, theirs;
        std::vector<int32_t> home(1500);
        home.resize(static_cast<std::size_t>(std::max(0, ListCityOfficersForCommand(world_, city, 0, home))));
        for (int32_t id = 0; id < 1500; ++id) {
            const CPerson* p = FindPerson(world_, id);
            if (!p || std::find(home.begin(), home.end(), id) != home.end()) continue;
            if (p->GetForceId() == own && ours.size() < 3) ours.push_back(id);
            if (p->GetForceId() == other && other >= 0 && theirs.size() < 4) theirs.push_back(id);
        }
        if (ours.empty() || theirs.empty()) return false;
        std::vector<int32_t> slots;
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity && slots.size() < 2; ++a)
            if (world_.GetGunzeiElement().GetGunzei(a)->IsFree()) slots.push_back(static_cast<int32_t>(a));
        if (slots.size() < 2) return false;
        const auto field = [&](int32_t army, const std::vector<int32_t>& units) {
            CGunzei& g = *world_.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
            g.Set(GunzeiField::leaderId, units.front());
            for (int slot = 0; slot < kArmyUnitSlots; ++slot)
                g.Set(GunzeiField::unitIds, slot < static_cast<int>(units.size()) ? units[static_cast<std::size_t>(slot)] : -1, slot);
            g.Set(GunzeiField::targetCityId, target);
        };
        field(slots[0], theirs);
        field(slots[1], ours);
        order.armyA = slots[0];
        order.armyB = slots[1];
        order.targetForce = other;
        return true;
    }
    // ---- end of the army buttons ----
    // The first unit's troop-type list, open as the player sees it while choosing.
    void OpenTypeList(CShutsujinCmdDialog& d, int32_t height) {
        const SortieOrderUnit& u = d.Composition().units[0];
        const CPerson* p = FindPerson(world_, u.officer);
        if (!p) return;
        const SortieNumbers n = d.Numbers();
        for (int32_t t = 0; t < 18; ++t)
            if (IsSortieTroopTypeAllowed(world_, t, u.troopType, p->Get(PersonField::troopType), n.equipmentLeft))
                texts_.push_back(SortieTroopTypeRow(world_, t, n.equipmentLeft));
        if (texts_.empty()) return;
        std::vector<const char*> captions;
        for (const std::string& s : texts_) captions.push_back(s.c_str());
        CPullDownButton& button = d.RowTypeButton(0);
        button.SetDisplayHeight(height);
        const VxRect rect = button.ListRect(static_cast<int>(captions.size()));
        list_ = std::make_unique<CPullDownWindow>();
        if (!list_->Create(allocator_, captions.data(), nullptr, true, 0x7F00, kCommandDialogPriority + 0x2000, &button, rect,
                           static_cast<int>(captions.size())))
            return;
        list_->Open();
        regions_.push_back({"type list", list_->GetAbsoluteRect()});
    }

    WarPageKind kind_;
    std::unique_ptr<CPullDownWindow> list_;
    std::vector<std::string> texts_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeWarSortiePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<WarDialogPage>(allocator, WarPageKind::Sortie);
}
std::unique_ptr<IGalleryPage> MakeWarPunitivePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<WarDialogPage>(allocator, WarPageKind::Punitive);
}
// ---- the army buttons ----
std::unique_ptr<IGalleryPage> MakeWarArmiesPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<WarDialogPage>(allocator, WarPageKind::Armies);
}
// ---- end of the army buttons ----

std::unique_ptr<CCityCmdDialog> OpenSummonsDialogForGallery(CGameData& world, int32_t city, zngl::IMemoryAllocator* allocator) {
    auto dialog = std::make_unique<CYobiyoseCmdDialog>(world);
    SetUpCommandDialog(*dialog, CommandDialogShape{kSummonsDialogWidth, kSummonsDialogHeight, kSummonsDialogScreen, -1},
                       allocator, allocator);
    dialog->SetUpCandidates(city);
    dialog->SetStyle(kDialogDecide | kDialogCancel);
    dialog->Open();
    return dialog;
}
