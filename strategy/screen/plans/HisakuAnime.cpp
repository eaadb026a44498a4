/*
 * Plays the full-screen animation shown when a secret plan is used and resolved, and shows the
 * card that announces a plan on the map. The presentation class at the end owns one animation
 * window from BeginActivation to EndActivation and plays phase 0 and then phase 1 on it. Within a
 * phase, NextStep picks the step, DrawStep redraws it from elapsed time, and ComposeFrame lays the
 * result over a fixed black band in the surface the sprite shows. Setup must succeed before a
 * phase can play, and Release undoes it. The window keeps a pointer to the caller's record, so
 * that record must outlive the drawing.
 */
#include "strategy/screen/plans/HisakuAnime.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "ui/ForceMapService.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kSetPieces = 210, kSetBackdrops = 211, kSetBoxFrame = 70, kSetBackdropFrame = 212;
// The ids are not independent: the roll step draws kImageRollFirst + i for five pieces, so 3676 to
// 3680 must stay consecutive. GetHisakuResultImage returns 3687 to 3690 as plain numbers.
constexpr int32_t kImageOutcomeStrip = 3675, kImageRollFirst = 3676, kImageSlide = 3681, kImagePieceA = 3683,
                  kImagePieceB = 3684, kImageGauge = 3685, kImageGaugeCell = 3686, kImageWideStrip = 3691,
                  kImagePlateLeft = 3692, kImagePlateRight = 3693, kImageBackdrop = 3694, kImageStrip = 3695,
                  kImageStripPlayer = 3696, kImageStripEnemy = 3697, kImageRollBand = 3698, kImageBanners = 3699;
constexpr int32_t kBoxFrameFirst = 735, kBackdropFrameFirst = 3700;
constexpr int32_t kSoundActivation = 130, kSoundCounter = 144, kSoundRoll = 131, kSoundClash = 41, kSoundSweep = 40,
                  kSoundOutcome = 42, kSoundFavourable = 11, kSoundUnfavourable = 81;
constexpr int32_t kPriority = 0x80000;
// Person ids run from 0 to 1499; a value outside that range means that no officer takes part.
constexpr int32_t kOfficerLimit = 1500;
constexpr uint32_t kNeutral = 0x40404040u;
// The plain card of a plan whose card cannot be drawn.
constexpr uint32_t kCardStandIn = 0xFF505050u;
constexpr const char* kCaptionRate = "\x96\x68\x8D\xF4\x90\xAC\x8C\xF7\x97\xA6";  // "防策成功率"

// Layout (window coordinates).
constexpr VxRect kBackdropBand{0, 62, 1280, 448};
constexpr VxRect kStripRect{22, 79, 1236, 368};
constexpr VxRect kWideRect{0, 62, 1280, 408};
// In this and the other two-element layouts, index 0 is the left side and index 1 the right.
// PrepareOfficers puts the player's officer at index 0.
constexpr std::array<VxRect, 2> kPortrait{VxRect{168, 94, 360, 416}, VxRect{752, 94, 360, 416}};
constexpr std::array<VxRect, 2> kPlate{VxRect{133, 382, 380, 74}, VxRect{767, 382, 380, 74}};
constexpr std::array<VxRect, 2> kForceName{VxRect{194, 380, 172, 28}, VxRect{914, 380, 172, 28}};
constexpr std::array<VxRect, 2> kOfficerName{VxRect{182, 406, 196, 52}, VxRect{902, 406, 196, 52}};
// The height of 120 is also the distance between rows in the banner picture, so changing it moves
// the row that PreparePlan cuts out.
constexpr VxRect kBanner{328, 227, 624, 120};
constexpr std::array<VxRect, 2> kBox{VxRect{137, 82, 272, 48}, VxRect{872, 82, 272, 48}};
// The index ties three things together: the place here, the image kImageRollFirst + i and the
// start frame kFrom[i] in DrawStep. Reordering one means reordering all three.
constexpr std::array<VxRect, 5> kRollPieces{VxRect{136, 76, 144, 380}, VxRect{1038, 76, 148, 400}, VxRect{490, 76, 160, 373},
                                            VxRect{542, 76, 160, 380}, VxRect{659, 76, 144, 400}};
constexpr VxRect kSlidePiece{227, 36, 240, 500};
constexpr VxRect kPieceA{812, 36, 240, 500};
constexpr VxRect kPieceB{738, 79, 388, 388};
constexpr VxRect kRollBand{0, 224, 1280, 128};
constexpr VxRect kGauge{220, 264, 840, 50};
constexpr std::array<VxRect, 4> kGaugeCells{VxRect{444, 227, 100, 120}, VxRect{544, 227, 100, 120},
                                            VxRect{637, 227, 100, 120}, VxRect{737, 227, 100, 120}};

// 0 before frame a, 255 from frame b on, a straight ramp between.
uint8_t Ramp(int32_t frame, int32_t a, int32_t b) {
    // These two tests also protect the division: when a equals b one of them returns, so b - a is
    // above zero below. Frame 7 on a ramp from 5 to 10 gives 2 * 255 / 5 = 102.
    if (frame <= a) return 0;
    if (frame >= b) return 255;
    return static_cast<uint8_t>((frame - a) * 255 / (b - a));
}
uint8_t FadeInOut(int32_t frame, int32_t inA, int32_t inB, int32_t outA, int32_t outB) {
    // Takes the lower of the rising and falling ramps, so the two may overlap without a jump. With
    // 5, 10, 36, 56, frame 46 gives min(255, 255 - 127) = 128.
    return std::min(Ramp(frame, inA, inB), static_cast<uint8_t>(255 - Ramp(frame, outA, outB)));
}
// A grey colour multiplier of level v per channel (0x40 unchanged), alpha byte 0x40.
uint32_t Grey(int32_t v) {
    // Clamping keeps a level from spilling into the next channel. Level 0x40 gives 0x40404040,
    // which equals kNeutral.
    const uint32_t c = static_cast<uint32_t>(std::clamp(v, 0, 0xFF));
    return 0x40000000u | (c << 16) | (c << 8) | c;
}
// v from a at frame f0 to b at frame f1.
int32_t Lerp(int32_t frame, int32_t f0, int32_t f1, int32_t a, int32_t b) {
    // Outside f0 to f1 the end values hold, so callers can add several Lerps whose spans follow
    // each other. The division truncates toward zero: from 64 to 16 over frames 7 to 12, frame 10
    // gives 64 - 28 = 36.
    if (frame <= f0) return a;
    if (frame >= f1) return b;
    return a + (b - a) * (frame - f0) / (f1 - f0);
}

CVexorSurface* MakeSurface(int32_t w, int32_t h) {
    zngl::IMemoryAllocator& a = zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(&a);
    // A surface that exists but has no pixels is deleted here, so callers need to test only for
    // null. The caller owns the result and gives it back with Free.
    if (s && !s->Create(w, h, &a)) {
        DeleteSurface(s);
        s = nullptr;
    }
    return s;
}
void Free(CVexorSurface*& s) {
    // The pointer is taken by reference and cleared, so a member never keeps pointing at a deleted
    // surface.
    DeleteSurface(s);
    s = nullptr;
}
void DrawCentredText(CVexorSurface* s, int fontSize, const char* text) {
    if (!s || !text) return;
    // The name surfaces are reused for each phase; without clearing, a new name would be drawn
    // over the old one.
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(fontSize);
    area.DrawTextAt(0, 0, text, 2);
    MarkSurfaceWritten(*s);
}
bool IsOfficerId(int32_t id) { return id >= 0 && id < kOfficerLimit; }

}  // namespace

int32_t GetHisakuBannerRow(int32_t plan) {
    // Plans 1 to 9 use the row of their own number and plans 20 to 24 follow directly as rows 10
    // to 14, so plan 22 gives row 12. Every other number falls back to row 0.
    if (plan >= 1 && plan <= 9) return plan;
    if (plan >= 20 && plan <= 24) return plan - 10;
    return 0;
}

int32_t GetHisakuResultImage(const HisakuAnimeParams* record) {
    // Without a record nothing went through.
    if (!record) return 3689;
    // When the player used the plan, success alone decides. Otherwise a counter by a valid
    // defender chooses between 3687 (the plan still succeeds) and 3688 (it is stopped), and with
    // no such counter the result is 3690.
    if ((*record)[kAnimeUserIsPlayer] != 0) return (*record)[kAnimePlanSucceeds] != 0 ? 3690 : 3689;
    if ((*record)[kAnimeCounterTried] != 0 && IsOfficerId((*record)[kAnimeDefender]))
        return (*record)[kAnimePlanSucceeds] != 0 ? 3687 : 3688;
    return 3690;
}

CTacHisakuAnime::CTacHisakuAnime(CGameData& db) : db_(db) {}

CTacHisakuAnime::~CTacHisakuAnime() { Release(); }

bool CTacHisakuAnime::Setup(CView* parent) {
    // Makes a repeated Setup start from nothing, so the surfaces, the sprite and the modal view of
    // an earlier run are not left behind.
    Release();
    // Every surface first: without one of them the window would show a blank frame.
    compose_ = MakeSurface(kHisakuAnimeWidth, kHisakuAnimeHeight);
    work_ = MakeSurface(kHisakuAnimeWidth, kHisakuAnimeHeight);
    base_ = MakeSurface(kHisakuAnimeWidth, kHisakuAnimeHeight);
    backdrop_ = MakeSurface(1280, 408);
    bool complete = compose_ && work_ && base_ && backdrop_;
    for (std::size_t side = 0; side < 2; ++side) {
        portraits_[side] = MakeSurface(360, 416);
        forceNames_[side] = MakeSurface(172, 28);
        // Larger than the 196 by 52 place it is drawn into: Surface scales the name down to about
        // three quarters with bilinear filtering.
        officerNames_[side] = MakeSurface(260, 68);
        boxes_[side] = MakeSurface(272, 48);
        complete = complete && portraits_[side] && forceNames_[side] && officerNames_[side] && boxes_[side];
    }
    if (!complete) {
        GetErrLog().Write("secret plan presentation: no room for its surfaces, it is not shown\n");
        // setUp_ is still false here, so Release would return at once; the surfaces that were made
        // have to be freed directly.
        FreeSurfaces();
        return false;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    const int32_t dw = d ? d->Width() : kHisakuAnimeWidth, dh = d ? d->Height() : kHisakuAnimeHeight;
    // Centred: a display narrower than 1280 cuts the window at both sides.
    CView::Setup(&zngl::SystemAllocator(), 0, kPriority,
                 {(dw - kHisakuAnimeWidth) / 2, (dh - kHisakuAnimeHeight) / 2, kHisakuAnimeWidth, kHisakuAnimeHeight}, parent);
    SetFlags(kViewShown | kViewInput, true);
    sprite_.Create(compose_, kPriority, this, kSpriteOpAlphaBlend);
    sprite_.SetSourceRect({0, 0, kHisakuAnimeWidth, kHisakuAnimeHeight});
    sprite_.SetRect(GetAbsoluteRect());
    // The window starts invisible and steps 0 and 1 fade it in over their first five frames. The
    // later steps set full opacity themselves, since phase 1 has no fade-in.
    sprite_.SetAlpha(0);
    sprite_.AddToCurrentScreen();
    sprite_.SetVisible(true);
    sets_.Hold({kSetPieces, kSetBackdrops});
    VxRect band{};
    // The colour 0x40000000 has zero in all three colour channels, so the backdrop picture lands
    // in base_ as a black shape. ComposeFrame copies this surface under the frames and never draws
    // into it.
    if (CVexorSurface* s = GetImageSurface(kImageBackdrop, &band))
        base_->Blit(s, kBackdropBand, band, 255, 0x40000000u, BilinearWhenSizesDiffer(kBackdropBand, band), BlitOp::Blend);
    if (d) {
        // The view that was modal before is remembered so that Release can hand the role back.
        previousModal_ = d->ModalView();
        d->SetModalView(this);
    }
    phase_ = -1;
    step_ = -1;
    composedOnce_ = false;
    composedArea_ = {};
    // The sound marks are cleared here and not in PlayPhase, so each of these sounds plays at most
    // once between one Setup and the next.
    sound41_ = -1;
    played40_ = played42_ = playedOutcome_ = false;
    begun_.clear();
    setUp_ = true;
    return true;
}

void CTacHisakuAnime::Release() {
    if (!setUp_) return;
    // Cleared first, so a second call, such as the destructor's after an explicit Release, does
    // nothing.
    setUp_ = false;
    // The sprite shows compose_, so it leaves the screen before FreeSurfaces deletes that surface.
    sprite_.RemoveFromScreen();
    sprite_.Reset();
    FreeSurfaces();
    sets_.Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // The earlier modal view comes back only if this window still holds the role; a view that
        // took over since then keeps it.
        if (d->ModalView() == this) d->SetModalView(previousModal_);
        d->ForgetView(this);
    }
    previousModal_ = nullptr;
    if (Parent()) Parent()->RemoveChild(this);
    CView::Release();
}

void CTacHisakuAnime::FreeSurfaces() {
    for (std::size_t side = 0; side < 2; ++side) {
        Free(portraits_[side]);
        Free(forceNames_[side]);
        Free(officerNames_[side]);
        Free(boxes_[side]);
    }
    Free(backdrop_);
    for (auto& [id, surface] : weighed_) {
        Free(surface);
        // Marks the slot as unused along with its surface, since WeighedStrip takes any id other
        // than -1 for an occupied slot.
        id = -1;
    }
    Free(base_);
    Free(work_);
    Free(compose_);
}

// Runs the whole phase before returning, stepping the program's frames itself. Phases 0 and 1 have
// steps; 2 to 5 are accepted and prepare their pictures, but NextStep gives them no step, so the
// loop is never entered. Only the pointer to the record is kept.
void CTacHisakuAnime::PlayPhase(int32_t phase, const HisakuAnimeParams* record) {
    if (!setUp_ || phase > 5 || phase < 0 || !record) return;
    record_ = record;
    phase_ = phase;
    PreparePhase();
    // NextStep reads -1 as "nothing played yet", so this reset is what makes it return the phase's
    // first step instead of its end.
    step_ = -1;
    BeginStep(NextStep());
    while (step_ != -1) {
        DrawStep();
        // The program closing ends the phase at its last step's end.
        if (StepFrame() != 0) {
            step_ = -1;
            break;
        }
        // step_ is tested again because a click handled in the meantime may have set it to -1,
        // which would index the table out of range. The comparison is strict, so the step's end
        // frame is still shown.
        if (step_ >= 0 && FrameOfStep() > kHisakuStepEnd[static_cast<std::size_t>(step_)]) BeginStep(NextStep());
    }
}

// Not a pure query: it also plays the sound that opens a phase or the roll, so it must be called
// once for each change of step. Phase 0 is the single step 0 (player's plan) or 1 (the other
// side's). Phase 1 runs 2 or 3, then 4, then 5, or goes straight to 5 when there was no counter.
int32_t CTacHisakuAnime::NextStep() {
    if (!record_) return -1;
    const HisakuAnimeParams& r = *record_;
    if (phase_ == 0) {
        if (step_ != -1) return -1;
        PlaySound(kSoundActivation);
        return r[kAnimeUserIsPlayer] != 0 ? 0 : 1;
    }
    if (phase_ != 1) return -1;
    switch (step_) {
        case -1:
            PlaySound(kSoundCounter);
            // The step names the side that counters, not the side that used the plan. If the
            // player used it, the opponent counters in step 3; if the opponent used it, the player
            // does so in step 2.
            if (r[kAnimeCounterTried] != 0 && IsOfficerId(r[kAnimeDefender])) return r[kAnimeUserIsPlayer] != 0 ? 3 : 2;
            return 5;
        case 2:
        case 3: PlaySound(kSoundRoll); return 4;
        case 4: return 5;
        default: return -1;
    }
}

void CTacHisakuAnime::BeginStep(int32_t step) {
    step_ = step;
    if (step < 0 || step > 5) return;
    started_[static_cast<std::size_t>(step)] = platform::NowMs();
    begun_.push_back(step);
    // Forgets the last drawn frame, so frame 0 of the new step is drawn even when the previous
    // step's last drawn frame had the same number.
    drawnStep_ = -1;
}

int32_t CTacHisakuAnime::FrameOfStep() const {
    if (step_ < 0) return 0;
    // Frames come from elapsed time, not from counting calls, so a slow display skips frames and
    // the step still lasts as long. The unsigned subtraction stays right when the millisecond
    // counter wraps.
    const uint32_t now = quiet_ ? stillNow_ : platform::NowMs();
    return static_cast<int32_t>((now - started_[static_cast<std::size_t>(step_)]) / kHisakuAnimeFrameMs);
}

void CTacHisakuAnime::DrawStill(int32_t phase, const HisakuAnimeParams* record, int32_t step, int32_t frame) {
    if (!setUp_ || !record || step < 0 || step > 5) return;
    // Pictures are prepared again only for another phase or another record address. The same
    // record object with changed values keeps the pictures already made.
    if (record_ != record || phase_ != phase) {
        record_ = record;
        phase_ = phase;
        PreparePhase();
    }
    quiet_ = true;
    step_ = step;
    // With a start time of 0 and a clock of frame * kHisakuAnimeFrameMs, FrameOfStep returns
    // exactly the frame asked for. quiet_ selects this clock and keeps the sounds silent.
    started_[static_cast<std::size_t>(step)] = 0;
    stillNow_ = static_cast<uint32_t>(std::max(0, frame)) * kHisakuAnimeFrameMs;
    drawnStep_ = -1;
    DrawStep();
    quiet_ = false;
}

void CTacHisakuAnime::OnLButtonUp(VxPoint p) {
    // In steps 0 and 1 NextStep returns -1, so a click ends phase 0. During the counter and the
    // roll a click jumps to step 5, so the outcome is still shown. Step 5 itself cannot be cut
    // short.
    if (step_ == 0 || step_ == 1) {
        BeginStep(NextStep());
    } else if (step_ >= 2 && step_ <= 4) {
        BeginStep(5);
    }
    CWindow::OnLButtonUp(p);
}

void CTacHisakuAnime::SetVisible(bool on) {
    CWindow::SetVisible(on);
    // The picture is shown by a separate sprite, which has to be switched along with the view.
    if (setUp_) sprite_.SetVisible(on);
}

void CTacHisakuAnime::PreparePhase() {
    PrepareOfficers();
    PreparePlan();
}

void CTacHisakuAnime::PrepareOfficers() {
    const HisakuAnimeParams& r = *record_;
    // The player's officer stands on the left.
    const bool userLeft = r[kAnimeUserIsPlayer] != 0;
    // Left is always the player's side: the plan's user if the player used it, otherwise the
    // defender. The rest of the drawing relies on this, for example when step 5 darkens side 0 for
    // a loss by the player.
    const std::array<int32_t, 2> ids{userLeft ? r[kAnimeUser] : r[kAnimeDefender], userLeft ? r[kAnimeDefender] : r[kAnimeUser]};
    for (std::size_t side = 0; side < 2; ++side) {
        // The surfaces are cleared before the officer is looked up, so a side without one keeps no
        // picture or name from an earlier phase. sideHasOfficer_ then makes Side and NamePlate
        // skip it.
        if (portraits_[side]) portraits_[side]->Clear();
        if (forceNames_[side]) forceNames_[side]->Clear();
        if (officerNames_[side]) officerNames_[side]->Clear();
        const CPerson* p = IsOfficerId(ids[side]) ? FindPerson(db_, ids[side]) : nullptr;
        sideHasOfficer_[side] = p != nullptr;
        if (!p) continue;
        FacePicture face;
        if (portraits_[side] && LoadFacePicture(p->Get(PersonField::face), 0, &face) && face.surface)
            StretchImage(portraits_[side], {0, 0, 360, 416}, face.surface, face.rect);
        const CForce* force = FindForce(db_, p->GetForceId());
        const CPerson* ruler = force ? FindPerson(db_, force->Get(ForceField::ruler)) : nullptr;
        // The line above the officer's name holds the full name of the ruler of the officer's
        // force.
        DrawCentredText(forceNames_[side], 1, ruler ? ruler->GetFullName() : "");
        DrawCentredText(officerNames_[side], 2, p->GetFullName());
    }
}

void CTacHisakuAnime::PreparePlan() {
    const int32_t planId = (*record_)[kAnimePlan];
    // Numbers outside 0 to 59 give no plan. The banner, the boxes and the backdrop then stay as
    // they were, while the result image below is still chosen.
    const CHisaku* plan = planId >= 0 && planId < 60 ? db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId)) : nullptr;
    if (plan) {
        VxRect picture{};
        if (GetImageSurface(kImageBanners, &picture))
            banner_ = {picture.x, picture.y + GetHisakuBannerRow(planId) * kBanner.h, kBanner.w, kBanner.h};
        const bool boxSet = LoadImageSet(kSetBoxFrame) == 1;
        const std::string name(plan->GetText(HisakuField::name));
        const std::string rate = std::to_string((*record_)[kAnimeRate]) + "\x81\x93";  // "％"
        for (CVexorSurface* box : boxes_) {
            if (!box) continue;
            box->Clear();
            CVexorSurface* holder = box;
            BuildFramedSurface(kBoxFrameFirst, kBoxFrameFirst + 8, &holder, {0, 0, 272, 48}, FrameLayout::Auto, nullptr);
            CTextArea area;
            area.InitOnSurface(box);
            area.SetFontSize(2);
            area.SetClipRect({22, 6, 228, 36});
            area.DrawTextAt(0, 0, name.c_str(), 2);
            area.SetClipRect({7, 6, 164, 36});
            area.DrawTextAt(0, 0, kCaptionRate, 2);
            area.SetClipRect({182, 6, 84, 36});
            area.DrawTextAt(0, 0, rate.c_str(), 2);
            MarkSurfaceWritten(*box);
        }
        // Released only if the load above reported 1, so that loads and releases stay in balance.
        if (boxSet) ReleaseImageSet(kSetBoxFrame);
        if (backdrop_) {
            const bool frameSet = LoadImageSet(kSetBackdropFrame) == 1;
            backdrop_->Clear();
            CVexorSurface* holder = backdrop_;
            BuildFramedSurface(kBackdropFrameFirst, kBackdropFrameFirst + 8, &holder, {0, 0, 1280, 408}, FrameLayout::Auto, nullptr);
            if (frameSet) ReleaseImageSet(kSetBackdropFrame);
            MarkSurfaceWritten(*backdrop_);
        }
    }
    stamp_ = GetHisakuResultImage(record_);
}

// Draws into work_ and marks the area for clearing and composing. With zero alpha or a missing
// picture it draws and marks nothing. A src replaces the picture's own area, so it must be given
// in coordinates of the same surface, as banner_ and the gauge part are.
void CTacHisakuAnime::Image(int32_t id, const VxRect& dest, uint8_t alpha, uint32_t colour, const VxRect* src) {
    if (alpha == 0) return;
    VxRect from{};
    CVexorSurface* s = GetImageSurface(id, &from);
    if (!s) return;
    if (src) from = *src;
    // A mirrored rectangle (negative width) of the picture's size is still drawn 1:1.
    const bool sameSize = std::abs(dest.w) == from.w && std::abs(dest.h) == from.h;
    work_->Blit(s, dest, from, alpha, colour, sameSize ? ScaleMode::OneToOne : ScaleMode::Bilinear, BlitOp::Blend);
    Mark(dest);
}

void CTacHisakuAnime::Surface(CVexorSurface* s, const VxRect& dest, uint8_t alpha, uint32_t colour) {
    if (!s || alpha == 0) return;
    const VxRect from{0, 0, s->width, s->height};
    work_->Blit(s, dest, from, alpha, colour, BilinearWhenSizesDiffer(dest, from), BlitOp::Blend);
    Mark(dest);
}

// Returns the strip already drawn once at 1280 by 408, so that each frame needs only a 1:1 copy
// and no scaling or blending. Null means that the picture or a surface for it could not be had;
// StripTiles then draws the picture directly.
CVexorSurface* CTacHisakuAnime::WeighedStrip(int32_t id) {
    for (const auto& [held, surface] : weighed_)
        if (held == id && surface) return surface;
    VxRect from{};
    CVexorSurface* s = GetImageSurface(id, &from);
    if (!s) return nullptr;
    // A phase shows at most two strips (a side's and the roll's); a third replaces the older.
    auto* slot = &weighed_[0];
    if (weighed_[0].first != -1) {
        if (weighed_[1].first != -1) {
            Free(weighed_[0].second);
            weighed_[0] = weighed_[1];
            // The newer strip has just moved to slot 0; emptying slot 1 keeps two slots from
            // owning, and later freeing, the same surface.
            weighed_[1] = {-1, nullptr};
        }
        slot = &weighed_[1];
    }
    Free(slot->second);
    *slot = {-1, MakeSurface(kWideRect.w, kWideRect.h)};
    if (!slot->second) return nullptr;
    const VxRect whole{0, 0, kWideRect.w, kWideRect.h};
    const bool sameSize = from.w == whole.w && from.h == whole.h;
    slot->second->Blit(s, whole, from, 255, kNeutral, sameSize ? ScaleMode::OneToOne : ScaleMode::Bilinear, BlitOp::Blend);
    slot->first = id;
    return slot->second;
}

void CTacHisakuAnime::StripTiles(int32_t id, int32_t shift) {
    CVexorSurface* weighed = WeighedStrip(id);
    // Two copies side by side cover the whole width for any shift from 0 to 1280. A shift of 639
    // puts them at -639 and 641.
    const VxRect first{kWideRect.x - shift, kWideRect.y, kWideRect.w, kWideRect.h};
    const VxRect second{first.x + kWideRect.w, first.y, first.w, first.h};
    if (!weighed) {
        Image(id, first, 255);
        Image(id, second, 255);
        return;
    }
    const VxRect whole{0, 0, kWideRect.w, kWideRect.h};
    for (const VxRect& tile : {first, second}) {
        // Copy replaces what is below it, which is why DrawStep need not clear the band's rows
        // when the strip is available.
        work_->Blit(weighed, tile, whole, 255, kNeutral, ScaleMode::OneToOne, BlitOp::Copy);
        Mark(tile);
    }
}

void CTacHisakuAnime::Mark(const VxRect& dest) {
    // A mirrored rectangle has a negative width: its area lies to the left of x.
    VxRect r = dest;
    if (r.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
    // The area is one bounding rectangle, clipped to the window because sliding pieces start or
    // end outside it. Whatever draws into work_ must be marked here, or it is neither composed nor
    // cleared.
    drawnArea_ = UnionRect(drawnArea_, IntersectRect(r, {0, 0, kHisakuAnimeWidth, kHisakuAnimeHeight}));
}

// One side's portrait (moved by `slide` pixels), name plate and names.
void CTacHisakuAnime::Side(int side, uint8_t alpha, int32_t slide, uint32_t colour) {
    const std::size_t s = static_cast<std::size_t>(side);
    if (!sideHasOfficer_[s]) return;
    VxRect portrait = kPortrait[s];
    portrait.x += slide;
    Surface(portraits_[s], portrait, alpha, colour);
    NamePlate(side, alpha);
}

// One side's name plate and names, without the portrait.
void CTacHisakuAnime::NamePlate(int side, uint8_t alpha) {
    const std::size_t s = static_cast<std::size_t>(side);
    if (!sideHasOfficer_[s]) return;
    Image(side == 0 ? kImagePlateLeft : kImagePlateRight, kPlate[s], alpha);
    Surface(forceNames_[s], kForceName[s], alpha);
    Surface(officerNames_[s], kOfficerName[s], alpha);
}

void CTacHisakuAnime::Boxes(uint8_t alpha, int32_t slide) {
    VxRect left = kBox[0], right = kBox[1];
    // Slide moves the boxes outward in opposite directions, so a value falling to 0 brings them in
    // from both edges.
    left.x -= slide;
    right.x += slide;
    Surface(boxes_[0], left, alpha);
    Surface(boxes_[1], right, alpha);
}

bool CTacHisakuAnime::OutcomeFavoursPlayer() const {
    const HisakuAnimeParams& r = *record_;
    if (r[kAnimeUserIsPlayer] != 0) return r[kAnimePlanSucceeds] != 0;
    // When the opponent used the plan, its failure counts for the player only if a counter was
    // tried.
    return r[kAnimeCounterTried] != 0 && r[kAnimePlanSucceeds] == 0;
}

void CTacHisakuAnime::PlaySoundsOfFrame(int32_t f) {
    if (quiet_) return;
    // The value -1 means "not played yet". Raising a negative result to 0 keeps a sound that could
    // not start from being tried again on every frame.
    if ((step_ == 2 || step_ == 3) && f >= 4 && sound41_ == -1) sound41_ = std::max(0, PlaySound(kSoundClash));
    // The upper limits here and in step 5 drop a sound whose moment has passed, rather than
    // playing it late.
    if (step_ == 4 && f >= 69 && f <= 74 && !played40_) {
        played40_ = true;
        PlaySound(kSoundSweep);
    }
    if (step_ == 5 && f <= 5 && !played42_) {
        played42_ = true;
        PlaySound(kSoundOutcome);
    }
    if (step_ == 5 && f >= 34 && !playedOutcome_) {
        playedOutcome_ = true;
        PlaySound(OutcomeFavoursPlayer() ? kSoundFavourable : kSoundUnfavourable);
    }
}

void CTacHisakuAnime::DrawStep() {
    if (!work_ || !record_ || step_ < 0) return;
    const int32_t f = FrameOfStep();
    // Stands before the return below, so sounds still start on frames that are not drawn.
    PlaySoundsOfFrame(f);
    // A frame of the animation lasts 33 ms: the display's faster frames show it again, and
    // frames the program skips (fast-forward) draw nothing.
    if ((f == drawnFrame_ && step_ == drawnStep_) || IsFrameSkipping()) return;
    drawnFrame_ = f;
    drawnStep_ = step_;
    // Only what the last frame drew needs clearing; the frame's own pieces mark their area.
    // Steps 2-4 copy their strip over the whole band: only the rows outside it are cleared.
    const int32_t strip = step_ == 2 ? kImageStripPlayer : step_ == 3 ? kImageStripEnemy : step_ == 4 ? kImageWideStrip : -1;
    if (!RectEmpty(drawnArea_)) {
        // Asking for the strip here also prepares it. If it cannot be had, StripTiles blends
        // instead of copying, so the whole old area must be cleared.
        if (strip >= 0 && WeighedStrip(strip)) {
            const int32_t top = drawnArea_.y, bottom = drawnArea_.y + drawnArea_.h;
            const int32_t bandTop = kWideRect.y, bandBottom = kWideRect.y + kWideRect.h;
            if (top < bandTop) work_->FillRect({drawnArea_.x, top, drawnArea_.w, std::min(bottom, bandTop) - top}, 0, 0);
            if (bottom > bandBottom) {
                const int32_t from = std::max(top, bandBottom);
                work_->FillRect({drawnArea_.x, from, drawnArea_.w, bottom - from}, 0, 0);
            }
        } else {
            work_->FillRect(drawnArea_, 0, 0);
        }
    }
    // Emptied after clearing and before drawing, so from here on it collects only this frame's
    // pieces.
    drawnArea_ = {};
    const bool banner = !RectEmpty(banner_);
    switch (step_) {
        case 0:
        case 1: {
            const int side = step_ == 0 ? 0 : 1;
            Image(kImageBackdrop, kBackdropBand, 255);
            const uint8_t strip = FadeInOut(f, 5, 10, 36, 56);
            // 206 is a sixth of the strip's width of 1236, so the pattern returns to its start
            // every six frames without a jump; the second copy fills the space the first one
            // leaves.
            const int32_t shift = (f % 6) * 206;
            Image(kImageStrip, {kStripRect.x - shift, kStripRect.y, kStripRect.w, kStripRect.h}, strip);
            Image(kImageStrip, {kStripRect.x - shift + kStripRect.w, kStripRect.y, kStripRect.w, kStripRect.h}, strip);
            // The officer enters from its own side: on the left, frame 7 gives -300 + 300 * 2 / 5
            // = -180.
            const int32_t slide = Lerp(f, 5, 10, side == 0 ? -300 : 300, 0);
            Side(side, Ramp(f, 5, 10), slide);
            if (banner) {
                // The banner brightens and settles again: level 0x60 at frame 23, 0x80 at frame
                // 25, back to 0x40 at frame 36.
                const int32_t level = f <= 25 ? Lerp(f, 21, 25, 0x40, 0x80) : Lerp(f, 25, 36, 0x80, 0x40);
                Image(kImageBanners, kBanner, Ramp(f, 15, 20), Grey(level), &banner_);
            }
            sprite_.SetAlpha(Ramp(f, 0, 5));
            break;
        }
        case 2:
        case 3: {
            StripTiles(strip, (f % 6) * (kWideRect.w / 6));
            Image(kImageStrip, kStripRect, 160);
            const int acting = step_ == 2 ? 0 : 1;  // the side that tries the counter
            const int32_t pulse = 0x40 + ((f / 4) % 2) * 0x10;
            Side(acting, Ramp(f, 4, 9), Lerp(f, 4, 9, acting == 0 ? -300 : 300, 0), Grey(pulse));
            // The two sides pulse in opposition: when the acting side is at 0x40 this one is at
            // 0x50, and they swap every four frames.
            Side(1 - acting, 255, 0, Grey(0x80 - pulse + 0x10));
            if (banner) Image(kImageBanners, kBanner, static_cast<uint8_t>(255 - Ramp(f, 0, 9)), kNeutral, &banner_);
            // Adds two moves: in from the left by frame 4, then out again from frame 5. At frame
            // 13 the sum is -467, so the piece stands at x = -240, exactly its own width outside
            // the window.
            const int32_t slideIn = Lerp(f, 0, 4, -kSlidePiece.w, 0) + Lerp(f, 5, 13, 0, -kSlidePiece.w - kSlidePiece.x);
            Image(kImageSlide, {kSlidePiece.x + slideIn, kSlidePiece.y, kSlidePiece.w, kSlidePiece.h}, 255);
            const uint8_t pieces = Ramp(f, 4, 9);
            Image(kImagePieceA, kPieceA, pieces);
            Image(kImagePieceB, kPieceB, pieces);
            Image(kImageGauge, kGauge, pieces);
            const int32_t drop = Lerp(f, 4, 12, -60, 0);
            for (const VxRect& cell : kGaugeCells) Image(kImageGaugeCell, {cell.x, cell.y + drop, cell.w, cell.h}, pieces);
            if (f >= 61) Boxes(Ramp(f, 61, 66), Lerp(f, 61, 66, 300, 0));
            sprite_.SetAlpha(255);
            break;
        }
        case 4: {
            StripTiles(kImageWideStrip, (f % 6) * (kWideRect.w / 6));
            static constexpr std::array<int32_t, 5> kFrom{16, 20, 27, 36, 29};
            for (std::size_t i = 0; i < kRollPieces.size(); ++i) {
                // The piece at index 3 flashes up between frames 36 and 52 and is gone; the others
                // fade in over three frames and stay.
                const uint8_t a = i == 3 ? FadeInOut(f, 36, 40, 44, 52) : Ramp(f, kFrom[i], kFrom[i] + 3);
                Image(kImageRollFirst + static_cast<int32_t>(i), kRollPieces[i], a);
            }
            VxRect band = kRollBand;
            // Swapping the start and the sign of the width mirrors the band on odd frames, and
            // Mark turns the area round again.
            if (f % 2 == 1) band = {band.x + band.w, band.y, -band.w, band.h};  // mirrored
            Image(kImageRollBand, band, 200);
            // The gauge sweeps from frame 16 to 70, then flashes until 78.
            const int32_t sweep = Lerp(f, 16, 70, 0, kGauge.w);
            const uint8_t fading = static_cast<uint8_t>(255 - Ramp(f, 0, 5));
            Image(kImagePieceA, kPieceA, fading);
            Image(kImagePieceB, kPieceB, fading);
            if (sweep > 0) {
                VxRect part{0, 0, 0, 0};
                if (GetImageSurface(kImageGauge, &part)) {
                    // The source is cut in the same proportion as the target, so the gauge is
                    // uncovered, not stretched. At frame 43 the sweep is 420 of 840 and half the
                    // picture is used. The minimum of 1 keeps the source from being empty on the
                    // first pixels.
                    const VxRect src{part.x, part.y, std::max(1, part.w * sweep / kGauge.w), part.h};
                    const uint32_t flash = f >= 70 && f <= 78 ? Grey(0x80) : kNeutral;
                    Image(kImageGauge, {kGauge.x, kGauge.y, sweep, kGauge.h}, 255, flash, &src);
                }
            }
            // The roll shows the name plates alone: the pieces and the gauge stand where
            // the portraits were.
            NamePlate(0, 255);
            NamePlate(1, 255);
            sprite_.SetAlpha(255);
            break;
        }
        case 5: {
            Image(kImageBackdrop, kBackdropBand, 255);
            const HisakuAnimeParams& r = *record_;
            // The losing side darkens when a counter was tried.
            int loser = -1;
            if (r[kAnimeCounterTried] != 0) {
                const bool playerLost = !OutcomeFavoursPlayer();
                loser = playerLost ? 0 : 1;
            }
            // The loser falls from normal brightness to a quarter of it between frames 7 and 12,
            // before the result image appears at frame 34.
            const int32_t dark = f <= 7 ? 0x40 : Lerp(f, 7, 12, 0x40, 0x10);
            Side(0, 255, 0, loser == 0 ? Grey(dark) : kNeutral);
            Side(1, 255, 0, loser == 1 ? Grey(dark) : kNeutral);
            Image(kImageOutcomeStrip, {0, 62, 640, 408}, 200);
            Image(kImageOutcomeStrip, {640, 62, 640, 408}, 200);
            if (banner) Image(kImageBanners, kBanner, 255, kNeutral, &banner_);
            if (f >= 34) {
                if (OutcomeFavoursPlayer()) {
                    const int32_t level = f <= 42 ? Lerp(f, 38, 42, 0x40, 0x80) : Lerp(f, 42, 50, 0x80, 0x40);
                    Image(stamp_, kBanner, Ramp(f, 34, 38), Grey(level));
                } else {
                    // A result against the player slides in from 30 pixels to the right while
                    // fading in, without the flash of a favourable one.
                    const int32_t off = Lerp(f, 34, 41, 30, 0);
                    Image(stamp_, {kBanner.x + off, kBanner.y, kBanner.w, kBanner.h}, Ramp(f, 34, 41));
                }
            }
            sprite_.SetAlpha(255);
            break;
        }
        default: break;
    }
    ComposeFrame();
}

void CTacHisakuAnime::ComposeFrame() {
    // Under every frame lies the backdrop band in black, drawn once at set-up. Outside the
    // last frame's area the composition still holds it: only that area and this frame's are
    // laid again.
    const VxRect whole{0, 0, kHisakuAnimeWidth, kHisakuAnimeHeight};
    // The last frame's area is included so that pieces that have since moved or gone are covered
    // again by base_.
    const VxRect again = composedOnce_ ? UnionRect(composedArea_, drawnArea_) : whole;
    if (!RectEmpty(again)) {
        if (base_) compose_->Copy(base_, again, again.x, again.y);
        else compose_->FillRect(again, 0, 0);
    }
    // The work surface is clear outside what this frame drew.
    if (!RectEmpty(drawnArea_))
        compose_->Blit(work_, drawnArea_, drawnArea_, 255, 0x00404040u, ScaleMode::OneToOne, BlitOp::AddBlend);
    composedOnce_ = true;
    composedArea_ = drawnArea_;
    MarkSurfaceWritten(*compose_);
    // Each drawn frame shows the window again, so hiding it lasts only until the next frame is
    // drawn.
    SetVisible(true);
}

// ---- the program's presentation ----------------------------------------------------------

CWindowSecretPlanPresentation::~CWindowSecretPlanPresentation() {
    EndActivation();
    HideAnnouncementCard();
}

void CWindowSecretPlanPresentation::BeginActivation(const HisakuAnimeParams& params) {
    // Ends a presentation still open, so there is never more than one animation window.
    EndActivation();
    anime_ = new CTacHisakuAnime(db_);
    if (!anime_->Setup(nullptr)) {
        delete anime_;
        // With anime_ null, the hide, result and end calls return at once and the plan goes on
        // without its animation.
        anime_ = nullptr;
        return;
    }
    // Copied into a member because the animation keeps the pointer after this call returns; the
    // caller's params may be gone by then.
    opening_ = params;
    anime_->PlayPhase(0, &opening_);
}

void CWindowSecretPlanPresentation::HideActivation() {
    if (anime_) anime_->SetVisible(false);
}

void CWindowSecretPlanPresentation::PlayActivationResult(const HisakuAnimeParams& params) {
    if (!anime_) return;
    result_ = params;
    anime_->SetVisible(true);
    anime_->PlayPhase(1, &result_);
}

void CWindowSecretPlanPresentation::EndActivation() {
    if (!anime_) return;
    // The steps are taken over before the window is deleted, since the list belongs to it. played_
    // thus grows over several activations.
    played_.insert(played_.end(), anime_->StepsBegun().begin(), anime_->StepsBegun().end());
    anime_->Release();
    delete anime_;
    anime_ = nullptr;
}

void CWindowSecretPlanPresentation::PlayPlanMovie(int32_t plan, const char* rulerName) {
    lastMovie_ = movie::PlayPlanMovie(plan, rulerName ? rulerName : "");
}

void CWindowSecretPlanPresentation::FocusPlayerCity() { FocusForceMapOnPlayerCity(db_); }

void CWindowSecretPlanPresentation::AnnounceOnMap(CGameData& db, IForceMap& map, const HisakuAnnouncement& a) {
    // The card stays up while the area is shown on the map and the notices are given, and is taken
    // down only after both.
    ShowAnnouncementCard(db, a.plan);
    map.ShowSecretPlanArea(a.plan, a.user, a.target, a.attempted, a.countered);
    SayHisakuAnnouncementNotices(db, a);
    HideAnnouncementCard();
}

void CWindowSecretPlanPresentation::ShowAnnouncementCard(CGameData& db, int32_t plan) {
    HideAnnouncementCard();
    zngl::IMemoryAllocator& allocator = zngl::SystemAllocator();
    card_ = NewSurface(&allocator);
    if (!card_ || !card_->Create(kHisakuCardWidth, kHisakuCardHeight, &allocator)) {
        GetErrLog().Writef("the card of secret plan %d cannot be made\n", plan);
        DeleteSurface(card_);
        card_ = nullptr;
        return;
    }
    const VxRect whole{0, 0, kHisakuCardWidth, kHisakuCardHeight};
    if (!DrawHisakuCard(db, plan, card_, whole)) {
        GetErrLog().Writef("secret plan %d has no card; a plain one stands in\n", plan);
        // A card that cannot be drawn is replaced by a plain area, so the announcement still has
        // something to show. Only a surface that cannot be made leaves it without a card.
        card_->FillRect({0, 0, whole.w, whole.h}, kCardStandIn, 0);
        MarkSurfaceWritten(*card_);
    }
    // Centred across the display, above the message window's place.
    const CVexorDisplayManager* d = GetDisplayManager();
    const int32_t w = d ? d->Width() : kHisakuAnimeWidth, h = d ? d->Height() : kHisakuAnimeHeight;
    // Lies 96 pixels above the vertical centre, but at least 8 pixels below the top edge on a low
    // display.
    const VxRect at{(w - whole.w) / 2, std::max(8, (h - whole.h) / 2 - 96), whole.w, whole.h};
    cardSprite_.Create(card_, kPresentationPriority, nullptr, kSpriteOpAlphaBlend);
    cardSprite_.SetSourceRect(whole);
    cardSprite_.SetRect(at);
    cardSprite_.AddToCurrentScreen();
    cardSprite_.SetVisible(true);
}

void CWindowSecretPlanPresentation::HideAnnouncementCard() {
    if (!card_) return;
    // The sprite uses card_, so it must be off the screen and reset before the surface is deleted.
    cardSprite_.RemoveFromScreen();
    cardSprite_.Reset();
    DeleteSurface(card_);
    card_ = nullptr;
}
