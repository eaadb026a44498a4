// Districts (CDistrict, 40 packed 84-byte records).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

namespace DistrictField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(39).Name("id");
inline constexpr FieldSpec force = Bits(0, 7, 13).Max(39).None().Name("force");
inline constexpr FieldSpec viceroy = Bits(0, 14, 25).Max(1499).None().Name("viceroy");
inline constexpr FieldSpec gold = Word(1).Max(10000000).Name("gold");
inline constexpr FieldSpec food = Word(2).Max(10000000).Name("food");
inline constexpr FieldSpec conquestPolicy = Bits(3, 0, 2).Max(3).Name("conquestPolicy");
inline constexpr FieldSpec conquestTarget = Bits(3, 3, 9).Max(39).None().Name("conquestTarget");
inline constexpr FieldSpec transportPolicy = Bits(3, 10, 12).Max(2).Name("transportPolicy");
inline constexpr FieldSpec transportTarget = Bits(3, 13, 19).Max(39).None().Name("transportTarget");
inline constexpr FieldSpec orders = Word(4).Bool().Array(13).Name("orders");

inline constexpr const FieldSpec* kAll[] = {&id, &force, &viceroy, &gold, &food, &conquestPolicy,
                                            &conquestTarget, &transportPolicy, &transportTarget, &orders};
}  // namespace DistrictField

// A district wrapper; its city list and captured-officer list are run-time
// state added by the district rules.
class CDistrict : public TRecordObject<RecordKind::District, 84> {
public:
    // A district is in use while its force field is not 127.
    bool IsValid() const override { return record_ && Get(DistrictField::force) != 127; }
};

class CDistrictElement : public TRecordElement<CDistrict, 40, Section::District> {
public:
    const char* Name() const override { return "CDistrictElement"; }
    CDistrict* GetDistrict(uint32_t id) { return Get(id); }
};
