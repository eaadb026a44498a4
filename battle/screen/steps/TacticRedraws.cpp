// The content redraws of the tactic band, in place into the band part's own
// surface: the tactic picture, the light strip twice at alpha 128 (once as
// it stands, once mirrored top to bottom), each wrapped sideways by the
// light's offset, and the tactic's two texts blended into their boxes at the
// texts' alpha. The texts are drawn once, at the build, into rows of the
// band surface below the 448 the band shows. A light of one colour (the
// strips at varying strength) is read by the rows made at the frame as its
// alpha bytes, a quarter of its pixels' bytes, and the texts' columns are then
// composed in the same one pass as the rest of a row.
#include "battle/screen/steps/TacticRedraws.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "battle/directions/timelines/TacticTimeline.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/kernels/BandOver.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/Geometry.h"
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

// The spans of columns [x0, x1) of one band row of `width` columns drawn from the row under it
// (hasUnder false: none): under's pixels at x < underW, cleared beyond, and over them, at x < w,
// the two strips of the light (lit false: an unlit row), wrapped sideways: band columns
// [0, w - s) show light columns [s, w), and [w - s, w) show [0, s). lit(a, b, c, withUnder):
// columns [a, b) lit from light column c, over under's pixels or over cleared ones; copied(a,
// b): under's pixels; cleared(a, b).
template <class Lit, class Copied, class Cleared>
void BandRowSpans(bool hasUnder, int32_t underW, int32_t width, bool lit, int32_t w, int32_t s, int32_t x0, int32_t x1,
                  const Lit& litSpan, const Copied& copied, const Cleared& cleared) {
    if (!hasUnder) underW = 0;
    const int32_t litW = lit ? std::min(w, width) : 0;
    // The columns [a, b) lit from light column c, inside [x0, x1).
    const auto span = [&](int32_t a, int32_t b, int32_t c) {
        const int32_t from = std::max(a, x0), to = std::min(b, x1);
        if (to <= from) return;
        c += from - a;
        const int32_t mid = std::clamp(underW, from, to);
        if (mid > from) litSpan(from, mid, c, true);
        if (to > mid) litSpan(mid, to, c + (mid - from), false);
    };
    span(0, std::min(w - s, litW), s);
    span(w - s, litW, 0);
    // The columns past the light: the picture's, then cleared.
    const int32_t copiedEnd = std::max(litW, std::min(underW, width));
    if (const int32_t a = std::max(litW, x0), b = std::min(copiedEnd, x1); b > a) copied(a, b);
    if (const int32_t a = std::max(copiedEnd, x0), b = std::min(width, x1); b > a) cleared(a, b);
}

// Columns [x0, x1) of one band row (BandRowSpans' layout) written to out (out and under start
// at column 0; the other columns are left as they are), both strips blended in one pass at
// alpha 128 keeping the larger alpha (the light brightens the band and never makes an opaque
// picture see-through): the same words as blending one strip over the whole row and then the
// other. out and under are the same row or rows apart.
void BandRowColumns(uint32_t* out, const uint32_t* under, int32_t underW, int32_t width, const uint32_t* plain,
                    const uint32_t* mirrored, int32_t w, int32_t s, int32_t x0, int32_t x1) {
    BandRowSpans(
        under != nullptr, underW, width, plain && mirrored, w, s, x0, x1,
        [&](int32_t a, int32_t b, int32_t c, bool withUnder) {
            kernels::BlendTwoLayersRun(out + a, withUnder ? under + a : nullptr, plain + c, mirrored + c,
                                       static_cast<std::size_t>(b - a), kLightAlpha);
        },
        [&](int32_t a, int32_t b) {
            if (out != under) std::memcpy(out + a, under + a, static_cast<std::size_t>(b - a) * sizeof(uint32_t));
        },
        [&](int32_t a, int32_t b) { std::memset(out + a, 0, static_cast<std::size_t>(b - a) * sizeof(uint32_t)); });
}

// The whole band row of `width` columns (BandRowColumns over all of them).
void BandRow(uint32_t* out, const uint32_t* under, int32_t underW, int32_t width, const uint32_t* plain,
             const uint32_t* mirrored, int32_t w, int32_t s) {
    BandRowColumns(out, under, underW, width, plain, mirrored, w, s, 0, width);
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

namespace {

// The light's image (null, logged once, when it is missing).
CVexorSurface* TacticLight(VxRect& lightRect) {
    CVexorSurface* light = GetImageSurface(kLightImage, &lightRect);
    if (!light) {
        static bool logged = false;
        if (!logged) GetErrLog().Writef("tactic band: light image %d missing, the band goes without it\n", kLightImage);
        logged = true;
    }
    return light;
}

// Whether the picture's rows over the band lie inside its surface (DrawTacticBandLayers reads
// them straight from there).
bool PictureInside(CVexorSurface* picture, const VxRect& pictureRect, const VxRect& bandRect) {
    const int32_t pictureW = std::min(pictureRect.w, bandRect.w), pictureH = std::min(pictureRect.h, bandRect.h);
    return pictureRect.x >= 0 && pictureRect.y >= 0 && pictureRect.x + pictureW <= picture->width &&
           pictureRect.y + pictureH <= picture->height;
}

}  // namespace

void DrawTacticBand(StepRedrawContext& c, const CutInRedrawArgs& a) {
    CVexorSurface& band = *c.surface;
    const bool player = (a.d & 1) == 0;
    if (a.d & kTacticRedrawTexts) DrawTacticTexts(band, c.db, a.a);
    VxRect lightRect{};
    CVexorSurface* light = TacticLight(lightRect);
    DrawTacticBandLayers(band, c.source, c.sourceRect, light, lightRect, a.b);
    BlendTacticTexts(band, player, static_cast<uint8_t>(std::clamp(a.c, 0, 255)));
}

void BlendTacticTexts(CVexorSurface& band, bool playerSide, uint8_t alpha) {
    // (3) The texts at their alpha, from their rows into their boxes.
    if (alpha == 0 || band.height < kTacticBandSurfaceH) return;
    const CutInRect name = TacticNameBox(playerSide), line = TacticLineBox(playerSide);
    band.BlendScaled({name.x, name.y, name.w, name.h}, &band, {0, kTacticNameRow, kTacticNameW, kTacticNameH}, alpha);
    band.BlendScaled({line.x, line.y, line.w, line.h}, &band, {0, kTacticLineRow, kTacticLineW, kTacticLineH}, alpha);
}

bool TacticBandRows::Take(StepRedrawContext& c, const CutInRedrawArgs& a) {
    if (!c.surface || !c.surface->pixels) return false;
    CVexorSurface& band = *c.surface;
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    const bool hasPicture = c.source && c.source->pixels && c.sourceRect.w > 0 && c.sourceRect.h > 0;
    if (bandRect.w <= 0 || bandRect.h <= 0 || (hasPicture && !PictureInside(c.source, c.sourceRect, bandRect))) return false;
    if (a.d & kTacticRedrawTexts) DrawTacticTexts(band, c.db, a.a);
    VxRect lightRect{};
    CVexorSurface* light = TacticLight(lightRect);
    if (!Set(band, hasPicture ? c.source : nullptr, c.sourceRect, light, lightRect, a.b,
             static_cast<uint8_t>(std::clamp(a.c, 0, 255)), (a.d & 1) == 0))
        return false;
    // A cut-in's first redraw notes the light afresh.
    if (a.d & kTacticRedrawTexts) NoteLight(true);
    return true;
}

bool TacticBandRows::Set(CVexorSurface& band, CVexorSurface* picture, const VxRect& pictureRect, CVexorSurface* light,
                         const VxRect& lightRect, int32_t offset, uint8_t textAlpha, bool playerSide) {
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    const bool hasPicture = picture && picture->pixels && pictureRect.w > 0 && pictureRect.h > 0;
    if (!band.pixels || bandRect.w <= 0 || bandRect.h <= 0 || (hasPicture && !PictureInside(picture, pictureRect, bandRect))) {
        band_ = nullptr;
        return false;
    }
    band_ = &band;
    picture_ = hasPicture ? picture : nullptr;
    pictureRect_ = hasPicture ? pictureRect : VxRect{};
    light_ = light;
    lightRect_ = lightRect;
    offset_ = offset;
    textAlpha_ = textAlpha;
    playerSide_ = playerSide;
    NoteLight(false);
    return true;
}

void TacticBandRows::NoteLight(bool again) {
    int32_t w = 0, h = 0, s = 0;
    const bool lit = LightStripSize(light_, lightRect_, 0, w, h, s);
    const uint32_t* pixels = light_ ? light_->pixels : nullptr;
    if (!again && light_ == notedLight_ && pixels == notedPixels_ && SameRect(lightRect_, notedRect_) && w == notedW_ &&
        h == notedH_)
        return;
    notedLight_ = light_;
    notedPixels_ = pixels;
    notedRect_ = lightRect_;
    notedW_ = lit ? w : 0;
    notedH_ = lit ? h : 0;
    lightAlpha_.clear();
    if (!lit) return;
    // One colour: every pixel that is not clear has the first such pixel's colour bytes (a
    // clear pixel leaves the band as it is whatever its colour bytes).
    bool found = false;
    uint32_t colour = 0;
    for (int32_t r = 0; r < h; ++r) {
        const uint32_t* row = light_->PixelAt(lightRect_.x, lightRect_.y + r);
        for (int32_t x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            if (!found) colour = row[x] & 0x00FFFFFFu, found = true;
            else if ((row[x] & 0x00FFFFFFu) != colour) return;
        }
    }
    lightColour_ = colour;
    lightAlpha_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int32_t r = 0; r < h; ++r) {
        const uint32_t* row = light_->PixelAt(lightRect_.x, lightRect_.y + r);
        uint8_t* alpha = lightAlpha_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
        for (int32_t x = 0; x < w; ++x) alpha[x] = static_cast<uint8_t>(row[x] >> 24);
    }
}

const uint8_t* TacticBandRows::LightAlphaRow(int32_t r) const {
    if (lightAlpha_.empty() || r < 0 || r >= notedH_) return nullptr;
    return lightAlpha_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(notedW_);
}

void TacticBandRows::Rows(int32_t y, int32_t n, int32_t x0, int32_t x1, CVexorSurface& run) const {
    if (!band_ || !band_->pixels || n <= 0) return;
    const CVexorSurface& band = *band_;
    x0 = std::clamp(x0, 0, band.width);
    x1 = std::clamp(x1, x0, band.width);
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    const int32_t pictureW = picture_ ? std::min(pictureRect_.w, bandRect.w) : 0;
    const int32_t pictureH = picture_ ? std::min(pictureRect_.h, bandRect.h) : 0;
    int32_t w = 0, h = 0, s = 0;
    const bool lit = LightStripSize(light_, lightRect_, offset_, w, h, s);
    // Columns [a, b) of a row copied from the band surface's row yy.
    const auto keep = [&band](uint32_t* out, int32_t yy, int32_t a, int32_t b) {
        // memmove: the band surface may be the run (the rows drawn into the surface itself).
        if (b > a) std::memmove(out + a, band.PixelAt(a, yy), static_cast<std::size_t>(b - a) * sizeof(uint32_t));
    };
    for (int32_t r = 0; r < n; ++r) {
        const int32_t yy = y + r;
        uint32_t* out = run.PixelAt(0, r);
        if (!out || yy < 0 || yy >= band.height) continue;
        if (yy >= bandRect.h) {
            // Below the band's rows: what the surface holds (the texts' rows).
            keep(out, yy, x0, x1);
            continue;
        }
        const uint32_t *plain = nullptr, *mirrored = nullptr;
        if (lit && yy < h) LightRows(*light_, lightRect_, h, yy, plain, mirrored);
        const uint32_t* under = picture_ && yy < pictureH ? picture_->PixelAt(pictureRect_.x, pictureRect_.y + yy) : nullptr;
        BandRowColumns(out, under, pictureW, bandRect.w, plain, mirrored, w, s, x0, std::min(x1, bandRect.w));
        // Columns past the band's (a surface wider than the band) keep what the surface holds.
        keep(out, yy, std::max(x0, bandRect.w), x1);
    }
    // The texts at their alpha, from their rows into the parts of their boxes among these rows
    // and columns.
    if (textAlpha_ == 0 || band.height < kTacticBandSurfaceH) return;
    const struct {
        CutInRect box;
        int32_t row;
    } texts[] = {{TacticNameBox(playerSide_), kTacticNameRow}, {TacticLineBox(playerSide_), kTacticLineRow}};
    for (const auto& t : texts) {
        const int32_t top = std::max(y, t.box.y), bottom = std::min(y + n, t.box.y + t.box.h);
        const int32_t left = std::max(x0, t.box.x), right = std::min(x1, t.box.x + t.box.w);
        if (bottom <= top || right <= left) continue;
        run.Blit(const_cast<CVexorSurface*>(band_), {left, top - y, right - left, bottom - top},
                 {left - t.box.x, t.row + (top - t.box.y), right - left, bottom - top}, textAlpha_, kNeutralColour,
                 ScaleMode::OneToOne, BlitOp::Blend);
    }
}

void TacticBandRows::FetchRow(int32_t y, int32_t x0, int32_t x1) const {
    if (!band_ || y < 0 || x1 <= x0) return;
    if (picture_ && y < std::min(pictureRect_.h, kTacticBandH))
        FetchRowStart(picture_->PixelAt(pictureRect_.x + x0, pictureRect_.y + y), x1 - x0);
    int32_t w = 0, h = 0, s = 0;
    const uint32_t *plain = nullptr, *mirrored = nullptr;
    if (LightStripSize(light_, lightRect_, offset_, w, h, s) && y < h && LightRows(*light_, lightRect_, h, y, plain, mirrored)) {
        if (const uint8_t* alpha = w == notedW_ && h == notedH_ ? LightAlphaRow(y) : nullptr) {
            // The alpha bytes of both rows (a quarter of the pixels' bytes each), their first 1 KiB.
            for (const uint8_t* row : {alpha, LightAlphaRow(h - 1 - y)})
                for (int32_t k = 0; k < std::min(w, 1024); k += 64) __builtin_prefetch(row + k);
            return;
        }
        FetchRowStart(plain, w);
        FetchRowStart(mirrored, w);
    }
}

bool TacticBandRows::RowOver(int32_t y, int32_t x0, int32_t x1, uint32_t* out, const uint32_t* under, uint32_t g,
                             bool sse2) const {
    if (!band_ || !band_->pixels || !out || !under) return false;
    const CVexorSurface& band = *band_;
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    // Rows below the band's and columns past them are left to Rows.
    if (y < 0 || y >= bandRect.h || x0 < 0 || x1 > bandRect.w || x1 <= x0) return false;
    // The text shown across the row, if any: its box's columns among [x0, x1) and its row.
    int32_t textX0 = 0, textX1 = 0;
    const uint32_t* text = nullptr;
    if (textAlpha_ != 0 && band.height >= kTacticBandSurfaceH) {
        const struct {
            CutInRect box;
            int32_t row;
        } texts[] = {{TacticNameBox(playerSide_), kTacticNameRow}, {TacticLineBox(playerSide_), kTacticLineRow}};
        for (const auto& t : texts) {
            textX0 = std::max(x0, t.box.x);
            textX1 = std::min(x1, t.box.x + t.box.w);
            if (y < t.box.y || y >= t.box.y + t.box.h || textX1 <= textX0) continue;
            text = band.PixelAt(textX0 - t.box.x, t.row + (y - t.box.y));
            if (!text) return false;
            break;
        }
    }
    const int32_t pictureW = picture_ ? std::min(pictureRect_.w, bandRect.w) : 0;
    const int32_t pictureH = picture_ ? std::min(pictureRect_.h, bandRect.h) : 0;
    int32_t w = 0, h = 0, s = 0;
    const bool lit = LightStripSize(light_, lightRect_, offset_, w, h, s);
    const uint32_t *plain = nullptr, *mirrored = nullptr;
    if (lit && y < h) LightRows(*light_, lightRect_, h, y, plain, mirrored);
    const uint32_t* picture = picture_ && y < pictureH ? picture_->PixelAt(pictureRect_.x, pictureRect_.y + y) : nullptr;
    // A light of one colour is read as its alpha bytes.
    const uint8_t* plainAlpha = plain && mirrored && y < h && w == notedW_ && h == notedH_ ? LightAlphaRow(y) : nullptr;
    const uint8_t* mirroredAlpha = plainAlpha ? LightAlphaRow(h - 1 - y) : nullptr;
    // out and under start at column x0.
    out -= x0;
    under -= x0;
    // Columns [a0, a1) without a text: the band's pixels straight over under.
    const auto compose = [&](int32_t a0, int32_t a1) {
        BandRowSpans(
            picture != nullptr, pictureW, bandRect.w, plain && mirrored, w, s, a0, a1,
            [&](int32_t a, int32_t b, int32_t c, bool withPicture) {
                if (plainAlpha && mirroredAlpha) {
                    kernels::LitBandRunOverFromAlpha(out + a, under + a, withPicture ? picture + a : nullptr, plainAlpha + c,
                                                     mirroredAlpha + c, lightColour_, static_cast<std::size_t>(b - a),
                                                     kLightAlpha, g, sse2);
                    return;
                }
                kernels::LitBandRunOver(out + a, under + a, withPicture ? picture + a : nullptr, plain + c, mirrored + c,
                                        static_cast<std::size_t>(b - a), kLightAlpha, g, sse2);
            },
            [&](int32_t a, int32_t b) {
                kernels::BlendLayerRunFrom(out + a, under + a, picture + a, static_cast<std::size_t>(b - a), g, sse2);
            },
            // Cleared pixels blended over the picture under them leave it.
            [&](int32_t a, int32_t b) { std::memcpy(out + a, under + a, static_cast<std::size_t>(b - a) * sizeof(uint32_t)); });
    };
    if (!text) {
        compose(x0, x1);
        return true;
    }
    compose(x0, textX0);
    compose(textX1, x1);
    // (The text is blended as Rows blends it: in the arithmetic the blits run now.)
    const bool textSse2 = GetSse2Flag() != 0;
    if (!(plain && mirrored) || (plainAlpha && mirroredAlpha)) {
        // The text's columns in the same one pass, the text blended over each band pixel on its
        // way: a light of one colour as its alpha bytes, no light, the picture or cleared pixels.
        const auto over = [&](int32_t a, int32_t b, const uint32_t* from, const uint8_t* first, const uint8_t* second) {
            kernels::LitTextBandRunOverFromAlpha(out + a, under + a, from, first, second, lightColour_, text + (a - textX0),
                                                 textAlpha_, textSse2, static_cast<std::size_t>(b - a), kLightAlpha, g,
                                                 sse2);
        };
        BandRowSpans(
            picture != nullptr, pictureW, bandRect.w, plain && mirrored, w, s, textX0, textX1,
            [&](int32_t a, int32_t b, int32_t c, bool withPicture) {
                over(a, b, withPicture ? picture + a : nullptr, plainAlpha + c, mirroredAlpha + c);
            },
            [&](int32_t a, int32_t b) { over(a, b, picture + a, nullptr, nullptr); },
            [&](int32_t a, int32_t b) { over(a, b, nullptr, nullptr, nullptr); });
        return true;
    }
    // The text's columns under a light of many colours: the band's pixels made in a row of
    // their own, the text blended over them at its alpha, and the result over under.
    static std::array<uint32_t, kTacticBandW> made, texted;
    const auto n = static_cast<std::size_t>(textX1 - textX0);
    BandRowColumns(made.data(), picture, pictureW, bandRect.w, plain, mirrored, w, s, textX0, textX1);
    kernels::BlendLayerRunFrom(texted.data() + textX0, made.data() + textX0, text, n, textAlpha_, textSse2);
    kernels::BlendLayerRunFrom(out + textX0, under + textX0, texted.data() + textX0, n, g, sse2);
    return true;
}

void RegisterTacticRedraws(StepRedrawTableT& table) {
    table[static_cast<std::size_t>(CutInRedraw::TacticBand)] = &DrawTacticBand;
}

}  // namespace battle::screen
