#include "tools/resources/SampleMovieStills.h"

#include <cmath>
#include <span>

#include "tools/movies/GateScene.h"
#include "tools/resources/SampleEventPictures.h"
#include "tools/resources/SamplePictures.h"

namespace restools {
namespace {

constexpr uint32_t kStillInk = Argb(255, 20, 16, 12);
constexpr uint32_t kStillPaper = Argb(255, 246, 236, 206);
constexpr uint32_t kStillGold = Argb(255, 214, 176, 80);

void StillBox(Image& img, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    for (uint32_t yy = y; yy < y + h && yy < img.height; ++yy)
        for (uint32_t xx = x; xx < x + w && xx < img.width; ++xx) img.At(xx, yy) = colour;
}

// A scene of its own for each resource: a sky in the resource's hue over dark hills, and
// the resource's number on a paper plate, so each plan's still can be told on screen.
Image StillScene(int32_t resource, uint32_t hueSeed) {
    constexpr uint32_t w = kMovieStillWidth, h = kMovieStillHeight;
    const double a = (hueSeed * 47 % 360) * 3.14159265 / 180.0;
    const auto ch = [&](double shift) { return static_cast<uint32_t>(110 + 90 * std::cos(a + shift)); };
    const uint32_t sky = Argb(255, ch(0), ch(2.1), ch(4.2)), dusk = Mix(sky, kStillInk, 2, 3);
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double ridge = h * 0.62 + 18 * std::sin(x / 37.0 + hueSeed) + 9 * std::sin(x / 11.0);
            img.At(x, y) = y > ridge ? Mix(kStillInk, dusk, 1, 3) : Mix(sky, dusk, y, h);
        }
    StillBox(img, 0, 0, w, 2, kStillGold), StillBox(img, 0, h - 2, w, 2, kStillGold);
    StillBox(img, 0, 0, 2, h, kStillGold), StillBox(img, w - 2, 0, 2, h, kStillGold);
    StillBox(img, 176, 84, 160, 64, kStillPaper);
    StillBox(img, 176, 84, 160, 2, kStillInk), StillBox(img, 176, 146, 160, 2, kStillInk);
    DrawSampleNumber(img, static_cast<uint32_t>(resource), 256, 116, 24, 44, kStillInk);
    return img;
}

// An overlay: a see-through picture with a band of gold across its middle and a seal, in
// red for the plans of type 2 and in indigo for the others.
Image StillOverlay(bool type2) {
    constexpr uint32_t w = kMovieStillWidth, h = kMovieStillHeight;
    const uint32_t seal = type2 ? Argb(255, 190, 40, 30) : Argb(255, 50, 60, 150);
    Image img(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (y >= 200 && y < 236) img.At(x, y) = Argb(200, 30, 22, 12);
            if (y == 200 || y == 235) img.At(x, y) = kStillGold;
            const double dx = x - 430.0, dy = y - 218.0, d = std::sqrt(dx * dx + dy * dy);
            if (d < 40) img.At(x, y) = d > 32 ? seal : Mix(seal, kStillPaper, 1, 4);
        }
    return img;
}

// A broken gate: the gate movies' scene at its last moment, the leaves thrown open and the
// banners in the gateway; at night for the first, at dusk for the second.
Image GateStill(bool first) {
    Image img(kMovieStillWidth, kMovieStillHeight, 0);
    gatescene::Canvas canvas{img.pixels.data(), static_cast<int>(img.width), static_cast<int>(img.height)};
    gatescene::DrawGateScene(canvas, gatescene::kStillMs, !first);
    return img;
}

}  // namespace

std::map<int32_t, Bytes> MakeSampleMovieStills() {
    std::map<int32_t, Bytes> out;
    auto put = [&](int32_t id, const Image& img) { out[id] = BuildTextureContainer(std::span<const Image>(&img, 1)); };
    for (int32_t id = 1643; id <= 1659; ++id)
        if (id != kSampleResultBackground) put(id, StillScene(id, static_cast<uint32_t>(id)));
    for (int32_t id = 570; id <= 582; ++id) put(id, StillScene(id, static_cast<uint32_t>(id)));
    put(468, StillOverlay(true));
    put(1506, StillOverlay(false));
    put(479, GateStill(true));
    put(480, GateStill(false));
    return out;
}

}  // namespace restools
