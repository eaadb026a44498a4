// Cities (CCity, 40 packed 248-byte records) and city types.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

// Fields of the 248-byte city record. Fields are read sign-extended unless the
// record marks them unsigned. Script numbers are the field codes of the event
// scripts' city field command.
namespace CityField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Signed().Max(39).Name("id");
// Byte offset and length: 4 + 7 = 11 is where reading starts, and 11 + 13 = 24 is the first byte
// of word 6, so neither text can be lengthened without running into the next field.
inline constexpr TextSpec name = Text(4, 7, "name");
inline constexpr TextSpec reading = Text(11, 13, "reading");
inline constexpr FieldSpec region = Bits(6, 0, 3).Signed().Max(5).Name("region").Script(3);
inline constexpr FieldSpec isProvinceSeat = Bits(6, 4, 4).Bool().Name("isProvinceSeat");
inline constexpr FieldSpec province = Bits(6, 5, 9).Signed().Max(12).Name("province").Script(5);
// Words 7-12, one city id each. The script number belongs to the first element: 8-13 are taken by
// the six neighbours and cityType goes on at 14.
inline constexpr FieldSpec neighbours = Word(7).Range(0, 39).None().Array(6).Name("neighbours").Script(8);
inline constexpr FieldSpec cityType = Bits(13, 0, 3).Signed().Max(5).Name("cityType").Script(14);
inline constexpr FieldSpec facilitySlotCount = Bits(13, 4, 8).Signed().Max(12).Name("facilitySlotCount").Script(15);
inline constexpr FieldSpec battlefieldA = Bits(13, 9, 16).Max(44).None().Name("battlefieldA").Script(16);
inline constexpr FieldSpec battlefieldB = Bits(13, 17, 24).Max(44).None().Name("battlefieldB").Script(17);
// Words 15-26. The ids 0-36 match the 37 slots of the city technology collection.
inline constexpr FieldSpec cityTechs = Word(15).Range(0, 36).None().Array(12).Name("cityTechs");
inline constexpr FieldSpec approachCities = Word(27).Range(0, 39).None().Array(3).Name("approachCities").Script(32);
inline constexpr FieldSpec district = Bits(30, 0, 6).Signed().Max(39).None().Name("district").Script(35);
inline constexpr FieldSpec governor = Bits(30, 7, 18).Signed().Max(1499).None().Name("governor").Script(36);
// Twenty-one signed bits reach 1048575, so the limit of 999999 fits with little to spare.
inline constexpr FieldSpec troops = Bits(31, 0, 20).Signed().Max(999999).Name("troops").Script(37);
inline constexpr FieldSpec wounded = Bits(32, 0, 20).Signed().Max(999999).Name("wounded").Script(38);
// Shares word 32 with wounded (bits 0-20). Unsigned, its 11 bits reach 2047; catapults has the
// same width but is signed and ends at 1023.
inline constexpr FieldSpec rams = Bits(32, 21, 31).Max(500).Name("rams").Script(39);
inline constexpr FieldSpec catapults = Bits(33, 0, 10).Signed().Max(500).Name("catapults").Script(40);
inline constexpr FieldSpec heavyArmour = Bits(33, 11, 31).Signed().Max(999999).Name("heavyArmour").Script(41);
inline constexpr FieldSpec greatShields = Bits(34, 0, 20).Signed().Max(999999).Name("greatShields").Script(42);
inline constexpr FieldSpec tigerArmour = Bits(35, 0, 20).Signed().Max(999999).Name("tigerArmour").Script(43);
inline constexpr FieldSpec chariots = Bits(36, 0, 20).Signed().Max(999999).Name("chariots").Script(44);
inline constexpr FieldSpec repeatingCrossbows = Bits(37, 0, 20).Signed().Max(999999).Name("repeatingCrossbows").Script(45);
// Three whole words, 38-40, under script numbers 46-48.
inline constexpr FieldSpec gateDefenceA = Word(38).None().Array(3).Name("gateDefenceA").Script(46);
inline constexpr FieldSpec publicOrder = Bits(41, 0, 15).Signed().Max(1000).Name("publicOrder").Script(49);
// The upper part of the word that holds publicOrder; 13 signed bits end at 4095.
inline constexpr FieldSpec passDefenceA = Bits(41, 16, 28).Signed().None().Name("passDefenceA").Script(50);
// Takes eight bits where the flags after it take one, which is why locusts starts at bit 8.
inline constexpr FieldSpec plague = Bits(42, 0, 7).Bool().Name("plague").Script(51);
inline constexpr FieldSpec locusts = Bits(42, 8, 8).Bool().Name("locusts").Script(52);
inline constexpr FieldSpec goodHarvest = Bits(42, 9, 9).Bool().Name("goodHarvest").Script(53);
inline constexpr FieldSpec aiUnlockMonth = Bits(42, 10, 25).Signed().Max(32767).Name("aiUnlockMonth").Script(54);
inline constexpr FieldSpec flood = Bits(43, 19, 19).Bool().Name("flood");
// Eleven signed bits end at 1023, a quarter of the range of the pass defence. keepDefenceB has the
// same width, so a value that fits one fits the other.
inline constexpr FieldSpec keepDefenceA = Bits(43, 20, 30).Signed().None().Name("keepDefenceA");
inline constexpr FieldSpec postDefenceA = Word(44).None().Array(5).Name("postDefenceA");
inline constexpr FieldSpec gateDefenceB = Word(49).None().Array(3).Name("gateDefenceB").Script(64);
inline constexpr FieldSpec passDefenceB = Bits(52, 0, 12).Signed().None().Name("passDefenceB").Script(67);
inline constexpr FieldSpec keepDefenceB = Bits(52, 13, 23).Signed().None().Name("keepDefenceB");
inline constexpr FieldSpec postDefenceB = Word(53).None().Array(5).Name("postDefenceB");

// The two texts are of another type and are listed in kTexts instead.
inline constexpr const FieldSpec* kAll[] = {
    &id, &region, &isProvinceSeat, &province, &neighbours, &cityType, &facilitySlotCount,
    &battlefieldA, &battlefieldB, &cityTechs, &approachCities, &district, &governor, &troops,
    &wounded, &rams, &catapults, &heavyArmour, &greatShields, &tigerArmour, &chariots,
    &repeatingCrossbows, &gateDefenceA, &publicOrder, &passDefenceA, &plague, &locusts,
    &goodHarvest, &aiUnlockMonth, &flood, &keepDefenceA, &postDefenceA, &gateDefenceB,
    &passDefenceB, &keepDefenceB, &postDefenceB};
inline constexpr const TextSpec* kTexts[] = {&name, &reading};
}  // namespace CityField

inline constexpr int kCityCount = 40;

// Valid kinds are 0-6; this is the bound that the pending-amount methods test against.
inline constexpr int kCityAmountKinds = 7;

// A city wrapper. Run-time state derived from the records is rebuilt after
// every load; the officer lists and distance rows are added by the city rules.
class CCity : public TRecordObject<RecordKind::City, 248> {
public:
    // Troops and goods that transports are carrying away from this city.
    int32_t GetPendingTroops() const { return pendingTroops_; }
    // Replaces the total, while the amounts below are changed by a difference; a caller that adds
    // a transport has to work out the new sum itself.
    void SetPendingTroops(int32_t n) { pendingTroops_ = n; }
    int32_t GetPendingAmount(int t) const { return t >= 0 && t < kCityAmountKinds ? pendingAmounts_[t] : 0; }
    // A kind outside 0-6 is ignored here and reads as 0 in GetPendingAmount, so a bad index gives
    // the caller no sign.
    void AddPendingAmount(int32_t n, int t) {
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = WrapAdd(pendingAmounts_[t], n);
    }
    void SubPendingAmount(int32_t n, int t) {
        // Widened before the sign is turned, because -2147483648 has no positive counterpart in 32
        // bits. The total is not held at 0: taking 5 from 3 leaves -2.
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = WrapAdd(pendingAmounts_[t], -static_cast<int64_t>(n));
    }
    void ClearPendingAmount(int t) {
        if (t >= 0 && t < kCityAmountKinds) pendingAmounts_[t] = 0;
    }
    // 1 when the city cannot be reached from its ruler's city through its own force's cities.
    int32_t IsCutOff() const { return isCutOff_; }
    void SetCutOff(int32_t v) { isCutOff_ = v; }

private:
    // Adds in 64 bits and keeps the low 32, so an overflow wraps instead of being undefined
    // behaviour: 2147483647 + 1 gives -2147483648.
    static int32_t WrapAdd(int32_t a, int64_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) + b));
    }
    // This and the two members below live on the wrapper, outside the 248-byte record. Saving,
    // Clear and CopyRecordsFrom work on the record block and leave them as they are, so they must
    // be worked out again when the records are replaced.
    int32_t isCutOff_ = 0;
    int32_t pendingTroops_ = 0;
    int32_t pendingAmounts_[kCityAmountKinds] = {};
};

class CCityElement : public TRecordElement<CCity, 40, Section::City> {
public:
    const char* Name() const override { return "CCityElement"; }
    // Null from 40 up. A none value read from a city field may be passed in directly: -1 becomes
    // 4294967295 and 127 is above the limit, so both give null.
    CCity* GetCity(uint32_t id) { return Get(id); }
};

// City types: 6 records of 128 bytes (name at byte 4).
class CCityType : public TRecordObject<RecordKind::CityType, 128> {};

// Six fixed slots, matching the values 0-5 of a city's cityType field.
class CCityTypeElement : public TRecordElement<CCityType, 6, Section::CityType> {
public:
    const char* Name() const override { return "CCityTypeElement"; }
    CCityType* GetCityType(uint32_t id) { return Get(id); }
};
