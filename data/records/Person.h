// Officers (CPerson, 1500 packed 292-byte records) and officer biographies.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

class CItem;

// Fields of the 292-byte officer record. Script numbers are those of the event
// scripts' officer field command.
namespace PersonField {
inline constexpr FieldSpec id = Bits(0, 0, 11).Max(1499).Links(FieldLink::Own).Name("id").Script(0);
inline constexpr TextSpec givenName = Text(4, 5, "givenName");
inline constexpr TextSpec familyName = Text(9, 5, "familyName");
inline constexpr TextSpec nameReading = Text(14, 25, "nameReading");
inline constexpr TextSpec courtesyName = Text(39, 5, "courtesyName");
inline constexpr TextSpec courtesyNameReading = Text(44, 13, "courtesyNameReading");
inline constexpr FieldSpec sex = Bits(15, 0, 1).Max(1).Name("sex").Script(6);
inline constexpr FieldSpec face = Bits(15, 2, 13).Max(1999).Name("face").Script(7);
inline constexpr FieldSpec birthYear = Bits(16, 0, 9).Signed().Range(-300, 353).Name("birthYear").Script(9);
inline constexpr FieldSpec appearanceYear = Bits(16, 10, 19).Signed().Range(-300, 353).Name("appearanceYear").Script(10);
inline constexpr FieldSpec deathYear = Bits(16, 20, 29).Signed().Range(-300, 353).Name("deathYear").Script(11);
inline constexpr FieldSpec deathCause = Bits(16, 30, 31).Name("deathCause").Script(12);
inline constexpr FieldSpec leadership = Byte(68).Signed().Range(1, 100).Name("leadership").Script(13);
inline constexpr FieldSpec war = Byte(69).Signed().Range(1, 100).Name("war").Script(14);
inline constexpr FieldSpec intelligence = Byte(70).Signed().Range(1, 100).Name("intelligence").Script(15);
inline constexpr FieldSpec politics = Byte(71).Signed().Range(1, 100).Name("politics").Script(16);
inline constexpr FieldSpec troopType = Byte(72).Signed().Max(17).Links(FieldLink::TroopType).Name("troopType").Script(17);
inline constexpr FieldSpec tactic = Bits(18, 8, 16).Max(254).Name("tactic").Script(18);
inline constexpr FieldSpec skills = Word(19).RawBits().Array(20).Name("skills").Script(19);
inline constexpr FieldSpec bravery = Bits(39, 0, 2).Max(3).Name("bravery").Script(39);
inline constexpr FieldSpec courtRank = Bits(39, 3, 10).Max(81).None().Links(FieldLink::Rank).Name("courtRank").Script(40);
inline constexpr FieldSpec status = Bits(39, 11, 14).Max(6).Name("status").Script(41);
inline constexpr FieldSpec compatibility = Bits(39, 15, 23).Max(149).Name("compatibility").Script(42);
inline constexpr FieldSpec bloodline = Bits(40, 0, 11).Max(1499).None().Name("bloodline").Script(43);
inline constexpr FieldSpec father = Bits(40, 12, 23).Max(1499).None().Links(FieldLink::Officer).Name("father").Script(44);
inline constexpr FieldSpec mother = Bits(41, 0, 11).Max(1499).None().Links(FieldLink::Officer).Name("mother").Script(45);
inline constexpr FieldSpec spouses = Word(42).Range(0, 1499).None().Array(3).Links(FieldLink::Officer).Name("spouses").Script(46);
inline constexpr FieldSpec swornGroup = Bits(45, 0, 11).Max(1499).None().Name("swornGroup").Script(49);
inline constexpr FieldSpec liked = Word(46).Range(0, 1499).None().Array(5).Links(FieldLink::Officer).Name("liked").Script(50);
inline constexpr FieldSpec disliked = Word(51).Range(0, 1499).None().Array(5).Links(FieldLink::Officer).Name("disliked").Script(55);
inline constexpr FieldSpec trait56 = Bits(56, 0, 5).Max(16).Name("trait56").Script(60);
inline constexpr FieldSpec voice = Bits(56, 6, 12).Max(44).Name("voice").Script(61);
inline constexpr FieldSpec honour = Bits(56, 21, 24).Max(4).Name("honour").Script(63);
inline constexpr FieldSpec loyalty = Bits(57, 0, 8).Max(255).Name("loyalty").Script(64);
inline constexpr FieldSpec stipend = Bits(57, 9, 24).Max(5000).Name("stipend").Script(65);
inline constexpr FieldSpec serviceStartYear = Bits(58, 0, 9).Signed().Range(-350, 350).Name("serviceStartYear").Script(66);
inline constexpr FieldSpec district = Bits(58, 10, 16).Max(39).None().Links(FieldLink::District).Name("district").Script(67);
inline constexpr FieldSpec location = Bits(58, 17, 29).Max(2304).None().Links(FieldLink::Place).Name("location").Script(68);
inline constexpr FieldSpec house = Bits(59, 0, 9).Max(479).None().Links(FieldLink::Facility).Name("house").Script(69);
inline constexpr FieldSpec hasActed = Bits(59, 10, 10).Bool().Name("hasActed").Script(70);
inline constexpr FieldSpec refusedForce = Bits(59, 11, 17).Max(39).None().Links(FieldLink::Force).Name("refusedForce").Script(71);
inline constexpr FieldSpec injury = Bits(59, 18, 20).Max(2).Name("injury").Script(72);
inline constexpr FieldSpec grade = Bits(59, 21, 23).Max(3).Name("grade").Script(73);
inline constexpr FieldSpec statusMonth = Half(240).Signed().Max(32767).Name("statusMonth").Script(74);
inline constexpr FieldSpec growthLeadership = Byte(244).Signed().Range(-128, 127).Name("growthLeadership");
inline constexpr FieldSpec growthWar = Byte(245).Signed().Range(-128, 127).Name("growthWar");
inline constexpr FieldSpec growthIntelligence = Byte(246).Signed().Range(-128, 127).Name("growthIntelligence");
inline constexpr FieldSpec growthPolitics = Byte(247).Signed().Range(-128, 127).Name("growthPolitics");
inline constexpr FieldSpec savedFlag = Bits(62, 0, 0).Bool().Name("savedFlag");
inline constexpr FieldSpec initValue = Bits(62, 1, 8).Name("initValue");
inline constexpr FieldSpec hisaku = Word(63).Range(0, 59).None().Array(5).Links(FieldLink::Hisaku).Name("hisaku");
inline constexpr FieldSpec tribeFlags = Bits(68, 0, 5).RawBits().Name("tribeFlags");
inline constexpr FieldSpec foreignDistrict = Bits(68, 6, 13).Max(254).None().Links(FieldLink::TribeDistrict).Name("foreignDistrict");

inline constexpr const FieldSpec* kAll[] = {
    &id, &sex, &face, &birthYear, &appearanceYear, &deathYear, &deathCause, &leadership, &war,
    &intelligence, &politics, &troopType, &tactic, &skills, &bravery, &courtRank, &status,
    &compatibility, &bloodline, &father, &mother, &spouses, &swornGroup, &liked, &disliked,
    &trait56, &voice, &honour, &loyalty, &stipend, &serviceStartYear, &district, &location,
    &house, &hasActed, &refusedForce, &injury, &grade, &statusMonth, &growthLeadership,
    &growthWar, &growthIntelligence, &growthPolitics, &savedFlag, &initValue, &hisaku,
    &tribeFlags, &foreignDistrict};
inline constexpr const TextSpec* kTexts[] = {&givenName, &familyName, &nameReading, &courtesyName,
                                             &courtesyNameReading};
}  // namespace PersonField

// Officer status values.
enum class PersonStatus : int32_t {
    NotYetAppeared = 0,
    Undiscovered = 1,
    Free = 2,
    Serving = 3,
    Prisoner = 4,
    Dead = 5,
    None = 6,
};

// Officer place codes (the 13-bit `location` field).
namespace PlaceCode {
inline constexpr int32_t kCityEnd = 40;              // 0-39 a city
inline constexpr int32_t kForeignCity = 64;          // 64-69 a foreign tribe's city
inline constexpr int32_t kActionUnit = 256;          // 256-1555 an action unit (id + 256)
inline constexpr int32_t kActionUnitLast = 1555;
inline constexpr int32_t kArmy = 2048;               // 2048-2089 an army (id + 2048)
inline constexpr int32_t kArmyLast = 2089;
inline constexpr int32_t kForeignArmy = 2100;        // 2100-2105 a foreign army (id + 2100)
inline constexpr int32_t kForeignArmyLast = 2105;
inline constexpr int32_t kNowhere = 8191;
}  // namespace PlaceCode

enum class PlaceKind : int32_t { City, ForeignCity, ActionUnit, Army, ForeignArmy, Nowhere, Other };
// The kind of a place code; *index receives the city, tribe, unit or army id.
PlaceKind ClassifyPlaceCode(int32_t code, int32_t* index = nullptr);

// List categories of GetPositionKind.
enum class PositionKind : int32_t {
    Ruler = 0,
    Viceroy = 1,
    Governor = 2,
    Serving = 3,
    Prisoner = 4,
    Free = 5,
    Undiscovered = 6,
    NotYetAppeared = 7,
    Dead = 8,
    Other = 9,
};

inline constexpr int32_t kPersonCount = 1500;
inline constexpr int32_t kFirstCreatedPerson = 1000;   // 1000-1149 the player's created officers
inline constexpr int32_t kLastCreatedPerson = 1149;
inline constexpr int32_t kLastFilePerson = 1299;       // 1150-1299 carried by the created-officer file
inline constexpr int32_t kFirstSpecialPerson = 1300;   // 1300-1349 special officers
inline constexpr int32_t kLastSpecialPerson = 1349;

class CActionUnit;
class CButai;
class CCity;
class CForce;
class CGunzei;
class CForeignerGunzei;

class CPerson : public TRecordObject<RecordKind::Person, 292>, public CDatabaseLink {
public:
    // An officer is valid when his given name or his family name is not empty.
    bool IsValid() const override { return record_ && (record_[4] != 0 || record_[9] != 0); }
    int32_t GetId() const { return Get(PersonField::id); }

    // --- treasures ------------------------------------------------------------
    // Head of the chain of treasures he owns (rebuilt by the collection reset);
    // the chain continues through the treasures' own links, in treasure id order.
    CItem* FirstItem() const { return firstItem_; }
    void SetFirstItem(CItem* item) { firstItem_ = item; }
    // Appends a treasure at the end of his chain (nothing when it is null or
    // already in the chain).
    void AppendItem(CItem* item);
    // Unlinks a treasure from his chain and clears its link (nothing when it is
    // null or not in the chain).
    void RemoveItem(CItem* item);
    bool OwnsItemInChain(const CItem* item) const;

    // --- fields with their own setters ---------------------------------------
    // Skill flag n (n clamped to 0-19): any value is stored as it is.
    int32_t GetSkill(int32_t n) const;
    void SetSkill(int32_t n, int32_t value);
    // Place setters: the code is clamped to 0-2304, -1 stores nowhere (8191).
    void SetLocation(int32_t code) { Set(PersonField::location, code); }
    void SetLocationActionUnit(int32_t unitId);
    void SetLocationArmy(int32_t armyId);
    void SetLocationForeignArmy(int32_t armyId);
    bool HasTribeFlag(int32_t tribe) const;
    void SetTribeFlag(int32_t tribe, bool on);

    // --- status ----------------------------------------------------------------
    int32_t GetStatus() const { return Get(PersonField::status); }
    bool IsNotYetAppeared() const { return GetStatus() == 0; }
    bool IsUndiscovered() const { return GetStatus() == 1; }
    bool IsFree() const { return GetStatus() == 2; }
    bool IsServing() const { return GetStatus() == 3; }
    bool IsPrisoner() const { return GetStatus() == 4; }
    bool IsDead() const { return GetStatus() == 5; }
    PositionKind GetPositionKind() const;

    // --- place and membership --------------------------------------------------
    int32_t GetForceId() const;
    CForce* GetForce() const;
    int32_t GetForeignForceId() const;
    int32_t GetRulerId() const;
    bool IsInPlayerForce() const;
    bool IsInPlayerDistrictForce() const;
    bool IsRuler() const;
    bool IsViceroy() const;
    bool IsGovernor() const;
    // A place code of a city (0-39) is the city itself; the others are
    // looked through out of line. Inline: nearly every officer stands in a
    // city, and the status changes ask for it several times an officer.
    int32_t GetCityId() const {
        const int32_t code = Get(PersonField::location);
        return code >= 0 && code < PlaceCode::kCityEnd ? code : CityIdAwayFromCity(code);
    }
    CCity* GetCity() const;
    CActionUnit* GetActionUnit() const;
    // A member of an action unit (place code 256-1555; the unit is the code - 256).
    bool HasActionUnit() const {
        const int32_t code = Get(PersonField::location);
        return code >= PlaceCode::kActionUnit && code <= PlaceCode::kActionUnitLast;
    }
    CGunzei* GetGunzei() const;
    CForeignerGunzei* GetForeignGunzei() const;
    // Codes below the foreign cities' (the cities and the unused codes) name
    // no tribe.
    int32_t GetForeignCityId() const {
        const int32_t code = Get(PersonField::location);
        return code >= 0 && code < PlaceCode::kForeignCity ? -1 : ForeignCityIdAwayFromCity(code);
    }
    bool IsInCity() const;
    bool IsInForeignCity() const;
    int32_t GetTargetCityId() const;

    // --- kin and relations (another officer's id; ids without a record give false)
    bool Likes(int32_t other) const;
    bool Dislikes(int32_t other) const;
    bool IsParent(int32_t other) const;
    bool IsParentOrChildOf(int32_t other) const;
    bool HasSameFather(int32_t other) const;
    bool IsSiblingOf(int32_t other) const;
    bool IsSwornSiblingOf(int32_t other) const;
    bool IsSpouseOf(int32_t other) const;
    bool IsSameBloodline(int32_t other) const;
    bool IsMale() const { return Get(PersonField::sex) == 0; }
    bool HasUnappearedChild() const;
    int32_t GetCompatibilityDistance(const CPerson& other) const;
    bool KnowsHisaku(int32_t plan) const;
    bool IsNotable() const;
    bool IsRulerKinOfCoalitionTarget(int32_t force) const;

    // --- names -------------------------------------------------------------------
    // Family name followed by given name (each only when not empty), in a
    // fresh text of the shared ring of temporary strings.
    const char* GetFullName() const;
    // The same into a caller's buffer (cut at its end, always terminated).
    void GetFullName(std::span<char> out) const;
    std::string_view GetReading() const { return GetText(PersonField::nameReading); }

    // --- effective values (abilities with injury, court rank, treasures and plans) ---
    // Ability types: 0 leadership, 1 war, 2 intelligence, 3 politics.
    int32_t GetLeadership() const { return GetAbility(0); }
    int32_t GetWar() const { return GetAbility(1); }
    int32_t GetIntelligence() const { return GetAbility(2); }
    int32_t GetPolitics() const { return GetAbility(3); }
    // The effective ability of type 0-3; 0 for other types.
    int32_t GetAbility(int32_t type) const;
    // The same with his force given: the force record of GetForceId() (null
    // when he has none), for a caller that has looked it up already.
    int32_t GetAbilityInForce(int32_t type, const CForce* force) const;
    // The leadership (ability 0) split in two for a caller that asks it of
    // many officers of one force: the force's part (a percent, the same for
    // all its officers) once, then each officer's with it.
    // GetAbilityInForce(0, force) == GetLeadershipAtPercent(LeadershipPercentOf(force)).
    static int64_t LeadershipPercentOf(const CForce* force);
    int32_t GetLeadershipAtPercent(int64_t percent) const;
    // Stored byte plus its growth byte.
    int32_t GetBaseAbility(int32_t type) const;
    int32_t GetBaseLeadership() const { return GetBaseAbility(0); }
    int32_t GetBaseWar() const { return GetBaseAbility(1); }
    int32_t GetBaseIntelligence() const { return GetBaseAbility(2); }
    int32_t GetBasePolitics() const { return GetBaseAbility(3); }
    // The stored byte alone.
    int32_t GetRawAbility(int32_t type) const;
    int32_t GetMaxRawAbility() const;
    int32_t GetRawAbilitySum() const;
    int32_t GetMaxBaseAbility() const;
    int32_t GetBaseAbilitySum() const;
    int32_t GetMaxAbility() const;
    int32_t GetAbilitySum() const;
    // 0-5 by effective intelligence.
    int32_t GetIntelligenceGrade() const;
    bool CanGrowAbility(int32_t type) const;
    // The best effect value among his treasures of an effect kind, 0 without one.
    int32_t GetBestTreasureBonus(int32_t kind) const;
    bool HasTreasureKind4() const;
    // His own flag, a treasure granting it, or for skills 12-16 the city
    // technology (skill - 12) of the city he serves in.
    bool HasSkill(int32_t skill) const;
    bool IsRulerOrHasSkill18() const;
    // Troops he may lead, -1 without any force.
    int32_t GetMaxTroops() const;
    // Current year - service start + 1; -1 without a force and for the ruler.
    int32_t GetYearsOfService() const;
    // Current year - birth year + 1; -1 for status 0 or 5.
    int32_t GetAge() const;
    // The year at the end of which he dies of natural causes.
    int32_t GetLifespanYear() const;

    // --- records -------------------------------------------------------------------
    void CopyRecord(uint8_t* destination) const;
    // For officers 1000-1149 only: the state of an empty created-officer slot.
    void ClearCreatedSlot();
    // Prepares his own troop unit (the troop unit record with his id); returns his id.
    int32_t SetupTroopUnit(int32_t troops, int32_t troopKind, int32_t formation);

private:
    // GetCityId and GetForeignCityId of a place code outside their quick range.
    int32_t CityIdAwayFromCity(int32_t code) const;
    int32_t ForeignCityIdAwayFromCity(int32_t code) const;

    CItem* firstItem_ = nullptr;
};

// The extension fields of a created officer's record: initValue 100, the
// secret plans {0, -1, -1, -1, -1}, no tribe flags, no foreign district.
void InitPersonExtension(uint8_t* record);

class CPersonElement : public TRecordElement<CPerson, 1500, Section::Person> {
public:
    static constexpr uint32_t kCreatedFirst = 1000;
    static constexpr uint32_t kCreatedCount = 300;  // ids 1000-1299
    static constexpr uint32_t kCreatedBytes = kCreatedCount * kRecordBytes;
    static constexpr uint32_t kOldCreatedRecordBytes = 264;

    const char* Name() const override { return "CPersonElement"; }
    CPerson* GetPerson(uint32_t id) { return Get(id); }
    const CPerson* GetPerson(uint32_t id) const { return Get(id); }
    // Binds every wrapper, then builds every officer's treasure chain from the
    // treasures' owner fields (treasure id order).
    void Reset() override;
    // Every officer's treasure chain built again from the treasures' owner
    // fields (treasure id order); no link from before survives. The relink
    // runs it, so records copied back into place carry their chains.
    void RebuildItemChains();

    // The officer-record part of the created-officer file: the 300 records of
    // ids 1000-1299, 292 bytes each, in id order.
    void WriteCreatedRecords(std::vector<uint8_t>& out) const;
    // Reads that part from the start of `bytes`. A record whose slot has
    // savedFlag set, or (protectUpper) whose id is 1150 or more, is skipped;
    // any other replaces its slot (savedFlag cleared). Every taken record is
    // checked first (each field within its range, texts terminated, its own id
    // stored); a short buffer or a damaged record fails with *why set and
    // leaves every live record untouched.
    bool ReadCreatedRecords(std::span<const uint8_t> bytes, bool protectUpper, std::string* why = nullptr);
    // The same part in the base edition's layout (300 records of 264 bytes):
    // the records of ids 1000-1149 are converted into their slots
    // (ConvertBaseEditionOfficer), the others are dropped. False (nothing
    // changed) for a short buffer.
    bool ReadOldCreatedRecords(std::span<const uint8_t> bytes, std::string* why = nullptr);
};

// Checks one officer record taken from outside: every field within its range.
bool CheckPersonRecord(const uint8_t* record, std::string* why);
// Brings a record made by other means into the ranges CheckPersonRecord
// accepts: every text terminated inside its field, every field that does not
// hold its none value passed through its setter's clamp, a place code that
// names no place made none. The id is left as it is.
void ClampPersonRecord(uint8_t* record);

// The officer record of the base edition: 264 bytes, laid out like the present
// record up to byte 247 except word 18 (troop type signed in bits 0-4, tactic
// in bits 5-13).
inline constexpr uint32_t kBaseEditionPersonBytes = 264;
// Copies the base-edition record's fields into a present record (the target's
// id and every field the older record does not carry, the keep mark among
// them, stay), puts the run-time extension fields back to their start values
// (secret plans {0, -1, -1, -1, -1}) and clamps the result (ClampPersonRecord).
void ConvertBaseEditionOfficer(uint8_t* target, const uint8_t* source);

// Officer biography texts: 200 records of 1024 bytes (text from byte 4).
namespace PersonBiographyField {
inline constexpr TextSpec text = Text(4, 1020, "text");
}
class CPersonBiography : public TRecordObject<RecordKind::PersonBiography, 1024> {
public:
    std::string_view GetBiography() const { return GetText(PersonBiographyField::text); }
};

class CPersonBiographyElement : public TRecordElement<CPersonBiography, 200, 0> {
public:
    const char* Name() const override { return "CPersonBiographyElement"; }
    CPersonBiography* GetPersonBiography(uint32_t number) { return Get(number); }
    // Reads the 204800-byte block from the start of a created-officer file's
    // part; a short buffer fails and changes nothing. Every text is terminated.
    bool ReadFromFile(std::span<const uint8_t> bytes);
};
