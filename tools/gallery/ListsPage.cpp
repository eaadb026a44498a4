// The gallery page "lists-1": three information lists over the standard sample world,
// each a list control with the column sets' plain line drawer: the city list on its page
// "状態", sorted by "兵力" through a header click; the corps list; and city 0's technology
// list on its page "条件", its rows coloured by the city technology row style.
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
#include "lists/ListRegistry.h"
#include "lists/columns/TechnologyColumns.h"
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

class ListsOnePage final : public IGalleryPage {
public:
    explicit ListsOnePage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~ListsOnePage() override {
        for (ShownList* l : {&city_, &corps_, &techs_}) l->control.Release();
        backdrop_.ReleaseSurface();
        GetListContextHolder().SetCurrentContext(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        ClearCityTechListStates();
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

        // The city list across the top half, the corps and technology lists below it.
        const int32_t half = height / 2;
        city_.frame = {4, 20, width - 8, half - 24};
        corps_.frame = {4, half + 20, width / 2 - 8, height - half - 24};
        techs_.frame = {width / 2 + 4, half + 20, width / 2 - 8, height - half - 24};
        Caption(bg, 12, 2, "\x93\x73\x8E\x73\x88\xEA\x97\x97 (cities)");                   // 都市一覧
        Caption(bg, 12, half + 2, "\x8C\x52\x92\x63\x88\xEA\x97\x97 (corps)");              // 軍団一覧
        Caption(bg, width / 2 + 12, half + 2, "\x93\x73\x8E\x73\x8B\x5A\x8F\x70 (city 0)");  // 都市技術
        MarkSurfaceWritten(*bg);

        for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c)
            if (const CCity* city = world_.GetCityElement().GetCity(c); city && city->IsValid()) city_.rows.push_back({city});
        for (uint32_t d = 0; d < 40; ++d)
            if (const CDistrict* district = world_.GetDistrictElement().GetDistrict(d); district && district->IsValid())
                corps_.rows.push_back({district});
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
            techs_.rows.push_back({e});
        }
        if (!Show(city_, kCityListCode, 0x1000, 0) || !Show(corps_, kCorpsListCode, 0x2000, 0) ||
            !Show(techs_, kCityTechListCode, 0x3000, 0))
            return false;
        // A header click on "兵力": the city list in its first direction (largest first).
        city_.control.SortByColumn(kTroopsColumn);
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const struct {
            const char* name;
            const ShownList* list;
        } lists[] = {{"city", &city_}, {"corps", &corps_}, {"city technologies", &techs_}};
        for (const auto& l : lists) {
            const VxRect list{l.list->frame.x + l.list->list.x, l.list->frame.y + l.list->list.y, l.list->list.w,
                              l.list->list.h};
            out.push_back({std::string(l.name) + " header", {list.x - 57, list.y - 32, list.w + 57, 32}});
            out.push_back({std::string(l.name) + " lines", list});
            // The first row's first cell: a name in each list.
            out.push_back({std::string(l.name) + " first cell", {list.x, list.y, 80, kLineHeight}});
        }
        return out;
    }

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
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        world_.ResetGameData();
        return world_.GetCityElement().GetCity(0) != nullptr;
    }

    bool Show(ShownList& l, int32_t code, int32_t priority, int32_t page) {
        const ListRegistryEntry* set = FindListByCode(code);
        if (!set) return false;
        const ListPageTable pages = code == kCityTechListCode ? CityTechListViews() : set->DefaultPages();
        l.model = std::make_unique<ColumnPageModel>(*set, pages, l.rows);
        l.model->SetPage(page);
        l.drawer = std::make_unique<CColumnListDrawer>(*l.model, 0);
        l.drawer->SetRowColours(kRowText, kHoveredText);
        const int32_t lines = std::clamp((l.frame.h - 48) / kLineHeight, 1, kMaxLines);
        l.list = {60, 40, l.frame.w - 90, lines * kLineHeight};
        return l.control.Create(allocator_, priority, l.frame, l.list, static_cast<uint32_t>(l.rows.size()), kLineHeight,
                                false, l.drawer.get());
    }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    ListContext context_;
    CGameData world_;
    ShownList city_, corps_, techs_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks_{};
    DistanceServices savedDistances_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeListsOnePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ListsOnePage>(allocator);
}
