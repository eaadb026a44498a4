// A new game with all four user files: the same tables every time, every
// value inside its record's range.
#include <gtest/gtest.h>

#include "editor/EditPersonData.h"
#include "editor/ItemFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "editor/UserData.h"
#include "frame/Game.h"
#include "tests/editor/UserFileFixture.h"

namespace {

namespace PF = PersonField;

// The files are written from the fixture's world and then applied to newly built ones, so an
// edited value found in a new world can only have come from a file.
class NewGame : public UserFileTest {
protected:
    // Writes the four user files from an edited copy of the world.
    void WriteUserFiles() {
        // The ASSERT macros return from this helper only. After a failure the calling test goes
        // on, with some of the files not written.
        CGameData& w = *db;
        w.GetPersonElement().GetPerson(1004)->SetText(PF::familyName, "Ne");
        w.GetPersonElement().GetPerson(1004)->Set(PF::leadership, 95);
        ASSERT_EQ(WriteMakeData(w), 1);
        CItem& t = *w.GetItemElement().GetItem(251);
        t.ClearUserItem();
        t.SetText(ItemField::name, "Orb");
        t.SetOwnerIdRaw(2);
        ASSERT_EQ(WriteMakeItemData(w), 1);
        CEditPersonElement table;
        ASSERT_TRUE(table.Build(w));
        CEditPerson& e = *table.GetEditPerson(2);
        // The default record is copied first because the copy replaces the whole entry; the edited
        // mark and the war value would be lost if they were set before it. War 150 is beyond the
        // range and arrives in the game as 100.
        e.CopyRecord(table.GetDefaultRecord(2));
        e.SetRaw(EditPersonField::edited, 1);
        e.SetRaw(EditPersonField::war, 150);
        ASSERT_EQ(WriteEditData(table), 1);
        CTacticsEditManager m;
        ASSERT_TRUE(m.Create(w));
        WriteFieldRaw(m.GetEditTactics(1), TacticsField::commandCost, 250);
        ASSERT_EQ(SaveEditTacticsData(m), 1);
    }
    // Plays the start of one new game and returns the hash of its tables. It uses EXPECT
    // throughout because ASSERT needs a function that returns void.
    uint64_t PlayNewGame() {
        auto fresh = std::make_unique<CGameData>();
        BuildWorld(*fresh);
        UserDataOptions o;
        o.enabled = true;
        // Reflection 0 takes both the officer and the tactics edits, and newItems 0 brings in the
        // created items.
        o.editReflection = 0;
        o.newItems = 0;
        PrepareUserOfficersForNewGame(*fresh, o);
        PrepareUserDataForNewGame(*fresh, o);
        EXPECT_EQ(fresh->GetPersonElement().GetPerson(1004)->Get(PF::leadership), 95);
        EXPECT_EQ(fresh->GetPersonElement().GetPerson(2)->Get(PF::war), 100);
        EXPECT_EQ(fresh->GetTacticsElement().GetTactics(1)->Get(TacticsField::commandCost), 200);
        EXPECT_EQ(fresh->GetItemElement().GetItem(251)->GetText(ItemField::name), "Orb");
        // Every record from 1000 to 1299, and below every item from 250 to 299, is checked,
        // including those that no file filled.
        for (uint32_t id = 1000; id < 1300; ++id) {
            std::string why;
            EXPECT_TRUE(CheckPersonRecord(fresh->GetPersonElement().GetPerson(id)->Record(), &why)) << id << why;
        }
        for (uint32_t id = 250; id < 300; ++id) {
            std::string why;
            EXPECT_TRUE(CheckItemRecord(fresh->GetItemElement().GetItem(id)->Record(), &why)) << id << why;
        }
        return UserTablesHash(*fresh);
    }
};

TEST_F(NewGame, AllFourFilesGiveTheSameTablesTwice) {
    WriteUserFiles();
    const uint64_t a = PlayNewGame();
    const uint64_t b = PlayNewGame();
    EXPECT_EQ(a, b);
    // The files themselves are unchanged by a new game.
    const std::string make = ReadUser("EDITQZ/MakeData.vxr");
    // This third game runs between the two reads of the file.
    PlayNewGame();
    EXPECT_TRUE(ReadUser("EDITQZ/MakeData.vxr") == make);
}

TEST_F(NewGame, WithoutUserDataTheDocumentsFolderDoesNotMatter) {
    // The hash is taken before the files exist. WriteUserFiles edits the fixture's world and not
    // this one, so only the two prepare calls could change it; default options must keep them from
    // doing so.
    auto plain = std::make_unique<CGameData>();
    BuildWorld(*plain);
    const uint64_t before = UserTablesHash(*plain);
    WriteUserFiles();
    PrepareUserOfficersForNewGame(*plain, UserDataOptions{});
    PrepareUserDataForNewGame(*plain, UserDataOptions{});
    EXPECT_EQ(UserTablesHash(*plain), before);
}

}  // namespace
