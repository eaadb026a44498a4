// What the foreign-tribe rules of the month share: look-ups that check every
// id they read from a record, the tribe's standing toward forces, the
// contract and the army marker, the tags of the tribe messages and the
// rectangle of the negotiation background.
#pragma once

#include <algorithm>
#include <cstdint>

class CCity;
class CDistrict;
class CForeigner;
class CForeignerDistrict;
class CForeignerForce;
class CForeignerGunzei;
class CGameData;
class CPerson;
struct RuleRequest;

inline constexpr int32_t kTribeCityCount = 40;
// Raids, passages and withdrawals blink the city this many times.
inline constexpr int32_t kTribeBlinkTimes = 3;
// Facility value of a city the tribes leave alone.
inline constexpr int32_t kUntouchedFacilityValue = 1000;
// The tribes' own officers (they leave the game when their army goes home).
inline constexpr int32_t kTribeOfficerFirst = 1350;
inline constexpr int32_t kTribeOfficerLast = 1409;
// The officer who greets the player for a tribe.
inline constexpr int32_t kTribeHerald = 1350;
// Skill 9: the envoy haggles better and gets a discount.
inline constexpr int32_t kBargainSkill = 9;

namespace tribe {

// A 64-bit sum or product kept within [lo, hi] before it is stored.
inline int32_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::max(lo, std::min(v, hi))); }

// Every look-up answers null for an id outside its range or a record that is
// not in use.
CForeignerForce* ForeignForce(CGameData& db, int32_t foreignForce);
CForeigner* Tribe(CGameData& db, int32_t foreignForce);
// The army the tribe's record names (checked against 0-5).
CForeignerGunzei* Army(CGameData& db, int32_t foreignForce);
int32_t ArmyId(CGameData& db, int32_t foreignForce);
// The foreign force an army works for (-1 none), read from its foreign district.
int32_t ArmyForce(CGameData& db, const CForeignerGunzei& army);
CForeignerDistrict* ForeignDistrict(CGameData& db, int32_t id);
// The foreign city of the tribe, -1 when the record names none.
int32_t ForeignCity(CGameData& db, int32_t foreignForce);
// The ruler's foreign district (his officer record's), -1 when none.
int32_t RulerForeignDistrict(CGameData& db, int32_t foreignForce);
int32_t Ruler(CGameData& db, int32_t foreignForce);
CCity* City(CGameData& db, int32_t city);
CPerson* Officer(CGameData& db, int32_t officer);
// The force (0-39) holding the city, -1 when none.
int32_t CityForce(CGameData& db, int32_t city);
int32_t FacilityValue(const CCity& city);
// The city's district record, null when none.
CDistrict* CityDistrict(CGameData& db, const CCity& city);
// The army's city, -1 when it names none.
int32_t ArmyCity(const CForeignerGunzei& army);
bool IsActive(const CForeignerGunzei& army);
// One of the tribes' own officers.
bool IsTribeOfficer(int32_t officer);
// The player's force (-1 in a game of AI forces only) and whether the city is his.
int32_t PlayerForce(CGameData& db);
bool IsPlayerCity(CGameData& db, int32_t city);

// The army as a message tag: its foreign force's kingdom.
void TagArmy(CGameData& db, RuleRequest& request, const CForeignerGunzei& army, int32_t slot);
void TagForeignForce(CGameData& db, RuleRequest& request, int32_t foreignForce, int32_t slot);

}  // namespace tribe

// Standing of the tribe toward a force 0-39, kept within 0-100; other forces
// are ignored.
void RaiseTribeStanding(CForeigner* tribe, int32_t force, int32_t amount);
void LowerTribeStanding(CForeigner* tribe, int32_t force, int32_t amount);
int32_t GetTribeStanding(const CForeigner& tribe, int32_t force);

// The contract's target city (0-39; -1 or any other value stores none).
void SetContractTargetCity(CGameData& db, int32_t foreignForce, int32_t city);
// The army's marker byte (-1 none).
void SetArmyMarker(CGameData& db, int32_t army, int32_t value);

// Where the negotiation background (a 1280 x 960 picture) lies on the screen:
// scaled to cover it with its proportions kept, centred on the long side.
struct BackgroundRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BackgroundRect&) const = default;
};
BackgroundRect NegotiationBackgroundRect(int32_t screenWidth, int32_t screenHeight);
