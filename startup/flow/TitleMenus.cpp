/*
 * Runs the title's button menus and performs what their entries start. A runner gives
 * RunButtonMenuLoop a constant layout, a record and one of the Perform functions, which maps the
 * clicked entry id to a page, an editor, a list or the configuration. The achievement entries
 * collect valid ids from the game data, turn them into list items and show them through
 * RunRecordList. The editors and the online session are function pointers in one shared table,
 * read at the moment of use. The only perform answer with a meaning of its own comes from the
 * configuration: 5 makes the option menu start over.
 */
#include "startup/flow/TitleMenus.h"

#include <array>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "rules/sorting/ObjectSort.h"
#include "startup/flow/CollaboPages.h"
#include "startup/flow/SetUpSteps.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kTitleMenuPriority = 16;
constexpr int32_t kTitleMenuIdBase = 0x10000;
// For the achievement and collaboration menus. They run from inside PerformOption, while the
// option menu's own loop has not returned yet, with a priority and id base apart from those of the
// title menus.
constexpr int32_t kSubMenuPriority = 0x50000;
constexpr int32_t kSubMenuIdBase = 4096;
constexpr int32_t kSubMenuScreenCode = 91;
// The configuration as the option menu opens it.
constexpr int32_t kOptionConfigurationMode = 2;

// The lists of the achievement entries.
constexpr int kOfficerListKind = 78;
constexpr int32_t kOfficerDirectoryCode = 92;
// The roster of all officers: page "関連" with the stored abilities, troop kind, tactic, sex
// and kin, then the tactic, skill, plan and defence pages; an officer not yet revealed shows
// none of them.
constexpr int32_t kOfficerRosterTabSet = 3;
constexpr int kPlanListKind = 58;
constexpr int32_t kPlanRecordsCode = 93;
// Plans of this category are left out of the records by PlanRecordIds, even when they are valid.
constexpr int32_t kHiddenPlanCategory = 3;
constexpr int32_t kPlanRecordsSortColumn = 0;  // the set's first column

// An entry gives either a number with a null text, as here, or -1 with a text of its own, as in
// the edit and achievement menus. The first value is the id the Perform function receives.
constexpr ButtonMenuEntry kOptionEntries[] = {
    {kOptionAchievements, 1308, nullptr}, {kOptionCollabo, 3628, nullptr}, {kOptionPromotion, 1288, nullptr},
    {kOptionOnline, 1292, nullptr},       {kOptionConfiguration, 1300, nullptr}};
constexpr ButtonMenuEntry kEditEntries[] = {{kEditNewOfficers, -1, SJ("新武将\n登録")},
                                            {kEditOfficers, -1, SJ("武将編集")},
                                            {kEditNewItems, -1, SJ("新名品\n登録")},
                                            {kEditTactics, -1, SJ("戦法編集")}};
constexpr ButtonMenuEntry kAchievementEntries[] = {{0, -1, SJ("武将名鑑")}, {1, -1, SJ("秘策実績")}};
constexpr int32_t kCollaboBookEntry = 5;
// The ids are not consecutive: PerformCollabo hands 0, 1 and 2 to RunCollaboPage unchanged as the
// page, while 5 is tested first and opens the book page.
constexpr ButtonMenuEntry kCollaboEntries[] = {{0, 3604, nullptr}, {1, 3600, nullptr}, {2, 3624, nullptr}, {kCollaboBookEntry, 1296, nullptr}};

// The sets each menu holds while open: set 223 holds the entry skins 3624-3631; the sample
// data draws the entry skins of 3592-3623 in set 197, which the menus hold beside.
constexpr int32_t kOptionSets[] = {83, 88, 199, 223, 197};
constexpr int32_t kEditSets[] = {83, 88};
constexpr int32_t kAchievementSets[] = {88};
constexpr int32_t kCollaboSets[] = {223, 199, 88, 197};

// Handed out by reference through GetTitleMenuSeams, so an installer writes straight into it. Any
// slot may be null and is tested before the call.
TitleMenuSeams g_seams;

// The caller owns the flag, one for each message, and it must outlive the call (a static) for the
// line to stay a single one.
void LogMenuSeamOnce(bool& logged, const char* line) {
    if (logged) return;
    logged = true;
    GetErrLog().Write(line);
}

// The range test comes first, so an id outside 0-3 never indexes the four-slot table. The edit
// layout and PerformEdit share this test, which keeps the button's state and the click in
// agreement.
bool EditorInstalled(int32_t entry) { return entry >= 0 && entry < 4 && g_seams.editors[entry] != nullptr; }
// One text serves every editor, so the entry id is ignored.
const char* EditorMissing(int32_t) { return SJ("この編集機能はまだ使えません。"); }

const ButtonMenuLayout kOptionLayout{"option", 46, 89, kStartupSecondButton | kStartupBandSprite, 0x1004, -1,
                                 MenuRow::DesignSteps, {{535, 826, 164, 116}, {375, 674, 164, 116}, {239, 513, 164, 116}},
                                 {130, 140, 140}, 0, 0, kOptionEntries, nullptr, nullptr, kOptionSets};
// The only layout here with an availability test and a text for missing entries; the others pass
// null for both.
const ButtonMenuLayout kEditLayout{"edit", 479, 153, kStartupSecondButton | kStartupBandSprite, 0x1004, -1,
                               MenuRow::DesignSteps, {{632, 826, 164, 116}, {472, 674, 164, 116}, {316, 513, 164, 116}},
                               {164, 164, 164}, 0, 0, kEditEntries, &EditorInstalled, &EditorMissing, kEditSets};
const ButtonMenuLayout kAchievementLayout{"achievement", 189, 91,
                                      kStartupSecondButton | kStartupHelpButton | kStartupBandInBackground, 4096, 2,
                                      MenuRow::DesignTallStep,
                                      {{795, 827, 164, 116}, {630, 677, 164, 116}, {479, 513, 164, 116}},
                                      {0, 0, 0}, 180, 190, kAchievementEntries, nullptr, nullptr, kAchievementSets};
const ButtonMenuLayout kCollaboLayout{"collabo", -1, 163, kStartupSecondButton | kStartupBandInBackground, 4096, 6,
                                  MenuRow::Centred, {{0, 827, 164, 116}, {0, 677, 164, 116}, {0, 513, 164, 116}},
                                  {0, 0, 0}, 130, 140, kCollaboEntries, nullptr, nullptr, kCollaboSets};

// The answer matters to RunOptionMenuOnce, which names 5 as the value that ends its loop. Pages
// and the online check answer 0 and so lead back to the menu; only the configuration's own answer
// is passed through, where 7 (accepted) and 2 (cancelled) also differ from 5.
int32_t PerformOption(int32_t entry) {
    switch (entry) {
        case kOptionAchievements: RunAchievementMenu(); break;
        case kOptionCollabo: RunCollaboMenu(); break;
        case kOptionPromotion: RunCelvantorPage(); break;
        case kOptionOnline: {
            // The check of the monthly turn loop, made by hand: a success clears its failure
            // flag; a failure leaves it as it was. The session ends either way.
            const bool connected = g_seams.openOnlineSession && g_seams.openOnlineSession(kOptionOnlineFlags);
            // With no opener installed, connected is already false, so the failure flag keeps its
            // value. The line is logged on the first click only, and a disconnect that is
            // installed still runs.
            if (!g_seams.openOnlineSession) {
                static bool logged = false;
                LogMenuSeamOnce(logged, "the online service is not installed: the check fails\n");
            }
            if (connected) OnlineCheckFailed = 0;
            if (g_seams.disconnect) g_seams.disconnect();
            break;
        }
        case kOptionConfiguration: return GetSetUpStepRunners().configure(kOptionConfigurationMode);
        default: break;
    }
    return 0;
}

// Tests the slot again before calling through it, so a click on an entry without an editor does
// nothing instead of calling a null pointer.
int32_t PerformEdit(int32_t entry) {
    if (EditorInstalled(entry)) g_seams.editors[entry]();
    return 0;
}

// The lists are for looking at: whatever RunRecordList answers is dropped, and the menu gets 0.
int32_t PerformAchievement(int32_t entry) {
    CGameData& db = GetGameData();
    if (entry == 0) RunOfficerDirectory(db);
    if (entry == 1) RunPlanRecords(db);
    return 0;
}

// Entries 0-2 are the three collaboration pages, kCollaboBookEntry the book page.
int32_t PerformCollabo(int32_t entry) {
    if (entry == kCollaboBookEntry) {
        RunFenmarrowPage();
    } else {
        RunCollaboPage(entry);
    }
    return 0;
}

// A list of the ids' records to look at under the screen code: the officer directory in the
// encyclopedia's mode, whose lines open the encyclopedia, and the plan records, view-only.
int32_t RunRecordList(std::vector<ListItem>& items, int kind, int32_t code, bool encyclopedia,
                      ListPageTable pages = {}) {
    // Leaves before the screen code is pushed, so an empty list opens no window and has nothing to
    // take back. The -1 comes from here, not from the selection.
    if (items.empty()) return -1;
    ListContextHolder& holder = GetListContextHolder();
    // Must be paired with the RemoveCode of the same code below. An early return added between the
    // two would leave the code on the holder after the list has closed.
    holder.PushCode(code);
    ListSelectionRequest request;
    request.items = items;
    request.code = kind;
    request.pageTable = pages;
    request.selectionMode = kSingleChoice;
    request.displayKind = encyclopedia ? kDisplayWithDetails : kDisplayViewOnly;
    request.encyclopedia = encyclopedia;
    const int r = RunListSelection(request);
    holder.RemoveCode(code);
    return r;
}

}  // namespace

const ButtonMenuLayout& OptionMenuLayout() { return kOptionLayout; }
const ButtonMenuLayout& EditMenuLayout() { return kEditLayout; }
const ButtonMenuLayout& AchievementMenuLayout() { return kAchievementLayout; }
const ButtonMenuLayout& CollaboMenuLayout() { return kCollaboLayout; }

TitleMenuSeams& GetTitleMenuSeams() { return g_seams; }

// The start entry is kOptionConfiguration (4) when resuming after a screen change, or -1 for a
// plain start. The last argument, 5, is the perform answer that ends the loop.
int32_t RunOptionMenuOnce(bool startWithConfiguration) {
    return RunButtonMenuLoop(kOptionLayout, ButtonMenuRecord(kTitleMenuPriority, kTitleMenuIdBase, -1),
                             startWithConfiguration ? kOptionConfiguration : -1, &PerformOption,
                             kConfigurationScreenChanged);
}

// PerformEdit answers 0 only, so INT32_MIN as the ending answer can never match, and the menu
// stays until the player backs out. The loop's result is not used.
int32_t RunEditMenuOnce() {
    RunButtonMenuLoop(kEditLayout, ButtonMenuRecord(kTitleMenuPriority, kTitleMenuIdBase, -1), -1, &PerformEdit,
                      INT32_MIN);
    return -1;
}

// Suppose the player changes the screen mode once and then backs out: the first run answers 5, the
// second starts in the configuration and answers -1, and the caller gets 8. The caller never sees
// the 5.
int32_t RunTitleOptionMenu() {
    // After a screen change the menu is built again for the new display and goes straight
    // back into the configuration, which resumes on its system page.
    int32_t r = RunOptionMenuOnce(false);
    while (r == kConfigurationScreenChanged) r = RunOptionMenuOnce(true);
    return kTitleMenuDone;
}

int32_t RunTitleEditMenu() {
    RunEditMenuOnce();
    return kTitleMenuDone;
}

// The reset must come before the loop, because PerformAchievement reads the game data when an
// entry is clicked. It replaces the scenario data held until then, so don't call this while a
// game's data is still needed.
void RunAchievementMenu() {
    LoadScenario(0);
    RunButtonMenuLoop(kAchievementLayout, ButtonMenuRecord(kSubMenuPriority, kSubMenuIdBase, kSubMenuScreenCode), -1,
                      &PerformAchievement, INT32_MIN);
}

// Unlike the achievement menu, this one leaves the scenario data alone.
void RunCollaboMenu() {
    RunButtonMenuLoop(kCollaboLayout, ButtonMenuRecord(kSubMenuPriority, kSubMenuIdBase, kSubMenuScreenCode), -1,
                      &PerformCollabo, INT32_MIN);
}

// Ids come out in ascending order, without duplicates. At most 914 are possible: 900 from the
// first range, less the 36 special officers, plus 50 from the second.
std::vector<int32_t> OfficerDirectoryIds(CGameData& db) {
    std::vector<int32_t> ids;
    CPersonElement& persons = db.GetPersonElement();
    // Both bounds are inclusive. Officers that are null or not valid are skipped, so callers may
    // look up the returned ids again without a gap in the list.
    const auto add = [&](uint32_t first, uint32_t last) {
        for (uint32_t id = first; id <= last; ++id) {
            if (id >= 750 && id <= 785) continue;  // the special officers stay out of the directory
            const CPerson* p = persons.GetPerson(id);
            if (p && p->IsValid()) ids.push_back(static_cast<int32_t>(id));
        }
    };
    add(0, 899);
    add(1300, 1349);
    return ids;
}

// Ascending ids, 60 at most. The null and validity tests stand before the category is read, so an
// absent plan is never dereferenced.
std::vector<int32_t> PlanRecordIds(CGameData& db) {
    std::vector<int32_t> ids;
    CHisakuElement& plans = db.GetHisakuElement();
    for (uint32_t id = 0; id < 60; ++id) {
        const CHisaku* h = plans.GetHisaku(id);
        if (h && h->IsValid() && h->Get(HisakuField::hisakuCategory) != kHiddenPlanCategory)
            ids.push_back(static_cast<int32_t>(id));
    }
    return ids;
}

// The rows keep the ascending id order of OfficerDirectoryIds; nothing is sorted here. Each item
// gets its record before InitListItem is called on it.
int32_t RunOfficerDirectory(CGameData& db) {
    std::vector<ListItem> items;
    for (int32_t id : OfficerDirectoryIds(db)) {
        ListItem item;
        item.record = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        InitListItem(item);
        items.push_back(item);
    }
    return RunRecordList(items, kOfficerListKind, kOfficerDirectoryCode, true, OfficerTabSet(kOfficerRosterTabSet));
}

// Items are built in id order and then sorted by the callback's column, so a row's position says
// nothing about its plan id; use the item's record instead.
std::vector<ListItem> PlanRecordItems(CGameData& db) {
    std::vector<ListItem> items;
    for (int32_t id : PlanRecordIds(db)) {
        ListItem item;
        item.record = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id));
        InitListItem(item);
        items.push_back(item);
    }
    SortListByCallback(items, kPlanRecordsSortColumn, &GetHisakuColumn, true);
    return items;
}

// Passes no page table, so the request carries the default one, and the false selects the
// view-only display.
int32_t RunPlanRecords(CGameData& db) {
    std::vector<ListItem> items = PlanRecordItems(db);
    return RunRecordList(items, kPlanListKind, kPlanRecordsCode, false);
}
