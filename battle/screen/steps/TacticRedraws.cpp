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

}  // namespace

void TacticLightStrips(CVexorSurface& band, CVexorSurface* light, const VxRect& lightRect, int32_t offset) {
    if (!light) return;
    const int32_t w = std::min(lightRect.w, kTacticBandW), h = std::min(lightRect.h, kTacticBandH);
    if (w <= 0 || h <= 0) return;
    // The strip wraps every w columns: offset s shows column s at x 0.
    const int32_t s = ((offset % w) + w) % w;
    struct Piece { int32_t srcX, w, destX; };
    const Piece pieces[2] = {{s, w - s, 0}, {0, s, w - s}};
    for (const Piece& p : pieces) {
        if (p.w <= 0) continue;
        const VxRect src{lightRect.x + p.srcX, lightRect.y, p.w, h};
        // Blended keeping the larger alpha: the light brightens the band and never makes an
        // opaque picture see-through.
        band.Blit(light, {p.destX, 0, p.w, h}, src, kLightAlpha, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
        // Mirrored top to bottom: a negative height runs upwards from the last row.
        band.Blit(light, {p.destX, h - 1, p.w, -h}, src, kLightAlpha, kNeutralColour, ScaleMode::OneToOne,
                  BlitOp::BlendAlphaLayer);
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

void DrawTacticBand(StepRedrawContext& c, const CutInRedrawArgs& a) {
    CVexorSurface& band = *c.surface;
    const bool player = (a.d & 1) == 0;
    if (a.d & kTacticRedrawTexts) DrawTacticTexts(band, c.db, a.a);
    // (1) The picture, or a clear band without one.
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    if (c.source && c.sourceRect.w > 0 && c.sourceRect.h > 0) {
        band.FillRect(bandRect, 0, 0);
        band.Copy(c.source, {c.sourceRect.x, c.sourceRect.y, std::min(c.sourceRect.w, bandRect.w), std::min(c.sourceRect.h, bandRect.h)},
                  0, 0);
    } else {
        band.FillRect(bandRect, 0, 0);
    }
    // (2) The light.
    VxRect lightRect{};
    CVexorSurface* light = GetImageSurface(kLightImage, &lightRect);
    if (!light) {
        static bool logged = false;
        if (!logged) GetErrLog().Writef("tactic band: light image %d missing, the band goes without it\n", kLightImage);
        logged = true;
    }
    TacticLightStrips(band, light, lightRect, a.b);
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
