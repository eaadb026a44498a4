// Treasure chains built at reset, and the officer-record part of the
// created-officer file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/data/RecordTestDb.h"

namespace {

// Checks how treasures become linked chains on their officers, and how created officers and
// biographies are read from byte buffers. The chain tests set owner fields, build the links
// through the person element and list them back as treasure ids. The file tests start from a
// buffer written out of live records, alter bytes in it, then read it over the same live records
// to see what lands and what is refused. Live slots and buffer therefore start out equal, and a
// difference afterwards comes from the edit under test.
class PersonRecords : public RecordTestDb {
protected:
    // Turns an officer's links into ids by pointer distance from treasure 0, which relies on the
    // treasures lying in one contiguous array. The walk stops at 400 entries, so links that form a
    // loop give a wrong list and a failed comparison instead of a test that hangs.
    std::vector<int> Chain(int officer) {
        std::vector<int> ids;
        for (const CItem* t = Person(officer).FirstItem(); t && ids.size() < 400; t = t->NextOwnedItem())
            ids.push_back(static_cast<int>(t - db->GetItemElement().GetItem(0)));
        return ids;
    }
    CItem* Item(int id) { return db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }

    // A created-officer slot in a state the file check accepts.
    void MakeCreated(int id, const char* name) {
        CPerson& p = Person(id);
        p.ClearCreatedSlot();
        if (id > kLastCreatedPerson) {
            p.Set(PersonField::status, 5);
            p.Set(PersonField::district, -1);
            p.Set(PersonField::location, -1);
        }
        p.SetText(PersonField::givenName, name);
    }
    // Refills the 300 live slots 1000 to 1299 as well as producing the buffer, so whatever a test
    // set in those slots earlier is gone after this call.
    std::vector<uint8_t> CreatedFile() {
        for (int id = 1000; id < 1300; ++id) MakeCreated(id, "c");
        std::vector<uint8_t> bytes;
        db->GetPersonElement().WriteCreatedRecords(bytes);
        return bytes;
    }
    // Records lie back to back at 292 bytes, so id 1003 starts at byte 3 * 292 = 876. The id must
    // be 1000 to 1299, and the pointer holds only while the vector keeps its storage.
    uint8_t* FileRecord(std::vector<uint8_t>& bytes, int id) { return bytes.data() + (id - 1000) * 292; }
};

TEST_F(PersonRecords, ResetBuildsEachChainInTreasureIdOrder) {
    struct Owner {
        int item, officer;
    };
    // Owner 5 gets treasures 7, 3 and 250 in that order, so a chain of 3, 7, 250 shows that id
    // order decides. Owners -1 and 1500 lie on either side of the officer ids 0 to 1499, and their
    // treasures must join no chain.
    const Owner owners[] = {{7, 5}, {3, 5}, {250, 5}, {4, 6}, {0, 6}, {299, 1499}, {10, -1}, {11, 1500}};
    for (const Owner& o : owners) Item(o.item)->SetRaw(ItemField::ownerPersonId, static_cast<uint32_t>(o.officer));
    // A link left over from before the reset must not survive it.
    Item(10)->SetNextOwnedItem(Item(11));
    db->GetPersonElement().Reset();
    EXPECT_EQ(Chain(5), (std::vector<int>{3, 7, 250}));
    EXPECT_EQ(Chain(6), (std::vector<int>{0, 4}));
    EXPECT_EQ(Chain(1499), (std::vector<int>{299}));
    EXPECT_EQ(Chain(7), std::vector<int>{});
    EXPECT_EQ(Item(10)->NextOwnedItem(), nullptr);
    // The database reset builds the same chains (treasures are reset first).
    db->ResetGameData();
    EXPECT_EQ(Chain(5), (std::vector<int>{3, 7, 250}));
}

TEST_F(PersonRecords, RemovingAndAppendingTreasures) {
    // Setting the owner field alone links nothing; the Reset that follows builds the chain 2, 5,
    // 9.
    for (int t : {2, 5, 9}) Item(t)->Set(ItemField::ownerPersonId, 1);
    db->GetPersonElement().Reset();
    CPerson& p = Person(1);
    p.RemoveItem(Item(2));  // the head: the second becomes the head
    EXPECT_EQ(Chain(1), (std::vector<int>{5, 9}));
    EXPECT_EQ(Item(2)->NextOwnedItem(), nullptr);
    p.RemoveItem(Item(2));  // not his any more: nothing changes
    p.RemoveItem(Item(40));
    p.RemoveItem(nullptr);
    EXPECT_EQ(Chain(1), (std::vector<int>{5, 9}));
    p.RemoveItem(Item(9));  // the tail
    EXPECT_EQ(Chain(1), (std::vector<int>{5}));
    EXPECT_EQ(Item(5)->NextOwnedItem(), nullptr);
    // Appending goes to the tail whatever the id, so 2 ends up behind 5. Only a reset puts a chain
    // in id order.
    p.AppendItem(Item(2));
    p.AppendItem(Item(2));  // already in the chain: no loop
    p.AppendItem(nullptr);
    EXPECT_EQ(Chain(1), (std::vector<int>{5, 2}));
    // Empties the chain from the head: 2 moves up when 5 leaves, and removing the last treasure
    // must leave a null head.
    p.RemoveItem(Item(5));
    p.RemoveItem(Item(2));
    EXPECT_EQ(p.FirstItem(), nullptr);
}

TEST_F(PersonRecords, CreatedRecordsRoundTrip) {
    std::vector<uint8_t> bytes = CreatedFile();
    ASSERT_EQ(bytes.size(), 300u * 292u);
    // The buffer is a raw image of the records from slot 1000 on, with no header in front and no
    // gaps between them.
    EXPECT_EQ(std::memcmp(bytes.data(), Person(1000).Record(), bytes.size()), 0);
    // Change the file's officers, then read them back over the live ones.
    WriteText(FileRecord(bytes, 1003), PersonField::givenName, "new");
    WriteField(FileRecord(bytes, 1003), PersonField::war, 91);
    WriteText(FileRecord(bytes, 1200), PersonField::givenName, "up");
    // The flag is set on the live officer after the buffer was written, so it is the live flag,
    // not the one in the buffer, that keeps the name "drop" out.
    Person(1010).Set(PersonField::savedFlag, 1);
    WriteText(FileRecord(bytes, 1010), PersonField::givenName, "drop");
    Person(1004).Set(PersonField::savedFlag, 0);
    std::string why;
    // With false as the second argument the upper slots are read too, which is why 1200 takes its
    // new name here.
    ASSERT_TRUE(db->GetPersonElement().ReadCreatedRecords(bytes, false, &why)) << why;
    EXPECT_EQ(Person(1003).GetText(PersonField::givenName), "new");
    EXPECT_EQ(Person(1003).Get(PersonField::war), 91);
    EXPECT_EQ(Person(1200).GetText(PersonField::givenName), "up");
    EXPECT_EQ(Person(1010).GetText(PersonField::givenName), "c");  // its savedFlag protects it
    EXPECT_EQ(Person(1010).Get(PersonField::savedFlag), 1);
    EXPECT_EQ(Person(1003).Get(PersonField::savedFlag), 0);
}

TEST_F(PersonRecords, ProtectUpperKeepsTheUpperSlots) {
    std::vector<uint8_t> bytes = CreatedFile();
    // 1149 and 1150 sit on the two sides of the boundary and 1299 is the last slot. With true
    // passed below, just the first of the three takes the buffer's name.
    for (int id : {1149, 1150, 1299}) WriteText(FileRecord(bytes, id), PersonField::givenName, "file");
    ASSERT_TRUE(db->GetPersonElement().ReadCreatedRecords(bytes, true));
    EXPECT_EQ(Person(1149).GetText(PersonField::givenName), "file");
    EXPECT_EQ(Person(1150).GetText(PersonField::givenName), "c");
    EXPECT_EQ(Person(1299).GetText(PersonField::givenName), "c");
}

TEST_F(PersonRecords, DamagedOrShortFilesChangeNothing) {
    const std::vector<uint8_t> good = CreatedFile();
    // A copy is needed, because Block() shows the live records and would change along with them.
    const std::vector<uint8_t> live(db->GetPersonElement().Block().begin(), db->GetPersonElement().Block().end());
    struct Damage {
        const char* what;
        int id;
        const FieldSpec* field;
        uint32_t raw;
    };
    // Each row spoils one field of one record and leaves the rest valid, so a refusal can only
    // come from that field. The raw write puts the value in without going through the live
    // record's setters.
    const Damage damages[] = {
        {"status 7", 1001, &PersonField::status, 7},
        {"place 3000", 1002, &PersonField::location, 3000},
        {"place 50", 1002, &PersonField::location, 50},
        {"district 60", 1003, &PersonField::district, 60},
        {"father 2000", 1004, &PersonField::father, 2000},
        {"spouse 1600", 1005, &PersonField::spouses, 1600},
        {"leadership 0", 1006, &PersonField::leadership, 0},
        {"war 120", 1007, &PersonField::war, 120},
        {"troop type 30", 1008, &PersonField::troopType, 30},
        {"court rank 90", 1009, &PersonField::courtRank, 90},
        {"plan 70", 1011, &PersonField::hisaku, 70},
        {"stipend 9000", 1012, &PersonField::stipend, 9000},
        {"birth year 400", 1290, &PersonField::birthYear, 400},
        {"house 600", 1013, &PersonField::house, 600},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = good;
        // Record 1000 comes before every damaged one. A reader that copied records while still
        // checking them would leave "zz" behind, and the comparison with the snapshot would catch
        // it.
        WriteText(FileRecord(bytes, 1000), PersonField::givenName, "zz");  // a change that would land
        WriteFieldRaw(FileRecord(bytes, d.id), *d.field, d.raw);
        std::string why;
        EXPECT_FALSE(db->GetPersonElement().ReadCreatedRecords(bytes, false, &why)) << d.what;
        // The reason has to name the officer id, so that a user can tell which record was refused.
        EXPECT_NE(why.find(std::to_string(d.id)), std::string::npos) << why;
        EXPECT_TRUE(std::equal(live.begin(), live.end(), db->GetPersonElement().Block().begin())) << d.what;
    }
    // A damaged record in a slot that is not taken does not matter.
    std::vector<uint8_t> bytes = good;
    WriteFieldRaw(FileRecord(bytes, 1250), PersonField::status, 9);
    EXPECT_TRUE(db->GetPersonElement().ReadCreatedRecords(bytes, true));
    // A short buffer fails.
    std::vector<uint8_t> shortBytes(good.begin(), good.end() - 1);
    std::string why;
    EXPECT_FALSE(db->GetPersonElement().ReadCreatedRecords(shortBytes, false, &why));
    EXPECT_FALSE(why.empty());
}

TEST_F(PersonRecords, TextsAreTerminatedAndIdsAreTheSlots) {
    std::vector<uint8_t> bytes = CreatedFile();
    uint8_t* r = FileRecord(bytes, 1020);
    // Fills bytes 4 to 56 of the record, the stretch that holds the texts. Each text must then
    // come back cut to its own length (4, 24 and 12 characters below) without running into its
    // neighbour.
    std::memset(r + 4, 'Q', 53);  // every text without a terminator
    WriteFieldRaw(r, PersonField::id, 5);
    ASSERT_TRUE(db->GetPersonElement().ReadCreatedRecords(bytes, false));
    EXPECT_EQ(Person(1020).GetText(PersonField::givenName), "QQQQ");
    EXPECT_EQ(Person(1020).GetText(PersonField::nameReading), std::string(24, 'Q'));
    EXPECT_EQ(Person(1020).GetText(PersonField::courtesyNameReading), std::string(12, 'Q'));
    EXPECT_EQ(Person(1020).Get(PersonField::id), 1020);
}

TEST_F(PersonRecords, BiographiesFromAFile) {
    CPersonBiographyElement& bios = db->GetPersonBiographyElement();
    // 204800 bytes are 200 records of 1024. One byte less is refused, and the biographies stay
    // empty.
    std::vector<uint8_t> bytes(204800, 'b');
    EXPECT_FALSE(bios.ReadFromFile(std::span<const uint8_t>(bytes.data(), bytes.size() - 1)));
    EXPECT_EQ(bios.GetPersonBiography(3)->GetBiography(), "");
    // The text starts 4 bytes into its record, and the fifth byte copied is the terminator that
    // ends "life" among the b's. Record 4 gets no terminator, so its text stops at 1024 - 4 - 1 =
    // 1019 characters.
    std::memcpy(bytes.data() + 1024 * 3 + 4, "life\0", 5);
    ASSERT_TRUE(bios.ReadFromFile(bytes));
    EXPECT_EQ(bios.GetPersonBiography(3)->GetBiography(), "life");
    EXPECT_EQ(bios.GetPersonBiography(3)->Record()[1023], 'b');  // bytes after a terminator are kept
    EXPECT_EQ(bios.GetPersonBiography(4)->GetBiography(), std::string(1019, 'b'));
}

}  // namespace
