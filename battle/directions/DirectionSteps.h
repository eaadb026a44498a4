// The presentation steps of the direction queue: one class per request kind,
// each with the queue's contract (start with a request, tick until done, or
// apply at once in quick mode, or in a short form for brief requests). The
// steps' timelines are not drawn yet: every Update applies and finishes in its
// first tick, as the quick path does, so a battle with a screen still sees
// every effect in posting order.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleDirections.h"
#include "battle/directions/DirectionSeams.h"

namespace battle {

inline constexpr int32_t kDirectionKinds = 23;
// The state every click-skippable step treats as its closing state.
inline constexpr int32_t kStepClosingState = 20;
// The officer banner's parts draw over the cut-in's band and pictures.
inline constexpr int32_t kOfficerBannerPriority = 0x58000;

class StepPictureTable;

// What every step reaches: the battle, the presentation and the number of
// requests still waiting behind it.
struct DirectionStepEnv {
    IBtlDirectionTarget* target = nullptr;
    IBtlDirectionPresentation* shown = nullptr;
    const int32_t* waiting = nullptr;
    // ---- picture steps ----
    // The pictures posters registered for the picture step of kind 20.
    const StepPictureTable* pictures = nullptr;
    // ---- end of picture steps ----
};

class CBtlDirectionBase {
public:
    virtual ~CBtlDirectionBase() = default;
    // 1 with an environment, else 0.
    virtual int32_t Init(const DirectionStepEnv* env);
    virtual void Release() {}
    // 0 when the step is done.
    virtual int32_t Update(int32_t* elapsedMs);
    virtual void Start(const DirectionRequest& request);
    virtual int32_t CanFinishAtOnce() { return 1; }
    virtual void Apply() = 0;
    virtual void ApplyBrief() { Apply(); }
    virtual int32_t IsClickSkippable() { return 0; }
    virtual void RestoreBattleView();

    int32_t holdsResources = 0;
    uint32_t elapsedMs = 0;
    int32_t state = -1;
    int32_t kind = -1;
    int32_t started = 0;
    int32_t brief = 0;
    // ---- officer banner ----
    // The leader's portrait and name plate while a step shows them.
    CutInPart portraitPart = kNoCutInPart;
    CutInPart platePart = kNoCutInPart;
    // ---- end of officer banner ----

protected:
    // ---- officer banner ----
    // Nothing for an inactive unit; else the banner of its leader on the
    // unit's side (plate 2383 on the player's side, 2384 on the other).
    // (priority: the retreat raises its banner to just over its band)
    void BuildOfficerBannerForUnit(int32_t unit, int32_t priority = kOfficerBannerPriority);
    // Portrait, then plate, built hidden; stops at the first that cannot be built.
    void BuildOfficerBanner(int32_t unit, bool playerSide, int32_t priority = kOfficerBannerPriority);
    // Portrait centred at y - 64; plate at (portrait x - 35, y - 64 + 385).
    // Nothing unless both parts exist.
    void PlaceOfficerBanner(int32_t y);
    // Both parts at once, only when both exist.
    void ShowOfficerBanner(bool on);
    void SetOfficerBannerAlpha(int32_t alpha);
    // The face drawn again into the portrait (grey level 0).
    void RedrawBannerPortrait();
    // Plate first, then portrait; both handles become none.
    void FreeOfficerBanner();
    bool HasOfficerBanner() const { return portraitPart != kNoCutInPart && platePart != kNoCutInPart; }
    // The third screen effect: 150 ms to level 128 at priority 0x2ffff.
    void DimBattleScreen();
    // The closing state the click skip also sends a step to.
    void SetClosingState() { state = kStepClosingState; }
    CutInPose portraitPose_{}, platePose_{};
    // ---- end of officer banner ----

    IBtlDirectionTarget& Target() const { return *env_->target; }
    IBtlDirectionPresentation& Shown() const { return *env_->shown; }
    int32_t Waiting() const { return env_ && env_->waiting ? *env_->waiting : 0; }
    bool Quick() const { return env_ && env_->target && env_->target->IsQuick(); }
    const DirectionStepEnv* env_ = nullptr;
};

// Steps that only present: Start keeps the parameters, Apply does nothing.
class CBtlDirectionPlain : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& request) override {
        CBtlDirectionBase::Start(request);
        param = request.param;
    }
    void Apply() override {}
    std::array<int32_t, 8> param{};
};

}  // namespace battle

// ---- step groups ----
// Each group's classes in a header of its own (read through this one).
#include "battle/directions/steps/MechanicalSteps.h"
// ---- tactic steps ----
#include "battle/directions/steps/TacticSteps.h"
// ---- end of tactic steps ----
// ---- fate steps ----
#include "battle/directions/steps/FateSteps.h"
// ---- end of fate steps ----
// ---- framing and picture steps ----
#include "battle/directions/steps/FrameSteps.h"
// ---- end of framing and picture steps ----
// ---- end of step groups ----

namespace battle {

// One object of each step class in kind order.
struct DirectionStepSet {
    CBtlDirectionOpening opening;
    CBtlDirectionHisaku hisaku;
    CBtlDirectionSenpou senpou;
    CBtlDirectionLeaderOut tettai{LeaderFate::Retreat};
    CBtlDirectionKaisou kaisou;
    CBtlDirectionOutcome win{kProgressWin};
    CBtlDirectionOutcome lose{kProgressLose};
    CBtlDirectionOutcome draw{kProgressDraw};
    CBtlDirectionEndReason endReason;
    CBtlDirectionLeaderOut death{LeaderFate::Death};
    CBtlDirectionLeaderOut arrest{LeaderFate::Capture};
    CBtlDirectionGateBroken gateBroken;
    CBtlDirectionCameraMove cameraMove;
    CBtlDirectionCameraZoom cameraZoom;
    CBtlDirectionEffect effect;
    CBtlDirectionEffectArrow effectArrow;
    CBtlDirectionMsg msg;
    CBtlDirectionMsgAdvice msgAdvice;
    CBtlDirection2DSE se2d;
    CBtlDirectionImage image;
    CBtlDirectionImage2 image2;
    CBtlDirectionResumption resumption;
    CBtlDirectionWait wait;

    // Entry k plays kind k.
    std::array<CBtlDirectionBase*, kDirectionKinds> Table() {
        return {&opening, &hisaku, &senpou,     &tettai,     &kaisou, &win,   &lose,        &draw,
                &endReason, &death, &arrest,    &gateBroken, &cameraMove, &cameraZoom, &effect, &effectArrow,
                &msg,     &msgAdvice, &se2d,    &image,      &image2, &resumption, &wait};
    }
};

}  // namespace battle
