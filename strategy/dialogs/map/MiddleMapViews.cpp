// The list selection's map views: the city, district, force and tribe lists switch to the
// regional map dialog over their rows.
#include <algorithm>
#include <array>

#include "lists/selection/ListViews.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "ui/ListSelection.h"

namespace {

enum class MapRows { kCities, kDistricts, kForces, kTribes };

// How a list's display kind answers on the map: a click-to-choose list picks with one
// click, a list with a decide button keeps its decide button, a view-only list opens the
// clicked row's details.
int32_t AutoDecideOf(int32_t displayKind) {
    if (displayKind == kDisplayChooseByClick) return 0;
    if (displayKind == kDisplayWithDecide) return 1;
    return 3;
}

class CMiddleMapListView final : public IListMapView {
public:
    explicit CMiddleMapListView(MapRows rows) : rows_(rows) {}
    int32_t Run(const ListMapViewArgs& args) override {
        MapViewCall call;
        call.items = args.rows;
        const bool single = args.selectionMode == kSingleChoice;
        call.minimum = single ? 1 : 0;
        call.maximum = single ? 1 : (args.selectionLimit > 0 ? args.selectionLimit : static_cast<int32_t>(args.rows.size()));
        call.autoDecide = AutoDecideOf(args.displayKind);
        // At least the command dialogs' priority, and above the selection that opens it.
        call.priority = std::max(kCommandDialogPriority, args.priority);
        call.allocator = args.viewAllocator;
        switch (rows_) {
            case MapRows::kCities: return ShowCitiesOnMap(call);
            case MapRows::kDistricts: return ShowDistrictsOnMap(call);
            case MapRows::kForces: return ShowForcesOnMap(call);
            case MapRows::kTribes: return ShowTribesOnMap(call);
        }
        return -1;
    }

private:
    MapRows rows_;
};

CMiddleMapListView g_cities(MapRows::kCities);
CMiddleMapListView g_districts(MapRows::kDistricts);
CMiddleMapListView g_forces(MapRows::kForces);
CMiddleMapListView g_tribes(MapRows::kTribes);

struct CodeView {
    int32_t code;
    IListMapView* view;
};
const std::array<CodeView, 7> kCodeViews{{{28, &g_cities},
                                          {120, &g_cities},
                                          {188, &g_cities},
                                          {190, &g_cities},
                                          {35, &g_districts},
                                          {43, &g_forces},
                                          {186, &g_tribes}}};

}  // namespace

void InstallMiddleMapViews() {
    for (const CodeView& c : kCodeViews) RegisterCommandMapView(c.code, c.view);
}

void RemoveMiddleMapViews() {
    for (const CodeView& c : kCodeViews) RegisterCommandMapView(c.code, nullptr);
}
