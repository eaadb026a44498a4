// The two tables the secret-plan columns read.
//
// The force plan table holds, per force id, whether the force can carry out each of
// the 60 plans now (2), could with more plan points (1) or has nobody able to (0), and
// its monthly plan-point gain. It starts zeroed and changes only when a screen that
// opens a force list rebuilds it: the ruler choice of a new game with ignore-points
// set, every other screen without. The lists never rebuild it themselves.
//
// The plan officer table holds, per plan, the officer a screen chose to carry the plan
// out, his intelligence and the point cost; a screen resets it and then sets one entry
// per plan before it opens the secret-plan list.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

inline constexpr int32_t kPlanTableForces = 40;
inline constexpr int32_t kPlanTablePlans = 60;

struct ForceHisakuEntry {
    std::array<int32_t, kPlanTablePlans> state{};  // 0 none, 1 short of points, 2 can pay
    int32_t monthlyGain = 0;
};

// The entry of a force id; null outside 0..39.
const ForceHisakuEntry* GetForceHisakuEntry(int32_t force);
// Recomputes every entry from the database's forces, officers, points and facilities.
void RebuildForceHisakuTable(CGameData& db, int32_t ignorePoints);

struct HisakuListOfficer {
    int32_t plan = 0;
    int32_t officer = -1;
    int32_t intelligence = 1;
    int32_t cost = 0;
};

// Every entry i to {i, -1, 1, 0}.
void ResetHisakuListOfficers();
// Stores the officer found in the database, his intelligence and the cost in the
// plan's entry; an officer that does not exist, or a plan id outside 0..59, changes
// nothing.
void SetHisakuListOfficer(CGameData& db, int32_t plan, int32_t officer, int32_t cost);
// The entry of a plan id; null outside 0..59.
const HisakuListOfficer* GetHisakuListOfficer(int32_t plan);
