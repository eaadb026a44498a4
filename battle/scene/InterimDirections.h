// The battle's presentation queue until the real one exists: every request
// is applied at once, in posting order. Win, Lose and Draw end the battle as
// their steps do (their pending bit, then the bit cleared and the battle
// over); the opening, end reasons, camera moves, sounds, resumptions and
// waits have no effect on the battle; other kinds are kept as not applied.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleDirections.h"

namespace battle {

struct BattleState;
class UnitManager;

class InterimBattleDirections final : public IBattleDirections {
public:
    explicit InterimBattleDirections(BattleState* scene = nullptr) : scene_(scene) {}
    void SetScene(BattleState* scene) { scene_ = scene; }
    // The units whose steps the queue finishes: a tactic's use, a secret plan
    // taking force, a leader's arrest, death or retreat.
    void SetUnits(UnitManager* units) { units_ = units; }

    void PostBtlDirection(int32_t kind, int32_t p0, int32_t p1, int32_t p2) override {
        PostBtlDirectionRequest(kind, 0, p0, p1, p2);
    }
    void PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) override;
    void PostBtlDirectionData(const std::array<int32_t, 8>& data) override;
    void PostBattleEndReason(int32_t reason) override { PostBtlDirection(kDirEndReason, reason, 0, 0); }
    void ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) override { PostBtlDirection(kind, p0, p1, 0); }
    bool IsRunning() const override { return false; }
    bool IsBusy() const override { return false; }
    bool AsksForPause() const override { return false; }

    struct Entry {
        DirectionRequest request;
        bool applied = false;
    };
    std::vector<Entry> log;

private:
    void Apply(const DirectionRequest& r);
    BattleState* scene_;
    UnitManager* units_ = nullptr;
};

}  // namespace battle
