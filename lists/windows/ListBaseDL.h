// CListBaseDL: the line drawer of the list windows. It reads the rows of a ListData
// through the pages of its table: pane 0 is the page shown, pane 1 the page sliding in.
// It gives the cell texts of the column set, sorts the rows in place by a page column or
// by the selection column one past the page's last, selects within the limit (a single
// choice replaces the previous one) and styles each row: selected, refused, under the
// cursor, or as the page's row style hook says.
#pragma once

#include <cstdint>
#include <string>

#include "lists/windows/ListData.h"
#include "ui/lists/ListLineDrawer.h"

class CListBaseDL : public CDrawListLine {
public:
    // Row styles (text styles of the rows).
    static constexpr int32_t kStyleCursor = 30, kStyleSelected = 31, kStyleSelectedCursor = 32,
                             kStyleRefused = 33, kStylePressed = 32;

    // The text colour GetRowStyle starts a row with (opaque dark grey).
    static constexpr uint32_t kPlainRowColour = 0xFF202020u;
    // The colour rows of style 0 are drawn in: light, on the sample art's dark list plate.
    static constexpr uint32_t kPlainRowTextColour = 0xFFE8E0D0u;

    explicit CListBaseDL(ListData* data) : data_(data) {}
    void SetPlainRowColour(uint32_t colour) { plainColour_ = colour; }

    ListData* Data() const { return data_; }
    // The page a pane shows: 0 the shown page, 1 the page sliding in (0 without data).
    int32_t PageOfPane(int32_t pane) const;
    const ListPage* PageForPane(int32_t pane) const;
    // A page column's descriptor with an offset into the page's columns; null outside
    // the page or beyond the set.
    const ColumnDescriptor* GetColumnDescriptorAt(int32_t column, int32_t pane, int32_t offset) const;
    // A cell's text (empty without a descriptor or text provider); the descriptor's style
    // provider, when it has one, gives the attribute.
    std::string GetCellTextAt(int32_t row, int32_t column, int32_t* attribute, int32_t pane, int32_t offset) const;
    // Sorts the rows in place (stably): column n (the page's column count) by the
    // selected flag, a page column by its set column; false for a larger column.
    virtual bool SortRows(int32_t column, bool ascending, int32_t pane);
    const ListItem* GetRowItem(int32_t row) const;
    int32_t SelectionMode() const { return data_ ? data_->selectionMode : 0; }
    bool IsSingleChoice() const { return data_ && data_->selectionLimit == 1; }
    bool IsSingleChoiceInMode1() const { return IsSingleChoice() && data_->selectionMode == 1; }
    virtual bool CanSelectRow(int32_t row) const;
    bool IsRowSelected(int32_t row) const;
    virtual void SetRowSelected(int32_t row, bool on);
    bool ColumnHasText(int32_t column, int32_t pane) const;
    // Whether a decide or a click may act on the row; the facility and plan drawers
    // answer CanSelectRow.
    virtual bool RowMayBeActedOn(int32_t /*row*/) const { return true; }
    // The row's style, kept in Style() for the row being drawn.
    virtual int32_t GetRowStyle(int32_t row, bool isCursor, bool pressed);
    int32_t Style() const { return style_; }

    // ---- the list control's questions ----
    int32_t GetColumnCount(int32_t pane) const override;
    // ---- row hints ----
    const ListItem* GetLineItem(int32_t line) const override { return GetRowItem(line); }
    // ---- end of row hints ----
    const ColumnDescriptor* GetColumnDescriptor(int32_t column, int32_t pane) const override {
        return GetColumnDescriptorAt(column, pane, 0);
    }
    std::string GetCellText(int32_t line, int32_t column, int32_t* colour, int32_t textLine) const override;
    bool Sort(int32_t column, bool descending, int32_t* currentLine) override;
    bool SortsDescendingFirst(int32_t column, int32_t pane) const override;
    int32_t GetSortKey() const override { return data_ ? data_->shownPage : 0; }
    int32_t GetSelectionLimit() const override { return data_ ? data_->selectionLimit : 0; }
    int32_t GetSelectedCount() const override { return data_ ? data_->selectedCount : 0; }
    bool HasCheckColumn() const override { return data_ && data_->multiple != 0; }
    bool KeepsSelectedOnClick() const override { return IsSingleChoiceInMode1(); }
    bool CanSelectLine(int32_t line) const override { return CanSelectRow(line); }
    bool IsLineSelected(int32_t line) const override { return IsRowSelected(line); }
    void SetLineSelected(int32_t line, bool on) override { SetRowSelected(line, on); }
    // The row's style into the text colour: a style's own colour, the plain row colour for 0.
    void PrepareLine(int32_t line, bool highlighted, int32_t style) override;

protected:
    int32_t RowCount() const { return data_ ? static_cast<int32_t>(data_->count) : 0; }
    ListData* data_;
    int32_t style_ = 0;
    uint32_t plainColour_ = kPlainRowTextColour;
};
