// Whether the game still follows its historical course (the AI keeps to its
// historical war targets and treasure 178 keeps its owner until the
// restraints are lifted), and the small queries and setters over forces,
// cities, facilities, action units and techniques that the AI, the month end,
// the command dialogs and the online mode share; the two officer message
// builders and the hiding of the tooltip balloon.
#pragma once

#include <cstdint>
#include <span>

class CActionUnit;
class CGameData;
class CHouse;
class CTechnology;
struct RuleRequest;

// Event word 0-199 of the event save data; 0 for other indexes or without the record.
int32_t GetEventWord(CGameData& db, int32_t index);
// 1 when the current year is later than year, or the same and month index + 1 >= month.
int32_t HasDateReached(CGameData& db, int32_t year, int32_t month);
// 1 when the historical restraints no longer hold (see the rules in the source).
int32_t AreHistoricalRestraintsLifted(CGameData& db, int32_t skipStrengthTests);
int32_t IsEvent38WindowOpen(CGameData& db);
// Whether a city can send out `troops` and keep enough for its officers.
int32_t HasTroopsForSortie(CGameData& db, int32_t city, int32_t troops, int32_t strictMode, int32_t noGrowth);
// The forces holding a city next to one of the force's cities, each once in
// the order found; *outCount receives their number. Returns 0.
int32_t ListNeighbourForces(CGameData& db, int32_t force, std::span<int32_t, 40> out, int32_t* outCount,
                            int32_t onlyTargets);
// The technique order of the strategic rules (installed by their owner). Not
// installed: the call is reported as a missing operation and the list keeps its order.
using TechniqueOrderFunction = void (*)(CGameData& db, int32_t force, std::span<int32_t> ids);
TechniqueOrderFunction SetTechniqueOrderFunction(TechniqueOrderFunction function);
// The first free technique (flags22[j] == 0) in the force's priority order; null when none.
CTechnology* PickFreeTechnology(CGameData& db, std::span<const int32_t, 22> flags22, int32_t force);
// code is the target of the force's research unit, one of its developed secret
// plans or its executed plan. A code below 0 (none) is never engaged.
int32_t IsForceEngagedWith(CGameData& db, int32_t code, int32_t force);
int32_t GetActionUnitMember(int32_t index, const CActionUnit& unit);
// The id of the action unit of the facility's officer, -1 when none.
int32_t GetFacilityOfficerUnitId(const CHouse& facility);
int32_t GetAllianceMonths(CGameData& db, int32_t i, int32_t force);
// The force's months towards force i plus delta, within 0..60; the new value
// (i itself for i outside 0..39, 0 without the force).
int32_t AddAllianceMonths(CGameData& db, int32_t i, int32_t force, int32_t delta);
int32_t AddCeasefireMonths(CGameData& db, int32_t i, int32_t force, int32_t delta);
// hisakuUnlock := value within 0..32767; the stored value (0 without the force).
int32_t SetForceHisakuUnlock(CGameData& db, int32_t value, int32_t force);
// The count of officer list 0-3 of the city (other values read list 0).
int32_t GetCityListCount(CGameData& db, int32_t list, int32_t city);
// Online battle data: exactly 22 entries of 6 bytes (a word, then two bytes).
void ApplyTechnologyBattleData(CGameData& db, std::span<const uint8_t> source, int32_t count);
// The tooltip balloon as the rules see it (installed by the widget toolkit).
using BalloonHideFunction = void (*)();
BalloonHideFunction SetBalloonHideFunction(BalloonHideFunction function);
// Hides the balloon when one exists and some force is player-controlled.
void HideBalloonInfo(CGameData& db);
