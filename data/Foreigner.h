// Foreign tribes, their armies, cities and districts (their forces are in data/Force.h).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

// Fields of the foreign tribes' records that the officer queries read.
namespace ForeignerField {
// Setting -1 stores 0, since the field is signed but has no none value.
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Max(5).Name("id");
inline constexpr FieldSpec cityFlags = Word(1).RawBits().Array(40).Name("cityFlags");
// Range must widen the minimum here, because Signed leaves it at 0 and a negative value would then
// be stored as 0. Byte 164 is the first one after the 40 words of cityFlags.
inline constexpr FieldSpec requiredValue = Byte(164).Signed().Range(-128, 127).Name("requiredValue");
// Byte 331 is the top byte of word 82, just before localOfficers starts at word 83.
inline constexpr FieldSpec callBlocked = Byte(331).Name("callBlocked");
inline constexpr FieldSpec localOfficers = Word(83).Range(0, 1499).None().Array(5).Name("localOfficers");
}  // namespace ForeignerField

namespace ForeignerDistrictField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(5).Name("id");
inline constexpr FieldSpec force = Bits(0, 7, 13).Max(5).None().Name("force");
inline constexpr FieldSpec viceroy = Bits(0, 14, 25).Max(1499).None().Name("viceroy");
// A negative amount is stored as 0, the minimum that Word sets.
inline constexpr FieldSpec gold = Word(1).Name("gold");
inline constexpr FieldSpec food = Word(2).Name("food");
}  // namespace ForeignerDistrictField

namespace ForeignerGunzeiField {
// None reads back as -1 because the field is signed, unlike the unsigned viceroy, whose none is
// 4095.
inline constexpr FieldSpec leaderId = Bits(0, 16, 27).Signed().Max(1499).None().Name("leaderId");
inline constexpr FieldSpec unitIds = Word(1).Range(0, 1499).None().Array(10).Name("unitIds");
inline constexpr FieldSpec foreignDistrictId = Bits(11, 0, 6).Signed().Max(5).None().Name("foreignDistrictId");
inline constexpr FieldSpec cityId = Bits(11, 7, 13).Signed().Max(39).None().Name("cityId");
inline constexpr FieldSpec targetCityId = Bits(11, 14, 21).Signed().Max(39).None().Name("targetCityId");
// 21 bits could hold 2097151, but the setter stops at 800000; amount13 has no such limit and uses
// the full width.
inline constexpr FieldSpec amount12 = Bits(12, 0, 20).Max(800000).Name("amount12");
inline constexpr FieldSpec amount13 = Bits(13, 0, 20).Name("amount13");
inline constexpr FieldSpec amount14 = Bits(14, 0, 20).Max(800000).Name("amount14");
// Three bits leave 7 for none, just above the maximum of 6, so no further value fits without
// widening the field.
inline constexpr FieldSpec foreignRouteA = Bits(14, 21, 23).Max(6).None().Name("foreignRouteA");
inline constexpr FieldSpec foreignRouteB = Bits(14, 24, 26).Max(6).None().Name("foreignRouteB");
inline constexpr FieldSpec foreignRouteCity = Bits(15, 0, 6).Max(39).None().Name("foreignRouteCity");
}  // namespace ForeignerGunzeiField

class CForeigner : public TRecordObject<RecordKind::Foreigner, 364> {};
class CForeignerElement : public TRecordElement<CForeigner, 6, Section::Foreigner, true> {
public:
    const char* Name() const override { return "CForeignerElement"; }
    CForeigner* GetForeigner(uint32_t id) { return Get(id); }
};

// 80 bytes are 20 words; the specs above reach word 15.
class CForeignerGunzei : public TRecordObject<RecordKind::ForeignerGunzei, 80> {};
class CForeignerGunzeiElement : public TRecordElement<CForeignerGunzei, 6, Section::ForeignerGunzei> {
public:
    const char* Name() const override { return "CForeignerGunzeiElement"; }
    CForeignerGunzei* GetForeignerGunzei(uint32_t id) { return Get(id); }
};

class CForeignerCity : public TRecordObject<RecordKind::ForeignerCity, 272> {};
class CForeignerCityElement : public TRecordElement<CForeignerCity, 6, Section::ForeignerCity> {
public:
    const char* Name() const override { return "CForeignerCityElement"; }
    CForeignerCity* GetForeignerCity(uint32_t id) { return Get(id); }
};

class CForeignerDistrict : public TRecordObject<RecordKind::ForeignerDistrict, 64> {};
// Six records match the maximum index of 5 in the district's id and force fields.
class CForeignerDistrictElement : public TRecordElement<CForeignerDistrict, 6, Section::ForeignerDistrict> {
public:
    const char* Name() const override { return "CForeignerDistrictElement"; }
    CForeignerDistrict* GetForeignerDistrict(uint32_t id) { return Get(id); }
};
