/*
 * Draws one gauge out of separate sprites: a background, value pips, a number, held markers, a
 * fort marker, a moving light and flash bursts. The setters store the state and refresh what
 * shows, while Step advances two clocks, one that moves the light round and round and one that
 * runs the flash after an animated change of the held count. Sprites stand in absolute coordinates
 * worked out from the parent window by Abs, so Relayout has to follow a move of that window.
 * SetVisible rebuilds the resting picture from the stored value, held count and fort flag.
 */
#include "battle/screen/panels/TacticGauge.h"

#include <algorithm>

#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace battle::screen {

namespace {
// Which half of a two-look picture a sprite shows.
constexpr int32_t kWhole = 0, kLeftHalf = 1, kRightHalf = 2;
// The bursts' places: row 1 x 54 + 81 c, row 2 x 58 + 81 c (+ 12 compact); y by mode and
// direction (full rising, full falling, compact rising, compact falling).
constexpr int32_t kBurstRowY[4][2] = {{120, 117}, {108, 114}, {76, 73}, {64, 70}};

// The smallest rectangle of the surface outside which every pixel is clear (alpha 0); empty
// for a clear surface.
VxRect UnclearBounds(const CVexorSurface& s) {
    // The bounds start inside out, so the first unclear pixel sets them, and x1 still at -1 at the
    // end means none was found.
    int32_t x0 = s.width, x1 = -1, y0 = s.height, y1 = -1;
    for (int32_t y = 0; y < s.height; ++y) {
        const uint32_t* row = s.PixelAt(0, y);
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < s.width; ++x)
            if (row[x] >> 24) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        // Rows are read downwards, so the latest unclear row is the lowest and needs no max.
        y1 = y;
    }
    // Both ends are inclusive: unclear columns 3 to 7 give a width of 5.
    return x1 < 0 ? VxRect{0, 0, 0, 0} : VxRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

VxPoint TacticGauge::Abs(int32_t x, int32_t y) const {
    const VxPoint o = parent_ ? parent_->GetAbsolutePosition() : VxPoint{0, 0};
    return {o.x + x, o.y + y};
}

// Sets the rectangle only when it differs, so calling this on every frame with an unchanged place
// does not touch the sprite.
void TacticGauge::Place(CVexorSprite& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    const VxPoint a = Abs(x, y);
    const VxRect r{a.x, a.y, w, h};
    const VxRect& now = s.CoveredRect();
    if (now.x != r.x || now.y != r.y || now.w != r.w || now.h != r.h) s.SetRect(r);
}

// When the picture is missing the sprite keeps its old surface and source; the zero size handed
// back makes the Place that follows give it an empty rectangle.
bool TacticGauge::Take(CVexorSprite& s, int32_t id, int32_t half, int32_t& w, int32_t& h) {
    VxRect r;
    CVexorSurface* p = FindWidgetImage(id, &r);
    if (!p) {
        w = h = 0;
        return false;
    }
    if (half != kWhole) {
        // Integer halves: a picture 47 wide gives two halves of 23, the right one starting at
        // column 23, and the last column is left out.
        r.w /= 2;
        if (half == kRightHalf) r.x += r.w;
    }
    if (s.Surface() != p) s.SetSurface(p);
    s.SetSourceRect(r);
    w = r.w;
    h = r.h;
    return true;
}

void TacticGauge::Show(CVexorSprite& s, bool on) {
    if (s.IsVisible() != on) s.SetVisible(on);
}

int TacticGauge::Create(zngl::IMemoryAllocator* allocator, CView* parent, bool full, int32_t x, int32_t y, int32_t b) {
    // Creating a gauge twice first takes the old sprites off the screen.
    Release();
    full_ = full;
    allocator_ = allocator;
    parent_ = parent;
    x_ = x;
    y_ = y;
    // Without the digit fonts the gauge shows no number (its pips still show the value).
    number_.Create(1, allocator, 2, -4, 2, 0x503, parent, x + 6, y + 2);
    number_.SetNumber(std::min(value_, kMaxNumber));
    BuildSprites(b);
    // The held count and value start from zero here, so the owner sets them after Create; set
    // before it they would be lost.
    held_ = 0;
    value_ = 0;
    state_ = kIdle;
    created_ = true;
    return 1;
}

void TacticGauge::BuildSprites(int32_t b) {
    int32_t w = 0, h = 0;
    // The background; a plain bar stands in for a missing picture (logged by the lookup).
    const VxPoint at = Abs(x_, y_);
    // The fills run only when the picture could not be set and a surface for the bar could be
    // made.
    if (!back_.SetImage(at, b + 1, kGaugeBackImage, parent_, allocator_) &&
        back_.CreateSurface(allocator_, at, b + 1, {kGaugeStandInW, kGaugeStandInH}, parent_, true)) {
        back_.OwnSurface()->FillRect({0, 0, kGaugeStandInW, kGaugeStandInH}, 0xFF282420u, 0);
        back_.OwnSurface()->FillRect({36, 2, kGaugeStandInW - 40, kGaugeStandInH - 4}, 0xFF504840u, 0);
    }
    back_.AddToCurrentScreen();
    Show(back_, true);
    for (int32_t i = 0; i < kPips; ++i) {
        CVexorSprite& s = pips_[static_cast<std::size_t>(i)];
        // Bound with an empty rectangle because the size is known only after Take; Place then
        // gives the real one.
        s.Bind(b + 2, {0, 0, 0, 0}, parent_, kSpriteOpAlphaBlend);
        Take(s, kGaugePipImage, kWhole, w, h);
        pipImage_[static_cast<std::size_t>(i)] = kGaugePipImage;
        // Pips stand 23 apart with 7 more after each third one: pip 0 at +36, pip 3 at 36 + 69 + 7
        // = +112, pip 11 at 36 + 253 + 21 = +310. SetPipImage and Relayout repeat this sum, so the
        // three have to change together.
        Place(s, x_ + 36 + 23 * i + 7 * (i / 3), y_ + 2, w, h);
        s.AddToCurrentScreen();
        Show(s, false);
    }
    // The marker pictures hold two looks side by side: the left half is for full mode, the right
    // half for compact mode.
    const int32_t half = full_ ? kLeftHalf : kRightHalf;
    for (int32_t i = 0; i < kMarkers; ++i) {
        CVexorSprite& s = markers_[static_cast<std::size_t>(i)];
        s.Bind(0x501, {0, 0, 0, 0}, parent_, kSpriteOpAlphaBlend);
        Take(s, kGaugeHeldMarkerImage, half, w, h);
        Place(s, x_ + 11 + 9 * i, y_ + 17, w, h);
        s.AddToCurrentScreen();
        Show(s, false);
    }
    // Stands nearly where the first held marker does (+6, +13 against +11, +17); ApplyFortRule
    // shows at most one of the two.
    fort_.Bind(0x501, {0, 0, 0, 0}, parent_, kSpriteOpAlphaBlend);
    Take(fort_, kGaugeFortMarkerImage, half, w, h);
    Place(fort_, x_ + 6, y_ + 13, w, h);
    fort_.AddToCurrentScreen();
    Show(fort_, false);
    // The flowing light draws into its own surface of the first level picture's size.
    VxRect level;
    const VxPoint size = FindWidgetImage(kGaugeLevelImages[0], &level) ? VxPoint{level.w, level.h} : VxPoint{0, 0};
    // The place given here is provisional: UpdateFlow places the light whenever a count is held.
    flowMade_ = flow_.CreateSurface(allocator_, Abs(0, 0), b + 3, size, parent_, true) != 0;
    // No level picture has id 0 and no offset is -1, so the next flow update is sure to draw.
    drawnLevel_ = 0, drawnOffset_ = -1, drawnSurface_ = nullptr;
    flowShown_ = {};
    if (!flowMade_) {
        GetErrLog().Writef("tactic gauge: no surface for the flowing light\n");
        return;  // the bursts are not built either
    }
    flow_.AddToCurrentScreen();
    if (CVexorSurface* src = GetImageSurface(kGaugeLevelImages[0], &level))
        flow_.OwnSurface()->Blit(src, {0, 0, level.w, level.h}, level, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    for (int32_t i = 0; i < kBursts; ++i) {
        CVexorSprite& s = bursts_[static_cast<std::size_t>(i)];
        s.Bind(b + 10, {0, 0, 0, 0}, parent_, kSpriteOpAlphaBlend);
        // Gives the sprite a surface and a source size, which ResetAnimation and Relayout read
        // back. The recorded id of 0 still makes the flash take its own first frame.
        Take(s, kGaugeBurstRow1Image + kGaugeBurstRisingShift, kWhole, w, h);
        burstImage_[static_cast<std::size_t>(i)] = 0;
        s.AddToCurrentScreen();
        Show(s, false);
    }
}

void TacticGauge::Release() {
    // These sprites show looked-up pictures, so they leave the screen and just drop the pointer;
    // the background and the light go through ReleaseSurface instead.
    auto off = [](CVexorSprite& s) {
        s.RemoveFromScreen();
        s.Reset();
        s.SetSurface(nullptr);
    };
    if (created_) {
        back_.ReleaseSurface();
        for (CVexorSprite& s : pips_) off(s);
        for (CVexorSprite& s : markers_) off(s);
        off(fort_);
        for (CVexorSprite& s : bursts_) off(s);
        flow_.ReleaseSurface();
    }
    number_.Destroy();
    flowMade_ = false;
    // Forgets what the light's surface held, so a gauge created again does not take an old drawing
    // for its own.
    drawnLevel_ = 0, drawnOffset_ = -1, drawnSurface_ = nullptr;
    flowShown_ = {};
    created_ = false;
}

// The spacing here is not that of BuildSprites: there the pips stand at b + 2 and the light at b +
// 3, here both stand at p + 2, and the markers leave their fixed 0x501. A call therefore changes
// the order between layers as well as the base.
void TacticGauge::SetPriority(int32_t p) {
    if (!created_) return;
    back_.SetPriority(p + 1);
    for (CVexorSprite& s : pips_) s.SetPriority(p + 2);
    number_.SetPriority(p + 2);
    for (CVexorSprite& s : markers_) s.SetPriority(p + 1);
    fort_.SetPriority(p + 1);
    flow_.SetPriority(p + 2);
    for (CVexorSprite& s : bursts_) s.SetPriority(p + 5);
}

// The fort marker takes the place of marker 0 while the flag is set, and shows only with at least
// one held object. Callers run this after their loop over the markers, because that loop shows
// marker 0 by the count alone.
void TacticGauge::ApplyFortRule(int32_t held, bool v) {
    if (fortFlag_) {
        Show(fort_, v && held >= 1);
        Show(markers_[0], false);
    } else {
        Show(markers_[0], v && held > 0);
        Show(fort_, false);
    }
}

void TacticGauge::SetVisible(bool v) {
    // Stored even when nothing is created.
    visible_ = v;
    if (!created_) return;
    Show(back_, v);
    for (int32_t i = 0; i < kPips; ++i) Show(pips_[static_cast<std::size_t>(i)], v && i < value_);
    number_.SetShown(v);
    number_.SetNumber(std::clamp(value_, 0, kMaxNumber));
    for (int32_t i = 0; i < kMarkers; ++i) Show(markers_[static_cast<std::size_t>(i)], v && i < held_);
    ApplyFortRule(held_, v);
    if (flowMade_) Show(flow_, v && held_ > 0);
    // Bursts are hidden whatever v is. During a flash the next Step shows the running ones again
    // through UpdateBurstRow, and SetPipImage brings back the flashing pips.
    for (CVexorSprite& s : bursts_) Show(s, false);
}

void TacticGauge::SetValue(int32_t value) {
    value_ = std::max(value, 0);
    if (!created_) return;
    // While the pips flash they all show; otherwise those below the value.
    for (int32_t i = 0; i < kPips; ++i) {
        // A pip with any picture but the plain one is in a flash; without this test a value set on
        // each frame would hide the upper pips in the middle of it.
        const bool flash = pipImage_[static_cast<std::size_t>(i)] != kGaugePipImage;
        Show(pips_[static_cast<std::size_t>(i)], visible_ && (flash || i < value_));
    }
    number_.SetNumber(std::min(value_, kMaxNumber));
}

void TacticGauge::SetFortFlag(bool on) {
    fortFlag_ = on;
    // Passing the present visibility hides or shows nothing as a whole; it is a refresh that swaps
    // the fort marker and marker 0.
    if (created_) SetVisible(visible_);
}

void TacticGauge::Step(uint32_t elapsed) {
    if (!created_) return;
    // The light moves in every state, while the flash clock runs only between an animated change
    // and its end.
    UpdateFlow(elapsed);
    if (state_ == kRising || state_ == kFalling) AdvanceAnimation(elapsed);
}

void TacticGauge::UpdateFlow(uint32_t elapsed) {
    // Summed in 64 bits so that a huge elapsed time cannot wrap before the remainder is taken.
    // Phase 2300 plus 200 ms gives 100. The phase also runs on while nothing is held, so the light
    // comes back in step with the clock and not at its start.
    phase_ = static_cast<uint32_t>((uint64_t{phase_} + elapsed) % kFlowPeriod);
    if (!flowMade_) return;
    if (held_ <= 0) {
        Show(flow_, false);
        flowLevel_ = 0;
        return;
    }
    // Two counts share a picture: 1-2 take the first, 3-4 the second, 5-6 the third. Within a pair
    // the even count doubles the speed, so each step of the held count looks different.
    flowLevel_ = kGaugeLevelImages[std::min((held_ - 1) / 2, 2)];
    const uint32_t speed = (held_ % 2) ? 1 : 2;
    Show(flow_, visible_);
    const uint32_t w = static_cast<uint32_t>(back_.SourceRect().w);
    // A background without width would make the remainder below divide by zero.
    if (w == 0) return;
    // Unsigned, the division first: the light crosses the width once a period at odd
    // counts and twice at even ones.
    const uint32_t offset = (w * speed * phase_ / kFlowPeriod) % w;
    // For example, with a width of 340, an even count and phase 1800: 340 * 2 * 1800 / 2400 = 510,
    // and 510 % 340 = 170, halfway through the second crossing.
    flowOffset_ = static_cast<int32_t>(offset);
    CVexorSurface* s = flow_.OwnSurface();
    // The light's picture depends on its level and offset alone: drawn again only when
    // either changed since it was drawn.
    if (s && (flowLevel_ != drawnLevel_ || flowOffset_ != drawnOffset_ || s != drawnSurface_)) {
        VxRect lr, mr;
        CVexorSurface* level = GetImageSurface(flowLevel_, &lr);
        // Another surface counts as a new level, since nothing is known of what it holds.
        const bool newLevel = flowLevel_ != drawnLevel_ || s != drawnSurface_;
        // A new level is drawn over the whole surface. The light shows nothing where its
        // level's picture is clear (the mask only takes alpha off, and a clear pixel blends to
        // nothing): the sprite covers the rest alone, so a step redraws the display only where
        // the light can be, and a step at the same level draws only there.
        VxRect area{0, 0, s->width, s->height};
        if (newLevel) {
            // The level's picture is copied over the whole surface when it covers it.
            if (!level || lr.w < s->width || lr.h < s->height) s->FillRect({0, 0, s->width, s->height}, 0, 0);
            if (level) s->Blit(level, {0, 0, lr.w, lr.h}, lr, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
            // Measured before the mask takes alpha off, so the bounds hold for every offset at
            // this level and not just for the present one.
            flowShown_ = UnclearBounds(*s);
        } else {
            // Copying the level again over this area puts back the alpha that the mask took off at
            // the last offset; without it the losses would add up from step to step.
            area = flowShown_;
            if (level && !RectEmpty(area))
                s->Blit(level, area, {lr.x + area.x, lr.y + area.y, area.w, area.h}, 255, kNeutralColour,
                        ScaleMode::OneToOne, BlitOp::Copy);
        }
        // The mask stays fixed against the gauge while the light moves: its alpha is taken
        // off the light's. The source is kept inside the mask's own picture.
        if (CVexorSurface* mask = GetImageSurface(kGaugeFlowMaskImage, &mr)) {
            const int32_t d = full_ ? 12 : 4;
            // A surface column c stands at window x = offset + c and reads mask column d + offset
            // + c. Mask column minus window x is therefore the constant d, which is what holds the
            // mask still while the sprite moves.
            const int32_t sx = d + static_cast<int32_t>(offset);
            // Cut at the mask's right and bottom edges: a mask 400 wide read from column 112
            // leaves at most 288 columns.
            const int32_t cw = std::min(s->width, mr.w - sx), ch = std::min(s->height, mr.h - 2);
            const VxRect a = cw > 0 && ch > 0 ? IntersectRect(area, VxRect{0, 0, cw, ch}) : VxRect{};
            // The source is shifted by a.x and a.y too, so a partial redraw reads the same mask
            // pixels as a full one.
            if (!RectEmpty(a))
                s->Blit(mask, a, {mr.x + sx + a.x, mr.y + 2 + a.y, a.w, a.h}, 255, 0x40000000u, ScaleMode::OneToOne,
                        BlitOp::Subtract);
        }
        MarkSurfaceWritten(*s);
        flow_.Invalidate();
        // Recorded after drawing, so the next update compares against what the surface really
        // holds.
        drawnLevel_ = flowLevel_;
        drawnOffset_ = flowOffset_;
        drawnSurface_ = s;
    }
    const VxRect shown = s ? flowShown_ : VxRect{0, 0, 0, 0};
    // The source is cut down to the unclear part and the place below moves by the same amount, so
    // the light does not jump when the bounds change with the level.
    if (!SameRect(flow_.SourceRect(), shown)) flow_.SetSourceRect(shown);
    Place(flow_, static_cast<int32_t>(offset) + shown.x, y_ - 1 + shown.y, shown.w, shown.h);
}

// The quiet form only stores the count, and the caller refreshes afterwards through SetFortFlag or
// SetVisible. The animated form is meant for a changed count: an equal one would take the falling
// branch.
void TacticGauge::SetHeldCount(int32_t n, bool animate) {
    n = std::clamp(n, 0, kMaxHeld);
    if (!animate || !created_) {
        held_ = n;
        return;
    }
    state_ = held_ < n ? kRising : kFalling;
    for (int32_t i = 0; i < kMarkers; ++i) Show(markers_[static_cast<std::size_t>(i)], visible_ && i < n);
    // Takes n and not held_, which still has the old count until the last line because the
    // direction above is read from it.
    ApplyFortRule(n, visible_);
    ResetAnimation(state_ == kRising);
    held_ = n;
}

void TacticGauge::AdvanceAnimation(uint32_t elapsed) {
    clock_ += elapsed;
    if (clock_ > kAnimationLength) {
        clock_ = 0;
        state_ = kIdle;
        // Brings back the plain pips and hides the bursts. The direction passed here matters
        // little: it sets only burst positions, and SetHeldCount sets those again at the next
        // change.
        ResetAnimation(true);
        return;
    }
    const bool rising = state_ == kRising;
    UpdatePipFlash(rising);
    UpdateBurstRow(0, rising);
    UpdateBurstRow(1, rising);
}

void TacticGauge::SetPipImage(int32_t id) {
    int32_t w = 0, h = 0;
    for (int32_t i = 0; i < kPips; ++i) {
        CVexorSprite& s = pips_[static_cast<std::size_t>(i)];
        // A picture is taken only on a change of id, so a flash step that lasts many frames looks
        // it up once.
        if (pipImage_[static_cast<std::size_t>(i)] != id) {
            Take(s, id, kWhole, w, h);
            Place(s, x_ + 36 + 23 * i + 7 * (i / 3), y_ + 2, w, h);
            pipImage_[static_cast<std::size_t>(i)] = id;
        }
        // A flash lights all twelve pips whatever the value is; the plain picture shows only those
        // below it.
        Show(s, visible_ && (id != kGaugePipImage || i < value_));
    }
}

void TacticGauge::UpdatePipFlash(bool rising) {
    int32_t id = kGaugePipImage;
    if (clock_ <= 800) {
        // At clock 650 the step is 2, so a loss shows 2712 + 2 = 2714 and a gain 2719. After 800
        // the plain pips are back while the bursts still play.
        const int32_t step = clock_ <= 500 ? 0 : clock_ <= 600 ? 1 : clock_ <= 700 ? 2 : 3;
        id = kGaugeFlashImage + step + (rising ? 5 : 0);
    }
    SetPipImage(id);
}

void TacticGauge::UpdateBurstRow(int32_t row, bool rising) {
    // Row 1: bursts 0-3, six frames from 600 + 100 k; row 2: bursts 4-7, ten from 700 + 100 k.
    const int32_t frames = row == 0 ? 6 : 10;
    const int32_t first = (row == 0 ? kGaugeBurstRow1Image : kGaugeBurstRow2Image) + (rising ? kGaugeBurstRisingShift : 0);
    // Signed and wider than the clock, because the differences below can go under zero and would
    // wrap as unsigned numbers.
    const int64_t clock = clock_;
    for (int32_t k = 0; k < 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(4 * row + k);
        const int64_t t = (row == 0 ? 600 : 700) + 100 * k;
        CVexorSprite& s = bursts_[i];
        // A burst shows its first frame from 100 ms before its time t. Burst 1 of row 1 has t =
        // 700 and shows from 600 to 1200; the last burst of row 2 has t = 1000 and ends at 1900,
        // inside the 2000 ms of the whole flash.
        if (clock < t - 100 || clock > t + 100 * (frames - 1)) {
            Show(s, false);
            burstImage_[i] = 0;
            continue;
        }
        // With t = 700, clock 700 gives frame 0, 701 to 800 give frame 1, and 1200 gives (1200 -
        // 700 - 1) / 100 + 1 = 5, the last of six.
        const int32_t f = clock <= t ? 0 : static_cast<int32_t>((clock - t - 1) / 100) + 1;
        const int32_t id = first + f;
        int32_t w = 0, h = 0;
        if (burstImage_[i] != id) {
            Take(s, id, kWhole, w, h);
            Place(s, burstAt_[i].x, burstAt_[i].y, w, h);
            burstImage_[i] = id;
        }
        Show(s, visible_);
    }
}

void TacticGauge::ResetAnimation(bool rising) {
    SetPipImage(kGaugePipImage);
    // Row of kBurstRowY: 0 full rising, 1 full falling, 2 compact rising, 3 compact falling.
    const int32_t kind = (full_ ? 0 : 2) + (rising ? 0 : 1);
    for (int32_t i = 0; i < kBursts; ++i) {
        const int32_t row = i / 4, c = i % 4;
        const int32_t x = (row == 0 ? 54 : 58) + 81 * c + (full_ ? 0 : 12);
        // Kept because UpdateBurstRow and Relayout place the bursts again from here without
        // knowing the direction.
        burstAt_[static_cast<std::size_t>(i)] = {x, kBurstRowY[kind][row]};
        CVexorSprite& s = bursts_[static_cast<std::size_t>(i)];
        Show(s, false);
        Place(s, x, kBurstRowY[kind][row], s.SourceRect().w, s.SourceRect().h);
        burstImage_[static_cast<std::size_t>(i)] = 0;
    }
}

// Sizes are read back from the sprites' source rectangles, so nothing is looked up again. The
// light is not placed here: UpdateFlow does it on the next Step while a count is held.
void TacticGauge::Relayout() {
    if (!created_) return;
    Place(back_, x_, y_, back_.SourceRect().w, back_.SourceRect().h);
    for (int32_t i = 0; i < kPips; ++i)
        Place(pips_[static_cast<std::size_t>(i)], x_ + 36 + 23 * i + 7 * (i / 3), y_ + 2,
              pips_[static_cast<std::size_t>(i)].SourceRect().w, pips_[static_cast<std::size_t>(i)].SourceRect().h);
    for (int32_t i = 0; i < kMarkers; ++i)
        Place(markers_[static_cast<std::size_t>(i)], x_ + 11 + 9 * i, y_ + 17, markers_[static_cast<std::size_t>(i)].SourceRect().w,
              markers_[static_cast<std::size_t>(i)].SourceRect().h);
    Place(fort_, x_ + 6, y_ + 13, fort_.SourceRect().w, fort_.SourceRect().h);
    for (int32_t i = 0; i < kBursts; ++i)
        Place(bursts_[static_cast<std::size_t>(i)], burstAt_[static_cast<std::size_t>(i)].x, burstAt_[static_cast<std::size_t>(i)].y,
              bursts_[static_cast<std::size_t>(i)].SourceRect().w, bursts_[static_cast<std::size_t>(i)].SourceRect().h);
    number_.Layout();
}

}  // namespace battle::screen
