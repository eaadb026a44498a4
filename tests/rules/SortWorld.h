// The standard synthetic world for the sort tests: built by the world builder,
// reset and relinked (city rosters, treasure chains), with the world's balance
// parameters in the balance table and the sort state at its start. Balance
// parameters a test changes are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/sorting/SortKeys.h"
#include "tests/data/DatabaseFixture.h"
#include "tools/world/World.h"

class SortWorld : public ::testing::Test {
protected:
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    CWorldBuilder builder{StandardWorldOptions()};
    std::array<int32_t, kAdjustParamCount> oldParams{};

    void SetUp() override {
        for (int i = 0; i < kAdjustParamCount; ++i) oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
        builder.ApplyBalance();
        builder.Build(*db);
        db->ResetGameData();
        ResetSortState();
    }
    void TearDown() override {
        ResetSortState();
        for (int i = 0; i < kAdjustParamCount; ++i) RawParam(i, oldParams[static_cast<std::size_t>(i)]);
    }

    static void RawParam(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }
    void Param(int index, int32_t value) { RawParam(index, value); }

    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CForce& Force(int id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CActionUnit& Unit(int id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    CHouse& House(int id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    CHouseDesign& Design(int id) { return *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id)); }
    CGunzei& Army(int id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CButai& Troop(int id) { return *db->GetButaiElement().GetButai(static_cast<uint32_t>(id)); }

    // The first city of a force, -1 when none.
    int ForceCity(int force) {
        for (int c = 0; c < 40; ++c)
            if (City(c).GetForceId() == force) return c;
        return -1;
    }

    // A blank officer record: named, no kin, no place, no district, no rank,
    // abilities 50, no skills, status none.
    CPerson& Fresh(int id) {
        CPerson& p = Person(id);
        std::fill(p.Record(), p.Record() + CPerson::kRecordBytes, uint8_t{0});
        p.Set(PersonField::id, id);
        p.SetText(PersonField::familyName, "A");
        p.SetText(PersonField::givenName, "B");
        SetUnplacedOfficer(p);
        p.SetFirstItem(nullptr);
        return p;
    }
};
