// The plain list window of a code that has no list window of its own: the list box over
// the column set's plain drawer, on the level's page table and page, with the
// selection's mode, limit and display kind.
#include <algorithm>

#include "graphics/display/DisplayManager.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "ui/lists/ListBox.h"

namespace {

constexpr int32_t kLineHeight = 32;
constexpr int32_t kMaxLines = 14;
constexpr int32_t kDefaultPriority = 0x50000;

// The window's frame and the list inside it (relative to the frame) on a screen.
struct Layout {
    VxRect frame, list;
};

Layout LayOut(int32_t width, int32_t height, int32_t rows) {
    Layout l;
    l.frame = {width / 16, height / 12, width - width / 8, height - height / 6};
    const int32_t lines = std::clamp((l.frame.h - 160) / kLineHeight, 1, kMaxLines);
    (void)rows;
    l.list = {60, 60, l.frame.w - 90, lines * kLineHeight};
    return l;
}

}  // namespace

int32_t RunStandInListWindow(const ListWindowArgs& args) {
    const ListRegistryEntry* set = FindListByCode(args.code);
    if (!set) return -1;
    ListContextHolder& holder = GetListContextHolder();
    ListPageTable pages = args.pages.empty() ? set->DefaultPages() : args.pages;
    ColumnPageModel model(*set, pages, args.rows);
    if (args.page > 0 && args.page < model.PageCount()) model.SetPage(args.page);
    CColumnListDrawer drawer(model, args.selectionLimit);

    const CVexorDisplayManager* display = GetDisplayManager();
    const int32_t width = display && display->Width() > 0 ? display->Width() : 1024;
    const int32_t height = display && display->Height() > 0 ? display->Height() : 576;
    const Layout layout = LayOut(width, height, static_cast<int32_t>(args.rows.size()));

    // An empty list cannot be decided.
    ListSelectionContext* ctx = args.ctx;
    ListButtonPredicate savedDecide;
    const bool empty = args.rows.empty();
    if (ctx && empty) {
        savedDecide = ctx->buttonTest[0];
        ctx->buttonTest[0] = [] { return false; };
    }
    if (ctx) ctx->chosenLine = -1;

    ListBoxRecord record;
    record.lineCount = static_cast<uint32_t>(args.rows.size());
    record.lineHeight = kLineHeight;
    record.style = args.cancelStyle;
    record.kind = args.displayKind;
    CListBox box;
    int32_t result = -1;
    if (box.Create(args.allocator, layout.list, layout.frame, args.priority > 0 ? args.priority : kDefaultPriority, record,
                   &drawer)) {
        holder.SetActiveListWindow(&box);
        result = box.DoModal();
        holder.SetActiveListWindow(nullptr);
        box.Release();
    }
    holder.SetRememberedPage(model.Page());
    if (ctx && empty) ctx->buttonTest[0] = savedDecide;

    if (ctx && ctx->pendingAction == 7) return ctx->chosenLine >= 0 ? ctx->chosenLine : result;
    if (result < 0) return -1;
    // The first selected row, the count when none.
    for (std::size_t i = 0; i < args.rows.size(); ++i)
        if (args.rows[i].selected) return static_cast<int32_t>(i);
    return static_cast<int32_t>(args.rows.size());
}
