// The state of the marker views apart from their sprites: the marker frames chosen by a
// marker character, the label text (at most 127 bytes, never half a double-byte
// character), the subject the tooltip balloon describes, and the second marker view's
// active and shown requests. CMarkerView and CMarkerView2 draw from it.
#pragma once

#include <array>
#include <cstdint>

namespace marker {

// A marker character's nine-part frame: image set (the character's code), first of its
// nine images, and the label's text style.
struct Glyph {
    char character;
    int32_t imageSet;
    int32_t firstImage;
    int32_t textStyle;
};
constexpr int32_t kGlyphCount = 11;
extern const std::array<Glyph, kGlyphCount> kGlyphs;
// The glyph of a character ('!' to '+'), null for any other.
const Glyph* FindGlyph(char c);
// The characters the balloon's own marked texts may use ('!' to '*').
bool DrawsMarkedText(char c);

constexpr int32_t kTextBytes = 127;

// Tooltip kinds: what the balloon describes.
enum TipKind : int32_t { kTipNone = 0, kTipSkill, kTipTechnology, kTipCity, kTipCityTech, kTipCityTechEntity };
constexpr int32_t kTipKinds = 6;

// The subject of a marker's tooltip.
class Tip {
public:
    static constexpr int32_t kNone = -1;
    // Id -1 removes the tooltip; any other id makes it describe that subject.
    void Set(TipKind kind, int32_t id);
    TipKind Kind() const { return kind_; }
    int32_t Subject(TipKind kind) const;
    // The balloon's content kind for the current tooltip kind, -1 without a tooltip.
    int32_t BalloonKind() const;

private:
    TipKind kind_ = kTipNone;
    std::array<int32_t, kTipKinds> ids_{kNone, kNone, kNone, kNone, kNone, kNone};
};

// The label of a CMarkerView: glyph, text and text style.
class Label {
public:
    // A character outside the table keeps no frame (Glyph() null); answers whether the
    // label's text style changed (the label must then be redrawn).
    bool SetGlyph(char c);
    void SetText(const char* text);
    void SetTextStyle(int32_t style) { style_ = style; }
    const Glyph* CurrentGlyph() const { return glyph_; }
    const char* Text() const { return text_.data(); }
    int32_t TextStyle() const { return style_; }

private:
    const Glyph* glyph_ = nullptr;
    std::array<char, kTextBytes + 1> text_{};
    int32_t style_ = 8;
};

// CMarkerView2 shows only while it is active and asked to be shown.
class Visibility {
public:
    void RequestShown(bool on) { shown_ = on; }
    void SetActive(bool on) { active_ = on; }
    bool Visible() const { return active_ && shown_; }
    bool Active() const { return active_; }

private:
    bool active_ = true;
    bool shown_ = false;
};

}  // namespace marker
