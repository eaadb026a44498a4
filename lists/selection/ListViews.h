// The views of a list selection by list code. Each code the selection knows has four
// slots, empty until the screen that shows it registers: its list window, its command
// map view, the runner of its details panel and the runner of its editor; the start-up
// map view has one slot of its own. The openers dispatch to them, turn a panel's or
// editor's exit choice into the selection's next action, and stand in where a view is
// missing: a code with a column set but no list window opens the plain list box over
// its columns; a missing panel, editor or map view closes at once as the normal close
// would (one log line per code); only a missing list window ends the selection.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CView;
class ListSelectionContext;
namespace zngl {
class IMemoryAllocator;
}

// What a list window is opened with.
struct ListWindowArgs {
    ListSelectionContext* ctx = nullptr;
    int32_t code = -1;
    std::span<ListItem> rows;
    int32_t selectionMode = 0;
    int32_t selectionLimit = 1;
    int32_t displayKind = 0;
    int32_t cancelStyle = 0;
    int32_t priority = 0;
    ListPageTable pages;
    int32_t page = 0;
    zngl::IMemoryAllocator* allocator = nullptr;
    CView* callerWindow = nullptr;
};

// What a map view (a command dialog's chooser or the start-up map) is opened with.
struct ListMapViewArgs {
    ListSelectionContext* ctx = nullptr;
    int32_t code = -1;
    std::span<ListItem> rows;
    int32_t selectionMode = 0;
    int32_t selectionLimit = 1;
    int32_t displayKind = 0;
    zngl::IMemoryAllocator* listAllocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
    // The selection's priority: a map opened over a window that dims what lies below it
    // (the information window) must draw above that dimming.
    int32_t priority = 0;
};

// What a details panel or an editor is run with, and what it reports.
struct ListDetailsArgs {
    ListSelectionContext* ctx = nullptr;
    int32_t code = -1;
    const void* record = nullptr;  // the row's record
    int32_t row = 0;
    std::span<ListItem> rows;      // the whole level, to step through
    CView* owner = nullptr;
    zngl::IMemoryAllocator* listAllocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
    int32_t detailsMode = 0;
    int32_t option = 0;
};
struct ListDetailsOutcome {
    int32_t shownRow = 0;
    // 0 districts, 1 cities (the city panel: city technologies), 2 officers, 3 court
    // ranks, 4 treasure items, 5 closed.
    int32_t exitChoice = 5;
    bool closedForGood = false;
};

// A list window answers the index of the first selected row, the count when none, the
// row of a details request, or -1 when cancelled; it tells its action to the context.
class IListWindowView {
public:
    virtual ~IListWindowView() = default;
    virtual int32_t Run(const ListWindowArgs& args) = 0;
};
// A map view writes the choice into the rows and answers the first selected row, the
// count when none, or -1; it tells its action to the context.
class IListMapView {
public:
    virtual ~IListMapView() = default;
    virtual int32_t Run(const ListMapViewArgs& args) = 0;
};
class IListDetailsRunner {
public:
    virtual ~IListDetailsRunner() = default;
    virtual ListDetailsOutcome Run(const ListDetailsArgs& args) = 0;
};

// Whether the selection knows the code (the list codes and the map codes 188 and 190).
bool IsListSelectionCode(int32_t code);
// Each registration answers the slot's previous view; a code the selection does not
// know keeps nothing (and answers null).
IListWindowView* RegisterListWindow(int32_t code, IListWindowView* view);
IListMapView* RegisterCommandMapView(int32_t code, IListMapView* view);
IListDetailsRunner* RegisterDetailsRunner(int32_t code, IListDetailsRunner* runner);
IListDetailsRunner* RegisterEditorRunner(int32_t code, IListDetailsRunner* runner);
IListMapView* RegisterStartupMapView(IListMapView* view);
// One runner kept in a code's editor slot: Install puts it there and keeps the runner it
// replaced; Remove puts that one back, unless another runner has taken the slot since
// (which then stays). Each call after the first of its kind does nothing.
class EditorRunnerRegistration {
public:
    EditorRunnerRegistration(int32_t code, IListDetailsRunner* runner) : code_(code), runner_(runner) {}
    void Install();
    void Remove();

private:
    int32_t code_;
    IListDetailsRunner* runner_;
    IListDetailsRunner* previous_ = nullptr;
    bool installed_ = false;
};
// The editor runner a code holds now (null: none, or a code the selection does not know).
IListDetailsRunner* GetEditorRunner(int32_t code);
// Empties every slot (the program's stop, the tests).
void ClearListViews();

// The plain list box over a code's column set, used for codes without a list window of
// their own; -1 (and no action) for a code without a set.
int32_t RunStandInListWindow(const ListWindowArgs& args);

// The openers the selection runs per view. Each answers the view's result and leaves
// the next action in the context (-1 when none, which ends the selection as a cancel).
int32_t OpenListWindowForCode(const ListWindowArgs& args);
int32_t OpenMapViewForCode(const ListMapViewArgs& args);
int32_t OpenStartupMapView(const ListMapViewArgs& args);
int32_t OpenDetailsForCode(const ListDetailsArgs& args);
int32_t OpenEditorForCode(const ListDetailsArgs& args);

// The next action after a panel (or an editor) closed, as the exit tables give it.
struct ListExitAction {
    int32_t action = -1;
    int32_t nextCode = -1;
    bool fixedFirstView = false;  // the next level's first list opens as a single choice
    int32_t screenCode = -1;      // pushed on the holder's stack, -1 none
};
ListExitAction DetailsExitAction(int32_t code, int32_t detailsMode, const ListDetailsOutcome& outcome,
                                 bool encyclopediaMode);
ListExitAction EditorExitAction(int32_t code, const ListDetailsOutcome& outcome);

// The page table of a drilled level of the code (under the parent code); `out` keeps
// its value for codes without one.
void GetPageTableForCode(ListPageTable& out, int32_t code, int32_t parentCode);
