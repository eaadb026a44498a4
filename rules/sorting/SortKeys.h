// Numbered sort keys of every record kind. A key turns one record into a
// signed 32-bit value; kSortKeyNone (2147483647) means "no value" and sorts as
// the largest number. Officer key 1 is the only text key (the name reading in
// collation order); its numeric value is 0.
//
// Keys that need a value computed elsewhere read the module-wide sort state:
// per-record score tables filled by callers before a sort, the reference
// records (city, force, district, technique, officer) and the list window's
// reference city, the officer key function (key 85) and the strategic AI's
// per-city work tables (city keys 11 and 12). The state lives for the whole
// program; callers set what they rely on before sorting. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
class CPerson;

inline constexpr int32_t kSortKeyNone = 2147483647;

enum class SortFamily : uint8_t {
    Person,
    ActionUnit,
    Force,
    ForeignForce,
    City,
    House,
    Hisaku,
    Item,
    Rank,
    CityTech,
    CityTechEntity,
};
inline constexpr int kSortFamilyCount = 11;

// Number of officer keys with a meaning (keys 0-91); higher keys yield none.
inline constexpr int kPersonSortKeyCount = 92;
// The officer text key.
inline constexpr int32_t kPersonKeyReading = 1;
// Value of officer keys 61-65 below their threshold (above every ability).
inline constexpr int32_t kSortKeyBelowThreshold = 1601;

// The function of one officer that officer key 85 reads.
using PersonSortKeyFunction = int32_t (*)(const CPerson& person);

struct SortReferences {
    int32_t city = -1;        // officer key 66, city keys 28, 30-35
    int32_t force = -1;       // officer keys 45, 62-65, 87; city key 41
    int32_t district = -1;    // officer key 78, city key 32
    int32_t technology = -1;  // officer keys 62-65 (a technique id)
    int32_t person = -1;      // officer keys 35, 74-76; force keys 7, 8
    int32_t listCity = -1;    // the list window's reference city: force key 9, foreign-force key 1
};

struct SortState {
    SortReferences refs;
    std::array<int32_t, 1500> personScoreA{};   // officer key 55
    // Whether personScoreA may hold a value other than 0: SetPersonSortKey
    // sets it, ClearPersonSortKeys clears the table only when it is set (the
    // leader pick clears the table for every city it decides). A writer of
    // personScoreA other than SetPersonSortKey sets it too.
    bool personScoreAUsed = false;
    std::array<int32_t, 1500> personScoreB{};   // officer key 56
    PersonSortKeyFunction personKeyFunction = nullptr;  // officer key 85
    std::array<int32_t, 40> forceScoreA{};      // force key 5
    std::array<int32_t, 40> forceScoreB{};      // force key 6
    std::array<int32_t, 6> foreignScoreA{};     // foreign-force key 2
    std::array<int32_t, 6> foreignScoreB{};     // foreign-force key 3
    std::array<int32_t, 40> cityScore{};        // city key 29
    std::array<int32_t, 480> houseScoreA{};     // facility key 17
    std::array<int32_t, 480> houseScoreB{};     // facility key 18
    std::array<int32_t, 60> hisakuScore{};      // secret-plan key 5
    std::array<uint16_t, 1300> actionUnitStaff{};  // action-unit key 3 (filled by the action-unit sort)
    // The strategic AI's per-city work tables A, B and C (40 ints each), read
    // as they stand by city keys 11 and 12; null while the AI has not set them.
    const int32_t* aiCityTableA = nullptr;
    const int32_t* aiCityTableB = nullptr;
    const int32_t* aiCityTableC = nullptr;
};

// The module-wide state.
SortState& GetSortState();
// Everything back to the program-start state (tests).
void ResetSortState();

// --- setters (each stores one value and returns it; ids out of range store nothing) ---
int32_t SetPersonSortKey(int32_t value, int32_t person);   // score A
int32_t SetPersonSortKeyB(int32_t value, int32_t person);  // score B
// Score A of every person to 0 (SetPersonSortKey(0, id) for each id).
void ClearPersonSortKeys();
int32_t SetSortReferencePerson(int32_t person);
int32_t SetForceSortKey(int32_t value, int32_t force);     // force score A
int32_t SetForceSortKeyB(int32_t value, int32_t force);    // force score B
int32_t SetForeignForceSortKeyA(int32_t value, int32_t tribe);
int32_t SetForeignForceSortKeyB(int32_t value, int32_t tribe);
int32_t SetCitySortKey(int32_t value, int32_t city);
int32_t SetHouseSortKeyA(int32_t value, int32_t slot);
int32_t SetHouseSortKeyB(int32_t value, int32_t slot);
int32_t SetHisakuSortKey(int32_t value, int32_t plan);
void SetSortReferenceCity(int32_t city);
void SetSortReferenceForce(int32_t force);
void SetSortReferenceDistrict(int32_t district);
void SetSortReferenceTechnology(int32_t technique);
void SetListReferenceCity(int32_t city);
void SetPersonSortKeyFunction(PersonSortKeyFunction fn);
// The AI's work tables (each exactly 40 entries, or empty to unset).
void SetAiCityWorkTables(std::span<const int32_t> a, std::span<const int32_t> b, std::span<const int32_t> c);

// --- key evaluation ---------------------------------------------------------------------------
// Per-call inputs of the officer keys: the key parameter of the position
// (key 28: a skill; key 33: a compatibility value) and the officer named by
// the caller (key 34).
struct PersonKeyArgs {
    int32_t parameter = -1;
    int32_t namedPerson = -1;
};

// Caches of one sort call: tables that every element of one call shares,
// each built on first use with one pass over its collection, so that a key
// which would scan a whole collection per officer costs one look-up:
//   - the reference district's force skills (officer key 78);
//   - the number of treasures each officer owns (officer keys 79, 80);
//   - the officers named as father or mother by an officer 0-1299 who has not
//     yet appeared (officer key 81).
// Keep one per sort call (the records must not change meanwhile); the default is empty.
// A table is written in full when it is built: the large ones are left
// unfilled until then, so that a sort which never needs them costs nothing.
struct SortKeyCache {
    bool forceSkillsReady = false;
    std::array<uint8_t, 20> forceSkills{};
    bool treasureCountsReady = false;
    std::array<uint16_t, 1500> treasureCounts;  // read only once treasureCountsReady
    bool unappearedParentsReady = false;
    std::array<uint8_t, 1500> unappearedParent;  // read only once unappearedParentsReady
};

// The value of one key of the record with this id. A record that does not
// exist gives 0 for cities and none for every other family. Officer key 1
// gives 0 (it compares as text). Staff values (action-unit key 3) are read
// from the state as the action-unit sort left them.
int32_t EvaluateSortKey(CGameData& db, SortFamily family, int32_t id, int32_t key, const PersonKeyArgs& args = {},
                        SortKeyCache* cache = nullptr);
// Whether a family's key compares as text.
bool IsTextSortKey(SortFamily family, int32_t key);
