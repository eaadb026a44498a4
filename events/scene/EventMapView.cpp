/*
 * Builds the event map's sprites once and then keeps them in step with an EventMapState. Setup
 * composes the pictures while their image set is held, falling back to plain fills where one is
 * missing, and leaves everything hidden. Refresh is then called with the state and an alpha; it
 * changes only colours, positions and visibility, and redraws a label when its text differs from
 * the remembered one. The marks share one strip surface and the plates one base surface, both
 * owned by the view, so Release detaches the sprites before it deletes them.
 */
#include "events/scene/EventMapView.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"

namespace {

constexpr uint32_t kStandInLand = 0xFF2E4A2Eu;
constexpr uint32_t kStandInSea = 0xFF1C2A3Au;
constexpr uint32_t kStandInCity = 0xFFC8C8C8u;
constexpr uint32_t kStandInMark = 0xFFFFC040u;
constexpr uint32_t kStandInBase = 0xC0201810u;
constexpr int32_t kLabelStyle = 7;
constexpr int32_t kLabelInsetX = 6;
constexpr int32_t kLabelInsetY = 14;

// The text and the number together form the key, so each missing city image gets its own line. The
// set is static and outlives the view: building the map again does not repeat a line.
void LogOnce(const char* what, int32_t id) {
    static std::set<std::pair<std::string, int32_t>> logged;
    if (logged.insert({what, id}).second) GetErrLog().Writef("event map: %s %d is missing\n", what, id);
}

// Returns null when either the surface or its pixels cannot be made; a surface without pixels is
// deleted here. The caller owns the result.
CVexorSurface* MakeSurface(int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(&zngl::SystemAllocator());
    if (s && !s->Create(w, h, &zngl::SystemAllocator())) {
        DeleteSurface(s);
        s = nullptr;
    }
    return s;
}

// A colour multiplier word at an alpha 0-255 over a colour's own alpha multiplier.
uint32_t AtAlpha(uint32_t colour, int32_t alpha) {
    // Only the top byte is scaled: a city tint's alpha 0x24 (36) at view alpha 128 becomes 18, and
    // at 255 the word comes back unchanged.
    const uint32_t a = (colour >> 24) * static_cast<uint32_t>(std::clamp(alpha, 0, 255)) / 255u;
    return a << 24 | (colour & 0x00FFFFFFu);
}

// Image set 140 held while the city and marker pictures are composed.
class HeldSet {
public:
    // The release is tied to a successful load, so it stays balanced on each way out of Setup, the
    // early failures included.
    explicit HeldSet(int32_t set) : set_(set), held_(LoadImageSet(set) != 0) {}
    ~HeldSet() {
        if (held_) ReleaseImageSet(set_);
    }
    bool Held() const { return held_; }

private:
    int32_t set_;
    bool held_;
};

}  // namespace

bool CEvMapView::DrawLand(CVexorSurface& target) {
    constexpr std::size_t kBytes = std::size_t{kEventMapWidth} * kEventMapHeight * 4;
    CArchiveInputStream in;
    // The picture is raw pixels without a header, 1280 x 960 x 4 = 4915200 bytes. Another size
    // would shift the rows, so it is treated as missing.
    if (in.OpenPreloaded(kEventMapImage) && in.GetSize() == kBytes) {
        CVexorSurface land;
        if (land.Create(kEventMapWidth, kEventMapHeight, &zngl::SystemAllocator(), CVexorSurface::Init::Uncleared)) {
            bool read = true;
            // Row by row from the stream's position (the surface's rows are `pitch` apart).
            for (int32_t y = 0; y < kEventMapHeight && read; ++y)
                read = in.Read(land.PixelAt(0, y), std::size_t{kEventMapWidth} * 4) == std::size_t{kEventMapWidth} * 4;
            if (read) {
                target.CopyScaled({0, 0, target.width, target.height}, &land, {0, 0, kEventMapWidth, kEventMapHeight});
                return true;
            }
        }
    }
    LogOnce("land picture", kEventMapImage);
    target.FillRect({0, 0, target.width, target.height}, kStandInSea, 0);
    for (int c = 0; c < kMapCityCount; ++c) {
        const MapRect& r = kMapCityRects[c];
        // Scaled but not offset: the target is the map's own surface, whose corner is 0,0. The
        // city sprites in Setup stand on the screen and therefore add the placement's x and y.
        const float s = placement_.scale;
        target.FillRect({static_cast<int32_t>(static_cast<float>(r.x) * s), static_cast<int32_t>(static_cast<float>(r.y) * s),
                         static_cast<int32_t>(static_cast<float>(r.w) * s), static_cast<int32_t>(static_cast<float>(r.h) * s)},
                        kStandInLand, 0);
    }
    return false;
}

bool CEvMapView::Setup(const EventMapPlacement& placement, int32_t priority) {
    // Lets Setup be called again on a built view; the old surfaces and sprites go first.
    Release();
    placement_ = placement;
    if (!background_.CreateSurface(&zngl::SystemAllocator(), {placement.x, placement.y}, priority, {placement.w, placement.h},
                                   nullptr, true))
        return false;
    landLoaded_ = DrawLand(*background_.OwnSurface());
    background_.Invalidate();
    background_.SetVisible(false);
    background_.AddToCurrentScreen();

    const HeldSet set(kEventMapImageSet);
    if (!set.Held()) LogOnce("image set", kEventMapImageSet);
    citiesLoaded_ = true;
    for (int c = 0; c < kMapCityCount; ++c) {
        const MapRect& m = kMapCityRects[c];
        const float s = placement.scale;
        // The same truncation as EventMapState::CityRect, except that width and height are at
        // least 1, so a strongly reduced map never asks for an empty surface.
        const VxRect r{placement.x + static_cast<int32_t>(static_cast<float>(m.x) * s),
                       placement.y + static_cast<int32_t>(static_cast<float>(m.y) * s),
                       std::max(1, static_cast<int32_t>(static_cast<float>(m.w) * s)),
                       std::max(1, static_cast<int32_t>(static_cast<float>(m.h) * s))};
        CImageSprite& city = cities_[static_cast<std::size_t>(c)];
        if (!city.CreateSurface(&zngl::SystemAllocator(), {r.x, r.y}, priority + 1, {r.w, r.h}, nullptr, true)) {
            Release();
            return false;
        }
        CVexorSurface* surface = city.OwnSurface();
        if (!set.Held() || !BuildFramedSurface(kFirstMapCityImage + c, kFirstMapCityImage + c, &surface, {0, 0, r.w, r.h},
                                               FrameLayout::Auto, &zngl::SystemAllocator(), BlitOp::Copy)) {
            // When the whole set is missing, its single line above is enough; without this test
            // each city would add another. One failed city is enough to clear citiesLoaded_.
            if (set.Held()) LogOnce("city image", kFirstMapCityImage + c);
            citiesLoaded_ = false;
            surface->FillRect({0, 0, r.w, r.h}, kStandInCity, 0);
        }
        city.SetScaleMode(0);
        city.Invalidate();
        city.SetVisible(false);
        city.AddToCurrentScreen();
        // Colour 0 and force -1 belong together: a city without a force matches the remembered
        // value in Refresh, needs no lookup and stays hidden.
        cityColour_[static_cast<std::size_t>(c)] = 0;
        cityForce_[static_cast<std::size_t>(c)] = -1;
    }

    strip_ = MakeSurface(kMarkerFrameWidth * kMarkerFrames, kMarkerFrameHeight);
    base_ = MakeSurface(kMarkerBaseWidth, kMarkerBaseHeight);
    if (!strip_ || !base_) {
        Release();
        return false;
    }
    markersLoaded_ = set.Held() &&
                     BuildFramedSurface(kMarkerStripImage, kMarkerStripImage, &strip_, {0, 0, strip_->width, strip_->height},
                                        FrameLayout::Auto, &zngl::SystemAllocator(), BlitOp::Copy) &&
                     BuildFramedSurface(kMarkerBaseImage, kMarkerBaseImage, &base_, {0, 0, base_->width, base_->height},
                                        FrameLayout::Auto, &zngl::SystemAllocator(), BlitOp::Copy);
    if (!markersLoaded_) {
        if (set.Held()) LogOnce("marker picture", kMarkerStripImage);
        // A plain mark that grows through the strip's frames, on a dark plate.
        strip_->Clear();
        for (int f = 0; f < kMarkerFrames; ++f) {
            // The side of the square grows from 6 in frame 0 to 14 in frame 8. Each is centred in
            // its 44 x 36 cell: frame 0 starts at 19,15 and frame 8 at 367,11.
            const int32_t half = 6 + f;
            strip_->FillRect({f * kMarkerFrameWidth + kMarkerFrameWidth / 2 - half / 2, kMarkerFrameHeight / 2 - half / 2, half, half},
                             kStandInMark, 0);
        }
        base_->FillRect({0, 0, base_->width, base_->height}, kStandInBase, 0);
    }
    MarkSurfaceWritten(*strip_);
    MarkSurfaceWritten(*base_);
    for (int m = 0; m < kMapMarkers; ++m) {
        CVexorSprite& mark = marks_[static_cast<std::size_t>(m)];
        // The marks all show the one strip and differ only in source and screen rectangle, whereas
        // a label needs a surface of its own for its text.
        mark.Create(strip_, priority + 3, nullptr, kSpriteOpAlphaBlend);
        mark.SetSourceRect({0, 0, kMarkerFrameWidth, kMarkerFrameHeight});
        mark.SetRect({0, 0, kMarkerFrameWidth, kMarkerFrameHeight});
        mark.SetVisible(false);
        mark.AddToCurrentScreen();
        CVexorSprite& base = bases_[static_cast<std::size_t>(m)];
        base.Create(base_, priority + 2, nullptr, kSpriteOpAlphaBlend);
        base.SetVisible(false);
        base.AddToCurrentScreen();
        CFontSprite& label = labels_[static_cast<std::size_t>(m)];
        if (!label.CreateSurface(&zngl::SystemAllocator(), {0, 0}, priority + 4, {kMarkerBaseWidth, kMarkerBaseHeight}, nullptr)) {
            Release();
            return false;
        }
        label.SetVisible(false);
        label.AddToCurrentScreen();
        labelText_[static_cast<std::size_t>(m)].clear();
    }
    return true;
}

// Serves the destructor, a new Setup and a Setup that failed halfway, so it has to cope with a
// partly built view. Marks and bases leave the screen and are reset before strip_ and base_ are
// deleted, since they would otherwise still refer to them.
void CEvMapView::Release() {
    for (CFontSprite& l : labels_) l.ReleaseSurface();
    for (CVexorSprite& s : marks_) {
        s.RemoveFromScreen();
        s.Reset();
    }
    for (CVexorSprite& s : bases_) {
        s.RemoveFromScreen();
        s.Reset();
    }
    for (CImageSprite& c : cities_) c.ReleaseSurface();
    background_.ReleaseSurface();
    DeleteSurface(strip_);
    DeleteSurface(base_);
    // Cleared so that a second Release does not delete the same surfaces again.
    strip_ = nullptr;
    base_ = nullptr;
    // Text kept here would equal the next label after a rebuild, and Refresh would leave the new
    // surface blank.
    for (std::string& t : labelText_) t.clear();
}

void CEvMapView::Refresh(CGameData& db, const EventMapState& state, int32_t alpha, bool shown) {
    if (!Built()) return;
    shown = shown && alpha > 0;
    // The land is opaque: copied while the view is fully shown, blended while it fades.
    background_.SetOperator(alpha >= 255 ? kSpriteOpCopy : kSpriteOpAlphaBlend);
    // The alpha comes from the caller, not from state.Alpha(). At 128 the multiplier becomes
    // 0x20404040.
    background_.SetColour(AtAlpha(0x40404040u, alpha));
    background_.SetVisible(shown);
    for (int c = 0; c < kMapCityCount; ++c) {
        CImageSprite& city = cities_[static_cast<std::size_t>(c)];
        uint32_t& colour = cityColour_[static_cast<std::size_t>(c)];
        int32_t& was = cityForce_[static_cast<std::size_t>(c)];
        const int32_t force = state.CityForce(c);
        // The tint is looked up only when the city's force changes hands.
        if (force != was) {
            was = force;
            colour = CityTint(db, force);
        }
        city.SetColour(AtAlpha(colour, alpha));
        // CityTint gives 0 both for no force and for one that does not exist, so this one test
        // hides the city in either case.
        city.SetVisible(shown && colour != 0);
    }
    const int32_t frame = state.MarkerFrame();
    for (int m = 0; m < kMapMarkers; ++m) {
        const MapMarker& mk = state.Marker(m);
        CVexorSprite& mark = marks_[static_cast<std::size_t>(m)];
        CVexorSprite& base = bases_[static_cast<std::size_t>(m)];
        CFontSprite& label = labels_[static_cast<std::size_t>(m)];
        const bool placed = shown && mk.Placed();
        if (placed) {
            mark.SetSourceRect({frame * kMarkerFrameWidth, 0, kMarkerFrameWidth, kMarkerFrameHeight});
            // The mark is centred on the point; plate and label start at its right edge, level
            // with its top. For a marker at 500,300 the mark spans 478-522 by 282-318, and the
            // plate begins at 522,282.
            mark.SetRect({mk.x - kMarkerFrameWidth / 2, mk.y - kMarkerFrameHeight / 2, kMarkerFrameWidth, kMarkerFrameHeight});
            base.SetRect({mk.x + kMarkerFrameWidth / 2, mk.y - kMarkerFrameHeight / 2, kMarkerBaseWidth, kMarkerBaseHeight});
            label.SetRect({mk.x + kMarkerFrameWidth / 2, mk.y - kMarkerFrameHeight / 2, kMarkerBaseWidth, kMarkerBaseHeight});
            std::string& text = labelText_[static_cast<std::size_t>(m)];
            // Text is drawn only for a placed marker whose label changed. A hidden marker keeps
            // its old text, and a marker that returns with the same label costs no drawing.
            if (text != mk.label) {
                text = mk.label;
                CVexorSurface* s = label.OwnSurface();
                s->Clear();
                if (!text.empty()) {
                    CTextArea area;
                    area.InitOnSurface(s);
                    area.ApplyTextStyle(kLabelStyle);
                    area.SetFontSize(0);
                    area.DrawTextAt(kLabelInsetX, kLabelInsetY, text.c_str(), 0);
                }
                label.Invalidate();
            }
        }
        const uint32_t colour = AtAlpha(0x40404040u, alpha);
        mark.SetColour(colour);
        base.SetColour(colour);
        label.SetColour(colour);
        mark.SetVisible(placed);
        // A marker without a label shows its mark alone, without an empty plate beside it.
        base.SetVisible(placed && !mk.label.empty());
        label.SetVisible(placed && !mk.label.empty());
    }
}
