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

// The strips over the band rows [y0, y0 + rows) of a light strip w x h (y0 + rows <= h).
void LightStripRows(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t w, int32_t h,
                    int32_t s, int32_t y0, int32_t rows) {
    struct Piece { int32_t srcX, w, destX; };
    const Piece pieces[2] = {{s, w - s, 0}, {0, s, w - s}};
    for (const Piece& p : pieces) {
        if (p.w <= 0) continue;
        // Blended keeping the larger alpha: the light brightens the band and never makes an
        // opaque picture see-through.
        band.Blit(light, {p.destX, y0, p.w, rows}, {lightRect.x + p.srcX, lightRect.y + y0, p.w, rows}, kLightAlpha,
                  kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
        // Mirrored top to bottom: band row y shows light row h - 1 - y; a negative height runs
        // upwards from the block's last row.
        band.Blit(light, {p.destX, y0 + rows - 1, p.w, -rows}, {lightRect.x + p.srcX, lightRect.y + h - y0 - rows, p.w, rows},
                  kLightAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
    }
}

// The strip's size on the band and the wrapped offset (false: nothing to draw).
bool LightStripSize(CVexorSurface* light, const VxRect& lightRect, int32_t offset, int32_t& w, int32_t& h, int32_t& s) {
    if (!light) return false;
    w = std::min(lightRect.w, kTacticBandW);
    h = std::min(lightRect.h, kTacticBandH);
    if (w <= 0 || h <= 0) return false;
    // The strip wraps every w columns: offset s shows column s at x 0.
    s = ((offset % w) + w) % w;
    return true;
}

}  // namespace

void TacticLightStrips(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t offset) {
    int32_t w = 0, h = 0, s = 0;
    if (!LightStripSize(light, lightRect, offset, w, h, s)) return;
    for (int32_t y = 0; y < h; y += kBandRedrawRows)
        LightStripRows(band, light, lightRect, w, h, s, y, std::min(kBandRedrawRows, h - y));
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

void DrawTacticBand(StepRedrawContext& c, const CutInRedrawArgs& a) {
    CVexorSurface& band = *c.surface;
    const bool player = (a.d & 1) == 0;
    if (a.d & kTacticRedrawTexts) DrawTacticTexts(band, c.db, a.a);
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    const bool picture = c.source && c.sourceRect.w > 0 && c.sourceRect.h > 0;
    const int32_t pictureW = std::min(c.sourceRect.w, bandRect.w), pictureH = std::min(c.sourceRect.h, bandRect.h);
    VxRect lightRect{};
    CVexorSurface* light = GetImageSurface(kLightImage, &lightRect);
    if (!light) {
        static bool logged = false;
        if (!logged) GetErrLog().Writef("tactic band: light image %d missing, the band goes without it\n", kLightImage);
        logged = true;
    }
    int32_t lightW = 0, lightH = 0, lightS = 0;
    const bool lit = LightStripSize(light, lightRect, a.b, lightW, lightH, lightS);
    // Run by run of rows: (1) the picture over a cleared band (a clear band without one),
    // (2) the light.
    const int32_t rows = std::max(bandRect.h, lit ? lightH : 0);
    for (int32_t y = 0; y < rows; y += kBandRedrawRows) {
        const int32_t n = std::min(kBandRedrawRows, rows - y);
        if (y < bandRect.h) band.FillRect({0, y, bandRect.w, std::min(n, bandRect.h - y)}, 0, 0);
        if (picture && y < pictureH)
            band.Copy(c.source, {c.sourceRect.x, c.sourceRect.y + y, pictureW, std::min(n, pictureH - y)}, 0, y);
        if (lit && y < lightH) LightStripRows(band, light, lightRect, lightW, lightH, lightS, y, std::min(n, lightH - y));
    }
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
