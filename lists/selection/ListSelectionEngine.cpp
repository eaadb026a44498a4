/*
 * Runs a list selection as a loop over views: each pass prepares the current level's rows, opens
 * the list, map, details or editor view, then turns the action the view left in the context into
 * the next view and level. Drilling down stores the parent record and child code, and the
 * following pass has a collector build the rows. Level 1 works on a copy of the caller's rows,
 * which are written back only when the selection is accepted. While it runs, the shared holder
 * points at this selection's context, and the previous one is restored on return. The service at
 * the end wraps the loop for callers that pass a plain request.
 */
#include "lists/selection/ListSelectionEngine.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "frame/system/Log.h"
#include "lists/ListReferences.h"
#include "lists/selection/Collectors.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"

namespace {

// The game's collectors over the lists' database, until someone installs others.
ListLevelCollectors& Collectors() {
    // Built on first use. The lambdas ask for the list database at each call instead of keeping a
    // reference from the time they were made.
    static ListLevelCollectors c{
        [](const void* parent, int32_t parentCode, int32_t code, std::vector<ListItem>& out) {
            CollectChildList(ListDatabase(), parent, parentCode, code, out);
        },
        [](int32_t cityId, std::vector<ListItem>& out) { CollectRelatedCity(ListDatabase(), cityId, out); }};
    return c;
}

// The rows of every level (level 1 is the copy of the caller's rows) and whether the
// level has been built.
struct Levels {
    // Indexed by level like the context's arrays, so entry 0 stays unused.
    std::array<std::vector<ListItem>, kListLevels + 1> rows;
    std::array<bool, kListLevels + 1> built{};

    void Drop(int32_t level) {
        // Clearing alone would keep the capacity; shrinking asks for the memory back, since a
        // level left by going back is collected anew when entered again.
        rows[static_cast<std::size_t>(level)].clear();
        rows[static_cast<std::size_t>(level)].shrink_to_fit();
        built[static_cast<std::size_t>(level)] = false;
    }
};

// Restores the holder's current context, active window and remembered page when a
// selection ends, so a selection run from inside another leaves the outer one intact.
class HolderScope {
public:
    HolderScope()
        : holder_(GetListContextHolder()),
          current_(holder_.CurrentContext()),
          window_(holder_.ActiveListWindow()),
          page_(holder_.RememberedPage()) {}
    ~HolderScope() {
        holder_.SetCurrentContext(current_);
        holder_.SetActiveListWindow(window_);
        holder_.SetRememberedPage(page_);
    }
    HolderScope(const HolderScope&) = delete;
    HolderScope& operator=(const HolderScope&) = delete;

private:
    // Members are initialised in declaration order, and the other three read through this
    // reference, so it must stay first.
    ListContextHolder& holder_;
    IListContext* current_;
    CView* window_;
    int32_t page_;
};

// The sign test comes first because a negative row cast to an unsigned type would become a huge
// number.
bool InRange(int32_t row, std::size_t count) { return row >= 0 && static_cast<std::size_t>(row) < count; }

}  // namespace

// Returns the index of the last selected item in the caller's order, or -1 when none is selected.
// By record, a list the window has re-sorted still maps back: for items A, B, C and rows C
// (selected), A, B, item 2 becomes selected and 2 is returned.
int32_t WriteBackListRows(std::span<ListItem> items, std::span<const ListItem> rows, bool byPosition) {
    const std::size_t n = std::min(items.size(), rows.size());
    int32_t last = -1;
    if (byPosition) {
        for (std::size_t i = 0; i < n; ++i) {
            // By position the record is copied as well, so the caller's array takes over the order
            // of the rows.
            items[i].record = rows[i].record;
            items[i].enabled = rows[i].enabled ? 1 : 0;
            items[i].selected = rows[i].selected ? 1 : 0;
            if (items[i].selected) last = static_cast<int32_t>(i);
        }
        return last;
    }
    // Record -> its first row, looked up per caller row.
    std::vector<std::pair<const void*, int32_t>> first(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) first[r] = {rows[r].record, static_cast<int32_t>(r)};
    // Sorting by record, then by row index, lets the binary search below land on the first row of
    // a duplicated record. std::less is used because plain < on unrelated pointers gives no
    // guaranteed order.
    std::sort(first.begin(), first.end(), [](const auto& a, const auto& b) {
        return std::less<const void*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    for (std::size_t i = 0; i < n; ++i) {
        const auto it = std::lower_bound(first.begin(), first.end(), items[i].record, [](const auto& e, const void* r) {
            return std::less<const void*>()(e.first, r);
        });
        if (it != first.end() && it->first == items[i].record) {
            const ListItem& row = rows[static_cast<std::size_t>(it->second)];
            items[i].selected = row.selected ? 1 : 0;
            items[i].enabled = row.enabled ? 1 : 0;
        }
        // This stands outside the match test: an item whose record has no row keeps its old flags,
        // and still counts here if it was selected.
        if (items[i].selected) last = static_cast<int32_t>(i);
    }
    return last;
}

ListLevelCollectors SetListLevelCollectors(ListLevelCollectors collectors) {
    // The previous collectors are handed back, so a caller can put them in again later.
    return std::exchange(Collectors(), std::move(collectors));
}

// Returns -1 for a refused or cancelled selection. On acceptance it returns the caller's last
// selected index or, with nothing selected, whatever the view returned.
int32_t RunListSelection(const ListSelectionArgs& in) {
    if (in.items.size() > static_cast<std::size_t>(kMaxListRows)) {
        GetErrLog().Writef("list %d: %d rows are more than a list holds; not shown\n", static_cast<int>(in.code),
                           static_cast<int>(in.items.size()));
        return -1;
    }
    if (!IsListSelectionCode(in.code)) {
        GetErrLog().Writef("list code %d is not a list; not shown\n", static_cast<int>(in.code));
        return -1;
    }
    ListSelectionContext own;
    ListSelectionContext& ctx = in.ctx ? *in.ctx : own;
    ListContextHolder& holder = GetListContextHolder();
    // Must be created before the holder is given the new context, or it would save the wrong one.
    // Being declared after the local context, it is also destroyed first, so the holder no longer
    // points at that context when it goes away.
    HolderScope scope;
    const int32_t count = static_cast<int32_t>(in.items.size());
    int32_t limit = in.selectionLimit;
    // A missing limit means one row for a single choice and otherwise the whole list: 12 rows give
    // 12, and an empty list still gives 1.
    if (limit <= 0) limit = in.selectionMode == kSingleChoice ? 1 : std::max(count, 1);

    // Start.
    auto levels = std::make_unique<Levels>();
    ctx.levelInListWindow.fill(0);
    // Has to come before BeginListContext, which clears the keep flag.
    if (!ctx.keepSavedRows) ctx.levelSavedRow.fill(0);
    ctx.allocator = in.listAllocator;
    // ---- row hints ----
    if (in.rowHint) ctx.rowHint = in.rowHint;
    // ---- end of row hints ----
    BeginListContext(ctx);
    holder.SetCurrentContext(&ctx);
    ctx.level = 1;
    ctx.levelCode[1] = in.code;
    ctx.viewMode = in.startView;
    ctx.levelRecord[0] = nullptr;
    // A row past the end opens on row 0; a negative one leaves the 0 from the start.
    if (in.initialRow >= 0) ctx.levelRow[1] = InRange(in.initialRow, in.items.size()) ? in.initialRow : 0;
    if (in.detailsMode >= 0) ctx.levelDetailsMode[1] = in.detailsMode;
    if (in.initialPage >= 0) ctx.levelPage[1] = in.initialPage;
    ctx.detailsOption = 0;
    const ListPageTable callerPages = in.pageTable;
    ListPageTable pages = callerPages;
    int32_t result = -1;
    int32_t prepare = -1;  // the action the previous view ended with

    auto levelRows = [&](int32_t level) -> std::vector<ListItem>& {
        return levels->rows[static_cast<std::size_t>(level)];
    };
    auto pagesOfLevel = [&] {
        if (ctx.level <= 1) {
            pages = callerPages;
            return;
        }
        // The page table depends on both the list and its parent, so the same child list can have
        // different pages under different parents.
        GetPageTableForCode(pages, ctx.levelCode[static_cast<std::size_t>(ctx.level)],
                            ctx.levelCode[static_cast<std::size_t>(ctx.level - 1)]);
    };
    // Enters the next level with rows built by a collector.
    auto enter = [&](std::vector<ListItem>&& rows) {
        // The code of the new level must already be stored, because the page table is looked up
        // from it below; actions 2 and 12 do that at the end of the previous pass.
        const int32_t next = ctx.level + 1;
        const std::size_t n = static_cast<std::size_t>(next);
        levels->rows[n] = std::move(rows);
        if (levels->rows[n].size() > static_cast<std::size_t>(kMaxListRows)) levels->rows[n].resize(kMaxListRows);
        levels->built[n] = true;
        ctx.level = next;
        ctx.levelSavedRow[n] = 0;
        ctx.levelRow[n] = 0;
        ctx.levelPage[n] = 0;
        GetPageTableForCode(pages, ctx.levelCode[n], ctx.levelCode[n - 1]);
    };

    for (;;) {
        holder.SetActiveListWindow(nullptr);
        // Prepare the level for the action that ended the previous view.
        switch (prepare) {
            case 12: {
                std::vector<ListItem> rows;
                // Without a related city or a collector the rows stay empty, but the level is
                // entered all the same, so going back works as usual.
                if (ctx.relatedCity >= 0 && Collectors().relatedCity) Collectors().relatedCity(ctx.relatedCity, rows);
                enter(std::move(rows));
                ctx.levelDetailsMode[static_cast<std::size_t>(ctx.level)] = 1;
                break;
            }
            case 2: {
                std::vector<ListItem> rows;
                const std::size_t l = static_cast<std::size_t>(ctx.level);
                // The level has not moved yet, so l is the parent. Drilling from row 5 of list 43
                // into list 28 asks for the children of that row's record with codes 43 and 28.
                if (Collectors().child)
                    Collectors().child(ctx.levelRecord[l], ctx.levelCode[l], ctx.levelCode[l + 1], rows);
                enter(std::move(rows));
                break;
            }
            // Going back to the parent's details needs no page table; actions 8 and 11 reload it
            // when the list shows again.
            case 3: break;
            case 13: pagesOfLevel(); break;
            case 8:
            case 11: pagesOfLevel(); break;
            case 7:
            case 10: break;
            default:
                // Level 1 is copied on the first pass only. Later passes find it built and keep
                // the flags and order the views gave it.
                if (!levels->built[static_cast<std::size_t>(ctx.level)]) {
                    std::vector<ListItem>& rows = levelRows(ctx.level);
                    if (ctx.level == 1) rows.assign(in.items.begin(), in.items.end());
                    levels->built[static_cast<std::size_t>(ctx.level)] = true;
                }
                break;
        }
        // Bound only after the preparation, which may have moved to another level.
        std::vector<ListItem>& rows = levelRows(ctx.level);
        const std::size_t lvl = static_cast<std::size_t>(ctx.level);

        // Run the view.
        const int32_t v = ctx.viewMode;
        // Cleared before each view, so a view that closes without naming an action counts as a
        // cancel.
        ctx.pendingAction = -1;
        if (v < 4) ctx.lastListView = v;
        const int32_t code = GetListContextCode(ctx);
        if (ctx.markScreenCodes) MarkListScreenCode(true, code);
        switch (v) {
            case 0:
            case 3: {
                ctx.levelInListWindow[lvl] = 1;
                ListWindowArgs w;
                w.ctx = &ctx;
                w.code = code;
                w.rows = rows;
                w.selectionMode = in.selectionMode;
                w.selectionLimit = limit;
                w.displayKind = in.displayKind;
                w.cancelStyle = in.cancelStyle;
                w.priority = in.priority;
                w.pages = pages;
                w.page = ctx.levelPage[lvl];
                w.allocator = in.listAllocator;
                w.callerWindow = in.callerWindow;
                if (ctx.fixedFirstView) {
                    // This one list opens as a single choice for viewing, without the city button.
                    w.selectionMode = kSingleChoice;
                    w.selectionLimit = 1;
                    w.displayKind = kDisplayViewOnly;
                    // The related city is hidden only while the window is open and put back
                    // afterwards, because action 12 still needs it to collect the city row.
                    const int32_t city = std::exchange(ctx.relatedCity, -1);
                    result = OpenListWindowForCode(w);
                    ctx.relatedCity = city;
                    ctx.fixedFirstView = false;
                } else {
                    result = OpenListWindowForCode(w);
                }
                // Stored per level, so returning to this list after a drill-down opens it on the
                // page it was left on.
                ctx.levelPage[lvl] = holder.RememberedPage();
                // Selections started with view 2 or 3 belong to the start-up map, so their map
                // switch is turned into action 6, which leads to view 2 and not to view 1.
                if (ctx.pendingAction == 5 && (in.startView == 2 || in.startView == 3)) ctx.pendingAction = 6;
                break;
            }
            case 1:
            case 2: {
                ctx.levelInListWindow[lvl] = 0;
                ListMapViewArgs m{&ctx, code, rows, in.selectionMode, limit, in.displayKind, in.listAllocator,
                                  in.viewAllocator, in.priority};
                result = v == 1 ? OpenMapViewForCode(m) : OpenStartupMapView(m);
                break;
            }
            case 4:
            case 5: {
                ListDetailsArgs d;
                d.ctx = &ctx;
                d.code = code;
                d.row = ctx.levelRow[lvl];
                d.rows = rows;
                d.owner = in.callerWindow;
                d.listAllocator = in.listAllocator;
                d.viewAllocator = in.viewAllocator;
                d.detailsMode = ctx.levelDetailsMode[lvl];
                d.option = ctx.detailsOption;
                result = v == 4 ? OpenDetailsForCode(d) : OpenEditorForCode(d);
                break;
            }
            default: break;
        }
        // Done before the action is handled, so none of the exits below can leave the code on the
        // stack. The code saved before the view is used, since the level may change next.
        if (ctx.markScreenCodes) MarkListScreenCode(false, code);

        // Act on the view's action.
        const int32_t act = ctx.pendingAction;
        const std::size_t count_ = rows.size();
        // At level 256 the child code would go to index 257, past the end of the arrays. Action 7
        // as the preparation changes nothing, and the view mode is still the same, so the same
        // view opens again.
        if ((act == 2 || act == 12) && ctx.level >= kListLevels) {
            // No level past the last: the level's own view shows again.
            GetErrLog().Writef("list %d: no drill-down past level %d\n", static_cast<int>(code),
                               static_cast<int>(kListLevels));
            prepare = 7;
            continue;
        }
        if ((act == 3 || act == 13) && ctx.level <= 1) {
            // Nothing lies below the caller's own list: going back from it cancels.
            result = -1;
            break;
        }
        if (act < 0 || act > 13 || act == 1) {
            result = -1;
            break;
        }
        if (act == 0 || act == 9) {
            const int32_t last = WriteBackListRows(in.items, rows, ctx.writeBackByPosition);
            // The view's own result stands when no row is selected; otherwise it gives way to an
            // index into the caller's items.
            if (last >= 0) result = last;
            if (act == 9 && in.extraAcceptOut) *in.extraAcceptOut = 1;
            break;
        }
        switch (act) {
            case 2: {
                int32_t row = result;
                // A row that is not there falls back to the first; an empty list then stores a
                // null parent record.
                if (!InRange(row, count_)) row = result = 0;
                ctx.levelRow[lvl] = row;
                ctx.levelCode[lvl + 1] = ctx.nextCode;
                ctx.levelRecord[lvl] = InRange(row, count_) ? rows[static_cast<std::size_t>(row)].record : nullptr;
                // The requested code is used up here, so a later drill-down cannot pick up an old
                // one.
                ctx.nextCode = -1;
                ctx.viewMode = 0;
                break;
            }
            case 3:
            case 13:
                // The rows are dropped before the level is lowered, or the parent's rows would be
                // lost in place of the child's.
                levels->Drop(ctx.level);
                --ctx.level;
                ctx.viewMode = act == 3 ? 4 : 0;
                break;
            case 4: ctx.viewMode = 0; break;
            case 5: ctx.viewMode = in.startView == 2 ? 2 : 1; break;
            case 6: ctx.viewMode = 2; break;
            case 7:
            case 8:
            case 10:
            case 11: {
                // In encyclopedia mode action 8 clears every selection; otherwise only the row the
                // view returned is cleared.
                if (act == 8 && ctx.encyclopediaMode) {
                    for (ListItem& r : rows) r.selected = 0;
                } else if (InRange(result, count_)) {
                    rows[static_cast<std::size_t>(result)].selected = 0;
                }
                // Goes back to the kind of view this level was last shown in: the list window
                // gives 0, the map 1.
                const int32_t listView = ctx.levelInListWindow[lvl] ? 0 : 1;
                if (act == 7 || act == 10) {
                    // A request for a row that is not there goes back to the list.
                    if (InRange(result, count_)) {
                        // The result is the row to open: 7 shows its details and 10 its editor,
                        // both reading levelRow on the next pass.
                        ctx.levelRow[lvl] = result;
                        ctx.viewMode = act == 7 ? 4 : 5;
                    } else {
                        ctx.viewMode = listView;
                    }
                } else {
                    ctx.viewMode = listView;
                }
                break;
            }
            case 12:
                ctx.levelRow[lvl] = 0;
                ctx.levelCode[lvl + 1] = 28;
                ctx.levelRecord[lvl] = InRange(result, count_) ? rows[static_cast<std::size_t>(result)].record : nullptr;
                ctx.nextCode = -1;
                // The city row is opened straight in its details, without showing its list first.
                ctx.viewMode = 4;
                break;
            default: break;
        }
        // Hands the action to the next pass, where the rows and pages of the level just chosen are
        // made ready.
        prepare = act;
    }
    ctx.pendingAction = -1;
    return result;
}

ListSelectionArgs ArgsOfRequest(const ListSelectionRequest& request) {
    ListSelectionArgs a;
    a.code = request.code;
    a.items = request.items;
    a.selectionMode = request.selectionMode;
    a.selectionLimit = request.selectionLimit;
    a.displayKind = request.displayKind;
    a.priority = request.priority;
    a.pageTable = request.pageTable;
    // ---- row hints ----
    a.rowHint = request.rowHint;
    // ---- end of row hints ----
    // The request form opens on the list window, the command map or the start-up map (3: the
    // list window, whose map switch leads to the start-up map).
    a.startView = request.startView >= 1 && request.startView <= 3 ? request.startView : 0;
    return a;
}

// Returns how many of the request's items are selected after the write-back, or -1 when cancelled.
// With items 1 and 4 selected, it returns 2 and lastSelected gets 4.
int CListSelectionService::Run(const ListSelectionRequest& request) {
    ListSelectionContext ctx;
    ResetListContext(ctx);
    ctx.budget = request.budget;
    ctx.encyclopediaMode = request.encyclopedia;
    // A list that leads to the start-up map shows its map switch button.
    ctx.mapViewAllowed = request.startView == 2 || request.startView == 3;
    // ---- the decide button's narration ----
    // Both hold for the caller's own list only: a drilled level's decide goes back.
    ctx.buttonNarration[static_cast<std::size_t>(ListButtonTest::kDecide)] = request.decideNarration;
    // The level is read when the button asks: on level 1 the decision is refused, on level 2 it is
    // allowed. The test refers to the local context, so it must not be kept beyond this call.
    if (request.decideRefused) ctx.buttonTest[0] = [&ctx] { return ctx.level > 1; };
    // ---- end of the decide button's narration ----
    ListSelectionArgs args = ArgsOfRequest(request);
    args.ctx = &ctx;
    const int32_t r = RunListSelection(args);
    // Written before the cancel check, so the caller also gets the -1.
    if (request.lastSelected) *request.lastSelected = r;
    if (r < 0) return -1;
    int n = 0;
    for (const ListItem& item : request.items)
        if (item.selected) ++n;
    return n;
}
