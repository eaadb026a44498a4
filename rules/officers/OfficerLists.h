// Shared officer lists and player queries: who may take a command in a city
// or district, who advises a ruler, whom another force may try to win over,
// which force, district, ruler and city are the player's, whether two forces
// may fight, the officers bound to particular forces and what an officer is
// doing.
#pragma once

#include <cstdint>
#include <span>

class CDistrict;
class CForce;
class CGameData;
class CPerson;

inline constexpr int32_t kNoAdvisor = 1350;

// Whether the player only watches (every player query then answers none).
// Not installed: the player plays.
using SpectatorModeQuery = bool (*)();
SpectatorModeQuery SetSpectatorModeQuery(SpectatorModeQuery query);

// (IsOfficerAvailable, the per-officer test, is in rules/core/SharedQueries.h.)
// The available officers of the city's serving roster (out may be empty to
// count only; at most out.size() ids are written). Returns the count.
int32_t ListCityOfficers(CGameData& db, int32_t city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3);
// Each city's available officers (filtered) or whole serving roster, in the
// district's city order. Returns the count.
int32_t ListDistrictOfficers(CGameData& db, int32_t district, int32_t filtered, std::span<int32_t> out);
int32_t ChooseDistrictAdvisor(CGameData& db, int32_t district);
int32_t GetForceAdvisorId(CGameData& db, int32_t force);
int32_t IsFixedRetainerOf(CGameData& db, int32_t force, int32_t officer);
// 4 without a force; 2 while a plan is executed (unless ignorePolicy); 3 sealed; else 0.
int32_t ClassifyForceStance(CGameData& db, int32_t force, int32_t ignorePolicy);
// The force is sealed by another force's plan 8 (and does not execute plan 8 itself).
bool IsForceSealed(CGameData& db, int32_t force);
// The listed district whose viceroy is the force's ruler, -1 when none.
int32_t GetForceRulerDistrictId(CGameData& db, int32_t force);

CForce* GetPlayerForce(CGameData& db);
int32_t GetPlayerForceId(CGameData& db);
CDistrict* GetPlayerDistrict(CGameData& db);
int32_t GetPlayerDistrictId(CGameData& db);
CPerson* GetPlayerRuler(CGameData& db);
int32_t GetPlayerRulerId(CGameData& db);
int32_t GetPlayerCityId(CGameData& db);
int32_t ForcesAreHostile(CGameData& db, int32_t a, int32_t b);

// The officers another force's command may try to win over around a city
// (at most out.size() written). Returns the count written.
int32_t CollectDistrictCityOfficers(CGameData& db, int32_t city, std::span<int32_t> out, int32_t againstForce,
                                    int32_t withNeighbours, int32_t widen, int32_t treatyCheck);
int32_t IsExcludedCandidate(CGameData& db, int32_t officer, int32_t force, int32_t widen, int32_t treatyCheck);

struct OfficerActivity {
    int32_t byteValue = 0;   // turns left, 255 none, -1 without a force
    int32_t target = 0;      // 65535 none, -1 without a force
    int32_t command = 0;     // -1 none
    int32_t targetKind = 0;  // 0 force, 1 city, 2 officer, 3 goods, 4 facility, 5 technique, 7 none
};
// What the officer is doing; 0 for a missing officer (nothing written) and
// for an officer without a force who is no prisoner.
int32_t DescribeOfficerActivity(CGameData& db, int32_t officer, OfficerActivity& out);

// Installs the player-force and city-officer-list rule hooks.
void InstallOfficerListRules();
