// Armies (CGunzei, 42 records of 100 bytes) and troop units (CButai, one
// 32-byte record per officer); the rate by which a force's yields are scaled.
#pragma once

#include <cstddef>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

// Fields of the 100-byte army record. An army slot is free while its leader is none.
namespace GunzeiField {
inline constexpr FieldSpec leaderId = Bits(0, 11, 22).Signed().Max(1499).None().Links(FieldLink::Officer).Name("leaderId");
inline constexpr FieldSpec unitIds = Word(1).Range(0, 1499).None().Array(10).Links(FieldLink::Officer).Name("unitIds");
inline constexpr FieldSpec districtId = Bits(11, 0, 6).Signed().Max(39).None().Links(FieldLink::District).Name("districtId");
inline constexpr FieldSpec cityId = Bits(11, 7, 13).Signed().Max(39).None().Links(FieldLink::City).Name("cityId");
inline constexpr FieldSpec targetCityId = Bits(11, 14, 21).Signed().Max(39).None().Links(FieldLink::City).Name("targetCityId");
inline constexpr FieldSpec amount12 = Bits(12, 0, 20).Name("amount12");
inline constexpr FieldSpec reserveTroops = Bits(13, 0, 20).Max(800000).Name("reserveTroops");
inline constexpr FieldSpec amount14 = Bits(14, 0, 20).Name("amount14");
inline constexpr FieldSpec requestCityId = Bits(14, 21, 27).Max(39).None().Links(FieldLink::City).Name("requestCityId");
inline constexpr FieldSpec routeStepA = Bits(14, 28, 30).Max(6).None().Name("routeStepA");
inline constexpr FieldSpec routeStepB = Bits(15, 0, 2).Max(6).None().Name("routeStepB");
inline constexpr FieldSpec adjutantId = Bits(15, 12, 23).Signed().Max(1499).None().Links(FieldLink::Officer).Name("adjutantId");
inline constexpr FieldSpec counters = Bits(16, 0, 19).Array(5).Name("counters");
inline constexpr FieldSpec foreignDistrictId = Bits(20, 20, 27).Signed().Max(5).None().Links(FieldLink::TribeDistrict).Name("foreignDistrictId");

inline constexpr const FieldSpec* kAll[] = {&leaderId, &unitIds, &districtId, &cityId, &targetCityId,
                                            &amount12, &reserveTroops, &amount14, &requestCityId,
                                            &routeStepA, &routeStepB, &adjutantId, &counters,
                                            &foreignDistrictId};
}  // namespace GunzeiField

inline constexpr int kArmyUnitSlots = 10;
inline constexpr int32_t kArmyReserveMax = 800000;

class CForce;
class CForeignerForce;
struct RuleMessage;

// An army: a leader, up to ten troop units in two rows of five (slots 0-4 and
// 5-9), an adjutant, the city it stands in and the city it marches to. A slot
// is free while its leader is none.
class CGunzei : public TRecordObject<RecordKind::Gunzei, 100>, public CDatabaseLink {
public:
    // The army's index 0-41 (officers in it have place code 2048 + index).
    int32_t GetIndex() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    bool IsFree() const { return Get(GunzeiField::leaderId) == -1; }
    int32_t GetUnitId(int slot) const {
        return slot >= 0 && slot < kArmyUnitSlots ? Get(GunzeiField::unitIds, slot) : -1;
    }

    // Run-time state (not saved).
    int32_t GetArmyLink() const { return armyLink_; }
    void SetArmyLink(int32_t v) { armyLink_ = v; }
    int32_t GetArmyFlag() const { return armyFlag_; }
    void SetArmyFlag(int32_t v) { armyFlag_ = v; }

    // --- owners -----------------------------------------------------------------------
    // The force of its district, -1 when the district is missing.
    int32_t GetForceId() const;
    // That force, null when the district or the force is missing or invalid.
    CForce* GetForce() const;
    // The foreign force of its foreign district, -1 / null when none.
    int32_t GetForeignForceId() const;
    CForeignerForce* GetForeignForce() const;
    // The leader's full name, an empty text when none.
    const char* GetLeaderName() const;

    // --- units ------------------------------------------------------------------------
    int32_t CountUnits() const;
    int32_t CountUnitsOfHeika3() const { return CountUnitsOfHeika(3); }
    int32_t CountUnitsOfHeika4() const { return CountUnitsOfHeika(4); }
    // Puts the unit into the first empty slot (the unit's leader then stands in
    // this army); the slot, or -1 when all ten are taken.
    int32_t AddUnit(int32_t unitId);
    // Empties slot 0-9 (-1 for another slot); with moveLeader the unit's leader
    // first gets his own status again at the army's city. (Defined with the
    // officer status rules.)
    int32_t RemoveUnitAt(int32_t slot, int32_t arg, int32_t moveLeader);
    // RemoveUnitAt with the leader moved; -1 when the unit is not in the army.
    int32_t RemoveUnit(int32_t unitId, int32_t arg);
    // With moveOfficer the adjutant gets his status again at the army's city; then none.
    void RemoveAdjutant(int32_t moveOfficer);
    // All units and the adjutant back to the city; the slot becomes free.
    // (These three are defined with RemoveUnitAt.)
    void Dissolve();
    // Releases every unit record and clears the army; no officer is moved.
    void Reset();
    // Empties the slots and clears the army's place and march; the units, the
    // officers, the adjutant, the counters and the foreign district stay.
    void ClearRecord();
    void SubtractReserveTroops(int32_t n);
    // Soldiers lost to secret plan 22 applied against the army's force (k1-k4:
    // forces whose player sees the news). (Defined with the rules it draws on.)
    void ApplyPlan22Loss(int32_t cityId, int32_t k1, int32_t k2, int32_t k3, int32_t k4);

private:
    int32_t CountUnitsOfHeika(int32_t heika) const;
    int32_t index_ = 0;
    int32_t armyLink_ = 0;
    int32_t armyFlag_ = 0;
};

class CGunzeiElement : public TRecordElement<CGunzei, 42, Section::Gunzei> {
public:
    CGunzeiElement() { NumberArmies(); }
    const char* Name() const override { return "CGunzeiElement"; }
    CGunzei* GetGunzei(uint32_t id) { return Get(id); }
    const CGunzei* GetGunzei(uint32_t id) const { return Get(id); }
    // The first army whose leader is none, null when all 42 are in use.
    CGunzei* FindFreeGunzei();
    // Binds the wrappers; every army's flag becomes 1 and its link 0.
    void Reset() override;

private:
    void NumberArmies() {
        for (uint32_t i = 0; i < kCapacity; ++i) objects_[i].SetIndex(static_cast<int32_t>(i));
    }
};

// The rate (percent) by which a force's yields are scaled; 0 without the force.
int32_t GetForceRate(CGameData& db, int32_t forceId, int32_t rateFlag, int32_t planFlag);
// a x the force rate / 100, at least 1 (0 for a = 0, and 0 while the force
// runs secret plan 4 boosted and planFlag is set).
int32_t ScaleByForceRate(CGameData& db, int32_t a, int32_t forceId, int32_t planFlag, int32_t rateFlag);
// An object's position in the wrapper array that starts at first (their
// address distance / stride) when both have the same kind; 0 otherwise.
int32_t GetObjectIndex(const CObject* object, const CObject* first, std::size_t stride);
// Message 5170 and the like: persons as tags 0 and 1, the city as tag 0, two numbers.
RuleMessage* MakeArmyMessage(int32_t messageId, RuleMessage* request, int32_t firstPerson, int32_t secondPerson,
                             int32_t city, int32_t firstNumber, int32_t secondNumber);

// Fields of the 32-byte troop unit record (slot = the leading officer's id).
namespace ButaiField {
inline constexpr FieldSpec leaderId = Bits(0, 0, 11).Signed().Max(1499).None().Links(FieldLink::Own).Name("leaderId");
inline constexpr FieldSpec heikaId = Bits(0, 12, 19).Signed().Max(17).Links(FieldLink::TroopType).Name("heikaId");
inline constexpr FieldSpec troops = Half(4).Signed().Max(32767).Name("troops");
inline constexpr FieldSpec wounded = Half(6).Signed().Max(32767).Name("wounded");
inline constexpr FieldSpec unitMorale = Byte(8).Name("unitMorale");
inline constexpr FieldSpec unitState = Bits(2, 8, 10).Max(6).None().Name("unitState");
inline constexpr FieldSpec unitArmyLink = Bits(2, 11, 22).Max(4094).None().Name("unitArmyLink");
inline constexpr FieldSpec unitFlag = Bits(2, 23, 23).Bool().Name("unitFlag");
// The formation value (255 none) and two copies of the troops the unit set out with.
inline constexpr FieldSpec formation = Byte(11).Max(6).None().Name("formation");
inline constexpr FieldSpec startTroops = Bits(3, 0, 19).Name("startTroops");
inline constexpr FieldSpec startTroopsWord = Word(4).Name("startTroopsWord");

inline constexpr const FieldSpec* kAll[] = {&leaderId, &heikaId, &troops, &wounded, &unitMorale, &unitState,
                                            &unitArmyLink, &unitFlag, &formation, &startTroops,
                                            &startTroopsWord};
}  // namespace ButaiField

class CButai : public TRecordObject<RecordKind::Butai, 32> {
public:
    // Empties the unit when its army (or foreign army) is reset: troop kind 0,
    // no troops or wounded, morale 100, no state, army link or flag.
    void ResetForArmy();
};

class CButaiElement : public TRecordElement<CButai, 1500, Section::Butai> {
public:
    const char* Name() const override { return "CButaiElement"; }
    // Looked up by officer id.
    CButai* GetButai(uint32_t officerId) { return Get(officerId); }
};
