// Lookups and announcement helpers shared by the command actions (private to
// strategy/turn/). Every lookup takes an id as it stands in a record and gives
// null for an id that names no record, so a damaged unit never reaches past
// a table.
#pragma once

#include <cstdint>
#include <vector>

#include "data/GameData.h"
#include "rules/core/RuleRequest.h"

class CommandActionTable;

namespace command_actions {

inline CPerson* PersonOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}
inline CCity* CityOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}
inline CDistrict* DistrictOf(CGameData& db, int32_t id) {
    CDistrict* d = id >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
    return d && d->IsValid() ? d : nullptr;
}
inline CForce* ForceOf(CGameData& db, int32_t id) {
    CForce* f = id >= 0 && id < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(id)) : nullptr;
    return f && f->IsValid() ? f : nullptr;
}
inline CHouse* HouseOf(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id)) : nullptr;
}
// The task facility of an officer, -1 for none.
int32_t TaskFacilityOf(const CPerson& officer);
// The district of an officer's record, -1 for none.
int32_t DistrictIdOf(const CPerson& officer);
// The district record's force, -1 when none.
int32_t ForceIdOfDistrict(CGameData& db, int32_t district);
bool IsPlayerForce(const CForce* force);
// The district is the player's district led by his force's ruler.
bool IsPlayerRulerDistrict(CGameData& db, int32_t district);
// The facility's district and force, each -1 when missing.
int32_t TargetOf(const CActionUnit& unit);  // -1 for none

// Balance parameter.
int32_t P(int index);

// Message helpers: the text of the request through the program's message service.
void Say(CGameData& db, const RuleRequest& request, int32_t speaker);      // spoken by the officer
void SayById(CGameData& db, const RuleRequest& request, int32_t speaker);  // by person id (the reports)
void Show(CGameData& db, const RuleRequest& request);
void ShowWithPicture(CGameData& db, const RuleRequest& request, int picture);

// Members stand in the origin city again and the unit is released.
void CancelUnit(CGameData& db, CActionUnit& unit);

// The serving officers of the cities of the force's districts, district by district,
// city by city.
std::vector<int32_t> ForceCityOfficers(const CForce& f);
// The force when it is alive and played by the player, else null.
CForce* PlayerForceOf(CGameData& db, int32_t force);
// The district of the force's ruler, null when it or the ruler is missing.
CDistrict* RulerDistrictOf(CGameData& db, const CForce& f);

}  // namespace command_actions
