#include "lists/selection/ListViews.h"

#include <array>
#include <bitset>

#include "frame/system/Log.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"

namespace {

// The codes the selection knows: the list codes, then the map codes of the start-up flow.
constexpr std::array<int32_t, 23> kCodes{24, 28, 35, 43, 52, 54, 58, 61, 66, 74, 76, 78,
                                         81, 82, 91, 92, 98, 107, 120, 186, 193, 188, 190};

struct Slots {
    IListWindowView* listWindow = nullptr;
    IListMapView* mapView = nullptr;
    IListDetailsRunner* details = nullptr;
    IListDetailsRunner* editor = nullptr;
};

struct Registry {
    std::array<Slots, kCodes.size()> slots{};
    IListMapView* startupMap = nullptr;
    // The codes already logged as missing a view, one bit set per code and view.
    std::array<std::bitset<256>, 4> logged{};
};

Registry& TheViews() {
    static Registry r;
    return r;
}

Slots* SlotsOf(int32_t code) {
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code) return &TheViews().slots[i];
    return nullptr;
}

template <typename T>
T* Swap(T*& slot, T* view) {
    T* old = slot;
    slot = view;
    return old;
}

enum MissingView { kNoListWindow, kNoMapView, kNoDetails, kNoEditor };

void LogMissing(MissingView which, int32_t code) {
    static constexpr const char* kNames[] = {"list window", "map view", "details panel", "editor"};
    std::bitset<256>& logged = TheViews().logged[static_cast<std::size_t>(which)];
    const std::size_t bit = static_cast<std::size_t>(code) & 0xFFu;
    if (logged.test(bit)) return;
    logged.set(bit);
    GetErrLog().Writef("list %d: no %s registered; it closes at once\n", static_cast<int>(code), kNames[which]);
}

// What closing a panel without a drill-down leads to.
enum class OnClose : uint8_t {
    EndWhenDirectOrClosed,  // 1 when opened directly (details mode 1) or closed for good, else 8
    EndWhenClosed,          // 1 when closed for good, else 8
    City,                   // 13 in details mode 1; else as EndWhenClosed
    Back,                   // always 8
};

struct DetailsExits {
    int32_t code;
    std::array<int32_t, 5> next;  // the list code each exit 0-4 drills into, -1 none
    OnClose onClose;
};

constexpr int32_t kCityTechCode = 193;
constexpr int32_t kCityCode = 28;

constexpr DetailsExits kDetailsExits[] = {
    {43, {35, 28, 78, 81, 61}, OnClose::EndWhenDirectOrClosed},
    {35, {-1, 28, 78, -1, -1}, OnClose::EndWhenClosed},
    {28, {-1, 193, 78, -1, -1}, OnClose::City},
    {78, {-1, -1, -1, -1, 61}, OnClose::EndWhenClosed},
    {61, {-1, -1, -1, -1, -1}, OnClose::EndWhenClosed},
    {186, {-1, -1, 78, -1, 61}, OnClose::EndWhenDirectOrClosed},
    {76, {-1, -1, -1, -1, -1}, OnClose::Back},
    {82, {-1, -1, -1, -1, -1}, OnClose::Back},
};

struct EditorExits {
    int32_t code;
    std::array<int32_t, 5> next;
};

constexpr EditorExits kEditorExits[] = {
    {43, {35, 28, 78, 81, 61}}, {35, {-1, 28, 78, -1, -1}}, {28, {-1, -1, 78, -1, -1}},
    {78, {-1, -1, -1, -1, 61}}, {61, {-1, -1, -1, -1, -1}}, {92, {-1, -1, -1, -1, -1}},
};

// The codes whose drilled levels have a page table of their own.
constexpr int32_t kDrilledCodes[] = {35, 28, 78, 81, 61, 43, 82, 186, 193};

int32_t NextOf(const std::array<int32_t, 5>& next, int32_t exit) {
    return exit >= 0 && exit < 5 ? next[static_cast<std::size_t>(exit)] : -1;
}

bool InRange(const ListDetailsArgs& a) { return a.row >= 0 && static_cast<std::size_t>(a.row) < a.rows.size(); }

}  // namespace

bool IsListSelectionCode(int32_t code) { return SlotsOf(code) != nullptr; }

namespace {
// Puts the view into the code's slot; answers the view it held (null for a code
// without slots, which keeps nothing).
template <class View>
View* RegisterInSlot(int32_t code, View* Slots::*slot, View* view) {
    Slots* s = SlotsOf(code);
    return s ? Swap(s->*slot, view) : nullptr;
}
}  // namespace

IListWindowView* RegisterListWindow(int32_t code, IListWindowView* view) {
    return RegisterInSlot(code, &Slots::listWindow, view);
}
IListMapView* RegisterCommandMapView(int32_t code, IListMapView* view) {
    return RegisterInSlot(code, &Slots::mapView, view);
}
IListDetailsRunner* RegisterDetailsRunner(int32_t code, IListDetailsRunner* runner) {
    return RegisterInSlot(code, &Slots::details, runner);
}
IListDetailsRunner* RegisterEditorRunner(int32_t code, IListDetailsRunner* runner) {
    return RegisterInSlot(code, &Slots::editor, runner);
}
IListMapView* RegisterStartupMapView(IListMapView* view) { return Swap(TheViews().startupMap, view); }

void EditorRunnerRegistration::Install() {
    if (installed_) return;
    previous_ = RegisterEditorRunner(code_, runner_);
    installed_ = true;
}

void EditorRunnerRegistration::Remove() {
    if (!installed_) return;
    IListDetailsRunner* current = RegisterEditorRunner(code_, previous_);
    if (current != runner_) RegisterEditorRunner(code_, current);  // someone else's stays
    previous_ = nullptr;
    installed_ = false;
}
IListDetailsRunner* GetEditorRunner(int32_t code) {
    const Slots* s = SlotsOf(code);
    return s ? s->editor : nullptr;
}

void ClearListViews() {
    Registry& r = TheViews();
    r.slots.fill({});
    r.startupMap = nullptr;
}

int32_t OpenListWindowForCode(const ListWindowArgs& args) {
    GetListContextHolder().SetRememberedPage(args.page);
    const Slots* s = SlotsOf(args.code);
    if (s && s->listWindow) return s->listWindow->Run(args);
    if (FindListByCode(args.code)) return RunStandInListWindow(args);
    LogMissing(kNoListWindow, args.code);
    return -1;
}

int32_t OpenMapViewForCode(const ListMapViewArgs& args) {
    const Slots* s = SlotsOf(args.code);
    if (s && s->mapView) return s->mapView->Run(args);
    LogMissing(kNoMapView, args.code);
    if (args.ctx) args.ctx->pendingAction = 4;
    return -1;
}

int32_t OpenStartupMapView(const ListMapViewArgs& args) {
    if (IListMapView* v = TheViews().startupMap) return v->Run(args);
    LogMissing(kNoMapView, 0);
    if (args.ctx) args.ctx->pendingAction = 4;
    return -1;
}

ListExitAction DetailsExitAction(int32_t code, int32_t detailsMode, const ListDetailsOutcome& outcome,
                                 bool encyclopediaMode) {
    ListExitAction a;
    for (const DetailsExits& e : kDetailsExits) {
        if (e.code != code) continue;
        if (outcome.exitChoice != 5) {
            a.nextCode = NextOf(e.next, outcome.exitChoice);
            if (a.nextCode >= 0) {
                a.action = 2;
                a.fixedFirstView = code == kCityCode && a.nextCode == kCityTechCode;
                if (code == kCityCode && detailsMode == 1) a.screenCode = ScreenCodeOfList(kCityTechCode);
                return a;
            }
            // An exit that names no related list closes the panel as exit 5 would.
        }
        const bool closed = outcome.closedForGood && !(code == 78 && encyclopediaMode);
        switch (e.onClose) {
            case OnClose::EndWhenDirectOrClosed: a.action = detailsMode == 1 || closed ? 1 : 8; break;
            case OnClose::EndWhenClosed: a.action = closed ? 1 : 8; break;
            case OnClose::City: a.action = detailsMode == 1 ? 13 : closed ? 1 : 8; break;
            case OnClose::Back: a.action = 8; break;
        }
        return a;
    }
    // A panel of a code without exits of its own closes back to the list.
    a.action = 8;
    return a;
}

ListExitAction EditorExitAction(int32_t code, const ListDetailsOutcome& outcome) {
    ListExitAction a;
    for (const EditorExits& e : kEditorExits) {
        if (e.code != code) continue;
        a.nextCode = outcome.exitChoice != 5 ? NextOf(e.next, outcome.exitChoice) : -1;
        a.action = a.nextCode >= 0 ? 2 : outcome.closedForGood ? 1 : 11;
        return a;
    }
    a.action = 11;
    return a;
}

namespace {

// Runs a panel or an editor of the level's row and leaves its exit's action.
int32_t RunPanel(const ListDetailsArgs& args, IListDetailsRunner* runner, bool editor) {
    ListSelectionContext* ctx = args.ctx;
    if (!InRange(args)) return -1;  // no row: no view, no action
    if (!runner) {
        LogMissing(editor ? kNoEditor : kNoDetails, args.code);
        if (ctx) ctx->pendingAction = editor ? 11 : 8;
        return args.row;
    }
    ListDetailsArgs a = args;
    a.record = args.rows[static_cast<std::size_t>(args.row)].record;
    ListDetailsOutcome out;
    out.shownRow = args.row;
    // A row without a record opens nothing and closes as exit 5.
    if (a.record) out = runner->Run(a);
    if (!a.record) out.closedForGood = false;
    const bool encyclopedia = ctx && ctx->encyclopediaMode;
    const ListExitAction next =
        editor ? EditorExitAction(args.code, out) : DetailsExitAction(args.code, args.detailsMode, out, encyclopedia);
    if (ctx) {
        ctx->pendingAction = next.action;
        if (next.action == 2) ctx->nextCode = next.nextCode;
        if (next.fixedFirstView) ctx->fixedFirstView = true;
    }
    if (next.screenCode >= 0) GetListContextHolder().PushCode(next.screenCode);
    return out.shownRow;
}

}  // namespace

int32_t OpenDetailsForCode(const ListDetailsArgs& args) {
    const Slots* s = SlotsOf(args.code);
    return RunPanel(args, s ? s->details : nullptr, false);
}

int32_t OpenEditorForCode(const ListDetailsArgs& args) {
    const Slots* s = SlotsOf(args.code);
    return RunPanel(args, s ? s->editor : nullptr, true);
}

void GetPageTableForCode(ListPageTable& out, int32_t code, int32_t /*parentCode*/) {
    // The officers under a foreign tribe use the officers' own drilled table.
    for (int32_t c : kDrilledCodes) {
        if (c != code) continue;
        if (const ListRegistryEntry* e = FindListByCode(code); e && !e->drilledPages.empty()) out = e->drilledPages;
        return;
    }
}
