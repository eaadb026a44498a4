// Look-ups and record fields the war phases, the outcome and the support
// requests share (inside strategy/turn only).
#pragma once

#include <algorithm>
#include <cstdint>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "strategy/turn/WarPhases.h"

struct RuleRequest;

namespace war {

inline constexpr int32_t kArmyCount = 42;
inline constexpr int32_t kOfficerCount = 1500;
inline constexpr int32_t kItemCount = 300;
inline constexpr int32_t kDistrictGoodsMax = 10000000;
inline constexpr int32_t kArmyCountMax = 800000;
inline constexpr int32_t kArmyStockMax = 300000;
inline constexpr int32_t kUnitCountMax = 30000;

// Army words the outcome reads besides the named fields: the two battle
// counters, the troops, the battle result, the morale and the route value
// a converted foreign army carries.
inline constexpr FieldSpec kArmyFirstCount = Bits(12, 0, 20);
inline constexpr FieldSpec kArmySecondCount = Bits(13, 0, 20);
inline constexpr FieldSpec kArmyTroops = Bits(14, 0, 20);
inline constexpr FieldSpec kArmyRouteValue = Bits(14, 21, 27);
inline constexpr FieldSpec kArmyResult = Bits(15, 0, 2);
inline constexpr FieldSpec kArmyMorale = Bits(15, 3, 11);
// The same counters signed (21 bits).
inline constexpr FieldSpec kArmyFirstCountSigned = Bits(12, 0, 20).Signed();
inline constexpr FieldSpec kArmySecondCountSigned = Bits(13, 0, 20).Signed();
inline constexpr FieldSpec kArmyTroopsSigned = Bits(14, 0, 20).Signed();
// A troop unit's carried equipment: its kind (2-6, none) and count.
inline constexpr FieldSpec kUnitEquipKind = ButaiField::formation;
inline constexpr FieldSpec kUnitEquipCount = ButaiField::startTroops;
// A unit's member state: 0 in action, 2 captured, 3 fallen.
inline constexpr int32_t kUnitCaptured = 2;
inline constexpr int32_t kUnitFallen = 3;

inline CGunzei* ArmyOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= kArmyCount) return nullptr;
    CGunzei* a = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id));
    return a && !a->IsFree() ? a : nullptr;
}
inline CCity* CityOf(CGameData& db, int32_t id) {
    return id >= 0 && id < kCityCount ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}
inline CForce* ForceOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForceCount) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}
inline CDistrict* DistrictOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= kCityCount) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}
inline CPerson* OfficerOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= kOfficerCount) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}
inline CButai* UnitOf(CGameData& db, int32_t id) {
    return id >= 0 && id < kOfficerCount ? db.GetButaiElement().GetButai(static_cast<uint32_t>(id)) : nullptr;
}
inline int32_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// The army comes from the player's district led by his ruler.
bool IsRulerLedArmy(CGameData& db, int32_t army);
// The city belongs to a force with the player flag.
bool IsPlayerForceCity(CGameData& db, int32_t city);
// The officer's voice (situation) plays, then he speaks the message.
void SpeakWithVoice(CGameData& db, const RuleRequest& request, int32_t officer, int32_t situation);
// The army's troops, scaled by its force's rate, go to its district's food.
void AddArmyFoodToDistrict(CGameData& db, int32_t army, int32_t rateFlag);
// A tribe's army that does not fight (it stands at a city without a holder):
// its converted copy gives its units back and its record is freed; every
// other army stays as it was.
void ReleaseUnfoughtWar(CGameData& db, const WarSides& sides, int32_t foreign);
// A war whose battle was not set up does not take place. The converted tribe
// army is freed (the tribe keeps its units); every army sent for the battle
// (the defender's sortie, the allies and supports) hands back what its launch
// took (troops, equipment, food) and dissolves into the city it set out from;
// the leading army dissolves where it stands, as an attack that does not take
// place. Officers stand in their cities again, or in the units that lent them.
void ReturnUnfoughtWarArmies(CGameData& db, const WarSides& sides, int32_t foreign);
// Frees an army record without moving anyone (the converted foreign army).
void ClearConvertedArmy(CGameData& db, int32_t army);

}  // namespace war
