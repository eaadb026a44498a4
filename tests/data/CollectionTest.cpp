/*
 * Pins down the layout and look-up rules of the game database and of the adjust-parameter table
 * with GoogleTest. A table of expected rows is matched by index against the list a new CGameData
 * returns, so the order of the collections is tested along with their sizes. Further tests write
 * raw bytes or fields into records and read them back through the wrappers, the block lists or the
 * look-up functions. The database tests each get their own CGameData from the fixture, while the
 * adjust-parameter tests work on one table shared by the whole process and clear it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "data/AdjustParam.h"
#include "data/GameData.h"

namespace {

// Expected properties of one collection. A section of 0 means there is no scenario section to look
// up, and kind is compared in the table test only for rows with variable set to false, as a
// variable collection has no object to ask before its count is set.
struct Row {
    const char* name;
    uint32_t capacity;
    uint32_t recordBytes;
    uint16_t section;
    int kind;
    bool variable;
};

// The 51 collections in the order the database holds them.
const Row kRows[] = {
    {"CCityElement", 40, 248, 130, 3, false},
    {"CCityTypeElement", 6, 128, 132, 5, false},
    {"CDistrictElement", 40, 84, 133, 10, false},
    {"CForceElement", 40, 800, 135, 6, false},
    {"CGunzeiElement", 42, 100, 138, 13, false},
    {"CItemElement", 300, 76, 143, 12, false},
    {"CButaiElement", 1500, 32, 129, 14, false},
    {"CKingdomElement", 43, 100, 144, 9, false},
    {"CPersonElement", 1500, 292, 146, 2, false},
    {"CRankElement", 82, 104, 147, 11, false},
    {"CActionUnitElement", 1300, 80, 128, 15, false},
    {"CHouseElement", 480, 20, 141, 16, false},
    {"CHouseDesignElement", 40, 92, 142, 17, false},
    {"CHisakuElement", 256, 140, 140, 18, true},
    {"CHeikaElement", 256, 160, 139, 19, true},
    {"CResultElement", 480, 32, 148, 20, false},
    {"CSingleCombatCardElement", 8, 68, 150, 21, false},
    {"CSkillElement", 20, 136, 151, 22, false},
    {"CTacticsElement", 256, 168, 152, 23, true},
    {"CTechnologyElement", 22, 244, 153, 24, false},
    {"CNetUserCardElement", 1000, 24, 0, 38, true},
    {"CNetUserItemElement", 1000, 8, 0, 39, true},
    {"CNetUserHisakuElement", 256, 8, 0, 40, true},
    {"CNetUserPartsElement", 1000, 16, 0, 41, true},
    {"CNetUserCardGetElement", 1000, 8, 0, 42, true},
    {"CNetHistoryElement", 20, 176, 0, 46, true},
    {"CNetRankingElement", 100, 176, 0, 54, true},
    {"CNetCardElement", 1000, 79, 0, 50, true},
    {"CNetItemElement", 1000, 152, 0, 51, true},
    {"CNetPartsElement", 1000, 41, 0, 52, true},
    {"CNetComposeElement", 1000, 16, 0, 53, true},
    {"CBattekiTrainingElement", 50, 56, 165, 32, false},
    {"CBattekiPersonElement", 10, 160, 0, 31, false},
    {"CBattekiExpeditionElement", 50, 100, 166, 33, false},
    {"CKaisouDataKindElement", 100, 56, 157, 28, false},
    {"CKaisouDataElement", 120, 232, 156, 27, false},
    {"CPetitionElement", 100, 72, 159, 30, false},
    {"CMakeNameElement", 400, 44, 155, 25, false},
    {"CMakePersonElement", 300, 4, 0, 26, false},
    {"CPersonBiographyElement", 200, 1024, 0, 34, false},
    {"CMakeItemElement", 50, 4, 0, 56, false},
    {"CItemBiographyElement", 50, 104, 0, 57, false},
    {"CCityTechElement", 37, 224, 169, 58, true},
    {"CForeignerElement", 6, 364, 170, 59, true},
    {"CForeignerGunzeiElement", 6, 80, 172, 60, false},
    {"CComboElement", 256, 24, 174, 61, true},
    {"CForeignerCityElement", 6, 272, 187, 62, false},
    {"CForeignerDistrictElement", 6, 64, 189, 63, false},
    {"CForeignerForceElement", 6, 800, 184, 64, false},
    {"CCityTechEntityElement", 480, 20, 194, 65, true},
    {"CEventSaveDataElement", 1, 1016, 134, 29, false},
};

// GoogleTest builds a new fixture object for each test, so records and counts changed in one test
// never reach the next.
class Collections : public ::testing::Test {
protected:
    std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
};

TEST_F(Collections, TheDatabaseHoldsThe51CollectionsInOrder) {
    const auto cols = data->Collections();
    // Must stop the test on a mismatch: the loop indexes kRows with the position in cols and would
    // otherwise run past its end.
    ASSERT_EQ(cols.size(), std::size(kRows));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const Row& r = kRows[i];
        CElement& e = *cols[i];
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(e.Name(), r.name);
        EXPECT_EQ(e.GetCapacity(), r.capacity);
        EXPECT_EQ(e.GetRecordSize(), r.recordBytes);
        EXPECT_EQ(e.ScenarioSection(), r.section);
        EXPECT_EQ(e.IsVariable(), r.variable);
        if (r.variable) {
            // Nothing loaded: every look-up is null until a count is set.
            EXPECT_EQ(e.GetObject(0), nullptr);
        } else {
            // An assertion rather than an expectation, because the next line dereferences this
            // pointer.
            ASSERT_NE(e.GetObject(0), nullptr);
            EXPECT_EQ(static_cast<int>(e.GetObject(0)->GetKind()), r.kind);
            EXPECT_NE(e.GetObject(r.capacity - 1), nullptr);
        }
        // Out of range: the capacity itself, -1 and any negative id.
        EXPECT_EQ(e.GetObject(r.capacity), nullptr);
        // As unsigned values, -1 becomes 4294967295 and -5 becomes 4294967291, both far above any
        // capacity in the table.
        EXPECT_EQ(e.GetObject(static_cast<uint32_t>(-1)), nullptr);
        EXPECT_EQ(e.GetObject(static_cast<uint32_t>(-5)), nullptr);
        // Several rows share section 0, so the reverse look-up has one right answer only for the
        // other numbers, which are unique in the table.
        if (r.section) {
            EXPECT_EQ(data->FindCollectionBySection(r.section), &e);
        }
    }
}

// The record blocks of the fixed collections with a scenario section.
struct Block {
    // A view of one block inside a database. It owns nothing, so the bytes pointer is good only
    // while that CGameData lives.
    const char* name;
    uint8_t* bytes;
    uint32_t size;
};
// Gathers the blocks in collection order. One collection may add several blocks or none, so an
// index into the result is not an index into Collections(). The pointers are writable although the
// database is passed as const, and the tests use this to overwrite records directly.
std::vector<Block> FixedBlocks(const CGameData& db) {
    std::vector<Block> out;
    for (CElement* e : db.Collections()) {
        if (e->IsVariable()) continue;
        // A new list for each collection lets every block in it be labelled with that collection's
        // name.
        SaveBlockList list;
        e->AppendScenarioSections(list);
        for (int i = 0; i < list.Count(); ++i) out.push_back({e->Name(), list[i].data, list[i].size});
    }
    return out;
}

bool AllBytesAre(const Block& block, uint8_t value) {
    return std::all_of(block.bytes, block.bytes + block.size, [value](uint8_t b) { return b == value; });
}

// The size test comes first and short-circuits, so memcmp never reads beyond the smaller block.
bool SameBytes(const Block& a, const Block& b) { return a.size == b.size && std::memcmp(a.bytes, b.bytes, a.size) == 0; }

// A database starts with every record zero (the action units marked free), also in memory
// another database filled and gave back; CopyRecordsFrom copies whole blocks and Clear sets
// every byte of a block again.
TEST_F(Collections, RecordBlocksStartAsNewAndClearAndCopyWholeBlocks) {
    const auto reference = FixedBlocks(*data);
    auto filled = std::make_unique<CGameData>();
    const auto filledBlocks = FixedBlocks(*filled);
    ASSERT_EQ(filledBlocks.size(), reference.size());
    // Guards against an empty list, with which all the loops below would pass without checking
    // anything.
    ASSERT_GT(filledBlocks.size(), 20u);
    for (const Block& b : filledBlocks) std::memset(b.bytes, 0xA5, b.size);
    // Frees the patterned memory before the next database is allocated, so the allocator may hand
    // it out again. The pointers in filledBlocks dangle from here on and must not be used.
    filled.reset();
    auto fresh = std::make_unique<CGameData>();
    const auto freshBlocks = FixedBlocks(*fresh);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const Block& b = freshBlocks[i];
        // New action units are not all zero because of their free mark, so they are compared with
        // the untouched database instead.
        if (std::string_view(b.name) == "CActionUnitElement") {
            EXPECT_TRUE(SameBytes(b, reference[i])) << b.name;
        } else {
            EXPECT_TRUE(AllBytesAre(b, 0)) << b.name;
        }
    }

    auto other = std::make_unique<CGameData>();
    for (const Block& b : FixedBlocks(*other)) std::memset(b.bytes, 0x3C, b.size);
    for (std::size_t i = 0; i < other->Collections().size(); ++i)
        fresh->Collections()[i]->CopyRecordsFrom(*other->Collections()[i]);
    // freshBlocks was taken before the copy, so this also shows that the bytes arrive in the
    // existing blocks and the storage is not swapped.
    for (const Block& b : freshBlocks) EXPECT_TRUE(AllBytesAre(b, 0x3C)) << b.name;
    for (CElement* e : fresh->Collections()) e->Clear();
    // The reference is cleared too, so both sides are in the state Clear leaves. Any 0x3C byte
    // that survived in fresh would show as a difference.
    for (CElement* e : data->Collections()) e->Clear();
    for (std::size_t i = 0; i < reference.size(); ++i)
        EXPECT_TRUE(SameBytes(freshBlocks[i], reference[i])) << "cleared " << freshBlocks[i].name;
}

TEST_F(Collections, VariableCollectionsLookUpBelowTheirCountOnly) {
    CHisakuElement& h = data->GetHisakuElement();
    // A count of 5 makes indexes 0 to 4 valid, so 4 is found and 5 is not.
    h.SetCount(5);
    EXPECT_NE(h.GetHisaku(4), nullptr);
    EXPECT_EQ(h.GetHisaku(5), nullptr);
    EXPECT_EQ(static_cast<int>(h.GetHisaku(4)->GetKind()), 18);
    h.SetCount(1000);  // capped at the capacity
    EXPECT_EQ(h.GetCount(), 256u);
    EXPECT_EQ(h.GetHisaku(256), nullptr);

    CNetCardElement& cards = data->GetNetCardElement();
    std::vector<uint8_t> two(2 * 79, 7);
    EXPECT_TRUE(cards.Fill(two.data(), 2));
    EXPECT_NE(cards.GetNetCard(1), nullptr);
    EXPECT_EQ(cards.GetNetCard(2), nullptr);
    // The buffer really holds 1001 records of 79 bytes, so the refusal comes from the count.
    // Unlike SetCount, which caps, Fill rejects the whole call and the two earlier records stay.
    std::vector<uint8_t> many(1001 * 79, 1);
    EXPECT_FALSE(cards.Fill(many.data(), 1001));  // over the capacity: ignored
    EXPECT_EQ(cards.GetCount(), 2u);
}

TEST_F(Collections, WrappersKeepTheirSlotAndSeeTheirRecord) {
    CPerson* p = data->GetPersonElement().GetPerson(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Record(), data->GetPersonElement().RecordBytes(7));
    // Wrapper pointers held across a reset must stay usable: same object, same slot, same record
    // address.
    data->ResetGameData();
    EXPECT_EQ(data->GetPersonElement().GetPerson(7), p);
    EXPECT_EQ(p->Record(), data->GetPersonElement().RecordBytes(7));
    // Force wrappers see both records.
    CForce* f = data->GetForceElement().GetForce(3);
    EXPECT_EQ(f->StateRecord(), data->GetForceElement().StateBytes(3));
}

TEST_F(Collections, ValidityRules) {
    CPerson* p = data->GetPersonElement().GetPerson(1);
    p->Set(PersonField::id, 1);
    EXPECT_FALSE(p->IsValid());  // both names empty, even with the id set
    p->SetText(PersonField::givenName, "A");
    EXPECT_TRUE(p->IsValid());

    CItem* item = data->GetItemElement().GetItem(3);
    EXPECT_FALSE(item->IsValid());
    item->SetText(ItemField::name, "X");
    EXPECT_TRUE(item->IsValid());

    CForce* f = data->GetForceElement().GetForce(0);
    // Records start as zero, so the "no ruler" value of -1 has to be written before it can be
    // tested.
    f->Set(ForceField::ruler, -1);
    EXPECT_FALSE(f->IsValid());
    f->Set(ForceField::ruler, 12);
    EXPECT_TRUE(f->IsValid());

    CDistrict* d = data->GetDistrictElement().GetDistrict(0);
    d->Set(DistrictField::force, -1);
    EXPECT_FALSE(d->IsValid());
    d->Set(DistrictField::force, 2);
    EXPECT_TRUE(d->IsValid());
}

TEST_F(Collections, ActionUnitsStartFree) {
    // The first, a middle and the last of the 1300 units.
    for (uint32_t u : {0u, 650u, 1299u}) EXPECT_FALSE(data->GetActionUnitElement().GetActionUnit(u)->InUse());
}

TEST_F(Collections, SaveBodyOrderAndSizes) {
    // Variable collections are saved by count, not capacity: 60 of 256 plans give 60 * 140 = 8400
    // bytes. The counts must be set before the blocks are collected.
    data->GetHisakuElement().SetCount(60);
    data->GetHeikaElement().SetCount(18);
    data->GetTacticsElement().SetCount(20);
    data->GetCityTechElement().SetCount(37);
    data->GetForeignerElement().SetCount(6);
    data->GetComboElement().SetCount(10);
    data->GetCityTechEntityElement().SetCount(100);
    SaveBlockList blocks;
    data->CollectSaveBlocks(blocks);
    // Fixed collections appear at full capacity, such as 1300 * 80 = 104000 for the action units
    // and 1500 * 292 = 438000 for the persons. The created names are an exception, with one
    // 44-byte record out of 400. The order of the entries is part of the check.
    const uint32_t expected[] = {
        668,      788,          // scenario header, progress
        104000,   48000,        // action units, butai
        9920,     768,   3360,  // cities, city types, districts
        32000,    7680,         // forces: main and state records
        4200,     9600,  3680,  // gunzei, facilities, facility designs
        60 * 140, 18 * 160,     // secret plans, troop types (counts)
        22800,    4300,  438000, 8528, 15360, 544, 2720,  // treasures .. skills
        20 * 168, 5368,         // tactics (count), technologies
        5600,     27840, 1016,  // recollection kinds, recollections, event save data
        44,                     // the first created-names record
        204800,   5000,  1600,  2800, 5200,  // biographies, expeditions, candidates, trainings, treasure biographies
        37 * 224, 6 * 364, 480, 10 * 24, 1632, 384,  // city techs .. foreign districts
        4800,     1152,         // foreign forces: main and state records
        100 * 20,               // city-technology entities
    };
    ASSERT_EQ(blocks.Count(), static_cast<int>(std::size(expected)));
    uint64_t total = 0;
    for (int i = 0; i < blocks.Count(); ++i) {
        EXPECT_EQ(blocks[i].size, expected[i]) << "block " << i;
        total += expected[i];
    }
    // The reported body size must equal the sum of all blocks, header and progress included.
    EXPECT_EQ(data->SaveBodyBytes(), total);
}

TEST(AdjustParamTable, LookUpsOutsideTheTableReadZero) {
    CAdjustParamElement& t = GetAdjustParamElement();
    // The table outlives a single test, so values left by another one are wiped first.
    t.Clear();
    t.Reset();  // no balance file reachable: the table keeps its zeros
    // 1190 is the last valid index, as the table has 1191 records.
    WriteFieldRaw(t.RecordBytes(1190), AdjustParamField::value, 77);
    WriteFieldRaw(t.RecordBytes(0), AdjustParamField::value, static_cast<uint32_t>(-4));
    EXPECT_EQ(GetAdjustParamValue(1190), 77);
    EXPECT_EQ(GetAdjustParamValue(1191), 0);
    EXPECT_EQ(GetAdjustParamValue(-1), 0);
    EXPECT_EQ(GetAdjustParamValue(0), -4);
    // The divisor look-up turns values unfit for dividing into 1: index 0 holds -4 and index 5
    // holds 0, while 77 passes through unchanged.
    EXPECT_EQ(GetAdjustParamDivisor(0), 1);
    EXPECT_EQ(GetAdjustParamDivisor(5), 1);
    EXPECT_EQ(GetAdjustParamDivisor(1190), 77);
    EXPECT_EQ(t.GetAdjustParam(1191), nullptr);
}

TEST(AdjustParamTable, OnlinePayloadReplacesTheStart) {
    CAdjustParamElement& t = GetAdjustParamElement();
    t.Clear();
    // Record 2 lies just behind the two-record payload and must survive it.
    WriteFieldRaw(t.RecordBytes(2), AdjustParamField::value, 33);
    // A 24-byte header followed by two 8-byte records, each with its value in the last four bytes,
    // hence the offsets 24 + 4 and 24 + 12. The online count follows from the size: (40 - 24) / 8
    // = 2.
    std::vector<uint8_t> reply(24 + 16, 0);
    StoreWordLE(reply.data() + 24 + 4, 11);
    StoreWordLE(reply.data() + 24 + 12, 22);
    EXPECT_TRUE(t.SetFromBuffer(static_cast<uint32_t>(reply.size()), reply.data()));
    EXPECT_EQ(GetAdjustParamValue(0), 11);
    EXPECT_EQ(GetAdjustParamValue(1), 22);
    EXPECT_EQ(GetAdjustParamValue(2), 33);
    EXPECT_EQ(t.GetOnlineCount(), 2u);
    // Too short, or a payload longer than the table: nothing changes.
    EXPECT_FALSE(t.SetFromBuffer(23, reply.data()));
    // 9528 bytes are the full 1191 records of 8 bytes, so this payload is one record too long. Its
    // filler of 1 would change value 0 if any part were copied.
    std::vector<uint8_t> big(24 + 9528 + 8, 1);
    EXPECT_FALSE(t.SetFromBuffer(static_cast<uint32_t>(big.size()), big.data()));
    EXPECT_EQ(GetAdjustParamValue(0), 11);
    EXPECT_EQ(t.GetOnlineCount(), 2u);
}

}  // namespace
