// The content redraws of the tactic band, in place into the band part's own
// surface: the tactic picture, the light strip twice at alpha 128 (once as
// it stands, once mirrored top to bottom), each wrapped sideways by the
// light's offset, and the tactic's two texts blended into their boxes at the
// texts' alpha. The texts are drawn once, at the build, into rows of the
// band surface below the 448 the band shows.
#include "battle/screen/steps/TacticRedraws.h"

#include <algorithm>
#include <cstring>

#include "battle/directions/timelines/TacticTimeline.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/TextArea.h"

namespace battle::screen {

namespace {

using namespace battle::timeline;

// The light's image and its alpha.
constexpr int32_t kLightImage = 1998;
constexpr uint8_t kLightAlpha = 128;

// One text centred in its row area: cleared first, drawn in the default style.
void DrawTextRow(CVexorSurface& band, const VxRect& area, const std::string& text, int fontSize) {
    band.FillRect(area, 0, 0);
    if (text.empty()) return;
    CTextArea t;
    t.InitOnSurface(&band);
    t.SetClipRect(area);
    t.SetFontSize(fontSize);
    const int32_t x = (area.w - t.MeasureText(text.c_str())) / 2;
    t.DrawTextAt(x, 0, text.c_str());
}

// One band row of `width` columns drawn from the row under it: under's pixels at x < underW
// (under null: none), cleared beyond, and over them, at x < w, the two strips of the light
// (plain and mirrored, the light's rows for this band row; null: an unlit row) blended at
// alpha 128 keeping the larger alpha (the light brightens the band and never makes an opaque
// picture see-through), wrapped sideways: band columns [0, w - s) show light columns [s, w),
// and [w - s, w) show [0, s). Both strips go in one pass, the same words as blending one
// strip over the whole row and then the other. out and under are the same row or rows apart.
void BandRow(uint32_t* out, const uint32_t* under, int32_t underW, int32_t width, const uint32_t* plain,
             const uint32_t* mirrored, int32_t w, int32_t s) {
    if (!under) underW = 0;
    const int32_t lit = plain && mirrored ? std::min(w, width) : 0;
    // The columns [x0, x1) lit from light column c.
    const auto span = [&](int32_t x0, int32_t x1, int32_t c) {
        if (x1 <= x0) return;
        const int32_t mid = std::clamp(underW, x0, x1);
        if (mid > x0)
            kernels::BlendTwoLayersRun(out + x0, under + x0, plain + c, mirrored + c, static_cast<std::size_t>(mid - x0), kLightAlpha);
        if (x1 > mid)
            kernels::BlendTwoLayersRun(out + mid, nullptr, plain + c + (mid - x0), mirrored + c + (mid - x0),
                                       static_cast<std::size_t>(x1 - mid), kLightAlpha);
    };
    span(0, std::min(w - s, lit), s);
    span(w - s, lit, 0);
    // The columns past the light.
    const int32_t copied = std::max(lit, std::min(underW, width));
    if (copied > lit && out != under)
        std::memcpy(out + lit, under + lit, static_cast<std::size_t>(copied - lit) * sizeof(uint32_t));
    if (width > copied) std::memset(out + copied, 0, static_cast<std::size_t>(width - copied) * sizeof(uint32_t));
}

// The light's two rows over band row y (y < h of a strip h rows high): its row y and its row
// h - 1 - y (mirrored top to bottom); false where they are not in the light's surface.
bool LightRows(const CVexorSurface& light, const VxRect& lightRect, int32_t h, int32_t y, const uint32_t*& plain,
               const uint32_t*& mirrored) {
    plain = light.PixelAt(lightRect.x, lightRect.y + y);
    mirrored = light.PixelAt(lightRect.x, lightRect.y + h - 1 - y);
    return plain && mirrored;
}

// The strip's size on the band and the wrapped offset (false: nothing to draw). The strip
// keeps inside the light's surface.
bool LightStripSize(CVexorSurface* light, const VxRect& lightRect, int32_t offset, int32_t& w, int32_t& h, int32_t& s) {
    if (!light || !light->pixels || lightRect.x < 0 || lightRect.y < 0) return false;
    w = std::min({lightRect.w, kTacticBandW, light->width - lightRect.x});
    h = std::min({lightRect.h, kTacticBandH, light->height - lightRect.y});
    if (w <= 0 || h <= 0) return false;
    // The strip wraps every w columns: offset s shows column s at x 0.
    s = ((offset % w) + w) % w;
    return true;
}

// The i-th of n band rows in the order the light is read best, for a light h rows high: band
// row y and band row h - 1 - y read the same two light rows (each's plain row is the other's
// mirrored one), so they come one after the other and the second finds both in the cache;
// then the middle row of an odd light and the rows below the light. Every row of [0, max(n, h))
// comes once; the caller leaves out those past its rows.
int32_t LightOrderRow(int32_t i, int32_t h) {
    const int32_t pairs = h / 2;
    if (i < 2 * pairs) return i % 2 == 0 ? i / 2 : h - 1 - i / 2;
    const int32_t rest = i - 2 * pairs;
    if (h % 2 == 1) return rest == 0 ? pairs : h + rest - 1;
    return h + rest;
}

}  // namespace

void TacticLightStrips(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t offset) {
    int32_t w = 0, h = 0, s = 0;
    if (!LightStripSize(light, lightRect, offset, w, h, s)) return;
    const int32_t width = std::min(w, band.width);
    MarkSurfaceWritten(band);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t y = LightOrderRow(i, h);
        if (y >= band.height) continue;
        const uint32_t *plain = nullptr, *mirrored = nullptr;
        uint32_t* row = band.PixelAt(0, y);
        if (row && LightRows(*light, lightRect, h, y, plain, mirrored)) BandRow(row, row, width, width, plain, mirrored, w, s);
    }
}

void DrawTacticTexts(CVexorSurface& band, CGameData* db, int32_t tacticId) {
    if (band.height < kTacticBandSurfaceH || band.width < kTacticLineW) return;
    std::string name, line;
    if (db && tacticId >= 0) {
        if (const CTactics* t = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(tacticId))) {
            name = std::string(t->GetText(TacticsField::name));
            line = std::string(t->GetText(TacticsField::description));
        }
    }
    DrawTextRow(band, {0, kTacticNameRow, kTacticNameW, kTacticNameH}, name, 2);
    DrawTextRow(band, {0, kTacticLineRow, kTacticLineW, kTacticLineH}, line, 0);
}

void DrawTacticBandLayers(CVexorSurface& band, CVexorSurface* picture, const VxRect& pictureRect, CVexorSurface* light,
                          const VxRect& lightRect, int32_t offset) {
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    if (!band.pixels || bandRect.w <= 0 || bandRect.h <= 0) return;
    const bool hasPicture = picture && picture->pixels && pictureRect.w > 0 && pictureRect.h > 0;
    const int32_t pictureW = std::min(pictureRect.w, bandRect.w), pictureH = std::min(pictureRect.h, bandRect.h);
    int32_t w = 0, h = 0, s = 0;
    const bool lit = LightStripSize(light, lightRect, offset, w, h, s);
    // The light lies inside the band's rows: its rows are at most the band's 448, and a band
    // surface of fewer rows clips both.
    MarkSurfaceWritten(band);
    // A picture lying inside its surface is read row by row straight into the band's rows with
    // the light over it; one partly outside is copied over the cleared band first (the copy
    // clips it) and lit in place.
    const bool inside = hasPicture && pictureRect.x >= 0 && pictureRect.y >= 0 &&
                        pictureRect.x + pictureW <= picture->width && pictureRect.y + pictureH <= picture->height;
    if (hasPicture && !inside) {
        band.FillRect(bandRect, 0, 0);
        band.Copy(picture, {pictureRect.x, pictureRect.y, pictureW, pictureH}, 0, 0);
    }
    const int32_t litRows = lit ? h : 0;
    for (int32_t i = 0; i < std::max(bandRect.h, litRows); ++i) {
        const int32_t y = LightOrderRow(i, litRows);
        if (y >= bandRect.h) continue;
        uint32_t* row = band.PixelAt(0, y);
        const uint32_t *plain = nullptr, *mirrored = nullptr;
        if (lit && y < h) LightRows(*light, lightRect, h, y, plain, mirrored);
        if (hasPicture && !inside) {
            BandRow(row, row, bandRect.w, bandRect.w, plain, mirrored, w, s);
        } else {
            const uint32_t* under = inside && y < pictureH ? picture->PixelAt(pictureRect.x, pictureRect.y + y) : nullptr;
            BandRow(row, under, pictureW, bandRect.w, plain, mirrored, w, s);
        }
    }
}

void DrawTacticBand(StepRedrawContext& c, const CutInRedrawArgs& a) {
    CVexorSurface& band = *c.surface;
    const bool player = (a.d & 1) == 0;
    if (a.d & kTacticRedrawTexts) DrawTacticTexts(band, c.db, a.a);
    VxRect lightRect{};
    CVexorSurface* light = GetImageSurface(kLightImage, &lightRect);
    if (!light) {
        static bool logged = false;
        if (!logged) GetErrLog().Writef("tactic band: light image %d missing, the band goes without it\n", kLightImage);
        logged = true;
    }
    DrawTacticBandLayers(band, c.source, c.sourceRect, light, lightRect, a.b);
    // (3) The texts at their alpha, from their rows into their boxes.
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(a.c, 0, 255));
    if (alpha == 0 || band.height < kTacticBandSurfaceH) return;
    const CutInRect name = TacticNameBox(player), line = TacticLineBox(player);
    band.BlendScaled({name.x, name.y, name.w, name.h}, &band, {0, kTacticNameRow, kTacticNameW, kTacticNameH}, alpha);
    band.BlendScaled({line.x, line.y, line.w, line.h}, &band, {0, kTacticLineRow, kTacticLineW, kTacticLineH}, alpha);
}

void RegisterTacticRedraws(StepRedrawTableT& table) {
    table[static_cast<std::size_t>(CutInRedraw::TacticBand)] = &DrawTacticBand;
}

}  // namespace battle::screen
