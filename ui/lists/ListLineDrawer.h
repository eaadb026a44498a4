// CDrawListLine: what a list control asks about its lines and columns (counts, widths,
// captions, cell texts, selection state, sorting). The base answers "nothing" to every
// query, so a list without data shows empty lines; the information lists derive from
// it. The layout helpers below are the arithmetic of the base's cell drawing and of the
// column header, kept free of surfaces so they can be checked headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVexorSurface;
struct ListItem;
struct ColumnDescriptor;  // ui/lists/ColumnDescriptor.h: the drawer reads alignment, width, caption

// A rectangle of the line layout (x, y, width, height).
struct listlayout_Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class CDrawListLine {
public:
    static constexpr uint32_t kDefaultTextColour = 0xff202020u;
    static constexpr uint32_t kNoHighlight = 0xffffffffu;

    virtual ~CDrawListLine() = default;

    virtual int32_t GetColumnCount(int32_t /*part*/) const { return 0; }
    // ---- row hints ----
    // The row a line shows (after sorting), null when the drawer has no rows.
    virtual const ListItem* GetLineItem(int32_t /*line*/) const { return nullptr; }
    // ---- end of row hints ----
    // The column's record; the drawer and the header read its cell alignment, width (in
    // pixels, width units = width / 10) and caption.
    virtual const ColumnDescriptor* GetColumnDescriptor(int32_t /*column*/, int32_t /*part*/) const {
        return nullptr;
    }
    // The descriptor's caption; empty without a descriptor.
    virtual const char* GetCaption(int32_t column, int32_t part) const;
    // The descriptor's width / 10; 0 without a descriptor.
    virtual int32_t GetWidthUnits(int32_t column, int32_t part) const;
    // The text of one text line of a cell; colour stays -1 unless the cell has its own.
    virtual std::string GetCellText(int32_t /*line*/, int32_t /*column*/, int32_t* /*colour*/,
                                    int32_t /*textLine*/) const {
        return {};
    }
    // Sorts by the column, keeping the current line (updated through the pointer);
    // answers whether the order changed.
    virtual bool Sort(int32_t /*column*/, bool /*descending*/, int32_t* /*currentLine*/) { return false; }
    virtual int32_t GetMinimumSelected() const { return 0; }
    virtual int32_t GetSelectionLimit() const { return 0; }
    virtual int32_t GetSelectedCount() const { return 0; }
    virtual bool HasCheckColumn() const { return false; }
    virtual bool RedrawAllOnSelect() const { return false; }
    virtual bool KeepsSelectedOnClick() const { return false; }
    virtual bool CanSelectLine(int32_t /*line*/) const { return false; }
    virtual bool IsLineSelected(int32_t /*line*/) const { return false; }
    virtual void SetLineSelected(int32_t /*line*/, bool /*on*/) {}
    virtual bool CellHasText(int32_t line, int32_t column, int32_t textLine) const {
        int32_t colour = -1;
        return !GetCellText(line, column, &colour, textLine).empty();
    }
    virtual bool SortsDescendingFirst(int32_t /*column*/, int32_t /*part*/) const { return false; }
    virtual int32_t GetSortKey() const { return 0; }
    virtual bool TakesPartInSelectAll(int32_t /*line*/) const { return true; }
    // Resets the text colour; the information lists add their highlight.
    virtual void PrepareLine(int32_t /*line*/, bool /*highlighted*/, int32_t /*style*/) {
        textColour_ = kDefaultTextColour;
    }

    // ---- drawing (the base lays cells out as text in 10 x 20 character cells) ----
    // Column 0 into the fixed surface at x + 2, the columns after the first visible one
    // into the scrolling surface at x + 26; text lines = rectangle height / 32.
    virtual void DrawLineParts(int32_t line, int32_t firstColumn, int32_t columnCount, CVexorSurface* fixedPart,
                               CVexorSurface* scrollingPart, const listlayout_Rect& rect, int32_t flag);
    // The whole line into one surface (state 2: the decided colour 0xff0818a0).
    virtual void DrawLine(int32_t line, int32_t firstColumn, int32_t columnCount, CVexorSurface* surface,
                          const listlayout_Rect& rect, int32_t state);
    // One cell at (x, y): its filled text lines centred, aligned by the column and cut at
    // its right edge, the check picture first in column 0 of the fixed part when the
    // drawer has check boxes.
    virtual void DrawCell(int32_t line, int32_t column, CVexorSurface* surface, int32_t x, int32_t y,
                          int32_t textLines, bool fixedPart);
    // Appends to `look` everything DrawLineParts reads to draw the line as prepared now
    // (after PrepareLine): the text colour, and for column 0 and the columns after the first
    // visible one their alignment, width, vertical shift, texts with their colours and check
    // pictures. Two equal looks draw equal pixels, so a list control may show a line it drew
    // before instead of drawing it again. A drawer whose drawing reads anything else answers
    // false (its lines are always drawn).
    virtual bool DescribeLine(int32_t line, int32_t firstColumn, int32_t columnCount, int32_t textLines,
                              std::string* look) const;

    // The pane the drawing reads: 0 the shown page, 1 the page sliding in while a page
    // change runs. The queries take their pane as an argument; the drawing and the header
    // pass this one.
    int32_t Pane() const { return pane_; }
    void SetPane(int32_t pane) { pane_ = pane; }

    uint32_t TextColour() const { return textColour_; }
    void SetTextColour(uint32_t c) { textColour_ = c; }
    uint32_t HighlightColour() const { return highlightColour_; }
    void SetHighlightColour(uint32_t c) { highlightColour_ = c; }
    // The colour the texts take: the highlight colour when set, else the text colour.
    uint32_t EffectiveTextColour() const { return highlightColour_ != kNoHighlight ? highlightColour_ : textColour_; }

private:
    uint32_t textColour_ = 0;
    int32_t pane_ = 0;
    uint32_t highlightColour_ = kNoHighlight;
};

namespace listlayout {

constexpr int32_t kCharWidth = 10;
constexpr int32_t kTextLineHeight = 20;
constexpr int32_t kHeaderHeight = 32;
constexpr int32_t kHeaderStartX = 57;  // the first column's own start inside the header
constexpr int32_t kCheckWidth = 30;    // a check column's extra width

using Rect = listlayout_Rect;

constexpr int32_t kMaxHeaderColumns = 100;  // the header keeps 100 alignment words
constexpr int32_t kCheckPictureSelected = 821, kCheckPictureSelectable = 820, kCheckPictureRefused = 822;
constexpr uint32_t kDecidedColour = 0xff0818a0u;

// The header's columns as shown with a first visible column: column 0, then the columns
// after the first visible one, at most 100; each with its x and width in the header.
struct HeaderColumn {
    int32_t column = 0;
    int32_t x = 0;
    int32_t width = 0;
};
std::vector<HeaderColumn> HeaderColumns(const CDrawListLine& drawer, int32_t part, int32_t firstVisible);

// The x offset of a cell text inside its cell: by alignment, from the width units and the
// text's length in character cells (bytes). A text wider than the cell starts at 0.
int32_t CellTextOffset(int32_t alignment, int32_t widthUnits, int32_t characters);

// The text lines a line of the given height holds (height / 32, at least 1).
int32_t TextLinesPerLine(int32_t lineHeight);

// How far a cell's texts move down to centre the filled ones: 10 pixels for each text
// line without text.
int32_t CellVerticalShift(const CDrawListLine& drawer, int32_t line, int32_t column, int32_t textLines);

// Pixel width of the header's fixed part: 10 x units of column 0 + 69 (+ 30 with check
// boxes). The list uses this minus 57 as its first-column width.
int32_t HeaderFixedWidth(const CDrawListLine& drawer, int32_t part);

// The column of the header under a point (header-relative), with its rectangle; -1 when
// the point lies in no column or on the header's outer row or column.
int32_t HeaderColumnAt(const CDrawListLine& drawer, int32_t part, int32_t headerWidth, int32_t px, int32_t py,
                       Rect* columnRect, int32_t firstVisible = 0);

// The rectangle the header's hover frame uses: the column's widened by 10 on each side.
Rect HoverRect(const Rect& column);

}  // namespace listlayout
