// Foreign tribes, their armies, cities and districts (their forces are in data/records/Force.h).
#pragma once

#include <array>
#include <cstdint>

#include "data/Element.h"
#include "data/files/ScenarioSections.h"

class CGameData;
class CPerson;

inline constexpr int kForeignTribeCount = 6;
inline constexpr int kForeignDistrictCities = 6;
inline constexpr int kForeignCityOfficerCapacity = 1300;
// The home city of each tribe (tribe 0 has none), used while its army is not in the field.
inline constexpr std::array<int32_t, kForeignTribeCount> kForeignTribeHomeCity = {-1, 39, 0, 5, 22, 17};
// Officers in a foreign army stand at place code 2100 + the army's id.
inline constexpr int32_t kForeignArmyPlaceBase = 2100;

// Fields of the foreign tribes' records that the officer queries read.
namespace ForeignerField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Max(5).Links(FieldLink::Own).Name("id");
inline constexpr FieldSpec cityFlags = Word(1).RawBits().Array(40).Name("cityFlags");
inline constexpr FieldSpec requiredValue = Byte(164).Signed().Range(-128, 127).Name("requiredValue");
inline constexpr FieldSpec callBlocked = Byte(331).Name("callBlocked");
inline constexpr FieldSpec localOfficers = Word(83).Range(0, 1499).None().Array(5).Links(FieldLink::Officer).Name("localOfficers");
// The tribe's standing toward forces 0-39.
inline constexpr FieldSpec standing = Word(42).Max(100).Array(40).Name("standing");
// The tribe's army (a foreign army id) and its foreign city (255 none).
inline constexpr FieldSpec armyId = Byte(329).Max(5).None().Links(FieldLink::TribeArmy).Name("armyId");
inline constexpr FieldSpec foreignCityId = Byte(330).Max(5).None().Links(FieldLink::TribeCity).Name("foreignCityId");
inline constexpr const FieldSpec* kAll[] = {&id, &cityFlags, &requiredValue, &callBlocked, &localOfficers,
                                            &standing, &armyId, &foreignCityId};
}  // namespace ForeignerField

namespace ForeignerDistrictField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(5).Links(FieldLink::Own).Name("id");
inline constexpr FieldSpec force = Bits(0, 7, 13).Max(5).None().Links(FieldLink::TribeForce).Name("force");
inline constexpr FieldSpec viceroy = Bits(0, 14, 25).Max(1499).None().Links(FieldLink::Officer).Name("viceroy");
inline constexpr FieldSpec gold = Word(1).Name("gold");
inline constexpr FieldSpec food = Word(2).Name("food");
inline constexpr const FieldSpec* kAll[] = {&id, &force, &viceroy, &gold, &food};
}  // namespace ForeignerDistrictField

namespace ForeignerCityField {
// The foreign district the city belongs to (127 none).
inline constexpr FieldSpec foreignDistrict = Bits(36, 0, 6).Max(5).None().Links(FieldLink::TribeDistrict).Name("foreignDistrict");
inline constexpr const FieldSpec* kAll[] = {&foreignDistrict};
}  // namespace ForeignerCityField

namespace ForeignerGunzeiField {
inline constexpr FieldSpec leaderId = Bits(0, 16, 27).Signed().Max(1499).None().Links(FieldLink::Officer).Name("leaderId");
inline constexpr FieldSpec unitIds = Word(1).Range(0, 1499).None().Array(10).Links(FieldLink::Officer).Name("unitIds");
inline constexpr FieldSpec foreignDistrictId = Bits(11, 0, 6).Signed().Max(5).None().Links(FieldLink::TribeDistrict).Name("foreignDistrictId");
inline constexpr FieldSpec cityId = Bits(11, 7, 13).Signed().Max(39).None().Links(FieldLink::City).Name("cityId");
inline constexpr FieldSpec targetCityId = Bits(11, 14, 21).Signed().Max(39).None().Links(FieldLink::City).Name("targetCityId");
inline constexpr FieldSpec amount12 = Bits(12, 0, 20).Max(800000).Name("amount12");
inline constexpr FieldSpec amount13 = Bits(13, 0, 20).Name("amount13");
inline constexpr FieldSpec amount14 = Bits(14, 0, 20).Max(800000).Name("amount14");
inline constexpr FieldSpec foreignRouteA = Bits(14, 21, 23).Max(6).None().Name("foreignRouteA");
inline constexpr FieldSpec foreignRouteB = Bits(14, 24, 26).Max(6).None().Name("foreignRouteB");
inline constexpr FieldSpec foreignRouteCity = Bits(15, 0, 6).Max(39).None().Links(FieldLink::City).Name("foreignRouteCity");
// The army's marker on the force map (255 none) and its food when it set out.
inline constexpr FieldSpec marker = Byte(64).Max(254).None().Name("marker");
inline constexpr FieldSpec launchFood = Bits(16, 8, 31).Max(30000).Name("launchFood");
inline constexpr const FieldSpec* kAll[] = {&leaderId, &unitIds, &foreignDistrictId, &cityId, &targetCityId,
                                            &amount12, &amount13, &amount14, &foreignRouteA, &foreignRouteB,
                                            &foreignRouteCity, &marker, &launchFood};
}  // namespace ForeignerGunzeiField

// A tribe entry: the tribe's area, its call-in conditions and its own officers.
class CForeigner : public TRecordObject<RecordKind::Foreigner, 364> {
public:
    int32_t GetId() const { return Get(ForeignerField::id); }
    // The city (0-39) belongs to the tribe's area.
    bool HoldsCity(int32_t city) const;
    // Stores the officer (0-1499) in the first empty slot; nothing when all are taken.
    void AddLocalOfficer(int32_t officer);
    bool HasLocalOfficer(int32_t officer) const;
    void ClearLocalOfficers();
};
class CForeignerElement : public TRecordElement<CForeigner, 6, Section::Foreigner, true> {
public:
    const char* Name() const override { return "CForeignerElement"; }
    CForeigner* GetForeigner(uint32_t id) { return Get(id); }
};

// A tribe's army; in the field while its leader is set.
class CForeignerGunzei : public TRecordObject<RecordKind::ForeignerGunzei, 80> {
public:
    static constexpr int kUnitSlots = 10;
    // The army's id 0-5 (officers in it stand at place code 2100 + id).
    int32_t GetIndex() const { return index_; }
    void SetIndex(int32_t i) { index_ = i; }
    int32_t GetArmyFlag() const { return armyFlag_; }
    void SetArmyFlag(int32_t v) { armyFlag_ = v; }

    bool IsInField() const { return Get(ForeignerGunzeiField::leaderId) >= 0; }
    // -1 stores none; other values clamp to their range.
    void SetLeader(int32_t officer) { Set(ForeignerGunzeiField::leaderId, officer); }
    void SetForeignDistrict(int32_t d) { Set(ForeignerGunzeiField::foreignDistrictId, d); }
    void SetTargetCity(int32_t c) { Set(ForeignerGunzeiField::targetCityId, c); }
    void SetAmount12(int32_t v) { Set(ForeignerGunzeiField::amount12, v); }
    void SetAmount14(int32_t v) { Set(ForeignerGunzeiField::amount14, v); }
    // The foreign force of its foreign district, -1 when none.
    int32_t GetForeignForceId(CGameData& db) const;
    // The leader's full name, an empty text when none.
    const char* GetLeaderName(CGameData& db) const;
    // Puts the unit into the first empty slot and returns the slot (-1 when all
    // ten are taken); the unit's leader then stands in this army.
    int32_t AddUnit(CGameData& db, int32_t unitId);
    // Empties the slot holding the unit and returns it, -1 when absent. No officer moves.
    int32_t RemoveUnit(int32_t unitId);
    void ClearSlot(int32_t slot);
    // Releases every unit and marks the army as not in the field. No officer moves.
    void Reset(CGameData& db);
    // Soldiers and wounded over its units (missing units count 0).
    int32_t SumButaiTroops(CGameData& db) const;
    int32_t SumButaiWounded(CGameData& db) const;

private:
    int32_t index_ = 0;
    int32_t armyFlag_ = 0;
};
class CForeignerGunzeiElement : public TRecordElement<CForeignerGunzei, 6, Section::ForeignerGunzei> {
public:
    CForeignerGunzeiElement() { Number(); }
    const char* Name() const override { return "CForeignerGunzeiElement"; }
    CForeignerGunzei* GetForeignerGunzei(uint32_t id) { return Get(id); }
    void Reset() override {
        TRecordElement::Reset();
        Number();
        for (auto& g : objects_) g.SetArmyFlag(1);
    }

private:
    void Number() {
        for (uint32_t i = 0; i < kCapacity; ++i) objects_[i].SetIndex(static_cast<int32_t>(i));
    }
};

// A tribe's city; its officer list is run-time state.
class CForeignerCity : public TRecordObject<RecordKind::ForeignerCity, 272> {
public:
    void ClearOfficers() {
        officers_.fill(nullptr);
        officerCount_ = 0;
    }
    int32_t GetOfficerCount() const { return officerCount_; }
    CPerson* GetOfficer(int32_t index) const {
        return index >= 0 && index < officerCount_ ? officers_[static_cast<std::size_t>(index)] : nullptr;
    }
    bool HasOfficer(int32_t officer) const;
    // Appends an existing officer not listed yet while the list has room;
    // returns his position, or whether he was listed already (1) / could not
    // be added (0).
    int32_t AddOfficer(CGameData& db, int32_t officer);
    // Removes the officer and closes the gap (the order stays).
    void RemoveOfficer(int32_t officer);

private:
    std::array<CPerson*, kForeignCityOfficerCapacity> officers_{};
    int32_t officerCount_ = 0;
};
class CForeignerCityElement : public TRecordElement<CForeignerCity, 6, Section::ForeignerCity> {
public:
    const char* Name() const override { return "CForeignerCityElement"; }
    CForeignerCity* GetForeignerCity(uint32_t id) { return Get(id); }
};

// A tribe's district: valid while its force field is not 127. Its city list
// and a zeroed run-time area are run-time state.
class CForeignerDistrict : public TRecordObject<RecordKind::ForeignerDistrict, 64> {
public:
    bool IsValid() const override { return record_ && Get(ForeignerDistrictField::force) != 127; }
    void ClearCities() {
        cities_.fill(nullptr);
        cityCount_ = 0;
    }
    int32_t GetCityCount() const { return cityCount_; }
    CForeignerCity* GetCity(int32_t index) const {
        return index >= 0 && index < cityCount_ ? cities_[static_cast<std::size_t>(index)] : nullptr;
    }
    // Appends the foreign city unless listed already or six are listed.
    void AddCity(CGameData& db, int32_t foreignCity);
    // The officers of its cities.
    int32_t CountOfficers() const;
    std::array<int32_t, kForeignCityOfficerCapacity>& RunTimeArea() { return area_; }

private:
    std::array<CForeignerCity*, kForeignDistrictCities> cities_{};
    int32_t cityCount_ = 0;
    std::array<int32_t, kForeignCityOfficerCapacity> area_{};
};
class CForeignerDistrictElement : public TRecordElement<CForeignerDistrict, 6, Section::ForeignerDistrict> {
public:
    const char* Name() const override { return "CForeignerDistrictElement"; }
    CForeignerDistrict* GetForeignerDistrict(uint32_t id) { return Get(id); }
};
