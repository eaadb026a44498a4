#include "tools/resources/SamplePictures.h"
#include "tools/resources/SampleRuleIllustrations.h"
// ---- the map and city ambience ----
#include "tools/resources/ambience/BannerArt.h"
#include "tools/resources/ambience/MarchFigureArt.h"
#include "tools/resources/ambience/SkyArt.h"
// ---- end of the map and city ambience ----
#include "tools/resources/details/ForcePanelPictures.h"
#include "tools/resources/details/CityPanelPictures.h"
#include "tools/resources/SampleEventPictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/SampleRegionalMap.h"
#include "tools/resources/city/CityViewPictures.h"
#include "tools/resources/talent/TalentPictures.h"
// ---- the negotiation dialogs ----
#include "tools/resources/negotiation/NegotiationPictures.h"
// ---- end of the negotiation dialogs ----
#include "tools/resources/talent/TalentResultPictures.h"
#include "tools/resources/negotiation/NegotiationPictures.h"
#include "tools/resources/SamplePictureListArt.h"
#include "tools/resources/SamplePlanPictures.h"
#include "tools/resources/SampleListWindowArt.h"
#include "tools/resources/SampleSystemWindowArt.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

void Fill(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < std::min(img.height, y + h); ++yy)
        for (uint32_t xx = x; xx < std::min(img.width, x + w); ++xx) img.At(xx, yy) = colour;
}

Image Crop(const Image& src, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    Image out(w, h);
    for (uint32_t yy = 0; yy < h; ++yy)
        for (uint32_t xx = 0; xx < w; ++xx) out.At(xx, yy) = src.At(x + xx, y + yy);
    return out;
}

// A frame run of nine pictures: corners `corner` pixels square, 8-pixel edges and centre.
std::vector<Image> NineFrame(uint32_t corner, uint32_t border, uint32_t fill, uint32_t light, uint32_t dark,
                             uint32_t thickness) {
    const uint32_t side = corner * 2 + 8;
    Image pic = MakeFramePicture(side, side, border, fill, light, dark, thickness);
    return SliceNine(pic, corner, corner, 8, 8);
}

std::vector<Image> ThreeBar(uint32_t end, uint32_t height, uint32_t border, uint32_t fill, uint32_t light,
                            uint32_t dark) {
    Image pic = MakeFramePicture(end * 2 + 8, height, border, fill, light, dark, 1);
    return SliceThree(pic, end, end + 8);
}

// Six look pictures of a button, in the order of the button's looks: normal, hovered,
// pressed, pressed and hovered, disabled, disabled and hovered.
std::vector<Image> ButtonStates(uint32_t w, uint32_t h, uint32_t fill) {
    std::vector<Image> states;
    const uint32_t hover = Mix(fill, Argb(255, 255, 255, 255), 1, 4);
    const uint32_t pressed = Mix(fill, Argb(255, 0, 0, 0), 1, 3);
    const uint32_t pressedHover = Mix(pressed, Argb(255, 255, 255, 255), 1, 6);
    const uint32_t disabled = Argb(255, 96, 96, 96);
    const uint32_t disabledHover = Argb(255, 112, 112, 112);
    const uint32_t fills[6] = {fill, hover, pressed, pressedHover, disabled, disabledHover};
    for (uint32_t f : fills) {
        const bool down = f == pressed || f == pressedHover;
        states.push_back(MakeFramePicture(w, h, Argb(255, 24, 20, 16), f, down ? Argb(255, 40, 30, 20) : Argb(255, 240, 220, 170),
                                          down ? Argb(255, 240, 220, 170) : Argb(255, 40, 30, 20), 2));
    }
    return states;
}

Image CheckPicture(int kind) {  // 0 may be chosen, 1 chosen, 2 not available
    Image img(20, 20, 0);
    const uint32_t box = kind == 2 ? Argb(255, 90, 90, 90) : Argb(255, 230, 220, 190);
    Fill(img, 2, 2, 16, 16, box);
    Fill(img, 4, 4, 12, 12, Argb(255, 30, 30, 40));
    if (kind == 1)
        for (uint32_t i = 0; i < 8; ++i) {
            Fill(img, 5 + i, (i < 3 ? 9 + i : 14 - (i - 3)), 2, 2, Argb(255, 250, 200, 60));
        }
    return img;
}

// ---- the main screen's command dialogs ----
// The stipend toggle (36 x 36): a round switch plate, off (grey, knob low) or on (gold, knob
// high, a lit mark).
Image StipendToggle(bool on) {
    Image img(36, 36, 0);
    const uint32_t rim = Argb(255, 20, 18, 16);
    const uint32_t plate = on ? Argb(255, 170, 130, 50) : Argb(255, 80, 80, 84);
    const uint32_t knob = on ? Argb(255, 250, 230, 150) : Argb(255, 150, 150, 156);
    for (uint32_t y = 0; y < 36; ++y)
        for (uint32_t x = 0; x < 36; ++x) {
            const double d = std::hypot(x - 17.5, y - 17.5);
            if (d < 17) img.At(x, y) = d < 15 ? Mix(plate, Argb(255, 0, 0, 0), y, 90) : rim;
            const double k = std::hypot(x - 17.5, y - (on ? 11.5 : 23.5));
            if (k < 7) img.At(x, y) = k < 5.5 ? knob : rim;
        }
    if (on) Fill(img, 15, 26, 6, 4, Argb(255, 255, 250, 210));
    return img;
}

// An upright bar in three parts (top, middle, bottom) `width` wide with ends `end` high.
std::vector<Image> UprightBar(uint32_t width, uint32_t end, uint32_t edge, uint32_t fill, uint32_t light) {
    const uint32_t h = end * 2 + 8;
    Image bar(width, h, 0);
    Fill(bar, 0, 0, width, h, edge);
    if (width > 2) Fill(bar, 1, 1, width - 2, h - 2, fill);
    if (width > 4) Fill(bar, width / 2 - 1, 2, 2, h - 4, light);
    std::vector<Image> parts;
    const uint32_t tops[3] = {0, end, end + 8}, heights[3] = {end, 8, end};
    for (int i = 0; i < 3; ++i) {
        Image part(width, heights[i], 0);
        for (uint32_t y = 0; y < heights[i]; ++y)
            for (uint32_t x = 0; x < width; ++x) part.At(x, y) = bar.At(x, tops[i] + y);
        parts.push_back(part);
    }
    return parts;
}
// ---- end of the main screen's command dialogs ----

Image TitleBackground(uint32_t w, uint32_t h) {
    Image img(w, h);
    const uint32_t top = Argb(255, 18, 24, 48), bottom = Argb(255, 96, 40, 24);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t c = Mix(top, bottom, y, h);
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = c;
    }
    // A row of hills, so the placeholder is recognisable at a glance. Dialogs stand over
    // this picture with see-through panels and gold frame lines: it holds no bright shape
    // that would read as lying over a dialog or swallow its frame.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double hill = h * 0.78 + std::sin(x * 0.004) * h * 0.05 + std::sin(x * 0.011 + 1) * h * 0.02;
            if (y > hill) img.At(x, y) = Mix(Argb(255, 20, 16, 14), img.At(x, y), 1, 6);
        }
    return img;
}

void AddRun(SampleImageSet& set, uint32_t firstId, const std::vector<Image>& pictures) {
    // Pictures are placed by image id; gaps stay 1 x 1 transparent pictures.
    const uint32_t index = firstId - set.firstImageId;
    if (set.pictures.size() < index + pictures.size()) set.pictures.resize(index + pictures.size(), Image(1, 1, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) set.pictures[index + i] = pictures[i];
}

}  // namespace

Image MakeFramePicture(uint32_t width, uint32_t height, uint32_t border, uint32_t fill, uint32_t light, uint32_t dark,
                       uint32_t thickness) {
    Image img(width, height, fill);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t d = std::min({x, y, width - 1 - x, height - 1 - y});
            if (d == 0) img.At(x, y) = border;
            // The light falls from the top left: the top and left edges are lit along their
            // whole length, the bottom and right ones shaded (a corner between a lit and a
            // shaded edge is shaded).
            else if (d <= thickness) img.At(x, y) = (d == y || d == x) && d != width - 1 - x && d != height - 1 - y ? light : dark;
        }
    return img;
}

std::vector<Image> SliceNine(const Image& p, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch) {
    const uint32_t xs[3] = {0, cx, cx + cw}, ws[3] = {cx, cw, p.width - cx - cw};
    const uint32_t ys[3] = {0, cy, cy + ch}, hs[3] = {cy, ch, p.height - cy - ch};
    std::vector<Image> out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.push_back(Crop(p, xs[c], ys[r], ws[c], hs[r]));
    return out;
}

std::vector<Image> SliceThree(const Image& p, uint32_t a, uint32_t b) {
    return {Crop(p, 0, 0, a, p.height), Crop(p, a, 0, b - a, p.height), Crop(p, b, 0, p.width - b, p.height)};
}

// ---- widget pictures ---------------------------------------------------------------

// Paints a word centred in the picture's part inside insetX and insetY pixels of its edges,
// scaled down by the painter when it is wider, so that it keeps off a plate's rim.
void PaintWordInside(Image& img, const WordPainter& painter, const char* word, uint32_t ink, uint32_t insetX, uint32_t insetY) {
    if (img.width <= 2 * insetX || img.height <= 2 * insetY) return;
    Image inner(img.width - 2 * insetX, img.height - 2 * insetY, 0);
    painter(inner, word, ink);
    for (uint32_t y = 0; y < inner.height; ++y)
        for (uint32_t x = 0; x < inner.width; ++x)
            if (inner.At(x, y) >> 24) img.At(x + insetX, y + insetY) = inner.At(x, y);
}

// A round button of a state: 0 normal, 1 hovered, 2 pressed; 76 x 56 unless told.
// The standard buttons' cells are 76 wide but stand 70 apart (and the corner button 68 from
// the display's right edge): each plate leaves `margin` clear at both sides, so that two
// neighbours keep a gap and the corner one is not cut.
Image RoundButton(uint32_t base, int state, const WordPainter& painter, const char* word, bool yes, uint32_t w = 76,
                  uint32_t h = 56, uint32_t margin = 8) {
    Image img(w, h, 0);
    const uint32_t fill = state == 1 ? Mix(base, Argb(255, 255, 255, 255), 1, 4)
                                     : (state == 2 ? Mix(base, Argb(255, 0, 0, 0), 1, 3) : base);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double halfWidth = cx - margin;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // A rounded plate: an ellipse-cornered rectangle.
            const double dx = std::max(std::abs(x - cx) - (halfWidth - 14), 0.0), dy = std::max(std::abs(y - cy) - (cy - 14), 0.0);
            const double d = std::hypot(dx, dy);
            if (d > 13.5) continue;
            img.At(x, y) = d > 11.5 ? Argb(255, 24, 18, 12) : (d > 9.5 ? (state == 2 ? Argb(255, 60, 44, 24) : Argb(255, 230, 200, 130)) : fill);
        }
    const uint32_t ink = Argb(255, 250, 246, 230);
    if (painter) {
        // Inside the plate's rim, so a three-character word such as いいえ stays on its plate.
        PaintWordInside(img, painter, word, ink, margin + 4, 4);
    } else {
        // A mark instead of the word: a ring for yes, a cross for no.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const double dx = x - cx, dy = y - cy;
                const bool on = yes ? std::abs(std::hypot(dx, dy) - 12) < 2.2
                                    : (std::abs(std::abs(dx) - std::abs(dy)) < 2.2 && std::abs(dx) < 11);
                if (on) img.At(x, y) = ink;
            }
    }
    return img;
}

// The 360 x 88 plate of the question and notice windows. The window stands 146 pixels down
// the message window, whose third text line ends 152 down: the plate is drawn from its row 6
// (its buttons stand from row 7), so that a question of three lines is not covered.
Image QueryPlate() {
    constexpr uint32_t kTop = 6, kW = 360, kH = 88 - kTop;
    const Image plate = MakeFramePicture(kW, kH, Argb(255, 8, 8, 8), Argb(235, 30, 26, 40), Argb(255, 200, 170, 100),
                                         Argb(255, 90, 70, 30), 3);
    Image img(kW, 88, 0);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            img.At(x, kTop + y) = (y >= 4 && y + 4 < kH && x >= 4 && x + 4 < kW)
                                      ? Mix(Argb(240, 44, 36, 60), Argb(240, 20, 18, 28), y - 4, kH - 8)
                                      : plate.At(x, y);
    return img;
}

// A 16 x 16 arrow of a state pointing 0 up, 1 down, 2 left, 3 right (states 0-3:
// normal, hovered, pressed, disabled).
Image Arrow(int dir, int state) {
    const uint32_t face = state == 3 ? Argb(255, 90, 90, 90)
                          : state == 2 ? Argb(255, 120, 90, 40)
                          : state == 1 ? Argb(255, 220, 190, 120) : Argb(255, 180, 150, 90);
    Image img = MakeFramePicture(16, 16, Argb(255, 16, 12, 8), face, Argb(255, 240, 220, 170), Argb(255, 70, 50, 20), 1);
    const uint32_t ink = state == 3 ? Argb(255, 150, 150, 150) : Argb(255, 30, 20, 10);
    for (uint32_t k = 0; k < 5; ++k)
        for (uint32_t j = 0; j <= 2 * k; ++j) {
            const uint32_t a = 5 + k, b = 8 - k + j;  // a triangle pointing up
            uint32_t x = b, y = a;
            if (dir == 1) y = 15 - a;
            if (dir == 2) x = a, y = b;
            if (dir == 3) x = 15 - a, y = b;
            img.At(x, y) = ink;
        }
    return img;
}

// Track and thumb pictures: start cap, middle, end cap (vertical: 16 wide; horizontal: 16 high).
std::vector<Image> BarParts(bool vertical, bool thumb) {
    const uint32_t fill = thumb ? Argb(255, 190, 160, 100) : Argb(200, 30, 26, 22);
    const uint32_t edge = thumb ? Argb(255, 90, 70, 30) : Argb(255, 10, 8, 6);
    Image pic = vertical ? MakeFramePicture(16, 24, edge, fill, thumb ? Argb(255, 240, 220, 170) : fill, edge, 1)
                         : MakeFramePicture(24, 16, edge, fill, thumb ? Argb(255, 240, 220, 170) : fill, edge, 1);
    if (vertical) return {Crop(pic, 0, 0, 16, 8), Crop(pic, 0, 8, 16, 8), Crop(pic, 0, 16, 16, 8)};
    return SliceThree(pic, 8, 16);
}

// Sliced frame pictures: a frame of the given size with its slice lines visible.
Image SlicedPicture(uint32_t w, uint32_t h, uint32_t fill) {
    return MakeFramePicture(w, h, Argb(255, 12, 10, 8), fill, Argb(255, 230, 200, 130), Argb(255, 90, 70, 30), 2);
}

// The inset that keeps a seven-segment digit of a cw x ch cell (strokes as DigitStrip draws
// them) narrow enough to leave a clear column before the next digit drawn `step` pixels on.
uint32_t DigitInsetForStep(uint32_t cw, uint32_t ch, uint32_t step) {
    const uint32_t t = std::max<uint32_t>(1, std::min(cw, ch) / 6);
    // A digit's ink runs from inset - t / 2 over cw - 2 x inset - 1 + t columns.
    const uint32_t need = cw + t > step ? (cw + t - step + 1) / 2 : 1;
    return std::max<uint32_t>(1, need);
}

// Seven-segment digits 0-9 side by side in cells of cw x ch. inset: the first column of a
// digit's left stroke (its last column on the right is cw - 1 - inset); a font drawn with its
// digits closer than a cell apart keeps wide insets so its digits do not run together.
// `crossedZero` draws the zero with a slash from its top right to its bottom left, so a lone
// zero in a picture is not taken for the empty box of a missing glyph.
Image DigitStrip(uint32_t cw, uint32_t ch, uint32_t colour, uint32_t inset = 1, bool crossedZero = false) {
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    Image img(cw * 10, ch, 0);
    const uint32_t t = std::max<uint32_t>(1, std::min(cw, ch) / 6);  // stroke
    const uint32_t l = inset, r = cw - 1 - inset, top = 1, mid = ch / 2, bot = ch - 2;
    for (uint32_t d = 0; d < 10; ++d) {
        const uint32_t ox = d * cw;
        // Strokes stay inside their cell: a thick one never reaches the next digit.
        auto hline = [&](uint32_t y) { Fill(img, ox + l, std::min(y >= t / 2 ? y - t / 2 : 0, ch - t), r - l + 1, t, colour); };
        auto vline = [&](uint32_t x, uint32_t y0, uint32_t y1) {
            Fill(img, ox + std::min(x >= t / 2 ? x - t / 2 : 0, cw - t), y0, t, y1 - y0 + 1, colour);
        };
        const uint8_t s = kSegments[d];
        if (s & 0x01) hline(top);
        if (s & 0x02) vline(r, top, mid);
        if (s & 0x04) vline(r, mid, bot);
        if (s & 0x08) hline(bot);
        if (s & 0x10) vline(l, mid, bot);
        if (s & 0x20) vline(l, top, mid);
        if (s & 0x40) hline(mid);
        if (d == 0 && crossedZero) {
            // The slash runs through the cell's centre, as thick as the segments.
            const double x0 = r, y0 = top + t, x1 = l, y1 = bot - t;
            const double len = std::hypot(x1 - x0, y1 - y0);
            for (uint32_t y = top + t; y + t <= bot; ++y)
                for (uint32_t x = l + t; x + t <= r; ++x) {
                    const double dist = std::abs((y1 - y0) * (x + 0.5 - x0) - (x1 - x0) * (y + 0.5 - y0)) / len;
                    if (dist <= t / 2.0 + 0.5) img.At(ox + x, y) = colour;
                }
        }
    }
    return img;
}

// A 32 x 32 cursor: 0 the program's arrow, 1 a pointing hand.
Image CursorPicture(int kind) {
    Image img(32, 32, 0);
    const uint32_t ink = Argb(255, 250, 240, 210), edge = Argb(255, 20, 14, 8);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            bool in = false, border = false;
            if (kind == 0) {
                in = x <= y / 2 + 1 && y < 22;
                border = in && (x == 0 || x == y / 2 + 1 || y == 21);
            } else {
                in = (x >= 8 && x < 14 && y < 18) || (x >= 8 && x < 24 && y >= 12 && y < 28);
                border = in && (x == 8 || y == 27 || x == 23 || (x == 13 && y < 12) || y == 0);
            }
            if (in) img.At(x, y) = border ? edge : ink;
        }
    return img;
}

namespace {

// A skin of four looks (normal, hovered, pressed, disabled) of a round 76 x 56 button.
std::vector<Image> RoundSkin(uint32_t base, const WordPainter& painter, const char* word, bool yes) {
    Image disabled = RoundButton(Argb(255, 96, 96, 96), 0, painter, word, yes);
    return {RoundButton(base, 0, painter, word, yes), RoundButton(base, 1, painter, word, yes),
            RoundButton(base, 2, painter, word, yes), disabled};
}

// A plate with a light edge, filled top to bottom from one colour to another.
Image ShadedPlate(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom, uint32_t edge) {
    Image img = MakeFramePicture(w, h, Argb(255, 8, 8, 8), top, edge, Mix(edge, Argb(255, 0, 0, 0), 1, 2), 2);
    for (uint32_t y = 3; y + 3 < h; ++y)
        for (uint32_t x = 3; x + 3 < w; ++x) img.At(x, y) = Mix(top, bottom, y, h);
    return img;
}

// The hint plates (861, 969; 484 x 40) lie above the bottom plate's button row, 242 pixels
// from the plate's left edge, and the buttons sit at plate x + 72, 107, 142, 177 or 212, 76
// wide: the rightmost one reaches 11 pixels into the hint plate, 46 when a third button moves
// it to 212 (dialogs with a third button, lists with one). The plate is drawn from x 46, its
// left part left clear, so that a button there shows through the plate lying over it.
Image HintPlate(uint32_t top, uint32_t bottom, uint32_t edge) {
    constexpr uint32_t kWidth = 484, kHeight = 40;
    constexpr uint32_t kClear = 212 + 76 - 242;
    Image img(kWidth, kHeight, 0);
    const Image plate = ShadedPlate(kWidth - kClear, kHeight, top, bottom, edge);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < plate.width; ++x) img.At(kClear + x, y) = plate.At(x, y);
    return img;
}

// Set 83's pictures of the message window and the dialogs: the message frame (881), the
// name plate frame (886), the click marker strip (887), the choice and auto-read skins
// (888-891, 957-960), the standard buttons' skins (runs of four; 921 of three), the help,
// hint, top and bottom plates and the text entry's icon.
void AddMessageAndDialogPictures(SampleImageSet& set, const WordPainter& painter) {
    const uint32_t gold = Argb(255, 200, 170, 100);
    AddRun(set, 881, {ShadedPlate(972, 212, Argb(225, 30, 26, 44), Argb(235, 14, 12, 22), gold)});
    Image marker(96, 20, 0);
    for (uint32_t cell = 0; cell < 4; ++cell) {
        const uint32_t drop = cell < 3 ? cell * 2 : 2;  // bobs down and back
        for (uint32_t y = 0; y < 10; ++y) Fill(marker, cell * 24 + 7 + y / 2, 4 + drop + y, 10 - y, 1, gold);
    }
    AddRun(set, 886, {ShadedPlate(116, 40, Argb(235, 60, 40, 24), Argb(235, 36, 24, 14), gold), marker});
    std::vector<Image> choice = ButtonStates(470, 36, Argb(255, 50, 60, 100));
    AddRun(set, 888, {choice[0], choice[1], choice[2], choice[4]});
    // The auto-read toggle is a plate of the window itself: the frame's gold rim around the
    // window's dark face when off, around a green one when on (each a little lighter hovered).
    std::vector<Image> autoRead = {ShadedPlate(104, 36, Argb(255, 44, 38, 70), Argb(255, 24, 20, 40), gold),
                                   ShadedPlate(104, 36, Argb(255, 66, 58, 100), Argb(255, 36, 30, 60), gold)};
    std::vector<Image> autoReadOn = {ShadedPlate(104, 36, Argb(255, 36, 110, 66), Argb(255, 18, 60, 36), gold),
                                     ShadedPlate(104, 36, Argb(255, 52, 140, 86), Argb(255, 26, 80, 48), gold)};
    // The auto-read toggle says what it does: the texts go on by themselves.
    if (painter)
        for (std::vector<Image>* looks : {&autoRead, &autoReadOn})
            for (Image& look : *looks) painter(look, "\x8E\xA9\x93\xAE", Argb(255, 250, 246, 230));  // "自動"
    AddRun(set, 957, {autoRead[0], autoRead[1], autoReadOn[0], autoReadOn[1]});
    const char* kDecide = "\x8C\x88\x92\xE8";  // "決定"
    const char* kBack = "\x96\xDF\x82\xE9";    // "戻る"
    const char* kNext = "\x8E\x9F\x82\xD6";    // "次へ"
    const char* kHelp = "\x81\x48";              // "？"
    AddRun(set, 825, RoundSkin(Argb(255, 90, 80, 140), painter, kHelp, true));
    // Skin 828 is the first button of kind 0 (the list windows' decide button too) and the
    // third button of every kind but 0 and 2: the data editors' apply button, which sits
    // beside a decide button of its own. Its word fits both: carry the command out.
    const char* kCarryOut = "\x8E\xC0\x8D\x73";  // "実行"
    AddRun(set, 828, RoundSkin(Argb(255, 40, 110, 60), painter, kCarryOut, true));
    AddRun(set, 843, {RoundButton(Argb(255, 140, 50, 40), 0, painter, kBack, false),
                      RoundButton(Argb(255, 140, 50, 40), 1, painter, kBack, false),
                      RoundButton(Argb(255, 140, 50, 40), 2, painter, kBack, false)});
    struct Skin {
        uint32_t first, base;
        const char* word;
        bool yes;
    };
    const Skin skins[] = {{913, Argb(255, 40, 120, 110), kDecide, true}, {925, Argb(255, 60, 100, 140), kNext, true},
                          {929, Argb(255, 110, 110, 40), kDecide, true}, {933, Argb(255, 120, 80, 40), kDecide, true},
                          {937, Argb(255, 60, 60, 140), kDecide, true},  {941, Argb(255, 40, 90, 40), kDecide, true},
                          {945, Argb(255, 130, 60, 110), kDecide, true}, {949, Argb(255, 30, 100, 150), kDecide, true},
                          {953, Argb(255, 110, 60, 40), kBack, false},   {965, Argb(255, 150, 90, 30), kDecide, true},
                          {970, Argb(255, 70, 130, 90), kDecide, true},  {982, Argb(255, 90, 90, 120), kNext, true},
                          {990, Argb(255, 150, 40, 70), kDecide, true}};
    for (const Skin& k : skins) AddRun(set, k.first, RoundSkin(k.base, painter, k.word, k.yes));
    AddRun(set, 921, {RoundButton(Argb(255, 100, 40, 60), 0, painter, kBack, false),
                      RoundButton(Argb(255, 100, 40, 60), 1, painter, kBack, false),
                      RoundButton(Argb(255, 100, 40, 60), 2, painter, kBack, false)});
    AddRun(set, 860, {ShadedPlate(80, 60, Argb(235, 40, 36, 70), Argb(235, 20, 18, 36), gold),
                      HintPlate(Argb(225, 24, 22, 30), Argb(225, 12, 10, 16), gold)});
    AddRun(set, 969, {HintPlate(Argb(225, 30, 24, 20), Argb(225, 16, 12, 10), gold)});
    Image icon(16, 24, 0);
    Fill(icon, 7, 2, 2, 20, gold);
    Fill(icon, 4, 2, 8, 2, gold);
    Fill(icon, 4, 20, 8, 2, gold);
    AddRun(set, 995, {icon});
    AddRun(set, 1000, {ShadedPlate(360, 88, Argb(235, 40, 32, 24), Argb(235, 20, 16, 12), gold),
                       ShadedPlate(360, 88, Argb(235, 32, 40, 24), Argb(235, 16, 20, 12), gold),
                       ShadedPlate(360, 88, Argb(235, 24, 32, 40), Argb(235, 12, 16, 20), gold),
                       ShadedPlate(360, 88, Argb(235, 44, 30, 44), Argb(235, 22, 14, 22), gold)});
}

// Set 89: the loading view's mark (1320, 280 x 80), its glow (1321), the light sweep
// (1322, 960 x 188), a spare shade (1323) and the emblem (1324, 584 x 92).
void AddLoadingPictures(SampleImageSet& set) {
    const uint32_t gold = Argb(255, 200, 170, 100);
    Image mark(280, 80, 0);
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 280; ++x) {
            const double d = std::hypot((x - 40.0) / 1.0, y - 40.0);
            if (std::abs(d - 30) < 4) mark.At(x, y) = gold;  // a ring on the left
            if (x >= 84 && x < 270 && y >= 34 && y < 46) mark.At(x, y) = Mix(gold, Argb(255, 90, 70, 30), x - 84, 186);
        }
    Image glow(280, 80, 0);
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 280; ++x) {
            const double d = std::hypot((x - 140.0) / 3.5, y - 40.0);
            if (d < 40) glow.At(x, y) = Argb(static_cast<uint32_t>(255 * (1 - d / 40)), 255, 230, 170);
        }
    Image sweep(960, 188, 0);
    for (uint32_t y = 0; y < 188; ++y)
        for (uint32_t x = 0; x < 960; ++x) {
            // A slanted band of light near the left edge, fading to both sides.
            const double band = std::abs(static_cast<double>(x) - 120.0 - y * 0.4);
            if (band < 60) sweep.At(x, y) = Argb(static_cast<uint32_t>(160 * (1 - band / 60)), 255, 240, 200);
        }
    Image shade(584, 92, Argb(128, 0, 0, 0));
    Image emblem = ShadedPlate(584, 92, Argb(255, 70, 50, 24), Argb(255, 30, 20, 10), gold);
    AddRun(set, 1320, {mark, glow, sweep, shade, emblem});
}

// The big pictures are built on demand: each is wide and costs time to pack.
Image DialogBackground(uint32_t w, uint32_t h, uint32_t tint) {
    Image img = TitleBackground(w, h);
    // A grid of faint lines, so the centre cut can be told from an edge cut.
    for (uint32_t y = 0; y < h; y += 120)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = Mix(img.At(x, y), tint, 1, 2);
    for (uint32_t x = 0; x < w; x += 120)
        for (uint32_t y = 0; y < h; ++y) img.At(x, y) = Mix(img.At(x, y), tint, 1, 2);
    return img;
}

// A number in the seven-segment digits, centred at (cx, cy) with cells of cw x ch.
void DrawNumber(Image& img, uint32_t number, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch, uint32_t colour) {
    const Image digits = DigitStrip(cw, ch, colour, 1, true);
    const std::string text = std::to_string(number);
    const uint32_t w = cw * static_cast<uint32_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint32_t d = static_cast<uint32_t>(text[i] - '0');
        for (uint32_t y = 0; y < ch; ++y)
            for (uint32_t x = 0; x < cw; ++x) {
                const uint32_t px = digits.At(d * cw + x, y);
                const uint32_t tx = cx - w / 2 + static_cast<uint32_t>(i) * cw + x, ty = cy - ch / 2 + y;
                if ((px >> 24) != 0 && tx < img.width && ty < img.height) img.At(tx, ty) = px;
            }
    }
}

}  // namespace

void DrawSampleNumber(Image& picture, uint32_t number, uint32_t cx, uint32_t cy, uint32_t cw, uint32_t ch,
                      uint32_t colour) {
    DrawNumber(picture, number, cx, cy, cw, ch, colour);
}

const std::vector<int32_t>& SampleEventPictureResources() {
    static const std::vector<int32_t> kIds{1358, 1359, 1360, 1363, 1364, 1365, 1356, 1371, 1373, 1556};
    return kIds;
}

const std::vector<int32_t>& SampleRuleIllustrationResources() {
    static const std::vector<int32_t> kIds = [] {
        std::vector<int32_t> ids{1660, 1518};
        for (int32_t r = 1661; r <= 1668; ++r) ids.push_back(r);
        ids.push_back(1527);
        for (int32_t r = 1669; r <= 1687; ++r) ids.push_back(r);
        for (int32_t r = 673; r <= 713; ++r) ids.push_back(r);
        return ids;
    }();
    return kIds;
}

std::map<int32_t, Bytes> MakeSampleScenePictures(const WordPainter& painter, const LetteringPainter& lettering) {
    std::map<int32_t, Bytes> out;
    const TextureOptions bgr{600, true, vxfmt::kTexFormatBgr888};
    auto put = [&](int32_t id, const Image& img, const TextureOptions& o) {
        out[id] = BuildTextureContainer(std::span<const Image>(&img, 1), o);
    };
    // The dialogs' backgrounds: 300 and 301 (1920 x 968), 302 (1920 x 1440).
    put(300, DialogBackground(1920, 968, Argb(255, 200, 170, 100)), bgr);
    put(301, DialogBackground(1920, 968, Argb(255, 120, 170, 220)), bgr);
    put(302, DialogBackground(1920, 1440, Argb(255, 170, 220, 140)), bgr);
    // ---- the negotiation dialogs ----
    // The negotiations' backdrops: the audience hall 303 (1920 x 1440) and the tribe's camp 1336 (1280 x 960).
    put(kNegotiationHallBackdrop, DrawNegotiationBackdrop(1920, 1440, false), bgr);
    put(kNegotiationCampBackdrop, DrawNegotiationBackdrop(1280, 960, true), bgr);
    // ---- end of the negotiation dialogs ----
    // The ten event pictures (800 x 480, kind k shows k + 1 and a colour of its own).
    const std::vector<int32_t>& events = SampleEventPictureResources();
    for (std::size_t k = 0; k < events.size(); ++k) {
        const uint32_t hue = static_cast<uint32_t>(k) * 25;
        Image img = ShadedPlate(800, 480, Argb(255, 40 + hue / 2, 30, 90 - hue / 4), Argb(255, 12, 10, 20 + hue / 4),
                                Argb(255, 220, 190, 120));
        DrawNumber(img, static_cast<uint32_t>(k), 400, 240, 60, 100, Argb(255, 250, 240, 200));
        put(events[k], img, {});
    }
    // The 71 rule illustrations (532 x 400): each topic's caption over a drawing of it.
    const std::vector<int32_t>& rules = SampleRuleIllustrationResources();
    for (std::size_t n = 0; n < rules.size(); ++n)
        put(rules[n], DrawRuleIllustration(static_cast<uint32_t>(n), painter, lettering), bgr);
    // The face banks with the generated portraits and item emblems.
    out.merge(MakeSampleFaceBanks(SampleWorldFaces()));
    return out;
}

namespace {

// A round radio mark, 20 x 20: a ring, filled when chosen.
Image RadioMark(bool chosen, uint32_t ring) {
    Image m(20, 20, 0);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 20; ++x) {
            const double d = std::hypot(x - 9.5, y - 9.5);
            if (d < 9 && d >= 7) m.At(x, y) = ring;
            else if (d < 7) m.At(x, y) = chosen ? Argb(255, 200, 40, 30) : Argb(200, 30, 30, 40);
        }
    return m;
}

// A 24 x 24 end piece: a half disc facing in or out.
Image EndPiece(bool left, uint32_t colour) {
    Image m(24, 24, 0);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 24; ++x)
            if (std::hypot((left ? 23.0 : 0.0) - x, y - 11.5) < 11) m.At(x, y) = colour;
    return m;
}

// A step button state (20 x 36 inside 32 x 36): a triangle pointing left or right.
Image StepButton(bool up, int state) {
    const uint32_t base[4] = {Argb(255, 70, 60, 40), Argb(255, 110, 90, 50), Argb(255, 50, 40, 30), Argb(255, 60, 60, 60)};
    Image m(32, 36, base[state]);
    const uint32_t arrow = state == 3 ? Argb(255, 120, 120, 120) : Argb(255, 250, 230, 160);
    for (uint32_t y = 8; y < 28; ++y) {
        const uint32_t half = y < 18 ? y - 8 : 27 - y;
        for (uint32_t x = 0; x <= half; ++x) m.At(up ? 10 + x : 21 - x, y) = arrow;
    }
    return m;
}

// The value inputs: the keypad's and slider window's frames and buttons, the value
// panels' bars and marks, the pull-down's frame and strips, the radio marks of style 0,
// the slider's parts, the number field's states and marker; and the sets these widgets
// hold without drawing from them.
void AddValueInputPictures(std::vector<SampleImageSet>& sets, uint32_t black, uint32_t gold, uint32_t darkGold) {
    // Sets are appended; a reference into the list lives only until the next one.
    auto make = [&](uint32_t setId, uint32_t firstId) -> SampleImageSet& {
        sets.push_back({setId, firstId, {}});
        return sets.back();
    };
    auto existing = [&](uint32_t setId) -> SampleImageSet& {
        for (SampleImageSet& set : sets)
            if (set.setId == setId) return set;
        return make(setId, 820);
    };
    AddRun(make(64, 690), 690, NineFrame(12, black, Argb(240, 36, 30, 24), gold, darkGold, 3));
    // Value panel bars: 614-618 (set 46), 628-632 (set 48), 633-635 (set 49).
    auto bar = [&](uint32_t fill) {
        std::vector<Image> b = ThreeBar(12, 36, black, fill, gold, darkGold);
        // B (caption start), B + 1 (caption run), B + 2 (value start), B + 3 (middle), B + 4 (end).
        Image middle(30, 36, fill);
        Fill(middle, 0, 0, 30, 2, gold);
        Fill(middle, 0, 34, 30, 2, darkGold);
        Image valueStart = b[0];
        Fill(valueStart, 0, 4, 3, 28, gold);
        return std::vector<Image>{b[0], middle, valueStart, middle, b[2]};
    };
    AddRun(make(46, 614), 614, bar(Argb(230, 40, 34, 28)));
    AddRun(make(48, 628), 628, bar(Argb(230, 28, 40, 50)));
    AddRun(make(49, 633), 633, {bar(Argb(230, 50, 30, 30))[0], bar(Argb(230, 50, 30, 30))[1], bar(Argb(230, 50, 30, 30))[4]});
    AddRun(make(47, 619), 619, {Image(1, 1, 0)});
    // Slider track (set 75), pull-down strips (sets 77, 78) and frame (set 217).
    AddRun(make(75, 756), 756, ThreeBar(10, 36, black, Argb(255, 30, 26, 20), darkGold, black));
    // The pull-down's strips 768-773 lie among the pop-up menus' pictures of set 79 (entry
    // skin 766-769) in the sample data: their free ids 770-773 take the strips' other
    // pieces there, and sets 77 and 78 hold nothing drawn.
    {
        SampleImageSet& menus = existing(79);
        std::vector<Image> first = ThreeBar(8, 32, Argb(0, 0, 0, 0), Argb(200, 120, 90, 40), Argb(220, 200, 160, 80), Argb(160, 60, 40, 20));
        std::vector<Image> second = ThreeBar(8, 32, Argb(0, 0, 0, 0), Argb(220, 170, 60, 40), Argb(230, 230, 120, 80), Argb(160, 90, 30, 20));
        AddRun(menus, 770, {first[2], second[0], second[1], second[2]});
    }
    AddRun(make(77, 19077), 19077, {Image(1, 1, 0)});
    AddRun(make(78, 19078), 19078, {Image(1, 1, 0)});
    AddRun(make(217, 3741), 3741, NineFrame(8, black, Argb(240, 24, 22, 30), gold, darkGold, 2));
    // Radio marks and end pieces of style 0 (set 186).
    AddRun(make(186, 3415), 3415, {RadioMark(false, Argb(255, 180, 200, 230)), RadioMark(true, Argb(255, 180, 200, 230)),
                                    EndPiece(false, Argb(255, 180, 200, 230)), EndPiece(true, Argb(255, 180, 200, 230))});
    // The number field: its marker 3713 (set 215) and disabled state 3723 (set 216).
    {
        Image marker(16, 24, 0);
        for (uint32_t y = 4; y < 20; ++y) Fill(marker, 3 + (y < 12 ? y - 4 : 19 - y) / 2, y, 4, 1, gold);
        AddRun(make(215, 3713), 3713, {marker});
        AddRun(make(216, 3723), 3723, {Image(40, 30, Argb(200, 90, 90, 90))});
    }
    // Set 83: the number field's marker 892 (16 x 24), the extra-item marks 893 and 894
    // (the plain and the alternative bar's), the slider's fill 895 (24 x 36, stretched along
    // the track), its step buttons 896-903, its knob 904 and the close button 996-998.
    {
        SampleImageSet& inputs = existing(83);
        Image marker(16, 24, 0);
        for (uint32_t y = 4; y < 20; ++y) Fill(marker, 3 + (y < 12 ? y - 4 : 19 - y) / 2, y, 4, 1, gold);
        std::vector<Image> marks;
        for (const uint32_t ink : {gold, Argb(255, 120, 200, 230)}) {
            Image mark(16, 24, 0);
            for (uint32_t y = 6; y < 18; ++y) Fill(mark, 2, y, 2 + (y < 12 ? y - 6 : 17 - y), 1, ink);
            marks.push_back(mark);
        }
        Image fill(24, 36, 0);
        Fill(fill, 0, 4, 24, 28, Argb(255, 46, 120, 76));
        Fill(fill, 0, 4, 24, 3, Argb(255, 90, 170, 116));
        Fill(fill, 0, 29, 24, 3, Argb(255, 24, 70, 44));
        AddRun(inputs, 892, {marker, marks[0], marks[1], fill});
    }
    {
        std::vector<Image> steps;
        for (int up = 0; up < 2; ++up)
            for (int st = 0; st < 4; ++st) steps.push_back(StepButton(up != 0, st));
        SampleImageSet& lists = existing(83);
        AddRun(lists, 896, steps);
        Image knob(20, 36, Argb(255, 200, 170, 100));
        Fill(knob, 0, 0, 20, 2, Argb(255, 250, 230, 170));
        Fill(knob, 9, 6, 2, 24, Argb(255, 90, 70, 30));
        AddRun(lists, 904, {knob});
        std::vector<Image> close = ButtonStates(28, 28, Argb(255, 140, 50, 40));
        for (Image& c : close)
            for (uint32_t i = 8; i < 20; ++i) {
                c.At(i, i) = Argb(255, 250, 240, 220);
                c.At(27 - i, i) = Argb(255, 250, 240, 220);
            }
        AddRun(lists, 996, {close[0], close[1], close[2]});
    }
    // Sets the entry windows hold without drawing from them: 2-9 (6-9 with 80 acquired), and
    // 10-21 but 14 (held with 6-9 by the menus and dialogs; set 14 has its own pictures).
    for (uint32_t set = 2; set <= 21; ++set)
        if (set != 14) AddRun(make(set, 19000 + set), 19000 + set, {Image(1, 1, 0)});
}

// The lists' pictures: the hover highlight frames (455-463 normal, 464-472 style 2,
// 473-481 pressed; sets 27-29), the arrow mark 159 (set 30, set 0's picture), the header's hover and
// pressed bars 491-496 (set 31) and check icon 1099 (set 32), the header backgrounds
// 660-665 and column edges 666-671 (sets 54-57), the sort marks 851 and 853 (set 83, which
// every list holds through its scroll bar), the select-all and clear-all buttons
// 1068-1075 (drawn into set 170 here; the regional map's pictures move them into set 85,
// which the list box holds too) and a list title 1200 (set 229).
void AddListPictures(std::vector<SampleImageSet>& sets, std::size_t listsIndex, const WordPainter& painter) {
    auto make = [&](uint32_t setId, uint32_t firstId) -> SampleImageSet& {
        sets.push_back({setId, firstId, {}});
        return sets.back();
    };
    const uint32_t gold = Argb(255, 200, 170, 100), darkGold = Argb(255, 90, 70, 30), black = Argb(255, 8, 8, 8);
    AddRun(make(27, 455), 455, NineFrame(8, Argb(255, 250, 230, 120), Argb(60, 250, 220, 100), gold, darkGold, 2));
    AddRun(make(28, 464), 464, NineFrame(8, Argb(255, 120, 220, 250), Argb(60, 100, 200, 250), gold, darkGold, 2));
    AddRun(make(29, 473), 473, NineFrame(8, Argb(255, 250, 140, 60), Argb(90, 250, 120, 40), gold, darkGold, 2));
    // The arrow mark is set 0's production badge, carried once every set is drawn.
    AddRun(make(30, 159), 159, {Image(1, 1, 0)});
    SampleImageSet& header = make(31, 491);
    AddRun(header, 491, ThreeBar(8, 32, black, Argb(200, 60, 90, 150), Argb(255, 150, 190, 250), darkGold));
    AddRun(header, 494, ThreeBar(8, 32, black, Argb(220, 30, 50, 100), darkGold, Argb(255, 150, 190, 250)));
    {
        Image check(20, 20, 0);
        Fill(check, 2, 2, 16, 16, Argb(255, 230, 220, 190));
        Fill(check, 5, 9, 3, 3, Argb(255, 30, 120, 40));
        for (uint32_t i = 0; i < 8; ++i) Fill(check, 7 + i, 11 - i, 2, 2, Argb(255, 30, 120, 40));
        AddRun(make(32, 1099), 1099, {check});
    }
    AddRun(make(54, 660), 660, ThreeBar(8, 32, black, Argb(235, 70, 44, 30), gold, darkGold));
    AddRun(make(55, 663), 663, ThreeBar(8, 32, black, Argb(235, 44, 50, 70), gold, darkGold));
    AddRun(make(56, 666), 666, ThreeBar(4, 8, black, Argb(200, 120, 100, 60), gold, darkGold));
    AddRun(make(57, 669), 669, ThreeBar(4, 8, black, Argb(200, 90, 90, 110), gold, darkGold));
    {
        Image up(12, 12, 0), down(12, 12, 0);
        for (uint32_t y = 0; y < 6; ++y) {
            Fill(up, 5 - y, 3 + y, 2 + 2 * y, 1, Argb(255, 240, 220, 120));
            Fill(down, 5 - y, 8 - y, 2 + 2 * y, 1, Argb(255, 240, 160, 90));
        }
        AddRun(sets[listsIndex], 851, {up});
        AddRun(sets[listsIndex], 853, {down});
    }
    SampleImageSet& selection = make(170, 1068);
    const char* kAll = "\x91\x53";   // "全"
    const char* kNone = "\x89\xF0";  // "解"
    for (int k = 0; k < 2; ++k) {
        std::vector<Image> states;
        const uint32_t base = k == 0 ? Argb(255, 50, 100, 130) : Argb(255, 120, 70, 50);
        for (int st : {0, 1, 2}) {
            // Drawn at the buttons' own 64 x 36, so the plate's edge runs all round.
            states.push_back(RoundButton(base, st, painter, k == 0 ? kAll : kNone, k == 0, 64, 36, 0));
        }
        Image off = states[0];
        // Greyed where the plate is; the clear corners stay clear.
        for (uint32_t& px : off.pixels)
            if (px >> 24) px = Mix(px, Argb(255, 96, 96, 96), 2, 3);
        states.push_back(off);
        AddRun(selection, 1068 + 4 * static_cast<uint32_t>(k), states);
    }
    AddRun(make(229, 1200), 1200, {ShadedPlate(260, 40, Argb(235, 60, 40, 24), Argb(235, 30, 20, 12), gold)});
}

// The event skip view's two skins (set 218): fast-forward 3750-3753 and skip 3754-3757,
// four looks each (normal, hovered, pressed, disabled; 64 x 36) with the caption painted
// in, or a mark when no painter is given (two chevrons, a chevron before a bar).
void AddSkipViewPictures(SampleImageSet& set, const WordPainter& painter) {
    const char* kFastForward = "\x91\x81\x91\x97\x82\xE8";  // "早送り"
    const char* kSkip = "\x83\x58\x83\x4C\x83\x62\x83\x76";  // "スキップ"
    struct Skin {
        uint32_t first;
        uint32_t fill;
        const char* word;
        bool bar;
    };
    for (const Skin& skin : {Skin{3750, Argb(255, 40, 80, 100), kFastForward, false}, Skin{3754, Argb(255, 110, 50, 36), kSkip, true}}) {
        const std::vector<Image> looks = ButtonStates(64, 36, skin.fill);
        std::vector<Image> run;
        for (int look : {0, 1, 2, 4}) {
            Image img = looks[static_cast<std::size_t>(look)];
            const uint32_t ink = look == 4 ? Argb(255, 170, 170, 170) : Argb(255, 250, 246, 230);
            if (painter) {
                PaintWordInside(img, painter, skin.word, ink, 4, 3);
            } else {
                const uint32_t shift = look == 2 ? 1 : 0;
                for (uint32_t c = 0; c < (skin.bar ? 1u : 2u); ++c) {
                    for (uint32_t i = 0; i < 8; ++i) {
                        Fill(img, 22 + c * 10 + i / 2 + shift, 10 + i + shift, 3, 1, ink);
                        Fill(img, 22 + c * 10 + (7 - i) / 2 + shift, 18 + i + shift, 3, 1, ink);
                    }
                }
                if (skin.bar) Fill(img, 36 + shift, 10 + shift, 3, 16, ink);
            }
            run.push_back(img);
        }
        AddRun(set, skin.first, run);
    }
}

}  // namespace

namespace {

// Runs of ids where one set carries another set's pictures, drawn alike, so that whichever
// of the two answers shows the same (the other shared ids are in the table's
// SampleDifferingPictures). Applied once every set is drawn.
struct CarriedRun {
    uint32_t carrier, owner, first, last;
};
constexpr CarriedRun kCarriedRuns[] = {
    // The lists' page arrow is the plates' production badge: one picture at 159.
    {30, 0, 159, 159},
    // Between set 14's sliced frames its range carries the main screen's guide buttons and
    // the plates' parts.
    {14, 0, 178, 178},
    {14, 0, 181, 190},
    {14, 0, 192, 193},
};

void CarrySharedPictures(std::vector<SampleImageSet>& sets) {
    const auto find = [&sets](uint32_t setId) -> SampleImageSet* {
        for (SampleImageSet& s : sets)
            if (s.setId == setId) return &s;
        return nullptr;
    };
    for (const CarriedRun& run : kCarriedRuns) {
        SampleImageSet* carrier = find(run.carrier);
        const SampleImageSet* owner = find(run.owner);
        if (!carrier || !owner) continue;
        for (uint32_t id = run.first; id <= run.last; ++id) {
            if (id < carrier->firstImageId || id - carrier->firstImageId >= carrier->pictures.size()) continue;
            if (id < owner->firstImageId || id - owner->firstImageId >= owner->pictures.size()) continue;
            carrier->pictures[id - carrier->firstImageId] = owner->pictures[id - owner->firstImageId];
        }
    }
}

}  // namespace

std::vector<SampleImageSet> MakeSampleImageSets(const WordPainter& painter, const LetteringPainter& lettering) {
    std::vector<SampleImageSet> sets;
    auto make = [&](uint32_t setId, uint32_t firstId) -> SampleImageSet& {
        sets.push_back({setId, firstId, {}});
        return sets.back();
    };
    const uint32_t gold = Argb(255, 200, 170, 100), darkGold = Argb(255, 90, 70, 30);
    const uint32_t navy = Argb(230, 16, 24, 56), black = Argb(255, 8, 8, 8);
    // Window and panel frames (nine-part runs).
    AddRun(make(44, 596), 596, NineFrame(12, black, Argb(220, 28, 32, 44), gold, darkGold, 3));
    AddRun(make(45, 605), 605, NineFrame(12, black, Argb(220, 40, 28, 24), gold, darkGold, 3));
    AddRun(make(53, 651), 651, NineFrame(10, black, navy, gold, darkGold, 2));
    AddRun(make(65, 699), 699, NineFrame(12, black, Argb(230, 24, 40, 32), gold, darkGold, 3));
    const std::vector<Image> summaryFrame = NineFrame(12, black, Argb(235, 30, 26, 22), gold, darkGold, 3);
    AddRun(make(69, 726), 726, summaryFrame);
    {
        // Set 70's range starts at 726: the talent screens' plan plates are set 69's
        // summary frame again, drawn alike, before the panel frame 735-743.
        SampleImageSet& panels = make(70, 726);
        AddRun(panels, 726, summaryFrame);
        AddRun(panels, 735, NineFrame(16, black, Argb(240, 22, 26, 40), Argb(255, 170, 180, 210), Argb(255, 50, 60, 90), 4));
    }
    {
        // The pop-up menus' entry skin 766-769 (normal, hovered, pressed, disabled) before
        // the menu frame 774-782.
        SampleImageSet& menus = make(79, 766);
        std::vector<Image> entry = ButtonStates(60, 36, Argb(255, 60, 44, 30));
        AddRun(menus, 766, {entry[0], entry[1], entry[2], entry[4]});
        AddRun(menus, 774, NineFrame(12, black, Argb(230, 36, 22, 22), gold, darkGold, 3));
    }
    // Selection frame: bright border round a faint dark plate. The framed text buttons
    // take it as their plate, and a button that tests its picture's alpha takes a press
    // only where the plate is not fully clear, so the centre keeps some cover.
    AddRun(make(80, 783), 783,
           NineFrame(6, Argb(255, 255, 240, 120), Argb(112, 20, 16, 12), Argb(255, 255, 200, 40), Argb(255, 200, 120, 20), 2));
    AddRun(make(81, 798), 798, NineFrame(10, black, Argb(230, 40, 20, 40), gold, darkGold, 2));
    // Three-part bars: separator, title bar, underline.
    AddRun(make(50, 636), 636, ThreeBar(12, 10, darkGold, gold, Argb(255, 250, 230, 170), darkGold));
    AddRun(make(71, 744), 744, ThreeBar(16, 32, black, Argb(255, 70, 50, 30), gold, darkGold));
    AddRun(make(72, 747), 747, ThreeBar(10, 8, Argb(0, 0, 0, 0), Argb(200, 180, 150, 90), Argb(220, 220, 200, 140), Argb(160, 90, 70, 30)));
    // ---- the main screen's command dialogs ----
    // The court-rank table's column separators: an upright bar, 8 wide.
    AddRun(make(73, 750), 750, UprightBar(8, 6, Argb(255, 60, 48, 24), Argb(230, 150, 120, 60), Argb(255, 220, 200, 140)));
    // ---- end of the main screen's command dialogs ----
    // Buttons and check pictures: text button skins 374 (left end), 386 (middle), 398 (right
    // end), in a set of their own (96): set 1 holds the force map's pictures (3313-3383).
    SampleImageSet& buttons = make(96, 374);
    AddRun(buttons, 374, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    AddRun(buttons, 386, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    AddRun(buttons, 398, ButtonStates(60, 36, Argb(255, 110, 60, 30)));
    SampleImageSet& lists = make(83, 820);
    AddRun(lists, 820, {CheckPicture(0), CheckPicture(1), CheckPicture(2)});
    AddRun(lists, 823, {StipendToggle(false), StipendToggle(true)});  // ---- the stipend toggle: off 823, on 824 ----
    {
        std::vector<Image> list = ButtonStates(40, 28, Argb(255, 50, 70, 110));
        // The list button's picture: three listed lines, so that it reads as "to the list".
        for (std::size_t look = 0; look < list.size(); ++look) {
            const uint32_t ink = look >= 4 ? Argb(255, 160, 160, 160) : Argb(255, 240, 225, 180);
            for (uint32_t row = 0; row < 3; ++row) {
                Fill(list[look], 10, 7 + row * 5, 3, 3, ink);
                Fill(list[look], 15, 8 + row * 5, 15, 1, ink);
            }
        }
        AddRun(lists, 832, {list[0], list[1], list[2], list[4]});   // list button: 832, 833, 834, 834, 835, 835
        std::vector<Image> plain = ButtonStates(40, 28, Argb(255, 90, 90, 50));
        // The map button's picture: a piece of land with a road between two towns, so that
        // it reads as "to the map".
        for (std::size_t look = 0; look < plain.size(); ++look) {
            const bool off = look >= 4;
            const uint32_t land = off ? Argb(255, 140, 140, 140) : Argb(255, 120, 170, 90);
            const uint32_t road = off ? Argb(255, 170, 170, 170) : Argb(255, 240, 225, 180);
            const uint32_t town = off ? Argb(255, 80, 80, 80) : Argb(255, 190, 50, 40);
            Fill(plain[look], 11, 8, 18, 12, land);
            Fill(plain[look], 9, 10, 2, 8, land);
            Fill(plain[look], 29, 10, 2, 8, land);
            for (uint32_t x = 13; x < 27; ++x) Fill(plain[look], x, 12 + (x - 13) / 5, 1, 1, road);
            Fill(plain[look], 12, 11, 3, 3, town);
            Fill(plain[look], 25, 14, 3, 3, town);
        }
        AddRun(lists, 839, {plain[0], plain[1], plain[2], plain[4]});  // map button: 839, 840, 841, 841, 842, 842
    }
    // The question and notice windows: the plate, the close button (normal, hovered,
    // pressed), the scroll arrows, the skin overlays and the yes and no buttons.
    AddRun(lists, 846, {QueryPlate()});
    const uint32_t closeBase = Argb(255, 70, 90, 130), yesBase = Argb(255, 40, 110, 60), noBase = Argb(255, 140, 50, 40);
    const char* kClose = "\x95\xC2\x82\xB6\x82\xE9";  // "閉じる"
    const char* kYes = "\x82\xCD\x82\xA2";              // "はい"
    const char* kNo = "\x82\xA2\x82\xA2\x82\xA6";      // "いいえ"
    AddRun(lists, 847, {RoundButton(closeBase, 0, painter, kClose, true, 76, 56, 4),
                        RoundButton(closeBase, 1, painter, kClose, true, 76, 56, 4),
                        RoundButton(closeBase, 2, painter, kClose, true, 76, 56, 4)});
    for (int dir = 0; dir < 4; ++dir) {
        // Down 863-866, up 867-870, left 871-874, right 875-878.
        const int order[4] = {1, 0, 2, 3};
        std::vector<Image> states;
        for (int s = 0; s < 4; ++s) states.push_back(Arrow(order[dir], s));
        AddRun(lists, static_cast<uint32_t>(863 + dir * 4), states);
    }
    {
        const uint32_t overlayColours[4] = {Argb(255, 200, 60, 50), Argb(255, 60, 140, 200), Argb(255, 220, 190, 60),
                                            Argb(255, 120, 200, 120)};
        std::vector<Image> overlays;
        for (uint32_t c : overlayColours) {
            Image o(24, 24, 0);
            for (uint32_t y = 0; y < 24; ++y)
                for (uint32_t x = 0; x < 24; ++x)
                    if (std::hypot(x - 11.5, y - 11.5) < 9) o.At(x, y) = c;
            overlays.push_back(o);
        }
        AddRun(lists, 882, overlays);
    }
    // The list windows' page tabs: the tab and its pressed look (104 x 48).
    AddRun(lists, 879, {ShadedPlate(104, 48, Argb(235, 120, 86, 52), Argb(235, 70, 46, 26), Argb(255, 190, 150, 80)),
                        ShadedPlate(104, 48, Argb(245, 176, 132, 70), Argb(245, 116, 82, 40), Argb(255, 240, 210, 120))});
    // The yes and no plates are wider than the other round buttons: いいえ needs three
    // characters' room.
    std::vector<Image> answers;
    for (int s = 0; s < 6; ++s)
        answers.push_back(s < 3 ? RoundButton(noBase, s, painter, kNo, false, 76, 56, 4)
                                : RoundButton(yesBase, s - 3, painter, kYes, true, 76, 56, 4));
    AddRun(lists, 905, answers);
    AddMessageAndDialogPictures(lists, painter);
    const size_t listsIndex = static_cast<size_t>(&lists - sets.data());
    AddListPictures(sets, listsIndex, painter);
    AddLoadingPictures(make(89, 1320));
    // The text entry's frame: nine parts, a dark field under the light text and caret.
    AddRun(make(222, 3732), 3732, NineFrame(10, black, Argb(240, 30, 28, 36), Argb(255, 120, 100, 70), darkGold, 2));
    // Scroll bar tracks and thumbs, one set each.
    AddRun(make(60, 678), 678, BarParts(true, false));
    AddRun(make(61, 681), 681, BarParts(true, true));
    AddRun(make(62, 684), 684, BarParts(false, false));
    AddRun(make(63, 687), 687, BarParts(false, true));
    // Sliced frame pictures 168-194 (laid out as their slice tables expect).
    {
        SampleImageSet& sliced = make(14, 168);
        const uint32_t wood = Argb(235, 60, 40, 28), ink = Argb(235, 28, 32, 48);
        AddRun(sliced, 168, {SlicedPicture(192, 44, wood), SlicedPicture(192, 44, ink), SlicedPicture(192, 44, Argb(235, 40, 60, 40))});
        AddRun(sliced, 171, {SlicedPicture(56, 32, ink), SlicedPicture(56, 32, wood), SlicedPicture(56, 32, ink),
                             SlicedPicture(64, 32, Argb(235, 50, 50, 70)), SlicedPicture(156, 8, wood),
                             SlicedPicture(64, 8, ink), SlicedPicture(8, 24, wood), Image(1, 1, 0),
                             SlicedPicture(32, 24, ink), SlicedPicture(16, 24, wood)});
        AddRun(sliced, 191, {SlicedPicture(148, 108, ink)});
        AddRun(sliced, 194, {SlicedPicture(124, 24, wood)});
    }
    // Gauge cells and the fort icon, in a set of their own that only the gallery holds.
    {
        SampleImageSet& gauges = make(kSampleGaugeSet, static_cast<uint32_t>(kSampleGaugeCells));
        const uint32_t cells[4] = {Argb(255, 70, 200, 90), Argb(255, 210, 60, 50), Argb(255, 70, 110, 220), Argb(255, 230, 190, 60)};
        std::vector<Image> pics;
        for (uint32_t c : cells) {
            Image cell(10, 8, c);
            Fill(cell, 9, 0, 1, 8, Mix(c, Argb(255, 0, 0, 0), 1, 2));  // a gap line between cells
            Fill(cell, 0, 0, 9, 2, Mix(c, Argb(255, 255, 255, 255), 1, 3));
            pics.push_back(cell);
        }
        Image fort(24, 24, 0);
        Fill(fort, 3, 8, 18, 14, Argb(255, 150, 120, 80));
        for (uint32_t x = 3; x < 21; x += 4) Fill(fort, x, 4, 2, 4, Argb(255, 150, 120, 80));
        Fill(fort, 10, 14, 4, 8, Argb(255, 40, 28, 20));
        pics.push_back(fort);
        AddRun(gauges, static_cast<uint32_t>(kSampleGaugeCells), pics);
    }
    // The marker frames 497-595 (sets 33-43, nine parts each, a colour apiece).
    for (uint32_t k = 0; k < 11; ++k) {
        const uint32_t hue = k * 23;
        std::vector<Image> frame = NineFrame(6, black, Argb(225, 30 + hue / 2, 40 + (hue * 3) % 90, 90 - hue / 4), gold, darkGold, 2);
        // ---- the skill markers' frames ----
        // The three looks of a skill tag read at a glance: a skill held (set 38) is lit in
        // green under a gold rim, one lacking (set 42) is dim grey, one about to be lost
        // (set 37) is red under an orange rim.
        if (k == 5) frame = NineFrame(6, black, Argb(235, 28, 92, 60), gold, darkGold, 2);
        if (k == 9) frame = NineFrame(6, black, Argb(225, 58, 60, 66), Argb(255, 128, 130, 136), Argb(255, 70, 72, 78), 2);
        if (k == 4) frame = NineFrame(6, black, Argb(235, 120, 26, 24), Argb(255, 250, 140, 60), Argb(255, 150, 60, 20), 2);
        // ---- end of the skill markers' frames ----
        AddRun(make(33 + k, 497 + 9 * k), 497 + 9 * k, frame);
    }
    // The balloon's card boxes: a nine-part box 642-650 (set 52), a three-part bar 675-677
    // (set 59) and the player officer's mark 1086 (set 85, 48 x 24); set 86 holds the
    // card's separator 19905. The three-part plate 1162-1164 (set 99) and the ability icons
    // 1505-1507 (set 97) come with the picture lists' pictures.
    AddRun(make(52, 642), 642, NineFrame(6, black, Argb(200, 20, 20, 30), gold, darkGold, 1));
    AddRun(make(59, 675), 675, ThreeBar(6, 20, black, Argb(230, 60, 50, 30), gold, darkGold));
    {
        Image mark(48, 24, 0);
        Fill(mark, 2, 2, 44, 20, gold);
        Fill(mark, 6, 6, 36, 12, Argb(255, 150, 30, 30));
        AddRun(make(85, 1086), 1086, {mark});
        Image line(64, 2, gold);
        AddRun(make(86, kSampleBalloonSeparator), kSampleBalloonSeparator, {line});
    }
    AddValueInputPictures(sets, black, gold, darkGold);
    // The picture lists' frames, city, facility and mark pictures, card frames and rank marks.
    AddPictureListPictures(sets);
    // Set 88: the radio marks and end pieces (1218, 1219, 1272, 1273), then the unknown faces.
    {
        SampleImageSet& faces = make(88, 1218);
        AddRun(faces, 1218, {RadioMark(false, Argb(255, 230, 220, 190)), RadioMark(true, Argb(255, 230, 220, 190))});
        AddRun(faces, 1272, {EndPiece(true, gold), EndPiece(false, gold)});
        AddRun(faces, 1317, SampleUnknownFaces());
    }
    // The event skip view's skins.
    AddSkipViewPictures(make(218, 3750), painter);
    // The strategic main screen: sets 0, 1, 179, 180 and 181.
    AddMainScreenPictures(sets, painter);
    // The start-up screens' sets (set 0's start map pictures join the main screen's set 0).
    AddStartupImageSets(sets, painter, lettering);
    AddCollaboPagePictures(sets, painter);
    // The event scene's map markers, city areas and map animations.
    AddEventScenePictures(sets);
    CarryMapAnimationsInto97(sets);
    // The secret plans' pictures and the plan activation window's sets.
    AddSecretPlanPictures(sets, painter, lettering);
    AddRegionalMapPictures(sets);
    // The list windows' frame and record gauges.
    AddListWindowPictures(sets);
    // ---- the system-function and version windows: set 143, and 1146-1147, 3077-3078 ----
    AddSystemWindowPictures(sets);
    // ---- end of the system-function and version windows ----
    // The battle screen's sets.
    AddBattleImageSets(sets, painter, lettering);
    // The city view's plates, markers, strips and research pages (over set 97's carried pictures).
    AddCityViewPictures(sets, painter);
    // ---- the map and city ambience ----
    AddBannerPictures(sets);
    AddFlyerPictures(sets);
    // ---- end of the map and city ambience ----
    // The force panels' technique frames, the unit cards' treasure mark and troop strip.
    AddForcePanelPictures(sets);
    // ---- the city and district panels' buttons, icons, title plate and bar ----
    AddCityPanelPictures(sets, painter);
    // ---- the talent screens ----
    // The talent screens' card frame, facility pictures, title plate and region pictures.
    AddTalentPictures(sets, painter);
    // ---- end of the talent screens ----
    // ---- the negotiation dialogs ----
    // The corner plates over the portraits and the request step's warning plate.
    AddNegotiationPictures(sets, painter);
    // ---- end of the negotiation dialogs ----
    // ---- the negotiation dialogs' button frames ----
    AddNegotiationButtonPictures(sets);
    // ---- end of the negotiation dialogs' button frames ----
    // The talent result screen's radar chart, sweep bars, success mark and stage title.
    AddTalentResultPictures(sets, painter);
    CarrySharedPictures(sets);
    return sets;
}

std::vector<int32_t> SampleWorldFaces() {
    std::vector<int32_t> faces;
    for (int32_t f = 0; f < 360; ++f) faces.push_back(f);
    for (int32_t f : {1300, 1301, 1306}) faces.push_back(f);
    // The officers of the tribes' range (1350-1409), each with the face of his id: those
    // who only speak (the messenger of the game's announcements 1350, the herald 1351,
    // the city guide's speakers 1352 and 1356-1359, the talent screens' official 1353),
    // the chiefs the tribe negotiation shows and the officers of the tribes' armies.
    for (int32_t f = 1350; f <= 1409; ++f) faces.push_back(f);
    // The talent portraits, given to promoted talents.
    for (int32_t f = 1900; f <= 1935; ++f) faces.push_back(f);
    return faces;
}


namespace {

// The battle flags' art: resource 218 holds for each picture kind a sheet of waving
// cloth frames (3 frames x 12 direction rows of 48 x 64, the pole's foot at (3, 63))
// and its print map, then the tint and trim masks (64 x 64); records 215-217 give the
// frames. Pixels off the cloth map to (0, 0), where the masks and the name are empty.
constexpr uint32_t kFlagFrameW = 48, kFlagFrameH = 64, kFlagFrames = 3;

void AddFlagResources(std::map<int32_t, Bytes>& resources) {
    std::vector<Image> surfaces;
    for (int kind = 0; kind < 3; ++kind) {
        Image sheet(kFlagFrameW * kFlagFrames, kFlagFrameH * 12, 0);
        Image map(sheet.width, sheet.height, 0);
        for (uint32_t row = 0; row < 12; ++row) {
            // Facing across the screen shows the whole cloth; towards or away, a narrow one.
            const double facing = std::fabs(std::cos(row * 3.14159265 / 6.0));
            const uint32_t clothW = 14 + static_cast<uint32_t>(26 * facing);
            for (uint32_t f = 0; f < kFlagFrames; ++f) {
                const uint32_t ox = f * kFlagFrameW, oy = row * kFlagFrameH;
                Fill(sheet, ox + 2, oy + 2, 3, kFlagFrameH - 2, Argb(255, 90, 60, 30));  // the pole
                for (uint32_t x = 0; x < clothW; ++x) {
                    const double wave = std::sin((x / 7.0) + f * 2.1 + kind) * 3.0 * (x / double(clothW));
                    const int32_t top = 4 + static_cast<int32_t>(std::lround(wave));
                    for (uint32_t y = 0; y < 30; ++y) {
                        const uint32_t px = ox + 5 + x, py = oy + static_cast<uint32_t>(top) + y;
                        const uint32_t shade = 200 + static_cast<uint32_t>(40 * (0.5 + 0.5 * std::cos(x / 7.0 + f * 2.1)));
                        sheet.At(px, py) = Argb(255, shade, shade, shade - kind * 10);
                        const uint32_t u = 1 + x * 65534 / (clothW - 1), v = 1 + y * 65534 / 29;
                        map.At(px, py) = u | v << 16;
                    }
                }
            }
        }
        surfaces.push_back(std::move(sheet));
        surfaces.push_back(std::move(map));
    }
    Image tint(64, 64, 0), trim(64, 64, 0);
    for (uint32_t y = 1; y < 64; ++y)
        for (uint32_t x = 1; x < 64; ++x) {
            const bool edge = x < 5 || y < 5 || y > 58;
            (edge ? trim : tint).At(x, y) = Argb(255, 255, 255, 255);
        }
    surfaces.push_back(std::move(tint));
    surfaces.push_back(std::move(trim));
    resources[218] = BuildTextureContainer(surfaces);
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::vector<std::vector<AnimeRecordFrame>>> rows(12, std::vector<std::vector<AnimeRecordFrame>>(1));
        for (uint32_t row = 0; row < 12; ++row)
            for (uint32_t f = 0; f < kFlagFrames; ++f)
                rows[row][0].push_back({(f + 1) * 160, static_cast<int16_t>(f * kFlagFrameW),
                                        static_cast<int16_t>(row * kFlagFrameH), static_cast<uint16_t>(kFlagFrameW),
                                        static_cast<uint16_t>(kFlagFrameH), 3, 63});
        resources[215 + kind] = BuildAnimeRecord(rows);
    }
}

}  // namespace

std::map<int32_t, Bytes> MakeSampleResources(const WordPainter& painter, const LetteringPainter& lettering) {
    std::map<int32_t, Bytes> resources;
    std::vector<ImageSetDirRecord> directory;
    for (const SampleImageSet& set : MakeSampleImageSets(painter, lettering)) {
        // ---- the secret-plan panel's pieces ----
        // The plain pieces of the secret-plan button as picture resources 110-113: set 0's
        // pictures of the same ids, carried alike.
        if (set.setId == 0)
            for (uint32_t id = kSamplePlanPieceFirst; id <= kSamplePlanPieceLast; ++id)
                resources[static_cast<int32_t>(id)] =
                    BuildTextureContainer(std::span<const Image>(&set.pictures[id - set.firstImageId], 1));
        // ---- end of the secret-plan panel's pieces ----
        const int32_t res = SampleImageSetResource(set.setId);
        if (res < 0) continue;
        resources[res] = BuildImageSet(set.pictures, set.firstImageId);
        directory.push_back({set.setId, static_cast<uint32_t>(res), set.firstImageId,
                             static_cast<uint32_t>(set.pictures.size())});
    }
    resources[vxfmt::kImageSetDirectoryResource] = BuildImageSetDirectory(directory);
    // Picture resources: the 1920 x 1200 background (498) and the start-up dialogs' background
    // (355, 1920 x 1200).
    {
        Image bg = TitleBackground(1920, 1200);
        // Stored with its alpha bytes, the layout of a surface: it decodes straight into one.
        resources[498] = BuildTextureContainer(std::span<const Image>(&bg, 1), {600, true, vxfmt::kTexFormatBgra8888});
        Image dlg = MakeStartupDialogBackground();
        resources[355] = BuildTextureContainer(std::span<const Image>(&dlg, 1), {600, true, vxfmt::kTexFormatBgr888});
    }
    // The two shades (1289 darkening towards the top edge, 1290 towards the bottom edge):
    // the city view's shading bands and the first work surface's frame background. Dark,
    // with an alpha that eases from 224 at the edge to 0, so a band has no visible border.
    {
        Image upper(640, 256, 0), lower(640, 256, 0);
        for (uint32_t y = 0; y < 256; ++y) {
            const uint32_t d = 255 - y;  // 255 at the edge, 0 at the far side
            const uint32_t a = d * d * 224 / (255 * 255);
            for (uint32_t x = 0; x < 640; ++x) {
                upper.At(x, y) = Argb(a, 18, 16, 24);
                lower.At(x, 255 - y) = Argb(a, 10, 12, 18);
            }
        }
        resources[1289] = BuildTextureContainer(std::span<const Image>(&upper, 1));
        resources[1290] = BuildTextureContainer(std::span<const Image>(&lower, 1));
    }
    // The eleven digit fonts, each ten digits side by side in the font's cells.
    {
        static constexpr uint32_t kCells[11][2] = {{7, 16}, {10, 16}, {12, 12}, {10, 16}, {12, 12}, {18, 12},
                                                   {18, 12}, {8, 14},  {32, 32}, {12, 16}, {10, 12}};
        const uint32_t colours[3] = {Argb(255, 250, 240, 200), Argb(255, 255, 210, 90), Argb(255, 160, 230, 255)};
        // The fonts the screens draw with their digits closer than a cell apart, and that
        // step: font 2 (the tactic gauge's count, 8 apart), font 8 (the battle clock, 24
        // apart) and font 9 (the leadership digits of the unit cards, 8 apart). Their digits
        // keep narrow enough that two neighbours stay at least one clear column apart.
        static constexpr uint32_t kDrawnStep[11] = {0, 0, 8, 0, 0, 0, 0, 0, 24, 8, 0};
        std::vector<Image> fonts;
        for (int i = 0; i < 11; ++i) {
            const uint32_t cw = kCells[i][0], ch = kCells[i][1];
            const uint32_t inset = kDrawnStep[i] ? DigitInsetForStep(cw, ch, kDrawnStep[i]) : 1;
            fonts.push_back(DigitStrip(cw, ch, colours[i % 3], inset));
        }
        resources[1551] = BuildTextureContainer(fonts);
    }
    AddFlagResources(resources);
    // The effect animations the force map plays (their table and sheets).
    resources.merge(MakeSampleEffectAnimes());
    // The five figure shadows of the battle.
    resources[kBattleShadowResource] = BuildBattleShadows();
    // The program's cursors: the arrow and the hand, then the battle's cursor shapes 1-5.
    {
        std::vector<Image> cursors{CursorPicture(0), CursorPicture(1)};
        for (Image& c : BattleCursorPictures()) cursors.push_back(std::move(c));
        resources[kSampleCursors] = BuildTextureContainer(cursors);
    }
    // ---- the map and city ambience ----
    AddMarchFigureResources(resources);
    AddBirdSheet(resources);
    // ---- end of the map and city ambience ----
    return resources;
}

std::vector<Bytes> BuildArchives(const std::map<int32_t, Bytes>& resources) { return BuildArchives(resources, {}); }

std::vector<Bytes> BuildArchives(const std::map<int32_t, Bytes>& resources,
                                 const std::map<int32_t, std::shared_ptr<const Bytes>>& shared) {
    std::vector<LinkArchiveBuilder> builders(vxfmt::kLinkArchiveCount);
    for (const auto& [id, bytes] : shared) {
        int archive = 0;
        uint32_t entry = 0;
        if (!resources.count(id) && vxfmt::MapResourceId(id, archive, entry)) builders[archive].SetSharedEntry(entry, bytes);
    }
    for (const auto& [id, bytes] : resources) {
        int archive = 0;
        uint32_t entry = 0;
        if (!vxfmt::MapResourceId(id, archive, entry)) continue;
        builders[archive].SetEntry(entry, bytes);
    }
    std::vector<Bytes> out;
    for (const LinkArchiveBuilder& b : builders) out.push_back(b.Build(16));
    return out;
}

std::vector<SharedImageId> FindSharedImageIds(std::span<const SampleImageSet> sets) {
    std::vector<SharedImageId> shared;
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (std::size_t j = i + 1; j < sets.size(); ++j) {
            const SampleImageSet& a = sets[i].setId < sets[j].setId ? sets[i] : sets[j];
            const SampleImageSet& b = sets[i].setId < sets[j].setId ? sets[j] : sets[i];
            const uint64_t from = std::max(a.firstImageId, b.firstImageId);
            const uint64_t to = std::min<uint64_t>(uint64_t{a.firstImageId} + a.pictures.size(),
                                                   uint64_t{b.firstImageId} + b.pictures.size());
            for (uint64_t id = from; id < to; ++id) {
                const Image& pa = a.pictures[id - a.firstImageId];
                const Image& pb = b.pictures[id - b.firstImageId];
                const bool alike = pa.width == pb.width && pa.height == pb.height && pa.pixels == pb.pixels;
                shared.push_back({static_cast<uint32_t>(id), a.setId, b.setId, alike});
            }
        }
    std::sort(shared.begin(), shared.end(), [](const SharedImageId& x, const SharedImageId& y) {
        return std::tie(x.imageId, x.setA, x.setB) < std::tie(y.imageId, y.setA, y.setB);
    });
    return shared;
}

}  // namespace restools
