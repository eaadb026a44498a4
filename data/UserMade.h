// User-made data: name parts, user-made officer slots and user-made treasure slots.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CMakeName : public TRecordObject<RecordKind::MakeName, 44> {};
// Only the first record reaches a save.
class CMakeNameElement : public TRecordElement<CMakeName, 400, Section::MakeName, false, SaveKind::FirstRecord> {
public:
    const char* Name() const override { return "CMakeNameElement"; }
    CMakeName* GetMakeName(uint32_t id) { return Get(id); }
};

namespace MakeSlotField {
inline constexpr FieldSpec slotId = Bits(0, 0, 10).Name("slotId");
inline constexpr FieldSpec link = Bits(0, 11, 21).None().Max(2046).Name("link");
inline constexpr const FieldSpec* kAll[] = {&slotId, &link};
}  // namespace MakeSlotField

// The slot tables travel in the user-made officer and treasure files, not in saves.
class CMakePerson : public TRecordObject<RecordKind::MakePerson, 4> {};
class CMakePersonElement : public TRecordElement<CMakePerson, 300, 0, false, SaveKind::None> {
public:
    const char* Name() const override { return "CMakePersonElement"; }
    CMakePerson* GetMakePerson(uint32_t id) { return Get(id); }
    // Every slot: slotId = its index, link = none (2047).
    void Reset() override {
        TRecordElement::Reset();
        for (uint32_t i = 0; i < kCapacity; ++i) {
            objects_[i].SetRaw(MakeSlotField::slotId, i);
            objects_[i].SetRaw(MakeSlotField::link, 2047);
        }
    }
};

class CMakeItem : public TRecordObject<RecordKind::MakeItem, 4> {};
class CMakeItemElement : public TRecordElement<CMakeItem, 50, 0, false, SaveKind::None> {
public:
    const char* Name() const override { return "CMakeItemElement"; }
    CMakeItem* GetMakeItem(uint32_t id) { return Get(id); }
    void Reset() override {
        TRecordElement::Reset();
        for (uint32_t i = 0; i < kCapacity; ++i) {
            objects_[i].SetRaw(MakeSlotField::slotId, i);
            objects_[i].SetRaw(MakeSlotField::link, 2047);
        }
    }
};
