// Facilities (CHouse, 480 records of 20 bytes: city x 12 + slot) with the
// production formulas of a staffed facility, and facility types (CHouseDesign,
// 40 records of 92 bytes; type id = kind x 5 + level - 1).
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

namespace HouseField {
inline constexpr FieldSpec slotIndex = Bits(0, 0, 9).Signed().Max(479).Links(FieldLink::Own).Name("slotIndex");
inline constexpr FieldSpec designId = Bits(0, 10, 17).Max(39).None().Links(FieldLink::FacilityDesign).Name("designId");
// 0: not in operation (no output); 1: in operation.
inline constexpr FieldSpec buildState = Bits(0, 18, 21).Max(15).Name("buildState");
inline constexpr FieldSpec upgradeTurns = Bits(0, 22, 26).Max(12).Name("upgradeTurns");

inline constexpr const FieldSpec* kAll[] = {&slotIndex, &designId, &buildState, &upgradeTurns};
}  // namespace HouseField

namespace HouseDesignField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Max(39).Links(FieldLink::Own).Name("id");
inline constexpr TextSpec name = Text(4, 7, "name");
inline constexpr TextSpec reading = Text(11, 13, "reading");
inline constexpr FieldSpec houseKind = Bits(6, 0, 4).Signed().Max(7).Name("houseKind");
inline constexpr FieldSpec level = Bits(6, 5, 8).Signed().Range(1, 5).Name("level");
inline constexpr FieldSpec cost = Bits(6, 9, 23).Signed().Name("cost");
// 0 gold, 1 food, 2 troops, 3 goods batches of a workshop; other values yield nothing.
inline constexpr FieldSpec productKind = Bits(6, 24, 28).Signed().Name("productKind");
inline constexpr FieldSpec baseOutput = Bits(7, 0, 14).Signed().Name("baseOutput");
// The officer value that drives the output; negative (bit 18 set) = none.
inline constexpr FieldSpec relatedAbility = Bits(7, 15, 18).Signed().Name("relatedAbility");
inline constexpr FieldSpec relatedSkills = Word(8).Range(0, 19).None().Array(2).Links(FieldLink::Skill).Name("relatedSkills");
inline constexpr TextSpec description = Text(40, 52, "description");

inline constexpr const FieldSpec* kAll[] = {&id,         &houseKind,      &level,        &cost, &productKind,
                                            &baseOutput, &relatedAbility, &relatedSkills};
inline constexpr const TextSpec* kTexts[] = {&name, &reading, &description};
}  // namespace HouseDesignField

inline constexpr int32_t kHouseSlotsPerCity = 12;
inline constexpr int32_t kHouseTopLevel = 5;
inline constexpr int32_t kHouseKindWorkshop = 3;
inline constexpr int32_t kHouseKindBarracks = 2;
inline constexpr int kWorkshopGoods = 7;

// The list word of a facility kind 0-7 (Shift-JIS), "－" otherwise.
const char* GetHouseKindName(int32_t kind);

class CCity;
class CForce;
class CPerson;
class CActionUnit;
class CHouseDesign;

class CHouse : public TRecordObject<RecordKind::House, 20>, public CDatabaseLink {
public:
    // The officer who works in the facility, -1 for none (rebuilt by the relink).
    int32_t WorkerId() const { return worker_; }
    void SetWorkerId(int32_t id) { worker_ = id; }

    bool IsEmpty() const { return Get(HouseField::designId) == FieldNoneValue(HouseField::designId); }
    // The city slotIndex / 12, -1 when there is none.
    int32_t GetCityId() const;
    CCity* GetCity() const;
    // The district of the city, -1 when the city is missing.
    int32_t GetDistrictId() const;
    // The force of that district, -1 when the city or district is missing.
    int32_t GetForceId() const;
    CForce* GetForce() const;
    // The facility type, null for an empty slot.
    const CHouseDesign* GetDesign() const;
    // houseKind of the type, -1 for an empty slot (CObject::GetKind is the record kind).
    int32_t GetHouseKind() const;
    // level of the type, 0 for an empty slot.
    int32_t GetBaseLevel() const;
    // level, lowered by the boosted secret plan 24 against the force (at least 1); 0 empty.
    int32_t GetLevel() const;
    int32_t GetProductKind() const;
    std::string_view GetTypeName() const;
    CPerson* GetOfficer() const;
    CActionUnit* GetOfficerActionUnit() const;
    bool IsTopLevel() const;
    // The type of the same kind at GetLevel (the stored type when none), -1 for an empty slot.
    int32_t GetEffectiveDesignId() const;
    // A type that has not started operating.
    bool IsUnbuilt() const;
    void SetOperating() { Set(HouseField::buildState, 1); }
    // Empties the slot (disbanding the unit its officer leads, with arg).
    void Clear(int32_t arg);
    // A finished upgrade: the next level of the same kind; 0 for an empty or top-level facility.
    int32_t CompleteUpgrade();

    // --- production -------------------------------------------------------------------
    // levelOffset may be null.
    int32_t GetBaseOutput(int32_t type, const int32_t* levelOffset) const;
    // person null: the facility's own officer. -1 for a type it does not produce.
    int32_t GetProduction(int32_t type, const CPerson* person, const int32_t* levelOffset) const;
    // planId 1 or 2: the output taken by that secret plan; returns 1 when computed.
    int32_t GetSecretPlanLoss(int32_t planId, int32_t* loss) const;
    int32_t GetNetProduction(const int32_t* levelOffset, int32_t type) const;
    // -1 for a top-level (or empty) facility.
    int32_t GetUpgradeCost() const;
    int32_t GetUpgradeTurns() const;
    // The workshop's seven goods kinds: what it can make and why not
    // (1 technique, 2 city technology, 3 full, 4 nobody to work, 0 can make).
    void GetWorkshopChoices(int32_t* count, std::span<int32_t, kWorkshopGoods> canMake,
                            std::span<int32_t, kWorkshopGoods> reason) const;
    int32_t GetPlanPower(int32_t type, int32_t personId) const;

private:
    int32_t worker_ = -1;
};

// SetFacilityDesign: -1 stores 255 (empty), values at or below 0 store 0,
// above 38 store 39. Returns the stored value.
int32_t SetFacilityDesign(int32_t designId, CHouse& house);

class CHouseElement : public TRecordElement<CHouse, 480, Section::House> {
public:
    const char* Name() const override { return "CHouseElement"; }
    CHouse* GetHouse(uint32_t id) { return Get(id); }
    const CHouse* GetHouse(uint32_t id) const { return Get(id); }
};

class CHouseDesign : public TRecordObject<RecordKind::HouseDesign, 92>, public CDatabaseLink {
public:
    int32_t GetId() const { return Get(HouseDesignField::id); }
    bool IsTopLevel() const { return Get(HouseDesignField::level) == kHouseTopLevel; }
    std::string_view GetName() const { return GetText(HouseDesignField::name); }
    // baseOutput x (city-type bonus + production factor) / 100; 0 when the city
    // is missing or the type is not this design's product kind.
    int32_t GetOutputInCity(int32_t type, int32_t cityId) const;
    // The build cost for a force (null: the plain cost).
    int32_t GetBuildCost(const CForce* force) const;
};

class CHouseDesignElement : public TRecordElement<CHouseDesign, 40, Section::HouseDesign> {
public:
    const char* Name() const override { return "CHouseDesignElement"; }
    CHouseDesign* GetHouseDesign(uint32_t id) { return Get(id); }
    const CHouseDesign* GetHouseDesign(uint32_t id) const { return Get(id); }
    // The type kind x 5 + level - 1 (a level outside 1-5 counts as 1); null outside.
    CHouseDesign* GetByKindAndLevel(int32_t level, int32_t kind);
};
