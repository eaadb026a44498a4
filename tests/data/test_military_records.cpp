// Troop types, tactics, skills and techniques: field tables, look-ups, online
// fills, comparisons and the tactic formulas on fake battle units.
#include <gtest/gtest.h>

#include <cstring>

#include "data/files/ScenarioFile.h"
#include "tests/data/RecordFieldCheck.h"
#include "tests/data/RecordTestDb.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"

namespace {

// The layouts of the four record kinds are pinned here by word and bit, and their texts by byte
// offset and size. A field that moves would misread records already stored in files.
TEST(MilitaryFields, Tables) {
    using namespace HeikaField;
    // The signed fields use their full width: attack has bits 7-17, eleven bits, hence -1024 to
    // 1023. No row has a none value, unlike the id fields of the force records. The flags are
    // unsigned, so a two-bit flag runs from 0 to 3.
    const std::vector<FieldRow> heika = {
        {&id, 0, 0, 7, true, -128, 127, kNoNone},
        {&lineage, 8, 0, 6, true, -64, 63, kNoNone},
        {&attack, 8, 7, 17, true, -1024, 1023, kNoNone},
        {&rangedAttack, 8, 18, 28, true, -1024, 1023, kNoNone},
        {&destruction, 9, 0, 10, true, -1024, 1023, kNoNone},
        {&defense, 9, 11, 21, true, -1024, 1023, kNoNone},
        {&mobility, 9, 22, 29, true, -128, 127, kNoNone},
        {&range, 10, 0, 7, true, -128, 127, kNoNone},
        {&preAttackTime, 10, 8, 25, true, -131072, 131071, kNoNone},
        {&postAttackTime, 11, 0, 17, true, -131072, 131071, kNoNone},
        {&heikaValue12, 12, 0, 17, false, 0, 262143, kNoNone},
        {&heikaFlagA, 34, 0, 0, false, 0, 1, kNoNone},
        {&specialAttack, 34, 1, 8, true, -128, 127, kNoNone},
        {&heikaFlagB, 34, 9, 10, false, 0, 3, kNoNone},
        {&heikaFlagC, 34, 11, 12, false, 0, 3, kNoNone},
        {&heikaFlagD, 35, 8, 8, false, 0, 1, kNoNone},
        {&figureCode, 34, 13, 20, true, -128, 127, kNoNone},
        {&formationKind, 35, 0, 7, false, 0, 255, kNoNone},
    };
    for (const FieldRow& row : heika) {
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, CHeika::kRecordBytes);
    }
    ExpectRowsCover(HeikaField::kAll, heika);
    for (const TextRow& t : {TextRow{&name, 4, 9}, TextRow{&reading, 13, 39}, TextRow{&description, 52, 84}})
        CheckTextRow(t, CHeika::kRecordBytes);

    std::vector<FieldRow> tactics = {
        {&TacticsField::id, 0, 0, 8, true, -256, 255, kNoNone},
        {&TacticsField::commandCost, 20, 0, 8, true, -256, 255, kNoNone},
        {&TacticsField::areaShape, 20, 9, 11, true, -4, 3, kNoNone},
        {&TacticsField::areaKind, 20, 12, 15, true, -8, 7, kNoNone},
        {&TacticsField::areaHeight, 21, 0, 20, true, -1048576, 1048575, kNoNone},
        {&TacticsField::areaWidth, 22, 0, 20, true, -1048576, 1048575, kNoNone},
        {&TacticsField::areaDistance, 23, 0, 20, true, -1048576, 1048575, kNoNone},
        {&TacticsField::leadershipValue, 23, 21, 28, true, -128, 127, kNoNone},
        {&TacticsField::baseEffectTime, 27, 0, 19, true, -524288, 524287, kNoNone},
        {&TacticsField::effectTimeFactor, 28, 0, 19, true, -524288, 524287, kNoNone},
        {&TacticsField::damageKind, 28, 20, 21, true, -2, 1, kNoNone},
        {&TacticsField::tacticValue27, 28, 27, 29, false, 0, 7, kNoNone},
        {&TacticsField::continuing, 34, 0, 7, false, 0, 255, kNoNone},
        {&TacticsField::tacticValue34, 34, 8, 12, false, 0, 31, kNoNone},
        {&TacticsField::lineageValues, 35, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 3},
    };
    // The eleven values are single signed bytes from byte 96 on, and the rows need word and bit.
    // The last one, i = 10, is byte 106: word 26, bits 16-23. The next word, 27, belongs to
    // baseEffectTime.
    for (int i = 0; i < 11; ++i) {
        const int byte = 96 + i;
        tactics.push_back({&TacticsField::tacticValues[i], byte / 4, (byte % 4) * 8, (byte % 4) * 8 + 7, true, -128, 127,
                           kNoNone});
    }
    // Five one-bit flags fill bits 22-26 of word 28, between damageKind in bits 20-21 and
    // tacticValue27 in bits 27-29.
    for (int i = 0; i < 5; ++i) tactics.push_back({&TacticsField::tacticFlags[i], 28, 22 + i, 22 + i, false, 0, 1, kNoNone});
    for (const FieldRow& row : tactics) {
        SCOPED_TRACE(row.field->name);
        CheckFieldRow(row, CTactics::kRecordBytes);
    }
    ExpectRowsCover(TacticsField::kCompared, tactics);
    // The texts follow each other without a gap: 4 + 11 = 15, 15 + 15 = 30, and 30 + 50 = 80,
    // which is word 20, where commandCost begins. A longer text would run into the next field.
    for (const TextRow& t : {TextRow{&TacticsField::name, 4, 11}, TextRow{&TacticsField::reading, 15, 15},
                             TextRow{&TacticsField::description, 30, 50}})
        CheckTextRow(t, CTactics::kRecordBytes);

    // Six signed bits hold -32 to 31. The four texts lie end to end from byte 4: 9, 16 and 77 are
    // each the end of the text before.
    CheckFieldRow({&SkillField::id, 0, 0, 5, true, -32, 31, kNoNone}, CSkill::kRecordBytes);
    for (const TextRow& t : {TextRow{&SkillField::name, 4, 5}, TextRow{&SkillField::reading, 9, 7},
                             TextRow{&SkillField::description, 16, 61}, TextRow{&SkillField::description2, 77, 59}})
        CheckTextRow(t, CSkill::kRecordBytes);

    // The two ability requirements and the two effect bases are arrays of whole signed words, in
    // words 49-50 and 51-52, and levelArgument follows in word 53.
    const std::vector<FieldRow> tech = {
        {&TechnologyField::id, 0, 0, 6, true, -64, 63, kNoNone},
        {&TechnologyField::lineage, 48, 0, 3, true, -8, 7, kNoNone},
        {&TechnologyField::troopType, 48, 10, 13, true, -8, 7, kNoNone},
        {&TechnologyField::requirementAbility, 49, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 2},
        {&TechnologyField::effectBase, 51, 0, 31, true, INT32_MIN, INT32_MAX, kNoNone, 2},
        {&TechnologyField::sharedLevel, 57, 0, 3, true, -8, 7, kNoNone},
        {&TechnologyField::levelArgument, 53, 8, 15, true, -128, 127, kNoNone},
    };
    for (const FieldRow& row : tech) CheckFieldRow(row, CTechnology::kRecordBytes);
    ExpectRowsCover(TechnologyField::kAll, tech);
    CheckTextRow({&TechnologyField::name, 4, 9}, CTechnology::kRecordBytes);
    CheckTextRow({&TechnologyField::reading, 13, 11}, CTechnology::kRecordBytes);
    CheckTextRow({&TechnologyField::description, 24, 61}, CTechnology::kRecordBytes);
    // Five names of 21 bytes start at 85, 106, 127, 148 and 169 and end at byte 190, just short of
    // word 48 (byte 192), where the number fields begin.
    for (int l = 0; l < 5; ++l) CheckTextRow({&TechnologyField::levelNames[l], 85 + 21 * l, 21}, CTechnology::kRecordBytes);
}

class MilitaryRecords : public RecordTestDb {};

// The number of troop types is not stored as such: 2880 bytes at 160 per record give 18. The test
// writes a scenario file, reads it back into new game data and then tries the limits of the
// look-ups.
TEST_F(MilitaryRecords, TroopTypeCountComesFromTheSectionLength) {
    // A scenario whose troop-type section is 2880 bytes yields 18 troop types.
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    // The count must be set before the file is built, since it decides how long the troop-type
    // section gets.
    db->GetHeikaElement().SetCount(18);
    std::vector<uint8_t> file = BuildScenarioFile(*db);
    ASSERT_TRUE(WriteNativeFile(ScenarioNativePath(folders.ProgramFolder(), 0), file));
    // A second, empty CGameData takes the load, so the count of 18 can come only from the file and
    // not from db.
    auto loaded = std::make_unique<CGameData>();
    CScenarioFile reader;
    ASSERT_TRUE(ReadScenarioFile(reader, 0));
    EXPECT_EQ(GetScenarioSectionSize(reader, Section::Heika), 2880u);
    ASSERT_TRUE(loaded->GetHeikaElement().LoadScenario(reader));
    EXPECT_EQ(loaded->GetHeikaElement().GetCount(), 18u);
    EXPECT_NE(loaded->GetHeikaElement().GetHeika(17), nullptr);
    EXPECT_EQ(loaded->GetHeikaElement().GetHeika(18), nullptr);
    // Even with all 256 slots loaded, the look-up serves ids 0-17 only.
    loaded->GetHeikaElement().SetCount(256);
    EXPECT_EQ(loaded->GetHeikaElement().GetHeika(18), nullptr);
    CTacticsElement& tactics = loaded->GetTacticsElement();
    tactics.SetCount(256);
    EXPECT_NE(tactics.GetTactics(254), nullptr);
    EXPECT_EQ(tactics.GetTactics(255), nullptr);
    EXPECT_EQ(loaded->GetSkillElement().GetSkill(20), nullptr);
    EXPECT_EQ(loaded->GetTechnologyElement().GetTechnology(22), nullptr);
}

// GetCategory goes by the id field, not by the slot: slot 0 is given one id after another and
// answers for each.
TEST_F(MilitaryRecords, CategoriesAndSkillKinds) {
    CHeika& h = *db->GetHeikaElement().Slot(0);
    // Ids 5, 6 and 7 share category 2; ids 3, 4 and 8 to 11 have one each. The other ids, and -1,
    // have no category and give -1, so a caller must check before using the result as an index.
    const int32_t expected[] = {-1, -1, -1, 0, 1, 2, 2, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1};
    for (int32_t i = 0; i < 18; ++i) {
        h.Set(HeikaField::id, i);
        EXPECT_EQ(h.GetCategory(), expected[i]) << i;
    }
    h.Set(HeikaField::id, -1);
    EXPECT_EQ(h.GetCategory(), -1);
    // The two kinds overlap. Skills 18 and 19 are both battle and strategic, so one answer cannot
    // be taken as the opposite of the other. Ids -1 and 20 belong to neither.
    for (int32_t id = -1; id <= 20; ++id) {
        EXPECT_EQ(CSkill::IsBattleSkill(id), id >= 10 && id <= 19) << id;
        EXPECT_EQ(CSkill::IsStrategicSkill(id), (id >= 0 && id <= 9) || id == 18 || id == 19) << id;
    }
    CSkill& s = *db->GetSkillElement().GetSkill(19);
    s.Set(SkillField::id, 19);
    // The member forms read the id from the record, which is why it is set first.
    EXPECT_TRUE(s.IsBattleSkill());
    EXPECT_TRUE(s.IsStrategicSkill());
}

TEST_F(MilitaryRecords, TechniqueLevelTextsAndEffects) {
    // The bonus parameter is 315 + level, so these three serve levels 0, 2 and 4.
    Param(315, 10);
    Param(317, 30);
    Param(319, 50);
    CTechnology& t = *db->GetTechnologyElement().GetTechnology(3);
    t.Set(TechnologyField::levelArgument, 4);
    // Only the first three names are usable as they are: plain text, a number, and a number
    // followed by an escaped percent sign. The last two, with a letter after the number or a lone
    // percent sign at the end, are not accepted as formats.
    const char* names[] = {"plain", "Lv+%d", "Up Lv+%d%%", "Lv+%dx", "Lv+%d%"};
    for (int l = 0; l < 5; ++l) t.SetText(TechnologyField::levelNames[l], names[l]);
    struct Case {
        int level;
        bool format;
        const char* text;
    };
    // An accepted format gets levelArgument, 4, put in, and the doubled percent sign comes out as
    // one. A name that is not accepted is returned unchanged instead of being formatted, so a
    // stray percent sign in the data never reaches the formatting. Levels outside 0-4 give an
    // empty text.
    const Case cases[] = {{0, false, "plain"}, {1, true, "Lv+4"}, {2, true, "Up Lv+4%"}, {3, false, "Lv+%dx"},
                          {4, false, "Lv+%d%"}, {5, false, ""},   {-1, false, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.HasLevelFormat(c.level), c.format) << c.level;
        EXPECT_EQ(t.GetLevelText(c.level), c.text) << c.level;
    }
    t.Set(TechnologyField::effectBase, 7, 0);
    t.Set(TechnologyField::effectBase, -2, 1);
    struct Effect {
        int level, index;
        int32_t value;
    };
    // The value is effectBase[index] plus the level's parameter: 7 + 10 = 17 and -2 + 30 = 28.
    // Each part falls away on its own when its number is out of range, so level 5 leaves the base
    // 7, and index 2 or -1 leaves the parameter, 50 or 30.
    const Effect effects[] = {{0, 0, 17}, {2, 1, 28}, {4, 2, 50}, {5, 0, 7}, {-1, 1, -2}, {2, -1, 30}};
    for (const Effect& e : effects) EXPECT_EQ(t.GetEffectValue(e.level, e.index), e.value) << e.level << "/" << e.index;
    // Level names, argument and effects do not make a technique valid; a name does.
    EXPECT_FALSE(t.IsValid());
    t.SetText(TechnologyField::name, "T");
    EXPECT_TRUE(t.IsValid());
}

TEST_F(MilitaryRecords, TacticValuesLineagesAndComparison) {
    CHeikaElement& heika = db->GetHeikaElement();
    heika.SetCount(18);
    // Troop type 2 gets a lineage that has a value in the tactic, and type 3 one beyond the three
    // entries. Type 0 keeps lineage 0.
    heika.GetHeika(2)->Set(HeikaField::lineage, 1);
    heika.GetHeika(3)->Set(HeikaField::lineage, 3);
    CTacticsElement& tactics = db->GetTacticsElement();
    tactics.SetCount(10);
    CTactics& t = *tactics.GetTactics(4);
    t.Set(TacticsField::id, 4);
    for (int i = 0; i < 3; ++i) t.Set(TacticsField::lineageValues, 100 + i, i);
    // The argument is a troop type id, not a lineage. Type 2 leads to lineage 1 and so to entry 1
    // of lineageValues, which is 101.
    EXPECT_EQ(t.GetHeikaValue(2), 101);
    EXPECT_EQ(t.GetHeikaValue(3), 0);   // lineage outside 0-2
    EXPECT_EQ(t.GetHeikaValue(0), 100);
    EXPECT_EQ(t.GetHeikaValue(18), 0);  // no such troop type
    // The values run from -5 to 5, so a byte read as unsigned would show at once.
    for (int i = 0; i < 11; ++i) t.Set(TacticsField::tacticValues[i], -5 + i);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(t.GetTacticValue(i), -5 + i);
    EXPECT_EQ(t.GetTacticValue(11), 0);

    std::vector<uint8_t> copy(168);
    t.CopyTo(copy.data());
    EXPECT_EQ(CTactics::SameData(copy.data(), t.Record()), 1);
    EXPECT_EQ(tactics.SameAsStored(copy.data()), 1);
    WriteText(copy.data(), TacticsField::name, "other");  // texts are not compared
    // A different lineage value still counts as the same tactic, just as the texts do. Two tactics
    // that compare equal may therefore differ in what GetHeikaValue gives.
    WriteFieldRaw(copy.data(), TacticsField::lineageValues, 9, 0);
    EXPECT_EQ(tactics.SameAsStored(copy.data()), 1);
    for (const FieldSpec* f : TacticsField::kCompared) {
        // The id is left out of this loop because SameAsStored uses it to find the stored tactic;
        // an id without one is tried further down.
        if (f == &TacticsField::id) continue;
        // Each round starts from a new copy, so exactly one compared field differs and a field
        // that the comparison forgets is reported by name.
        std::vector<uint8_t> changed = copy;
        WriteFieldRaw(changed.data(), *f, static_cast<uint32_t>(ReadField(changed.data(), *f) + 1));
        EXPECT_EQ(CTactics::SameData(changed.data(), t.Record()), 0) << f->name;
    }
    // The two comparisons answer null differently: SameData counts a missing record as the same,
    // SameAsStored counts it as different.
    EXPECT_EQ(CTactics::SameData(nullptr, t.Record()), 1);
    EXPECT_EQ(tactics.SameAsStored(nullptr), 0);
    // Only ten tactics are loaded, so id 200 has nothing to be compared with. A result of 1 thus
    // does not prove that the tactic is stored.
    WriteFieldRaw(copy.data(), TacticsField::id, 200);  // no stored tactic 200: counts as the same
    EXPECT_EQ(tactics.SameAsStored(copy.data()), 1);

    // The filler 0xAB makes sure the match below comes from the copy. Record 4 is expected at 4 x
    // 168 = 672.
    std::vector<uint8_t> all(256 * 168, 0xAB);
    tactics.CopyAllTo(all.data());
    EXPECT_EQ(std::memcmp(all.data() + 4 * 168, t.Record(), 168), 0);
    std::vector<uint8_t> fresh(168, 0);
    // The whole record is replaced, id included: it was 4 and now reads 0.
    t.CopyFrom(fresh.data());
    EXPECT_EQ(t.Get(TacticsField::id), 0);
}

// An online entry has a byte layout of its own, which the fill translates field by field into the
// stored record. Whatever the entry does not carry stays as it was.
TEST_F(MilitaryRecords, OnlineReplacements) {
    CHeikaElement& heika = db->GetHeikaElement();
    heika.SetCount(18);
    heika.GetHeika(0)->SetText(HeikaField::name, "keep");
    std::vector<uint8_t> e(39, 0);
    e[0] = 3;
    // Single bytes are signed: 0xFB is 251 - 256 = -5.
    e[4] = 0xFB;  // mobility -5
    e[5] = 6;
    // Two-byte values have the low byte first: 0x2C, 0x01 is 0x012C = 300, and 0xF6, 0xFF is
    // 0xFFF6, which is -10 as a signed number.
    e[12] = 0x2C; e[13] = 0x01;  // attack 300
    e[14] = 0xF6; e[15] = 0xFF;  // ranged attack -10
    e[16] = 7;
    e[18] = 9;
    StoreWordLE(e.data() + 20, 1234);
    StoreWordLE(e.data() + 24, static_cast<uint32_t>(-77));
    StoreWordLE(e.data() + 28, 99);
    e[32] = 2;
    e[33] = 5;
    e[34] = 0x11;
    e[36] = 3;
    e[38] = 1;
    // A count of 257 exceeds the 256 slots, and two entries would need 78 bytes where 39 are
    // given. Both calls must refuse before the good one is made.
    EXPECT_FALSE(heika.FillFromOnline(e, 257));
    EXPECT_FALSE(heika.FillFromOnline(e, 2));  // entries too short
    ASSERT_TRUE(heika.FillFromOnline(e, 1));
    // The fill sets the count to the number of entries, so the 18 troop types loaded before shrink
    // to one.
    EXPECT_EQ(heika.GetCount(), 1u);
    const CHeika& h = *heika.GetHeika(0);
    struct Expect {
        const FieldSpec* field;
        int32_t value;
    };
    // The flag bytes above are 5, 3 and 1, yet the flags read 1 or 0. heikaFlagB has room for a 3,
    // so the fill stores whether a flag is set and not the byte itself. specialAttack does take
    // its byte whole: 0x11 is 17.
    const Expect he[] = {{&HeikaField::id, 3},           {&HeikaField::mobility, -5},    {&HeikaField::range, 6},
                         {&HeikaField::attack, 300},     {&HeikaField::rangedAttack, -10}, {&HeikaField::destruction, 7},
                         {&HeikaField::defense, 9},      {&HeikaField::preAttackTime, 1234}, {&HeikaField::postAttackTime, -77},
                         {&HeikaField::heikaValue12, 99}, {&HeikaField::lineage, 2},      {&HeikaField::heikaFlagA, 1},
                         {&HeikaField::specialAttack, 17}, {&HeikaField::heikaFlagB, 1},  {&HeikaField::heikaFlagC, 0},
                         {&HeikaField::heikaFlagD, 1}};
    for (const Expect& x : he) EXPECT_EQ(h.Get(*x.field), x.value) << x.field->name;
    EXPECT_EQ(h.GetText(HeikaField::name), "keep");

    CTacticsElement& tactics = db->GetTacticsElement();
    tactics.SetCount(5);
    CTactics& keep = *tactics.GetTactics(0);
    // The entry has no place for areaKind and lineageValues, so these two are set beforehand and
    // must come through the fill unchanged.
    keep.Set(TacticsField::areaKind, 5);
    keep.Set(TacticsField::lineageValues, 66, 1);
    std::vector<uint8_t> t(60, 0);
    StoreWordLE(t.data(), 12);
    StoreWordLE(t.data() + 4, 100);
    StoreWordLE(t.data() + 8, static_cast<uint32_t>(-200));
    StoreWordLE(t.data() + 12, 300);
    StoreWordLE(t.data() + 16, 40);
    StoreWordLE(t.data() + 20, 6);
    t[24] = 30;
    t[25] = 2;
    t[27] = 0xFE;
    // Bytes 28-38 carry the eleven tactic values in order, here 1 to 11.
    for (int i = 0; i < 11; ++i) t[static_cast<std::size_t>(28 + i)] = static_cast<uint8_t>(i + 1);
    t[39] = 1;
    t[40] = 1;
    // A flag byte of 9 is expected back as 1, and so is the 4 for continuing, although that field
    // is eight bits wide. The neighbours tacticValue27 and tacticValue34 are numbers and keep
    // their 5 and 17.
    t[44] = 9;
    t[45] = 5;
    t[51] = 4;
    t[52] = 17;
    EXPECT_FALSE(tactics.FillFromOnline(t, 300));
    ASSERT_TRUE(tactics.FillFromOnline(t, 1));
    EXPECT_EQ(tactics.GetCount(), 1u);
    const Expect te[] = {{&TacticsField::id, 12},          {&TacticsField::areaHeight, 100}, {&TacticsField::areaWidth, -200},
                         {&TacticsField::areaDistance, 300}, {&TacticsField::baseEffectTime, 40},
                         {&TacticsField::effectTimeFactor, 6}, {&TacticsField::commandCost, 30}, {&TacticsField::areaShape, 2},
                         {&TacticsField::leadershipValue, -2}, {&TacticsField::damageKind, 1},
                         {&TacticsField::tacticFlags[0], 1}, {&TacticsField::tacticFlags[1], 0},
                         {&TacticsField::tacticFlags[4], 1}, {&TacticsField::tacticValue27, 5},
                         {&TacticsField::continuing, 1},   {&TacticsField::tacticValue34, 17},
                         {&TacticsField::areaKind, 5}};
    // keep was taken before the fill and is read after it, so the fill has to write into the
    // record already in slot 0.
    for (const Expect& x : te) EXPECT_EQ(keep.Get(*x.field), x.value) << x.field->name;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(keep.GetTacticValue(i), i + 1);
    EXPECT_EQ(keep.Get(TacticsField::lineageValues, 1), 66);
}

// A battle unit as the tactic formulas see it.
struct FakeUnit final : ITacticUnit {
    // The formulas take stat2 for damage kind 0 and stat3 for kind 1, so a case can give the two
    // different values and show which one was used. The side decides between the friendly and the
    // hostile branch.
    int32_t side = 0, troops = 0, stat2 = 0, stat3 = 0;
    uint32_t flags = 0;
    FakeUnit(int32_t s, int32_t t, int32_t v2, int32_t v3, uint32_t f = 0)
        : side(s), troops(t), stat2(v2), stat3(v3), flags(f) {}
    int32_t GetSide() const override { return side; }
    int32_t GetTroopStrength() const override { return troops; }
    int32_t GetEffectiveStat2() const override { return stat2; }
    int32_t GetEffectiveStat3() const override { return stat3; }
    uint32_t GetLeaderStateFlags() const override { return flags; }
};

TEST_F(MilitaryRecords, EffectTimeFormula) {
    // This is the lowest effect time a stronger opponent can push the result down to.
    Param(245, 30);
    CTactics& t = *db->GetTacticsElement().Slot(0);
    struct Case {
        int32_t base, factor, kind;
        FakeUnit user, target;
        int32_t result;
    };
    // On the same side the floor applies to v only. With v = -40 the result is the base, 100, but
    // factor -3 with v = 100 gives -150 + 100 = -50, below zero and below parameter 245. Kind -1
    // picks no value, so v is 0. On opposite sides the third values count whatever the kind: for
    // 80 against 50, 8100 / 400 is cut to 20 before the factor is applied, giving 140.
    const Case cases[] = {
        // No base time: no effect whatever the units.
        {0, 5, 0, {0, 0, 90, 90}, {0, 0, 90, 90}, 0},
        // Same side: factor x v x v / 200 + base, v from the damage kind, at least 0.
        {100, 2, 0, {0, 0, 60, 10}, {0, 0, 0, 0}, 2 * 60 * 60 / 200 + 100},
        {100, 2, 1, {0, 0, 60, 10}, {0, 0, 0, 0}, 2 * 10 * 10 / 200 + 100},
        {100, 2, 0, {0, 0, -40, 10}, {0, 0, 0, 0}, 100},
        {100, 2, -1, {1, 0, 60, 60}, {1, 0, 0, 0}, 100},
        {100, -3, 0, {0, 0, 100, 0}, {0, 0, 0, 0}, -3 * 100 * 100 / 200 + 100},
        // Opposite sides, third values a and b: q = ((200-b)^2 - (200-a)^2) / 400.
        {100, 2, 0, {0, 0, 0, 80}, {1, 0, 0, 50}, 100 + 2 * ((150 * 150 - 120 * 120) / 400)},
        {100, 2, 1, {0, 0, 0, 50}, {1, 0, 0, 50}, 100},
        // A stronger target: q is 0 and the difference costs 100 a point, down to parameter 245.
        {100, 2, 0, {0, 0, 0, 50}, {1, 0, 0, 51}, 30},
        {500, 2, 0, {0, 0, 0, 50}, {1, 0, 0, 52}, 300},
        {500, 2, 0, {0, 0, 0, 50}, {1, 0, 0, 99}, 30},
    };
    for (const Case& c : cases) {
        t.Set(TacticsField::baseEffectTime, c.base);
        t.Set(TacticsField::effectTimeFactor, c.factor);
        t.Set(TacticsField::damageKind, c.kind);
        EXPECT_EQ(CTactics::GetEffectTime(c.user, t, c.target), c.result)
            << c.base << "/" << c.factor << "/" << c.kind << " a=" << c.user.stat3 << " b=" << c.target.stat3;
    }
}

// The order of the divisions matters, because each cuts off its remainder. The expected values are
// therefore written out as the same chain of steps and not as finished numbers.
TEST_F(MilitaryRecords, TroopEffectFormula) {
    // These four are, in the formula below, the cap on t, the 20 added to e, the divisor of the
    // troops and the final addition.
    Param(227, 15);
    Param(231, 20);
    Param(232, 1000);
    Param(233, 3);
    CTactics& t = *db->GetTacticsElement().Slot(0);
    t.Set(TacticsField::tacticValues[10], 10);  // byte 106
    struct Case {
        int32_t kind;
        FakeUnit user, target;
        int32_t result;
    };
    // result = ((e + 20) x t / 2) x 10 x m / 100 + 3, with d = min(a - b, 40) x 5, e = max(d, -19),
    // t = min(max(s / 1000, 1), 15) and m = 15 with the target's flag 0x4000, else 10.
    const Case cases[] = {
        // Opposite sides: the user's troops, a - b from the second values.
        {0, {0, 5000, 70, 0}, {1, 9000, 60, 0}, ((50 + 20) * 5 / 2) * 10 * 10 / 100 + 3},
        {0, {0, 5000, 70, 0}, {1, 9000, 60, 0, 0x4000}, ((50 + 20) * 5 / 2) * 10 * 15 / 100 + 3},
        {0, {0, 50000, 99, 0}, {1, 9000, 0, 0}, ((200 + 20) * 15 / 2) * 10 * 10 / 100 + 3},
        {0, {0, 500, 10, 0}, {1, 9000, 60, 0}, ((-19 + 20) * 1 / 2) * 10 * 10 / 100 + 3},
        {1, {0, 3000, 0, 55}, {1, 9000, 0, 50}, ((25 + 20) * 3 / 2) * 10 * 10 / 100 + 3},
        {0, {0, 3000, -30, 0}, {1, 9000, -50, 0}, ((0 + 20) * 3 / 2) * 10 * 10 / 100 + 3},
        // Same side: the target's troops, b counts 0.
        {0, {0, 1000, 30, 0}, {0, 7000, 90, 0}, ((150 + 20) * 7 / 2) * 10 * 10 / 100 + 3},
        // Another damage kind: a = b = 0.
        {-1, {0, 4000, 90, 90}, {1, 9000, 0, 0}, ((0 + 20) * 4 / 2) * 10 * 10 / 100 + 3},
    };
    for (const Case& c : cases) {
        t.Set(TacticsField::damageKind, c.kind);
        EXPECT_EQ(CTactics::GetTroopEffect(c.user, t, c.target), c.result) << c.kind << " " << c.user.stat2;
    }
    t.Set(TacticsField::damageKind, 0);

    // The result is at least 1; a divisor parameter below 1 counts as 1.
    Param(233, -1000);
    EXPECT_EQ(CTactics::GetTroopEffect(FakeUnit{0, 100, 0, 0}, t, FakeUnit{1, 0, 0, 0}), 1);
    Param(233, 0);
    // A divisor of 0 has to be replaced before the division. As 1 it leaves t = 7, still under the
    // cap of 15, and the result is 20 x 7 / 2 = 70.
    Param(232, 0);
    EXPECT_EQ(CTactics::GetTroopEffect(FakeUnit{0, 7, 0, 0}, t, FakeUnit{1, 0, 0, 0}), ((0 + 20) * 7 / 2) * 10 * 10 / 100);
    // Large values do not overflow.
    Param(227, INT32_MAX);
    t.Set(TacticsField::tacticValues[10], 127);
    EXPECT_EQ(CTactics::GetTroopEffect(FakeUnit{0, 1000000, 90, 0}, t, FakeUnit{1, 0, 0, 0, 0x4000}), INT32_MAX);
}

}  // namespace
