// The base line drawer's cell drawing: texts in 10 x 20 character cells, text style 4.
#include <algorithm>

#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/lists/ColumnDescriptor.h"
#include "ui/lists/ListLineDrawer.h"

using namespace listlayout;

namespace {

constexpr int32_t kCellTextStyle = 4;

// Counts bytes, so a character stored in several bytes takes several cells in the alignment.
int32_t CountCells(const std::string& text) { return static_cast<int32_t>(text.size()); }

}  // namespace

// Filled text lines are stacked without gaps: an empty one is skipped and ty stays where it is,
// while the starting shift of 10 pixels per empty line keeps the block centred. With 2 text lines,
// one of them empty, the single text sits at y + 10.
void CDrawListLine::DrawCell(int32_t line, int32_t column, CVexorSurface* surface, int32_t x, int32_t y,
                             int32_t textLines, bool fixedPart) {
    if (!surface) return;
    const ColumnDescriptor* d = GetColumnDescriptor(column, Pane());
    const int32_t alignment = d ? d->cellAlignment : 0;
    const int32_t units = GetWidthUnits(column, Pane());
    int32_t ty = y + CellVerticalShift(*this, line, column, textLines);
    // A text wider than its column is cut at the column's right edge: each text line is
    // drawn in a clip of the cell's width and one line's height.
    const bool check = column == 0 && fixedPart && HasCheckColumn();
    const int32_t cellWidth = std::max(0, units * kCharWidth + (check ? kCheckWidth : 0));
    bool first = true;
    CTextArea area;
    area.InitOnSurface(surface);
    area.ApplyTextStyle(kCellTextStyle);
    area.SetFontSize(0);
    for (int32_t t = 0; t < textLines; ++t) {
        int32_t colour = -1;
        const std::string text = GetCellText(line, column, &colour, t);
        if (text.empty()) continue;
        int32_t tx = x;
        // The check picture goes with the first filled text line, so a cell without text shows
        // none, and only that line's text moves 30 pixels right.
        if (first && column == 0 && fixedPart && HasCheckColumn()) {
            const int32_t picture = IsLineSelected(line) ? kCheckPictureSelected
                                    : CanSelectLine(line) ? kCheckPictureSelectable
                                                          : kCheckPictureRefused;
            DrawImageById(picture, {tx, ty, 20, 20}, surface);
            tx += kCheckWidth;
        }
        first = false;
        tx += CellTextOffset(alignment, units, CountCells(text));
        // A colour of -1 means the cell has none of its own; a highlight colour, when set, then
        // wins over the text colour.
        const uint32_t c = colour != -1 ? static_cast<uint32_t>(colour) : EffectiveTextColour();
        area.SetTextColours(c, c);
        area.SetClipRect({x, ty, cellWidth, kTextLineHeight});
        area.SetPosition(tx - x, 0);  // clip-relative
        area.DrawText(text.c_str());
        ty += kTextLineHeight;
    }
}

void CDrawListLine::DrawLineParts(int32_t line, int32_t firstColumn, int32_t columnCount, CVexorSurface* fixedPart,
                                  CVexorSurface* scrollingPart, const Rect& rect, int32_t /*flag*/) {
    const int32_t textLines = TextLinesPerLine(rect.height);
    // Centres the block of 20-pixel text lines: a height of 64 holds 2 of them, so y is rect.y +
    // (64 - 40) / 2 + 2, or rect.y + 14.
    const int32_t y = rect.y + (rect.height - kTextLineHeight * textLines) / 2 + 2;
    if (columnCount > 0) DrawCell(line, 0, fixedPart, rect.x + 2, y, textLines, true);
    int32_t x = rect.x + 26;
    // count - 1 cells after the first visible column
    for (int32_t k = 1, c = firstColumn + 1; k < columnCount && c < GetColumnCount(Pane()); ++k, ++c) {
        if (scrollingPart && x >= scrollingPart->width) break;
        DrawCell(line, c, scrollingPart, x, y, textLines, false);
        x += GetWidthUnits(c, Pane()) * kCharWidth + 20;
    }
    if (fixedPart) MarkSurfaceWritten(*fixedPart);
    if (scrollingPart) MarkSurfaceWritten(*scrollingPart);
}

// Must read the same inputs as DrawCell and DrawLineParts: an input used there but left out here
// would give two different lines equal looks. Appends to look without clearing it, and answers
// false when look is null.
bool CDrawListLine::DescribeLine(int32_t line, int32_t firstColumn, int32_t columnCount, int32_t textLines,
                                 std::string* look) const {
    if (!look) return false;
    const auto number = [look](int64_t v) {
        look->append(std::to_string(v));
        look->push_back(',');
    };
    number(EffectiveTextColour());
    const bool check = HasCheckColumn();
    number(check ? 1 : 0);
    // What DrawCell reads of one cell; texts are written with their lengths, so no text can
    // run into the next field.
    const auto cell = [&](int32_t column, bool fixedPart) {
        const ColumnDescriptor* d = GetColumnDescriptor(column, Pane());
        number(column);
        number(d ? d->cellAlignment : 0);
        number(GetWidthUnits(column, Pane()));
        number(CellVerticalShift(*this, line, column, textLines));
        for (int32_t t = 0; t < textLines; ++t) {
            int32_t colour = -1;
            const std::string text = GetCellText(line, column, &colour, t);
            // Text abc with colour -1 is written as 3,abc-1, where the length tells a comparison
            // how far the text runs.
            number(static_cast<int64_t>(text.size()));
            look->append(text);
            number(colour);
        }
        // Mirrors the choice of check picture in DrawCell: 2 selected, 1 selectable, 0 refused.
        if (column == 0 && fixedPart && check) number(IsLineSelected(line) ? 2 : CanSelectLine(line) ? 1 : 0);
    };
    if (columnCount > 0) cell(0, true);
    // Every cell DrawLineParts may draw (it stops earlier at the scrolling part's edge, the
    // same for every line of a list).
    for (int32_t k = 1, c = firstColumn + 1; k < columnCount && c < GetColumnCount(Pane()); ++k, ++c) cell(c, false);
    return true;
}

void CDrawListLine::DrawLine(int32_t line, int32_t firstColumn, int32_t columnCount, CVexorSurface* surface,
                             const Rect& rect, int32_t state) {
    if (!surface) return;
    PrepareLine(line, false, 0);
    // Saved after PrepareLine, which may set the colour itself, so the value restored at the end
    // is the prepared colour and not the one from before the call.
    const uint32_t saved = TextColour();
    // Shows only in cells without their own colour and while no highlight colour is set, because
    // EffectiveTextColour prefers the highlight.
    if (state == 2) SetTextColour(kDecidedColour);
    const int32_t y = rect.y + (rect.height - kTextLineHeight) / 2;
    int32_t x = rect.x;
    // Unlike DrawLineParts, this starts at firstColumn itself and draws one text line per cell.
    for (int32_t c = firstColumn; c < firstColumn + columnCount && c < GetColumnCount(Pane()); ++c) {
        DrawCell(line, c, surface, x, y, 1, c == 0);
        x += GetWidthUnits(c, Pane()) * kCharWidth + 20;
    }
    SetTextColour(saved);
    MarkSurfaceWritten(*surface);
}
