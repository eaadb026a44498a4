// The battle's presentation queue. The engine posts requests; up to 30 wait
// in a ring and are played one at a time by the step object of their kind,
// once per tick (RunBtlDirectionQueue). In quick mode every step applies its
// effect in the call that starts it. Requests that change the battle (kinds
// 0-10) are never lost: when the ring is full they wait behind it in an
// overflow queue, in posting order; presentation-only requests (kinds 11-22)
// that find 30 waiting are dropped and counted. Nothing is allocated when a
// request is posted or played.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/core/BattleDirections.h"
#include "battle/directions/DirectionSteps.h"

namespace battle {

inline constexpr int32_t kDirectionRingSize = 30;
inline constexpr int32_t kDirectionOverflowSize = 256;
// Passes of one RunBtlDirectionQueue call before it gives the frame back.
inline constexpr int32_t kDirectionPassLimit = 1024;

// Kinds whose Start or Apply change the battle.
inline bool IsEffectBearingKind(int32_t kind) { return kind >= 0 && kind <= 10; }

// One request as it was played (tests and diagnostics): applied when the
// step's effect was put on the battle.
struct PlayedDirection {
    DirectionRequest request;
    bool applied = false;
};

class CBtlDirectionManager final : public IBattleDirections {
public:
    CBtlDirectionManager();
    CBtlDirectionManager(const CBtlDirectionManager&) = delete;
    CBtlDirectionManager& operator=(const CBtlDirectionManager&) = delete;

    // The battle and presentation the steps act on (a null presentation: headless).
    void Connect(IBtlDirectionTarget* target, IBtlDirectionPresentation* shown);
    // Init of the 23 steps in kind order; 1 when every step took the environment.
    int32_t InitBtlDirectionSteps();
    // Release from kind 22 down to 0; nothing runs afterwards.
    void ReleaseBtlDirectionSteps();
    // Every slot free, the overflow empty, nothing running, the counters 0.
    void ResetBtlDirectionQueue() override;
    // The per-tick run: starts and ticks steps until one keeps running.
    void RunBtlDirectionQueue(int32_t* elapsedMs) override;
    // The kind of the running step, -1 between steps.
    int32_t GetRunningBtlDirectionKind() const;

    // --- IBattleDirections ---------------------------------------------------------------
    void PostBtlDirection(int32_t kind, int32_t p0, int32_t p1, int32_t p2) override {
        PostBtlDirectionRequest(kind, 0, p0, p1, p2);
    }
    void PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) override;
    void PostBtlDirectionData(const std::array<int32_t, 8>& data) override;
    void PostBattleEndReason(int32_t reason) override;
    void ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) override;
    bool IsRunning() const override { return running_ != nullptr; }
    bool IsBusy() const override { return running_ != nullptr || Waiting() != 0; }
    bool AsksForPause() const override { return false; }

    // Copies the request into the queue (the posting functions build it).
    void EnqueueBtlDirection(const DirectionRequest& request);

    // Requests waiting in the ring and behind it.
    int32_t Waiting() const { return count_ + overflowCount_; }
    int32_t RingCount() const { return count_; }
    int32_t OverflowCount() const { return overflowCount_; }
    // Presentation-only requests dropped at a full ring, kinds refused at posting,
    // effect requests applied at once at the overflow's cap, runs cut at the pass limit.
    int32_t DroppedCount() const { return dropped_; }
    int32_t RefusedCount() const { return refused_; }
    int32_t ForcedCount() const { return forced_; }
    int32_t CutRuns() const { return cutRuns_; }
    CBtlDirectionBase* Step(int32_t kind) { return kind >= 0 && kind < kDirectionKinds ? table_[kind] : nullptr; }
    // Each started request is appended (null: not kept).
    void SetJournal(std::vector<PlayedDirection>* journal) { journal_ = journal; }
    // ---- picture steps ----
    // Where posters of the picture step of kind 20 register their pictures
    // (emptied with the queue).
    StepPictureTable& StepPictures() { return pictures_; }
    // ---- end of picture steps ----

private:
    bool Quick() const { return env_.target && env_.target->IsQuick(); }
    void StartBtlDirection(DirectionRequest& slot);
    void TickBtlDirection(int32_t* elapsedMs);
    void Finish();
    // Moves the oldest overflow request into the ring while there is room.
    void RefillRing();
    // Start, then Apply when the step can finish at once, on a step object of its own.
    void ApplyForced(const DirectionRequest& request);

    int32_t count_ = 0;
    int32_t readIndex_ = 0;
    int32_t writeIndex_ = 0;
    std::array<DirectionRequest, kDirectionRingSize> ring_{};
    std::array<DirectionRequest, kDirectionOverflowSize> overflow_{};
    int32_t overflowHead_ = 0;
    int32_t overflowCount_ = 0;
    DirectionStepSet steps_;
    DirectionStepSet spare_;
    std::array<CBtlDirectionBase*, kDirectionKinds> table_{};
    CBtlDirectionBase* running_ = nullptr;
    bool runningApplies_ = false;
    DirectionRequest runningRequest_{};
    DirectionStepEnv env_{};
    HeadlessDirectionPresentation headless_;
    int32_t dropped_ = 0, refused_ = 0, forced_ = 0, cutRuns_ = 0;
    std::vector<PlayedDirection>* journal_ = nullptr;
    // ---- picture steps ----
    StepPictureTable pictures_;
    // ---- end of picture steps ----
};

}  // namespace battle
