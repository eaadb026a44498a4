// The gain records the talent result screens show and the training turn
// applies: one training's gains (from its lessons in rate order and their
// success flags), one expedition stage's gains, and the growth since the
// discovery; and the officer's troop type setter the result screens and the
// event scripts share.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/talent/TalentUi.h"

class CGameData;
class CBattekiPerson;
class CBattekiTraining;
class CPerson;

// One expedition stage: gains of leadership, war, intelligence, politics
// (0-3), two skills (4, 5), six tactics (6-11), three secret plans (12-14);
// -1 where empty.
struct StageResult {
    std::array<int32_t, 15> v;
    StageResult() { v.fill(-1); }
};

// A training: for each lesson in rate order with its success flag, an ability
// lesson adds min(value if it succeeded else 0, 100 - the stored ability
// before the training); a successful skill lesson marks its skill (0-19).
TalentGainRecord ComputeTrainingGains(const CBattekiPerson& candidate, const CBattekiTraining& training,
                                      const std::array<int32_t, 4>& flags);
// A stage: the four gains, the skills, the tactics and the plans (in order, gaps closed).
TalentGainRecord ComputeStageGains(const StageResult& result);
// The growth since the discovery: stored ability minus the aptitude.
TalentGainRecord ComputeGrowthGains(const CBattekiPerson& candidate);

// Writes the officer's troop type (0-17); the stored value.
int32_t SetOfficerTroopType(int32_t value, CPerson& officer);
