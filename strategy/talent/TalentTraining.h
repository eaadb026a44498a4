// The training turn of the promotion candidate: each month one training is
// offered (up to six cards drawn from the trainings the candidate may take)
// and in the next month the chosen one is carried out: its lessons succeed by
// their rates (at least two of the eligible ones), an instructor of the
// ruler's district teaches it and the gains go into the officer's record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/RuleTables.h"
#include "strategy/talent/TalentUi.h"

class CGameData;

// The ability the instructor of a training must be strong in: 0 leadership,
// 1 war, 2 intelligence, 3 politics; -1 for a training without instructor
// (ids 15-24 and 40-49, and ids outside 0-49).
int32_t TrainingInstructorAbility(int32_t trainingId);

bool CanOfferBattekiTraining(CGameData& db, int32_t force);
bool HasChosenBattekiTraining(CGameData& db, int32_t force);

// The trainings candidate `slot` may be offered, in id order.
std::vector<int32_t> CollectOfferableTrainings(CGameData& db, int32_t slot);
// Up to six cards from the offerable trainings (groups by category), shuffled
// twice keyed by the candidate slot.
std::vector<int32_t> PickOfferedTrainings(CGameData& db, std::span<const int32_t> offerable, int32_t slot);
// The id (-1 kept, else 0-49) into the first empty training slot.
void StoreChosenBattekiTraining(CGameData& db, int32_t slot, int32_t trainingId);

// The success flags of the lessons in rate order.
std::array<int32_t, 4> DrawBattekiTrainingSuccess(CGameData& db, const CBattekiPerson& candidate,
                                                   const std::array<TrainingLesson, 4>& lessons);
// The instructor of a training for the ruler, -1 when none.
int32_t ChooseBattekiInstructor(CGameData& db, int32_t trainingId, int32_t ruler);
// Stored abilities + gains (1-100) and the new skills the officer does not have.
void ApplyBattekiTrainingGains(CGameData& db, int32_t slot, const TalentGainRecord& gains);

// The two steps of the player's turn.
void OfferBattekiTraining(CGameData& db, int32_t force);
void RunChosenBattekiTraining(CGameData& db, int32_t force);
