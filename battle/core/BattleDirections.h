// The posting side of the battle's presentation queue. The battle engine never
// presents anything itself: it posts small requests (kind, parameters, a
// 32-byte payload or a brief flag) and asks whether presentation is running.
// The queue behind it plays them; a recording implementation serves tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"

namespace battle {

// Request kinds the engine posts.
enum DirectionKind : int32_t {
    kDirOpening = 0,
    kDirSecretPlan = 1,
    kDirTactic = 2,
    kDirRetreat = 3,
    kDirRout = 4,
    kDirWin = 5,
    kDirLose = 6,
    kDirDraw = 7,
    kDirEndReason = 8,
    kDirDeath = 9,
    kDirArrest = 10,
    kDirGateBroken = 11,
    kDirCameraMove = 12,
    kDirEffectArrow = 15,
    kDirAdvice = 17,
    kDir2DSound = 18,
    kDirResumption = 21,
    kDirWait = 22,
};

struct DirectionRequest {
    int32_t kind = -1;
    std::array<int32_t, 8> param{};
    int32_t brief = 0;
    friend bool operator==(const DirectionRequest&, const DirectionRequest&) = default;
};

class IBattleDirections {
public:
    virtual ~IBattleDirections() = default;
    // kind with param[0..2]; brief 0.
    virtual void PostBtlDirection(int32_t kind, int32_t p0, int32_t p1, int32_t p2) = 0;
    virtual void PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) = 0;
    // Kind 15 with all eight words.
    virtual void PostBtlDirectionData(const std::array<int32_t, 8>& data) = 0;
    virtual void PostBattleEndReason(int32_t reason) = 0;
    // Runs one request at once outside the queue (kinds 1 and 2 while a replay
    // is fast-forwarded, marked commands while the scene holds).
    virtual void ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) = 0;
    // A step runs or requests wait.
    virtual bool IsRunning() const = 0;
    virtual bool IsBusy() const = 0;
    // The running step asks the battle to stand still.
    virtual bool AsksForPause() const = 0;
    // Every waiting request dropped, nothing running: at the start of a battle.
    virtual void ResetBtlDirectionQueue() {}
    // Plays what waits, once per tick, with the frame's elapsed milliseconds.
    virtual void RunBtlDirectionQueue(int32_t* elapsedMs) { (void)elapsedMs; }
};

// Records every request in posting order; never busy unless told.
class RecordingBattleDirections final : public IBattleDirections {
public:
    void PostBtlDirection(int32_t kind, int32_t p0, int32_t p1, int32_t p2) override {
        PostBtlDirectionRequest(kind, 0, p0, p1, p2);
    }
    void PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) override {
        DirectionRequest r;
        r.kind = kind;
        r.brief = brief;
        r.param[0] = p0;
        r.param[1] = p1;
        r.param[2] = p2;
        posted.push_back(r);
    }
    void PostBtlDirectionData(const std::array<int32_t, 8>& data) override {
        DirectionRequest r;
        r.kind = kDirEffectArrow;
        r.param = data;
        posted.push_back(r);
    }
    void PostBattleEndReason(int32_t reason) override { PostBtlDirection(kDirEndReason, reason, 0, 0); }
    void ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) override {
        DirectionRequest r;
        r.kind = kind;
        r.param[0] = p0;
        r.param[1] = p1;
        applied.push_back(r);
    }
    bool IsRunning() const override { return running; }
    bool IsBusy() const override { return running || (busyWhilePosted && !posted.empty()); }
    bool AsksForPause() const override { return asksForPause; }

    std::vector<DirectionRequest> posted;
    std::vector<DirectionRequest> applied;
    bool running = false;
    bool busyWhilePosted = false;
    bool asksForPause = false;
};

// Points an effect arrow at a battlefield point (kind 15, looping, 2000 ms).
void PostArrowMarker(IBattleDirections& d, Vec2 point, int32_t value);
// The resumption mark after an interruption (kind 21).
void PostResume(IBattleDirections& d);

}  // namespace battle
