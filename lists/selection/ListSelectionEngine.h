// The list selection: the one way the program lets the player pick records from a list,
// look at them and move between related lists. It copies the caller's rows into its
// first level, runs one view per pass (list window, command map, start-up map, details
// panel or editor, by the code of the level) over a stack of up to 256 drill-down
// levels, and on accept writes the current level's choice back into the caller's rows.
//
// The landed request form of ui/ListSelection.h maps onto it through
// CListSelectionService, which the windowed program installs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListSelection.h"

class CView;
class ListSelectionContext;
namespace zngl {
class IMemoryAllocator;
}

// The most rows a list may have.
inline constexpr int32_t kMaxListRows = 1535;

struct ListSelectionArgs {
    CView* callerWindow = nullptr;
    // The caller's reset context; null: a context of the selection's own.
    ListSelectionContext* ctx = nullptr;
    int32_t startView = 0;  // 0 list window, 1 command map, 2 start-up map, 3 list leading to the start-up map
    int32_t code = -1;
    std::span<ListItem> items;
    int32_t selectionMode = 0;
    // The most rows that may be selected; 0 or below: 1 for a single choice (mode 0),
    // every row for several.
    int32_t selectionLimit = 1;
    int32_t displayKind = 0;
    ListPageTable pageTable;  // empty: the code's own table
    int32_t priority = 0;
    int32_t cancelStyle = 0;
    zngl::IMemoryAllocator* listAllocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
    // The first level's cursor row, details variant and page; negative: 0.
    int32_t initialRow = -1;
    int32_t detailsMode = -1;
    int32_t initialPage = -1;
    int32_t* extraAcceptOut = nullptr;  // set to 1 when the extra accept ended it
    // ---- row hints ----
    // The hints of the caller's rows (empty: the context's own, if any).
    ListRowHint rowHint;
    // ---- end of row hints ----
};

// On accept, the index of the last caller row selected after the write-back, or the
// last view's result when none is (the list windows answer the count); -1 on cancel.
int32_t RunListSelection(const ListSelectionArgs& args);

// Writes an accepted level back into the caller's rows: by position the rows are copied
// over as they stand; by record each caller row takes the flags of the first row with
// its record (left as it was without one). Answers the index of the last caller row
// selected, -1 when none is.
int32_t WriteBackListRows(std::span<ListItem> items, std::span<const ListItem> rows, bool byPosition);

// The builders of the drilled levels (the rows of a record's related list, and the
// one-row level of a related city). They are the game's collectors over the lists'
// database unless others are installed; an empty one leaves its levels empty.
struct ListLevelCollectors {
    std::function<void(const void* parent, int32_t parentCode, int32_t code, std::vector<ListItem>& out)> child;
    std::function<void(int32_t cityId, std::vector<ListItem>& out)> relatedCity;
};
ListLevelCollectors SetListLevelCollectors(ListLevelCollectors collectors);

// The windowed program's selection service: the landed request run through the engine.
class CListSelectionService final : public IListSelectionService {
public:
    int Run(const ListSelectionRequest& request) override;
};

// The engine's arguments for a request: the code, mode, limit (0: 1 for a single
// choice, every row for several), display kind and priority; the budget goes into the
// context.
ListSelectionArgs ArgsOfRequest(const ListSelectionRequest& request);
