// Action units (CActionUnit, 1300 packed 80-byte records): commands that take
// time. A unit names its command, up to five officers who carry it out, the
// district and city it comes from, its target, the months it still takes and
// the troops and goods it carries.
#pragma once

#include <array>
#include <span>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

namespace ActionUnitField {
inline constexpr FieldSpec id = Bits(0, 0, 11).Max(1299).Links(FieldLink::Own).Name("id");
inline constexpr FieldSpec command = Bits(0, 12, 18).Max(19).None().Name("command");
inline constexpr FieldSpec members = Word(1).Range(0, 1499).None().Array(5).Links(FieldLink::Officer).Name("members");
inline constexpr FieldSpec district = Bits(6, 0, 6).Max(39).None().Links(FieldLink::District).Name("district");
inline constexpr FieldSpec homeCity = Bits(6, 7, 13).Max(39).None().Links(FieldLink::City).Name("homeCity");
inline constexpr FieldSpec turnsLeft = Bits(6, 25, 31).Max(31).Name("turnsLeft");
inline constexpr FieldSpec turnsTotal = Bits(7, 0, 6).Max(31).Name("turnsTotal");
inline constexpr FieldSpec turnBack = Bits(7, 7, 7).Bool().Name("turnBack");
inline constexpr FieldSpec troops = Bits(7, 8, 28).Signed().Range(-1, 1000000).Name("troops");
// The seven carried amounts: kinds 0 and 1 in words 8 and 9, kinds 2-6 in words 11-15.
inline constexpr FieldSpec amount01 = Bits(8, 0, 20).Signed().Range(-1, 1000000).None().Array(2).Name("amounts");
inline constexpr FieldSpec amount26 = Bits(11, 0, 20).Signed().Range(-1, 1000000).None().Array(5).Name("amounts");
inline constexpr FieldSpec extraFlag = Bits(9, 21, 21).Bool().Name("extraFlag");
inline constexpr FieldSpec suspended = Bits(9, 22, 22).Bool().Name("suspended");
inline constexpr FieldSpec dealValueA = Bits(9, 23, 30).Max(13).None().Name("dealValueA");
inline constexpr FieldSpec dealValueB = Bits(10, 0, 6).Max(39).None().Name("dealValueB");
inline constexpr FieldSpec target = Bits(10, 7, 18).Max(1299).None().Name("target");
inline constexpr FieldSpec dealValueC = Bits(10, 19, 26).Max(5).None().Name("dealValueC");

inline constexpr const FieldSpec* kAll[] = {&id, &command, &members, &district, &homeCity, &turnsLeft,
                                            &turnsTotal, &turnBack, &troops, &amount01, &amount26,
                                            &extraFlag, &suspended, &dealValueA, &dealValueB, &target,
                                            &dealValueC};
}  // namespace ActionUnitField

inline constexpr int32_t kActionUnitFree = 127;
inline constexpr int kActionUnitMembers = 5;
inline constexpr int kActionUnitAmountKinds = 7;

// Command kinds.
inline constexpr int32_t kCommandRaiseGold = 0;
inline constexpr int32_t kCommandRaiseFood = 1;
inline constexpr int32_t kCommandConscript = 2;
inline constexpr int32_t kCommandMakeWeapons = 3;
inline constexpr int32_t kCommandGuard = 4;
inline constexpr int32_t kCommandDevelopHisaku = 5;
inline constexpr int32_t kCommandResearch = 6;
inline constexpr int32_t kCommandSearch = 7;
inline constexpr int32_t kCommandRecruit = 8;
inline constexpr int32_t kCommandFame = 9;
inline constexpr int32_t kCommandDiplomacy = 10;
inline constexpr int32_t kCommandTransport = 11;
inline constexpr int32_t kCommandMove = 12;
inline constexpr int32_t kCommandReturn = 13;
inline constexpr int32_t kCommandSortie = 14;

// The name of a command kind for the lists (Shift-JIS): the names of 0-14,
// "－" above 14 and for other values, an empty text for 255.
const char* GetActionCommandName(int32_t command);

// Target codes of foreign cities: tribe t (0-5) has code t + 64.
int32_t ForeignerToTargetCode(int32_t tribe);  // -1 for t of 6 or more
int32_t TargetCodeToForeigner(int32_t code);   // code - 64 for codes of 40 or more, else -1

class CCity;
class CForce;
class CPerson;

// The city's troops plus an amount, clamped to 0-999999 (the other bits of its
// word keep their values). Used by arrivals and by returning armies and units.
void AddCityTroops(CCity& city, int32_t amount);

class CActionUnit : public TRecordObject<RecordKind::ActionUnit, 80>, public CDatabaseLink {
public:
    // The unit's own index 0-1299 (its slot in the collection; officers in the
    // unit have place code 256 + index).
    int32_t GetIndex() const { return index_; }
    void SetIndex(int32_t index) { index_ = index; }
    bool InUse() const { return Get(ActionUnitField::command) != kActionUnitFree; }
    int32_t GetCommand() const { return Get(ActionUnitField::command); }

    // --- creation and ending ------------------------------------------------------
    // members and houses: five ids each, -1 for none.
    void Setup(int32_t command, std::span<const int32_t, kActionUnitMembers> members, int32_t district,
               int32_t homeCity, int32_t target, int32_t months, int32_t turnBack, int32_t troops, int32_t extraFlag,
               std::span<const int32_t, kActionUnitMembers> houses, int32_t dealValueA, int32_t dealValueB,
               int32_t dealValueC);
    // The same with the houses {house, -1, -1, -1, -1} and no turning back.
    void SetupWithHouse(int32_t command, std::span<const int32_t, kActionUnitMembers> members, int32_t district,
                        int32_t homeCity, int32_t target, int32_t months, int32_t troops, int32_t extraFlag,
                        int32_t house, int32_t dealValueA, int32_t dealValueB, int32_t dealValueC);
    // A transport (command 11) with no houses, no deal values, then the amounts.
    void SetupTransport(std::span<const int32_t, kActionUnitMembers> members, int32_t troops, int32_t district,
                        int32_t homeCity, int32_t target, std::span<const int32_t, kActionUnitAmountKinds> amounts,
                        int32_t months, int32_t turnBack);
    // The state of a free slot.
    void Clear();
    // The unit stops existing; its officers stay where their places point.
    void Release();
    // The unit goes home with what it carries: it is rebuilt as a return
    // (command 13) to its home city.
    void TurnBack();
    // At the target: troops and goods are delivered, then the members enter the
    // target city or the unit turns back. (Defined with the officer moves.)
    void Arrive();

    // --- amounts ---------------------------------------------------------------------
    // The carried amount of kind 0-6 (sign-extended), 0 for other kinds.
    int32_t GetAmount(int kind) const {
        if (kind < 0 || kind > 6) return 0;
        return kind < 2 ? Get(ActionUnitField::amount01, kind) : Get(ActionUnitField::amount26, kind - 2);
    }
    void GetAmounts(std::span<int32_t, kActionUnitAmountKinds> out) const;
    // Stores the value clamped to -1 (any negative) .. 1000000; other kinds do nothing.
    void SetAmount(int32_t value, int kind);

    // --- queries ------------------------------------------------------------------------
    int32_t GetMemberId(int i) const {
        return i >= 0 && i < kActionUnitMembers ? Get(ActionUnitField::members, i) : -1;
    }
    // The officer of member slot i (0-4), null for other i or an empty slot.
    CPerson* GetMember(int i) const;
    // The officer of the first member slot that is not -1, null when none.
    CPerson* GetLeader() const;
    void ClearMembers();
    // -1 stores 127; values up to 0 store 0; above 39 store 39.
    void SetDistrict(int32_t district) { Set(ActionUnitField::district, district); }
    // The force of its district, -1 when none.
    int32_t GetForceId() const;
    CForce* GetForce() const;
    // Its district exists and is led by its force's ruler.
    bool IsFromRulerDistrict() const;
    // One of its members is his force's ruler.
    bool HasRulerMember() const;
    // The facilities its members work in: command 6 the houses of the officers
    // of the first three slots, commands 0-4 and 7-10 the house of the first
    // slot's officer, others none. out starts as -1; returns the count written.
    int32_t GetMemberTaskIds(std::span<int32_t, 3> out) const;
    // Tribe 0-5 of a foreign-city target (64-69), else -1.
    int32_t GetTargetForeignerId() const;
    // The group in which the force's turn runs the command (groups 0-10 are run).
    int32_t GetExecutionGroup() const;

private:
    int32_t index_ = 0;
};

class CActionUnitElement : public TRecordElement<CActionUnit, 1300, Section::ActionUnit> {
public:
    CActionUnitElement() { NumberUnits(); }
    const char* Name() const override { return "CActionUnitElement"; }
    // The wrapper of unit id, null for -1 and ids of 1300 or more.
    CActionUnit* GetActionUnit(uint32_t id) { return Get(id); }
    const CActionUnit* GetActionUnit(uint32_t id) const { return Get(id); }
    // The first free unit (lowest id), null when all 1300 are in use.
    CActionUnit* FindFreeActionUnit();
    void Reset() override {
        TRecordElement::Reset();
        NumberUnits();
    }
    // Every unit starts free (the state of a unit at program start).
    void Clear() override;

private:
    void NumberUnits() {
        for (uint32_t i = 0; i < kCapacity; ++i) objects_[i].SetIndex(static_cast<int32_t>(i));
    }
};
