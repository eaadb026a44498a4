// The base of the test fixtures that work on one database: the database, the
// balance parameters a test sets (put back, last first, when the test ends)
// and the record accessors. Each fixture fills the database its own way.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"

// An officer in no place and of no one: no kin, sworn group, district,
// place, house, refusal, foreign district, rank, relations or plans; status
// none (6) and every ability 50.
inline void SetUnplacedOfficer(CPerson& p) {
    for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                               &PersonField::swornGroup, &PersonField::district, &PersonField::location,
                               &PersonField::house, &PersonField::refusedForce, &PersonField::foreignDistrict,
                               &PersonField::courtRank})
        p.Set(*f, -1);
    for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked,
                               &PersonField::hisaku})
        for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
    p.Set(PersonField::status, 6);
    for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics})
        p.Set(*f, 50);
}

class DatabaseFixture : public ::testing::Test {
public:
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    std::vector<std::pair<int, int32_t>> savedParams;

    void TearDown() override { RestoreParams(); }
    // Puts back every balance parameter Param() set, the last one first.
    void RestoreParams() {
        for (auto it = savedParams.rbegin(); it != savedParams.rend(); ++it) RawParam(it->first, it->second);
    }

    // --- balance parameters (restored after the test) --------------------------------
    static void RawParam(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }
    // Sets a balance parameter for this test (restored afterwards).
    void Param(int index, int32_t value) {
        savedParams.emplace_back(index, GetAdjustParamValue(index));
        RawParam(index, value);
    }

    // --- records ----------------------------------------------------------------------
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CForce& Force(int id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CDistrict& District(int id) { return *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
};
