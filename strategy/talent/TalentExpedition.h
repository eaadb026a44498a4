// The expedition of the promotion candidate: it starts once three trainings
// are chosen (the player picks a region and the officer goes to one of its
// cities); two, four and six months after the start the candidate meets one
// event of the expedition catalogue (scripted ones through event trigger 9),
// gains abilities, skills, secret plans and tactics, and after the stage goes
// on or graduates as a serving officer of the force with a biography. A
// candidate whose officer left the player's force, or whose expedition lasted
// seven months, is released without graduation.
#pragma once

#include <cstdint>

#include "strategy/talent/TalentResults.h"

class CGameData;

// --- start ---------------------------------------------------------------------------------
bool IsExpeditionStartDue(CGameData& db, int32_t force);
// Stamps the start month and moves the officer to a city of the region (none: he stays).
void StartExpedition(CGameData& db, int32_t region);
void RunExpeditionStart(CGameData& db, int32_t force);

// --- stages --------------------------------------------------------------------------------
// The event number of a scripted (kind 2) expedition event id, -1 for none.
int32_t ScriptedExpeditionEventNumber(int32_t eventId);
// The message of an expedition event of kind 0 or 1.
int32_t ExpeditionEventMessage(int32_t eventId);
// Whether catalogue event n can be met by the active candidate where his officer is.
bool IsExpeditionEventAvailable(CGameData& db, int32_t n);
// The mentor officer of the candidate's city, -1 when none.
int32_t FindMentor(CGameData& db);
// The event of this stage, -1 when none is possible.
int32_t ChooseExpeditionEvent(CGameData& db, int32_t force);
// Reports the stage, plays the event and writes the expedition slot; the
// outcome (0 goes on, 1 graduation), -1 when the step ends without an event.
int32_t PresentExpeditionEvent(CGameData& db, int32_t eventId, int32_t force);

// --- stage results -------------------------------------------------------------------------
int32_t RollAbilityGain(CGameData& db, int32_t base, int32_t ability, int32_t n);
StageResult ComputeStageResults(CGameData& db, int32_t eventId, int32_t outcome);
void ApplyStageResults(CGameData& db, const StageResult& result);
void RunStageResults(CGameData& db, int32_t eventId, int32_t outcome);

// --- graduation ----------------------------------------------------------------------------
// Writes the graduate's biography; false when a record it needs is missing.
bool WriteGraduateBiography(CGameData& db, int32_t force);
void GraduateCandidate(CGameData& db, int32_t force);
void RunExpeditionStage(CGameData& db, int32_t force);
