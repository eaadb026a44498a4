/*
 * Plays full-screen picture sequences for a battle's opening, its outcome and its end reason, and
 * shows single pictures with a timed fade or until the player closes them. Update adds the frame
 * time to the step clock, runs the current state against limits from the timelines, and returns 1
 * while the step goes on and 0 once it has ended. The opening, outcome and end reason keep their
 * parts, cut-in layer and work surface claim in one hold, which LetGo empties; the two picture
 * steps free their own part in Close. On ending, a step lets its pictures go first and then calls
 * Apply; the framing steps restore the battle view after that.
 */
#include "battle/directions/DirectionSteps.h"

#include <algorithm>

#include "battle/directions/StepTimelines.h"
#include "frame/system/Log.h"

namespace battle {

namespace tl = timeline;

namespace {

// Image sets, pictures and priorities of the framing steps.
constexpr int32_t kOpeningSet = 133, kOpeningBand = 446, kOpeningTitle = 2004;
// The victory has no title constant here: its title image id comes from the victory timeline,
// which also times the strokes that draw it.
constexpr int32_t kVictorySet = 128, kVictoryBand = 444;
constexpr int32_t kDefeatSet = 129, kDefeatBand = 442, kDefeatTitle = 1994;
constexpr int32_t kDrawSet = 135, kDrawBand = 443, kDrawTitle = 2382;
constexpr int32_t kBattleSet = 157;
constexpr int32_t kBandPriority = 0x30000, kTitlePriority = 0x30001;
constexpr int32_t kOpeningTitlePriority = 0x80000;
// Sounds: the opening's entry and shake, the victory, the defeat, the end reason.
constexpr int32_t kOpeningSe = 128, kShakeSe = 135, kVictorySe = 120, kDefeatSe = 121, kEndReasonSe = 138;
// Voice kinds: the opening's and the victory's.
constexpr int32_t kOpeningVoice = 0, kVictoryVoice = 7;
constexpr int32_t kMusicFadeMs = 300;
// The settled title colour (grey 64, opaque).
constexpr uint32_t kSettledTitle = 0xFF404040u;
// The picture steps.
constexpr int32_t kPicturePriority = 0x30000;
constexpr int32_t kPosterPriority = 0x10001002, kNoticePriority = 0x1000100a;
// Close unwinds the effect by this request's index, so the start and the unwinding stay matched as
// long as both read it from here.
constexpr ScreenEffectRequest kPosterDim{1, 300, 0x10000ffe, 128, 0};
constexpr int32_t kPosterUndimMs = 500;
constexpr int32_t kNoticeDx = 220, kNoticeDy = 502;

// The step clock: the frame's elapsed milliseconds added (negative ones count as 0).
void AdvanceClock(CBtlDirectionBase& step, const int32_t* elapsed) {
    // The clock is unsigned, so a negative frame time added as it is would wrap to a huge value
    // and end the step at once; a null pointer adds 0.
    step.elapsedMs += elapsed ? static_cast<uint32_t>(std::max(0, *elapsed)) : 0u;
}

CutInPartDesc SetImage(int32_t set, int32_t id, int32_t priority) {
    CutInPartDesc s;
    s.art = CutInArt::SetImage;
    s.set = set;
    s.id = id;
    s.priority = priority;
    return s;
}

// A part's pose centred on the screen at its own size, moved by (dx, dy).
CutInPose CentredPose(const IBtlDirectionPresentation& shown, CutInPart part, int32_t dx = 0, int32_t dy = 0) {
    // Only place and size are filled in. Callers set alpha, colour and visibility themselves, and
    // the size is asked for again on each call rather than kept.
    int32_t w = 0, h = 0;
    shown.CutInPartSize(part, w, h);
    CutInPose p;
    p.x = tl::Centred(shown.ScreenWidth(), w) + dx;
    p.y = tl::Centred(shown.ScreenHeight(), h) + dy;
    p.w = w;
    p.h = h;
    return p;
}

// Parts that could not be built are skipped here, which lets the states pose their parts without
// testing each one first.
void Place(IBtlDirectionPresentation& shown, CutInPart part, const CutInPose& pose) {
    if (part != kNoCutInPart) shown.PlaceCutInPart(part, pose);
}

// The meaning of a depends on the kind: a stroke index for VictoryStroke, an image id for
// WholeTitle.
void Redraw(IBtlDirectionPresentation& shown, CutInPart part, CutInRedraw kind, int32_t a) {
    if (part == kNoCutInPart) return;
    CutInRedrawArgs args;
    args.kind = kind;
    args.a = a;
    shown.RedrawCutInPart(part, args);
}

}  // namespace

// --- what a step holds ------------------------------------------------------------------------

CutInPart FrameStepHold::Build(IBtlDirectionPresentation& shown, const CutInPartDesc& desc) {
    // A full hold answers like a failed build, and does so before building, so no part exists that
    // Free would not know of.
    if (count_ >= kMaxParts) return kNoCutInPart;
    const CutInPart p = shown.BuildCutInPart(desc);
    if (p != kNoCutInPart) parts_[static_cast<std::size_t>(count_++)] = p;
    return p;
}

// The work surface is claimed at the first band and kept until Free, even if the band itself then
// fails to build. Another band in the same step reuses the claim. When the claim is refused the
// step runs on without its band.
CutInPart FrameStepHold::BuildBand(IBtlDirectionPresentation& shown, int32_t picture, int32_t priority) {
    if (!claim_) {
        if (!shown.ClaimWorkSurface()) {
            GetErrLog().Writef("presentation step: work surface 1 is busy, band %d left out\n", picture);
            return kNoCutInPart;
        }
        claim_ = true;
    }
    CutInPartDesc s;
    s.art = CutInArt::WorkPicture;
    s.id = picture;
    s.priority = priority;
    return Build(shown, s);
}

// Repeated calls push once, which matches the single pop in Free.
void FrameStepHold::PushLayer(IBtlDirectionPresentation& shown) {
    if (layer_) return;
    shown.PushCutInLayer();
    layer_ = true;
}

// Parts go in the reverse order of building, before the layer and the work surface claim they were
// built under. The count ends at 0 and both flags are cleared, so a second call does nothing.
void FrameStepHold::Free(IBtlDirectionPresentation& shown) {
    while (count_ > 0) shown.FreeCutInPart(parts_[static_cast<std::size_t>(--count_)]);
    if (layer_) shown.PopCutInLayer();
    if (claim_) shown.ReleaseWorkSurface();
    layer_ = claim_ = false;
}

// Returns whether something was held until now, so the flag is read before it is cleared. The
// outcome's Update uses the answer to decide on an extra StepFrame.
bool CBtlDirectionFraming::LetGo() {
    const bool held = holdsResources != 0;
    FreeOfficerBanner();
    hold_.Free(Shown());
    holdsResources = 0;
    return held;
}

void CBtlDirectionFraming::PoseBanner(int32_t y, int32_t alpha, bool on) {
    PlaceOfficerBanner(y);
    SetOfficerBannerAlpha(alpha);
    ShowOfficerBanner(on);
}

// --- the opening ------------------------------------------------------------------------------

void CBtlDirectionOpening::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    // An inactive unit sends the step straight to the closing state: the first Update then skips
    // the timeline and only lets go, applies and restores the view.
    state = Target().IsUnitActive(unit) ? 1 : kStepClosingState;
    // The flag is passed first here and second in Apply, so the two calls form a pair. It is
    // passed for an inactive unit too, because Update still reaches Apply then.
    Target().ChangeProgressFlags(kProgressOpening, 0);
    // The leader's face and the unit's side; without either the opening only applies.
    portrait = state == 1 ? Target().UnitLeaderPortrait(unit) : kNoPortrait;
    side = state == 1 ? Target().UnitSide(unit) : kNoSide;
    if (portrait == kNoPortrait || side == kNoSide) state = kStepClosingState;
    entered_ = false;
}

void CBtlDirectionOpening::Apply() {
    Shown().ActivateBattleWindows();
    Target().ChangeProgressFlags(0, kProgressOpening);
}

void CBtlDirectionOpening::Build() {
    IBtlDirectionPresentation& s = Shown();
    s.StepFrame();
    hold_.PushLayer(s);
    // The time limits of all the later states count from this point; time spent before the build
    // is dropped.
    elapsedMs = 0;
    holdsResources = 1;
    band_ = hold_.BuildBand(s, kOpeningBand, kBandPriority);
    // The array is emptied first because the loop below may stop early, and PlaceTitle must then
    // find kNoCutInPart in the rest.
    titles_.fill(kNoCutInPart);
    // A part that cannot be built stops the building; the timeline runs on.
    bool building = true;
    for (CutInPart& t : titles_) {
        if (building) t = hold_.Build(s, SetImage(kOpeningSet, kOpeningTitle, kOpeningTitlePriority));
        building = building && t != kNoCutInPart;
    }
    // The banner is built only once all the titles are. The band's result is not part of this
    // test, so a busy work surface does not cost the step its titles or banner.
    if (building) BuildOfficerBannerForUnit(unit);
    s.PlayBattleSe(kOpeningSe);
    started = 1;
}

void CBtlDirectionOpening::PlaceBand(int32_t alpha, int32_t dx, int32_t dy) {
    CutInPose p = CentredPose(Shown(), band_, dx, dy);
    p.alpha = alpha;
    p.shown = true;
    Place(Shown(), band_, p);
}

// Title 0 is the title itself; 1 and 2 are the copies that part from it sideways in state 15.
void CBtlDirectionOpening::PlaceTitle(int32_t i, int32_t dx, uint32_t colour, int32_t alpha, bool on) {
    const CutInPart part = titles_[static_cast<std::size_t>(i)];
    CutInPose p = CentredPose(Shown(), part, dx, 0);
    p.colour = colour;
    p.alpha = alpha;
    p.shown = on;
    Place(Shown(), part, p);
}

// The states run 1, 2, 4, 11, 13, 6, 14, 15, 19 and then closing; the numbers are labels, not an
// order. Each limit is measured on one clock that is not reset between states. At most one state
// is left per Update, so after a long frame the overdue states are passed on successive ticks,
// each still setting its final pose.
void CBtlDirectionOpening::RunState() {
    namespace o = tl::opening;
    IBtlDirectionPresentation& s = Shown();
    const int32_t W = s.ScreenWidth(), H = s.ScreenHeight();
    int32_t w = 0, h = 0;
    s.CutInPartSize(band_, w, h);
    const int32_t cx = tl::Centred(W, w), cy = tl::Centred(H, h);
    const bool first = Entering();
    const int64_t t = elapsedMs;
    switch (state) {
    case 1:
        if (first) Build();
        // This reads elapsedMs and not t: t was taken before Build set the clock to 0 and still
        // holds the old time on the first tick.
        if (elapsedMs >= o::kSlideStart) Go(2);
        return;
    case 2: {
        // A strip from the middle of the band slides in from the right edge.
        CutInPose p;
        // From kSlideEnd on, the strip is set exactly at the centred x, so a late tick cannot
        // carry it past its resting place.
        p.x = t >= o::kSlideEnd ? cx : tl::OpeningStripX(t, W, cx);
        p.y = (H - o::kStripHeight) / 2;
        p.w = w;
        p.h = o::kStripHeight;
        p.src = {0, h / 2 - o::kStripHeight / 2, w, o::kStripHeight};
        p.shown = true;
        Place(s, band_, p);
        if (t >= o::kSlideEnd) Go(4);
        return;
    }
    case 4:
        if (t >= o::kOpenEnd) {
            PlaceBand(255, 0, 0);
            Go(11);
        } else {
            // The strip opens to the whole band.
            const int32_t v = tl::OpeningHalfHeight(t, h);
            // v is half the visible height, and source and target grow together, so the picture is
            // uncovered and not stretched. With h = 200, v = 30 and H = 768, rows from 70 on, 60
            // of them, are drawn at y = 354.
            CutInPose p;
            p.x = cx;
            p.y = (H - 2 * v) / 2;
            p.w = w;
            p.h = 2 * v;
            p.src = {0, h / 2 - v, w, 2 * v};
            p.shown = true;
            Place(s, band_, p);
        }
        return;
    case 11:
        // The banner takes the band's centred y, so the two line up whatever the screen height.
        PoseBanner(cy, t >= o::kBannerEnd ? 255 : tl::OpeningBannerAlpha(t), true);
        if (t >= o::kBannerEnd) Go(13);
        return;
    case 13:
        if (first) s.PlayLeaderVoice(unit, kOpeningVoice, portrait);
        // The wait is on the clock alone, so a longer or shorter voice does not move the rest of
        // the timeline.
        if (t >= o::kVoiceEnd) Go(6);
        return;
    case 6:
        if (first) s.PlayBattleSe(kShakeSe);
        if (t >= o::kShakeEnd) {
            // Placing the band without an offset clears the last shake offset, which would
            // otherwise stay on screen.
            PlaceBand(255, 0, 0);
            Go(14);
        } else {
            // The shake table is indexed only before kShakeEnd; the branch above takes all later
            // times.
            const auto& d = o::kShake[static_cast<std::size_t>(tl::OpeningShakeIndex(t))];
            PlaceBand(255, d[0], d[1]);
        }
        return;
    case 14:
        PlaceTitle(0, 0, 0xFFFFFFFFu, t >= o::kTitleInEnd ? 255 : tl::OpeningTitleAlpha(t), true);
        if (t >= o::kTitleInEnd) Go(15);
        return;
    case 15:
        if (t >= o::kCopiesEnd) {
            PlaceTitle(0, 0, kSettledTitle, 255, true);
            // Both copies are hidden once they have run their course, leaving title 0 alone in the
            // settled colour.
            PlaceTitle(1, 0, kSettledTitle, 255, false);
            PlaceTitle(2, 0, kSettledTitle, 255, false);
            Go(19);
        } else {
            const int32_t d = tl::OpeningCopyOffset(t);
            PlaceTitle(0, 0, tl::OpeningTitleColour(t), 255, true);
            // The copies move by the same distance to either side: with d = 12 they stand 12 to
            // the right and 12 to the left of the title.
            PlaceTitle(1, d, tl::OpeningCopyColour(t), 255, true);
            PlaceTitle(2, -d, tl::OpeningCopyColour(t), 255, true);
        }
        return;
    case 19: {
        // The band and the banner fade; from 8050 ms both are hidden.
        const bool on = t < o::kFadeEnd;
        const int32_t a = on ? tl::OpeningFadeAlpha(t) : 0;
        CutInPose p = CentredPose(s, band_);
        p.alpha = a;
        p.shown = on;
        Place(s, band_, p);
        PoseBanner(cy, a, on);
        // The state outlasts the fade. Title 0 is not posed here, so it stays up in its settled
        // colour until LetGo frees it after kEnd.
        if (t >= o::kEnd) Go(kStepClosingState);
        return;
    }
    default:
        // No other state is entered; end rather than stall.
        Go(kStepClosingState);
        return;
    }
}

// The closing state is tested twice because RunState may enter it; the step then ends in this same
// Update instead of a tick later. The pictures go before Apply activates the battle windows.
int32_t CBtlDirectionOpening::Update(int32_t* elapsed) {
    AdvanceClock(*this, elapsed);
    if (state != kStepClosingState) RunState();
    if (state != kStepClosingState) return 1;
    LetGo();
    Apply();
    RestoreBattleView();
    return 0;
}

// --- the outcomes -----------------------------------------------------------------------------

void CBtlDirectionOutcome::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    param = {r.param[0], r.param[1], r.param[2]};
    state = 1;
    // pending_ is both the flag for the coming result and the choice of timeline: kProgressWin
    // runs the victory, kProgressLose the defeat, and other values the draw.
    Target().ChangeProgressFlags(pending_, 0);
    strokes = 0;
    entered_ = false;
}

// The over flag is passed in the same call that takes the pending one as second argument, so the
// two change together.
void CBtlDirectionOutcome::Apply() { Target().ChangeProgressFlags(kProgressOver, pending_); }

void CBtlDirectionOutcome::RestoreBattleView() { Shown().RestoreBattleView(false); }

void CBtlDirectionOutcome::PlaceCentred(CutInPart part, int32_t alpha, bool on, uint32_t colour, int32_t y) {
    CutInPose p = CentredPose(Shown(), part);
    // A negative y means "keep it centred", so a position above the screen's top edge cannot be
    // asked for here.
    if (y >= 0) p.y = y;
    p.alpha = alpha;
    p.colour = colour;
    p.shown = on;
    Place(Shown(), part, p);
}

// The states run 1, 17, 13, 12, 14, 16, 0, 18 and then closing. The title starts as a blank
// surface and is drawn stroke by stroke, and the band and title leave together at the end. As in
// the opening, one clock runs through all the states after the build.
void CBtlDirectionOutcome::RunVictory() {
    namespace v = tl::victory;
    IBtlDirectionPresentation& s = Shown();
    const bool first = Entering();
    int32_t w = 0, h = 0;
    s.CutInPartSize(band_, w, h);
    const int32_t cy = tl::Centred(s.ScreenHeight(), h);
    const int32_t unit = param[0];
    const int64_t t = elapsedMs;
    switch (state) {
    case 1:
        if (first) {
            elapsedMs = 0;
            holdsResources = 1;
            band_ = hold_.BuildBand(s, kVictoryBand, kBandPriority);
            CutInPartDesc title = SetImage(kVictorySet, v::kTitleImage, kTitlePriority);
            // BlankOfImage replaces the art kind set by SetImage, while set, id and priority stay.
            // That is why the title can be shown at full alpha at once: its strokes come only in
            // state 14.
            title.art = CutInArt::BlankOfImage;
            title_ = hold_.Build(s, title);
            titleColour_ = 0xFFFFFFFFu;
            PlaceCentred(band_, 0, false);
            PlaceCentred(title_, 255, true, titleColour_);
            if (title_ != kNoCutInPart) BuildOfficerBannerForUnit(unit);
            s.FadeOutMusic(kMusicFadeMs);
            s.PlayBattleSe(kVictorySe);
            started = 1;
        }
        // The clock itself is read here because t predates the reset above.
        if (elapsedMs >= v::kBuildEnd) Go(17);
        return;
    case 17: {
        const int32_t a = t >= v::kFadeInEnd ? 255 : tl::VictoryFadeInAlpha(t);
        PlaceCentred(band_, a, true);
        PoseBanner(cy, a, true);
        if (t >= v::kFadeInEnd) Go(13);
        return;
    }
    case 13:
        // An inactive unit gets no voice, but the state still lasts until kVoiceEnd, so the timing
        // is the same.
        if (first && Target().IsUnitActive(unit)) s.PlayLeaderVoice(unit, kVictoryVoice, param[1]);
        if (t >= v::kVoiceEnd) Go(12);
        return;
    case 12:
        PoseBanner(cy, t >= v::kBannerOutEnd ? 0 : tl::VictoryBannerOutAlpha(t), true);
        if (t >= v::kBannerOutEnd) Go(14);
        return;
    case 14:
        // At most one stroke a tick: at a low frame rate a stroke whose time
        // has come waits for the next tick.
        if (strokes < v::kStrokeCount && tl::VictoryStrokeDue(strokes, t)) {
            // The stroke counter rises by one per tick: a frame that makes three strokes due draws
            // one, and the other two follow in the next two Updates.
            Redraw(s, title_, CutInRedraw::VictoryStroke, strokes);
            ++strokes;
        }
        // Both conditions are needed: after slow frames the whole title may be due while strokes
        // are still missing, and it must wait for them.
        if (strokes == v::kStrokeCount && t >= v::kWholeTitle) {
            Redraw(s, title_, CutInRedraw::WholeTitle, v::kTitleImage);
            Go(16);
        }
        return;
    case 16:
        // The colour is kept in a member because state 18 fades the title out in the colour the
        // flash ended on.
        titleColour_ = t >= v::kFlashEnd ? kSettledTitle : tl::GreyColour(255, tl::VictoryFlashLevel(t));
        PlaceCentred(title_, 255, true, titleColour_);
        if (t >= v::kFlashEnd) Go(0);
        return;
    // State 0 is a real state here, the hold with everything left as it stands, and must not be
    // taken for "not started".
    case 0:
        if (t >= v::kHoldEnd) Go(18);
        return;
    case 18: {
        const int32_t a = t >= v::kEnd ? 0 : tl::VictoryFadeOutAlpha(t);
        PlaceCentred(band_, a, true);
        PlaceCentred(title_, a, true, titleColour_);
        if (t >= v::kEnd) Go(kStepClosingState);
        return;
    }
    default:
        Go(kStepClosingState);
        return;
    }
}

// Defeat and draw share the states 1, 2, 14, 9 and 15 and differ in their times, pictures and
// sound. The defeat closes after 15; the draw goes on to 19, a last wait after its fade.
void CBtlDirectionOutcome::RunDefeatOrDraw() {
    const bool defeat = pending_ == kProgressLose;
    const tl::OutcomeTimes& o = defeat ? tl::kDefeatTimes : tl::kDrawTimes;
    IBtlDirectionPresentation& s = Shown();
    const bool first = Entering();
    const int64_t t = elapsedMs;
    switch (state) {
    case 1:
        if (first) {
            elapsedMs = 0;
            holdsResources = 1;
            band_ = hold_.BuildBand(s, defeat ? kDefeatBand : kDrawBand, kBandPriority);
            title_ = hold_.Build(s, SetImage(defeat ? kDefeatSet : kDrawSet, defeat ? kDefeatTitle : kDrawTitle, kTitlePriority));
            PlaceCentred(band_, 0, false);
            PlaceCentred(title_, 0, false);
            started = 1;
        }
        // elapsedMs is read because t predates the reset, and the limit is cast so that the
        // comparison is between unsigned values.
        if (elapsedMs >= static_cast<uint32_t>(o.bandIn)) Go(2);
        return;
    case 2:
        PlaceCentred(band_, t >= o.titleIn ? 255 : tl::OutcomeBandAlpha(o, t), true);
        if (t >= o.titleIn) {
            // Only the defeat fades the music and plays a sound, as its title is about to come in;
            // the draw leaves both alone.
            if (defeat) {
                s.FadeOutMusic(kMusicFadeMs);
                s.PlayBattleSe(kDefeatSe);
            }
            Go(14);
        }
        return;
    case 14: {
        int32_t tw = 0, th = 0;
        s.CutInPartSize(title_, tw, th);
        const int32_t cy = tl::Centred(s.ScreenHeight(), th);
        // The title has its own resting y, from its own height and not the band's. Alpha and y are
        // also asked for on the tick that ends the state, when t may lie past the end, so both
        // functions have to hold their final values there.
        PlaceCentred(title_, tl::OutcomeTitleAlpha(o, t), true, 0xFFFFFFFFu, tl::OutcomeTitleY(o, t, cy));
        if (t >= o.titleIn + o.titleMs) Go(9);
        return;
    }
    case 9:
        if (t >= o.holdEnd) Go(15);
        return;
    case 15: {
        const int32_t a = tl::OutcomeFadeAlpha(o, t);
        PlaceCentred(band_, a, true);
        PlaceCentred(title_, a, true);
        if (t >= o.holdEnd + o.fadeMs) Go(defeat ? kStepClosingState : 19);
        return;
    }
    case 19:
        if (t >= o.end) {
            // Update calls LetGo again in this same tick; by then nothing is held, it returns
            // false, and the StepFrame there is skipped.
            LetGo();
            Go(kStepClosingState);
        }
        return;
    default:
        Go(kStepClosingState);
        return;
    }
}

int32_t CBtlDirectionOutcome::Update(int32_t* elapsed) {
    AdvanceClock(*this, elapsed);
    if (state != kStepClosingState) {
        if (pending_ == kProgressWin)
            RunVictory();
        else
            RunDefeatOrDraw();
    }
    if (state != kStepClosingState) return 1;
    // The draw has let its pictures go in its last hold already.
    if (LetGo()) Shown().StepFrame();
    // The defeat applies even where the battle is resolved quickly.
    Apply();
    RestoreBattleView();
    return 0;
}

// --- the end reason ---------------------------------------------------------------------------

void CBtlDirectionEndReason::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    reason = r.param[0];
    state = 1;
    sound_ = 0;
}

void CBtlDirectionEndReason::RestoreBattleView() { Shown().RestoreBattleView(false); }

// State 1 builds, 2 shows the picture and starts the sound, and 9 waits. The first two each take
// one tick, and the clock is not reset in between. The step ends at kEndReasonMs or when its sound
// stops, whichever comes first.
int32_t CBtlDirectionEndReason::Update(int32_t* elapsed) {
    AdvanceClock(*this, elapsed);
    IBtlDirectionPresentation& s = Shown();
    if (state == 1) {
        const int32_t image = tl::EndReasonImage(reason);
        if (image < 0) {
            // A reason without a picture shows and plays nothing.
            GetErrLog().Writef("end reason %d has no picture\n", reason);
            // This value matches none of the tests below, so control falls through to Apply in the
            // same Update.
            state = kStepClosingState;
        } else {
            s.FadeOutMusic(0);
            holdsResources = 1;
            picture_ = hold_.Build(s, SetImage(kBattleSet, image, kPicturePriority));
            // A failed build skips the showing but not the wait: with sound_ still 0 the step
            // lasts its full time without a picture.
            state = picture_ == kNoCutInPart ? 9 : 2;
            started = 1;
            return 1;
        }
    }
    if (state == 2) {
        CutInPose p = CentredPose(s, picture_);
        p.shown = true;
        Place(s, picture_, p);
        if (!Quick()) sound_ = s.PlayTrackedSe(kEndReasonSe);
        state = 9;
        return 1;
    }
    if (state == 9) {
        // A sound_ of 0 means no sound was started, as in quick mode. It counts as still sounding,
        // so that the time limit alone ends the step and not a missing sound.
        const bool sounding = sound_ == 0 || s.SePlaying(sound_);
        if (elapsedMs < static_cast<uint32_t>(tl::kEndReasonMs) && sounding) return 1;
        LetGo();
        state = kStepClosingState;
    }
    Apply();
    RestoreBattleView();
    return 0;
}

// --- the picture steps ------------------------------------------------------------------------

void CBtlDirectionImage::TakeParams() {
    // Copies the parameters into named fields and clears what a previous run left. Changes made to
    // param after this call do not reach the step.
    imageId = param[0];
    soundId = param[1];
    fadeInMs = param[2];
    holdMs = param[3];
    fadeOutMs = param[4];
    picture_ = kNoCutInPart;
    sound_ = 0;
    soundStarted_ = false;
}

void CBtlDirectionImage::Start(const DirectionRequest& r) {
    CBtlDirectionPlain::Start(r);
    TakeParams();
}

// Called at the end of the fade and from Release, so it undoes only what this step did: the camera
// is unlocked only if the lock was taken here, and a second call does nothing.
void CBtlDirectionImage::Close() {
    IBtlDirectionPresentation& s = Shown();
    if (picture_ != kNoCutInPart) s.FreeCutInPart(picture_);
    picture_ = kNoCutInPart;
    if (cameraLocked_) s.SetCameraLock(false);
    cameraLocked_ = false;
}

int32_t CBtlDirectionImage::Update(int32_t* elapsed) {
    AdvanceClock(*this, elapsed);
    IBtlDirectionPresentation& s = Shown();
    if (!started) {
        started = 1;
        picture_ = s.BuildCutInPart(SetImage(kBattleSet, imageId, kPicturePriority));
        // Nothing is locked or held yet at this point, so Close is not needed on this way out.
        if (picture_ == kNoCutInPart) {
            // Nothing to show it with: the step ends at once.
            Apply();
            return 0;
        }
        s.SetCameraLock(true);
        cameraLocked_ = true;
        // The reset comes after the build, so the time up to here is not taken from the fade-in. t
        // is read below it and starts at 0.
        elapsedMs = 0;
    }
    // The three times follow one another: 250, 1500 and 250 make a step of 2000 ms.
    const tl::PictureTimes times{fadeInMs, holdMs, fadeOutMs};
    const int64_t t = elapsedMs;
    const tl::PicturePhase phase = tl::PicturePhaseAt(times, t);
    if (phase == tl::PicturePhase::Done) {
        Close();
        Apply();
        return 0;
    }
    // The sound starts on the first tick that falls within the hold. A frame long enough to jump
    // over the whole hold leaves it unplayed.
    if (phase == tl::PicturePhase::Hold && !soundStarted_) {
        soundStarted_ = true;
        if (soundId != kNoSound) sound_ = s.PlayTrackedSe(soundId);
    }
    CutInPose p = CentredPose(s, picture_);
    p.alpha = tl::PictureAlpha(times, t);
    p.shown = true;
    s.PlaceCutInPart(picture_, p);
    return 1;
}

void CBtlDirectionImage::Release() { Close(); }

void CBtlDirectionResumption::Start(const DirectionRequest& r) {
    // The order matters: the base Start comes first, then param is replaced, and TakeParams copies
    // the replaced values.
    CBtlDirectionPlain::Start(r);
    // Picture 2921 with sound 27: 250 ms in, 1500 ms held, 250 ms out.
    param = {2921, 27, 250, 1500, 250, 0, 0, 0};
    TakeParams();
}

void CBtlDirectionImage2::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    handle = r.param[0];
    kept = {r.param[1], r.param[2], r.param[3]};
    width = r.param[4];
    height = r.param[5];
    spare = 0;
    picture_ = kNoCutInPart;
    notice_ = dimmed_ = false;
}

// Each part is undone only if its flag or handle says it was set up, so Release may call this at
// whatever point Update has reached.
void CBtlDirectionImage2::Close() {
    IBtlDirectionPresentation& s = Shown();
    if (notice_) s.CloseStepNotice();
    if (dimmed_) s.UnwindScreenEffect(kPosterDim.index, kPosterUndimMs);
    if (picture_ != kNoCutInPart) s.FreeCutInPart(picture_);
    if (cameraLocked_) s.SetCameraLock(false);
    picture_ = kNoCutInPart;
    notice_ = dimmed_ = cameraLocked_ = false;
}

int32_t CBtlDirectionImage2::Update(int32_t* elapsed) {
    AdvanceClock(*this, elapsed);
    IBtlDirectionPresentation& s = Shown();
    if (!started) {
        started = 1;
        int32_t resource = 0;
        // Without a picture registry the handle counts as unknown. The log line below covers this
        // case and a bad size alike.
        const bool known = env_->pictures && env_->pictures->Find(handle, resource);
        // A width or height of 0 or less, or larger than the screen, is refused; a picture exactly
        // the size of the screen passes.
        const bool fits = width >= 1 && height >= 1 && width <= s.ScreenWidth() && height <= s.ScreenHeight();
        if (!known || !fits) {
            GetErrLog().Writef("poster picture %d (%d x %d) cannot be shown\n", handle, width, height);
            Apply();
            return 0;
        }
        CutInPartDesc desc;
        desc.art = CutInArt::PosterPicture;
        desc.id = resource;
        desc.width = width;
        desc.height = height;
        desc.priority = kPosterPriority;
        picture_ = s.BuildCutInPart(desc);
        if (picture_ == kNoCutInPart) {
            Apply();
            return 0;
        }
        s.StartScreenEffect(kPosterDim);
        dimmed_ = true;
        CutInPose p = CentredPose(s, picture_);
        p.shown = true;
        s.PlaceCutInPart(picture_, p);
        s.SetCameraLock(true);
        cameraLocked_ = true;
        elapsedMs = 0;
        // The notice is offset from the picture's top left corner, not the screen's: a picture at
        // (100, 50) puts it at (320, 552). The result decides below how the player ends the step.
        notice_ = s.OpenStepNotice(p.x + kNoticeDx, p.y + kNoticeDy, kNoticePriority);
    }
    // The player ends it: the notice's close button, or without a notice a
    // click; a quit ends it too.
    const bool done = (notice_ ? s.StepNoticeClosed() : s.ConsumeClick()) || s.QuitRequested();
    if (!done) return 1;
    Close();
    Apply();
    return 0;
}

void CBtlDirectionImage2::Release() { Close(); }

}  // namespace battle
