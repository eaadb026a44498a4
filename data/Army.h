// Armies (CGunzei, 42 records of 100 bytes) and troop units (CButai, one
// 32-byte record per officer).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

// Fields of the 100-byte army record. An army slot is free while its leader is none.
namespace GunzeiField {
// Bits takes a word index and both end bits inclusively: bits 11-22 of word 0 are 12 bits, which
// read signed reach 2047 and so hold officer id 1499.
inline constexpr FieldSpec leaderId = Bits(0, 11, 22).Signed().Max(1499).None().Name("leaderId");
// Ten whole words, 1-10 (bytes 4-43), so the packed fields go on at word 11.
inline constexpr FieldSpec unitIds = Word(1).Range(0, 1499).None().Array(10).Name("unitIds");
inline constexpr FieldSpec districtId = Bits(11, 0, 6).Signed().Max(39).None().Name("districtId");
inline constexpr FieldSpec cityId = Bits(11, 7, 13).Signed().Max(39).None().Name("cityId");
inline constexpr FieldSpec targetCityId = Bits(11, 14, 21).Signed().Max(39).None().Name("targetCityId");
inline constexpr FieldSpec amount12 = Bits(12, 0, 20).Name("amount12");
inline constexpr FieldSpec reserveTroops = Bits(13, 0, 20).Max(800000).Name("reserveTroops");
inline constexpr FieldSpec amount14 = Bits(14, 0, 20).Name("amount14");
inline constexpr FieldSpec requestCityId = Bits(14, 21, 27).Max(39).None().Name("requestCityId");
// Three bits hold 0-7; steps use 0-6, which leaves 7 over for none.
inline constexpr FieldSpec routeStepA = Bits(14, 28, 30).Max(6).None().Name("routeStepA");
inline constexpr FieldSpec routeStepB = Bits(15, 0, 2).Max(6).None().Name("routeStepB");
inline constexpr FieldSpec adjutantId = Bits(15, 12, 23).Signed().Max(1499).None().Name("adjutantId");
// One counter sits in the low 20 bits of each of the words 16-20. foreignDistrictId occupies bits
// 20-27 of the last one, so storing a counter as a whole word would overwrite it.
inline constexpr FieldSpec counters = Bits(16, 0, 19).Array(5).Name("counters");
inline constexpr FieldSpec foreignDistrictId = Bits(20, 20, 27).Signed().Max(5).None().Name("foreignDistrictId");

// Code that walks this table sees just the fields listed, so a new field has to be added here by
// hand.
inline constexpr const FieldSpec* kAll[] = {&leaderId, &unitIds, &districtId, &cityId, &targetCityId,
                                            &amount12, &reserveTroops, &amount14, &requestCityId,
                                            &routeStepA, &routeStepB, &adjutantId, &counters,
                                            &foreignDistrictId};
}  // namespace GunzeiField

class CGunzei : public TRecordObject<RecordKind::Gunzei, 100> {};

class CGunzeiElement : public TRecordElement<CGunzei, 42, Section::Gunzei> {
public:
    const char* Name() const override { return "CGunzeiElement"; }
    // Null from 42 up; a negative id turns into a huge unsigned number and gives null too. A free
    // slot still returns its wrapper, so look at the leader before using the army.
    CGunzei* GetGunzei(uint32_t id) { return Get(id); }
};

// Fields of the 32-byte troop unit record (slot = the leading officer's id).
namespace ButaiField {
inline constexpr FieldSpec leaderId = Bits(0, 0, 11).Signed().Max(1499).None().Name("leaderId");
inline constexpr FieldSpec heikaId = Bits(0, 12, 19).Signed().Max(17).Name("heikaId");
// Half takes a byte offset, not a word index: bytes 4-5 are the low half of word 1, and wounded at
// byte 6 is the high half.
inline constexpr FieldSpec troops = Half(4).Signed().Max(32767).Name("troops");
inline constexpr FieldSpec wounded = Half(6).Signed().Max(32767).Name("wounded");
// Byte 8 is bits 0-7 of word 2. State, link and flag fill bits 8-23 and formation (byte 11) the
// rest, so none of them can grow in place.
inline constexpr FieldSpec unitMorale = Byte(8).Name("unitMorale");
inline constexpr FieldSpec unitState = Bits(2, 8, 10).Max(6).None().Name("unitState");
inline constexpr FieldSpec unitArmyLink = Bits(2, 11, 22).Max(4094).None().Name("unitArmyLink");
inline constexpr FieldSpec unitFlag = Bits(2, 23, 23).Bool().Name("unitFlag");
// The formation value (255 none) and two copies of the troops the unit set out with.
inline constexpr FieldSpec formation = Byte(11).Max(6).None().Name("formation");
// Stored apart from startTroopsWord: writing one copy leaves the other unchanged.
inline constexpr FieldSpec startTroops = Bits(3, 0, 19).Name("startTroops");
inline constexpr FieldSpec startTroopsWord = Word(4).Name("startTroopsWord");

inline constexpr const FieldSpec* kAll[] = {&leaderId, &heikaId, &troops, &wounded, &unitMorale, &unitState,
                                            &unitArmyLink, &unitFlag, &formation, &startTroops,
                                            &startTroopsWord};
}  // namespace ButaiField

class CButai : public TRecordObject<RecordKind::Butai, 32> {};

// The 1500 slots match officer ids 0-1499. The collection is fixed in size, so a look-up in that
// range succeeds whether or not the officer leads a unit.
class CButaiElement : public TRecordElement<CButai, 1500, Section::Butai> {
public:
    const char* Name() const override { return "CButaiElement"; }
    // Looked up by officer id.
    CButai* GetButai(uint32_t officerId) { return Get(officerId); }
};
