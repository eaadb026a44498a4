#include "ui/lists/ListLineDrawer.h"

#include <algorithm>

const char* CDrawListLine::GetCaption(int32_t column, int32_t part) const {
    const ListColumnDescriptor* d = GetColumnDescriptor(column, part);
    return d && d->caption ? d->caption : "";
}

int32_t CDrawListLine::GetWidthUnits(int32_t column, int32_t part) const {
    const ListColumnDescriptor* d = GetColumnDescriptor(column, part);
    return d ? d->width / 10 : 0;
}

namespace listlayout {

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

int32_t HeaderColumnAt(const CDrawListLine& drawer, int32_t part, int32_t headerWidth, int32_t px, int32_t py,
                       Rect* columnRect) {
    if (px <= 0 || py <= 0 || px >= headerWidth - 1 || py >= kHeaderHeight - 1) return -1;
    const int32_t count = drawer.GetColumnCount(part);
    int32_t x0 = kHeaderStartX;
    for (int32_t i = 0; i < count; ++i) {
        int32_t width = drawer.GetWidthUnits(i, part) * kCharWidth;
        if (i == 0 && drawer.HasCheckColumn()) {
            if (px > x0 && px < x0 + 29 && py > 0 && py < 31) {
                if (columnRect) *columnRect = {x0, 0, 20, kHeaderHeight};
                return 0;
            }
            width += kCheckWidth;
        }
        if (px > x0 && px < x0 + width - 1 && py > 0 && py < 31) {
            if (columnRect) *columnRect = {x0, 0, width, kHeaderHeight};
            return i;
        }
        x0 += width + (i == 0 ? 36 : 20);
    }
    return -1;
}

Rect HoverRect(const Rect& column) { return {column.x - 10, column.y, column.width + 20, column.height}; }

}  // namespace listlayout
