/*
 * Connects the list selection to the modal launchers. One shared view is registered for the codes
 * in kListWindowCodes; when run, it turns its arguments into ListLaunchArgs, lets ListLauncherOf
 * pick a launcher from the code and the context's flags, and calls it through a table indexed by
 * the enum. The context also carries results back: a details or editor request left there during
 * the run can replace the launcher's answer. Installing saves the views registered before, and
 * removing puts them back.
 */
#include "lists/windows/ListWindowViews.h"

#include <array>

#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"

namespace {

struct CodeLauncher {
    int32_t code;
    ListLauncher plain;
};
// The launcher of each code when no context flag asks for a variant; a code not listed here ends
// as ListLauncher::None.
constexpr CodeLauncher kByCode[] = {
    {24, ListLauncher::BattleUnits},   {28, ListLauncher::Cities},        {35, ListLauncher::Districts},
    {43, ListLauncher::Forces},        {52, ListLauncher::TroopTypes},    {54, ListLauncher::Facilities},
    {58, ListLauncher::Plans},         {61, ListLauncher::Items},         {66, ListLauncher::KingdomTitles},
    {74, ListLauncher::OnlineRecords}, {76, ListLauncher::NetUserCards},  {78, ListLauncher::Officers},
    {81, ListLauncher::CourtRanks},    {82, ListLauncher::Results},       {91, ListLauncher::Skills},
    {92, ListLauncher::Tactics},       {98, ListLauncher::Techniques},    {107, ListLauncher::Petitions},
    {120, ListLauncher::Technologies}, {186, ListLauncher::ForeignTribes}, {193, ListLauncher::CityTechnologies},
};

using Launch = int32_t (*)(const ListLaunchArgs&);
// SelectFromOfficerList takes a second parameter, and a default argument does not make its address
// fit Launch, hence this wrapper.
int32_t Officers(const ListLaunchArgs& a) { return SelectFromOfficerList(a); }
// Fills the slot of ListLauncher::None, so an unknown code answers like a cancel.
int32_t Nothing(const ListLaunchArgs&) { return -1; }
// In the order of ListLauncher.
constexpr Launch kLaunch[] = {
    &Nothing,
    &SelectFromBattleUnitList, &SelectFromCityList, &SelectFromDistrictList, &SelectFromForceList,
    &SelectFromTroopTypeList, &SelectFromHouseList, &SelectFromPlanActivationList, &SelectFromPlanRecordList,
    &SelectFromEditorPlanList, &SelectFromPlanList, &SelectFromItemList, &SelectFromKingdomTitleList,
    &SelectFromOnlineRecordList, &SelectFromNetUserCardList, &SelectFromOfficerRecordList, &Officers,
    &SelectFromCourtRankList, &SelectFromResultList, &SelectFromSkillList, &SelectFromTacticsList,
    &SelectFromTechniqueList, &SelectFromPetitionList, &SelectFromCityTechEditorList, &SelectFromTechnologyList,
    &SelectFromForeignTribeList, &SelectFromCityTechnologyList,
};
// Catches a missing or extra entry, not two swapped ones, so a new launcher must go in at the same
// position in both the enum and the table.
static_assert(std::size(kLaunch) == static_cast<std::size_t>(ListLauncher::CityTechnologies) + 1);

// Holds no state; the code to show arrives in the arguments, so one object can serve all codes.
class CListWindowView final : public IListWindowView {
public:
    int32_t Run(const ListWindowArgs& args) override { return RunListWindowView(args); }
};
CListWindowView g_view;
// The views replaced by the install, at the same index as their code in kListWindowCodes.
std::array<IListWindowView*, std::size(kListWindowCodes)> g_previous{};
bool g_installed = false;

}  // namespace

ListLauncher ListLauncherOf(int32_t code, const ListSelectionContext* ctx) {
    for (const CodeLauncher& c : kByCode) {
        if (c.code != code) continue;
        if (!ctx) return c.plain;
        switch (code) {
            case 58:
                // The order of the tests settles conflicts: with both useActivationList and
                // encyclopediaMode set, the activation list opens.
                if (ctx->useActivationList) return ListLauncher::PlanActivation;
                if (ctx->encyclopediaMode) return ListLauncher::PlanRecords;
                if (ctx->useEditorPlanList) return ListLauncher::EditorPlans;
                return ListLauncher::Plans;
            case 78: return ctx->encyclopediaMode ? ListLauncher::OfficerRecords : ListLauncher::Officers;
            case 120: return ctx->useEditorTechList ? ListLauncher::EditorCityTechs : ListLauncher::Technologies;
            default: return c.plain;
        }
    }
    return ListLauncher::None;
}

int32_t RunListLauncher(ListLauncher launcher, const ListLaunchArgs& args) {
    const auto i = static_cast<std::size_t>(launcher);
    return i < std::size(kLaunch) ? kLaunch[i](args) : -1;
}

// The launcher works directly on the storage of w.rows, so selection and sorting show up there.
// With pendingAction 7 and chosenLine 4 the answer is 4, whatever the launcher returned.
int32_t RunListWindowView(const ListWindowArgs& w) {
    ListSelectionContext* ctx = w.ctx;
    ListLaunchArgs a;
    a.allocator = w.allocator;
    a.cancelStyle = w.cancelStyle;
    a.items = w.rows.data();
    a.count = static_cast<uint32_t>(w.rows.size());
    a.selectionMode = w.selectionMode;
    a.selectionLimit = w.selectionLimit;
    // The court ranks asked for as kind 3 open as kind 5.
    a.displayKind = w.code == 81 && w.displayKind == 3 ? 5 : w.displayKind;
    a.callerWindow = w.callerWindow;
    a.pageTable = w.pages;
    a.priority = w.priority;
    // An empty list cannot be decided.
    ListButtonPredicate savedDecide;
    const bool empty = w.rows.empty();
    if (ctx && empty) {
        // The context outlives this call, so its own test for button 0 is kept and put back after
        // the run; otherwise later lists would inherit the one that refuses.
        savedDecide = ctx->buttonTest[0];
        ctx->buttonTest[0] = [] { return false; };
    }
    // Cleared before the run, so a line chosen in an earlier list cannot be answered for this one.
    if (ctx) ctx->chosenLine = -1;
    const int32_t result = RunListLauncher(ListLauncherOf(w.code, ctx), a);
    if (ctx && empty) ctx->buttonTest[0] = savedDecide;
    // In the editor-opening display kind a chosen line opens the row's editor instead of
    // its details panel.
    if (ctx && w.displayKind == kDisplayOpensEditor && ctx->pendingAction == 7) ctx->pendingAction = 10;
    // A details or editor request answers the row it was made on.
    if (ctx && (ctx->pendingAction == 7 || ctx->pendingAction == 10) && ctx->chosenLine >= 0) return ctx->chosenLine;
    return result;
}

void InstallListWindows() {
    // A second install would save g_view itself as the earlier view, and removal would then leave
    // it registered.
    if (g_installed) return;
    for (std::size_t i = 0; i < std::size(kListWindowCodes); ++i)
        g_previous[i] = RegisterListWindow(kListWindowCodes[i], &g_view);
    g_installed = true;
}

void RemoveListWindows() {
    if (!g_installed) return;
    for (std::size_t i = 0; i < std::size(kListWindowCodes); ++i) {
        // Registering answers the view it replaces, so the earlier view goes in first and the
        // answer shows whether g_view was still there. If another view had taken the code since,
        // it is registered again.
        IListWindowView* current = RegisterListWindow(kListWindowCodes[i], g_previous[i]);
        if (current != &g_view) RegisterListWindow(kListWindowCodes[i], current);  // someone else's stays
        g_previous[i] = nullptr;
    }
    g_installed = false;
}
