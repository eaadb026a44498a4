/*
 * Runs the activation command: the player picks a plan from a list, goes through that plan's map
 * step, and the order is carried out when the step returns 1. A step that returns 0 leads back to
 * the list, so the command loops until an order goes through or the list ends without a choice.
 * List entries and list items are parallel arrays, and on the target map an item's position is the
 * force's number. The list context and the published map are local objects made known globally, so
 * each has to be withdrawn before it goes out of scope.
 */
#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "lists/columns/PlanTables.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mapcommands/HisakuActivation.h"
#include "strategy/dialogs/mappages/HisakuAdvisor.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kPlanList = 58;
constexpr int32_t kPlanTargetCode = 12;

// The plan list's context: it remembers the row the list last stood on.
class PlanListContext final : public ListContext {
public:
    // The runner sets row before the list opens and reads it back afterwards, which carries the
    // position from one pass to the next.
    int32_t SavedRow() const override { return row; }
    void SetSavedRow(int32_t r) override { row = r; }
    int32_t row = 0;
};

// Publishes the target map for the dialog while it runs.
class PublishedMap {
public:
    // Only the address is published, so the map info must be declared before this object and live
    // longer. The destructor publishes null on every way out, not whatever was published earlier.
    explicit PublishedMap(const HisakuMapInfo& info) { PublishHisakuMapInfo(&info); }
    ~PublishedMap() { PublishHisakuMapInfo(nullptr); }
    PublishedMap(const PublishedMap&) = delete;
    PublishedMap& operator=(const PublishedMap&) = delete;
};

const CHisaku* PlanRecord(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= 60) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}
bool CityAndForce(CGameData& db, int32_t city, int32_t force) {
    return FindCity(db, city) && FindForce(db, force);
}

// The request keeps a span over the caller's items and the tints' address, so both must stay alive
// until the dialog returns. The player's choice is read back from those same items.
MiddleMapRequest TargetRequest(CGameData& db, int32_t mode, std::span<ListItem> items, int32_t minimum,
                               int32_t maximum, const MiddleMapCityTints* tints, int32_t plan) {
    MiddleMapRequest r = DefaultMiddleMapRequest();
    r.setup.priority = kMapDialogPlanPriority;
    r.setup.mode = mode;
    r.setup.items = items;
    r.setup.itemCount = static_cast<int32_t>(items.size());
    r.setup.minimum = minimum;
    r.setup.maximum = maximum;
    r.setup.autoDecide = 1;
    r.setup.originCity = -1;
    r.setup.cityTints = tints;
    r.plan = plan;
    r.db = &db;
    return r;
}

}  // namespace

int32_t SelectHisakuOwnArea(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order, int32_t city,
                            zngl::IMemoryAllocator* /*secondAllocator*/) {
    if (!viewAllocator) viewAllocator = &zngl::SystemAllocator();
    order.target = order.acting;
    if (!CityAndForce(db, city, order.acting) || !PlanRecord(db, order.plan)) return 0;
    HisakuMapInfo info;
    if (!BuildHisakuOwnArea(db, order, info)) return 0;
    std::array<ListItem, 40> items{};
    // The items carry no records and the limits are 0 and 0, as this map only shows an area and
    // has nothing to pick.
    for (ListItem& item : items) InitListItem(item);
    const PublishedMap published(info);
    const MiddleMapRequest request = TargetRequest(db, kMapOwnPlanArea, items, 0, 0, &info.colour, order.plan);
    return RunMiddleMapDialog(nullptr, request, viewAllocator) != 0 ? 1 : 0;
}

int32_t SelectHisakuTargetForce(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order,
                                int32_t city, zngl::IMemoryAllocator* /*secondAllocator*/) {
    if (!viewAllocator) viewAllocator = &zngl::SystemAllocator();
    if (!CityAndForce(db, city, order.acting) || !PlanRecord(db, order.plan)) return 0;
    HisakuMapInfo info;
    std::array<uint8_t, 40> pickable{};
    if (!BuildHisakuTargetMap(db, order, info, pickable)) return 0;
    std::array<ListItem, 40> items{};
    for (int32_t f = 0; f < 40; ++f) {
        ListItem& item = items[static_cast<std::size_t>(f)];
        // Every force keeps its slot, even a missing one with a null record, because the position
        // is later read as the force's number.
        item.record = FindForce(db, f);
        item.enabled = pickable[static_cast<std::size_t>(f)] ? 1 : 0;
        item.selected = 0;
    }
    int32_t result = 0;
    {
        const PublishedMap published(info);
        ListContextHolder& holder = GetListContextHolder();
        // The code is on the holder only while the map runs and has to be removed before any
        // return, so the result is tested after this block.
        holder.PushCode(kPlanTargetCode);
        const MiddleMapRequest request = TargetRequest(db, kMapPlanTarget, items, 1, 1, &info.colour, order.plan);
        result = RunMiddleMapDialog(nullptr, request, viewAllocator);
        holder.RemoveCode(kPlanTargetCode);
    }
    if (result == 0) return 0;
    const auto chosen = std::find_if(items.begin(), items.end(), [](const ListItem& i) { return i.selected != 0; });
    // A map that ends with no force chosen has no target: back to the list.
    if (chosen == items.end()) return 0;
    // If items[7] is selected, the target is force 7. Until here the order has kept the target it
    // came with, so a cancelled map leaves it unchanged.
    order.target = static_cast<int32_t>(chosen - items.begin());
    return ConfirmHisakuTarget(db, order);
}

int32_t RunHisakuTargetStep(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order, int32_t city,
                            zngl::IMemoryAllocator* secondAllocator) {
    const CHisaku* plan = PlanRecord(db, order.plan);
    if (!plan) return 0;
    // The plan's kind picks the step. The command's list holds only kinds 0 and 1; another kind
    // counts as a cancelled step.
    switch (plan->Get(HisakuField::hisakuCategory)) {
        case 0: return SelectHisakuOwnArea(db, viewAllocator, order, city, secondAllocator);
        case 1: return SelectHisakuTargetForce(db, viewAllocator, order, city, secondAllocator);
        default: return 0;
    }
}

int32_t RunHisakuActivation(CGameData& db, zngl::IMemoryAllocator* viewAllocator, int32_t city,
                            zngl::IMemoryAllocator* secondAllocator) {
    const CCity* c = FindCity(db, city);
    const int32_t forceId = c ? NegotiationQuery::CityForce(db, city) : -1;
    if (!c || !FindDistrict(db, c->Get(CityField::district)) || !FindForce(db, forceId)) return 0;
    if (!viewAllocator) viewAllocator = &zngl::SystemAllocator();
    ClearHisakuShownFlags();

    std::vector<HisakuPlanEntry> entries = ListHisakuActivationPlans(db, forceId);
    // The list's order: the plans' sort keys, plan order among equal keys.
    std::stable_sort(entries.begin(), entries.end(), [&](const HisakuPlanEntry& a, const HisakuPlanEntry& b) {
        // Both lookups are used without a null test, which holds because the list contains only
        // plans with valid records. Keys 3, 1, 3 for plans 0, 1, 2 give the order 1, 0, 2.
        return PlanRecord(db, a.plan)->Get(HisakuField::sortKey) < PlanRecord(db, b.plan)->Get(HisakuField::sortKey);
    });
    ResetHisakuListOfficers();
    // Built after the sort, so that items[i] and entries[i] are the same plan; sorting either one
    // later would pair a choice with the wrong user and cost.
    std::vector<ListItem> items(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        items[i].record = PlanRecord(db, entries[i].plan);
        items[i].enabled = entries[i].enabled ? 1 : 0;
        items[i].selected = 0;
        SetHisakuListOfficer(db, entries[i].plan, entries[i].user, entries[i].cost);
    }
    ListContextHolder& holder = GetListContextHolder();
    int32_t row = 0;
    for (;;) {
        PlanListContext context;
        context.kind = kPlanList;
        context.row = row;
        holder.SetCurrentContext(&context);
        holder.SetFocusObject(28, city);
        holder.PushCode(kPlanTargetCode);
        ListSelectionRequest request;
        request.items = items;
        request.code = kPlanList;
        request.selectionMode = kSingleChoice;
        const int chosen = RunListSelection(request);
        holder.RemoveCode(kPlanTargetCode);
        // The row is read while the context still exists. The holder is then cleared before any
        // return, since it would otherwise keep a pointer to a context that ends with this pass.
        row = context.row;
        holder.ClearFocusObject();
        holder.SetCurrentContext(nullptr);
        if (chosen < 0) return 0;
        const auto it = std::find_if(items.begin(), items.end(), [](const ListItem& i) { return i.selected != 0; });
        if (it == items.end()) return 0;
        const std::size_t index = static_cast<std::size_t>(it - items.begin());
        row = static_cast<int32_t>(index);
        // A new order is made on each pass, so a target set in a cancelled step does not carry
        // over to the next plan.
        HisakuOrder order = MakeHisakuOrder(forceId, entries[index]);
        if (RunHisakuTargetStep(db, viewAllocator, order, city, secondAllocator) != 0) {
            ExecuteHisaku(db, order, nullptr);
            return 1;
        }
        // The search above takes the first selected item. If row 2 stayed selected after its step
        // was cancelled, a later choice of row 5 would still find row 2.
        for (ListItem& item : items) item.selected = 0;
    }
}
