// The steps that frame a battle (the opening of a commander, the victory, the
// defeat, the draw, the end reason) and the picture steps (a picture of the
// battle set with a sound, the resumption picture, a poster's picture with a
// notice window). Each Update runs its numbered states on the step clock and
// shows things only through the presentation; every pose comes from
// battle/directions/timelines/FrameTimeline.h. Read through DirectionSteps.h,
// which includes this header after the step base.
#pragma once

#include <array>
#include <cstdint>

#include "battle/directions/StepPictures.h"

namespace battle {

// What a framing step holds while it shows (besides the banner): its parts, its own
// sprite layer and the work-surface claim. Free gives everything back and may
// be called any number of times (the closing state and Release both call it).
class FrameStepHold {
public:
    static constexpr int32_t kMaxParts = 4;
    // A part built hidden and kept; kNoCutInPart when it could not be built.
    CutInPart Build(IBtlDirectionPresentation& shown, const CutInPartDesc& desc);
    // A band picture decoded into work surface 1: claimed first, and without
    // the claim the band is left out (logged).
    CutInPart BuildBand(IBtlDirectionPresentation& shown, int32_t picture, int32_t priority);
    void PushLayer(IBtlDirectionPresentation& shown);
    void Free(IBtlDirectionPresentation& shown);

private:
    std::array<CutInPart, kMaxParts> parts_{};
    int32_t count_ = 0;
    bool layer_ = false;
    bool claim_ = false;
};

// The base of the framing steps: what they hold, one state a tick, and a
// release that gives everything back.
class CBtlDirectionFraming : public CBtlDirectionBase {
public:
    void Release() override { LetGo(); }

protected:
    void Go(int32_t next) {
        state = next;
        entered_ = false;
    }
    // True in the first tick of a state.
    bool Entering() {
        const bool first = !entered_;
        entered_ = true;
        return first;
    }
    // Gives back everything held, the banner too; true when the step held anything.
    bool LetGo();
    // The banner placed for a band's y, at an alpha, shown or hidden.
    void PoseBanner(int32_t y, int32_t alpha, bool on);
    FrameStepHold hold_;
    bool entered_ = false;
};

// Kind 0: the opening of a unit's commander. The band slides in as a strip,
// opens, shows the banner, shakes, and the title comes in with two copies
// moving apart; a click in an ordinary battle ends it.
class CBtlDirectionOpening final : public CBtlDirectionFraming {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override;
    int32_t IsClickSkippable() override { return 1; }
    int32_t unit = -1;
    int32_t side = -1;
    int32_t portrait = -1;

private:
    void Build();
    void RunState();
    // The whole band centred, moved by (dx, dy).
    void PlaceBand(int32_t alpha, int32_t dx, int32_t dy);
    void PlaceTitle(int32_t i, int32_t dx, uint32_t colour, int32_t alpha, bool on);
    CutInPart band_ = kNoCutInPart;
    std::array<CutInPart, 3> titles_{};
};

// Kinds 5, 6 and 7: the outcome marks its pending bit at Start and turns it
// into the over bit at Apply; the battle view does not come back. Each kind
// has its own timeline: the victory writes its title stroke by stroke and
// flashes it, the defeat slides its title down, the draw fades its title in.
// Apply always runs at the closing.
class CBtlDirectionOutcome final : public CBtlDirectionFraming {
public:
    explicit CBtlDirectionOutcome(uint64_t pending) : pending_(pending) {}
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override;
    void RestoreBattleView() override;
    std::array<int32_t, 3> param{};
    // Victory strokes drawn so far.
    int32_t strokes = 0;

private:
    void RunVictory();
    void RunDefeatOrDraw();
    void PlaceCentred(CutInPart part, int32_t alpha, bool on, uint32_t colour = 0xFFFFFFFFu, int32_t y = -1);
    uint64_t pending_;
    CutInPart band_ = kNoCutInPart;
    CutInPart title_ = kNoCutInPart;
    uint32_t titleColour_ = 0xFFFFFFFFu;
};

// Kind 8: why the battle ended: the reason's picture with sound 138 for at
// most 5000 ms. A reason without a picture shows and plays nothing.
class CBtlDirectionEndReason final : public CBtlDirectionFraming {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override {}
    void RestoreBattleView() override;
    int32_t reason = -1;

private:
    CutInPart picture_ = kNoCutInPart;
    int32_t sound_ = 0;
};

// Kind 19: a picture of the battle set faded in, held with a sound and faded out.
class CBtlDirectionImage : public CBtlDirectionPlain {
public:
    static constexpr int32_t kNoSound = -1;
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Release() override;
    int32_t imageId = 0;
    int32_t soundId = kNoSound;
    int32_t fadeInMs = 0, holdMs = 0, fadeOutMs = 0;

protected:
    // The fields from the kept parameters.
    void TakeParams();

private:
    void Close();
    CutInPart picture_ = kNoCutInPart;
    int32_t sound_ = 0;
    bool soundStarted_ = false;
    bool cameraLocked_ = false;
};

// Kind 21: the resumption picture with its fixed timeline.
class CBtlDirectionResumption final : public CBtlDirectionImage {
public:
    void Start(const DirectionRequest& r) override;
};

// Kind 20: a poster's picture over the dimmed battle until the notice
// window's close button is used (without a window: until the next click).
// param[0] is a handle of the step-picture table, param[4] and param[5] the
// size; an unknown handle or a size outside 1 x 1 to the screen shows nothing.
class CBtlDirectionImage2 final : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Release() override;
    void Apply() override {}
    int32_t handle = StepPictureTable::kNoHandle;
    std::array<int32_t, 3> kept{};
    int32_t width = 0, height = 0;
    int32_t spare = 0;

private:
    void Close();
    CutInPart picture_ = kNoCutInPart;
    bool notice_ = false;
    bool dimmed_ = false;
    bool cameraLocked_ = false;
};

}  // namespace battle
