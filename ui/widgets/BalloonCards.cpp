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
    int32_t ix = width - kPad;
    for (auto it = card.icons.rbegin(); it != card.icons.rend(); ++it) {
        const int32_t w = *it == 1086 ? 48 : 24;
        ix -= w + 2;
        if (ix < kPad) break;
        DrawImageById(*it, {ix, 6, w, 24}, s);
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
    // Values two to a row: the caption, then the text.
    const int32_t half = (width - 2 * kPad) / 2;
    for (std::size_t i = 0; i < card.values.size() && y + kRow <= height - kPad / 2; ++i) {
        const BalloonCard::Value& v = card.values[i];
        const int32_t x = kPad + static_cast<int32_t>(i % 2) * half;
        const VxRect cell{x, y, half - 4, kRow};
        const int32_t labelW = static_cast<int32_t>(std::min<std::size_t>(v.label.size(), 10)) * 10;
        TextAt(s, cell, x, y, v.label, 2);
        TextAt(s, cell, x + labelW + 8, y, v.text, v.style);
        if (i % 2 == 1 || i + 1 == card.values.size()) y += kRow;
    }
    // Marked tags, a fixed number to a row.
    const int32_t perRow = std::max(1, card.tagsPerRow);
    for (std::size_t i = 0; i < card.tags.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) / perRow, col = static_cast<int32_t>(i) % perRow;
        const int32_t tx = kPad + col * (kTagW + 2), ty = y + 2 + row * kTagRow;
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
