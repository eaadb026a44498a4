/*
 * Runs modal list windows over the caller's rows and answers which row was picked. The launchers
 * come down to RunModalListSelection or RunModalSpecialList, which fill a LaunchPlan and hand it
 * to RunWindow. RunWindow fills the ListData, builds the window, waits for the result and takes
 * everything down again, while scope objects undo the dimming, the hidden caller, the added screen
 * and the active window. The dimming and the factory slots are shared by all launches, and a
 * factory has to be set before the launch that should use it.
 */
#include "lists/windows/ListLaunchers.h"

#include <array>

#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/ListRegistry.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "ui/ListContextHolder.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"

namespace {

// ---- the shared dimming ----
// Nested list windows dim the screen once: every launcher nests on the effect the
// outermost one started, and the last to close fades it back.
struct ListDimming {
    // Points into the screen that was current when the outermost launch began; null while no
    // launch dims.
    CVexorScreenEffect* effect = nullptr;
    int32_t nesting = 0;
};
ListDimming& Dimming() {
    static ListDimming d;
    return d;
}

class DimScope {
public:
    // Leaves on_ false when no dimming is wanted or no screen exists, so the destructor undoes
    // only what was counted. The effect runs one priority under the window: 0x4FFFF for the
    // default 0x50000.
    DimScope(bool on, int32_t priority) {
        if (!on) return;
        ListDimming& d = Dimming();
        if (!d.effect) {
            CVexorDisplayManager* display = GetDisplayManager();
            CVexorSpriteScreen* screen = display ? display->CurrentScreen() : nullptr;
            if (!screen) return;
            d.effect = &screen->Effect(0);
        }
        d.effect->Start(kListDimInMs, priority - 1, kListDimLevel, 0);
        ++d.nesting;
        on_ = true;
    }
    ~DimScope() {
        if (!on_) return;
        ListDimming& d = Dimming();
        if (d.effect) d.effect->Stop(false, kListDimOutMs);
        // The effect is dropped only at zero: closing the inner of two windows goes from 2 to 1
        // and keeps it, and the next close clears it. A later launch then picks the effect of the
        // screen current at that time.
        if (--d.nesting <= 0) {
            d.nesting = 0;
            d.effect = nullptr;
        }
    }
    DimScope(const DimScope&) = delete;
    DimScope& operator=(const DimScope&) = delete;

private:
    bool on_ = false;
};

// An embedded list hides a visible caller while it is open.
class CallerHideScope {
public:
    // A caller that is already hidden is not remembered, so closing the list does not show a
    // window that was hidden before. The caller must outlive the scope.
    CallerHideScope(CView* caller, bool embedded) {
        if (!embedded || !caller || !caller->IsShown()) return;
        caller_ = caller;
        caller_->SetVisible(false);
    }
    ~CallerHideScope() {
        if (caller_) caller_->SetVisible(true);
    }
    CallerHideScope(const CallerHideScope&) = delete;
    CallerHideScope& operator=(const CallerHideScope&) = delete;

private:
    CView* caller_ = nullptr;
};

// A special list adds a sprite screen when the display has fewer than two, and takes
// away only the one it added.
class SpriteScreenScope {
public:
    explicit SpriteScreenScope(bool on) {
        CVexorDisplayManager* d = GetDisplayManager();
        if (!on || !d || d->ScreenCount() >= 2) return;
        // Remembered only when the push succeeded; otherwise the destructor has nothing to pop.
        if (d->PushSpriteScreen()) pushed_ = d->CurrentScreen();
    }
    ~SpriteScreenScope() {
        CVexorDisplayManager* d = GetDisplayManager();
        // Pops only while the added screen is still the current one, since the pop names no screen
        // and could take away another.
        if (pushed_ && d && d->CurrentScreen() == pushed_) d->PopSpriteScreen();
    }
    SpriteScreenScope(const SpriteScreenScope&) = delete;
    SpriteScreenScope& operator=(const SpriteScreenScope&) = delete;

private:
    CVexorSpriteScreen* pushed_ = nullptr;
};

// Saves the active window before replacing it, so a list opened from within another hands the role
// back to the outer one on closing.
class ActiveWindowScope {
public:
    explicit ActiveWindowScope(CView* window) : previous_(GetListContextHolder().ActiveListWindow()) {
        GetListContextHolder().SetActiveListWindow(window);
    }
    ~ActiveWindowScope() { GetListContextHolder().SetActiveListWindow(previous_); }
    ActiveWindowScope(const ActiveWindowScope&) = delete;
    ActiveWindowScope& operator=(const ActiveWindowScope&) = delete;

private:
    CView* previous_;
};

// Rows flagged 0, 0, 1 give 2. With nothing selected the answer is the count, which is not a valid
// index; for an empty list that is 0.
int32_t FirstSelected(const ListItem* items, uint32_t count) {
    for (uint32_t i = 0; items && i < count; ++i)
        if (items[i].selected) return static_cast<int32_t>(i);
    return static_cast<int32_t>(count);
}

// What the launcher decides, as opposed to the caller's arguments. The defaults describe a plain
// list: dimmed, no added screen, the plain window class.
struct LaunchPlan {
    ListColumnSet columns;
    ListPictureKind picture = ListPictureKind::None;
    bool dims = true;
    bool addsScreen = false;
    const char* disabledNarration = nullptr;
    SpecialListWindowFactory factory = nullptr;
    bool officerRecordsNotice = false;
};

// Order matters throughout: the record must be complete before the window is built over it, and
// the window must be gone before the record and the added screen are.
int32_t RunWindow(const ListLaunchArgs& in, const LaunchPlan& plan) {
    ListLaunchArgs args = in;
    if (!args.allocator) args.allocator = &zngl::GetDefaultAllocator();
    // Cleared here as well as in the record, because the final answer is computed from these
    // arguments.
    if (!args.items) args.count = 0;
    if (args.priority <= 0) args.priority = kListWindowPriority;
    const ListPageTable pages = args.pageTable.empty() ? plan.columns.pages : args.pageTable;
    ListData data;
    const bool multiple = args.selectionLimit > 1 || args.displayKind == 1;
    InitListData(data, args.items, args.count, args.selectionMode, args.selectionLimit, args.displayKind, multiple,
                 plan.columns.getter, pages);
    // Set after InitListData, which would reset it, and before the window is built, so the window
    // finds it in place.
    data.beginPass = plan.columns.beginPass;
    CountSelectedListItems(data, args.allocator);
    // A missing factory and one that returns null end the same way, with the plain window. The
    // window is given the address of data, which is declared earlier and so outlives it.
    std::unique_ptr<CListBase> window = plan.factory ? plan.factory(&data) : nullptr;
    if (!window) window = std::make_unique<CListBase>(&data);

    const ListContextHolder& holder = GetListContextHolder();
    // Read once, so dimming and hiding follow the same answer: an embedded list hides its caller
    // and does not dim.
    const bool embedded = holder.IsEmbedded();
    // Stands outside the block below, so the dimming on an added screen ends before that screen is
    // popped.
    SpriteScreenScope screen(plan.addsScreen);
    // Stays -1 when the window cannot be created, which makes the failure answer like a cancel.
    int32_t wait = -1;
    {
        DimScope dim(plan.dims && !embedded, args.priority);
        CallerHideScope hide(args.callerWindow, embedded);
        if (CVexorDisplayManager* d = GetDisplayManager()) d->UpdateScreenEffects();
        if (window->ListWindowCreate(args.allocator, args.selectionMode, args.selectionLimit, args.displayKind,
                                     args.priority, args.cancelStyle, plan.picture)) {
            // Ends with this branch, so the previous list window is active again before
            // ListWindowClose runs.
            ActiveWindowScope active(window.get());
            if (plan.disabledNarration)
                if (CVexorNarButton* decide = window->Button(CListBox::kDecideButton))
                    decide->SetDisabledNarration(plan.disabledNarration);
            window->Open();
            // Comes after Open and before the wait for the list's own result. It is marked as soon
            // as the message call returns, so later launches skip it.
            if (plan.officerRecordsNotice && !IsOfficerRecordsNoticeShown()) {
                MessageRequest request;
                request.messageId = kOfficerRecordsNoticeMessage;
                GetMessageService().ShowMessage(GetMessageText(request), 1, 0);
                MarkOfficerRecordsNoticeShown();
            }
            wait = WaitModalResult(1);
            window->Close();
        } else {
            GetErrLog().Write("list window: the window could not be built; the list is cancelled\n");
        }
        // Runs for a failed creation too. ReleaseListData follows because it stores the shown page
        // and then empties the record; the window's destructor later finds no rows there.
        window->ListWindowClose();
        ReleaseListData(data);
    }
    // Without this the added screen would be popped first, since screen is declared after window
    // and locals are destroyed in reverse order.
    window.reset();
    // Reads the caller's array, as the record has let go of its rows by now. A negative wait
    // answers -1 even if rows are flagged as selected.
    return wait < 0 ? -1 : FirstSelected(args.items, args.count);
}

// One slot for each special kind, null until set. Being a local static, it is built on first use,
// so a factory may be set even during static initialisation.
std::array<SpecialListWindowFactory, static_cast<std::size_t>(SpecialListWindow::Count)>& Factories() {
    static std::array<SpecialListWindowFactory, static_cast<std::size_t>(SpecialListWindow::Count)> f{};
    return f;
}

// Indexed by SpecialListWindow, so the rows must keep the enum's order. A row left out would not
// fail to compile: the last entries would be zero-filled.
constexpr std::array<SpecialListTraits, static_cast<std::size_t>(SpecialListWindow::Count)> kSpecialTraits{{
    {82, ListPictureKind::None, true},    // results
    {54, ListPictureKind::None, false},   // facilities
    {76, ListPictureKind::OnlineUserCards, false},
    {120, ListPictureKind::None, false},  // the city editor's technologies
    {58, ListPictureKind::Plans, false},  // the officer editor's plans
    {58, ListPictureKind::Plans, true},   // plan records
    {58, ListPictureKind::Plans, true},   // plan activation
    {78, ListPictureKind::Officers, true},
}};

// A code without a column set is logged and answers -1, which the caller cannot tell from a
// cancel.
int32_t RunPlain(int32_t code, ListPictureKind picture, const ListLaunchArgs& args, const char* narration = nullptr) {
    ListColumnSet set;
    if (!ColumnSetOfCode(code, &set)) {
        GetErrLog().Writef("list window: no column set for list %d\n", static_cast<int>(code));
        return -1;
    }
    return RunModalListSelection(args, set, picture, narration);
}

}  // namespace

// On false, out is left untouched. A null out only asks whether the code has a set.
bool ColumnSetOfCode(int32_t code, ListColumnSet* out) {
    const ListRegistryEntry* e = FindListByCode(code);
    if (!e || !e->column) return false;
    if (out) *out = {e->column, e->DefaultPages(), e->beginPass};
    return true;
}

// Leaves the plan's other fields at their defaults, so this path uses no factory and adds no
// screen.
int32_t RunModalListSelection(const ListLaunchArgs& args, const ListColumnSet& columns, ListPictureKind pictureKind,
                              const char* disabledNarration) {
    LaunchPlan plan;
    plan.columns = columns;
    plan.picture = pictureKind;
    plan.disabledNarration = disabledNarration;
    return RunWindow(args, plan);
}

// Answers the factory that was in the slot, so a caller can put it back later; null brings back
// the plain window. A value outside the enum stores nothing and answers null, and a negative one
// fails the same test because the cast makes it huge.
SpecialListWindowFactory SetSpecialListWindowFactory(SpecialListWindow which, SpecialListWindowFactory factory) {
    const auto i = static_cast<std::size_t>(which);
    if (i >= Factories().size()) return nullptr;
    const SpecialListWindowFactory old = Factories()[i];
    Factories()[i] = factory;
    return old;
}

SpecialListTraits TraitsOf(SpecialListWindow which) {
    const auto i = static_cast<std::size_t>(which);
    return i < kSpecialTraits.size() ? kSpecialTraits[i] : SpecialListTraits{-1, ListPictureKind::None, true};
}

// Unlike RunPlain, a code without a column set answers -1 without a log entry.
int32_t RunModalSpecialList(SpecialListWindow which, const ListLaunchArgs& args) {
    const auto i = static_cast<std::size_t>(which);
    if (i >= kSpecialTraits.size()) return -1;
    const SpecialListTraits t = kSpecialTraits[i];
    LaunchPlan plan;
    if (!ColumnSetOfCode(t.code, &plan.columns)) return -1;
    plan.picture = t.picture;
    plan.dims = t.dims;
    plan.addsScreen = true;
    plan.factory = Factories()[i];
    plan.officerRecordsNotice = which == SpecialListWindow::OfficerRecords;
    return RunWindow(args, plan);
}

// The launchers from here to the officer records differ only in the kind they name; the kind's row
// in kSpecialTraits supplies the rest. Results, for example, runs list 82 dimmed.
int32_t RunModalResultList(const ListLaunchArgs& a) { return RunModalSpecialList(SpecialListWindow::Results, a); }
int32_t RunModalHouseList(const ListLaunchArgs& a) { return RunModalSpecialList(SpecialListWindow::Facilities, a); }
int32_t RunModalNetUserCardList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::NetUserCards, a);
}
int32_t RunModalCityTechList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::EditorCityTechs, a);
}
int32_t RunModalEditorPlanList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::EditorPlans, a);
}
int32_t RunModalPlanRecordList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::PlanRecords, a);
}
int32_t RunModalPlanActivationList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::PlanActivation, a);
}
int32_t RunModalOfficerRecordList(const ListLaunchArgs& a) {
    return RunModalSpecialList(SpecialListWindow::OfficerRecords, a);
}

// Shares list 78 with the officer records, but runs the plain window and shows no notice.
int32_t SelectFromOfficerList(const ListLaunchArgs& a, const char* narration) {
    return RunPlain(78, ListPictureKind::Officers, a, narration);
}
int32_t SelectFromOfficerRecordList(const ListLaunchArgs& a) { return RunModalOfficerRecordList(a); }
int32_t SelectFromCityList(const ListLaunchArgs& a) { return RunPlain(28, ListPictureKind::None, a); }
// Same columns as the city technology editor's list, but dimmed and without a factory.
int32_t SelectFromTechnologyList(const ListLaunchArgs& a) { return RunPlain(120, ListPictureKind::None, a); }
int32_t SelectFromCityTechnologyList(const ListLaunchArgs& a) { return RunPlain(193, ListPictureKind::None, a); }
int32_t SelectFromCourtRankList(const ListLaunchArgs& a) { return RunPlain(81, ListPictureKind::None, a); }
int32_t SelectFromForceList(const ListLaunchArgs& a) { return RunPlain(43, ListPictureKind::Forces, a); }
int32_t SelectFromDistrictList(const ListLaunchArgs& a) { return RunPlain(35, ListPictureKind::None, a); }
int32_t SelectFromItemList(const ListLaunchArgs& a) { return RunPlain(61, ListPictureKind::Items, a); }
int32_t SelectFromTacticsList(const ListLaunchArgs& a) { return RunPlain(92, ListPictureKind::None, a); }
int32_t SelectFromTechniqueList(const ListLaunchArgs& a) { return RunPlain(98, ListPictureKind::None, a); }
int32_t SelectFromBattleUnitList(const ListLaunchArgs& a) { return RunPlain(24, ListPictureKind::None, a); }
// List 54 goes through the special launcher, so it is not dimmed and a factory can replace its
// window.
int32_t SelectFromHouseList(const ListLaunchArgs& a) { return RunModalHouseList(a); }
int32_t SelectFromPlanList(const ListLaunchArgs& a) { return RunPlain(58, ListPictureKind::Plans, a); }
int32_t SelectFromPlanActivationList(const ListLaunchArgs& a) { return RunModalPlanActivationList(a); }
int32_t SelectFromCityTechEditorList(const ListLaunchArgs& a) { return RunModalCityTechList(a); }
int32_t SelectFromEditorPlanList(const ListLaunchArgs& a) { return RunModalEditorPlanList(a); }
int32_t SelectFromPlanRecordList(const ListLaunchArgs& a) { return RunModalPlanRecordList(a); }
int32_t SelectFromSkillList(const ListLaunchArgs& a) { return RunPlain(91, ListPictureKind::None, a); }
int32_t SelectFromPetitionList(const ListLaunchArgs& a) { return RunPlain(107, ListPictureKind::None, a); }
int32_t SelectFromKingdomTitleList(const ListLaunchArgs& a) { return RunPlain(66, ListPictureKind::None, a); }
int32_t SelectFromTroopTypeList(const ListLaunchArgs& a) { return RunPlain(52, ListPictureKind::None, a); }
int32_t SelectFromResultList(const ListLaunchArgs& a) { return RunModalResultList(a); }
int32_t SelectFromNetUserCardList(const ListLaunchArgs& a) { return RunModalNetUserCardList(a); }
int32_t SelectFromOnlineRecordList(const ListLaunchArgs& a) { return RunPlain(74, ListPictureKind::None, a); }
int32_t SelectFromForeignTribeList(const ListLaunchArgs& a) { return RunPlain(186, ListPictureKind::None, a); }

// The page table stays empty, so the column set's own pages are shown. With limit 1 and display
// kind 5 the record's multiple flag is 0.
int32_t SelectOneOfficer(zngl::IMemoryAllocator* allocator, int32_t priority, ListItem* items, uint32_t count,
                         CView* callerWindow) {
    ListLaunchArgs a;
    a.allocator = allocator;
    a.priority = priority;
    a.items = items;
    a.count = count;
    a.selectionMode = 1;
    a.selectionLimit = 1;
    a.displayKind = 5;
    a.cancelStyle = 2;
    a.callerWindow = callerWindow;
    return RunPlain(78, ListPictureKind::Officers, a);
}

// With no caller window given, nothing is hidden even when the list is embedded.
int32_t SelectOnePlan(zngl::IMemoryAllocator* allocator, int32_t priority, ListItem* items, uint32_t count) {
    ListLaunchArgs a;
    a.allocator = allocator;
    a.priority = priority;
    a.items = items;
    a.count = count;
    a.selectionMode = 1;
    a.selectionLimit = 1;
    a.displayKind = 0;
    a.cancelStyle = 2;
    return RunPlain(58, ListPictureKind::Plans, a);
}

// Counts only launches that dim: embedded lists and special kinds with dims off do not add to it.
int32_t ListDimNesting() { return Dimming().nesting; }
// Reads 0 as soon as the last dimming window has closed, because the effect is dropped there
// without waiting for the fade.
int32_t ListDimLevel() { return Dimming().effect ? Dimming().effect->Level() : 0; }
