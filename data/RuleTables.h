// The smaller rule tables: kingdoms, court ranks, secret plans, monthly
// results, single-combat cards, talent promotion (trainings, candidates,
// expeditions), recollections and petitions.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

// --- kingdoms (100 bytes) ------------------------------------------------------------
namespace KingdomField {
inline constexpr FieldSpec id = Bits(0, 0, 11).Signed().Max(42).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 5, "name");
inline constexpr TextSpec reading = Text(9, 10, "reading");
inline constexpr TextSpec description = Text(19, 61, "description");
inline constexpr FieldSpec bloodlineNumber = Bits(20, 0, 11).Signed().Range(-1, 1499).Name("bloodlineNumber");

inline constexpr const FieldSpec* kAll[] = {&id, &bloodlineNumber};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
}  // namespace KingdomField

class CKingdom : public TRecordObject<RecordKind::Kingdom, 100> {};
class CKingdomElement : public TRecordElement<CKingdom, 43, Section::Kingdom> {
public:
    const char* Name() const override { return "CKingdomElement"; }
    CKingdom* GetKingdom(uint32_t id) { return Get(id); }
};

// --- court ranks (104 bytes) ------------------------------------------------------------
namespace RankField {
inline constexpr FieldSpec id = Byte(0).Signed().Max(81).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 9, "name");
inline constexpr TextSpec reading = Text(13, 15, "reading");
// Troops an officer of this rank commands.
inline constexpr FieldSpec commandTroops = Half(28).Signed().Range(-32768, 32767).Name("commandTroops");
// Which abilities the rank raises (1 leadership and war, 2 intelligence and
// politics, 3 all four) and by how much.
inline constexpr FieldSpec abilityBonusKind = Bits(7, 16, 18).Signed().Range(-4, 3).Name("abilityBonusKind");
inline constexpr FieldSpec abilityBonus = Bits(7, 19, 23).Signed().Range(-16, 15).Name("abilityBonus");
// Fame needed for the rank; negative: none.
inline constexpr FieldSpec requiredFame = Half(32).Signed().Range(-32768, 32767).Name("requiredFame");
inline constexpr FieldSpec grade = Bits(8, 16, 20).Signed().Range(-16, 15).Name("grade");
inline constexpr TextSpec condition = Text(36, 68, "condition");

inline constexpr const FieldSpec* kAll[] = {&id, &commandTroops, &abilityBonusKind, &abilityBonus, &requiredFame,
                                            &grade};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &condition};
}  // namespace RankField

class CRank : public TNamedRecordObject<RecordKind::Rank, 104> {};
class CRankElement : public TRecordElement<CRank, 82, Section::Rank> {
public:
    const char* Name() const override { return "CRankElement"; }
    CRank* GetRank(uint32_t id) { return Get(id); }
};

// --- secret plans (140 bytes) --------------------------------------------------------------
namespace HisakuField {
inline constexpr FieldSpec id = Byte(0).Signed().Max(59).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 11, "name");
inline constexpr TextSpec reading = Text(15, 21, "reading");
inline constexpr TextSpec description = Text(36, 64, "description");
// The skill that qualifies an officer for the plan's own stratagem (31 none).
inline constexpr FieldSpec stratagemSkill = Bits(25, 7, 11).Max(30).None().Name("stratagemSkill");
inline constexpr FieldSpec hisakuFlag = Bits(25, 19, 25).Max(1).Name("hisakuFlag");
inline constexpr FieldSpec duration = Bits(26, 9, 28).Signed().Range(-524288, 524287).Name("duration");
inline constexpr FieldSpec sortKey = Byte(112).Signed().Range(-128, 127).Name("sortKey");
inline constexpr FieldSpec baseCost = Bits(28, 8, 23).Signed().Range(-32768, 32767).Name("baseCost");
// The secret-plan points of the plan's own stratagem (kind-0 proposal).
inline constexpr FieldSpec stratagemCost = Bits(29, 8, 23).Signed().Range(-32768, 32767).Name("stratagemCost");
// 1 = aimed at another force; 2 and 3 are shown differently by the lists.
inline constexpr FieldSpec hisakuCategory = Bits(28, 24, 27).Signed().Range(-8, 7).Name("hisakuCategory");
// The plan that counters this one (0-59); any other value: none.
inline constexpr FieldSpec counterPlanId = Byte(116).Signed().Range(-128, 127).Name("counterPlanId");

inline constexpr const FieldSpec* kAll[] = {&id, &stratagemSkill, &hisakuFlag, &duration, &sortKey, &baseCost,
                                            &stratagemCost, &hisakuCategory, &counterPlanId};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
}  // namespace HisakuField

inline constexpr uint32_t kOldHisakuRecordBytes = 124;

class CHisaku : public TNamedRecordObject<RecordKind::Hisaku, 140> {
public:
    // baseCost x balance parameter 727 / 100 when the plan has a counter plan (0-59), else 0.
    int32_t GetCost() const;
    bool IsBasicCategory() const {
        const int32_t c = Get(HisakuField::hisakuCategory);
        return c == 0 || c == 1;
    }
};
class CHisakuElement : public TRecordElement<CHisaku, 256, Section::Hisaku, true>, public CDatabaseLink {
public:
    const char* Name() const override { return "CHisakuElement"; }
    // Plans 0-59 below the loaded count.
    CHisaku* GetHisaku(uint32_t id) { return id < 60 ? Get(id) : nullptr; }
    const CHisaku* GetHisaku(uint32_t id) const { return id < 60 ? Get(id) : nullptr; }
    // Cancels the executed plans aimed at a force that is gone or out of reach.
    // Stops after the first force whose target is no longer valid.
    void UpdateForForces();
    // Online replacement: 16-byte entries (id, duration, flag); nothing when the
    // count exceeds 256 or the entries are shorter than count x 16 bytes.
    bool FillFromOnline(std::span<const uint8_t> entries, uint32_t count);
    // Older saves: count x 124-byte records, of which only the int32 at byte 88
    // (the duration) is taken. The records are cleared first, so the result does
    // not depend on what was loaded before; false for a short buffer.
    bool ConvertOldFormat(std::span<const uint8_t> block, uint32_t count);
};

// --- monthly results (32 bytes) ----------------------------------------------------------------
namespace ResultField {
inline constexpr FieldSpec id = Bits(0, 0, 9).Signed().Max(479).Links(FieldLink::Own).Name("id");
// The district the result counts for (none 127).
inline constexpr FieldSpec districtId = Bits(0, 10, 16).Max(39).None().Links(FieldLink::District).Name("districtId");
inline constexpr FieldSpec resultDesignId = Bits(0, 17, 23).Signed().Max(39).None().Links(FieldLink::FacilityDesign).Name("resultDesignId");
inline constexpr FieldSpec resultPersonId = Bits(1, 0, 11).Signed().Max(1499).None().Links(FieldLink::Officer).Name("resultPersonId");
inline constexpr FieldSpec resultState = Bits(1, 12, 16).Max(15).None().Name("resultState");

inline constexpr const FieldSpec* kAll[] = {&id, &districtId, &resultDesignId, &resultPersonId, &resultState};
}  // namespace ResultField

class CResult : public TRecordObject<RecordKind::Result, 32> {};
class CResultElement : public TRecordElement<CResult, 480, Section::Result> {
public:
    const char* Name() const override { return "CResultElement"; }
    CResult* GetResult(uint32_t id) { return Get(id); }
};

// --- single-combat cards (68 bytes) ---------------------------------------------------------------
namespace SingleCombatCardField {
inline constexpr FieldSpec cardKind = Bits(0, 0, 4).Name("cardKind");
inline constexpr FieldSpec cardValues = Word(4).Range(INT32_MIN, INT32_MAX).Array(8).Name("cardValues");

inline constexpr const FieldSpec* kAll[] = {&cardKind, &cardValues};
}  // namespace SingleCombatCardField

class CSingleCombatCard : public TRecordObject<RecordKind::SingleCombatCard, 68> {};
class CSingleCombatCardElement : public TRecordElement<CSingleCombatCard, 8, Section::SingleCombatCard> {
public:
    const char* Name() const override { return "CSingleCombatCardElement"; }
    CSingleCombatCard* GetSingleCombatCard(uint32_t id) { return Get(id); }
    // Online replacement: exactly 8 entries of 12 bytes (kind, eight values).
    bool FillFromOnline(std::span<const uint8_t> entries, uint32_t count);
};

// --- talent promotion: trainings (56 bytes) -----------------------------------------------------------
// A name, a category (0-5) and four lessons (effects), each a kind (0
// leadership, 1 war, 2 politics, 3 intelligence, 4 a skill), a value (the
// amount), A (the skill id of kind 4) and B (the success rate, also the order
// in which the lessons are shown and drawn).
namespace BattekiTrainingField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Range(-64, 63).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 20, "name");
inline constexpr FieldSpec category = Bits(6, 0, 3).Signed().Range(-8, 7).Name("category");
struct Lesson {
    FieldSpec kind, value, a, b;
};
inline constexpr Lesson kLessons[4] = {
    {Bits(6, 4, 7).Signed().Range(-8, 7).Name("lessonKind0"), Byte(25).Signed().Range(-128, 127).Name("lessonValue0"),
     Bits(6, 16, 21).Signed().Range(-32, 31).Name("lessonA0"), Bits(6, 22, 29).Signed().Range(-128, 127).Name("lessonB0")},
    {Bits(7, 0, 3).Signed().Range(-8, 7).Name("lessonKind1"), Bits(7, 4, 11).Signed().Range(-128, 127).Name("lessonValue1"),
     Bits(7, 12, 17).Signed().Range(-32, 31).Name("lessonA1"), Bits(7, 18, 25).Signed().Range(-128, 127).Name("lessonB1")},
    {Bits(7, 26, 29).Signed().Range(-8, 7).Name("lessonKind2"), Byte(32).Signed().Range(-128, 127).Name("lessonValue2"),
     Bits(8, 8, 13).Signed().Range(-32, 31).Name("lessonA2"), Bits(8, 14, 21).Signed().Range(-128, 127).Name("lessonB2")},
    {Bits(8, 22, 25).Signed().Range(-8, 7).Name("lessonKind3"), Byte(36).Signed().Range(-128, 127).Name("lessonValue3"),
     Bits(9, 8, 13).Signed().Range(-32, 31).Name("lessonA3"), Bits(9, 14, 21).Signed().Range(-128, 127).Name("lessonB3")},
};
inline constexpr const FieldSpec* kAll[] = {&id, &category};
}  // namespace BattekiTrainingField

struct TrainingLesson {
    int32_t kind = 0;
    int32_t value = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t position = 0;  // the lesson's place in the record (0-3)
};

class CBattekiPerson;

class CBattekiTraining : public TRecordObject<RecordKind::BattekiTraining, 56> {
public:
    int32_t GetLessonKind(int32_t i) const;
    int32_t GetLessonValue(int32_t i) const;
    // The four lessons in record order; with sorted set, by B, largest first
    // (equal B keep record order).
    std::array<TrainingLesson, 4> GetLessons(bool sorted) const;
    // Whether a lesson cannot help the candidate (always without a candidate):
    // an ability lesson whose stored ability is above 0 and would pass 90 with
    // the lesson's value, or a skill lesson whose skill he already has.
    // Other kinds are never blocked.
    static bool IsLessonBlocked(const CBattekiPerson* candidate, const TrainingLesson& lesson);
    // The same for lesson i of the sorted lessons (false outside 0-3 with a candidate).
    bool IsLessonBlocked(const CBattekiPerson* candidate, int32_t i) const;
};
class CBattekiTrainingElement : public TRecordElement<CBattekiTraining, 50, Section::BattekiTraining> {
public:
    const char* Name() const override { return "CBattekiTrainingElement"; }
    CBattekiTraining* GetBattekiTraining(uint32_t id) { return Get(id); }
};

// --- talent promotion: candidates (160 bytes) ---------------------------------------------------
namespace BattekiPersonField {
inline constexpr FieldSpec slotIndex = Bits(0, 0, 4).Max(9).Name("slotIndex");
// Set while the slot holds the current candidate.
inline constexpr FieldSpec selected = Bits(0, 5, 5).Bool().Name("selected");
inline constexpr FieldSpec personId = Bits(0, 6, 17).Max(1499).None().Links(FieldLink::Officer).Name("personId");
// Aptitudes 1-100 found at the discovery.
inline constexpr FieldSpec aptitudeLeadership = Bits(0, 18, 25).Range(1, 100).Name("aptitudeLeadership");
inline constexpr FieldSpec aptitudeWar = Byte(4).Range(1, 100).Name("aptitudeWar");
inline constexpr FieldSpec aptitudeIntelligence = Byte(5).Range(1, 100).Name("aptitudeIntelligence");
inline constexpr FieldSpec aptitudePolitics = Byte(6).Range(1, 100).Name("aptitudePolitics");
inline constexpr FieldSpec tactic = Bits(2, 0, 8).Max(254).Name("tactic");
inline constexpr FieldSpec gainedSkills = Word(3).RawBits().Array(20).Name("gainedSkills");
// The three chosen trainings (0-49).
inline constexpr FieldSpec trainingSlots = Word(23).Range(0, 49).None().Array(3).Links(FieldLink::Training).Name("trainingSlots");
// The month counter at the start of the expedition.
inline constexpr FieldSpec startMonth = Bits(26, 0, 15).Signed().Range(0, 2047).None().Name("startMonth");
// The expedition events met in stages 1-3 (0-49).
inline constexpr FieldSpec expeditionSlots = Word(27).Range(0, 49).None().Array(3).Links(FieldLink::Expedition).Name("expeditionSlots");
inline constexpr FieldSpec learnedTactics = Word(30).Range(0, 254).None().Array(5).Links(FieldLink::Tactic).Name("learnedTactics");
// 0 leadership-and-war talents, 1 intelligence-and-politics talents.
inline constexpr FieldSpec course = Bits(35, 0, 2).Max(7).Name("course");
inline constexpr FieldSpec facilityKind = Bits(35, 3, 7).Max(7).Name("facilityKind");
// Trainings carried out so far (0-3); a training is carried out once.
inline constexpr FieldSpec trainingsDone = Word(36).Range(0, 3).Name("trainingsDone");

inline constexpr const FieldSpec* kAll[] = {&slotIndex,       &selected,        &personId,       &aptitudeLeadership,
                                            &aptitudeWar,     &aptitudeIntelligence, &aptitudePolitics, &tactic,
                                            &gainedSkills,    &trainingSlots,   &startMonth,     &expeditionSlots,
                                            &learnedTactics,  &course,          &facilityKind,   &trainingsDone};
}  // namespace BattekiPersonField

class CPerson;

// Promotion candidates: no scenario section, but saved.
class CBattekiPerson : public TRecordObject<RecordKind::BattekiPerson, 160>, public CDatabaseLink {
public:
    CPerson* GetPerson() const;
    // The officer's stored ability byte (without growth, rank, treasure or
    // injury), -1 when the officer is missing.
    int32_t GetBattekiLeadership() const;
    int32_t GetBattekiWar() const;
    int32_t GetBattekiIntelligence() const;
    int32_t GetBattekiPolitics() const;
    // The stored ability of type 0 leadership, 1 war, 2 intelligence, 3 politics (-1 else).
    int32_t GetBattekiAbility(int32_t type) const;
    // Writes the stored ability (1-100); the officer, null when he is missing.
    CPerson* SetBattekiAbility(int32_t type, int32_t value);
    // His gained flag for a skill below 20, else the officer's own skill test.
    bool HasSkill(int32_t skill) const;
    // The index of the first empty training slot (0-2), 3 when all are filled.
    int32_t CountTrainings() const;
    // id above 0: min(id, 1499); 0 or less clears the field.
    void SetOfficerId(int32_t id);
    // Clears selected and empties the three training slots.
    void ResetSelection();
};
class CBattekiPersonElement : public TRecordElement<CBattekiPerson, 10, 0> {
public:
    const char* Name() const override { return "CBattekiPersonElement"; }
    CBattekiPerson* GetBattekiPerson(uint32_t id) { return Get(id); }
    // The first selected candidate, -1 when none.
    int32_t FindSelected() const;
};

// --- talent promotion: expedition events (100 bytes) --------------------------------------------
namespace BattekiExpeditionField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Range(-64, 63).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 20, "name");
// 0, 1 or 2 (2: a scripted event).
inline constexpr FieldSpec kind = Bits(6, 0, 3).Signed().Range(-8, 7).Name("kind");
// Non-zero: the event can happen in region 0-5.
inline constexpr FieldSpec regions = Word(7).RawBits().Array(6).Name("regions");
// Base gains (-1 none).
inline constexpr FieldSpec gainLeadership = Byte(52).Signed().Range(-128, 127).Name("gainLeadership");
inline constexpr FieldSpec gainWar = Byte(53).Signed().Range(-128, 127).Name("gainWar");
inline constexpr FieldSpec gainPolitics = Byte(54).Signed().Range(-128, 127).Name("gainPolitics");
inline constexpr FieldSpec gainIntelligence = Byte(55).Signed().Range(-128, 127).Name("gainIntelligence");
inline constexpr FieldSpec skills = Word(14).Range(0, 19).None().Array(2).Links(FieldLink::Skill).Name("skills");
inline constexpr FieldSpec tactics = Word(16).Range(0, 254).None().Array(5).Links(FieldLink::Tactic).Name("tactics");
inline constexpr FieldSpec plans = Word(21).Range(0, 59).None().Array(3).Links(FieldLink::Hisaku).Name("plans");

inline constexpr const FieldSpec* kAll[] = {&id,      &kind,    &regions, &gainLeadership, &gainWar, &gainPolitics,
                                            &gainIntelligence, &skills, &tactics, &plans};
}  // namespace BattekiExpeditionField

// The expedition event that meets a mentor officer; never drawn by kind.
inline constexpr int32_t kMentorExpeditionEvent = 29;

class CBattekiExpedition : public TRecordObject<RecordKind::BattekiExpedition, 100> {};
class CBattekiExpeditionElement : public TRecordElement<CBattekiExpedition, 50, Section::BattekiExpedition> {
public:
    const char* Name() const override { return "CBattekiExpeditionElement"; }
    CBattekiExpedition* GetBattekiExpedition(uint32_t id) { return Get(id); }
};

// --- recollections ---------------------------------------------------------------------------------
namespace KaisouDataKindField {
inline constexpr TextSpec name = Text(4, 52, "name");
}
class CKaisouDataKind : public TNamedRecordObject<RecordKind::KaisouDataKind, 56> {};
class CKaisouDataKindElement : public TRecordElement<CKaisouDataKind, 100, Section::KaisouDataKind> {
public:
    const char* Name() const override { return "CKaisouDataKindElement"; }
    CKaisouDataKind* GetKaisouDataKind(uint32_t id) { return Get(id); }
};

namespace KaisouDataField {
// 255 (read -1) marks an empty entry.
inline constexpr FieldSpec kaisouKind = Bits(0, 9, 16).Signed().Max(99).None().Links(FieldLink::RecollectionKind).Name("kaisouKind");
inline constexpr FieldSpec kaisouCounters = Word(2).Range(INT32_MIN, INT32_MAX).Array(40).Name("kaisouCounters");
inline constexpr FieldSpec kaisouSeen = Bits(42, 19, 19).Bool().Name("kaisouSeen");

inline constexpr const FieldSpec* kAll[] = {&kaisouKind, &kaisouCounters, &kaisouSeen};
}  // namespace KaisouDataField

class CKaisouData : public TRecordObject<RecordKind::KaisouData, 232> {
public:
    bool IsValid() const override { return record_ && Get(KaisouDataField::kaisouKind) != -1; }
    void ClearCounters() {
        for (int i = 0; i < KaisouDataField::kaisouCounters.count; ++i) Set(KaisouDataField::kaisouCounters, 0, i);
    }
};
class CKaisouDataElement : public TRecordElement<CKaisouData, 120, Section::KaisouData> {
public:
    const char* Name() const override { return "CKaisouDataElement"; }
    CKaisouData* GetKaisouData(uint32_t id) { return Get(id); }
    void ClearSeenFlags() {
        for (auto& e : objects_) e.Set(KaisouDataField::kaisouSeen, 0);
    }
};

// --- petitions (72 bytes) -------------------------------------------------------------------------
namespace PetitionField {
inline constexpr FieldSpec id = Bits(0, 0, 8).Signed().Max(99).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 28, "name");
// 0 leadership, 1 war, 2 intelligence, 3 politics; 15 none.
inline constexpr FieldSpec raisedAbility = Bits(8, 0, 3).Max(3).None().Name("raisedAbility");
inline constexpr FieldSpec petitionCost = Bits(9, 0, 16).Signed().Range(-65536, 65535).Name("petitionCost");
inline constexpr FieldSpec injuryRisk = Half(44).Signed().Range(-32768, 32767).Name("injuryRisk");
inline constexpr FieldSpec raiseAmount = Bits(11, 16, 20).Signed().Range(-16, 15).Name("raiseAmount");
inline constexpr FieldSpec learnedSkill = Bits(11, 21, 29).Signed().Range(-1, 19).None().Name("learnedSkill");
inline constexpr FieldSpec fameGain = Bits(12, 0, 8).Signed().Range(-256, 255).Name("fameGain");
inline constexpr FieldSpec requiredAbility = Bits(12, 21, 24).Signed().Max(3).None().Name("requiredAbility");
inline constexpr FieldSpec requiredValue = Byte(52).Signed().Range(-128, 127).Name("requiredValue");

inline constexpr const FieldSpec* kAll[] = {&id, &raisedAbility, &petitionCost, &injuryRisk, &raiseAmount,
                                            &learnedSkill, &fameGain, &requiredAbility, &requiredValue};
}  // namespace PetitionField

// Petitions come from the scenario and are not saved.
class CPetition : public TRecordObject<RecordKind::Petition, 72> {};
class CPetitionElement : public TRecordElement<CPetition, 100, Section::Petition, false, SaveKind::None> {
public:
    const char* Name() const override { return "CPetitionElement"; }
    CPetition* GetPetition(uint32_t id) { return Get(id); }
};
