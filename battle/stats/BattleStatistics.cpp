/*
 * Keeps one global block of battle statistics and offers bounds-checked reads of it, along with
 * hint marks, city gate values and a few clamped record setters. ResetBattleStatistics has to run
 * before a battle is counted, since the zeroed global would otherwise show officer 0 instead of
 * none. The city functions at the end are thin wrappers that pass the first or second map's field
 * set to shared helpers, so both maps follow the same rules.
 */
#include "battle/stats/BattleStatistics.h"

#include <cstring>

#include "data/records/City.h"
#include "data/Field.h"
#include "rules/cities/CityEconomy.h"

namespace {

BattleStatistics g_stats;

// Each side owns 16 consecutive records: side 1, slot 3 is record 19. Records 32-35 of the array
// cannot be reached through this function.
const BattleUnitRecord* Record(int32_t side, int32_t slot) {
    if (side < 0 || side > 1 || slot < 0 || slot > 15) return nullptr;
    return &g_stats.units[side * 16 + slot];
}

// The four values of one battlefield map of a city.
struct MapFields {
    const FieldSpec& code;
    const FieldSpec& gates;
    const FieldSpec& mainGate;
};
// The two field sets differ only in the fields they name; a rule changed in the helpers below
// applies to both maps.
const MapFields kFirstMap{CityField::battlefieldA, CityField::gateDefenceA, CityField::passDefenceA};
const MapFields kSecondMap{CityField::battlefieldB, CityField::gateDefenceB, CityField::passDefenceB};

bool HasMap(const CCity& city, const MapFields& m) { return city.Get(m.code) != FieldNoneValue(m.code); }

int32_t GetGate(const CCity& city, const MapFields& m, int32_t index) {
    // The index is tested before the map, so a bad index gives 0 even for a city without this map.
    if (index < 0 || index > 2) return 0;
    if (!HasMap(city, m)) return -1;
    return city.Get(m.gates, index);
}

void SetGate(CCity& city, const MapFields& m, int32_t index, int32_t value) {
    if (index < 0 || index > 2) return;
    // Only -1 means none. Other negative values fall through to the clamp and are stored as 0.
    if (value == -1) {
        city.SetRaw(m.gates, 0xFFFFFFFFu, index);
        return;
    }
    // The limit comes from the city's current state at the time of the call. With a limit of 500,
    // 700 is stored as 500.
    const int32_t cap = CityGateMaximum(city.Db(), city);
    city.SetRaw(m.gates, static_cast<uint32_t>(value < 0 ? 0 : value > cap ? cap : value), index);
}

int32_t GetMainGate(const CCity& city, const MapFields& m) { return HasMap(city, m) ? city.Get(m.mainGate) : -1; }

void SetMainGate(CCity& city, const MapFields& m, int32_t value) {
    if (value == -1) {
        city.SetRaw(m.mainGate, 0xFFFFFFFFu);
        return;
    }
    int32_t cap = CityPassMaximum(city.Db(), city);
    // Without this second limit, a city maximum above maxValue would let through a number the
    // field cannot hold.
    if (cap > m.mainGate.maxValue) cap = m.mainGate.maxValue;  // the field's own width
    city.SetRaw(m.mainGate, static_cast<uint32_t>(value < 0 ? 0 : value > cap ? cap : value));
}

}  // namespace

BattleStatistics& GetBattleStatistics() { return g_stats; }

void ResetBattleStatistics() {
    // Zero is right for the counters and times, but it is a possible officer id, hence the -1
    // values written afterwards. The order matters, as the memset would wipe them.
    std::memset(&g_stats, 0, sizeof g_stats);
    for (BattleUnitRecord& r : g_stats.units) r.officer = -1;
    for (BattleUnitRecord& r : g_stats.headquarters) r.officer = -1;
    for (BattleUnitRecord& r : g_stats.forts) r.officer = -1;
    g_stats.plansInForce[0] = g_stats.plansInForce[1] = -1;
}

void AddFortHoldingTicks(const int32_t (&fortSides)[6]) {
    // Must be called once per 100 ms tick, as the elapsed time is not measured here. Other side
    // values, such as -1, add nothing.
    for (int i = 0; i < 6; ++i)
        if (fortSides[i] == 0 || fortSides[i] == 1) g_stats.fortHoldingTime[i][fortSides[i]] += 100;
}

int32_t GetFortHoldingShare(int32_t side) {
    if (side != 0 && side != 1) return 0;
    // 64-bit sums keep mine * 100 from overflowing, which 32 bits would do above 21,474,836 ms.
    int64_t mine = 0, all = 0;
    for (int i = 0; i < 6; ++i) {
        mine += g_stats.fortHoldingTime[i][side];
        all += static_cast<int64_t>(g_stats.fortHoldingTime[i][0]) + g_stats.fortHoldingTime[i][1];
    }
    // The share is rounded down, so two sides need not add up to 100: times of 1000 and 2000 give
    // 33 and 66.
    return all == 0 ? 0 : static_cast<int32_t>(mine * 100 / all);
}

const BattleUnitRecord* GetUnitStatistics(int32_t side, int32_t slot) { return Record(side, slot); }
int32_t GetUnitStatOfficer(int32_t side, int32_t slot) {
    const BattleUnitRecord* r = Record(side, slot);
    return r ? r->officer : -1;
}
int32_t GetUnitStatDamage(int32_t side, int32_t slot) {
    const BattleUnitRecord* r = Record(side, slot);
    return r ? r->damageDealt : 0;
}
int32_t GetUnitStatKills(int32_t side, int32_t slot) {
    const BattleUnitRecord* r = Record(side, slot);
    return r ? r->kills : 0;
}
int32_t GetUnitStatCount(int32_t side, int32_t slot) {
    const BattleUnitRecord* r = Record(side, slot);
    return r ? r->secondCount : 0;
}
int32_t GetUnitStatTactics(int32_t side, int32_t slot) {
    const BattleUnitRecord* r = Record(side, slot);
    return r ? r->tacticsUsed : 0;
}

bool IsHintSystemActive(const battle::BattleState& s) {
    return s.practice != 0 && !battle::IsOnlineKind(s.kind) && s.guidance != 0;
}

bool IsHintPending(int32_t hint, const battle::BattleState& s) {
    if (hint < 0 || hint > 127 || !IsHintSystemActive(s)) return false;
    // Two 64-bit words hold the marks: hint 70 is bit 6 of word 1.
    return (s.hintsShown[hint >> 6] & (uint64_t{1} << (hint & 63))) == 0;
}

void MarkHintShown(int32_t hint, const battle::BattleState& s) {
    if (hint < 0 || hint > 127) return;
    // Marks are set whether or not the hint system is active. The 64-bit one is needed for shifts
    // beyond bit 31.
    s.hintsShown[hint >> 6] |= uint64_t{1} << (hint & 63);
}

int32_t GetCityBattlefieldParam(const CCity& c, int32_t i) { return GetGate(c, kFirstMap, i); }
void SetCityBattlefieldParam(CCity& c, int32_t i, int32_t v) { SetGate(c, kFirstMap, i, v); }
int32_t GetCityBattlefieldParam4(const CCity& c) { return GetMainGate(c, kFirstMap); }
void SetCityBattlefieldParam4(CCity& c, int32_t v) { SetMainGate(c, kFirstMap, v); }
int32_t GetCitySecondBattlefieldParam(const CCity& c, int32_t i) { return GetGate(c, kSecondMap, i); }
void SetCitySecondBattlefieldParam(CCity& c, int32_t i, int32_t v) { SetGate(c, kSecondMap, i, v); }
int32_t GetCitySecondBattlefieldParam4(const CCity& c) { return GetMainGate(c, kSecondMap); }
void SetCitySecondBattlefieldParam4(CCity& c, int32_t v) { SetMainGate(c, kSecondMap, v); }

namespace {
constexpr FieldSpec kArmyAmount = Bits(13, 0, 20);
constexpr FieldSpec kArmyState = Bits(15, 0, 2);
constexpr FieldSpec kRecordWord1 = Word(1);
}  // namespace

void SetArmyAmountField(uint8_t* record, int32_t value) {
    if (!record) return;
    WriteFieldRaw(record, kArmyAmount, static_cast<uint32_t>(value > 0 ? (value < 800000 ? value : 800000) : 0));
}

void SetArmyStateField(uint8_t* record, int32_t value) {
    if (!record) return;
    // Only -1 gives the stored 7; -2 becomes 0 and 5 becomes 2.
    const uint32_t v = value == -1 ? 7u : value > 0 ? static_cast<uint32_t>(value < 2 ? value : 2) : 0u;
    WriteFieldRaw(record, kArmyState, v);
}

void SetRecordValue30000(uint8_t* record, int32_t value) {
    if (!record) return;
    // Here -1 has no special meaning and is stored as 0, unlike in SetArmyStateField.
    WriteFieldRaw(record, kRecordWord1, static_cast<uint32_t>(value < 0 ? 0 : value > 30000 ? 30000 : value));
}
