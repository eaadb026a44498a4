// The new-officer and officer edit files: header, byte-exact round trips,
// keep marks and special officers, the base edition's files, refusals that
// change nothing, and the start-up sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frame/text/SjisTexts.h"
#include "ui/MessageService.h"
#include "editor/EditPersonData.h"
#include "editor/OfficerFiles.h"
#include "editor/UserData.h"
#include "frame/GameFlow.h"
#include "tests/editor/UserFileFixture.h"

namespace {

namespace PF = PersonField;

// The fixture gives the officer tests known data to look for after a read. Officer 1005 pairs with
// entry 5 of the biography and make-person tables: those tables count from 0, while the officers'
// ids start at 1000. An entry filled under the wrong index would not show up beside his record.
class OfficerFiles : public UserFileTest {
protected:
    void SetUp() override {
        UserFileTest::SetUp();
        NameOfficer(1000, "\x91\x93", "\x97\xe4");  // 蒼嶺
        NameOfficer(1005, "A", "B");
        // 91 is neither the 70 an untouched officer has in these tests nor the 12 that the round
        // trip writes over it, so reading 91 back can only come from the file.
        Person(1005).Set(PF::leadership, 91);
        db->GetPersonBiographyElement().GetPersonBiography(5)->SetText(PersonBiographyField::text, "bio five");
        // The raw link is read back through GetAffinityOfficerId, where 17 must come out as
        // officer 17.
        db->GetMakePersonElement().GetMakePerson(5)->SetRaw(MakeSlotField::link, 17);
    }
    std::string MakeDataPath() const { return "EDITQZ/MakeData.vxr"; }
};

// The header is 20 bytes: 16 of magic, padded with spaces and closed by a NUL, then a
// little-endian version word.
TEST_F(OfficerFiles, HeaderMagicPaddingAndVersion) {
    uint8_t h[20];
    BuildEditFileHeader(EditFileMagic::kMake, h);
    // The length is given because the last byte is a NUL: 9 letters, 6 spaces and the NUL make 16,
    // and a plain literal would stop at 15.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(h), 16), std::string("VEXORMAKE      \0", 16));
    EXPECT_EQ(LoadWordLE(h + 16), 1u);
    struct Case {
        int offset;
        uint8_t value;
        bool accepted;
    };
    // Bytes 0 to 15 must match exactly, including letter case, the last padding space at 14 and
    // the NUL at 15. Bytes 16 to 19 hold the version, and changing them does not make the match
    // fail.
    const Case cases[] = {{16, 7, true}, {19, 0xFF, true}, {14, '_', false}, {15, ' ', false}, {0, 'v', false}};
    for (const Case& c : cases) {
        uint8_t b[20];
        std::memcpy(b, h, 20);
        b[c.offset] = c.value;
        EXPECT_EQ(MatchEditFileMagic(b, EditFileMagic::kMake), c.accepted) << "byte " << c.offset;
    }
    // One byte short of the magic must be refused, not compared as a prefix.
    EXPECT_FALSE(MatchEditFileMagic(std::span<const uint8_t>(h, 15), EditFileMagic::kMake));
    EXPECT_FALSE(MatchEditFileMagic(h, EditFileMagic::kMakeItem));
}

TEST_F(OfficerFiles, MakeDataRoundTripIsByteExact) {
    ASSERT_EQ(WriteMakeData(*db), 1);
    const std::string first = ReadUser(MakeDataPath());
    ASSERT_EQ(first.size(), kMakeDataFileBytes);
    // The hash is taken after the write and before the changes, so it stands for the state the
    // file holds.
    const uint64_t before = UserTablesHash(*db);
    // Change the tables, read the file back: the tables are as they were.
    NameOfficer(1005, "X", "Y");
    Person(1005).Set(PF::leadership, 12);
    db->GetMakePersonElement().GetMakePerson(5)->Clear();
    ASSERT_EQ(ReadMakeData(*db, false), 1);
    EXPECT_EQ(Person(1005).GetText(PF::familyName), "A");
    EXPECT_EQ(Person(1005).Get(PF::leadership), 91);
    EXPECT_EQ(db->GetMakePersonElement().GetMakePerson(5)->GetAffinityOfficerId(), 17);
    EXPECT_EQ(db->GetMakePersonElement().GetMakePerson(5)->GetBiographyText(), "bio five");
    EXPECT_EQ(UserTablesHash(*db), before);
    // Writing again checks the other direction: a field that the reader dropped or the writer
    // normalised would change the bytes even if the values tested above agree.
    ASSERT_EQ(WriteMakeData(*db), 1);
    EXPECT_TRUE(ReadUser(MakeDataPath()) == first);
}

TEST_F(OfficerFiles, KeepMarkAndSpecialOfficers) {
    NameOfficer(1150, "S", "a");
    NameOfficer(1151, "S", "b");
    // These values are live when the file is written. Ending dead and nowhere therefore has to be
    // forced on him; it is not what his record said.
    Person(1151).Set(PF::status, 3);
    Person(1151).Set(PF::location, 2);
    Person(1151).Set(PF::district, 1);
    ASSERT_EQ(WriteMakeData(*db), 1);

    // Officer 1150 carries the keep mark: his live record stays, the file's copy is skipped.
    Person(1150).Set(PF::savedFlag, 1);
    Person(1150).Set(PF::status, 3);
    Person(1150).Set(PF::location, 4);
    Person(1150).Set(PF::leadership, 33);
    // The mark works for an ordinary officer such as 1002 as well as for a special one.
    Person(1002).Set(PF::savedFlag, 1);
    Person(1002).Set(PF::leadership, 44);
    // The live 55 must give way to the 70 he had when the file was written, which shows that his
    // record really was replaced.
    Person(1151).Set(PF::leadership, 55);
    ASSERT_EQ(ReadMakeData(*db, false), 1);
    EXPECT_EQ(Person(1150).Get(PF::leadership), 33);
    EXPECT_EQ(Person(1150).Get(PF::status), 3);
    EXPECT_EQ(Person(1150).Get(PF::location), 4);
    EXPECT_EQ(Person(1002).Get(PF::leadership), 44);
    // Officer 1151 without it takes the file's record and ends dead and nowhere.
    EXPECT_EQ(Person(1151).Get(PF::leadership), 70);
    EXPECT_EQ(Person(1151).Get(PF::status), 5);
    EXPECT_TRUE(Person(1151).IsNone(PF::location));
    EXPECT_TRUE(Person(1151).IsNone(PF::district));

    // With the keep-special flag the special officers' records stay; the
    // unmarked ones still end dead and nowhere.
    Person(1151).Set(PF::leadership, 66);
    Person(1151).Set(PF::status, 3);
    Person(1151).Set(PF::location, 2);
    // The flag guards the record but not the officer's state: leadership 66 survives, while status
    // 3 still becomes 5 and the location is cleared. Only the keep mark of 1150 also preserves the
    // status.
    ASSERT_EQ(ReadMakeData(*db, true), 1);
    EXPECT_EQ(Person(1151).Get(PF::leadership), 66);
    EXPECT_EQ(Person(1151).Get(PF::status), 5);
    EXPECT_TRUE(Person(1151).IsNone(PF::location));
    EXPECT_EQ(Person(1150).Get(PF::status), 3);
}

TEST_F(OfficerFiles, DamagedFilesAreRefusedAndChangeNothing) {
    ASSERT_EQ(WriteMakeData(*db), 1);
    const std::string good = ReadUser(MakeDataPath());
    // Records of 292 bytes follow the 20-byte header in id order. Officer 1003 starts at 20 + 3 *
    // 292 = 896, so his leadership byte is at 964.
    auto record = [](int id) { return 20 + (id - 1000) * 292; };
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The first six cases spoil the header or the length. The last four keep both intact and put
    // one bad value into one record, so only the check of the record's fields can refuse them.
    // Status sits from bit 11 of word 39, hence 9 << 3 in that word's second byte.
    const Case cases[] = {
        {"wrong magic", [](std::string& f) { f[3] = 'x'; }},
        {"other padding", [](std::string& f) { f[12] = '_'; }},
        {"another kind", [](std::string& f) { std::memcpy(f.data(), "VEXOREDIT      ", 15); }},
        {"truncated", [](std::string& f) { f.pop_back(); }},
        {"one byte more", [](std::string& f) { f.push_back(0); }},
        {"header only", [](std::string& f) { f.resize(20); }},
        {"leadership 0", [&](std::string& f) { f[record(1003) + 68] = 0; }},
        {"troop type 40", [&](std::string& f) { f[record(1004) + 72] = 40; }},
        {"status 9", [&](std::string& f) { f[record(1149) + 39 * 4 + 1] = static_cast<char>(9 << 3); }},
        {"place 3000", [&](std::string& f) { StoreWordLE(reinterpret_cast<uint8_t*>(f.data()) + record(1010) + 58 * 4, 3000u << 17); }},
    };
    for (const Case& c : cases) {
        // Starting from the good file keeps the damages from piling up, so a refusal is due to
        // this case alone.
        std::string bad = good;
        c.damage(bad);
        WriteUser(MakeDataPath(), bad);
        // Comparing the hash shows that a fault in a late record does not leave the earlier
        // records already taken over.
        const uint64_t before = UserTablesHash(*db);
        EXPECT_EQ(ReadMakeData(*db, false), 0) << c.what;
        EXPECT_EQ(UserTablesHash(*db), before) << c.what;
        // The refused file must also stay on disk byte for byte.
        EXPECT_TRUE(ReadUser(MakeDataPath()) == bad) << c.what;
    }
    EXPECT_NE(Log().find("refused " + MakePath(kPathEdit, "MakeData.vxr")), std::string::npos);
}

TEST_F(OfficerFiles, StartUpHookIsInstalled) {
    // The hooks are emptied first, so a non-null entry can only come from the install call. They
    // are emptied again at the end because they outlive this test.
    SetGameFlowHooks({});
    InstallUserDataHooks();
    EXPECT_NE(GetGameFlowHooks().userDataAtStartUp, nullptr);
    SetGameFlowHooks({});
}

TEST_F(OfficerFiles, FirstStartWithoutFilesWritesTheFile) {
    StartUpUserData(*db);
    const std::string log = Log();
    // With no file in either folder, the log must name both this edition's path and the base
    // edition's as ones that could not be opened. Start-up then writes a full file from the
    // tables.
    EXPECT_NE(log.find("to open " + MakePath(kPathEdit, "MakeData.vxr") + " to read"), std::string::npos);
    EXPECT_NE(log.find("to open " + MakePath(kPathBaseEdit, "MakeData.vxr") + " to read"), std::string::npos);
    EXPECT_EQ(ReadUser(MakeDataPath()).size(), kMakeDataFileBytes);
}

// Every start brings the file in line with the tables read from it; a file
// that already matches is not written again (a write would fail here).
TEST_F(OfficerFiles, StartUpRewritesTheFileOnlyWhenItWouldChange) {
    StartUpUserData(*db);
    const std::string written = ReadUser(MakeDataPath());
    ASSERT_EQ(written.size(), kMakeDataFileBytes);
    // A limit of 0 makes a write attempt fail and leave a line in the log, so a needless rewrite
    // is caught even if it would have produced the same bytes.
    SetEditFileWriteLimit(0);
    StartUpUserData(*db);
    EXPECT_EQ(Log().find("failed to write"), std::string::npos) << "an unchanged file was rewritten";
    EXPECT_TRUE(ReadUser(MakeDataPath()) == written);

    // A version word other than 1 is read, and the file is written back as this program writes it.
    std::string other = written;
    // Byte 16 is the low byte of the version word, so 1 becomes 2. The magic still matches and the
    // file is read, but it differs from what would be written.
    other[16] = 2;
    WriteUser(MakeDataPath(), other);
    StartUpUserData(*db);
    EXPECT_NE(Log().find("failed to write"), std::string::npos) << "a file that differs was not rewritten";
    // With the limit lifted by -1 the rewrite goes through, and the version is 1 again.
    SetEditFileWriteLimit(-1);
    StartUpUserData(*db);
    EXPECT_TRUE(ReadUser(MakeDataPath()) == written);
}

TEST_F(OfficerFiles, StartUpLeavesAnUnreadableFileAsItWas) {
    ASSERT_EQ(WriteMakeData(*db), 1);
    std::string bad = ReadUser(MakeDataPath());
    // The wrong length makes the reader refuse the file. Start-up must then skip its usual
    // rewrite, or the tables would replace what the player still has on disk.
    bad.resize(bad.size() - 100);
    WriteUser(MakeDataPath(), bad);
    const uint64_t before = UserTablesHash(*db);
    StartUpUserData(*db);
    EXPECT_TRUE(ReadUser(MakeDataPath()) == bad);
    EXPECT_EQ(UserTablesHash(*db), before);
}

// The base edition's new-officer file: records of 264 bytes with the troop
// type in bits 0-4 and the tactic in bits 5-13 of word 18.
std::string BaseMakeData(CGameData& data, const std::function<void(int, uint8_t*)>& edit) {
    std::string f(kBaseMakeDataFileBytes, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(f.data());
    BuildEditFileHeader(EditFileMagic::kMake, b);
    for (int id = 1000; id < 1300; ++id) {
        uint8_t* r = b + 20 + (id - 1000) * 264;
        const uint8_t* live = data.GetPersonElement().GetPerson(static_cast<uint32_t>(id))->Record();
        std::memcpy(r, live, 248);
        // Word 18 is replaced as a whole because its layout differs from the live record's. The
        // tactic bits are left at 0.
        StoreWordLE(r + 72, static_cast<uint32_t>(ReadField(live, PF::troopType)) & 0x1F);
        // The callback runs last, so its changes are not overwritten by the copy or by the rebuilt
        // word.
        edit(id, r);
    }
    // k stays below 300 and so fits under bit 11, where the 11 set bits of 2047 begin.
    for (int k = 0; k < 300; ++k) StoreWordLE(b + 20 + 300 * 264 + 4 * k, static_cast<uint32_t>(k) | (2047u << 11));
    return f;
}

TEST_F(OfficerFiles, BaseEditionFileIsConvertedClampedAndWrittenBack) {
    Person(1001).Set(PF::savedFlag, 1);
    const std::string base = BaseMakeData(*db, [](int id, uint8_t* r) {
        if (id == 1000) {
            std::memcpy(r + 9, "Ba", 3);
            // In five bits -3 is 29, and 200 << 5 is 6400, so the word is 6429. The reader has to
            // extend the sign to see -3, which is then clamped to troop type 0, while tactic 200
            // is kept.
            StoreWordLE(r + 72, (static_cast<uint32_t>(-3) & 0x1F) | (200u << 5));
        }
        if (id == 1001) std::memcpy(r + 4, "Keep", 5);
        if (id == 1002) r[68] = 0;      // leadership 0: clamped to 1
        if (id == 1150) std::memcpy(r + 9, "Sp", 3);  // special officers are dropped
    });
    // Only the base edition's folder gets a file, so start-up finds none of its own and falls back
    // to this one.
    WriteUser("EDIT/MakeData.vxr", base);
    CRecordingMessageService messages;
    IMessageService* previous = SetMessageService(&messages);
    StartUpUserData(*db);
    // The old service goes back before the first ASSERT, which may leave the test early while the
    // recorder, a local object, is still installed.
    SetMessageService(previous);
    // The player is told that the base edition's officers were taken over.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, SJ("『Vexor』の新武将データを読み込みました"));
    EXPECT_EQ(Person(1000).GetText(PF::familyName), "Ba");
    EXPECT_EQ(Person(1000).Get(PF::troopType), 0);
    EXPECT_EQ(Person(1000).Get(PF::tactic), 200);
    EXPECT_EQ(Person(1000).Get(PF::id), 1000);
    EXPECT_EQ(Person(1001).Get(PF::savedFlag), 1) << "fields the older record lacks stay";
    EXPECT_EQ(Person(1002).Get(PF::leadership), 1);
    EXPECT_EQ(Person(1150).GetText(PF::familyName), "");
    std::string why;
    EXPECT_TRUE(CheckPersonRecord(Person(1000).Record(), &why)) << why;
    // Taken over once: this edition's file now exists and wins.
    EXPECT_EQ(ReadUser(MakeDataPath()).size(), kMakeDataFileBytes);
    // The live name is spoiled so that "Ba" can only return from the newly written file.
    Person(1000).SetText(PF::familyName, "Zz");
    ASSERT_EQ(ReadMakeData(*db, false), 1);
    EXPECT_EQ(Person(1000).GetText(PF::familyName), "Ba");
}

TEST_F(OfficerFiles, EditDataRoundTripIsByteExact) {
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    CEditPerson* e = table.GetEditPerson(7);
    e->SetRaw(EditPersonField::edited, 1);
    e->SetRaw(EditPersonField::leadership, 99);
    // Word 41 is covered by the byte comparison at the end, so the record has to be stored whole
    // and not field by field.
    StoreWordLE(e->Record() + 41 * 4, 0xA5A5A5A5u);  // an unused word travels too
    ASSERT_EQ(WriteEditData(table), 1);
    const std::string first = ReadUser("EDITQZ/EditData.vxr");
    ASSERT_EQ(first.size(), kEditDataFileBytes);
    // The second table is built afresh from the same data, so the edit of entry 7 can reach it
    // only through the file.
    CEditPersonElement other;
    ASSERT_TRUE(other.Build(*db));
    ASSERT_EQ(LoadEditData(other), 1);
    EXPECT_TRUE(other.GetEditPerson(7)->IsValid());
    ASSERT_EQ(WriteEditData(other), 1);
    EXPECT_TRUE(ReadUser("EDITQZ/EditData.vxr") == first);
}

TEST_F(OfficerFiles, BaseEditionEditWords) {
    std::string f(kBaseEditDataFileBytes, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(f.data());
    BuildEditFileHeader(EditFileMagic::kEdit, b);
    // The portrait takes bits 11 to 22 and the edited mark is bit 23. A portrait of -5 is stored
    // as 4091.
    auto word = [](int32_t portrait, bool edited) {
        return ((static_cast<uint32_t>(portrait) & 0xFFFu) << 11) | (edited ? 1u << 23 : 0u);
    };
    struct Case {
        int id;
        uint32_t w;
        bool edited;
        bool fromDefault;  // the entry took the default copy
        int32_t portrait;  // checked when not -1
    };
    // 1999 is the last portrait accepted. With 2000 or -5 the entry still takes the default copy
    // but is not marked as edited. A word without the mark changes nothing, and an entry edited
    // beforehand keeps its own portrait 321 instead of 700.
    const Case cases[] = {
        {1, word(1999, true), true, true, 1999},  {2, word(2000, true), false, true, -1},
        {3, word(-5, true), false, true, -1},     {4, word(500, false), false, false, -1},
        {5, word(700, true), true, false, 321},  // already edited: kept
    };
    for (const Case& c : cases) StoreWordLE(b + 20 + 4 * c.id, c.w);
    WriteUser("EDIT/EditData.vxr", f);
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    // Entry 5 is marked before the load, since the rule under test is that an existing edit wins
    // over the base edition's word.
    table.GetEditPerson(5)->SetRaw(EditPersonField::edited, 1);
    table.GetEditPerson(5)->SetRaw(EditPersonField::portrait, 321);
    ASSERT_EQ(LoadEditData(table), 1);
    for (const Case& c : cases) {
        const CEditPerson& e = *table.GetEditPerson(c.id);
        EXPECT_EQ(e.IsValid(), c.edited) << c.id;
        // An entry that did not take the default copy still shows leadership 70.
        const int32_t lead = c.fromDefault ? ReadField(table.GetDefaultRecord(c.id), EditPersonField::leadership) : 70;
        EXPECT_EQ(e.Get(EditPersonField::leadership), lead) << c.id;
        if (c.portrait != -1) {
            EXPECT_EQ(e.Get(EditPersonField::portrait), c.portrait) << c.id;
        }
    }
    // Officers 900 and above are never touched by the base edition's list.
    EXPECT_FALSE(table.GetEditPerson(900)->IsValid());
}

}  // namespace
