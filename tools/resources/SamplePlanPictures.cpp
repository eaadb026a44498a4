#include "tools/resources/SamplePlanPictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/TextCodec.h"
#include "tools/resources/SamplePlanNames.h"

namespace restools {

namespace {

void FillBox(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < std::min(img.height, y + h); ++yy)
        for (uint32_t xx = x; xx < std::min(img.width, x + w); ++xx) img.At(xx, yy) = colour;
}

// A hue wheel of 60 steps: plan n and plan n + 1 lie 6 degrees apart and the
// brightness alternates, so neighbours differ at a glance.
uint32_t PlanColour(uint32_t plan, uint32_t light) {
    const double h = (plan * 37 % 60) / 60.0 * 6.0;
    const double f = h - std::floor(h);
    const int sector = static_cast<int>(h) % 6;
    const double v = light / 255.0, p = 0.25 * v, q = v * (1 - 0.75 * f), t = v * (0.25 + 0.75 * f);
    double r = v, g = t, b = p;
    switch (sector) {
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        case 5: r = v, g = p, b = q; break;
        default: break;
    }
    return Argb(255, static_cast<uint32_t>(r * 255), static_cast<uint32_t>(g * 255), static_cast<uint32_t>(b * 255));
}

constexpr uint32_t paperColour = Argb(255, 246, 236, 206);

// The colours of the activation window's pieces and banner rows.
uint32_t PlanPieceColour(int i) { return PlanColour(static_cast<uint32_t>(i) * 4 + 1, 210); }

}  // namespace

namespace {

// The plans' ground colours, one per kind, from a single palette.
uint32_t KindColour(SamplePlanKind kind) {
    switch (kind) {
        case SamplePlanKind::OwnSide: return Argb(255, 46, 112, 72);        // green: for the force itself
        case SamplePlanKind::AgainstForce: return Argb(255, 150, 40, 44);   // crimson: against a force
        case SamplePlanKind::Battle: return Argb(255, 44, 64, 140);         // indigo: on a battlefield
        case SamplePlanKind::NoEffect: break;
    }
    return Argb(255, 100, 100, 106);  // grey: no effect
}

constexpr uint32_t kPlanInk = Argb(255, 24, 18, 12);

// The characters of a Shift-JIS text, one string each.
std::vector<std::string> SjisCharacters(const std::string& sjis) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < sjis.size();) {
        const uint8_t b = static_cast<uint8_t>(sjis[i]);
        const std::size_t n = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < sjis.size() ? 2 : 1;
        out.push_back(sjis.substr(i, n));
        i += n;
    }
    return out;
}

// Draws one character as large as fits (w x h, from `pixels` down), centred at (cx, cy), in
// paper over an ink shadow. False when the lettering gives nothing.
bool DrawLetter(Image& img, const std::string& sjis, const LetteringPainter& lettering, uint32_t pixels, uint32_t cx,
                uint32_t cy, uint32_t w, uint32_t h) {
    for (uint32_t px = pixels; px >= 24; px -= 8) {
        const Image word = lettering(sjis.c_str(), px);
        if (word.width == 0 || word.height == 0) return false;
        if (word.width > w || word.height > h) continue;
        const uint32_t ox = cx - word.width / 2, oy = cy - word.height / 2;
        for (const auto& [shift, colour] : {std::pair<uint32_t, uint32_t>{3, kPlanInk}, {0, paperColour}})
            for (uint32_t y = 0; y < word.height; ++y)
                for (uint32_t x = 0; x < word.width; ++x) {
                    const uint32_t a = word.At(x, y) >> 24, tx = ox + x + shift, ty = oy + y + shift;
                    if (a && tx < img.width && ty < img.height) img.At(tx, ty) = Mix(img.At(tx, ty), colour, a, 255);
                }
        return true;
    }
    return false;
}

}  // namespace

Image DrawSamplePlanPicture(uint32_t plan, const LetteringPainter& lettering) {
    constexpr uint32_t w = kSamplePlanPictureWidth, h = kSamplePlanPictureHeight;
    const uint32_t top = KindColour(SamplePlanKindOf(plan)), bottom = Mix(top, Argb(255, 10, 8, 16), 2, 3);
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = Mix(top, bottom, y, h);
    // An ink border and a thin paper rule inside it.
    FillBox(img, 0, 0, w, 2, kPlanInk), FillBox(img, 0, h - 2, w, 2, kPlanInk);
    FillBox(img, 0, 0, 2, h, kPlanInk), FillBox(img, w - 2, 0, 2, h, kPlanInk);
    const uint32_t rule = Mix(top, paperColour, 1, 2);
    FillBox(img, 8, 8, w - 16, 1, rule), FillBox(img, 8, h - 9, w - 16, 1, rule);
    FillBox(img, 8, 8, 1, h - 16, rule), FillBox(img, w - 9, 8, 1, h - 16, rule);
    // The name's characters above the card's name and description (which cover y 239 on):
    // the leading one large, the next below it; without lettering the plan's number.
    std::string sjis;
    const bool named = plan < kSamplePlanNames.size() && lettering &&
                       platform::TryUtf8ToSjis(kSamplePlanNames[plan], sjis) && !sjis.empty();
    const std::vector<std::string> letters = named ? SjisCharacters(sjis) : std::vector<std::string>{};
    bool drawn = !letters.empty() && DrawLetter(img, letters[0], lettering, 136, w / 2, 84, 196, 132);
    if (drawn && letters.size() > 1) drawn = DrawLetter(img, letters[1], lettering, 72, w / 2, 192, 120, 72);
    if (!drawn) {
        for (uint32_t y = 12; y < 236; ++y)
            for (uint32_t x = 12; x < w - 12; ++x) img.At(x, y) = Mix(top, bottom, y, h);
        DrawSampleNumber(img, plan, w / 2, 118, 40, 72, paperColour);
    }
    return img;
}

namespace {

// A plate of w x h shaded from one colour to another, with a light rim; `clear` leaves
// every other column band see-through (the strips scroll over the backdrop).
Image Plate(uint32_t w, uint32_t h, uint32_t top, uint32_t bottom, uint32_t rim, bool clear = false) {
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x + 2 >= w || y + 2 >= h;
            if (clear && !edge && (x / 24) % 2 == 1) continue;
            img.At(x, y) = edge ? rim : Mix(top, bottom, y, h);
        }
    return img;
}

// A stamp: a ring with a bar (the plan went through) or a cross (it did not), in the colour.
Image Stamp(uint32_t colour, bool through) {
    Image img(624, 120, 0);
    for (uint32_t y = 0; y < 120; ++y)
        for (uint32_t x = 0; x < 624; ++x) {
            const double dx = x - 312.0, dy = y - 60.0, d = std::sqrt(dx * dx + dy * dy);
            const bool ring = d > 44 && d < 56;
            const bool mark = through ? (std::fabs(dy) < 6 && std::fabs(dx) < 120)
                                      : (std::fabs(std::fabs(dx) - std::fabs(dy)) < 7 && std::fabs(dx) < 40);
            if (ring || mark) img.At(x, y) = colour;
        }
    return img;
}

}  // namespace

void AddSecretPlanPictures(std::vector<SampleImageSet>& sets, const WordPainter& /*painter*/,
                           const LetteringPainter& lettering) {
    SampleImageSet plans{kSamplePlanPictureSet, kSampleFirstPlanPicture, {}};
    for (uint32_t n = 0; n < kSamplePlanPictureCount; ++n) plans.pictures.push_back(DrawSamplePlanPicture(n, lettering));
    sets.push_back(std::move(plans));
    const uint32_t gold = Argb(255, 220, 190, 110), ink = Argb(255, 20, 14, 10);
    // Set 210: the activation window's pieces 3675-3693.
    {
        SampleImageSet s{210, 3675, {}};
        auto& p = s.pictures;
        p.push_back(Plate(640, 408, Argb(200, 120, 30, 30), Argb(200, 40, 8, 8), gold, true));  // 3675 outcome strip
        // 3676-3680 the counter roll's pieces at their places' sizes.
        const uint32_t pieceSize[5][2] = {{144, 380}, {148, 400}, {160, 373}, {160, 380}, {144, 400}};
        for (int i = 0; i < 5; ++i)
            p.push_back(Plate(pieceSize[i][0], pieceSize[i][1], PlanPieceColour(i), Mix(PlanPieceColour(i), ink, 2, 3), gold));
        p.push_back(Plate(240, 500, Argb(230, 60, 90, 150), Argb(230, 20, 30, 60), gold));   // 3681 sliding piece
        p.push_back(Plate(388, 388, Argb(230, 70, 70, 110), Argb(230, 20, 20, 40), gold));   // 3682 frame piece
        p.push_back(Plate(240, 500, Argb(230, 150, 90, 40), Argb(230, 60, 30, 10), gold));   // 3683
        p.push_back(Plate(388, 388, Argb(230, 150, 120, 40), Argb(230, 60, 40, 10), gold));  // 3684
        p.push_back(Plate(840, 50, Argb(255, 40, 40, 40), Argb(255, 10, 10, 10), gold));     // 3685 rate gauge
        p.push_back(Plate(100, 120, Argb(255, 230, 200, 80), Argb(255, 160, 110, 20), ink));  // 3686 gauge cell
        p.push_back(Stamp(Argb(255, 60, 140, 230), false));  // 3687 the counter failed: the plan went through
        p.push_back(Stamp(Argb(255, 230, 60, 50), true));    // 3688 the counter succeeded
        p.push_back(Stamp(Argb(255, 230, 60, 50), false));   // 3689 the plan failed
        p.push_back(Stamp(Argb(255, 240, 200, 60), true));   // 3690 the plan succeeded
        p.push_back(Plate(1280, 408, Argb(160, 90, 20, 20), Argb(160, 20, 4, 4), gold, true));  // 3691 wide strip
        p.push_back(Plate(380, 74, Argb(240, 30, 40, 90), Argb(240, 10, 14, 40), gold));         // 3692 left name plate
        p.push_back(Plate(380, 74, Argb(240, 90, 30, 30), Argb(240, 40, 10, 10), gold));         // 3693 right name plate
        sets.push_back(std::move(s));
    }
    // Set 211: the backdrop band 3694, the strips 3695-3697, the roll band 3698 and the plan
    // banners 3699 (15 rows of 624 x 120, one per plan group, each with its row's number).
    {
        SampleImageSet s{211, 3694, {}};
        auto& p = s.pictures;
        p.push_back(Plate(1280, 448, Argb(255, 30, 26, 40), Argb(255, 6, 4, 10), gold));
        p.push_back(Plate(1236, 368, Argb(150, 200, 170, 90), Argb(150, 90, 60, 20), gold, true));
        p.push_back(Plate(1280, 408, Argb(150, 60, 90, 200), Argb(150, 10, 20, 60), gold, true));
        p.push_back(Plate(1280, 408, Argb(150, 200, 60, 60), Argb(150, 60, 10, 10), gold, true));
        p.push_back(Plate(1280, 128, Argb(220, 220, 220, 230), Argb(220, 90, 90, 110), gold));
        Image banners(624, 120 * 15, 0);
        for (uint32_t row = 0; row < 15; ++row) {
            const Image plate = Plate(624, 120, PlanPieceColour(static_cast<int>(row)), Mix(PlanPieceColour(static_cast<int>(row)), ink, 3, 4), gold);
            for (uint32_t y = 0; y < 120; ++y)
                for (uint32_t x = 0; x < 624; ++x) banners.At(x, row * 120 + y) = plate.At(x, y);
            DrawSampleNumber(banners, row, 312, row * 120 + 60, 40, 72, paperColour);
        }
        p.push_back(std::move(banners));
        sets.push_back(std::move(s));
    }
    // Set 212: the framed backdrop's nine parts (16-pixel corners).
    {
        SampleImageSet s{212, 3700, {}};
        const Image frame = Plate(40, 40, Argb(230, 40, 30, 60), Argb(230, 20, 14, 30), gold);
        s.pictures = SliceNine(frame, 16, 16, 8, 8);
        sets.push_back(std::move(s));
    }
}

}  // namespace restools
