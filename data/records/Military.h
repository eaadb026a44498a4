// Troop types (CHeika), tactics, skills and techniques (CTechnology).
#pragma once

#include <span>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

// --- troop types (160 bytes) ---------------------------------------------------------------
namespace HeikaField {
inline constexpr FieldSpec id = Byte(0).Signed().Range(-128, 127).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 9, "name");
inline constexpr TextSpec reading = Text(13, 39, "reading");
inline constexpr FieldSpec lineage = Bits(8, 0, 6).Signed().Range(-64, 63).Name("lineage");
inline constexpr FieldSpec attack = Bits(8, 7, 17).Signed().Range(-1024, 1023).Name("attack");
inline constexpr FieldSpec rangedAttack = Bits(8, 18, 28).Signed().Range(-1024, 1023).Name("rangedAttack");
inline constexpr FieldSpec destruction = Bits(9, 0, 10).Signed().Range(-1024, 1023).Name("destruction");
inline constexpr FieldSpec defense = Bits(9, 11, 21).Signed().Range(-1024, 1023).Name("defense");
inline constexpr FieldSpec mobility = Bits(9, 22, 29).Signed().Range(-128, 127).Name("mobility");
inline constexpr FieldSpec range = Byte(40).Signed().Range(-128, 127).Name("range");
inline constexpr FieldSpec preAttackTime = Bits(10, 8, 25).Signed().Range(-131072, 131071).Name("preAttackTime");
inline constexpr FieldSpec postAttackTime = Bits(11, 0, 17).Signed().Range(-131072, 131071).Name("postAttackTime");
inline constexpr FieldSpec heikaValue12 = Bits(12, 0, 17).Name("heikaValue12");
inline constexpr TextSpec description = Text(52, 84, "description");
inline constexpr FieldSpec heikaFlagA = Bits(34, 0, 0).Bool().Name("heikaFlagA");
inline constexpr FieldSpec specialAttack = Bits(34, 1, 8).Signed().Range(-128, 127).Name("specialAttack");
inline constexpr FieldSpec heikaFlagB = Bits(34, 9, 10).Name("heikaFlagB");
inline constexpr FieldSpec heikaFlagC = Bits(34, 11, 12).Name("heikaFlagC");
inline constexpr FieldSpec heikaFlagD = Bits(35, 8, 8).Bool().Name("heikaFlagD");
// The battle's soldier image kind of the troop type.
inline constexpr FieldSpec figureCode = Bits(34, 13, 20).Signed().Range(-128, 127).Name("figureCode");
// The battle formation kind 0-6 (rows of the formation tables).
inline constexpr FieldSpec formationKind = Byte(140).Name("formationKind");

inline constexpr const FieldSpec* kAll[] = {&id,           &lineage,       &attack,        &rangedAttack,
                                            &destruction,  &defense,       &mobility,      &range,
                                            &preAttackTime, &postAttackTime, &heikaValue12, &heikaFlagA,
                                            &specialAttack, &heikaFlagB,    &heikaFlagC,    &heikaFlagD,
                                            &figureCode,    &formationKind};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
}  // namespace HeikaField

class CHeika : public TRecordObject<RecordKind::Heika, 160> {
public:
    // 3 -> 0, 4 -> 1, 5-7 -> 2, 8 -> 3, 9 -> 4, 10 -> 5, 11 -> 6; other ids -1.
    int32_t GetCategory() const;
};
class CHeikaElement : public TRecordElement<CHeika, 256, Section::Heika, true> {
public:
    static constexpr uint32_t kLookupLimit = 18;  // ids 0-17
    const char* Name() const override { return "CHeikaElement"; }
    CHeika* GetHeika(uint32_t id) { return id < kLookupLimit ? Get(id) : nullptr; }
    const CHeika* GetHeika(uint32_t id) const { return id < kLookupLimit ? Get(id) : nullptr; }
    // Online replacement: 39-byte entries; names and texts keep their values.
    // Nothing when the count exceeds 256 or the entries are too short.
    bool FillFromOnline(std::span<const uint8_t> entries, uint32_t count);
};

// --- tactics (168 bytes) ------------------------------------------------------------------------
namespace TacticsField {
inline constexpr FieldSpec id = Bits(0, 0, 8).Signed().Range(-256, 255).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 11, "name");
inline constexpr TextSpec reading = Text(15, 15, "reading");
inline constexpr TextSpec description = Text(30, 50, "description");
// Command points spent (shown divided by 10).
inline constexpr FieldSpec commandCost = Bits(20, 0, 8).Signed().Range(-256, 255).Name("commandCost");
inline constexpr FieldSpec areaShape = Bits(20, 9, 11).Signed().Range(-4, 3).Name("areaShape");
inline constexpr FieldSpec areaKind = Bits(20, 12, 15).Signed().Range(-8, 7).Name("areaKind");
inline constexpr FieldSpec areaHeight = Bits(21, 0, 20).Signed().Range(-1048576, 1048575).Name("areaHeight");
inline constexpr FieldSpec areaWidth = Bits(22, 0, 20).Signed().Range(-1048576, 1048575).Name("areaWidth");
inline constexpr FieldSpec areaDistance = Bits(23, 0, 20).Signed().Range(-1048576, 1048575).Name("areaDistance");
inline constexpr FieldSpec leadershipValue = Bits(23, 21, 28).Signed().Range(-128, 127).Name("leadershipValue");
// The eleven signed value bytes 96-106: 96 war, 98 combat power, 100 defense,
// 101 mobility, 106 troops; 97, 99 and 102-105 further values of that kind.
inline constexpr FieldSpec tacticValues[11] = {
    Byte(96).Signed().Range(-128, 127).Name("warValue"),         Byte(97).Signed().Range(-128, 127).Name("value97"),
    Byte(98).Signed().Range(-128, 127).Name("combatPowerValue"), Byte(99).Signed().Range(-128, 127).Name("value99"),
    Byte(100).Signed().Range(-128, 127).Name("defenseValue"),    Byte(101).Signed().Range(-128, 127).Name("mobilityValue"),
    Byte(102).Signed().Range(-128, 127).Name("value102"),        Byte(103).Signed().Range(-128, 127).Name("value103"),
    Byte(104).Signed().Range(-128, 127).Name("value104"),        Byte(105).Signed().Range(-128, 127).Name("value105"),
    Byte(106).Signed().Range(-128, 127).Name("troopValue"),
};
inline constexpr int kTacticValueFirstByte = 96;
inline constexpr FieldSpec baseEffectTime = Bits(27, 0, 19).Signed().Range(-524288, 524287).Name("baseEffectTime");
inline constexpr FieldSpec effectTimeFactor = Bits(28, 0, 19).Signed().Range(-524288, 524287).Name("effectTimeFactor");
// Which unit value drives the tactic: 0 the second leader value, 1 the third.
inline constexpr FieldSpec damageKind = Bits(28, 20, 21).Signed().Range(-2, 1).Name("damageKind");
inline constexpr FieldSpec tacticFlags[5] = {
    Bits(28, 22, 22).Bool().Name("tacticFlag0"), Bits(28, 23, 23).Bool().Name("tacticFlag1"),
    Bits(28, 24, 24).Bool().Name("tacticFlag2"), Bits(28, 25, 25).Bool().Name("tacticFlag3"),
    Bits(28, 26, 26).Bool().Name("tacticFlag4"),
};
inline constexpr FieldSpec tacticValue27 = Bits(28, 27, 29).Name("tacticValue27");
inline constexpr FieldSpec continuing = Byte(136).Name("continuing");
inline constexpr FieldSpec tacticValue34 = Bits(34, 8, 12).Name("tacticValue34");
inline constexpr FieldSpec lineageValues = Word(35).Range(INT32_MIN, INT32_MAX).Array(3).Name("lineageValues");

// Every numeric field SameData compares (texts and lineageValues are not).
inline constexpr const FieldSpec* kCompared[] = {
    &id, &commandCost, &areaShape, &areaKind, &areaHeight, &areaWidth, &areaDistance, &leadershipValue,
    &tacticValues[0], &tacticValues[1], &tacticValues[2], &tacticValues[3], &tacticValues[4], &tacticValues[5],
    &tacticValues[6], &tacticValues[7], &tacticValues[8], &tacticValues[9], &tacticValues[10], &baseEffectTime,
    &effectTimeFactor, &damageKind, &tacticFlags[0], &tacticFlags[1], &tacticFlags[2], &tacticFlags[3],
    &tacticFlags[4], &tacticValue27, &continuing, &tacticValue34};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
inline constexpr const FieldSpec* kAll[] = {&id, &commandCost, &areaShape, &areaKind, &areaHeight, &areaWidth,
                                            &areaDistance, &leadershipValue, &baseEffectTime, &effectTimeFactor,
                                            &damageKind, &tacticValue27, &continuing, &tacticValue34, &lineageValues};
}  // namespace TacticsField

// What the tactic formulas ask of a battle unit (the battle engine's units
// implement it): its side, its present troop strength, its effective second
// and third leader values, and the flags word of its leader's state.
class ITacticUnit {
public:
    virtual ~ITacticUnit() = default;
    virtual int32_t GetSide() const = 0;
    virtual int32_t GetTroopStrength() const = 0;
    virtual int32_t GetEffectiveStat2() const = 0;
    virtual int32_t GetEffectiveStat3() const = 0;
    // The third word of the leader soldier's state block.
    virtual uint32_t GetLeaderStateFlags() const = 0;
};
inline constexpr uint32_t kLeaderStateTacticFlag = 0x4000;

class CTactics : public TRecordObject<RecordKind::Tactics, 168>, public CDatabaseLink {
public:
    // The signed value byte at record byte 96 + i (i 0-10), 0 outside.
    int32_t GetTacticValue(int32_t i) const {
        return i >= 0 && i < 11 ? Get(TacticsField::tacticValues[i]) : 0;
    }
    // The tactic's value for the troop type's lineage (0-2), 0 otherwise.
    int32_t GetHeikaValue(int32_t heikaId) const;
    void CopyTo(uint8_t* buffer) const;
    void CopyFrom(const uint8_t* buffer);
    // 1 when every compared field is equal or either record is missing, else 0.
    static int32_t SameData(const uint8_t* a, const uint8_t* b);
    // The two tactic formulas (user and target are battle units).
    static int32_t GetEffectTime(const ITacticUnit& user, const CTactics& tactic, const ITacticUnit& target);
    static int32_t GetTroopEffect(const ITacticUnit& user, const CTactics& tactic, const ITacticUnit& target);
};
class CTacticsElement : public TRecordElement<CTactics, 256, Section::Tactics, true> {
public:
    static constexpr uint32_t kLookupLimit = 255;  // ids 0-254
    const char* Name() const override { return "CTacticsElement"; }
    CTactics* GetTactics(uint32_t id) { return id < kLookupLimit ? Get(id) : nullptr; }
    const CTactics* GetTactics(uint32_t id) const { return id < kLookupLimit ? Get(id) : nullptr; }
    // Copies all 256 records (43008 bytes); nothing for a null buffer.
    void CopyAllTo(uint8_t* buffer) const { CopyRecordsOut(buffer); }
    // Compares a record with the stored tactic of the same id (0 for a null record).
    int32_t SameAsStored(const uint8_t* record) const;
    // Online replacement: 60-byte entries; areaKind, the texts and the lineage
    // values keep theirs. Nothing when the count exceeds 256 or the entries are too short.
    bool FillFromOnline(std::span<const uint8_t> entries, uint32_t count);
};

// --- skills (136 bytes) ------------------------------------------------------------------------
namespace SkillField {
inline constexpr FieldSpec id = Bits(0, 0, 5).Signed().Range(-32, 31).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 5, "name");
inline constexpr TextSpec reading = Text(9, 7, "reading");
inline constexpr TextSpec description = Text(16, 61, "description");
inline constexpr TextSpec description2 = Text(77, 59, "description2");

inline constexpr const FieldSpec* kAll[] = {&id};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description, &description2};
}  // namespace SkillField

class CSkill : public TRecordObject<RecordKind::Skill, 136> {
public:
    static bool IsBattleSkill(int32_t id) { return id >= 10 && id <= 19; }
    static bool IsStrategicSkill(int32_t id) { return (id >= 0 && id <= 9) || id == 18 || id == 19; }
    bool IsBattleSkill() const { return IsBattleSkill(Get(SkillField::id)); }
    bool IsStrategicSkill() const { return IsStrategicSkill(Get(SkillField::id)); }
};
class CSkillElement : public TRecordElement<CSkill, 20, Section::Skill> {
public:
    const char* Name() const override { return "CSkillElement"; }
    CSkill* GetSkill(uint32_t id) { return Get(id); }
};

// --- techniques (244 bytes) ------------------------------------------------------------------------
namespace TechnologyField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Range(-64, 63).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 9, "name");
inline constexpr TextSpec reading = Text(13, 11, "reading");
inline constexpr TextSpec description = Text(24, 61, "description");
// The names of levels 0-4.
inline constexpr TextSpec levelNames[5] = {Text(85, 21, "levelName0"), Text(106, 21, "levelName1"),
                                           Text(127, 21, "levelName2"), Text(148, 21, "levelName3"),
                                           Text(169, 21, "levelName4")};
inline constexpr FieldSpec lineage = Bits(48, 0, 3).Signed().Range(-8, 7).Name("lineage");
// The troop type a researcher's own type must share a lineage with; -1 none.
inline constexpr FieldSpec troopType = Bits(48, 10, 13).Signed().Range(-8, 7).Name("troopType");
// The ability (0 leadership, 1 war, 2 intelligence, 3 politics) each of the two
// research requirements asks for; -1 none.
inline constexpr FieldSpec requirementAbility = Word(49).Range(INT32_MIN, INT32_MAX).Array(2).Name("requirementAbility");
// effectBase[0] is the first requirement's base value; a second requirement
// exists when effectBase[1] is not negative.
inline constexpr FieldSpec effectBase = Word(51).Range(INT32_MIN, INT32_MAX).Array(2).Name("effectBase");
// A level no force may pass alone (the exclusive-research test).
inline constexpr FieldSpec sharedLevel = Bits(57, 0, 3).Signed().Range(-8, 7).Name("sharedLevel");
// The number put into a level name that ends with a format.
inline constexpr FieldSpec levelArgument = Byte(213).Signed().Range(-128, 127).Name("levelArgument");

inline constexpr const FieldSpec* kAll[] = {&id,         &lineage,     &troopType,    &requirementAbility,
                                            &effectBase, &sharedLevel, &levelArgument};
}  // namespace TechnologyField

class CTechnology : public TNamedRecordObject<RecordKind::Technology, 244> {
public:
    // The level name of level 0-4 (empty otherwise); a name ending with
    // "Lv+%d" or "Lv+%d%%" is formatted with levelArgument into the ring of
    // temporary strings.
    std::string_view GetLevelText(int32_t level) const;
    bool HasLevelFormat(int32_t level) const;
    // Balance parameter 315-319 for levels 0-4 (0 otherwise), plus effectBase[index] for index 0 or 1.
    int32_t GetEffectValue(int32_t level, int32_t index) const;
};
class CTechnologyElement : public TRecordElement<CTechnology, 22, Section::Technology> {
public:
    const char* Name() const override { return "CTechnologyElement"; }
    CTechnology* GetTechnology(uint32_t id) { return Get(id); }
};
