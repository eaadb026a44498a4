/*
 * Runs a plain list box over a code's column set and turns its outcome into a row index, the row
 * count or -1. Create builds a page model over the caller's rows, a drawer over that model and a
 * box over that drawer; RunModal then runs the box and reads the choice from the rows' selected
 * flags. The rows are held as a span, so they must outlive the window. The running context and the
 * context holder carry the action, chosen line and page between the box and the selection.
 */
#include "lists/selection/StandInListWindow.h"

#include <algorithm>

#include "graphics/display/DisplayManager.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"

// The list box centres its plates on the screen: the window spans the screen's width.
VxRect CStandInListWindow::FrameOn(int32_t width, int32_t height) { return {0, height / 12, width, height - height / 6}; }

VxRect CStandInListWindow::ListIn(const VxRect& frame) {
    // Room above the lines for the header and below them for the frame and the plate.
    const int32_t lines = std::clamp((frame.h - 130) / kLineHeight, 1, kMaxLines);
    // On a 1920 wide frame the width stops at 1064 and the spare 736 is halved, so the list starts
    // at 60 + 368 = 428.
    const int32_t w = std::clamp(frame.w - 120, 100, 1064);
    return {60 + (frame.w - 120 - w) / 2, 40, w, lines * kLineHeight};
}

bool CStandInListWindow::Create(const ListWindowArgs& args, const VxRect& frame) {
    Close();
    const ListRegistryEntry* set = FindListByCode(args.code);
    if (!set) return false;
    args_ = args;
    const ListPageTable pages = args.pages.empty() ? set->DefaultPages() : args.pages;
    model_ = std::make_unique<ColumnPageModel>(*set, pages, args.rows);
    // A page outside the table is ignored and the model keeps its starting page.
    if (args.page > 0 && args.page < model_->PageCount()) model_->SetPage(args.page);
    drawer_ = std::make_unique<CColumnListDrawer>(*model_, args.selectionLimit);
    drawer_->SetRowColours(kRowText, kHoveredRowText);
    frame_ = frame;
    list_ = ListIn(frame);
    ListBoxRecord record;
    record.lineCount = static_cast<uint32_t>(args.rows.size());
    record.lineHeight = kLineHeight;
    record.style = args.cancelStyle;
    record.kind = args.displayKind;
    created_ = box_.Create(args.allocator, list_, frame_, args.priority > 0 ? args.priority : kDefaultPriority, record,
                           drawer_.get());
    return created_;
}

void CStandInListWindow::Show() {
    if (created_) box_.Open();
}

int32_t CStandInListWindow::RunModal() {
    if (!created_) return -1;
    ListContextHolder& holder = GetListContextHolder();
    ListSelectionContext* ctx = args_.ctx;
    // An empty list cannot be decided.
    ListButtonPredicate savedDecide;
    const bool empty = args_.rows.empty();
    if (ctx && empty) {
        savedDecide = ctx->buttonTest[0];
        ctx->buttonTest[0] = [] { return false; };
    }
    // Cleared so that a line left from an earlier window cannot be answered below.
    if (ctx) ctx->chosenLine = -1;
    holder.SetActiveListWindow(&box_);
    const int32_t result = box_.DoModal();
    holder.SetActiveListWindow(nullptr);
    holder.SetRememberedPage(model_->Page());
    if (ctx && empty) ctx->buttonTest[0] = savedDecide;
    // Tested before the cancel check, so a details request gives its row even when the box's
    // result is negative.
    if (ctx && ctx->pendingAction == 7) return ctx->chosenLine >= 0 ? ctx->chosenLine : result;
    if (result < 0) return -1;
    for (std::size_t i = 0; i < args_.rows.size(); ++i)
        if (args_.rows[i].selected) return static_cast<int32_t>(i);
    return static_cast<int32_t>(args_.rows.size());
}

// The box goes first, then the drawer, then the model, since each uses the next.
void CStandInListWindow::Close() {
    if (created_) box_.Release();
    created_ = false;
    drawer_.reset();
    model_.reset();
}

int32_t RunStandInListWindow(const ListWindowArgs& args) {
    const CVexorDisplayManager* display = GetDisplayManager();
    const int32_t width = display && display->Width() > 0 ? display->Width() : 1024;
    const int32_t height = display && display->Height() > 0 ? display->Height() : 576;
    CStandInListWindow window;
    if (!window.Create(args, CStandInListWindow::FrameOn(width, height))) {
        GetListContextHolder().SetRememberedPage(args.page);
        return -1;
    }
    return window.RunModal();
}
