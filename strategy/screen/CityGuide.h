// The city guide behind the city view's advice button: the officers posted to
// the city's facilities, candidates for a posting and later the special
// officers speak in turn. Each city has its own stage; every use advances it
// and the button goes once the stage reaches 3. A threatened city answers with
// the threatened-city notice instead.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/core/RuleRequest.h"

class CGameData;
class CPerson;

inline constexpr int32_t kCityGuideLastStage = 3;

// The guide stage of a city (index clamped to 0-39). The table is screen state,
// not saved: it starts over, all 0, whenever the database is reset (a new game or
// a load) once InstallCityGuide has put its step into the reset.
int32_t CityGuideStage(int32_t city);
int32_t& CityGuideStageEntry(int32_t city);
// Whether the advice button is offered for the city.
bool IsCityGuideOffered(int32_t city);
void ResetCityGuideStages(CGameData& db);
void InstallCityGuide();

// Candidates for a posting, by their current abilities: A an officer with one
// outstanding ability (80 or more), B an all-rounder whose four sum to 260 or more.
bool IsGuideCandidateA(const CPerson& officer);
bool IsGuideCandidateB(const CPerson& officer);

// One line of the guide: the message request and the officer who speaks it.
struct CityGuideLine {
    RuleRequest request;
    int32_t speaker = -1;
};

// What one run of the guide says for the city at the stage, in order. Reads
// the game only; the draws are seeded by the city and the month.
std::vector<CityGuideLine> PlanCityGuideStage(CGameData& db, int32_t city, int32_t stage);
// One guide run: speaks the planned lines, then the stage entry rises by 1.
// Without a player force or ruler nothing is said and the entry stays.
void RunCityGuideStage(CGameData& db, int32_t city, int32_t& entry);

// A city is threatened when a led army of a force the owner has no treaty with,
// or a tribe's army, marches on it.
bool IsCityThreatened(CGameData& db, int32_t city, int32_t ownerForce);
// The owner's advisor tells of it: the city, the first threatening force and how
// many armies come. Nothing when none threatens it.
void ShowThreatenedCityNotice(CGameData& db, int32_t force, int32_t city);
