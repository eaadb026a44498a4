// The information window's nineteen categories: what each button lists (or which map it
// opens), how the rows are ordered, the list code, screen code, display kind and page
// table it opens with, and when the button may be pressed. The categories run on the
// nineteen list contexts the window keeps for the whole program run, so a list reopens
// on the rows chosen the time before; a new game or a load clears them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CCity;
class CDistrict;
class CForce;
class CGameData;
class CView;
class ListSelectionContext;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kInfoCategoryCount = 19;
inline constexpr int32_t kInfoPageCount = 3;

enum class InfoCategoryKind : int32_t { RelationsMap, ConditionsMap, List };

struct InfoCategoryRow {
    const char* caption;  // Shift-JIS
    int32_t page;         // 0 all forces, 1 own force, 2 others
    InfoCategoryKind kind;
    int32_t screenCode;
    int32_t listCode;     // -1 for the maps
    int32_t displayKind;  // 3 or 5 for the lists
    bool mapView;         // the list opens on its command map view every time
};
extern const std::array<InfoCategoryRow, kInfoCategoryCount> kInfoCategories;

// The records the window is opened on: the city, its district and the force holding it
// (any may be null).
struct InfoWindowRecords {
    CGameData* db = nullptr;
    const CCity* city = nullptr;
    const CDistrict* district = nullptr;
    const CForce* force = nullptr;
};
// The records of a city id; an id that names no city gives no city, district or force.
InfoWindowRecords InfoRecordsOfCity(CGameData& db, int32_t cityId);

// Whether each category button may be pressed. Buttons 8-15 need the window's district
// to be the player's district led by the force ruler; the treasure, disaster, court-rank
// and result buttons need something to show.
std::array<bool, kInfoCategoryCount> InfoCategoryStates(const InfoWindowRecords& records);

// The rows a list category offers, in the order it shows them (empty for the maps and
// for a category whose records are missing). Category 8 also prepares the plan rows'
// officers; category 15 builds the district's result totals.
std::vector<ListItem> CollectInfoCategoryRows(int32_t category, const InfoWindowRecords& records);
// The page table a list category opens with (empty for the maps).
ListPageTable InfoCategoryPages(int32_t category);

// ---- the nineteen contexts ----------------------------------------------------------------
// The context of a category (null outside 0-18); it lives for the program run.
ListSelectionContext* InfoListContext(int32_t category);
// What every set-up of the window sets again: the map view of the map-view lists (their
// last view back to the command map), the screen-code marks of every list but the
// relations map, and the remembered page.
void SetUpInfoListContexts();
// A new game or a load: every context back to a new one (their rows belong to the old
// world).
void ResetInfoListContexts();

// Runs one category over the window's records: the maps through the regional-map seam,
// the lists through the list selection on the category's context, each under its screen
// code. The window's own force (categories 7 and 13) and the screen code are put back on
// every way out. The chosen row is not used: the lists are for looking.
struct InfoCategoryCall {
    CView* caller = nullptr;
    int32_t priority = 0;  // the lists open at this priority
    zngl::IMemoryAllocator* allocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
};
void RunInfoCategory(int32_t category, const InfoWindowRecords& records, const InfoCategoryCall& call);
