// Districts (CDistrict, 40 packed 84-byte records).
#pragma once

#include <array>
#include <cstdint>

#include "data/DatabaseLink.h"
#include "data/Element.h"
#include "data/files/ScenarioSections.h"

namespace DistrictField {
inline constexpr FieldSpec id = Bits(0, 0, 6).Max(39).Links(FieldLink::Own).Name("id");
inline constexpr FieldSpec force = Bits(0, 7, 13).Max(39).None().Links(FieldLink::Force).Name("force");
inline constexpr FieldSpec viceroy = Bits(0, 14, 25).Max(1499).None().Links(FieldLink::Officer).Name("viceroy");
inline constexpr FieldSpec gold = Word(1).Max(10000000).Name("gold");
inline constexpr FieldSpec food = Word(2).Max(10000000).Name("food");
inline constexpr FieldSpec conquestPolicy = Bits(3, 0, 2).Max(3).Name("conquestPolicy");
inline constexpr FieldSpec conquestTarget = Bits(3, 3, 9).Max(39).None().Links(FieldLink::City).Name("conquestTarget");
inline constexpr FieldSpec transportPolicy = Bits(3, 10, 12).Max(2).Name("transportPolicy");
inline constexpr FieldSpec transportTarget = Bits(3, 13, 19).Max(39).None().Links(FieldLink::City).Name("transportTarget");
inline constexpr FieldSpec orders = Word(4).Bool().Array(13).Name("orders");

inline constexpr const FieldSpec* kAll[] = {&id, &force, &viceroy, &gold, &food, &conquestPolicy,
                                            &conquestTarget, &transportPolicy, &transportTarget, &orders};
}  // namespace DistrictField

class CCity;
class CPerson;

inline constexpr int kDistrictCityCapacity = 40;
inline constexpr int kDistrictCapturedCapacity = 1300;

// Services of the city economy that the district totals read; a service left
// null counts 0 for every city.
struct DistrictServices {
    // CCity::GetGoldBalance: the city's gold income minus its expenses.
    int32_t (*cityGoldBalance)(const CCity& city) = nullptr;
};
DistrictServices& GetDistrictServices();
DistrictServices SetDistrictServices(const DistrictServices& services);

// A district wrapper. Its city list and the list of its officers held captive
// by other forces are run-time state, rebuilt by the relink and kept by the
// city-transfer and officer-status rules.
class CDistrict : public TRecordObject<RecordKind::District, 84>, public CDatabaseLink {
public:
    CDistrict() { ClearCapturedOfficers(); }
    // A district is in use while its force field is not 127.
    bool IsValid() const override { return record_ && Get(DistrictField::force) != 127; }
    int32_t GetId() const { return Get(DistrictField::id); }
    // The owning force, -1 for none.
    int32_t GetForceId() const;

    // --- record maintenance ---------------------------------------------------------
    // Empties both lists and sets the record to an unused district (the id stays).
    void Clear();
    // Copies a whole 84-byte record over this one, keeping the id bits.
    void CopyRecordFrom(const uint8_t* record);

    // --- cities ------------------------------------------------------------------------
    // The null-ended list of the district's cities.
    CCity* const* GetCities(int32_t* count = nullptr) const {
        if (count) *count = cityCount_;
        return cities_.data();
    }
    int32_t GetCityCount() const { return cityCount_; }
    CCity* GetCity(int32_t index) const {
        return index >= 0 && index < cityCount_ ? cities_[static_cast<std::size_t>(index)] : nullptr;
    }
    bool HasCity(int32_t cityId) const;
    void ClearCities();
    // Appends the city unless listed already; at most 40.
    void AddCity(int32_t cityId);
    // Removes it, closing the gap; nothing when it is not listed.
    void RemoveCity(int32_t cityId);
    void RefreshRouteDistances();

    // --- officers held captive elsewhere ---------------------------------------------------
    int32_t GetCapturedCount() const { return capturedCount_; }
    int32_t GetCapturedOfficer(int32_t index) const {
        return index >= 0 && index < capturedCount_ ? captured_[static_cast<std::size_t>(index)] : -1;
    }
    bool HasCapturedOfficer(int32_t officerId) const;
    void ClearCapturedOfficers();
    // Appends while fewer than 1300 are listed.
    void AddCapturedOfficer(int32_t officerId);
    // Removes the first occurrence, closing the gap.
    void RemoveCapturedOfficer(int32_t officerId);
    // Drops every entry that drop(officer id) accepts, in one pass: the others
    // close up in their order. drop is asked once for each entry, in list
    // order; RemoveCapturedOfficer of several officers is a drop that accepts
    // the first entry of each of them.
    template <class Drop>
    void RemoveCapturedOfficersIf(Drop&& drop) {
        int32_t kept = 0;
        for (int32_t i = 0; i < capturedCount_; ++i) {
            const int32_t e = captured_[static_cast<std::size_t>(i)];
            if (!drop(e)) captured_[static_cast<std::size_t>(kept++)] = e;
        }
        for (int32_t i = kept; i < capturedCount_; ++i) captured_[static_cast<std::size_t>(i)] = -1;
        capturedCount_ = kept;
    }

    // --- ownership and viceroy ----------------------------------------------------------------
    bool IsPlayerDistrict() const;
    // A player district led by the force's ruler.
    bool IsRulerDistrict() const;
    // Led by its force's ruler (any force).
    bool IsLedByRuler() const;
    // The viceroy's full name / reading, null without a viceroy.
    const char* GetViceroyName() const;
    const char* GetViceroyReading() const;
    bool IsSuitableViceroy(int32_t officerId) const;
    // The same test with the force's skills already collected by
    // CollectForceSkills (for callers that test many officers of one force).
    static bool IsSuitableViceroyGiven(const CPerson& officer, const std::array<uint8_t, 20>& forceSkills);
    bool IsExcellentViceroy(int32_t officerId) const;
    // The admission test for an officer the district would take into service:
    // CanCarryAnotherStipend() && AdmitsGivenStipend(officerId).
    bool CanAdmitOfficer(int32_t officerId) const;
    // Its first half, the same for every officer: the treasury carries one
    // more stipend. It sums every city's gold balance, so a caller testing
    // many officers while nothing changes asks it once.
    bool CanCarryAnotherStipend() const;
    // Its second half: the officer's own test, once the stipend is carried.
    bool AdmitsGivenStipend(int32_t officerId) const;
    // The serving officer with the highest politics, -1 when none is above 0.
    int32_t GetBestPolitician() const;
    // For skills 0-19: 1 when a serving officer of the force has it; nothing
    // written when the force is missing. Returns whether it was written.
    bool CollectForceSkills(std::array<uint8_t, 20>& out) const;

    // --- totals over the listed cities -------------------------------------------------
    int32_t CountServingOfficers() const;
    int32_t CountPrisoners() const;
    int32_t CountFreeOfficers() const;
    int32_t CountUndiscovered() const;
    int64_t SumTroops() const;
    int64_t SumWounded() const;
    int64_t SumPendingTroops() const;
    // The facility slots of its cities.
    int32_t GetSlotTotals() const;
    // The sum of its cities' gold balances (the city economy's service).
    int64_t GetGoldBalance() const;
    // min(gold + gold balance, 10,000,000).
    int32_t GetExpectedGold() const;
    // Over the district's armies in the field (leader set, districtId this
    // district): the number of units of a troop type (soldiers 0), or the
    // soldiers of those units (soldiers 1).
    int64_t SumArmyUnits(int32_t troopType, int32_t soldiers) const;
    // Troops (+ wounded unless excluded) and troops on the road of its cities,
    // plus each army's own troops and its units' soldiers (+ their wounded).
    int64_t GetTotalTroops(int32_t excludeWounded) const;
    // A city goods type 0-6 over its cities: amount + amount on the road +
    // the matching army units (rams 3 and catapults 4 as unit counts; heavy
    // armour the soldiers of types 5-7; the rest of types 8-11).
    int64_t GetGoodsTotal(int32_t type) const;
    // The data editor's copy of a record's policies and orders, then the
    // treasury of district districtId.
    void ApplyEdit(const uint8_t* source, int32_t districtId, int32_t gold, int32_t food);

private:
    std::array<CCity*, kDistrictCityCapacity + 1> cities_{};
    int32_t cityCount_ = 0;
    std::array<int32_t, kDistrictCapturedCapacity> captured_{};
    int32_t capturedCount_ = 0;
};

class CDistrictElement : public TRecordElement<CDistrict, 40, Section::District> {
public:
    const char* Name() const override { return "CDistrictElement"; }
    CDistrict* GetDistrict(uint32_t id) { return Get(id); }
};
