// CDrawListLine: what a list control asks about its lines and columns (counts, widths,
// captions, cell texts, selection state, sorting). The base answers "nothing" to every
// query, so a list without data shows empty lines; the information lists derive from
// it. The layout helpers below are the arithmetic of the base's cell drawing and of the
// column header, kept free of surfaces so they can be checked headless.
#pragma once

#include <cstdint>
#include <string>

// A column as the drawer describes it: alignment (0 left, 1 centre, 2 right), width in
// pixels (width units = width / 10) and caption (Shift-JIS bytes).
struct ListColumnDescriptor {
    int32_t alignment = 0;
    int32_t reserved = 0;
    int32_t width = 0;
    const char* caption = nullptr;
};

class CDrawListLine {
public:
    static constexpr uint32_t kDefaultTextColour = 0xff202020u;
    static constexpr uint32_t kNoHighlight = 0xffffffffu;

    virtual ~CDrawListLine() = default;

    virtual int32_t GetColumnCount(int32_t /*part*/) const { return 0; }
    virtual const ListColumnDescriptor* GetColumnDescriptor(int32_t /*column*/, int32_t /*part*/) const {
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

    uint32_t TextColour() const { return textColour_; }
    void SetTextColour(uint32_t c) { textColour_ = c; }
    uint32_t HighlightColour() const { return highlightColour_; }
    void SetHighlightColour(uint32_t c) { highlightColour_ = c; }
    // The colour the texts take: the highlight colour when set, else the text colour.
    uint32_t EffectiveTextColour() const { return highlightColour_ != kNoHighlight ? highlightColour_ : textColour_; }

private:
    uint32_t textColour_ = 0;
    uint32_t highlightColour_ = kNoHighlight;
};

namespace listlayout {

constexpr int32_t kCharWidth = 10;
constexpr int32_t kTextLineHeight = 20;
constexpr int32_t kHeaderHeight = 32;
constexpr int32_t kHeaderStartX = 57;  // the first column's own start inside the header
constexpr int32_t kCheckWidth = 30;    // a check column's extra width

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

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
                       Rect* columnRect);

// The rectangle the header's hover frame uses: the column's widened by 10 on each side.
Rect HoverRect(const Rect& column);

}  // namespace listlayout
