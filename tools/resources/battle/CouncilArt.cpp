#include "tools/resources/battle/CouncilArt.h"

#include <algorithm>

#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {
using namespace battleart;

// A dark plate with a gold edge and a small gold lozenge at its left (the card's leader value stands on it).
Image LabelPlate() {
    Image img(52, 20, 0);
    Rect(img, 0, 0, 52, 20, Argb(220, 40, 30, 22));
    Box(img, 0, 0, 52, 20, 1, kGold);
    for (int32_t k = 0; k < 5; ++k) Rect(img, 6 - k, 10 - k, 2 * k + 1, 1, kGold);
    for (int32_t k = 0; k < 5; ++k) Rect(img, 6 - k, 10 + k, 2 * k + 1, 1, kGold);
    return img;
}

// Two crossed brushes over a round seal: the mark between the strategists.
Image StrategistMark() {
    Image img(52, 40, 0);
    Ellipse(img, 26, 20, 18, 18, kInk);
    Ellipse(img, 26, 20, 16, 16, Argb(255, 150, 36, 30));
    Line(img, 12, 8, 40, 32, 3, kGold);
    Line(img, 40, 8, 12, 32, 3, kGold);
    Ellipse(img, 26, 20, 4, 4, kLight);
    return img;
}

// A flame-like glow rising from the bottom, brightest at its core: the combo marker.
Image ComboMarker(int32_t w, int32_t h) {
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0);
            const double up = 1.0 - (y + 0.5) / h;  // 0 at the bottom, 1 at the top
            const double width = 1.0 - up * 0.7;
            const double d = std::abs(dx) / std::max(0.05, width);
            if (d >= 1.0) continue;
            const double glow = (1.0 - d) * (1.0 - up * 0.8);
            const uint32_t a = static_cast<uint32_t>(std::clamp(glow * 255.0, 0.0, 230.0));
            const uint32_t g = static_cast<uint32_t>(std::clamp(120 + 130 * glow, 0.0, 255.0));
            Plot(img, x, y, Argb(a, 255, g, static_cast<uint32_t>(40 + 60 * glow)));
        }
    return img;
}
// The thumbnail's frame: a gold-edged dark wood border 8 pixels wide, clear
// inside, so that the map shows through; corners 12 pixels square.
std::vector<Image> ThumbnailFrame() {
    constexpr int32_t kSide = 32, kEdge = 8;
    const uint32_t wood = Argb(255, 58, 40, 26);
    Image img(kSide, kSide, 0);
    Rect(img, 0, 0, kSide, kEdge, wood);
    Rect(img, 0, kSide - kEdge, kSide, kEdge, wood);
    Rect(img, 0, kEdge, kEdge, kSide - 2 * kEdge, wood);
    Rect(img, kSide - kEdge, kEdge, kEdge, kSide - 2 * kEdge, wood);
    Box(img, 0, 0, kSide, kSide, 1, kGold);
    Box(img, kEdge - 2, kEdge - 2, kSide - 2 * (kEdge - 2), kSide - 2 * (kEdge - 2), 1, kGold);
    return SliceNine(img, 12, 12, 8, 8);
}
}  // namespace

void AddCouncilPictures(std::vector<SampleImageSet>& sets) {
    if (SampleImageSet* s = FindSet(sets, 157)) Put(*s, kCouncilLabelPlate, LabelPlate());
    if (SampleImageSet* s = FindSet(sets, 196)) {
        Put(*s, kCouncilStrategistMark, StrategistMark());
        Put(*s, kCouncilCardCombo, ComboMarker(96, 110));
        Put(*s, kCouncilStrategistCombo, ComboMarker(48, 60));
    }
    SampleImageSet frame{kCouncilThumbFrameSet, kCouncilThumbFrameFirst, ThumbnailFrame()};
    sets.push_back(std::move(frame));
}

}  // namespace restools
