/*
 * Works out column captions and widths and the pixel layout of cells and header without touching a
 * surface. The drawer's column records feed the width queries, HeaderColumns turns those widths
 * into x positions, and HeaderColumnAt searches that result, so hit testing and header layout
 * agree. Nothing is cached: a changed width or column count shows in the next call.
 */
#include "ui/lists/ListLineDrawer.h"

#include <algorithm>

#include "ui/lists/ColumnDescriptor.h"

const char* CDrawListLine::GetCaption(int32_t column, int32_t part) const {
    return ColumnCaption(GetColumnDescriptor(column, part));
}

int32_t CDrawListLine::GetWidthUnits(int32_t column, int32_t part) const {
    const ColumnDescriptor* d = GetColumnDescriptor(column, part);
    return d ? d->width / 10 : 0;
}

namespace listlayout {

// Multiplying before halving keeps half cells: 12 units and 5 characters leave 7 spare, which
// gives 35 pixels for alignment 1 and 70 for alignment 2.
int32_t CellTextOffset(int32_t alignment, int32_t widthUnits, int32_t characters) {
    const int32_t spare = std::max(0, widthUnits - characters);
    switch (alignment) {
        case 1: return spare * kCharWidth / 2;
        case 2: return spare * kCharWidth;
        default: return 0;
    }
}

int32_t TextLinesPerLine(int32_t lineHeight) { return std::max(1, lineHeight / 32); }

int32_t CellVerticalShift(const CDrawListLine& drawer, int32_t line, int32_t column, int32_t textLines) {
    int32_t shift = 0;
    for (int32_t t = 0; t < textLines; ++t)
        if (!drawer.CellHasText(line, column, t)) shift += kTextLineHeight / 2;
    return shift;
}

int32_t HeaderFixedWidth(const CDrawListLine& drawer, int32_t part) {
    return drawer.GetWidthUnits(0, part) * kCharWidth + 69 + (drawer.HasCheckColumn() ? kCheckWidth : 0);
}

std::vector<HeaderColumn> HeaderColumns(const CDrawListLine& drawer, int32_t part, int32_t firstVisible) {
    std::vector<HeaderColumn> out;
    const int32_t count = std::min(drawer.GetColumnCount(part), kMaxHeaderColumns);
    int32_t x0 = kHeaderStartX;
    for (int32_t i = 0; i < count; ++i) {
        // Skipped columns do not advance x0, so with firstVisible 2 column 3 stands right after
        // column 0; firstVisible 0 skips none.
        if (i > 0 && i <= firstVisible) continue;  // paged out
        int32_t width = drawer.GetWidthUnits(i, part) * kCharWidth;
        if (i == 0 && drawer.HasCheckColumn()) width += kCheckWidth;
        out.push_back({i, x0, width});
        x0 += width + (i == 0 ? 36 : 20);
    }
    return out;
}

int32_t HeaderColumnAt(const CDrawListLine& drawer, int32_t part, int32_t headerWidth, int32_t px, int32_t py,
                       Rect* columnRect, int32_t firstVisible) {
    if (px <= 0 || py <= 0 || px >= headerWidth - 1 || py >= kHeaderHeight - 1) return -1;
    for (const HeaderColumn& c : HeaderColumns(drawer, part, firstVisible)) {
        // The check area is tested before the whole column and reports a rectangle 20 pixels wide,
        // though 28 pixel positions count as inside it.
        if (c.column == 0 && drawer.HasCheckColumn() && px > c.x && px < c.x + 29) {
            if (columnRect) *columnRect = {c.x, 0, 20, kHeaderHeight};
            return 0;
        }
        if (px > c.x && px < c.x + c.width - 1) {
            if (columnRect) *columnRect = {c.x, 0, c.width, kHeaderHeight};
            return c.column;
        }
    }
    return -1;
}

Rect HoverRect(const Rect& column) { return {column.x - 10, column.y, column.width + 20, column.height}; }

}  // namespace listlayout
