#include "ui/widgets/BalloonCards.h"

#include <algorithm>
#include <cstring>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/markers/MarkerViews.h"

namespace {

IBalloonCardSource* g_source = nullptr;

constexpr int32_t kPad = 12;
constexpr int32_t kRow = 20;
constexpr int32_t kTagW = 60, kTagH = 28, kTagRow = 30;
constexpr int32_t kBoxFirst = 642;  // the description box: nine parts 642-650 (set 52)
constexpr int32_t kLineStep = 24;
constexpr int32_t kPlayerMarkImage = 1086;
constexpr int32_t kPlayerMarkSet = 85;

void TextAt(CVexorSurface* s, const VxRect& clip, int32_t x, int32_t y, const std::string& text, int32_t style) {
    if (text.empty() || clip.w <= 0 || clip.h <= 0) return;
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(style);
    area.SetFontSize(0);
    area.SetClipRect(clip);
    area.SetPosition(x - clip.x, y - clip.y);
    area.DrawText(text.c_str());
}

// A text's width in the cards' font: 10 pixels a byte (20 a double-byte character).
int32_t TextWidth(const std::string& text) { return static_cast<int32_t>(text.size()) * 10; }
// A captioned value's caption width (at most ten bytes) and the whole value's.
int32_t LabelWidth(const BalloonCard::Value& v) { return static_cast<int32_t>(std::min<std::size_t>(v.label.size(), 10)) * 10; }
int32_t ValueWidth(const BalloonCard::Value& v) { return LabelWidth(v) + 8 + TextWidth(v.text); }

}  // namespace

IBalloonCardSource* SetBalloonCardSource(IBalloonCardSource* source) {
    IBalloonCardSource* old = g_source;
    g_source = source;
    return old;
}

IBalloonCardSource* GetBalloonCardSource() { return g_source; }

std::string SubstituteCardNumber(const char* text, int32_t value) {
    std::string out;
    if (!text) return out;
    bool used = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 'd' && !used) {
            out += std::to_string(value);
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void DrawBalloonCard(CVexorSurface* s, int32_t width, int32_t height, const BalloonCard& card,
                     zngl::IMemoryAllocator* allocator) {
    if (!s) return;
    width = std::min(width, s->width);
    height = std::min(height, s->height);
    const VxRect inner{kPad / 2, kPad / 2, width - kPad, height - kPad};
    int32_t y = 8;
    TextAt(s, inner, kPad, y, card.title, 0);
    // Icons right of the title.
    int32_t ix = width - kPad, iconsLeft = width - kPad;
    for (auto it = card.icons.rbegin(); it != card.icons.rend(); ++it) {
        const int32_t w = *it == 1086 ? 48 : 24;
        ix -= w + 2;
        if (ix < kPad) break;
        DrawImageById(*it, {ix, 6, w, 24}, s);
        iconsLeft = ix;
    }
    // The player officer's mark: its set is held for this drawing only.
    const BalloonCard::Mark& mark = card.playerMark;
    if (mark.w > 0 && mark.h > 0 && mark.x >= 0 && mark.y >= 0 && mark.x < width && mark.y < height &&
        LoadImageSet(kPlayerMarkSet)) {
        const BalloonCard::Mark& m = card.playerMark;
        DrawImageById(kPlayerMarkImage, {m.x, m.y, std::min(m.w, width - m.x), std::min(m.h, height - m.y)}, s);
        ReleaseImageSet(kPlayerMarkSet);
    }
    y += kRow + 4;
    // Whole-width lines, 24 pixels apart.
    for (const std::string& line : card.lines) {
        if (y + kRow > height - kPad / 2) break;
        TextAt(s, {kPad, y, width - 2 * kPad, kRow}, kPad, y, line, 0);
        y += kLineStep;
    }
    const int32_t bottom = height - kPad / 2;
    if (!card.values.empty() && y + kRow > bottom) {
        // A one-line card: the values follow the title on its line, up to the icons and
        // the player's mark when it stands there.
        const int32_t line = 8;
        int32_t right = iconsLeft - 4;
        if (mark.w > 0 && mark.y < line + kRow && mark.x > kPad) right = std::min(right, mark.x - 4);
        int32_t x = kPad + TextWidth(card.title) + 12;
        for (const BalloonCard::Value& v : card.values) {
            if (x >= right) break;
            const VxRect cell{x, line, right - x, kRow};
            TextAt(s, cell, x, line, v.label, 2);
            TextAt(s, cell, x + LabelWidth(v) + 8, line, v.text, v.style);
            x += ValueWidth(v) + 12;
        }
    } else {
        // Values in equal columns, the caption then the text: as many to a row (two to
        // four) as let every value fit its column. A value too wide for a column of two
        // takes a row of its own, so that its text is not cut off by the column beside it.
        const int32_t inner = width - 2 * kPad;
        int32_t columns = 2;
        for (int32_t n = 4; n > 2; --n) {
            if (static_cast<std::size_t>(n) > card.values.size()) continue;
            bool fit = true;
            for (const BalloonCard::Value& v : card.values) fit = fit && ValueWidth(v) <= inner / n - 4;
            if (fit) {
                columns = n;
                break;
            }
        }
        const int32_t column = inner / columns;
        int32_t at = 0;  // the column the next value stands in
        for (const BalloonCard::Value& v : card.values) {
            const bool wide = ValueWidth(v) > column - 4;
            if (wide && at > 0) {
                y += kRow;
                at = 0;
            }
            if (y + kRow > bottom) break;
            const int32_t x = kPad + at * column;
            const VxRect cell{x, y, wide ? inner : column - 4, kRow};
            TextAt(s, cell, x, y, v.label, 2);
            TextAt(s, cell, x + LabelWidth(v) + 8, y, v.text, v.style);
            at = wide ? columns : at + 1;
            if (at >= columns) {
                y += kRow;
                at = 0;
            }
        }
        if (at > 0) y += kRow;
    }
    // Marked tags, a fixed number to a row, 2 pixels apart; a row that would not fit so
    // closes up and is centred on the card.
    const int32_t perRow = std::max(1, card.tagsPerRow);
    int32_t tagStep = kTagW + 2, tagX = kPad;
    if (kPad + perRow * kTagW + (perRow - 1) * 2 > width - kPad / 2) {
        tagStep = kTagW;
        tagX = std::max(kPad / 2, (width - perRow * kTagW) / 2);
    }
    for (std::size_t i = 0; i < card.tags.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) / perRow, col = static_cast<int32_t>(i) % perRow;
        const int32_t tx = tagX + col * tagStep, ty = y + 2 + row * kTagRow;
        if (tx + kTagW > width - kPad / 2 || ty + kTagH > height - kPad / 2) continue;
        DrawMarkedText(s, card.tags[i].text.c_str(), card.tags[i].marker, allocator, tx, ty, kTagW, kTagH);
    }
    if (!card.tags.empty()) y += 2 + ((static_cast<int32_t>(card.tags.size()) + perRow - 1) / perRow) * kTagRow;
    // Link rows: the label, then a mark per link; or the text that there is none.
    if (card.linkTop > 0) y = card.linkTop;
    const int32_t markW = std::max(8, card.linkStep - 2);
    for (const BalloonCard::LinkRow& row : card.linkRows) {
        if (y + kTagH > height - kPad / 2) break;
        TextAt(s, {kPad, y, width - 2 * kPad, kTagH}, kPad, y + 4, row.label, 2);
        for (std::size_t i = 0; i < row.marks.size(); ++i) {
            const int32_t mx = card.linkFirstX + static_cast<int32_t>(i) * card.linkStep;
            if (mx + markW > width - kPad / 2) break;
            DrawMarkedText(s, row.marks[i].text.c_str(), row.marks[i].marker, allocator, mx, y, markW, kTagH);
        }
        y += kTagRow;
    }
    if (!card.noLinks.empty() && y + kRow <= height - kPad / 2) {
        TextAt(s, {kPad, y, width - 2 * kPad, kRow}, kPad, y, card.noLinks, 0);
        y += kRow + 4;
    }
    // The description in its box, to the card's bottom.
    if (!card.description.empty() && y + kRow + 8 <= height - kPad / 2) {
        const VxRect box{kPad - 4, y, width - 2 * kPad + 8, height - kPad / 2 - y};
        CVexorSurface* holder = s;
        BuildFramedSurface(kBoxFirst, kBoxFirst + 8, &holder, box, FrameLayout::Auto, allocator);
        TextAt(s, {box.x + 6, box.y + 4, box.w - 12, box.h - 8}, box.x + 6, box.y + 4, card.description, 0);
    }
    MarkSurfaceWritten(*s);
}
