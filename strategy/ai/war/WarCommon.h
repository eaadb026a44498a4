// What the sortie and punitive-war decisions share: balance parameters in 64
// bits, clamped stamps, a district's food in troops, and the choice of the
// city that joins an attack.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/AdjustParam.h"

class CCity;
class CGameData;

namespace war {

inline int64_t P(int index) { return GetAdjustParamValue(index); }
// A balance parameter used as a divisor: 1 when not positive.
inline int64_t Divisor(int index) { return std::max<int64_t>(P(index), 1); }
inline int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

inline constexpr int32_t kCities = 40;
inline constexpr int32_t kMaxOfficers = 1500;
inline constexpr int64_t kNoLimit = INT64_MAX / 4;

// The force's rate (percent) with its flag, at least 1.
int64_t ForceRate(CGameData& db, int32_t force, int32_t flag);
// A district's food in troops at the force's rate: food x 100 / rate
// (kNoLimit without the district).
int64_t FoodInTroops(CGameData& db, int32_t district, int32_t force, int32_t rateFlag);
int64_t DistrictFood(CGameData& db, int32_t district);
// The city's availability month has come.
bool IsAvailable(CGameData& db, const CCity& city);
// Stamps the city's availability month (clamped to 0..2047).
void StampAvailability(CGameData& db, int32_t city, int64_t month);
// The officers of the city free for a command of the kind (0 sortie, 2
// punitive); out may be empty to count.
int32_t FreeOfficers(CGameData& db, int32_t city, int32_t kind, std::span<int32_t> out);
// A force with a treaty with `force` ends it within the warning months.
bool TreatyEnding(CGameData& db, int32_t force, int32_t other);

// The city of the force that joins an attack on `target` from `source`:
// among the target's neighbours held by the force, other than the source,
// whose availability month has come, with troops of at least 2 x P31, whose
// district (when it is not the source's) holds at least rate x P31 / 100 food
// and with a free officer, the one with the most strike troops (bounded by
// its district's food in troops: always, or only for another district);
// ties go to the lower id. -1 and 0 troops when none.
struct JoiningCity {
    int32_t city = -1;
    int64_t troops = 0;
};
struct JoiningRules {
    bool boundOwnDistrict = true;   // bound the source district's cities by their food too
    bool skipForeignTarget = false; // leave out cities on which a foreign army marches
    int32_t officerKind = 0;        // the command kind the free officer is counted for
};
JoiningCity FindJoiningCity(CGameData& db, int32_t force, const CCity& source, const CCity& target,
                            std::span<const int32_t, kCities> excluded, const JoiningRules& rules);

}  // namespace war
