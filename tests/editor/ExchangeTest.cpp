// The officer pool, exchange files and their scans, export names, imports
// and the conversions of the base edition's and the previous title's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor/ExchangeFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/PreviousTitleOfficer.h"
#include "tests/editor/UserFileFixture.h"

namespace {

namespace PF = PersonField;

// Works with two stores: the database holds the officers, and the pool holds what scans read from
// exchange files. Exports go from the database to a file, scans from files into the pool, and
// imports from a pool slot into a free new officer.
class Exchange : public UserFileTest {
protected:
    CExchangePersonElement pool;
    void SetUp() override {
        UserFileTest::SetUp();
        ASSERT_TRUE(pool.Build());
    }
    // An exported file of new officer 1000 + slot.
    std::string Export(int slot) {
        std::string name;
        // Uses EXPECT because a fatal gtest assertion cannot be used in a function that returns a
        // value.
        EXPECT_EQ(WriteExchangePersonFile(*db, slot, &name), 1);
        return name;
    }
    std::string PersonFolder() const { return "EXCHANGEQZ/PERSON/"; }
};

TEST_F(Exchange, PoolSlotsAndIds) {
    EXPECT_EQ(pool.FindFreeSlot(), 0);
    // Names are C strings inside the record, so copying 2 bytes brings the terminator along with
    // the letter.
    std::memcpy(pool.GetRecord(0) + 9, "S", 2);
    EXPECT_EQ(pool.FindFreeSlot(), 1);
    std::memcpy(pool.GetRecord(1) + 4, "G", 2);  // a given name alone counts as used
    EXPECT_EQ(pool.FindFreeSlot(), 2);
    // The id fields are cut to their widths: slot 4096 reads 0 everywhere.
    EXPECT_EQ(ReadField(pool.GetRecord(4096), PF::id), 0);
    EXPECT_EQ(ReadField(pool.GetWord(4096), MakeSlotField::slotId), 0);
    EXPECT_EQ(LoadWordLE(pool.GetBiography(4096)) & 0x1FFu, 0u);
    // 4999 - 4096 = 903, so stored ids repeat across the pool. Only the slot index tells two
    // records apart, never the id inside them.
    EXPECT_EQ(ReadField(pool.GetRecord(4999), PF::id), 4999 & 0xFFF);
    EXPECT_EQ(pool.GetRecord(5000), nullptr);
    EXPECT_EQ(pool.GetRecord(-1), nullptr);
    std::vector<uint8_t> body;
    EXPECT_FALSE(pool.WriteSlot(5000, body));
    // Slot 4999 reads and writes; ids in a body never reach the slot.
    NameOfficer(1004, "Fi", "ve");
    // The last argument gives the direction: 1 copies the officer into the slot, and 0, used
    // further down, copies the slot into the officer.
    pool.CopySlot(*db, 4999, 1004, 1);
    ASSERT_TRUE(pool.WriteSlot(4999, body));
    ASSERT_EQ(body.size(), kExchangeSlotBytes);
    // The body comes from slot 4999 and now claims id 77. Reading it into slot 4096 must leave
    // that slot's own id, which is 0.
    WriteFieldRaw(body.data(), PF::id, 77);
    std::string why;
    ASSERT_TRUE(pool.ReadSlot(4096, body, &why)) << why;
    EXPECT_EQ(ReadField(pool.GetRecord(4096), PF::id), 0);
    EXPECT_TRUE(pool.IsUsed(4096));
    // An index past the end is refused even with a good body, and the reason pointer may be left
    // out.
    EXPECT_FALSE(pool.ReadSlot(5000, body));
    // Copying slot 4096 into a new officer keeps his own id and slot number.
    pool.CopySlot(*db, 4096, 1007, 0);
    EXPECT_EQ(Person(1007).Get(PF::id), 1007);
    // The name has travelled from officer 1004 through slot 4999, the body and slot 4096 to
    // officer 1007, while the ids stayed behind at each stop.
    EXPECT_EQ(Person(1007).GetText(PF::familyName), "Fi");
    EXPECT_EQ(db->GetMakePersonElement().GetMakePerson(7)->GetSlotId(), 7);
}

TEST_F(Exchange, ExportNames) {
    struct Case {
        std::string sjis, expected;
    };
    // Input is Shift-JIS and the result UTF-8. Separators, wildcards and control bytes each become
    // an underscore, leading dots and blanks are dropped, and a name with nothing left becomes a
    // single underscore. The replacement has to work on characters: a byte-wise one would split a
    // kanji whose second byte is 0x5C.
    const Case cases[] = {
        {"AbCd", "AbCd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"..  .x", "x"},
        {"", "_"},
        {"...", "_"},
        {"\x01" "a\x7f", "_a_"},
        {"\x95\x5c\x8e\xa6", "\xe8\xa1\xa8\xe7\xa4\xba"},  // 表示: the trail byte 0x5C is no separator
        {std::string(300, 'x'), std::string(200, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeExportBaseName(c.sjis), c.expected) << c.sjis;
    // The cut falls on a character boundary.
    std::string kanji;
    for (int i = 0; i < 100; ++i) kanji += "\x95\x5c";  // 3 UTF-8 bytes each
    const std::string cut = MakeExportBaseName(kanji);
    // The limit is 200 bytes and each character takes 3, so 66 fit: 66 * 3 = 198, while a 67th
    // would end at 201.
    EXPECT_EQ(cut.size(), 198u);
}

TEST_F(Exchange, ExportNumberingAndExistenceIgnoringCase) {
    // Three officers share one name, so the second and third exports must get the suffixes ~0 and
    // ~1 instead of replacing the first file.
    for (int id : {1000, 1001, 1002}) NameOfficer(id, "Ab", "Cd");
    EXPECT_EQ(ExchangeFileExists(*db, -1, 1000), 0);
    EXPECT_EQ(Export(0), "AbCd.vxrqz");
    EXPECT_EQ(ExchangeFileExists(*db, -1, 1000), 1);
    EXPECT_EQ(Export(1), "AbCd~0.vxrqz");
    EXPECT_EQ(Export(2), "AbCd~1.vxrqz");
    EXPECT_EQ(ReadUser(PersonFolder() + "AbCd~1.vxrqz").size(), kExchangeFileBytes);
    NameOfficer(1003, "XY", "z");
    // The existing file differs from XYz.vxrqz only in case and holds no valid record. Its name
    // alone is enough to push the export on to ~0.
    WriteUser(PersonFolder() + "xyZ.VXRQZ", "other");
    EXPECT_EQ(Export(3), "XYz~0.vxrqz");
}

TEST_F(Exchange, ExportOfAFullPoolStillWritesTheOfficer) {
    // A name marks a slot as used, so this leaves no free slot; FindFreeSlot answers -1 for that.
    for (int i = 0; i < kExchangeSlotCount; ++i) std::memcpy(pool.GetRecord(i) + 9, "F", 2);
    NameOfficer(1000, "Ab", "Cd");
    const std::string name = Export(0);
    EXPECT_EQ(ReadUser(PersonFolder() + name).size(), kExchangeFileBytes);
    EXPECT_EQ(pool.FindFreeSlot(), -1);
}

TEST_F(Exchange, InterruptedWritesLeaveNoPartialFile) {
    NameOfficer(1000, "Ab", "Cd");
    // The limit makes the write fail after 100 bytes, well short of a whole file. The null name
    // pointer shows that the caller need not ask for the name.
    SetEditFileWriteLimit(100);
    EXPECT_EQ(WriteExchangePersonFile(*db, 0, nullptr), 0);
    EXPECT_FALSE(Exists(UserPath(PersonFolder() + "AbCd.vxrqz")));
    // An empty folder also rules out a leftover temporary file under some other name.
    EXPECT_TRUE(std::filesystem::is_empty(UserPath(PersonFolder())));
    // A file being replaced keeps its old contents.
    SetEditFileWriteLimit(-1);
    ASSERT_EQ(WriteMakeData(*db), 1);
    const std::string old = ReadUser("EDITQZ/MakeData.vxr");
    // Changes the data between the two writes, so a second write that went through would show up
    // as different contents.
    NameOfficer(1001, "Ne", "w");
    SetEditFileWriteLimit(200000);
    EXPECT_EQ(WriteMakeData(*db), 0);
    // Compared inside EXPECT_TRUE so that a failure does not print two large binary strings.
    EXPECT_TRUE(ReadUser("EDITQZ/MakeData.vxr") == old);
}

TEST_F(Exchange, ScanAndImport) {
    NameOfficer(1000, "Ab", "Cd");
    Person(1000).Set(PF::leadership, 93);
    Person(1000).Set(PF::face, 1300);
    // Father, liked officer, bloodline and link all refer to other people of this database. Their
    // ids mean nothing in another one, so the import is expected to drop them, as checked below.
    Person(1000).Set(PF::father, 3);
    Person(1000).Set(PF::liked, 2, 0);
    Person(1000).Set(PF::bloodline, 3);
    db->GetMakePersonElement().GetMakePerson(0)->SetRaw(MakeSlotField::link, 5);
    db->GetPersonBiographyElement().GetPersonBiography(0)->SetText(PersonBiographyField::text, "life");
    Export(0);
    WriteUser(PersonFolder() + "junk.vxrqz", std::string(kExchangeFileBytes, 'j'));  // wrong magic
    // With true the scan only counts; with false it also fills the pool. The junk file has the
    // right size, so it is the contents that keep it out of the count.
    EXPECT_EQ(ScanExchangeFolder(pool, true), 1);
    EXPECT_FALSE(pool.IsUsed(0)) << "counting fills nothing";
    EXPECT_EQ(ScanExchangeFolder(pool, false), 1);
    ASSERT_TRUE(pool.IsUsed(0));
    EXPECT_FALSE(pool.IsUsed(1));

    ASSERT_EQ(ImportExchangePerson(*db, pool, 0), 1);
    CPerson& p = Person(1001);  // the first free slot
    EXPECT_EQ(p.GetText(PF::familyName), "Ab");
    EXPECT_EQ(p.Get(PF::leadership), 93);
    EXPECT_EQ(p.Get(PF::face), 1300);
    EXPECT_EQ(p.Get(PF::id), 1001);
    // The bloodline is not cleared like the father: 3 becomes the new officer's own id, so he
    // starts a line of his own.
    EXPECT_EQ(p.Get(PF::bloodline), 1001);
    EXPECT_TRUE(p.IsNone(PF::father));
    EXPECT_TRUE(p.IsNone(PF::liked, 0));
    EXPECT_TRUE(p.IsNone(PF::location));
    EXPECT_EQ(p.Get(PF::status), 5);
    EXPECT_EQ(db->GetMakePersonElement().GetMakePerson(1)->GetAffinityOfficerId(), -1);
    EXPECT_EQ(db->GetMakePersonElement().GetMakePerson(1)->GetBiographyText(), "life");

    // With every new-officer slot in use nothing changes.
    for (int id = 1000; id < 1150; ++id) NameOfficer(id, "F", "u");
    // New officers have the ids 1000 to 1149, all named now. The hash over the user tables shows
    // that a refused import has not written part of an officer.
    const uint64_t before = UserTablesHash(*db);
    EXPECT_EQ(ImportExchangePerson(*db, pool, 0), 0);
    EXPECT_EQ(UserTablesHash(*db), before);
}

TEST_F(Exchange, DamagedExchangeFilesAreNotCounted) {
    NameOfficer(1000, "Ab", "Cd");
    const std::string name = Export(0);
    const std::string good = ReadUser(PersonFolder() + name);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Each case spoils one thing in a good file. The record starts after a 20-byte header, so 20 +
    // 69 and 20 + 60 are bytes inside it, and these two cases show that its values are checked as
    // well as the header. One byte more or less is also refused, so the size must match exactly.
    const Case cases[] = {
        {"wrong magic", [](std::string& f) { f[0] = 'W'; }},
        {"item magic", [](std::string& f) { std::memcpy(f.data(), "VEXOREXITEM    ", 15); }},
        {"truncated", [](std::string& f) { f.resize(f.size() - 1); }},
        {"longer", [](std::string& f) { f += "x"; }},
        {"war 0", [](std::string& f) { f[20 + 69] = 0; }},
        {"sex 3", [](std::string& f) { f[20 + 60] = 3; }},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        WriteUser(PersonFolder() + name, bad);
        // Empties the pool so that slot 0 being free afterwards says something about this case
        // alone.
        pool.ResetAll();
        EXPECT_EQ(ScanExchangeFolder(pool, false), 0) << c.what;
        EXPECT_EQ(pool.FindFreeSlot(), 0) << c.what;
        // A refused file stays on disk exactly as it was.
        EXPECT_TRUE(ReadUser(PersonFolder() + name) == bad) << c.what;
    }
    EXPECT_NE(Log().find("refused "), std::string::npos);
}

TEST_F(Exchange, BaseEditionFilesContinueTheCount) {
    NameOfficer(1000, "Ab", "Cd");
    Export(0);
    std::string base(kBaseExchangeFileBytes, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(base.data());
    BuildEditFileHeader(EditFileMagic::kExchange, b);
    std::memcpy(b + 20, Person(1000).Record(), 248);
    std::memcpy(b + 20 + 9, "Ba", 3);
    // Packs -3 into the low 5 bits, where it reads as 29, and 200 above them: 29 + 6400 = 6429.
    // After the scan the troop type is 0 and the tactic still 200.
    StoreWordLE(b + 20 + 72, (static_cast<uint32_t>(-3) & 0x1F) | (200u << 5));
    WriteUser("EXCHANGE/old.vxr", base);
    // One scan covers both folders: the exported file fills slot 0 and the base edition's file
    // continues in slot 1.
    EXPECT_EQ(ScanExchangeFolder(pool, false), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pool.GetRecord(1)) + 9), "Ba");
    EXPECT_EQ(ReadField(pool.GetRecord(1), PF::troopType), 0);
    EXPECT_EQ(ReadField(pool.GetRecord(1), PF::tactic), 200);
    // The second scan never blanks what the first filled.
    EXPECT_EQ(ScanBaseExchangeFolder(pool, false, 1), 2);
    EXPECT_TRUE(pool.IsUsed(0));
}

// A previous-title officer file: the value 1, then the 860-byte record.
std::string PreviousTitleFile(const std::function<void(uint8_t*)>& fill) {
    std::string f(kPreviousTitleFileBytes, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(f.data());
    StoreWordLE(b, 1);
    uint8_t* r = b + 4;
    std::memcpy(r, "Sun", 3);
    std::memcpy(r + 5, "Ce", 2);
    for (int i = 0; i < 4; ++i) r[192 + i] = static_cast<uint8_t>(60 + i);
    StoreWordLE(r + 76, 175);
    StoreWordLE(r + 80, 200);
    // Stores -1 as the skill, so that a case without a skill of its own does not get the one
    // numbered 0.
    StoreWordLE(r + 220, static_cast<uint32_t>(-1));
    // Runs last, so a case can override any of the defaults above.
    fill(r);
    return f;
}

TEST_F(Exchange, PreviousTitleConversions) {
    struct Case {
        const char* what;
        std::function<void(uint8_t*)> fill;
        std::function<void(const uint8_t* record, const uint8_t* bio)> check;
    };
    // Writes the four aptitudes that choose the troop type. In the cases below a greatest fourth
    // value gives 1 and a greatest third gives 2, while a greatest second or a tie gives 0. The
    // values are captured by copy because the returned function outlives this call.
    auto aptitudes = [](int a0, int a1, int a2, int a3) {
        return [=](uint8_t* r) {
            StoreWordLE(r + 244, static_cast<uint32_t>(a0));
            StoreWordLE(r + 248, static_cast<uint32_t>(a1));
            StoreWordLE(r + 252, static_cast<uint32_t>(a2));
            StoreWordLE(r + 256, static_cast<uint32_t>(a3));
        };
    };
    auto troop = [](int expected) {
        return [=](const uint8_t* r, const uint8_t*) { EXPECT_EQ(ReadField(r, PF::troopType), expected); };
    };
    // 700 is more than the text field can hold: 592 bytes from offset 268 reach the record's end
    // at 860, so no terminator follows and the reader must stop by length.
    const std::string longText(700, 'y');
    const Case cases[] = {
        {"aptitudes equal", aptitudes(0, 0, 0, 0), troop(0)},
        {"fourth greatest", aptitudes(1, 2, 3, 9), troop(1)},
        {"third greatest", aptitudes(1, 2, 3, 0), troop(2)},
        {"second greatest", aptitudes(1, 5, 3, 0), troop(0)},
        {"skill 7", [](uint8_t* r) { StoreWordLE(r + 220, 7); },
         [](const uint8_t* r, const uint8_t*) {
             // One old skill number is translated twice, to a tactic and to a skill flag, and the
             // results are unrelated: 7 gives tactic 14 and skill 8.
             EXPECT_EQ(ReadField(r, PF::tactic), 14);
             EXPECT_EQ(ReadField(r, PF::skills, 8), 1);
         }},
        {"skill 19", [](uint8_t* r) { StoreWordLE(r + 220, 19); },
         [](const uint8_t* r, const uint8_t*) {
             EXPECT_EQ(ReadField(r, PF::tactic), 6);
             EXPECT_EQ(ReadField(r, PF::skills, 7), 1);
         }},
        {"cr lf", [](uint8_t* r) { std::memcpy(r + 268, "a\r\nb\r\r", 7); },
         [](const uint8_t*, const uint8_t* bio) { EXPECT_STREQ(reinterpret_cast<const char*>(bio + 4), "a\nb"); }},
        {"long text", [&](uint8_t* r) { std::memcpy(r + 268, longText.data(), 592); },
         [](const uint8_t*, const uint8_t* bio) {
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(bio + 4)), std::string(583, 'y'));
         }},
        {"man", [](uint8_t* r) { r[60] = 0; }, [](const uint8_t* r, const uint8_t*) { EXPECT_EQ(ReadField(r, PF::face), 1200); }},
        {"woman", [](uint8_t* r) { r[60] = 1; }, [](const uint8_t* r, const uint8_t*) { EXPECT_EQ(ReadField(r, PF::face), 1250); }},
        {"out of range", [](uint8_t* r) {
             StoreWordLE(r + 152, 77);   // character: bravery 7 clamps to 3
             StoreWordLE(r + 176, 13);   // righteousness
             r[104] = 250;               // compatibility
             StoreWordLE(r + 76, 5000);  // years
             r[192] = 0;
             StoreWordLE(r + 156, 9);    // voice kind
         },
         [](const uint8_t* r, const uint8_t*) {
             EXPECT_EQ(ReadField(r, PF::bravery), 3);
             // Values out of range are brought to a legal one instead of refusing the file: 13
             // becomes honour 4, 250 becomes compatibility 149 and a leadership of 0 becomes 1.
             EXPECT_EQ(ReadField(r, PF::honour), 4);
             EXPECT_EQ(ReadField(r, PF::compatibility), 149);
             EXPECT_EQ(ReadField(r, PF::leadership), 1);
             EXPECT_EQ(ReadField(r, PF::voice), 12);
         }},
        {"names", [](uint8_t* r) { std::memcpy(r + 15, "\x83\x4b\x83\x8b", 4); },
         [](const uint8_t* r, const uint8_t*) {
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 9)), "Sun");
             // Full-width katakana turn into half-width ones, where the voiced mark is a byte of
             // its own: two characters of 2 bytes each become 3 bytes.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 14)), "\xb6\xde\xd9");  // ｶﾞﾙ
         }},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty folder, so the count of 1 and slot 0 belong to this
        // case's file.
        std::filesystem::remove_all(docs + "/LUMA");
        const std::string f = PreviousTitleFile(c.fill);
        std::filesystem::create_directories(docs + "/LUMA/Tolva/TPrsn");
        WriteFile(docs + "/LUMA/Tolva/TPrsn/a.tlq", f);
        ASSERT_EQ(ScanPreviousTitleFolder(*db, pool, false), 1) << c.what;
        std::string why;
        // Whatever the old file held, the converted record must pass the check on person records.
        EXPECT_TRUE(CheckPersonRecord(pool.GetRecord(0), &why)) << c.what << ": " << why;
        EXPECT_TRUE(IsFieldNone(MakeSlotField::link, ReadField(pool.GetWord(0), MakeSlotField::link))) << c.what;
        c.check(pool.GetRecord(0), pool.GetBiography(0));
    }
    // A file whose first value is not 1 is not counted.
    std::string other = PreviousTitleFile([](uint8_t*) {});
    other[0] = 2;
    WriteFile(docs + "/LUMA/Tolva/TPrsn/a.tlq", other);
    EXPECT_EQ(ScanPreviousTitleFolder(*db, pool, true), 0);
}

TEST_F(Exchange, PreviousTitleMaps) {
    EXPECT_EQ(MapPreviousTitleTactic(1, -1), 7);
    EXPECT_EQ(MapPreviousTitleTactic(2, 24), 1);
    EXPECT_EQ(MapPreviousTitleTactic(5, 150), 0);
    EXPECT_EQ(MapPreviousTitleTactic(0, 0), 54);
    EXPECT_EQ(MapPreviousTitleTactic(0, 76), 31);
    EXPECT_EQ(MapPreviousTitleSkill(98), 1);
    EXPECT_EQ(MapPreviousTitleSkill(65), 19);
    // An old skill with no counterpart maps to -1.
    EXPECT_EQ(MapPreviousTitleSkill(3), -1);
    char text[] = "x\r\r\ny";
    // Every carriage return goes, even two in a row, and the line feed stays. The result is the
    // new length without the terminator: x, line feed and y make 3.
    EXPECT_EQ(StripCarriageReturns(text, sizeof text), 3u);
    EXPECT_STREQ(text, "x\ny");
}

}  // namespace
