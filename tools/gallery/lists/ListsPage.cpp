// The gallery pages of the information lists, each three list controls with the column
// sets' plain line drawer over a sample world:
//   "lists-1" (the standard world): the city list on its page "状態", sorted by "兵力"
//   through a header click; the corps list; and city 0's technology list on its page
//   "条件", its rows coloured by the city technology row style;
//   "lists-2" (the command world): the force list on "秘策1" after the plan table's
//   rebuild; the secret-plan list with a chosen officer per plan; the treasure list on
//   its page "特徴".
#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "engine/MemoryAllocator.h"
#include "frame/Callback.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/PlanTables.h"
#include "lists/columns/TechnologyColumns.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListControl.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kCityListCode = 28;
constexpr int32_t kCorpsListCode = 35;
constexpr int32_t kCityTechListCode = 193;
constexpr int32_t kForceListCode = 43;
constexpr int32_t kHisakuListCode = 58;
constexpr int32_t kItemListCode = 61;
constexpr int32_t kTechCity = 0;       // the city whose technologies are listed
constexpr int32_t kTroopsColumn = 5;   // "兵力" on the city page "状態"
constexpr int32_t kLineHeight = 32;
constexpr int32_t kMaxLines = 14;      // a list control's page
constexpr uint32_t kBackground = 0xFF1A1E26u;
constexpr uint32_t kRowText = 0xFFE8E0D0u, kHoveredText = 0xFFF0D070u;

// One list on the page: rows, their page model, the drawer and the control.
struct ShownList {
    std::vector<ListItem> rows;
    std::unique_ptr<ColumnPageModel> model;
    std::unique_ptr<CColumnListDrawer> drawer;
    CListCtrlWin control;
    VxRect frame{}, list{};
};

void Caption(CVexorSurface* s, int32_t x, int32_t y, const char* text) {
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(7);
    area.SetFontSize(0);
    area.DrawTextAt(x, y, text, 0);
}

// What both pages share: the world with its rule hooks, the backdrop, the list context
// and the three lists, with the regions the headless check reads back.
class ListsPageBase : public IGalleryPage {
public:
    explicit ListsPageBase(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~ListsPageBase() override {
        for (ShownList* l : {&lists_[0], &lists_[1], &lists_[2]}) l->control.Release();
        backdrop_.ReleaseSurface();
        GetListContextHolder().SetCurrentContext(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        ClearCityTechListStates();
        ResetHisakuListOfficers();
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks_[static_cast<std::size_t>(i)]);
        SetDistanceServices(savedDistances_);
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        GetListContextHolder().SetCurrentContext(&context_);
        if (!BuildWorld()) return false;
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.AddToCurrentScreen();
        CVexorSurface* bg = backdrop_.OwnSurface();
        bg->FillRect({0, 0, width, height}, kBackground, 0);

        // One list across the top half, two below it.
        const int32_t half = height / 2;
        lists_[0].frame = {4, 20, width - 8, half - 24};
        lists_[1].frame = {4, half + 20, width / 2 - 8, height - half - 24};
        lists_[2].frame = {width / 2 + 4, half + 20, width / 2 - 8, height - half - 24};
        const std::array<const char*, 3> captions = Captions();
        Caption(bg, 12, 2, captions[0]);
        Caption(bg, 12, half + 2, captions[1]);
        Caption(bg, width / 2 + 12, half + 2, captions[2]);
        MarkSurfaceWritten(*bg);
        return Fill();
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const std::array<const char*, 3> names = RegionNames();
        for (std::size_t i = 0; i < lists_.size(); ++i) {
            const VxRect list = ListRect(lists_[i]);
            out.push_back({std::string(names[i]) + " header", {list.x - 57, list.y - 32, list.w + 57, 32}});
            out.push_back({std::string(names[i]) + " lines", list});
            // The first row's first cell: a name in each list.
            out.push_back({std::string(names[i]) + " first cell", {list.x, list.y, 80, kLineHeight}});
        }
        AddRegions(out);
        return out;
    }

protected:
    virtual WorldOptions Options() const = 0;
    virtual std::array<const char*, 3> Captions() const = 0;
    virtual std::array<const char*, 3> RegionNames() const = 0;
    virtual bool Fill() = 0;
    virtual void AddRegions(std::vector<GalleryRegion>&) const {}

    static VxRect ListRect(const ShownList& l) {
        return {l.frame.x + l.list.x, l.frame.y + l.list.y, l.list.w, l.list.h};
    }

    bool Show(ShownList& l, int32_t code, int32_t priority, ListPageTable pages, int32_t page) {
        const ListRegistryEntry* set = FindListByCode(code);
        if (!set) return false;
        if (pages.empty()) pages = set->DefaultPages();
        l.model = std::make_unique<ColumnPageModel>(*set, pages, l.rows);
        l.model->SetPage(page);
        l.drawer = std::make_unique<CColumnListDrawer>(*l.model, 0);
        l.drawer->SetRowColours(kRowText, kHoveredText);
        const int32_t lines = std::clamp((l.frame.h - 48) / kLineHeight, 1, kMaxLines);
        l.list = {60, 40, l.frame.w - 90, lines * kLineHeight};
        return l.control.Create(allocator_, priority, l.frame, l.list, static_cast<uint32_t>(l.rows.size()), kLineHeight,
                                false, l.drawer.get());
    }

    CGameData world_;
    std::array<ShownList, 3> lists_;

private:
    bool BuildWorld() {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            savedHooks_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        savedDistances_ = GetDistanceServices();
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        const CWorldBuilder builder(Options());
        builder.Build(world_);
        builder.ApplyBalance();
        world_.ResetGameData();
        return world_.GetCityElement().GetCity(0) != nullptr;
    }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    ListContext context_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks_{};
    DistanceServices savedDistances_;
};

class ListsOnePage final : public ListsPageBase {
public:
    using ListsPageBase::ListsPageBase;

protected:
    WorldOptions Options() const override { return StandardWorldOptions(); }
    std::array<const char*, 3> Captions() const override {
        return {"\x93\x73\x8E\x73\x88\xEA\x97\x97 (cities)",            // 都市一覧
                "\x8C\x52\x92\x63\x88\xEA\x97\x97 (corps)",             // 軍団一覧
                "\x93\x73\x8E\x73\x8B\x5A\x8F\x70 (city 0)"};           // 都市技術
    }
    std::array<const char*, 3> RegionNames() const override { return {"city", "corps", "city technologies"}; }

    bool Fill() override {
        ShownList& city = lists_[0];
        ShownList& corps = lists_[1];
        ShownList& techs = lists_[2];
        for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c)
            if (const CCity* x = world_.GetCityElement().GetCity(c); x && x->IsValid()) city.rows.push_back({x});
        for (uint32_t d = 0; d < 40; ++d)
            if (const CDistrict* district = world_.GetDistrictElement().GetDistrict(d); district && district->IsValid())
                corps.rows.push_back({district});
        // The city's technologies, with the states the technology list shows for them. The
        // sample world's technologies ask for more than its cities have built; the first one
        // of the city asks for nothing here, so that the list shows a usable technology in
        // the row style of the usable ones.
        ClearCityTechListStates();
        const CCity* techCity = world_.GetCityElement().GetCity(kTechCity);
        if (techCity)
            if (CCityTech* t = world_.GetCityTechElement().GetCityTech(
                    static_cast<uint32_t>(techCity->Get(CityField::cityTechs, 0))))
                for (int i = 0; i < CityTechField::requiredKinds.count; ++i) t->Set(CityTechField::requiredKinds, -1, i);
        for (int32_t slot = 0; slot < 12 && techCity; ++slot) {
            CCityTechEntity* e = world_.GetCityTechEntityElement().GetCityTechEntity(
                static_cast<uint32_t>(kTechCity * 12 + slot));
            if (!e || !e->IsValid() || e->GetCityId() != kTechCity) continue;
            SetCityTechListState(kTechCity * 12 + slot, CityGetCityTechState(world_, *techCity, slot));
            techs.rows.push_back({e});
        }
        if (!Show(city, kCityListCode, 0x1000, {}, 0) || !Show(corps, kCorpsListCode, 0x2000, {}, 0) ||
            !Show(techs, kCityTechListCode, 0x3000, CityTechListViews(), 0))
            return false;
        // A header click on "兵力": the city list in its first direction (largest first).
        city.control.SortByColumn(kTroopsColumn);
        return true;
    }
};

// The force list's page "秘策1" (view 2 of the general force views).
constexpr int32_t kForcePlanPage = 2;

class ListsTwoPage final : public ListsPageBase {
public:
    using ListsPageBase::ListsPageBase;

protected:
    WorldOptions Options() const override { return CommandWorldOptions(); }
    std::array<const char*, 3> Captions() const override {
        return {SJ("勢力"), SJ("秘策"), SJ("名品")};
    }
    std::array<const char*, 3> RegionNames() const override { return {"force", "secret plan", "treasure"}; }

    bool Fill() override {
        ShownList& forces = lists_[0];
        ShownList& plans = lists_[1];
        ShownList& items = lists_[2];
        // Plans carry no database link: the lists read this page's world.
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        // The sample officers know no plans: every ruler learns three of the page's plans,
        // and the forces hold points enough for some of them only.
        static constexpr int32_t kPagePlans[] = {0, 9, 5, 7, 4, 3, 21, 1, 2, 8};
        for (uint32_t f = 0; f < 40; ++f) {
            CForce* force = world_.GetForceElement().GetForce(f);
            if (!force || !force->IsValid()) continue;
            CPerson* ruler = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler)));
            if (!ruler) continue;
            for (int k = 0; k < 3; ++k) ruler->Set(PersonField::hisaku, kPagePlans[(f + 3 * k) % 10], k);
            force->SetState(ForceStateField::hisakuPoints, static_cast<int32_t>(f % 4) * 30);
            forces.rows.push_back({force});
        }
        RebuildForceHisakuTable(world_, 0);
        // One officer chosen per plan: the ruler of the first force, at the plan's base cost.
        ResetHisakuListOfficers();
        const int32_t chosen = forces.rows.empty()
                                   ? -1
                                   : static_cast<const CForce*>(forces.rows.front().record)->Get(ForceField::ruler);
        for (uint32_t p = 0; p < 60; ++p)
            if (const CHisaku* h = world_.GetHisakuElement().GetHisaku(p); h && h->IsValid()) {
                SetHisakuListOfficer(world_, static_cast<int32_t>(p), chosen, h->Get(HisakuField::baseCost));
                plans.rows.push_back({h});
            }
        for (uint32_t i = 0; i < 300; ++i)
            if (const CItem* item = world_.GetItemElement().GetItem(i); item && item->IsValid()) items.rows.push_back({item});
        return Show(forces, kForceListCode, 0x1000, {}, kForcePlanPage) &&
               Show(plans, kHisakuListCode, 0x2000, {}, 0) && Show(items, kItemListCode, 0x3000, {}, 0);
    }

    // The first ○ on the force list's first page: the plan cells hold a mark there.
    void AddRegions(std::vector<GalleryRegion>& out) const override {
        const ShownList& forces = lists_[0];
        if (!forces.model) return;
        const VxRect list = ListRect(forces);
        const int32_t lines = list.h / kLineHeight;
        for (int32_t row = 0; row < lines && row < static_cast<int32_t>(forces.rows.size()); ++row) {
            int32_t x = list.x;
            for (int32_t c = 0; c < forces.model->ColumnCount(); ++c) {
                const ColumnDescriptor* d = forces.model->Descriptor(c);
                if (!d) break;
                if (x + d->width > list.x + list.w) break;
                if (forces.model->CellText(row, c) == SJ("○")) {
                    out.push_back({"force circle cell", {x, list.y + row * kLineHeight, d->width, kLineHeight}});
                    return;
                }
                x += d->width;
            }
        }
    }

private:
    std::unique_ptr<ListReferenceScope> words_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeListsOnePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ListsOnePage>(allocator);
}

std::unique_ptr<IGalleryPage> MakeListsTwoPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ListsTwoPage>(allocator);
}
