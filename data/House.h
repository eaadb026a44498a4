// Facilities (CHouse, 480 records of 20 bytes: city x 12 + slot) and facility
// designs (CHouseDesign, 40 records of 92 bytes).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

namespace HouseField {
inline constexpr FieldSpec slotIndex = Bits(0, 0, 9).Signed().Max(479).Name("slotIndex");
inline constexpr FieldSpec designId = Bits(0, 10, 17).Max(39).None().Name("designId");
inline constexpr FieldSpec stage = Bits(0, 18, 21).Max(15).Name("stage");
inline constexpr FieldSpec upgradeTurns = Bits(0, 22, 26).Max(12).Name("upgradeTurns");

inline constexpr const FieldSpec* kAll[] = {&slotIndex, &designId, &stage, &upgradeTurns};
}  // namespace HouseField

class CHouse : public TRecordObject<RecordKind::House, 20> {
public:
    // The officer who works in the facility, -1 for none (rebuilt by the relink).
    int32_t WorkerId() const { return worker_; }
    void SetWorkerId(int32_t id) { worker_ = id; }

private:
    int32_t worker_ = -1;
};

class CHouseElement : public TRecordElement<CHouse, 480, Section::House> {
public:
    const char* Name() const override { return "CHouseElement"; }
    CHouse* GetHouse(uint32_t id) { return Get(id); }
};

class CHouseDesign : public TRecordObject<RecordKind::HouseDesign, 92> {};

class CHouseDesignElement : public TRecordElement<CHouseDesign, 40, Section::HouseDesign> {
public:
    const char* Name() const override { return "CHouseDesignElement"; }
    CHouseDesign* GetHouseDesign(uint32_t id) { return Get(id); }
};
