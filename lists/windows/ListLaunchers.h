// The modal list launchers: each builds a list window on its own stack over the caller's
// rows, runs it modally over the dimmed screen and destroys it again. The rows are shown
// and changed in place: the window writes their selected flags, and a sort reorders the
// array itself, so a direct caller may rely only on the index the launcher answers (the
// list selection works on a copy of its caller's rows).
//
// Every launcher answers the index of the first selected row after the window closed,
// the row count when none is selected, and -1 when the wait ended with -1 (a cancel, or
// the program closing).
//
// RunModalListSelection runs the plain list window with any column set and stack; eight
// launchers run the special windows, whose classes plug in through their factories (a
// special window without a factory opens as the plain window over its column set); the
// Select... wrappers fix the column set and stack of one list kind.
#pragma once

#include <cstdint>
#include <memory>

#include "lists/windows/ListBase.h"

class CView;

// What every launcher is given.
struct ListLaunchArgs {
    zngl::IMemoryAllocator* allocator = nullptr;  // null: the system allocator
    int32_t cancelStyle = 0;
    ListItem* items = nullptr;
    uint32_t count = 0;
    int32_t selectionMode = 0;
    int32_t selectionLimit = 1;
    int32_t displayKind = 0;
    CView* callerWindow = nullptr;  // hidden while an embedded list is open
    ListPageTable pageTable;        // empty: the column set's own table
    int32_t priority = 0;           // 0: the lists' own
};

inline constexpr int32_t kListWindowPriority = 0x50000;
// The dimming behind the list windows.
inline constexpr int32_t kListDimLevel = 178;
inline constexpr uint32_t kListDimInMs = 200, kListDimOutMs = 500;
inline constexpr int32_t kOfficerRecordsNoticeMessage = 5293;

// The column set of a list code: its getter, default page table and pass hook; false for
// a code without a set.
struct ListColumnSet {
    ListColumnGetter getter = nullptr;
    ListPageTable pages;
    void (*beginPass)() = nullptr;
};
bool ColumnSetOfCode(int32_t code, ListColumnSet* out);

int32_t RunModalListSelection(const ListLaunchArgs& args, const ListColumnSet& columns, ListPictureKind pictureKind,
                              const char* disabledNarration = nullptr);

// The special windows.
enum class SpecialListWindow : int32_t {
    Results,           // CResultListBase
    Facilities,        // CHouseListBase
    NetUserCards,      // CNetUserCardListBase
    EditorCityTechs,   // CCityEditCityTechListBase
    EditorPlans,       // CPersonEditHisakuListBase
    PlanRecords,       // CHisakuJissekiListBase
    PlanActivation,    // CHisakuHatsudouListBase
    OfficerRecords,    // CPersonJissekiListBase
    Count
};
// The window of a special launcher over its data (null: the plain window).
using SpecialListWindowFactory = std::unique_ptr<CListBase> (*)(ListData* data);
SpecialListWindowFactory SetSpecialListWindowFactory(SpecialListWindow which, SpecialListWindowFactory factory);
// How a special launcher runs: its list code (column set), stack, whether it dims the
// screen; every special launcher adds a sprite screen when the display has fewer than two.
struct SpecialListTraits {
    int32_t code;
    ListPictureKind picture;
    bool dims;
};
SpecialListTraits TraitsOf(SpecialListWindow which);
int32_t RunModalSpecialList(SpecialListWindow which, const ListLaunchArgs& args);

int32_t RunModalResultList(const ListLaunchArgs& args);
int32_t RunModalHouseList(const ListLaunchArgs& args);
int32_t RunModalNetUserCardList(const ListLaunchArgs& args);
int32_t RunModalCityTechList(const ListLaunchArgs& args);
int32_t RunModalEditorPlanList(const ListLaunchArgs& args);
int32_t RunModalPlanRecordList(const ListLaunchArgs& args);
int32_t RunModalPlanActivationList(const ListLaunchArgs& args);
// Shows the officer records notice the first time (once per system data).
int32_t RunModalOfficerRecordList(const ListLaunchArgs& args);

// ---- the wrappers by list kind ----
int32_t SelectFromOfficerList(const ListLaunchArgs& args, const char* disabledNarration = nullptr);
int32_t SelectFromOfficerRecordList(const ListLaunchArgs& args);
int32_t SelectFromCityList(const ListLaunchArgs& args);
int32_t SelectFromTechnologyList(const ListLaunchArgs& args);
int32_t SelectFromCityTechnologyList(const ListLaunchArgs& args);
int32_t SelectFromCourtRankList(const ListLaunchArgs& args);
int32_t SelectFromForceList(const ListLaunchArgs& args);
int32_t SelectFromDistrictList(const ListLaunchArgs& args);
int32_t SelectFromItemList(const ListLaunchArgs& args);
int32_t SelectFromTacticsList(const ListLaunchArgs& args);
int32_t SelectFromTechniqueList(const ListLaunchArgs& args);
int32_t SelectFromBattleUnitList(const ListLaunchArgs& args);
int32_t SelectFromHouseList(const ListLaunchArgs& args);
int32_t SelectFromPlanList(const ListLaunchArgs& args);
int32_t SelectFromPlanActivationList(const ListLaunchArgs& args);
int32_t SelectFromCityTechEditorList(const ListLaunchArgs& args);
int32_t SelectFromEditorPlanList(const ListLaunchArgs& args);
int32_t SelectFromPlanRecordList(const ListLaunchArgs& args);
int32_t SelectFromSkillList(const ListLaunchArgs& args);
int32_t SelectFromPetitionList(const ListLaunchArgs& args);
int32_t SelectFromKingdomTitleList(const ListLaunchArgs& args);
int32_t SelectFromTroopTypeList(const ListLaunchArgs& args);
int32_t SelectFromResultList(const ListLaunchArgs& args);
int32_t SelectFromNetUserCardList(const ListLaunchArgs& args);
int32_t SelectFromOnlineRecordList(const ListLaunchArgs& args);
int32_t SelectFromForeignTribeList(const ListLaunchArgs& args);

// The single choices: the officer columns with their stack (display kind 5, cancel style
// 2), and the secret plans with theirs (display kind 0, no caller window, cancel style 2).
int32_t SelectOneOfficer(zngl::IMemoryAllocator* allocator, int32_t priority, ListItem* items, uint32_t count,
                         CView* callerWindow);
int32_t SelectOnePlan(zngl::IMemoryAllocator* allocator, int32_t priority, ListItem* items, uint32_t count);

// The dimming the list windows share: its nesting count and level (0 when none runs).
int32_t ListDimNesting();
int32_t ListDimLevel();
