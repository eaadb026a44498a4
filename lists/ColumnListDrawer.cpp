/*
 * Answers a list's questions about columns, cell text, sorting, selection and text colour from a
 * column page model. The selection is stored in the model's rows, so the drawer keeps no copy of
 * it; the limit given at construction separates single from multiple choice.
 */
#include "lists/ColumnListDrawer.h"

#include "graphics/text/TextStyle.h"

CColumnListDrawer::CColumnListDrawer(ColumnPageModel& model, int32_t selectionLimit)
    : model_(model), limit_(selectionLimit) {}

int32_t CColumnListDrawer::GetColumnCount(int32_t) const { return model_.ColumnCount(); }

const ColumnDescriptor* CColumnListDrawer::GetColumnDescriptor(int32_t column, int32_t) const {
    return column >= 0 && column < model_.ColumnCount() ? model_.Descriptor(column) : nullptr;
}

std::string CColumnListDrawer::GetCellText(int32_t line, int32_t column, int32_t*, int32_t textLine) const {
    return textLine == 0 ? model_.CellText(line, column) : std::string();
}

bool CColumnListDrawer::Sort(int32_t column, bool descending, int32_t* currentLine) {
    // The current line stays on its row.
    const int32_t line = currentLine ? *currentLine : -1;
    const bool hasCurrent = line >= 0 && line < model_.RowCount();
    // A copy, because sorting may put another row where a reference would point.
    const ListItem current = hasCurrent ? model_.Rows()[static_cast<std::size_t>(line)] : ListItem{};
    if (!model_.SortRows(column, !descending)) return false;
    if (hasCurrent)
        for (int32_t r = 0; r < model_.RowCount(); ++r) {
            const ListItem& item = model_.Rows()[static_cast<std::size_t>(r)];
            // The row is found again by its content; among identical rows the first one is taken.
            if (item.record == current.record && item.enabled == current.enabled && item.selected == current.selected) {
                *currentLine = r;
                break;
            }
        }
    return true;
}

bool CColumnListDrawer::SortsDescendingFirst(int32_t column, int32_t) const {
    const ColumnDescriptor* d = model_.Descriptor(column);
    return d && d->ascendingFirst == 0;
}

int32_t CColumnListDrawer::GetSelectedCount() const {
    int32_t n = 0;
    for (const ListItem& item : model_.Rows()) n += item.selected != 0 ? 1 : 0;
    return n;
}

bool CColumnListDrawer::CanSelectLine(int32_t line) const {
    if (line < 0 || line >= model_.RowCount()) return false;
    // With a limit of 3 and three rows selected, further lines are refused. A limit of 1 skips the
    // count because SetLineSelected replaces the old choice.
    if (limit_ != 1 && GetSelectedCount() >= limit_) return false;
    return model_.Rows()[static_cast<std::size_t>(line)].enabled != 0;
}

bool CColumnListDrawer::IsLineSelected(int32_t line) const {
    return line >= 0 && line < model_.RowCount() && model_.Rows()[static_cast<std::size_t>(line)].selected != 0;
}

// A limit above 1 is not checked here, so callers ask CanSelectLine first.
void CColumnListDrawer::SetLineSelected(int32_t line, bool on) {
    if (line < 0 || line >= model_.RowCount()) return;
    ListItem& item = model_.Rows()[static_cast<std::size_t>(line)];
    // Tested before the clearing below, so choosing a disabled row does not lose the present
    // choice.
    if (!item.enabled) return;
    if (on && limit_ == 1)
        for (ListItem& other : model_.Rows()) other.selected = 0;  // a single choice replaces the last
    item.selected = on ? 1 : 0;
}

void CColumnListDrawer::PrepareLine(int32_t line, bool highlighted, int32_t) {
    const int32_t style = model_.RowStyle(line);
    // Highlighting wins over the row's style, and a style of 0 or less means the normal colour.
    SetTextColour(highlighted ? hovered_ : style > 0 ? GetTextStyle(style).text[0] : normal_);
}
