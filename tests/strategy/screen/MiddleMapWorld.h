// The world of the regional map tests: the main screen's world (the sample world on the
// map geography, the sample pictures) with a parent view that hands every notification to
// the map, as the owner dialogs do, and helpers that find cities by what owns them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "data/records/Foreigner.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// The owner of the map under test: it passes each notification to the map, and counts them.
class CMapOwnerView : public CView {
public:
    using CView::CView;
    void OnEvent(const ViewNotification& n) override {
        ++seen;
        if (map) map->OnEvent(n);
    }
    CMiddleMap* map = nullptr;
    int seen = 0;
};

class MiddleMapWorld : public MainScreenWorld {
protected:
    explicit MiddleMapWorld(int32_t w = kW, int32_t h = kH) : MainScreenWorld(w, h) {}
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        GetListContextHolder().Reset();
        owner.SetVisible(true);
    }
    void TearDown() override {
        CloseMap();
        DestroyWorkSurfaces();
        GetListContextHolder().Reset();
        MainScreenWorld::TearDown();
    }

    // The map at (40, 60) of the owner, the items by the mode (forces, districts, cities or
    // tribes; every entry enabled, its record the entry's object, the fill stopping at the
    // first missing one).
    CMiddleMap& OpenMap(int32_t mode, int32_t autoDecide = 5, int32_t maximum = -1) {
        FillItems(mode);
        MiddleMapSetup s;
        s.rect = kMapRect;
        s.priority = 100;
        s.parent = &owner;
        s.mode = mode;
        s.items = std::span<ListItem>(items.data(), static_cast<size_t>(MiddleMapItemsNeeded(mode)));
        s.itemCount = MiddleMapItemsNeeded(mode);
        s.maximum = maximum;
        s.autoDecide = autoDecide;
        s.cityTints = tints ? &*tints : nullptr;
        s.areaTints = areas.get();
        return OpenWith(s);
    }
    CMiddleMap& OpenWith(const MiddleMapSetup& s) {
        CloseMap();
        map = std::make_unique<CMiddleMap>(*db);
        owner.map = map.get();
        map->Setup(&zngl::GetDefaultAllocator(), s);
        map->SetActive(true);
        Step(2);
        return *map;
    }
    void CloseMap() {
        if (!map) return;
        map->Release();
        owner.map = nullptr;
        map.reset();
    }
    void FillItems(int32_t mode) {
        for (ListItem& i : items) i = ListItem{nullptr, 1, 0};
        for (int32_t k = 0; k < 40; ++k) {
            const void* r = nullptr;
            switch (mode) {
                case kMapDistricts: r = Valid(District(k)); break;
                case kMapCities:
                case kMapNegotiationCity:
                case kMapCityTechs: r = Valid(City(k)); break;
                case kMapTribes:
                    r = k < 6 ? Valid(db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(k))) : nullptr;
                    break;
                default: r = Valid(Force(k)); break;
            }
            if (!r) break;
            items[static_cast<size_t>(k)].record = r;
        }
    }
    template <class T>
    static const void* Valid(T* o) {
        return o && o->IsValid() ? o : nullptr;
    }

    // The display point of a city's centre.
    VxPoint CityPoint(int32_t city) const {
        const VxPoint c = MiddleMapCentre(city);
        const VxPoint o = owner.GetAbsolutePosition();
        return {o.x + kMapRect.x + c.x, o.y + kMapRect.y + c.y};
    }
    void ClickCity(int32_t city) {
        const VxPoint p = CityPoint(city);
        ClickNow(p.x, p.y);
        Step();
    }
    void HoverCity(int32_t city) {
        const VxPoint p = CityPoint(city);
        MoveIn(0, p.x, p.y);
        Step(2);
    }

    int32_t OwnerOf(int32_t city) {
        CCity* c = City(city);
        if (!c || !c->IsValid()) return -1;
        const int32_t f = c->GetForceId();
        return f >= 0 && f < 40 && Force(f) && Force(f)->IsValid() ? f : -1;
    }
    int32_t DistrictOfCity(int32_t city) {
        CCity* c = City(city);
        const int32_t d = c ? c->Get(CityField::district) : -1;
        return IsFieldNone(CityField::district, d) ? -1 : d;
    }
    std::vector<int32_t> CitiesOf(int32_t force) {
        std::vector<int32_t> out;
        for (int32_t c = 0; c < 40; ++c)
            if (OwnerOf(c) == force) out.push_back(c);
        return out;
    }
    // A force other than `other` holding at least `n` cities.
    int32_t ForceWithCities(size_t n, int32_t other = -1) {
        for (int32_t f = 0; f < 40; ++f)
            if (f != other && CitiesOf(f).size() >= n) return f;
        return -1;
    }
    std::vector<int32_t> SelectedItems() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 40; ++i)
            if (items[static_cast<size_t>(i)].selected) out.push_back(i);
        return out;
    }
    std::vector<int32_t> OnCities() const {
        std::vector<int32_t> out;
        for (int32_t c = 0; c < 40; ++c)
            if (map->IsCityOn(c)) out.push_back(c);
        return out;
    }

    static constexpr VxRect kMapRect{40, 60, 656, 410};
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    CMapOwnerView owner{{0, 0, kW, kH}, 10, &root, nullptr};
    std::array<ListItem, 40> items{};
    std::optional<MiddleMapCityTints> tints;
    std::unique_ptr<MiddleMapAreaTints> areas;
    std::unique_ptr<CMiddleMap> map;
};
