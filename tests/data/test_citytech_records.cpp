// City technologies, their entities, combos: field tables, look-up limits and queries.
#include <gtest/gtest.h>

#include "tests/data/RecordFieldCheck.h"
#include "tests/data/RecordTestDb.h"

namespace {

// Checks the record layouts first, without a database, then works on live records reached through
// the element containers of the test database. There a container's count is set before a record is
// fetched, since a look-up at or past the count gives null and the tests dereference the result
// directly. An entity holds only a slot and a technology id, so its name, reading, description and
// announcement come from the technology container. Combos are filled in bulk from packed bytes
// instead of field by field.
TEST(CityTechFields, Tables) {
    // A row gives the 32-bit word, the lowest and highest bit, whether the field is signed, its
    // range, its none value and, for arrays, the element count. The text rows further down count
    // in bytes: the reading starts at 25 and takes 23, ending at byte 48, which is word 12, where
    // requiredKinds begins. The description likewise runs from 76 to 204, the start of word 51.
    const std::vector<FieldRow> tech = {
        {&CityTechField::id, 0, 0, 7, true, 0, 36, kNoNone},
        {&CityTechField::requiredKinds, 12, 0, 31, true, 0, INT32_MAX, -1, 3},
        {&CityTechField::requiredLevels, 15, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 3},
        {&CityTechField::category, 18, 0, 7, true, -128, 127, kNoNone},
        {&CityTechField::priority, 51, 0, 7, true, -128, 127, kNoNone},
        {&CityTechField::announce, 51, 8, 8, false, 0, 1, kNoNone},
    };
    for (const FieldRow& row : tech) CheckFieldRow(row, CCityTech::kRecordBytes);
    ExpectRowsCover(CityTechField::kAll, tech);
    CheckTextRow({&CityTechField::name, 4, 21}, CCityTech::kRecordBytes);
    CheckTextRow({&CityTechField::reading, 25, 23}, CCityTech::kRecordBytes);
    CheckTextRow({&CityTechField::description, 76, 128}, CCityTech::kRecordBytes);

    const std::vector<FieldRow> entity = {
        {&CityTechEntityField::slotIndex, 0, 0, 11, false, 0, 4095, kNoNone},
        {&CityTechEntityField::techId, 0, 12, 19, false, 0, 255, kNoNone},
    };
    for (const FieldRow& row : entity) CheckFieldRow(row, CCityTechEntity::kRecordBytes);
    ExpectRowsCover(CityTechEntityField::kAll, entity);

    // The first three fields fill word 0 exactly, 8 + 12 + 12 bits; the flags and the four signed
    // 4-bit values share word 1.
    const std::vector<FieldRow> combo = {
        {&ComboField::comboId, 0, 0, 7, true, -128, 127, kNoNone},
        {&ComboField::partA, 0, 8, 19, true, -2048, 2047, kNoNone},
        {&ComboField::partB, 0, 20, 31, true, -2048, 2047, kNoNone},
        {&ComboField::flagA, 1, 0, 0, false, 0, 1, kNoNone},
        {&ComboField::valueA, 1, 1, 4, true, -8, 7, kNoNone},
        {&ComboField::valueB, 1, 5, 8, true, -8, 7, kNoNone},
        {&ComboField::valueC, 1, 9, 12, true, -8, 7, kNoNone},
        {&ComboField::valueD, 1, 13, 16, true, -8, 7, kNoNone},
        {&ComboField::flagB, 1, 17, 17, false, 0, 1, kNoNone},
    };
    for (const FieldRow& row : combo) CheckFieldRow(row, CCombo::kRecordBytes);
    ExpectRowsCover(ComboField::kAll, combo);
}

class CityTechRecords : public RecordTestDb {};

TEST_F(CityTechRecords, TechnologyQueries) {
    CCityTechElement& techs = db->GetCityTechElement();
    techs.SetCount(37);
    CCityTech& t = *techs.GetCityTech(12);
    EXPECT_FALSE(t.IsValid());
    t.SetText(CityTechField::name, "name");
    EXPECT_FALSE(t.IsValid());  // the reading is empty too
    t.SetText(CityTechField::reading, "yomi");
    EXPECT_TRUE(t.IsValid());
    // The middle slot is unused: -1 stands for no kind, although a level is stored beside it.
    const int32_t kinds[] = {2, -1, 9};
    const int32_t levels[] = {15, 4, 3};
    for (int i = 0; i < 3; ++i) {
        t.Set(CityTechField::requiredKinds, kinds[i], i);
        t.Set(CityTechField::requiredLevels, levels[i], i);
    }
    struct Case {
        int32_t kind;
        bool required;
        int32_t index, level;
    };
    // Asking for kind -1 must miss even though slot 1 stores -1; a plain comparison would find it
    // and return level 4.
    const Case cases[] = {{2, true, 0, 15}, {9, true, 2, 3}, {5, false, -1, -1}, {-1, false, -1, -1}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a miss has to write -1 itself to pass.
        int32_t index = 99;
        EXPECT_EQ(t.RequiresKind(c.kind, &index), c.required) << c.kind;
        EXPECT_EQ(index, c.index) << c.kind;
        EXPECT_EQ(t.GetRequiredLevel(c.kind), c.level) << c.kind;
    }
    t.Set(CityTechField::id, 12);
    EXPECT_EQ(t.GetFirstByte(), 12);
    // A long reading stops before the requirement words.
    t.SetText(CityTechField::reading, std::string(60, 'r'));
    // The 60 letters are cut to 22 plus a terminator in the 23-byte field; one byte more would
    // overwrite the first required kind, still 2 here.
    EXPECT_EQ(t.Get(CityTechField::requiredKinds, 0), 2);
    EXPECT_EQ(t.GetReading().size(), 22u);
}

// A look-up is bounded by the current count, and the combo look-up by a fixed limit as well; the
// lower of the two decides.
TEST_F(CityTechRecords, LookUpLimits) {
    CCityTechElement& techs = db->GetCityTechElement();
    techs.SetCount(10);
    EXPECT_NE(techs.GetCityTech(9), nullptr);
    EXPECT_EQ(techs.GetCityTech(10), nullptr);
    techs.SetCount(100);  // the count never passes the capacity
    EXPECT_EQ(techs.GetCount(), 37u);
    EXPECT_EQ(techs.GetCityTech(37), nullptr);

    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    // 480 entities are 40 cities times 12 slots, the same division that turns a slot into a city
    // in EntityQueries.
    entities.SetCount(480);
    EXPECT_NE(entities.GetCityTechEntity(479), nullptr);
    EXPECT_EQ(entities.GetCityTechEntity(480), nullptr);
    entities.SetCount(5);
    EXPECT_EQ(entities.GetCityTechEntity(5), nullptr);

    CComboElement& combos = db->GetComboElement();
    combos.SetCount(200);
    EXPECT_NE(combos.GetCombo(103), nullptr);
    EXPECT_EQ(combos.GetCombo(104), nullptr);  // the look-up serves 0-103 only
    // With the count at 50, below the fixed limit of 104, the count becomes the bound.
    combos.SetCount(50);
    EXPECT_EQ(combos.GetCombo(50), nullptr);
    EXPECT_NE(combos.GetCombo(49), nullptr);

    EXPECT_NE(db->GetCityTypeElement().GetCityType(5), nullptr);
    EXPECT_EQ(db->GetCityTypeElement().GetCityType(6), nullptr);
    EXPECT_NE(db->GetEventSaveDataElement().GetEventSaveData(), nullptr);
}

TEST_F(CityTechRecords, EntityQueries) {
    CCityTechElement& techs = db->GetCityTechElement();
    // Kept below 37 on purpose for the cases below: technology 36 is then a valid id whose record
    // cannot be looked up.
    techs.SetCount(20);
    CCityTech& t = *techs.GetCityTech(4);
    t.SetText(CityTechField::name, "tech");
    t.SetText(CityTechField::reading, "read");
    t.SetText(CityTechField::description, "desc");
    t.Set(CityTechField::announce, 1);
    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    entities.SetCount(480);
    CCityTechEntity& e = *entities.GetCityTechEntity(0);
    struct Case {
        int32_t slot, tech;
        int32_t city;
        bool valid;
        const char* name;
        bool announced;
    };
    // The city is the slot divided by 12: 479 gives 39, 87 gives 7, and 480 would give 40, which
    // is no city, so -1. Validity follows the technology id alone, so slot 480 stays valid while
    // ids 37 and 255 do not. Id 36 is valid but lies past the count of 20, hence the empty name.
    const Case cases[] = {
        {0, 4, 0, true, "tech", true},       {479, 4, 39, true, "tech", true}, {480, 4, -1, true, "tech", true},
        {12 * 7 + 3, 36, 7, true, "", false}, {5, 37, 0, false, "", false},     {5, 255, 0, false, "", false},
    };
    for (const Case& c : cases) {
        e.Set(CityTechEntityField::slotIndex, c.slot);
        e.Set(CityTechEntityField::techId, c.tech);
        EXPECT_EQ(e.GetCityId(), c.city) << c.slot;
        EXPECT_EQ(e.IsValid(), c.valid) << c.tech;
        EXPECT_EQ(e.GetTechName(), c.name) << c.tech;
        EXPECT_EQ(e.IsAnnounced(), c.announced) << c.tech;
    }
    // The last case left id 255 in the entity, so it has to point at technology 4 again before its
    // texts can be read.
    e.Set(CityTechEntityField::techId, 4);
    EXPECT_EQ(e.GetTechReading(), "read");
    EXPECT_EQ(e.GetTechDescription(), "desc");

    // The run-time change marks start cleared and are cleared by the reset and the month.
    e.SetChange(1, 1);
    entities.MonthTick();
    EXPECT_EQ(e.ChangeKind(), -1);
    EXPECT_EQ(e.Changed(), 0);
    // Marked afresh because the month has already cleared the first mark; otherwise the reset
    // would have nothing to clear.
    e.SetChange(0, 1);
    entities.Reset();
    EXPECT_EQ(e.ChangeKind(), -1);
}

// An entry is 14 bytes: the id in byte 0, the two parts as little-endian 16-bit values at 4 and 6,
// then one byte each from 8 to 13 for flagA, the four values and flagB. Bytes 1 to 3 reach none of
// the fields checked here.
TEST_F(CityTechRecords, CombosFromOnlineEntries) {
    CComboElement& combos = db->GetComboElement();
    std::vector<uint8_t> entries(14 * 2, 0);
    const uint8_t first[14] = {7, 0, 0, 0, 0x34, 0xF2, 0xFF, 0x0F, 3, 0x1A, 5, 6, 15, 0};
    const uint8_t second[14] = {200, 9, 9, 9, 1, 0, 2, 0, 0, 1, 2, 3, 4, 1};
    std::memcpy(entries.data(), first, 14);
    std::memcpy(entries.data() + 14, second, 14);
    EXPECT_FALSE(combos.SetFromOnline(entries, 257));
    // 27 bytes are one short of two entries, so the whole call is refused instead of taking the
    // first entry.
    EXPECT_FALSE(combos.SetFromOnline(std::span<const uint8_t>(entries.data(), 27), 2));
    ASSERT_TRUE(combos.SetFromOnline(entries, 2));
    EXPECT_EQ(combos.GetCount(), 2u);
    const CCombo& a = *combos.GetCombo(0);
    EXPECT_EQ(a.Get(ComboField::comboId), 7);
    EXPECT_EQ(a.Get(ComboField::partA), 0x234);  // low 12 bits of 0xF234
    EXPECT_EQ(a.Get(ComboField::partB), -1);     // 0xFFF read as a signed 12-bit value
    // Byte 8 holds 3, yet the one-bit field reads 1.
    EXPECT_EQ(a.Get(ComboField::flagA), 1);
    EXPECT_EQ(a.Get(ComboField::valueA), -6);  // low 4 bits of 0x1A, signed
    EXPECT_EQ(a.Get(ComboField::valueB), 5);
    EXPECT_EQ(a.Get(ComboField::valueC), 6);
    // 15 is four set bits, which a signed 4-bit field reads as -1.
    EXPECT_EQ(a.Get(ComboField::valueD), -1);
    EXPECT_EQ(a.Get(ComboField::flagB), 0);
    const CCombo& b = *combos.GetCombo(1);
    EXPECT_EQ(b.Get(ComboField::comboId), -56);  // byte 200, signed
    EXPECT_EQ(b.Get(ComboField::partB), 2);
    EXPECT_EQ(b.Get(ComboField::flagA), 0);
    EXPECT_EQ(b.Get(ComboField::flagB), 1);
    // The load also set the count to 2, so index 2 is already out of reach.
    EXPECT_EQ(combos.GetCombo(2), nullptr);
}

}  // namespace
