// The load's record check over a database built by the world builder: the
// world passes; each kind of fault (an id that is not the record's place, a
// link outside its collection, a place code that names no place, a value
// outside its range) is found at its record and field; records the
// collection does not hold as live keep their leftover values but not
// foreign links; empty slots pass.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/files/RecordCheck.h"
#include "tools/world/World.h"

namespace {

class RecordCheck : public ::testing::Test {
public:
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    void SetUp() override { CWorldBuilder(StandardWorldOptions()).Build(*db); }

    CCity& City(uint32_t c) { return *db->GetCityElement().Slot(c); }
    CPerson& Officer(uint32_t p) { return *db->GetPersonElement().Slot(p); }
    // An officer slot without a name (not live).
    uint32_t NamelessOfficer() {
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            if (!Officer(p).IsValid() && !IsEmpty(db->GetPersonElement().RecordBytes(p))) return p;
        ADD_FAILURE() << "every officer has a name";
        return 0;
    }
    static bool IsEmpty(const uint8_t* r) {
        for (std::size_t i = 0; i < CPersonElement::kRecordBytes; ++i)
            if (r[i] != 0) return false;
        return true;
    }
    // A district some force holds (a live one).
    uint32_t HeldDistrict() {
        for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d)
            if (db->GetDistrictElement().Slot(d)->IsValid()) return d;
        ADD_FAILURE() << "no district is held";
        return 0;
    }
};

TEST_F(RecordCheck, TheWorldPasses) {
    RecordFault fault;
    EXPECT_TRUE(CheckDatabaseRecords(*db, &fault)) << fault.Text();
    ASSERT_TRUE(Officer(5).IsValid());
    ASSERT_EQ(Officer(NamelessOfficer()).Get(PersonField::leadership), 0) << "a slot without a name holds abilities 0";
    ASSERT_TRUE(db->GetForceElement().Slot(0)->IsValid());
}

struct FaultCase {
    const char* what;
    std::function<void(RecordCheck&, CGameData&)> spoil;
    std::string text;  // RecordFault::Text() of the first fault
};

TEST_F(RecordCheck, EachFaultIsFoundAtItsRecordAndField) {
    const FaultCase cases[] = {
        {"a city's id beyond the cities", [](RecordCheck& t, CGameData&) { t.City(13).SetRaw(CityField::id, 45); },
         "city 13 field id holds 45: outside 0..39"},
        {"a city's id is another city's place", [](RecordCheck& t, CGameData&) { t.City(13).SetRaw(CityField::id, 12); },
         "city 13 field id holds 12: not its own index 13"},
        {"a city's id reads negative", [](RecordCheck& t, CGameData&) { t.City(13).SetRaw(CityField::id, 127); },
         "city 13 field id holds -1: outside 0..39"},
        {"a neighbour beyond the cities",
         [](RecordCheck& t, CGameData&) { t.City(2).SetRaw(CityField::neighbours, 45, 1); },
         "city 2 field neighbours[1] holds 45: outside 0..39"},
        {"a city technology beyond the table",
         [](RecordCheck& t, CGameData&) { t.City(0).SetRaw(CityField::cityTechs, 37, 0); },
         "city 0 field cityTechs[0] holds 37: outside 0..36"},
        {"a city's district beyond the districts",
         [](RecordCheck& t, CGameData&) { t.City(4).SetRaw(CityField::district, 60); },
         "city 4 field district holds 60: outside 0..39"},
        {"an officer's place code that names no place",
         [](RecordCheck& t, CGameData&) { t.Officer(5).SetRaw(PersonField::location, 100); },
         "officer 5 field location holds 100: names no place"},
        {"an officer's place code beyond every place",
         [](RecordCheck& t, CGameData&) { t.Officer(5).SetRaw(PersonField::location, 3000); },
         "officer 5 field location holds 3000: outside 0..2304"},
        {"an officer's facility beyond the facilities",
         [](RecordCheck& t, CGameData&) { t.Officer(5).SetRaw(PersonField::house, 600); },
         "officer 5 field house holds 600: outside 0..479"},
        {"an officer's status beyond the statuses",
         [](RecordCheck& t, CGameData&) { t.Officer(5).SetRaw(PersonField::status, 9); },
         "officer 5 field status holds 9: outside 0..6"},
        {"an officer's district beyond the districts",
         [](RecordCheck& t, CGameData&) { t.Officer(5).SetRaw(PersonField::district, 50); },
         "officer 5 field district holds 50: outside 0..39"},
        {"a force's ruler beyond the officers",
         [](RecordCheck&, CGameData& d) { d.GetForceElement().Slot(0)->SetRaw(ForceField::ruler, 2000); },
         "force 0 field ruler holds 2000: outside 0..1499"},
        {"a facility's design beyond the designs",
         [](RecordCheck&, CGameData& d) { d.GetHouseElement().Slot(7)->SetRaw(HouseField::designId, 45); },
         "facility 7 field designId holds 45: outside 0..39"},
        {"a facility that holds another facility's place",
         [](RecordCheck&, CGameData& d) { d.GetHouseElement().Slot(7)->SetRaw(HouseField::slotIndex, 8); },
         "facility 7 field slotIndex holds 8: not its own index 7"},
        {"an action unit member beyond the officers",
         [](RecordCheck&, CGameData& d) {
             d.GetActionUnitElement().Slot(3)->SetRaw(ActionUnitField::members, 1600, 2);
         },
         "action unit 3 field members[2] holds 1600: outside 0..1499"},
        {"a progress record whose force order names no force",
         [](RecordCheck&, CGameData& d) { WriteFieldRaw(d.ProgressBlock().data(), ProgressField::forceOrder, 41, 3); },
         "progress 0 field forceOrder[3] holds 41: outside 0..39"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.spoil(*this, *db);
        RecordFault fault;
        ASSERT_FALSE(CheckDatabaseRecords(*db, &fault));
        EXPECT_EQ(fault.Text(), c.text);
    }
    // Two whose record is found in the world: a held district, an officer slot without a name.
    SetUp();
    db->GetDistrictElement().Slot(HeldDistrict())->SetRaw(DistrictField::gold, 0x80000000u);
    RecordFault fault;
    ASSERT_FALSE(CheckDatabaseRecords(*db, &fault));
    EXPECT_EQ(fault.Text(), "district " + std::to_string(HeldDistrict()) +
                                " field gold holds -2147483648: outside 0..10000000");
    SetUp();
    const uint32_t nameless = NamelessOfficer();
    Officer(nameless).SetRaw(PersonField::district, 50);
    ASSERT_FALSE(CheckDatabaseRecords(*db, &fault));
    EXPECT_EQ(fault.Text(), "officer " + std::to_string(nameless) + " field district holds 50: outside 0..39");
}

// What a slot the collection does not hold as live may keep, what an empty
// slot holds, and the asked city of an army that came from a tribe's army.
TEST_F(RecordCheck, LeftoversOfSlotsNotInUsePass) {
    const std::function<void(RecordCheck&, CGameData&)> cases[] = {
        // An officer record without a name holds abilities 0.
        [](RecordCheck& t, CGameData&) {
            t.Officer(t.NamelessOfficer()).SetRaw(PersonField::leadership, 0);
            t.Officer(t.NamelessOfficer()).SetRaw(PersonField::politics, 0);
        },
        // A free action unit keeps the months it ran for.
        [](RecordCheck&, CGameData& d) {
            CActionUnit& u = *d.GetActionUnitElement().Slot(9);
            ASSERT_FALSE(u.InUse());
            u.SetRaw(ActionUnitField::troops, 0xFFFFFu);  // 1048575, above 1000000
        },
        // A free army keeps a route value where a force's army asks for a city.
        [](RecordCheck&, CGameData& d) {
            CGunzei& a = *d.GetGunzeiElement().Slot(1);
            ASSERT_TRUE(a.IsFree());
            a.SetRaw(GunzeiField::requestCityId, 56);
        },
        // An empty record (zero bytes only): every id and link of it reads 0.
        [](RecordCheck&, CGameData& d) {
            std::memset(d.GetCityElement().RecordBytes(20), 0, CCityElement::kRecordBytes);
        },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        SetUp();
        cases[i](*this, *db);
        RecordFault fault;
        EXPECT_TRUE(CheckDatabaseRecords(*db, &fault)) << fault.Text();
    }
}

// Staged bytes are read in place of the live block they stand for; the live
// blocks the staging does not give are read as they are.
TEST_F(RecordCheck, StagedBlocksAreReadInPlaceOfTheLiveOnes) {
    std::vector<uint8_t> cities(db->GetCityElement().Block().begin(), db->GetCityElement().Block().end());
    WriteFieldRaw(cities.data() + 13 * CCityElement::kRecordBytes, CityField::id, 12);
    const uint8_t* live = db->GetCityElement().Block().data();
    const StagedBlockFn staged = [&](const uint8_t* block) -> const uint8_t* {
        return block == live ? cities.data() : nullptr;
    };
    RecordFault fault;
    ASSERT_FALSE(CheckDatabaseRecords(*db, staged, &fault));
    EXPECT_EQ(fault.Text(), "city 13 field id holds 12: not its own index 13");
    EXPECT_TRUE(CheckDatabaseRecords(*db)) << "the live cities are not changed";
}

// The list goes on past the first fault, in table order, until told to stop.
TEST_F(RecordCheck, TheListTellsEveryFaultInOrder) {
    City(13).SetRaw(CityField::id, 45);
    Officer(5).SetRaw(PersonField::status, 9);
    std::vector<std::string> all;
    EXPECT_FALSE(ListDatabaseRecordFaults(*db, nullptr, [&](RecordFault&& f) {
        all.push_back(f.Text());
        return true;
    }));
    EXPECT_EQ(all, (std::vector<std::string>{"city 13 field id holds 45: outside 0..39",
                                             "officer 5 field status holds 9: outside 0..6"}));
    int told = 0;
    EXPECT_FALSE(ListDatabaseRecordFaults(*db, nullptr, [&](RecordFault&&) {
        ++told;
        return false;
    }));
    EXPECT_EQ(told, 1);
}

}  // namespace
