/*
 * Runs the steps for a leader's retreat, death or capture, for a routed unit and for a broken
 * gate. Start stores the request, then each Update adds the elapsed time, advances a numbered
 * state when the clock passes a threshold, and returns 1 while running and 0 when done. The leader
 * fates share one class: the first tick builds a cut-in, a Run function per fate poses it from the
 * timeline functions, and Close takes it down before the result is applied. ApplyBrief reaches the
 * same result with sounds only or a short mark. The battle itself changes only in Apply, at the
 * end of either path.
 */
#include "battle/directions/DirectionSteps.h"

#include <algorithm>

#include "battle/directions/StepTimelines.h"
#include "frame/system/Log.h"

namespace battle {

namespace tl = timeline;

namespace {
// Effect animation over a unit that leaves the fight, and over a routed unit.
constexpr int32_t kLeaveEffect = 25;
constexpr int32_t kRoutEffect = 5;
constexpr int32_t kRoutSound = 150;
constexpr int32_t kRoutVoice = 2;
// The band's sound as it comes in.
constexpr int32_t kFateBandSound = 130;

// What each fate sets on the unit and plays.
struct FateFacts {
    uint32_t flag;
    int32_t voice;
    int32_t sound;
};
// Indexed by the value of LeaderFate, so the rows must stay in the order of that enum, and a new
// fate needs a row here.
constexpr FateFacts kFates[] = {
    {kStepFlagRetreated, 5, 134},  // retreat
    {kStepFlagKilled, 4, 133},     // death
    {kStepFlagCaptured, 3, 132},   // capture
};
const FateFacts& FactsOf(LeaderFate f) { return kFates[static_cast<int32_t>(f)]; }

// Image sets and their pictures.
constexpr int32_t kCaptureSet = 132, kCaptureBandPicture = 440, kCaptureStamp = 2003;
constexpr int32_t kDeathSet = 131, kDeathBandImage = 2002, kDeathSweepPicture = 441;
constexpr int32_t kDeathFalling = 2000, kDeathRising = 2001, kDeathClosing = 1999;
constexpr int32_t kRetreatSet = 134, kRetreatTitle = 2005, kRetreatBandImage = 2007, kRetreatLightPicture = 445;
constexpr int32_t kFatePictureW = 1280, kCaptureBandH = 448;

// Priorities on the cut-in's layer.
constexpr int32_t kFateBandPriority = 0x30000;
constexpr int32_t kFateFallingPriority = 0x30001;
constexpr int32_t kFateRisingPriority = 0x30002;
constexpr int32_t kFateClosingPriority = 0x3000a;
constexpr int32_t kFateStampPriority = 0x7fffffff;
// Lies between the retreat band at 0x30000 and the titles, which use kFateClosingPriority at
// 0x3000a.
constexpr int32_t kRetreatBannerPriority = 0x30001;


// A null pointer or a negative time counts as 0 ms, so the step clock cannot run backwards or wrap
// when the value becomes unsigned.
uint32_t FateElapsed(const int32_t* ms) { return ms ? static_cast<uint32_t>(std::max(0, *ms)) : 0u; }

// Set images are requested without a size; the Run functions ask for the real one through Size()
// when they need it for centring.
CutInPartDesc FatePart(CutInArt art, int32_t set, int32_t id, int32_t priority, int32_t w = 0, int32_t h = 0, int32_t unit = -1) {
    CutInPartDesc s;
    s.art = art;
    s.set = set;
    s.id = id;
    s.priority = priority;
    s.width = w;
    s.height = h;
    s.unit = unit;
    return s;
}
}  // namespace

// --- retreat, death, capture: the shared logic ------------------------------------------------

CBtlDirectionLeaderOut::CBtlDirectionLeaderOut(LeaderFate fate)
    : fate_(fate), flag_(FactsOf(fate).flag), voice_(FactsOf(fate).voice), sound_(FactsOf(fate).sound) {}

// For an inactive unit the state stays as the base Start left it, and the step then ends without a
// cut-in.
void CBtlDirectionLeaderOut::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    phaseStarted = 0;
    if (Target().IsUnitActive(unit)) state = 1;
}

// The unit is tested again because it may have left during the cut-in. The effect is started
// before the withdrawal, while the unit is still in the fight, and the fate's flag is set last.
void CBtlDirectionLeaderOut::Apply() {
    IBtlDirectionTarget& t = Target();
    if (!t.IsUnitActive(unit)) return;
    if (t.IsPlayerControlledUnit(unit)) Shown().PlayUnitEffect(unit, kLeaveEffect, false);
    t.WithdrawUnit(unit);
    t.SetUnitFlags(unit, flag_);
}

// Voice and sound come before Apply, which takes the unit out of the fight.
void CBtlDirectionLeaderOut::ApplyBrief() {
    if (Target().IsUnitActive(unit)) {
        Shown().PlayOfficerVoice(unit, voice_);
        Shown().PlayBattleSe(sound_);
    }
    Apply();
}

// Gives back the cut-in without applying the fate. After a normal Close it finds nothing held and
// does nothing.
void CBtlDirectionLeaderOut::Release() { EndCutIn(); }

int32_t CBtlDirectionLeaderOut::Update(int32_t* elapsed) {
    elapsedMs += FateElapsed(elapsed);
    if (state == -1) {
        // The unit was gone at Start: nothing shown, nothing applied.
        RestoreBattleView();
        return 0;
    }
    // BeginCutIn sets the clock back to 0 after this tick's time was added, so the wait for the
    // band starts once the parts exist and a slow build does not shorten it.
    if (state == 1) {
        // Every fate builds its cut-in at the first tick and brings its band in 300 ms later.
        if (phaseStarted == 0) BeginCutIn();
        phaseStarted = 1;
        if (T() >= tl::kFateBandInMs) Next(2);
    } else if (state != kStepClosingState) {
        switch (fate_) {
        case LeaderFate::Capture: RunCapture(); break;
        case LeaderFate::Death: RunDeath(); break;
        case LeaderFate::Retreat: RunRetreat(); break;
        }
    }
    // Tested after the Run functions, so the tick on which one of them asks for closing also
    // closes the step and returns 0.
    if (state != kStepClosingState) return 1;
    Close();
    return 0;
}

// Changes the phase but not the clock: the thresholds count from the moment the cut-in was built,
// not from the start of a phase. Clearing phaseStarted makes the next tick the first of its phase,
// which is when one-time sounds and voices play.
void CBtlDirectionLeaderOut::Next(int32_t s) {
    state = s;
    phaseStarted = 0;
}

void CBtlDirectionLeaderOut::BeginCutIn() {
    // A queue reset without a release left a cut-in standing: it goes first.
    EndCutIn();
    Shown().PushCutInLayer();
    layerPushed_ = true;
    // Set before anything is built, so EndCutIn also cleans up after a build that stopped halfway.
    holdsResources = 1;
    // -1 lies below any grey level, so the first sweep tick of a death redraws the face.
    greyDrawn_ = -1;
    bool built = false;
    switch (fate_) {
    case LeaderFate::Capture: built = BuildArrestCutIn(); break;
    case LeaderFate::Death: built = BuildDeathCutIn(); break;
    case LeaderFate::Retreat: built = BuildRetreatCutIn(); break;
    }
    // A partial cut-in is logged but not abandoned: the step runs its full time and applies the
    // fate, with the absent parts skipped.
    if (!built) GetErrLog().Writef("presentation step %d: the cut-in was built in part\n", kind);
    elapsedMs = 0;
}

// Undoes BeginCutIn in reverse: parts first, then the work surface, then the layer they were on.
// The holdsResources test makes a repeated call harmless, as happens when Release follows Close.
void CBtlDirectionLeaderOut::EndCutIn() {
    if (!holdsResources) return;
    switch (fate_) {
    case LeaderFate::Capture: FreeArrestCutIn(); break;
    case LeaderFate::Death: FreeDeathCutIn(); break;
    case LeaderFate::Retreat: FreeRetreatCutIn(); break;
    }
    if (claimed_) Shown().ReleaseWorkSurface();
    claimed_ = false;
    if (layerPushed_) Shown().PopCutInLayer();
    layerPushed_ = false;
    holdsResources = 0;
}

void CBtlDirectionLeaderOut::Close() {
    // Popped before Apply, so the mark over a player's unit plays on the battle's layer.
    EndCutIn();
    // Only the retreat lifts the camera lock here; death and capture leave it as it is.
    if (fate_ == LeaderFate::Retreat) Shown().SetCameraLock(false);
    Apply();
    RestoreBattleView();
}

// The slot is written on failure too. It then holds kNoCutInPart, which Place, Size and FreeParts
// all recognise.
bool CBtlDirectionLeaderOut::Build(Slot s, const CutInPartDesc& desc) {
    const CutInPart p = Shown().BuildCutInPart(desc);
    parts_[static_cast<std::size_t>(s)] = p;
    return p != kNoCutInPart;
}

// claimed_ remembers whether this step got the surface, so EndCutIn does not release a claim held
// by someone else.
bool CBtlDirectionLeaderOut::ClaimPicture() {
    claimed_ = Shown().ClaimWorkSurface();
    if (!claimed_) GetErrLog().Writef("presentation step %d: work surface 1 is busy, the cut-in goes without its picture\n", kind);
    return claimed_;
}

void CBtlDirectionLeaderOut::FreeParts() {
    FreeOfficerBanner();
    for (CutInPart& p : parts_) {
        if (p != kNoCutInPart) Shown().FreeCutInPart(p);
        // Emptying the slot keeps a second call from freeing the same part again.
        p = kNoCutInPart;
    }
}

// A part that was not built is passed over silently, so the Run functions need no test of their
// own before placing.
void CBtlDirectionLeaderOut::Place(Slot s, const CutInPose& pose) {
    const CutInPart p = PartAt(s);
    if (p != kNoCutInPart) Shown().PlaceCutInPart(p, pose);
}

CutInPose CBtlDirectionLeaderOut::PoseAt(int32_t x, int32_t y, int32_t alpha) const {
    CutInPose p;
    p.x = x;
    p.y = y;
    // Timeline values outside the byte range are cut off: 300 becomes 255 and -20 becomes 0.
    p.alpha = tl::ClampByte(alpha);
    p.shown = true;
    return p;
}

// Call it once per tick. It reads phaseStarted before setting it, so a second call in the same
// tick would report that the phase had already begun.
CBtlDirectionLeaderOut::FateTick CBtlDirectionLeaderOut::BeginTick() {
    const FateTick k{T(), Shown().ScreenWidth(), Shown().ScreenHeight(), phaseStarted == 0};
    phaseStarted = 1;
    return k;
}

// Shows only the top left bandW_ by bandH_ of the surface. The death band needs this, as its
// surface is made for the whole sweep picture while the size shown comes from the band image.
CutInPose CBtlDirectionLeaderOut::BandPose(int32_t x, int32_t y) const {
    CutInPose p = PoseAt(x, y);
    p.w = bandW_;
    p.h = bandH_;
    p.src = {0, 0, bandW_, bandH_};
    return p;
}

// Portrait and plate get the same alpha and visibility, so they fade and vanish together.
void CBtlDirectionLeaderOut::PoseBanner(int32_t y, int32_t alpha, bool visible) {
    portraitPose_.alpha = platePose_.alpha = tl::ClampByte(alpha);
    portraitPose_.shown = platePose_.shown = visible;
    PlaceOfficerBanner(y);
}

// Gives 0 by 0 for an absent part, so the outputs can be used without a check.
void CBtlDirectionLeaderOut::Size(Slot s, int32_t& w, int32_t& h) const {
    w = h = 0;
    if (PartAt(s) != kNoCutInPart) Shown().CutInPartSize(PartAt(s), w, h);
}

// --- capture ----------------------------------------------------------------------------------

bool CBtlDirectionLeaderOut::BuildArrestCutIn() {
    // Without the work surface the band is left out and the rest runs on.
    if (ClaimPicture() &&
        !Build(kBand, FatePart(CutInArt::WorkPicture, kCaptureSet, kCaptureBandPicture, kFateBandPriority, kFatePictureW, kCaptureBandH)))
        return false;
    // Built whether or not the work surface was free; only the band depends on that claim.
    if (!Build(kStamp, FatePart(CutInArt::SetImage, kCaptureSet, kCaptureStamp, kFateStampPriority))) return false;
    BuildOfficerBannerForUnit(unit);
    Size(kBand, bandW_, bandH_);
    // False here only causes the log line in BeginCutIn. Without the work surface it is false even
    // if every other part was built.
    return claimed_ && HasOfficerBanner();
}

void CBtlDirectionLeaderOut::FreeArrestCutIn() { FreeParts(); }

// States run 2, 11, 13, 14, 16, 19; the numbers are names, not an order. One tick passes at most
// one state, so with the clock already beyond every threshold the capture still takes six ticks,
// and each sound and voice is still played once.
void CBtlDirectionLeaderOut::RunCapture() {
    const auto [t, W, H, first] = BeginTick();
    const int32_t bandY = tl::CentredPos(H, bandH_);
    int32_t sw = 0, sh = 0;
    Size(kStamp, sw, sh);
    switch (state) {
    case 2:
        if (first) Shown().PlayBattleSe(kFateBandSound);
        // Placed before the threshold is tested, so the last tick of the phase leaves the band
        // where it belongs at or after that time. Later states do not move it again.
        Place(kBand, PoseAt(tl::CaptureBandX(t, W, bandW_), bandY));
        if (t >= tl::kCaptureBannerMs) Next(11);
        break;
    case 11:
        PoseBanner(bandY, tl::CaptureBannerAlpha(t), true);
        if (t >= tl::kCaptureVoiceMs) Next(13);
        break;
    case 13:
        if (first && Target().IsUnitActive(unit)) Shown().PlayOfficerVoice(unit, voice_);
        if (t >= tl::kCaptureStampMs) Next(14);
        break;
    case 14:
        Place(kStamp, PoseAt(tl::CentredPos(W, sw), tl::CaptureStampY(t, H, sh), tl::CaptureStampAlpha(t)));
        if (t >= tl::kCaptureFlashMs) {
            // Needs no first-tick test, because the same branch leaves the state.
            Shown().PlayBattleSe(sound_);
            Next(16);
        }
        break;
    case 16: {
        CutInPose p = PoseAt(tl::CentredPos(W, sw), tl::CaptureStampY(t, H, sh));
        p.multiplier = tl::CaptureStampMultiplier(t);
        Place(kStamp, p);
        if (t >= tl::kCaptureHoldMs) Next(19);
        break;
    }
    // Nothing is drawn here; the finished picture stands until the end time.
    case 19:
        if (t >= tl::kCaptureEndMs) Next(kStepClosingState);
        break;
    // An unexpected state closes the step, so the fate is still applied and the queue is not held
    // up.
    default: Next(kStepClosingState); break;
    }
}

// --- death ------------------------------------------------------------------------------------

bool CBtlDirectionLeaderOut::BuildDeathCutIn() {
    // The band's own surface holds the whole sweep picture; image 2002's size is what shows.
    bandW_ = bandH_ = 0;
    if (!Build(kBand, FatePart(CutInArt::Blank, kDeathSet, kDeathBandImage, kFateBandPriority, kFatePictureW, tl::kDeathSweepPictureH)))
        return false;
    // A failed size lookup leaves a band of 0 by 0, not the size of an earlier one.
    if (!Shown().CutInImageSize(kDeathSet, kDeathBandImage, bandW_, bandH_)) bandW_ = bandH_ = 0;
    if (ClaimPicture() &&
        !Build(kLight, FatePart(CutInArt::WorkPicture, kDeathSet, kDeathSweepPicture, kFateBandPriority, kFatePictureW,
                            tl::kDeathSweepPictureH)))
        return false;
    if (!Build(kFalling, FatePart(CutInArt::SetImage, kDeathSet, kDeathFalling, kFateFallingPriority))) return false;
    // Three parts from one image. Their slots must stay consecutive, because RunDeath reaches them
    // as kRise0 + i.
    for (Slot s : {kRise0, kRise1, kRise2})
        if (!Build(s, FatePart(CutInArt::SetImage, kDeathSet, kDeathRising, kFateRisingPriority))) return false;
    if (!Build(kClosing, FatePart(CutInArt::SetImage, kDeathSet, kDeathClosing, kFateClosingPriority))) return false;
    BuildOfficerBannerForUnit(unit);
    // Image 2002 with the top of the sweep picture over it, as the band first shows.
    Shown().RedrawCutInPart(PartAt(kBand), {CutInRedraw::DeathSweep, 0, 0, 0, 0});
    return claimed_ && HasOfficerBanner();
}

void CBtlDirectionLeaderOut::FreeDeathCutIn() { FreeParts(); }

// States run 2, 11, 13, 3, 7, 8, 14, 19. The sweep in state 3 comes after the voice in 13, despite
// its lower number.
void CBtlDirectionLeaderOut::RunDeath() {
    const auto [t, W, H, first] = BeginTick();
    const int32_t bandY = tl::CentredPos(H, bandH_);
    const CutInPose band = BandPose(tl::DeathBandX(t, W, bandW_), bandY);
    switch (state) {
    case 2:
        if (first) Shown().PlayBattleSe(kFateBandSound);
        Place(kBand, band);
        if (t >= tl::kDeathBannerMs) Next(11);
        break;
    case 11:
        PoseBanner(bandY, tl::DeathBannerAlpha(t), true);
        if (t >= tl::kDeathVoiceMs) Next(13);
        break;
    case 13:
        if (first && Target().IsUnitActive(unit)) Shown().PlayOfficerVoice(unit, voice_);
        if (t >= tl::kDeathSweepMs) Next(3);
        break;
    case 3:
        // Redraws do not go through Place, so an absent band has to be tested for here.
        if (PartAt(kBand) != kNoCutInPart)
            Shown().RedrawCutInPart(PartAt(kBand), {CutInRedraw::DeathSweep, tl::DeathSweepRow(t, bandH_), 0, 0, 0});
        // The face is drawn again at each grey level until it is wholly grey.
        if (greyDrawn_ < 255 && portraitPart != kNoCutInPart) {
            // Keeps the last level drawn. Once it reaches 255 the redraws stop, while the band's
            // sweep goes on.
            greyDrawn_ = tl::DeathGreyLevel(t);
            Shown().RedrawCutInPart(portraitPart, {CutInRedraw::PortraitGrey, greyDrawn_, 0, 0, 0});
        }
        // The banner is hidden on the very tick that reaches kDeathFallMs, so it is gone before
        // the falling image appears in state 7.
        PoseBanner(bandY, tl::DeathBannerAlpha(t), t < tl::kDeathFallMs);
        if (t >= tl::kDeathFallMs) Next(7);
        break;
    case 7: {
        int32_t w = 0, h = 0;
        Size(kFalling, w, h);
        // The image is uncovered from its lower edge upwards. With h = 200 and v = 50, source rows
        // 150 to 199 are drawn, starting 50 above the bottom line, so the lower edge stays on
        // DeathFallBottom while the visible part grows.
        const int32_t v = tl::DeathFallVisible(t, h);
        CutInPose p = PoseAt((W - w) / 2, tl::DeathFallBottom(t, bandY) - v);
        p.w = w;
        p.h = v;
        p.src = {0, h - v, w, v};
        Place(kFalling, p);
        if (t >= tl::kDeathRiseMs) Next(8);
        break;
    }
    case 8:
        for (int32_t i = 0; i < 3; ++i)
            Place(static_cast<Slot>(kRise0 + i),
                  PoseAt(tl::kDeathRiseX[i], tl::kDeathRiseY[i] + tl::DeathRiseOffset(t), tl::DeathRiseAlpha(t)));
        if (t >= tl::kDeathCloseMs) Next(14);
        break;
    case 14: {
        int32_t w = 0, h = 0;
        Size(kClosing, w, h);
        Place(kClosing, PoseAt((W - w) / 2, tl::DeathCloseY(t, bandY, H, h), tl::DeathCloseAlpha(t)));
        if (t >= tl::kDeathClosedMs) {
            Shown().PlayBattleSe(sound_);
            Next(19);
        }
        break;
    }
    case 19:
        if (t >= tl::kDeathEndMs) Next(kStepClosingState);
        break;
    default: Next(kStepClosingState); break;
    }
}

// --- retreat ----------------------------------------------------------------------------------

bool CBtlDirectionLeaderOut::BuildRetreatCutIn() {
    // The two titles are consecutive images, 2005 and 2006, and their slots must be consecutive
    // too, both for this offset and for the loop in RunRetreat.
    for (Slot s : {kTitle0, kTitle1})
        if (!Build(s, FatePart(CutInArt::SetImage, kRetreatSet, kRetreatTitle + (s - kTitle0), kFateClosingPriority))) return false;
    if (ClaimPicture() && !Build(kLight, FatePart(CutInArt::WorkPicture, kRetreatSet, kRetreatLightPicture, kFateBandPriority,
                                              tl::kRetreatBandW, tl::kRetreatBandH)))
        return false;
    // Built even if the work surface was busy, unlike the capture band. It starts blank and gets
    // its content from DrawRetreatBand.
    if (!Build(kBand, FatePart(CutInArt::Blank, kRetreatSet, kRetreatBandImage, kFateBandPriority, tl::kRetreatBandW, tl::kRetreatBandH)))
        return false;
    if (!Shown().CutInImageSize(kRetreatSet, kRetreatBandImage, bandW_, bandH_)) bandW_ = bandH_ = 0;
    BuildOfficerBannerForUnit(unit, kRetreatBannerPriority);
    // A missing work surface does not count as a partial build here; ClaimPicture has already
    // logged it.
    return Target().IsUnitActive(unit) && HasOfficerBanner();
}

// o is the light's offset along the band. The next value is 0 for a unit the player controls and 1
// for any other.
void CBtlDirectionLeaderOut::DrawRetreatBand(int32_t o) {
    if (PartAt(kBand) == kNoCutInPart) return;
    Shown().RedrawCutInPart(PartAt(kBand), {CutInRedraw::RetreatBand, o, Target().IsPlayerControlledUnit(unit) ? 0 : 1, 0, 0});
}

void CBtlDirectionLeaderOut::FreeRetreatCutIn() { FreeParts(); }

// States run 2, 3, 13, 14, 19. The light moves only in state 3; from 13 on, the band keeps its
// last drawing.
void CBtlDirectionLeaderOut::RunRetreat() {
    const auto [t, W, H, first] = BeginTick();
    const int32_t bandY = tl::CentredPos(H, bandH_);
    const CutInPose band = BandPose(tl::RetreatBandX(t, W, bandW_), bandY);
    switch (state) {
    case 2:
        if (first) {
            // The blank surface has to be drawn once before it is first placed, or the band would
            // come in empty.
            DrawRetreatBand(tl::RetreatLightOffset(t, bandW_));
            Shown().PlayBattleSe(kFateBandSound);
        }
        Place(kBand, band);
        if (t >= tl::kRetreatBannerMs) Next(3);
        break;
    case 3:
        Place(kBand, band);
        DrawRetreatBand(tl::RetreatLightOffset(t, bandW_));
        PoseBanner(bandY, tl::RetreatBannerAlpha(t), true);
        if (t >= tl::kRetreatVoiceMs) Next(13);
        break;
    case 13:
        if (first && Target().IsUnitActive(unit)) Shown().PlayOfficerVoice(unit, voice_);
        if (t >= tl::kRetreatTitleMs) Next(14);
        break;
    case 14: {
        int32_t w5 = 0, h5 = 0;
        Size(kTitle0, w5, h5);
        // Both titles share this offset and the size of the first one. Vertically they are centred
        // in the band: a title 40 high in a band 100 high would sit 30 below its top.
        const int32_t d = tl::RetreatTitleD(t);
        for (int32_t i = 0; i < 2; ++i)
            Place(static_cast<Slot>(kTitle0 + i), PoseAt(tl::RetreatTitleX(i, d, W, w5), bandY + (tl::kRetreatBandH - h5) / 2,
                                                       tl::RetreatTitleAlpha(t)));
        if (t >= tl::kRetreatTitledMs) {
            Shown().PlayBattleSe(sound_);
            Next(19);
        }
        break;
    }
    case 19:
        if (t >= tl::kRetreatEndMs) Next(kStepClosingState);
        break;
    default: Next(kStepClosingState); break;
    }
}

// --- rout -------------------------------------------------------------------------------------

void CBtlDirectionKaisou::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    unit = r.param[0];
    phaseStarted = 0;
    if (Target().IsUnitActive(unit)) state = 1;
}

// Only troop kinds 3 and 4 are routed; for other kinds the step shows its mark and changes
// nothing.
void CBtlDirectionKaisou::Apply() {
    IBtlDirectionTarget& t = Target();
    if (!t.IsUnitActive(unit)) return;
    const int32_t kind = t.TroopKind(unit);
    if (kind == 3 || kind == 4) t.RoutUnit(unit);
}

void CBtlDirectionKaisou::ApplyBrief() {
    if (Target().IsUnitActive(unit)) {
        Shown().PlayUnitEffect(unit, kRoutEffect, true);
        // Behind other requests the sound and the voice would pile up.
        if (Waiting() == 0) {
            Shown().PlayUnitSe(unit, kRoutSound);
            Shown().PlayOfficerVoice(unit, kRoutVoice);
        }
    }
    Apply();
}

// Both waits count on one clock, so the mark phase ends at 250 + 800 = 1050 ms. With ticks of 100
// ms from zero, state 9 is entered at 300, the mark plays at 400, state 19 is entered at 1100, and
// the rout is applied at 1200.
int32_t CBtlDirectionKaisou::Update(int32_t* elapsed) {
    // A short wait, then the mark, the sound and the voice, then a longer one.
    constexpr uint32_t kLeadMs = 250, kMarkMs = 800;
    elapsedMs += FateElapsed(elapsed);
    const bool first = phaseStarted == 0;
    switch (state) {
    case 1:
        phaseStarted = 1;
        if (elapsedMs >= kLeadMs) {
            state = 9;
            phaseStarted = 0;
        }
        return 1;
    case 9:
        // The unit may have gone during the lead wait; then the mark is skipped but the timing
        // stays the same.
        if (first && Target().IsUnitActive(unit)) {
            Shown().PlayUnitEffect(unit, kRoutEffect, true);
            Shown().PlayUnitSe(unit, kRoutSound);
            Shown().PlayOfficerVoice(unit, kRoutVoice);
        }
        phaseStarted = 1;
        if (elapsedMs >= kLeadMs + kMarkMs) {
            state = 19;
            phaseStarted = 0;
        }
        return 1;
    // Only a step that ran its course lifts the camera lock. A unit inactive at Start goes
    // straight to default, where Apply tests it again.
    case 19: Shown().SetCameraLock(false); [[fallthrough]];
    default:
        Apply();
        RestoreBattleView();
        return 0;
    }
}

// --- gate broken ------------------------------------------------------------------------------

void CBtlDirectionGateBroken::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    side = r.param[0];
    state = 1;
}

// Takes two calls: the first plays the movie with the camera locked and returns 1, the second
// unlocks, applies the result and returns 0.
int32_t CBtlDirectionGateBroken::Update(int32_t* elapsed) {
    elapsedMs += FateElapsed(elapsed);
    if (state == 1) {
        IBtlDirectionPresentation& s = Shown();
        s.SetCameraLock(true);
        // Hidden only around the movie call and shown again in the same tick, whatever that call
        // returned.
        s.ShowBattleWindows(false);
        StepMovieRequest m;
        m.plan = -1;
        m.playerSide = Target().IsPlayerSide(side);
        const int32_t battleKind = Target().BattleKind();
        // Battle kinds 1 and 2 are the exceptions; every other value counts as ordinary.
        m.ordinaryBattle = battleKind != 1 && battleKind != 2;
        // A battle without a screen has no movie to play; a screen logs a movie it could not open.
        s.PlayStepMovie(m);
        s.ShowBattleWindows(true);
        state = kStepClosingState;
        return 1;
    }
    Shown().SetCameraLock(false);
    // The gate's result is applied after the movie, and also when no movie could be opened, since
    // the return value of PlayStepMovie is not used.
    Apply();
    RestoreBattleView();
    return 0;
}

}  // namespace battle
