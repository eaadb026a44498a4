// The gain records the talent result screens show and the training turn
// applies: one training's gains (from its lessons in rate order and their
// success flags), one expedition stage's gains, and the growth since the
// discovery; and the officer's troop type setter the result screens and the
// event scripts share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

// ---- the graduation screen's changes -------------------------------------------

// The tactics the new officer may take: the candidate's five learned tactics and his
// own, in that order, each only when the tactic exists, is valid and costs above 0;
// at most six. The officer's current tactic, when listed, is swapped to the front.
std::vector<int32_t> ListBattekiTacticChoices(CGameData& db, const CBattekiPerson& candidate);

// What a tactic change did to the troop type.
struct BattekiTacticChange {
    bool applied = false;          // false: no officer or no such tactic, nothing changed
    bool troopTypeChanged = false; // the old type did not suit the tactic: notice 11244 is due
    int32_t troopType = -1;        // the officer's troop type afterwards
};
// Sets the officer's tactic (0-254). When the tactic's value for his troop type is 0,
// the troop type becomes the first of 0-17 the tactic suits; when none suits it, the
// type stays and nothing is due.
BattekiTacticChange ApplyBattekiTactic(CGameData& db, CPerson& officer, int32_t tactic);
// Shows notice 11244 (the officer, the new troop type's name) after a change that moved the type.
void ShowBattekiTroopTypeNotice(CGameData& db, const CPerson& officer, const BattekiTacticChange& change);

// Sets the officer's troop type (0-17) when his tactic suits it. Otherwise asks
// question 5232 (the current tactic's name, the candidate's own tactic's name)
// through the message service; yes also sets the candidate's own tactic, no changes
// nothing. True when the type was set.
bool ApplyBattekiTroopType(CGameData& db, const CBattekiPerson& candidate, CPerson& officer, int32_t troopType);
