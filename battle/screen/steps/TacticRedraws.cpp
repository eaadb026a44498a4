// The content redraws of the tactic band, in place into the band part's own
// surface: the tactic picture, the light strip twice at alpha 128 (once as
// it stands, once mirrored top to bottom), each wrapped sideways by the
// light's offset, and the tactic's two texts blended into their boxes at the
// texts' alpha. The texts are drawn once, at the build, into rows of the
// band surface below the 448 the band shows.
#include "battle/screen/steps/TacticRedraws.h"

#include <algorithm>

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

// The strips over band row y (y < h) of a light strip w x h: light row y blended, then light
// row h - 1 - y (mirrored top to bottom), both at alpha 128 keeping the larger alpha (the
// light brightens the band and never makes an opaque picture see-through), wrapped sideways:
// band columns [0, w - s) show light columns [s, w), and [w - s, w) show [0, s). Both strips
// go in one pass over the row, the same words as blending one strip over the whole row and
// then the other.
void LightStripRow(CVexorSurface& band, const CVexorSurface& light, const VxRect& lightRect, int32_t w, int32_t h,
                   int32_t s, int32_t y) {
    if (y < 0 || y >= band.height) return;
    uint32_t* row = band.PixelAt(0, y);
    const uint32_t* plain = light.PixelAt(lightRect.x, lightRect.y + y);
    const uint32_t* mirrored = light.PixelAt(lightRect.x, lightRect.y + h - 1 - y);
    if (!row || !plain || !mirrored) return;
    const int32_t columns = std::min(w, band.width);
    const int32_t first = std::min(w - s, columns), second = std::min(s, columns - (w - s));
    if (first > 0) kernels::BlendTwoLayersRun(row, row, plain + s, mirrored + s, static_cast<std::size_t>(first), kLightAlpha);
    if (second > 0)
        kernels::BlendTwoLayersRun(row + (w - s), row + (w - s), plain, mirrored, static_cast<std::size_t>(second), kLightAlpha);
    MarkSurfaceWritten(band);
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

}  // namespace

void TacticLightStrips(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t offset) {
    int32_t w = 0, h = 0, s = 0;
    if (!LightStripSize(light, lightRect, offset, w, h, s)) return;
    for (int32_t y = 0; y < h; ++y) LightStripRow(band, *light, lightRect, w, h, s, y);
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
    const bool hasPicture = picture && pictureRect.w > 0 && pictureRect.h > 0;
    const int32_t pictureW = std::min(pictureRect.w, bandRect.w), pictureH = std::min(pictureRect.h, bandRect.h);
    // A picture lying inside its surface writes every pixel of its rows it covers: the band
    // is cleared only beside it and below it.
    const bool covers = hasPicture && pictureRect.x >= 0 && pictureRect.y >= 0 &&
                        pictureRect.x + pictureW <= picture->width && pictureRect.y + pictureH <= picture->height;
    int32_t lightW = 0, lightH = 0, lightS = 0;
    const bool lit = LightStripSize(light, lightRect, offset, lightW, lightH, lightS);
    // Run by run of rows: (1) the picture over a cleared band (a clear band without one),
    // (2) the light, row by row.
    const int32_t rows = std::max(bandRect.h, lit ? lightH : 0);
    for (int32_t y = 0; y < rows; y += kBandRedrawRows) {
        const int32_t n = std::min(kBandRedrawRows, rows - y);
        if (y < bandRect.h) {
            const int32_t m = std::min(n, bandRect.h - y);
            const int32_t beside = covers && y < pictureH ? std::min(m, pictureH - y) : 0;
            if (beside > 0 && pictureW < bandRect.w) band.FillRect({pictureW, y, bandRect.w - pictureW, beside}, 0, 0);
            if (beside < m) band.FillRect({0, y + beside, bandRect.w, m - beside}, 0, 0);
        }
        if (hasPicture && y < pictureH)
            band.Copy(picture, {pictureRect.x, pictureRect.y + y, pictureW, std::min(n, pictureH - y)}, 0, y);
        if (lit)
            for (int32_t k = y; k < std::min(y + n, lightH); ++k) LightStripRow(band, *light, lightRect, lightW, lightH, lightS, k);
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
