/*
 * Plays a soldier's walk between two city icons as an animation that blocks its caller.
 * PlayInvasionEffect builds the effect on the stack, sets it up and calls Step until it returns
 * false. Each Step advances the clock, and DrawAt then recolours the sheet frame of that moment
 * into the figure's own surface, puts it on the path and sets its alpha before StepFrame runs the
 * frame. Step and DrawAt do nothing until Setup has set setUp_. The march sound's channel is kept
 * in channel_, and each ending of the march stops it.
 */
#include "strategy/screen/ambience/InvasionEffect.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/AnimeManager.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/surface/KeyRecolour.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/ForceMap.h"

namespace {

constexpr int32_t kCities = 40;
constexpr std::array<Keyframe, 4> kMarchAlpha{{{0, 0}, {300, 255}, {1700, 255}, {static_cast<int32_t>(kMarchMs), 0}}};

bool ButtonHeld(uint32_t button) { return MainWindowActive() != 0 && IsKeyDown(button) != 0; }

}  // namespace

// Sorts by slope in 1/256 units, so 512 is a slope of 2 and 128 a half. (100, 50) gives s = 128
// and facing 2; (-100, -50) also gives 128, but on the left that is 7. A level move gives 3 to the
// right and 8 to the left, and no move at all gives 0.
int32_t GetMarchDirection(int32_t dx, int32_t dy) {
    if (dx == 0) return dy >= 0 ? 0 : 6;
    const int64_t s = int64_t{dy} * 256 / dx;
    if (dx > 0) {
        if (s > 512) return 0;
        if (s > 128) return 1;
        if (s > 0) return 2;
        if (s > -128) return 3;
        if (s > -512) return 4;
        return 5;
    }
    if (s >= 512) return 6;
    if (s >= 128) return 7;
    if (s >= 0) return 8;
    if (s >= -128) return 9;
    if (s >= -512) return 10;
    return 11;
}

CTacInvasionEff::CTacInvasionEff(CGameData& db) : db_(db) {}

CTacInvasionEff::~CTacInvasionEff() { Release(); }

void CTacInvasionEff::ResetState() {
    colour_ = {0xFF, 0xFF, 0xFF, 0xFF};
    origin_ = target_ = -1;
    start_ = last_ = elapsed_ = 0;
    started_ = false;
    position_ = {};
    channel_ = -1;
}

bool CTacInvasionEff::Setup(CView* parent, int32_t origin, int32_t target) {
    // Makes a second Setup start afresh: the earlier view, figure and sound go first.
    Release();
    const CVexorAnimeManager* anime = GetAnimeManager();
    if (!anime || !anime->Ready()) return false;
    const CVexorDisplayManager* d = GetDisplayManager();
    CView::Setup(&zngl::SystemAllocator(), 0, kMarchPriority, {0, 0, d ? d->Width() : 0, d ? d->Height() : 0}, parent);
    // Set before the figure's surface is made, so that Release also undoes the view when a later
    // step of Setup fails.
    setUp_ = true;
    // The figure's surface is as large as the whole sheet, so each frame cut from the sheet fits
    // at its top left corner.
    const CVexorSurface* sheet = anime->Sheet();
    if (figure_.CreateSurface(&zngl::SystemAllocator(), {0, 0}, kMarchPriority + 1, {sheet->width, sheet->height}, this,
                              false) == 0)
        return false;
    figure_.SetVisible(false);
    AttachSprites();
    ResetState();
    origin_ = origin;
    target_ = target;
    const CCity* city = FindCity(db_, origin);
    if (!city) return false;
    // The owner's main colour, each channel rounded down to a multiple of 4; a city
    // without an owner, or an owner without a colour, marches in white.
    if (const CForce* f = FindForce(db_, city->GetForceId())) {
        // The low byte is blue: 0x00FF8203 becomes blue 0x00, green 0x80, red 0xFC.
        const uint32_t c = GetForceColour(f->Get(ForceField::colour), kShadeMain);
        if (c != 0)
            colour_ = {static_cast<uint8_t>(c & 0xFC), static_cast<uint8_t>((c >> 8) & 0xFC),
                       static_cast<uint8_t>((c >> 16) & 0xFC), 0xFF};
    }
    return true;
}

void CTacInvasionEff::AttachSprites() {
    figure_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CTacInvasionEff::DetachSprites() {
    figure_.RemoveFromScreen();
    return CView::DetachSprites();
}

// Does its work once per Setup, because the flag is cleared first; the destructor may therefore
// follow an explicit Release.
void CTacInvasionEff::Release() {
    if (!setUp_) return;
    setUp_ = false;
    StopSound();
    DetachSprites();
    figure_.ReleaseSurface();
    CView::Release();
}

VxRect CTacInvasionEff::CityRect(int32_t city) const {
    const CForceMap* map = GetForceMap();
    if (!map || city < 0 || city >= kCities) return {};
    return map->IconRect(city);
}

void CTacInvasionEff::Start() {
    started_ = true;
    const VxRect a = CityRect(origin_);
    position_ = {a.x, a.y};
    if (channel_ < 0) channel_ = PlaySound(kMarchSound);
}

void CTacInvasionEff::StopSound() {
    if (channel_ >= 0) StopSoundChannel(channel_, 0);
    channel_ = -1;
}

bool CTacInvasionEff::AdvanceTime() {
    const uint32_t now = platform::NowMs();
    // All three at zero means the clock has not begun, so the first frame counts a step of 0
    // however long ago Setup ran.
    if (start_ == 0 && last_ == 0 && elapsed_ == 0) start_ = last_ = now;
    uint32_t step = now - last_;
    // Only the step is tripled, not the clock: a frame 16 ms after the last counts as 48 ms of
    // march.
    if (ButtonHeld(platform::vk::LButton)) step *= 3;
    elapsed_ += step;
    if (elapsed_ >= kMarchMs) {
        StopSound();
        return false;
    }
    last_ = now;
    return true;
}

bool CTacInvasionEff::Step() {
    if (!setUp_) return false;
    if (!started_) Start();
    if (!AdvanceTime()) return false;
    if (ButtonHeld(platform::vk::RButton)) {
        StopSound();
        return false;
    }
    DrawAt(elapsed_);
    if (StepFrame() != 0) {
        StopSound();
        return false;
    }
    return true;
}

VxPoint CTacInvasionEff::DrawFigureFrame(int32_t direction, uint32_t elapsed) {
    const CVexorAnimeManager* anime = GetAnimeManager();
    CVexorSurface* surface = figure_.OwnSurface();
    if (!anime || !anime->Ready() || !surface) return {};
    const std::span<const AnimeFrame> clip = anime->Table().Clip(kMarchFigureRow, direction);
    const int frame = CAnimeTable::FrameIndexAt(clip, elapsed, true);
    if (frame < 0) {
        figure_.SetVisible(false);
        return {};
    }
    const AnimeFrame& f = clip[static_cast<std::size_t>(frame)];
    RecolourFigureFrame(*surface, 0, 0, f.source.w, f.source.h, *anime->Sheet(), f.source,
                        {colour_[0], colour_[1], colour_[2]});
    figure_.SetSourceRect({0, 0, f.source.w, f.source.h});
    figure_.Invalidate();
    return f.hotSpot;
}

void CTacInvasionEff::DrawAt(uint32_t elapsed) {
    if (!setUp_ || !figure_.OwnSurface()) return;
    // Must come before DrawFigureFrame, which hides the figure again when the clip has no frame
    // for this time.
    figure_.SetVisible(true);
    const VxRect a = CityRect(origin_), b = CityRect(target_);
    const VxPoint hot = DrawFigureFrame(GetMarchDirection(b.x - a.x, b.y - a.y), elapsed);
    // The path joins the icons' centres, and the frame's hot spot is kept on it. An icon at (100,
    // 200) of 20 by 20 gives (110, 210); with a hot spot of (16, 40) the figure starts at (94,
    // 170).
    const KeyframePoint path[2] = {{0, a.x + a.w / 2, a.y + a.h / 2},
                                   {static_cast<int32_t>(kMarchMs), b.x + b.w / 2, b.y + b.h / 2}};
    const VxPoint at = InterpolateKeyframePoints(path, static_cast<int32_t>(elapsed));
    const VxRect& src = figure_.SourceRect();
    figure_.SetRect({at.x - hot.x, at.y - hot.y, src.w, src.h});
    figure_.SetAlpha(static_cast<uint8_t>(InterpolateKeyframes(kMarchAlpha, static_cast<int32_t>(elapsed))));
}

void CWindowInvasionEffect::PlayInvasionEffect(int32_t origin, int32_t target) {
    CTacInvasionEff march(db_);
    if (march.Setup(nullptr, origin, target)) {
        ++shown_;
        while (march.Step()) {
        }
    }
    // Also needed after a failed Setup, which can leave the view and the figure's surface behind.
    march.Release();
}
