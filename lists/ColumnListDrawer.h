// CColumnListDrawer: the plain line drawer of a list over a column page model. It
// answers the list control's questions from the model (columns, captions, widths, cell
// texts, sorting), keys its sort direction to the page (a page switch restarts the
// header's click cycle), sorts descending first where the column's ascending-first flag
// is 0, colours a row by its page's row style, and selects by the rows' enabled flags
// within a limit (1: a single choice that replaces the previous one).
#pragma once

#include <cstdint>
#include <string>

#include "lists/ColumnPageModel.h"
#include "ui/lists/ListLineDrawer.h"

class CColumnListDrawer : public CDrawListLine {
public:
    explicit CColumnListDrawer(ColumnPageModel& model, int32_t selectionLimit = 0);

    ColumnPageModel& Model() { return model_; }
    // The text colour of rows without a style (and the hovered rows').
    void SetRowColours(uint32_t normal, uint32_t hovered) {
        normal_ = normal;
        hovered_ = hovered;
    }
    void SetPage(int32_t page) { model_.SetPage(page); }

    int32_t GetColumnCount(int32_t part) const override;
    // ---- row hints ----
    const ListItem* GetLineItem(int32_t line) const override {
        return line >= 0 && line < model_.RowCount() ? &model_.Rows()[static_cast<std::size_t>(line)] : nullptr;
    }
    // ---- end of row hints ----
    const ColumnDescriptor* GetColumnDescriptor(int32_t column, int32_t part) const override;
    std::string GetCellText(int32_t line, int32_t column, int32_t* colour, int32_t textLine) const override;
    bool Sort(int32_t column, bool descending, int32_t* currentLine) override;
    bool SortsDescendingFirst(int32_t column, int32_t part) const override;
    int32_t GetSortKey() const override { return model_.Page(); }

    int32_t GetSelectionLimit() const override { return limit_; }
    int32_t GetSelectedCount() const override;
    bool HasCheckColumn() const override { return limit_ > 1; }
    bool CanSelectLine(int32_t line) const override;
    bool IsLineSelected(int32_t line) const override;
    void SetLineSelected(int32_t line, bool on) override;
    void PrepareLine(int32_t line, bool highlighted, int32_t style) override;

private:
    ColumnPageModel& model_;
    int32_t limit_;
    uint32_t normal_ = kDefaultTextColour;
    uint32_t hovered_ = kDefaultTextColour;
};
