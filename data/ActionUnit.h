// Action units (CActionUnit, 1300 packed 80-byte records): commands that take time.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

namespace ActionUnitField {
// Bits takes the word, the first bit and the last bit, both inclusive: this is word 0, bits 0 to
// 11.
inline constexpr FieldSpec id = Bits(0, 0, 11).Max(1299).Name("id");
// Seven bits wide, so all ones is 127, the value of kActionUnitFree; real commands end at 19.
inline constexpr FieldSpec command = Bits(0, 12, 18).Max(19).None().Name("command");
// Five whole words, 1 to 5; the next field starts in word 6.
inline constexpr FieldSpec members = Word(1).Range(0, 1499).None().Array(5).Name("members");
inline constexpr FieldSpec district = Bits(6, 0, 6).Max(39).None().Name("district");
inline constexpr FieldSpec homeCity = Bits(6, 7, 13).Max(39).None().Name("homeCity");
inline constexpr FieldSpec turnsLeft = Bits(6, 25, 31).Max(31).Name("turnsLeft");
inline constexpr FieldSpec turnsTotal = Bits(7, 0, 6).Max(31).Name("turnsTotal");
inline constexpr FieldSpec turnBack = Bits(7, 7, 7).Bool().Name("turnBack");
// 21 signed bits reach from -1,048,576 to 1,048,575, enough for the range of -1 to 1,000,000.
inline constexpr FieldSpec troops = Bits(7, 8, 28).Signed().Range(-1, 1000000).Name("troops");
// The seven carried amounts: kinds 0 and 1 in words 8 and 9, kinds 2-6 in words 11-15.
inline constexpr FieldSpec amount01 = Bits(8, 0, 20).Signed().Range(-1, 1000000).None().Array(2).Name("amounts");
// Shares the name "amounts" with amount01; GetAmount joins the two runs into one index.
inline constexpr FieldSpec amount26 = Bits(11, 0, 20).Signed().Range(-1, 1000000).None().Array(5).Name("amounts");
inline constexpr FieldSpec extraFlag = Bits(9, 21, 21).Bool().Name("extraFlag");
inline constexpr FieldSpec suspended = Bits(9, 22, 22).Bool().Name("suspended");
inline constexpr FieldSpec dealValueA = Bits(9, 23, 30).Max(11).None().Name("dealValueA");
inline constexpr FieldSpec dealValueB = Bits(10, 0, 6).Max(39).None().Name("dealValueB");
inline constexpr FieldSpec target = Bits(10, 7, 18).Max(1299).None().Name("target");
inline constexpr FieldSpec dealValueC = Bits(10, 19, 26).Max(5).None().Name("dealValueC");

// A field declared above is not part of this list until it is entered here as well.
inline constexpr const FieldSpec* kAll[] = {&id, &command, &members, &district, &homeCity, &turnsLeft,
                                            &turnsTotal, &turnBack, &troops, &amount01, &amount26,
                                            &extraFlag, &suspended, &dealValueA, &dealValueB, &target,
                                            &dealValueC};
}  // namespace ActionUnitField

inline constexpr int32_t kActionUnitFree = 127;
inline constexpr int32_t kCommandTransport = 11;
inline constexpr int32_t kCommandReturn = 13;

class CActionUnit : public TRecordObject<RecordKind::ActionUnit, 80> {
public:
    bool InUse() const { return Get(ActionUnitField::command) != kActionUnitFree; }
    // The carried amount of kind 0-6 (sign-extended), 0 for other kinds.
    int32_t GetAmount(int kind) const {
        if (kind < 0 || kind > 6) return 0;
        // Kind 1 reads word 9; kind 6 becomes index 4 of the second run, which is word 15.
        return kind < 2 ? Get(ActionUnitField::amount01, kind) : Get(ActionUnitField::amount26, kind - 2);
    }
};

class CActionUnitElement : public TRecordElement<CActionUnit, 1300, Section::ActionUnit> {
public:
    const char* Name() const override { return "CActionUnitElement"; }
    CActionUnit* GetActionUnit(uint32_t id) { return Get(id); }
    // Every unit starts free.
    void Clear() override {
        TRecordElement::Clear();
        // Has to follow the base's Clear: InUse takes any command other than 127 as occupied,
        // including 0.
        for (auto& u : objects_) u.SetRaw(ActionUnitField::command, kActionUnitFree);
    }
};
