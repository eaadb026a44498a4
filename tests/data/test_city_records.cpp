// The city record's field table, the city type record, and the city
// operations: amounts, structures, officer lists, distances and holders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "data/RecordHooks.h"
#include "tests/data/RecordFieldCheck.h"
#include "tests/data/RecordTestDb.h"

namespace {

using namespace CityField;

const std::vector<FieldRow> kCityRows = {
    {&id, 0, 0, 6, true, 0, 39, kNoNone},
    {&region, 6, 0, 3, true, 0, 5, kNoNone},
    {&isProvinceSeat, 6, 4, 4, false, 0, 1, kNoNone},
    {&province, 6, 5, 9, true, 0, 12, kNoNone},
    {&neighbours, 7, 0, 31, true, 0, 39, -1, 6},
    {&cityType, 13, 0, 3, true, 0, 5, kNoNone},
    {&facilitySlotCount, 13, 4, 8, true, 0, 12, kNoNone},
    {&battlefieldA, 13, 9, 16, false, 0, 44, 255},
    {&battlefieldB, 13, 17, 24, false, 0, 44, 255},
    {&cityTechs, 15, 0, 31, true, 0, 36, -1, 12},
    {&approachCities, 27, 0, 31, true, 0, 39, -1, 3},
    {&district, 30, 0, 6, true, 0, 39, -1},
    {&governor, 30, 7, 18, true, 0, 1499, -1},
    {&troops, 31, 0, 20, true, 0, 999999, kNoNone},
    {&wounded, 32, 0, 20, true, 0, 999999, kNoNone},
    {&rams, 32, 21, 31, false, 0, 500, kNoNone},
    {&catapults, 33, 0, 10, true, 0, 500, kNoNone},
    {&heavyArmour, 33, 11, 31, true, 0, 999999, kNoNone},
    {&greatShields, 34, 0, 20, true, 0, 999999, kNoNone},
    {&tigerArmour, 35, 0, 20, true, 0, 999999, kNoNone},
    {&chariots, 36, 0, 20, true, 0, 999999, kNoNone},
    {&repeatingCrossbows, 37, 0, 20, true, 0, 999999, kNoNone},
    {&gateDefenceA, 38, 0, 31, true, 0, INT32_MAX, -1, 3},
    {&publicOrder, 41, 0, 15, true, 0, 1000, kNoNone},
    {&passDefenceA, 41, 16, 28, true, 0, 4095, -1},
    {&plague, 42, 0, 7, false, 0, 1, kNoNone},
    {&locusts, 42, 8, 8, false, 0, 1, kNoNone},
    {&goodHarvest, 42, 9, 9, false, 0, 1, kNoNone},
    {&aiUnlockMonth, 42, 10, 25, true, 0, 32767, kNoNone},
    {&flood, 43, 19, 19, false, 0, 1, kNoNone},
    {&keepDefenceA, 43, 20, 30, true, 0, 1023, -1},
    {&postDefenceA, 44, 0, 31, true, 0, INT32_MAX, -1, 5},
    {&gateDefenceB, 49, 0, 31, true, 0, INT32_MAX, -1, 3},
    {&passDefenceB, 52, 0, 12, true, 0, 4095, -1},
    {&keepDefenceB, 52, 13, 23, true, 0, 1023, -1},
    {&postDefenceB, 53, 0, 31, true, 0, INT32_MAX, -1, 5},
};

TEST(CityFields, EveryFieldSitsWhereTheRecordPutsItAndClampsAsItsSetter) {
    for (const FieldRow& row : kCityRows) {
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, CCity::kRecordBytes);
    }
    ExpectRowsCover(kAll, kCityRows);
    CheckTextRow({&name, 4, 7}, CCity::kRecordBytes);
    CheckTextRow({&reading, 11, 13}, CCity::kRecordBytes);
}

TEST(CityFields, EventScriptFieldCodes) {
    struct Row {
        const FieldSpec* field;
        int script;
    };
    const Row rows[] = {{&region, 3},        {&province, 5},      {&neighbours, 8},    {&cityType, 14},
                        {&facilitySlotCount, 15}, {&battlefieldA, 16}, {&battlefieldB, 17}, {&approachCities, 32},
                        {&district, 35},     {&governor, 36},     {&troops, 37},       {&wounded, 38},
                        {&rams, 39},         {&repeatingCrossbows, 45}, {&gateDefenceA, 46}, {&publicOrder, 49},
                        {&passDefenceA, 50}, {&plague, 51},       {&locusts, 52},      {&goodHarvest, 53},
                        {&aiUnlockMonth, 54}, {&gateDefenceB, 64}, {&passDefenceB, 67}};
    for (const Row& r : rows) EXPECT_EQ(r.field->script, r.script) << r.field->name;
    for (int t = 0; t < kCityAmountKinds; ++t) EXPECT_EQ(kCityAmountFields[t]->script, 39 + t) << t;
}

TEST(CityTypeFields, Table) {
    const std::vector<FieldRow> rows = {
        {&CityTypeField::id, 0, 0, 3, false, 0, 5, kNoNone},
        {&CityTypeField::goldRate, 6, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone},
        {&CityTypeField::foodRate, 7, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone},
    };
    for (const FieldRow& row : rows) CheckFieldRow(row, CCityType::kRecordBytes);
    ExpectRowsCover(CityTypeField::kAll, rows);
    CheckTextRow({&CityTypeField::name, 4, 20}, CCityType::kRecordBytes);
    CheckTextRow({&CityTypeField::description, 48, 80}, CCityType::kRecordBytes);
}

class CityRecords : public RecordTestDb {
protected:
    RecordHooks saved = GetRecordHooks();
    void TearDown() override {
        SetRecordHooks(saved);
        RecordTestDb::TearDown();
    }
    static int32_t Maximum(const CCity&, CityStructureKind kind) {
        switch (kind) {
            case CityStructureKind::Gate: return 1000;
            case CityStructureKind::Pass: return 2000;
            case CityStructureKind::Keep: return 800;
            case CityStructureKind::Post: return 300;
        }
        return 0;
    }
    void InstallMaxima() {
        RecordHooks h = saved;
        h.structureMaximum = &Maximum;
        SetRecordHooks(h);
    }
};

TEST_F(CityRecords, AmountSettersClampPerType) {
    CCity& c = City(4);
    struct Case {
        int op;  // 0 add, 1 sub, 2 set
        int type;
        int32_t start, n, stored;
    };
    const Case cases[] = {
        {0, 0, 10, 600, 500},          {1, 2, 3, 5, 0},           {0, 1, 499, 1, 500},
        {0, 6, 999990, 20, 999999},    {1, 3, 100, -50, 150},     {2, 4, 7, -9, 0},
        {2, 5, 7, 2000000, 999999},    {0, 2, 5, INT32_MAX, 999999}, {1, 2, 5, INT32_MIN, 999999},
        {0, 1, 5, -10, 0},             {2, 0, 0, 501, 500},
    };
    for (const Case& k : cases) {
        c.SetAmount(k.type, k.start);
        if (k.op == 0) c.AddAmount(k.type, k.n);
        else if (k.op == 1) c.SubAmount(k.type, k.n);
        else c.SetAmount(k.type, k.n);
        EXPECT_EQ(c.GetAmount(k.type), k.stored) << k.op << "/" << k.type << "/" << k.n;
        EXPECT_EQ(c.Get(*kCityAmountFields[k.type]), k.stored);
    }
    // Types outside 0-6 change nothing.
    std::vector<uint8_t> before(c.Record(), c.Record() + CCity::kRecordBytes);
    c.AddAmount(7, 5);
    c.SubAmount(-1, 5);
    c.SetAmount(9, 5);
    EXPECT_EQ(std::vector<uint8_t>(c.Record(), c.Record() + CCity::kRecordBytes), before);
    EXPECT_EQ(c.GetAmount(7), 0);
}

TEST_F(CityRecords, PendingAmounts) {
    CCity& c = City(2);
    c.AddPendingAmount(40, 3);
    c.SubPendingAmount(15, 3);
    c.AddPendingAmount(5, 7);
    EXPECT_EQ(c.GetPendingAmount(3), 25);
    EXPECT_EQ(c.GetPendingAmount(7), 0);
    c.SubPendingAmount(30, 3);
    EXPECT_EQ(c.GetPendingAmount(3), -5);  // not clamped
    c.ClearPendingAmount(3);
    EXPECT_EQ(c.GetPendingAmount(3), 0);
}

TEST_F(CityRecords, StructureStepsWithMaxima) {
    InstallMaxima();
    CCity& c = City(1);
    c.Set(battlefieldA, 3);
    c.Set(battlefieldB, -1);  // no battlefield B: its values are not touched
    const int32_t gates[] = {0, 400, -1};
    for (int i = 0; i < 3; ++i) c.Set(gateDefenceA, gates[i], i);
    c.Set(passDefenceA, 1500);
    c.Set(keepDefenceA, -1);
    for (int i = 0; i < 5; ++i) c.Set(postDefenceA, i == 0 ? 250 : 0, i);
    c.Set(gateDefenceB, 10, 0);

    c.RaiseDefences(-100);
    EXPECT_EQ(c.Get(gateDefenceA, 0), 0);
    EXPECT_EQ(c.Get(gateDefenceA, 1), 300);
    EXPECT_EQ(c.Get(gateDefenceA, 2), -1);  // absent stays absent
    EXPECT_EQ(c.Get(passDefenceA), 1400);
    EXPECT_EQ(c.Get(keepDefenceA), -1);
    EXPECT_EQ(c.Get(postDefenceA, 0), 150);
    EXPECT_EQ(c.Get(gateDefenceB, 0), 10);

    c.RaiseDefences(5000);
    EXPECT_EQ(c.Get(gateDefenceA, 0), 1000);
    EXPECT_EQ(c.Get(passDefenceA), 2000);
    EXPECT_EQ(c.Get(postDefenceA, 1), 300);

    for (int i = 0; i < 3; ++i) c.Set(gateDefenceA, gates[i], i);
    c.Set(passDefenceA, 0);
    c.RestoreDefences();
    EXPECT_EQ(c.Get(gateDefenceA, 0), 0);     // destroyed stays destroyed
    EXPECT_EQ(c.Get(gateDefenceA, 1), 1000);  // damaged comes back to the maximum
    EXPECT_EQ(c.Get(gateDefenceA, 2), -1);
    EXPECT_EQ(c.Get(passDefenceA), 0);
    EXPECT_EQ(c.Get(gateDefenceB, 0), 10);
}

TEST_F(CityRecords, AddGateDefenceA) {
    InstallMaxima();
    CCity& c = City(1);
    struct Case {
        int gate;
        int32_t start, n, stored;
    };
    const Case cases[] = {{0, 500, 100, 600}, {0, 900, 500, 1000}, {1, 50, -80, 0}, {1, 0, -1, -1},
                          {2, -1, 0, -1},     {2, -1, 5, 4},       {3, 7, 5, 7}};
    for (const Case& k : cases) {
        if (k.gate <= 2) c.Set(gateDefenceA, k.start, k.gate);
        c.AddGateDefenceA(k.gate, k.n);
        if (k.gate <= 2) {
            EXPECT_EQ(c.Get(gateDefenceA, k.gate), k.stored) << k.start << "+" << k.n;
        }
    }
    // Gate 3 does not exist: the pass field after the gates is untouched.
    c.Set(passDefenceA, 77);
    c.AddGateDefenceA(3, 5);
    EXPECT_EQ(c.Get(passDefenceA), 77);
}

TEST_F(CityRecords, WithoutMaximaTheStructureStepsChangeNothing) {
    RecordHooks h = saved;
    h.structureMaximum = nullptr;
    SetRecordHooks(h);
    CCity& c = City(1);
    c.Set(battlefieldA, 3);
    c.Set(gateDefenceA, 400, 0);
    c.RaiseDefences(50);
    c.RestoreDefences();
    c.AddGateDefenceA(0, 10);
    EXPECT_EQ(c.Get(gateDefenceA, 0), 400);
}

TEST_F(CityRecords, OfficerLists) {
    CCity& c = City(5);
    for (int id : {10, 11, 12, 13}) Officer(id, 3, -1, 5);
    c.AddOfficerToList(CityOfficerList::Serving, 10);
    c.AddOfficerToList(CityOfficerList::Serving, 11);
    c.AddOfficerToList(CityOfficerList::Serving, 12);
    c.AddOfficerToList(CityOfficerList::Prisoners, 13);
    c.AddOfficerToList(CityOfficerList::Serving, 13);  // already a prisoner here: nothing
    c.AddOfficerToList(CityOfficerList::Serving, 10);  // twice: nothing
    c.AddOfficerToList(CityOfficerList::Serving, 1500);
    c.AddOfficerToList(static_cast<CityOfficerList>(4), 14);
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Serving), 3);
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Prisoners), 1);
    EXPECT_EQ(c.GetAllOfficerCount(), 4);
    EXPECT_TRUE(c.IsServingHere(11));
    EXPECT_FALSE(c.IsServingHere(13));
    EXPECT_TRUE(c.ListHasOfficer(CityOfficerList::Prisoners, 13));
    EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Free, 13));
    EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Serving, -1));

    c.RemoveOfficerFromList(CityOfficerList::Serving, 10);  // later entries move up
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, 0), &Person(11));
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, 1), &Person(12));
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, 2), nullptr);
    c.RemoveOfficerFromList(CityOfficerList::Serving, 13);  // not in that list: nothing
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Serving), 2);
    c.ClearOfficerLists();
    EXPECT_EQ(c.GetAllOfficerCount(), 0);
    EXPECT_FALSE(c.IsServingHere(11));
}

// A removal of many in one pass drops the entries the test accepts, asks it
// once for each entry in list order and keeps the others in their order; an
// add then finds its place among them; the other lists stay.
TEST_F(CityRecords, RemovingManyOfficersInOnePass) {
    CCity& c = City(4);
    for (int id = 20; id < 40; ++id) Officer(id, 3, -1, 4);
    for (int id = 20; id < 38; ++id) c.AddOfficerToList(CityOfficerList::Serving, id);
    c.AddOfficerToList(CityOfficerList::Free, 38);
    std::vector<int32_t> asked;
    c.RemoveOfficersFromListIf(CityOfficerList::Serving, [&](const CPerson* e) {
        asked.push_back(e->GetId());
        return e->GetId() % 3 == 0 || e->GetId() == 20 || e->GetId() == 37;
    });
    std::vector<int32_t> all(18);
    for (int i = 0; i < 18; ++i) all[static_cast<std::size_t>(i)] = 20 + i;
    EXPECT_EQ(asked, all);
    const std::vector<int32_t> kept = {22, 23, 25, 26, 28, 29, 31, 32, 34, 35};
    ASSERT_EQ(c.GetOfficerCount(CityOfficerList::Serving), static_cast<int32_t>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, static_cast<int32_t>(i)), &Person(kept[i])) << i;
    c.AddOfficerToList(CityOfficerList::Serving, 30);
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, 6), &Person(30));
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, 11), nullptr);
    EXPECT_TRUE(c.ListHasOfficer(CityOfficerList::Free, 38));
    // Nothing accepted, and a list out of range: nothing changes.
    c.RemoveOfficersFromListIf(CityOfficerList::Serving, [](const CPerson*) { return false; });
    c.RemoveOfficersFromListIf(static_cast<CityOfficerList>(4), [](const CPerson*) { return true; });
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Serving), 11);
    c.RemoveOfficersFromListIf(CityOfficerList::Free, [](const CPerson*) { return true; });
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Free), 0);
    EXPECT_EQ(c.GetOfficer(CityOfficerList::Free, 0), nullptr);
}

TEST_F(CityRecords, AListHoldsAtMost1300Officers) {
    CCity& c = City(6);
    for (int id = 0; id < 1301; ++id) c.AddOfficerToList(CityOfficerList::Free, id);
    EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Free), 1300);
    EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Free, 1300));
    EXPECT_TRUE(c.ListHasOfficer(CityOfficerList::Free, 1299));
}

// Random adds and removals over the four lists against a plain model: each
// list in ascending ids, an officer in at most one list of the city, the
// look-ups agreeing with the model for ids listed, unlisted and between.
TEST_F(CityRecords, OfficerListsFollowAModelUnderRandomChanges) {
    CCity& c = City(7);
    std::array<std::vector<int32_t>, kCityOfficerLists> model;
    auto listedAnywhere = [&](int32_t id) {
        for (const auto& l : model)
            if (std::find(l.begin(), l.end(), id) != l.end()) return true;
        return false;
    };
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int step = 0; step < 6000; ++step) {
        const auto l = static_cast<std::size_t>(next(kCityOfficerLists));
        const auto list = static_cast<CityOfficerList>(l);
        const auto id = static_cast<int32_t>(next(400));
        auto& m = model[l];
        if (next(3) != 0) {
            c.AddOfficerToList(list, id);
            if (!listedAnywhere(id)) m.insert(std::upper_bound(m.begin(), m.end(), id), id);
        } else {
            c.RemoveOfficerFromList(list, id);
            m.erase(std::remove(m.begin(), m.end(), id), m.end());
        }
        ASSERT_EQ(c.GetOfficerCount(list), static_cast<int32_t>(m.size())) << step;
        for (std::size_t i = 0; i < m.size(); ++i)
            ASSERT_EQ(c.GetOfficer(list, static_cast<int32_t>(i)), &Person(m[i])) << step << " at " << i;
        for (int32_t probe = 0; probe < 400; probe += 7)
            ASSERT_EQ(c.ListHasOfficer(list, probe), std::find(m.begin(), m.end(), probe) != m.end()) << step;
    }
}

// An add places an officer by the id fields of the entries; records whose id
// fields do not name their slots put a list out of slot order, and every
// look-up still finds each officer of it, in a short list and a long one.
TEST_F(CityRecords, OfficerListsOutOfSlotOrderFindEveryOfficer) {
    for (const int32_t serving : {4, 30}) {
        CCity& c = City(serving == 4 ? 5 : 6);
        std::vector<int32_t> listed;
        for (int32_t i = 0; i < serving; ++i) listed.push_back(200 + i);
        // Officers 300-311 read id 100: each goes after every entry above.
        for (int32_t o = 300; o < 312; ++o) {
            WriteFieldRaw(Person(o).Record(), PersonField::id, 100u);
            listed.push_back(o);
        }
        // 250 goes after the entries of id 100, below his slot.
        listed.push_back(250);
        for (const int32_t o : listed) c.AddOfficerToList(CityOfficerList::Serving, o);
        ASSERT_EQ(c.GetOfficerCount(CityOfficerList::Serving), static_cast<int32_t>(listed.size()));
        for (std::size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(c.GetOfficer(CityOfficerList::Serving, static_cast<int32_t>(i)), &Person(listed[i])) << serving << " " << i;
        for (const int32_t o : listed) EXPECT_TRUE(c.ListHasOfficer(CityOfficerList::Serving, o)) << serving << " " << o;
        EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Serving, 240));
        // Listed already: a second add (to any list) changes nothing.
        c.AddOfficerToList(CityOfficerList::Free, 250);
        c.AddOfficerToList(CityOfficerList::Prisoners, 305);
        EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Free), 0);
        EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Prisoners), 0);
        // Removals find them too.
        c.RemoveOfficerFromList(CityOfficerList::Serving, 250);
        c.RemoveOfficerFromList(CityOfficerList::Serving, 305);
        EXPECT_EQ(c.GetOfficerCount(CityOfficerList::Serving), static_cast<int32_t>(listed.size()) - 2);
        EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Serving, 250));
        EXPECT_FALSE(c.ListHasOfficer(CityOfficerList::Serving, 305));
        EXPECT_TRUE(c.ListHasOfficer(CityOfficerList::Serving, 306));
        for (int32_t o = 300; o < 312; ++o) WriteFieldRaw(Person(o).Record(), PersonField::id, static_cast<uint32_t>(o));
    }
}

// Adding many officers at once ends as adding each in turn: the same entries
// in every list, in the same order, and look-ups that find every officer
// (the note of a list out of slot order). Random rounds over two cities of
// one world: lists filled first, then the same officers added to one city one
// by one and to the other at once, with officers named twice, listed in
// another list already, ids naming nobody, records whose id fields name
// another slot (the lists then leave slot order, or ascend by id no more) and
// id fields shared with a listed officer, and lists near their room.
TEST_F(CityRecords, AddingManyOfficersAtOnceIsEachInTurn) {
    CCity& single = City(7);
    CCity& many = City(8);
    uint32_t state = 777;
    auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    // Ids below kFew are drawn often: renamed, listed and added.
    constexpr int32_t kIds = 600, kFew = 60;
    auto someId = [&] { return static_cast<int32_t>(next(2) ? next(kFew) : next(kIds)); };
    int fallbacks = 0, merges = 0;
    // An officer whose id field reads another's lower id is listed before
    // that officer comes; and a list with room for one.
    {
        WriteFieldRaw(Person(50).Record(), PersonField::id, 40u);
        for (CCity* c : {&single, &many}) c->AddOfficerToList(CityOfficerList::Serving, 50);
        single.AddOfficerToList(CityOfficerList::Serving, 40);
        const int32_t forty[] = {40};
        many.AddOfficersToList(CityOfficerList::Serving, forty);
        ASSERT_EQ(many.GetOfficerCount(CityOfficerList::Serving), 2);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(many.GetOfficer(CityOfficerList::Serving, i), single.GetOfficer(CityOfficerList::Serving, i)) << i;
        WriteFieldRaw(Person(50).Record(), PersonField::id, 50u);
        for (CCity* c : {&single, &many}) {
            c->ClearOfficerLists();
            for (int32_t id = 0; id < kCityOfficerListCapacity - 1; ++id) c->AddOfficerToList(CityOfficerList::Free, id);
        }
        const int32_t three[] = {1400, 1401, 1402};
        for (const int32_t id : three) single.AddOfficerToList(CityOfficerList::Free, id);
        many.AddOfficersToList(CityOfficerList::Free, three);
        EXPECT_EQ(many.GetOfficerCount(CityOfficerList::Free), kCityOfficerListCapacity);
        EXPECT_EQ(single.GetOfficerCount(CityOfficerList::Free), kCityOfficerListCapacity);
        EXPECT_TRUE(many.ListHasOfficer(CityOfficerList::Free, 1400));
        EXPECT_FALSE(many.ListHasOfficer(CityOfficerList::Free, 1401));
    }
    for (int round = 0; round < 300; ++round) {
        single.ClearOfficerLists();
        many.ClearOfficerLists();
        // Some id fields name another slot: a low one (out of slot order), or
        // the id of another officer who may be listed.
        std::vector<int32_t> renamed;
        for (int k = 0, n = next(3) == 0 ? 0 : static_cast<int>(1 + next(4)); k < n; ++k) {
            const auto o = static_cast<int32_t>(next(kFew));
            WriteFieldRaw(Person(o).Record(), PersonField::id, next(2) ? next(kIds) : 5u);
            renamed.push_back(o);
        }
        const bool full = next(10) == 0;
        for (int k = 0, n = full ? 1290 : static_cast<int>(next(40)); k < n; ++k) {
            const auto list = static_cast<CityOfficerList>(full ? 2 : next(kCityOfficerLists));
            const auto id = full ? 100 + k : someId();
            single.AddOfficerToList(list, id);
            many.AddOfficerToList(list, id);
        }
        const auto list = static_cast<CityOfficerList>(full ? 2 : next(kCityOfficerLists));
        std::vector<int32_t> added;
        for (int k = 0, n = static_cast<int>(1 + next(full ? 30 : 60)); k < n; ++k) {
            const uint32_t kind = next(20);
            added.push_back(kind == 0 ? -1 : kind == 1 ? 1500 : kind == 2 && !added.empty() ? added[next(static_cast<uint32_t>(added.size()))]
                                                                                      : someId());
        }
        for (const int32_t id : added) single.AddOfficerToList(list, id);
        many.AddOfficersToList(list, added);
        for (std::size_t l = 0; l < kCityOfficerLists; ++l) {
            const auto k = static_cast<CityOfficerList>(l);
            ASSERT_EQ(many.GetOfficerCount(k), single.GetOfficerCount(k)) << "round " << round << " list " << l;
            for (int32_t i = 0; i < single.GetOfficerCount(k); ++i)
                ASSERT_EQ(many.GetOfficer(k, i), single.GetOfficer(k, i)) << "round " << round << " list " << l << " at " << i;
            for (int32_t probe = -1; probe <= kIds; ++probe)
                ASSERT_EQ(many.ListHasOfficer(k, probe), single.ListHasOfficer(k, probe))
                    << "round " << round << " list " << l << " officer " << probe;
        }
        // Whether the rounds reach both ways of adding: a list that no longer
        // ascends by id or leaves slot order is added to in turn.
        bool ascending = true, slotOrder = true;
        for (int32_t i = 1; i < single.GetOfficerCount(list); ++i) {
            ascending = ascending && single.GetOfficer(list, i - 1)->GetId() <= single.GetOfficer(list, i)->GetId();
            slotOrder = slotOrder && single.GetOfficer(list, i - 1) < single.GetOfficer(list, i);
        }
        (ascending && slotOrder ? merges : fallbacks) += 1;
        for (const int32_t o : renamed) WriteFieldRaw(Person(o).Record(), PersonField::id, static_cast<uint32_t>(o));
    }
    EXPECT_GT(merges, 100);
    EXPECT_GT(fallbacks, 20);
}

TEST_F(CityRecords, HolderBordersAndRouteDistances) {
    MakeForce(1, 100, 1, 0);
    MakeForce(2, 200, 2, 3);
    City(1).Set(district, 1);
    Link(0, 1);
    Link(1, 2);
    Link(2, 3);
    EXPECT_EQ(City(1).GetForceId(), 1);
    EXPECT_EQ(City(2).GetForceId(), -1);  // no district
    EXPECT_FALSE(City(1).BordersForce(2));
    EXPECT_TRUE(City(2).BordersForce(2));
    EXPECT_TRUE(City(2).BordersForce(1));
    EXPECT_FALSE(City(2).BordersForce(-1));  // unheld neighbours are no force
    EXPECT_FALSE(City(2).BordersForce(40));

    static int32_t calledFor = -1;
    RecordHooks h = saved;
    h.computeRouteDistances = [](int32_t city, std::span<int32_t, 40> out) {
        calledFor = city;
        for (int i = 0; i < 40; ++i) out[static_cast<std::size_t>(i)] = i == city ? 0 : (i < 3 ? i + 1 : -1);
    };
    SetRecordHooks(h);
    City(1).RefreshRouteDistances();
    EXPECT_EQ(calledFor, 1);
    EXPECT_EQ(City(1).GetRouteDistance(1), 0);
    EXPECT_EQ(City(1).GetRouteDistance(2), 3);
    EXPECT_EQ(City(1).GetRouteDistance(39), -1);
    EXPECT_EQ(City(1).GetRouteDistance(40), -1);
}

TEST_F(CityRecords, CityTypeDescriptionTakesParameter373ForType3) {
    Param(373, 25);
    CCityTypeElement& types = db->GetCityTypeElement();
    for (uint32_t t = 0; t < 6; ++t) {
        types.GetCityType(t)->Set(CityTypeField::id, static_cast<int32_t>(t));
        types.GetCityType(t)->SetText(CityTypeField::description, "gold +%d%%");
    }
    EXPECT_EQ(types.GetCityType(3)->GetDescription(), "gold +25%");
    EXPECT_EQ(types.GetCityType(2)->GetDescription(), "gold +%d%%");
    EXPECT_EQ(types.GetCityType(6), nullptr);
}

TEST_F(CityRecords, CityTypeDescriptionIsNeverAFormat) {
    Param(373, 25);
    CCityType* type = db->GetCityTypeElement().GetCityType(3);
    type->Set(CityTypeField::id, 3);
    // Conversions the data must not steer: shown as they stand, the one number filled.
    type->SetText(CityTypeField::description, "%s%n%x %d %d");
    EXPECT_EQ(type->GetDescription(), "%s%n%x 25 %d");
}

}  // namespace
