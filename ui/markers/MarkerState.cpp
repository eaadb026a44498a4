/*
 * Looks up marker frames by character and keeps a marker's tooltip subject and label. Label points
 * straight into the constant table, so the pointer it holds stays valid. Tip remembers an id for
 * each kind, but only one kind is current.
 */
#include "ui/markers/MarkerState.h"

#include "frame/text/SjisString.h"

namespace marker {

// Each entry owns nine images, so the first image is 497 + 9 x (code - 33): '*' has code 42 and
// starts at 578.
const std::array<Glyph, kGlyphCount> kGlyphs = {{
    {'!', 33, 497, 8}, {'"', 34, 506, 8}, {'#', 35, 515, 8}, {'$', 36, 524, 8},
    {'%', 37, 533, 8}, {'&', 38, 542, 8}, {'\'', 39, 551, 8}, {'(', 40, 560, 8},
    {')', 41, 569, 8}, {'*', 42, 578, 9}, {'+', 43, 587, 8},
}};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.character == c) return &g;
    return nullptr;
}

bool DrawsMarkedText(char c) { return c >= '!' && c <= '*'; }

void Tip::Set(TipKind kind, int32_t id) {
    if (kind <= kTipNone || kind >= kTipKinds) return;
    ids_[static_cast<size_t>(kind)] = id;
    // Removing a subject clears the current kind, even if another kind was showing.
    kind_ = id == kNone ? kTipNone : kind;
}

int32_t Tip::Subject(TipKind kind) const {
    return kind > kTipNone && kind < kTipKinds ? ids_[static_cast<size_t>(kind)] : kNone;
}

int32_t Tip::BalloonKind() const {
    static constexpr std::array<int32_t, kTipKinds> kBalloonKinds = {-1, 15, 14, 16, 22, 23};
    return kBalloonKinds[static_cast<size_t>(kind_)];
}

bool Label::SetGlyph(char c) {
    glyph_ = FindGlyph(c);
    const int32_t style = c == '*' ? 9 : 8;
    const bool changed = style != style_;
    style_ = style;
    return changed;
}

void Label::SetText(const char* text) { CopySjisString(text_.data(), text_.size(), text ? text : ""); }

}  // namespace marker
