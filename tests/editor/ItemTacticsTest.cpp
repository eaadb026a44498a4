// Created items (the new-item file, item exchange files, the new game) and
// the tactics edit data.
#include <gtest/gtest.h>

#include <functional>

#include "editor/EditPersonData.h"
#include "editor/ExchangeFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/ItemFiles.h"
#include "editor/TacticsEdit.h"
#include "editor/UserData.h"
#include "frame/Game.h"
#include "tests/editor/UserFileFixture.h"

namespace {

namespace IF = ItemField;
namespace PF = PersonField;
namespace TF = TacticsField;

// Created items live in two tables that must agree: item 250 + k holds the record, and slot k of
// the biography and make-item tables holds its text and link. Item 253, for example, pairs with
// slot 3.
class CreatedItems : public UserFileTest {
protected:
    void SetUp() override {
        UserFileTest::SetUp();
        GetGame().Reset();
    }
    // Created item 250 + k with a name, an owner and a description.
    void MakeItem(int k, const char* name, int32_t owner) {
        // The record is cleared first, so nothing from an earlier MakeItem call on the same slot
        // survives. The owner goes in raw, which lets a case store an owner that loading will
        // later refuse; -1 stands for no owner. The owner's item chain is not built here.
        CItem& t = Item(250 + k);
        t.ClearUserItem();
        t.SetText(IF::name, name);
        t.SetOwnerIdRaw(owner);
        db->GetItemBiographyElement().GetItemBiography(static_cast<uint32_t>(k))->SetText(ItemBiographyField::text, name);
    }
    std::vector<int> Chain(int officer) {
        std::vector<int> ids;
        // Follows the officer's linked list and returns the ids in chain order. The limit of 400
        // ends the walk if a broken list loops back on itself, so such a fault shows as a failed
        // comparison instead of a hang.
        for (const CItem* t = Person(officer).FirstItem(); t && ids.size() < 400; t = t->NextOwnedItem()) ids.push_back(t->GetId());
        return ids;
    }
};

TEST_F(CreatedItems, NewItemFileRoundTripAndOwners) {
    // All fifty slots, 250 to 299, are emptied so that the file describes just the four items made
    // below.
    for (int k = 0; k < 50; ++k) Item(250 + k).ClearUserItem();
    MakeItem(0, "Sword", 1);
    MakeItem(1, "Bow", 1200);   // a special officer still locked
    MakeItem(2, "Axe", 1001);   // an officer record with both names empty
    MakeItem(3, "Map", 1005);
    // Naming 1005 is what separates him from 1001: both are officer records, but an owner is kept
    // on reading only if his record has a name.
    NameOfficer(1005, "N", "o");
    db->GetMakeItemElement().GetMakeItem(3)->SetRaw(MakeSlotField::link, 251);
    // With names given, the lock is the one reason left for 1200 to be refused as an owner.
    NameOfficer(1200, "S", "p");
    ASSERT_EQ(WriteMakeItemData(*db), 1);
    // These bytes still carry owners 1200 and 1001, because writing stores the owners as they
    // stand and reading decides which to drop. They are needed again once 1200 is unlocked.
    const std::string first = ReadUser("EDITQZ/MakeItemData.vxr");
    ASSERT_EQ(first.size(), kMakeItemDataFileBytes);
    // Slot 0 is overwritten in memory, so finding "Sword" with owner 1 afterwards proves that the
    // read replaced the tables.
    MakeItem(0, "Changed", 2);
    ASSERT_EQ(ReadMakeItemData(*db), 1);
    EXPECT_EQ(Item(250).GetText(IF::name), "Sword");
    EXPECT_EQ(Item(250).GetOwnerId(), 1);
    EXPECT_TRUE(Item(251).IsNone(IF::ownerPersonId)) << "locked special officer";
    EXPECT_TRUE(Item(252).IsNone(IF::ownerPersonId)) << "empty officer record";
    EXPECT_EQ(Item(253).GetOwnerId(), 1005);
    EXPECT_EQ(db->GetMakeItemElement().GetMakeItem(0)->GetBiographyText(), "Sword");
    // With the owners dropped the file differs there only; written again it reads back the same.
    ASSERT_EQ(WriteMakeItemData(*db), 1);
    // By now the refused owners are gone from the tables, so this copy differs from the first one.
    // Reading it and writing it again must give the same bytes.
    const std::string second = ReadUser("EDITQZ/MakeItemData.vxr");
    ASSERT_EQ(ReadMakeItemData(*db), 1);
    ASSERT_EQ(WriteMakeItemData(*db), 1);
    EXPECT_TRUE(ReadUser("EDITQZ/MakeItemData.vxr") == second);
    // Unlocked, the special officer may own it.
    UnlockSpecialPerson(1200);
    // The first file is put back because the later one no longer names 1200 as an owner; reading
    // that one could not show the effect of the unlock.
    WriteUser("EDITQZ/MakeItemData.vxr", first);
    ASSERT_EQ(ReadMakeItemData(*db), 1);
    EXPECT_EQ(Item(251).GetOwnerId(), 1200);
}

TEST_F(CreatedItems, DamagedNewItemFilesChangeNothing) {
    MakeItem(0, "Sword", 1);
    ASSERT_EQ(WriteMakeItemData(*db), 1);
    const std::string good = ReadUser("EDITQZ/MakeItemData.vxr");
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Records start at byte 20 and are 76 bytes long, so the kind case hits byte 48 of slot 2 (20
    // + 152 + 48 = 220) and the value case byte 52 of slot 4 (20 + 304 + 52 = 376). The test puts
    // an item in slot 0 only, so one bad value in another slot is enough to refuse the whole file.
    const Case cases[] = {
        {"officer magic", [](std::string& f) { std::memcpy(f.data(), "VEXORMAKE      ", 15); }},
        {"truncated", [](std::string& f) { f.resize(9219); }},
        {"kind 40", [](std::string& f) { f[20 + 76 * 2 + 48] = 40; }},
        {"value 120", [](std::string& f) { f[20 + 76 * 4 + 52] = 120; }},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        WriteUser("EDITQZ/MakeItemData.vxr", bad);
        // The hash is taken after the bad file is written and just before the call. A refused file
        // must leave the tables alone and must itself stay on disk unchanged.
        const uint64_t before = UserTablesHash(*db);
        EXPECT_EQ(PrepareCreatedItemsForNewGame(*db), 0) << c.what;
        EXPECT_EQ(UserTablesHash(*db), before) << c.what;
        EXPECT_TRUE(ReadUser("EDITQZ/MakeItemData.vxr") == bad) << c.what;
    }
}

TEST_F(CreatedItems, NewGamePlacesTheFilesItems) {
    // The scenario's item 250 belongs to officer 3.
    MakeItem(0, "Old", 3);
    // MakeItem only stored the owner's id; the reset rebuilds the chains, after which item 250
    // stands last in officer 3's chain.
    db->GetPersonElement().Reset();
    ASSERT_EQ(Chain(3).back(), 250);
    // Keeps the scenario's record with its owner, since the next lines reuse item 250 to prepare
    // the file.
    const std::vector<uint8_t> scenario(Item(250).Record(), Item(250).Record() + 76);
    MakeItem(0, "", -1);
    MakeItem(1, "Fan", 1);
    MakeItem(2, "Dead", 1003);
    NameOfficer(1003, "D", "d");
    // Officer 1003 has a name, so he is accepted as an owner, but his status gives his item state
    // 0. The item is still linked into his chain.
    Person(1003).Set(PF::status, 5);
    MakeItem(3, "Free", -1);
    ASSERT_EQ(WriteMakeItemData(*db), 1);
    // The file now has a nameless slot 0 while the tables hold the scenario's item 250 again. The
    // new game has to clear that item, not merely skip the empty slot.
    std::memcpy(Item(250).Record(), scenario.data(), 76);

    ASSERT_EQ(PrepareCreatedItemsForNewGame(*db), 1);
    EXPECT_EQ(std::count(Chain(3).begin(), Chain(3).end(), 250), 0) << "the scenario's item left its owner";
    EXPECT_FALSE(Item(250).IsValid());
    // The condition groups as (dead or not yet appeared) ? 0 : 1, so the expected state follows
    // whatever the scenario says of officer 1. An item without an owner gets state 2, as item 253
    // shows.
    EXPECT_EQ(Item(251).Get(IF::state), Person(1).IsDead() || Person(1).IsNotYetAppeared() ? 0 : 1);
    EXPECT_EQ(Chain(1).back(), 251);
    EXPECT_EQ(Item(252).Get(IF::state), 0);
    EXPECT_EQ(Chain(1003), std::vector<int>{252});
    EXPECT_EQ(Item(253).Get(IF::state), 2);
}

TEST_F(CreatedItems, ExchangeFolderScanAndImport) {
    MakeItem(0, "Gem", 1);
    Item(250).SetCityId(4);
    Item(250).SetRaw(IF::word14Tail, 230);  // a picture past the last one
    std::string name;
    ASSERT_EQ(WriteExchangeItemFile(*db, 0, &name), 1);
    EXPECT_EQ(name, "Gem.vxrqz");
    // Exporting the same item twice does not overwrite the first file; the second name gets the
    // suffix "~0".
    ASSERT_EQ(WriteExchangeItemFile(*db, 0, &name), 1);
    EXPECT_EQ(name, "Gem~0.vxrqz");
    EXPECT_EQ(ReadUser("EXCHANGEQZ/ITEM/Gem.vxrqz").size(), kItemExchangeFileBytes);
    EXPECT_EQ(ExchangeItemFileExists(*db, 0, 0), 1);
    EXPECT_EQ(ExchangeItemFileExists(*db, 1, 0), 0);
    // An officer file in the item folder is not counted.
    NameOfficer(1000, "Of", "f");
    WriteExchangePersonFile(*db, 0, &name);
    WriteUser("EXCHANGEQZ/ITEM/person.vxrqz", ReadUser("EXCHANGEQZ/PERSON/" + name));
    // So is a file of the item length with the officer magic.
    std::string officerMagic = ReadUser("EXCHANGEQZ/ITEM/Gem.vxrqz");
    std::memcpy(officerMagic.data(), "VEXOREXCHANGE  ", 15);
    WriteUser("EXCHANGEQZ/ITEM/magic.vxrqz", officerMagic);
    CExchangeItemElement pool;
    ASSERT_TRUE(pool.Build());
    // Four files are in the folder, but only Gem and Gem~0 have both the item length and the item
    // magic.
    EXPECT_EQ(ScanItemExchangeFolder(pool, false), 2);
    // Slots 0 to 2 are taken, so the import must go to slot 3. The copy has to take the ids of its
    // new place, 253 and 3, although it was exported from item 250.
    for (int k = 0; k < 3; ++k) MakeItem(k, "Used", -1);
    ASSERT_EQ(ImportExchangeItem(*db, pool, 0), 1);
    CItem& t = Item(253);
    EXPECT_EQ(t.GetText(IF::name), "Gem");
    EXPECT_EQ(t.GetId(), 253);
    EXPECT_EQ(db->GetMakeItemElement().GetMakeItem(3)->GetSlotId(), 3);
    // Owner, city and the out-of-range picture were all set before the export. Import drops owner
    // and city and turns picture 230 into 0.
    EXPECT_TRUE(t.IsNone(IF::ownerPersonId));
    EXPECT_TRUE(t.IsNone(IF::cityId));
    EXPECT_EQ(t.Get(IF::word14Tail), 0);
    EXPECT_EQ(db->GetMakeItemElement().GetMakeItem(3)->GetBiographyText(), "Gem");
}

TEST_F(CreatedItems, ScanCountsAtMost5000) {
    MakeItem(0, "Gem", -1);
    std::string name;
    ASSERT_EQ(WriteExchangeItemFile(*db, 0, &name), 1);
    const std::string file = ReadUser("EXCHANGEQZ/ITEM/" + name);
    const std::string folder = UserPath("EXCHANGEQZ/ITEM/");
    // With the exported original the folder holds 6001 valid files, 1001 more than a scan counts.
    for (int i = 0; i < 6000; ++i) WriteFile(folder + "g" + std::to_string(i) + ".vxrqz", file);
    CExchangeItemElement pool;
    ASSERT_TRUE(pool.Build());
    EXPECT_EQ(ScanItemExchangeFolder(pool, true), 5000);
    EXPECT_EQ(ScanItemExchangeFolder(pool, false), 5000);
    // After the scan with false the pool has no slot left, which FindFreeSlot reports as -1.
    EXPECT_EQ(pool.FindFreeSlot(), -1);
}

class TacticEdits : public UserFileTest {};

TEST_F(TacticEdits, CopyClampsEachEditedField) {
    // Both buffers start as zeros, so a field that is not copied reads 0 in the target.
    uint8_t from[168] = {}, to[168] = {};
    struct Case {
        const FieldSpec* f;
        int32_t value, expected;
    };
    // The limits belong to each field, even inside tacticValues: -110 at index 1 stops at -100,
    // -128 at index 2 stops at -127, and -3 at index 5 becomes 0. Index 6 holds exactly 100 and
    // must pass unchanged.
    const Case cases[] = {
        {&TF::commandCost, 250, 200},        {&TF::areaWidth, 5000, 1000},       {&TF::areaHeight, -4, 0},
        {&TF::baseEffectTime, 524287, 500000}, {&TF::leadershipValue, -128, -100}, {&TF::tacticValues[0], 120, 100},
        {&TF::tacticValues[1], -110, -100},  {&TF::tacticValues[2], -128, -127}, {&TF::tacticValues[5], -3, 0},
        {&TF::tacticValues[7], 127, 100},    {&TF::tacticValues[10], 101, 100},  {&TF::tacticValues[6], 100, 100},
    };
    // The raw write does no clamping, and the cast passes a negative value on as its bit pattern,
    // so the source really holds the out-of-range values.
    for (const Case& c : cases) WriteFieldRaw(from, *c.f, static_cast<uint32_t>(c.value));
    std::memcpy(from + 4, "Name", 5);
    WriteFieldRaw(from, TF::areaShape, 2);
    CopyTacticEditFields(from, to);
    for (const Case& c : cases) EXPECT_EQ(ReadField(to, *c.f), c.expected) << c.f->name;
    EXPECT_EQ(to[4], 0) << "texts are never copied";
    // The source has shape 2; the shape is not among the edited fields, so the target keeps its 0.
    EXPECT_EQ(ReadField(to, TF::areaShape), 0);
}

TEST_F(TacticEdits, FileRoundTripAndNewGame) {
    CTacticsEditManager m;
    ASSERT_TRUE(m.Create(*db));
    WriteFieldRaw(m.GetEditTactics(3), TF::commandCost, 250);
    WriteFieldRaw(m.GetEditTactics(4), TF::commandCost, 0);
    std::memcpy(m.GetEditTactics(3) + 4, "Other", 6);
    ASSERT_EQ(SaveEditTacticsData(m), 1);
    std::string file = ReadUser("EDITQZ/EditTacticsData.vxr");
    ASSERT_EQ(file.size(), kEditTacticsFileBytes);
    file[16] = 7;  // the version is never checked
    WriteUser("EDITQZ/EditTacticsData.vxr", file);
    CTacticsEditManager n;
    ASSERT_TRUE(n.Create(*db));
    ASSERT_EQ(LoadEditTacticsData(n), 1);
    ASSERT_EQ(SaveEditTacticsData(n), 1);
    // Saving writes 1 in this byte whatever the loaded file had, so the expected bytes are set
    // back before the comparison.
    file[16] = 1;
    EXPECT_TRUE(ReadUser("EDITQZ/EditTacticsData.vxr") == file);

    // The edited record carries "Other" as its text, so the game's own name is noted first to show
    // that applying the edits leaves it alone.
    const std::string name(db->GetTacticsElement().GetTactics(3)->GetText(TF::name));
    ASSERT_EQ(ApplyEditTacticsAtNewGame(*db), 1);
    EXPECT_EQ(db->GetTacticsElement().GetTactics(3)->Get(TF::commandCost), 200);
    // A cost of 0 is a valid edit and is applied, not taken as "unchanged".
    EXPECT_EQ(db->GetTacticsElement().GetTactics(4)->Get(TF::commandCost), 0);
    EXPECT_EQ(db->GetTacticsElement().GetTactics(3)->GetText(TF::name), name);
}

TEST_F(TacticEdits, DamagedEditFilesChangeNothing) {
    CTacticsEditManager m;
    ASSERT_TRUE(m.Create(*db));
    WriteFieldRaw(m.GetEditTactics(3), TF::commandCost, 150);
    ASSERT_EQ(SaveEditTacticsData(m), 1);
    const std::string tactics = ReadUser("EDITQZ/EditTacticsData.vxr");
    CEditPersonElement table;
    ASSERT_TRUE(table.Build(*db));
    // The edited mark is what makes entry 3 valid when the file is read, so the check on a fresh
    // table below can tell whether anything was loaded.
    table.GetEditPerson(3)->SetRaw(EditPersonField::edited, 1);
    ASSERT_EQ(WriteEditData(table), 1);
    const std::string edits = ReadUser("EDITQZ/EditData.vxr");
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The same damage suits both files. One byte less and one byte more both fail, so the length
    // must match exactly, and byte 14 shows that the padding of the header text is compared too.
    const Case cases[] = {
        {"truncated", [](std::string& f) { f.pop_back(); }},
        {"longer", [](std::string& f) { f.push_back('x'); }},
        {"padding", [](std::string& f) { f[14] = 0; }},
        {"no header", [](std::string& f) { std::memset(f.data(), 0, 20); }},
    };
    for (const Case& c : cases) {
        std::string badTactics = tactics, badEdits = edits;
        c.damage(badTactics);
        c.damage(badEdits);
        WriteUser("EDITQZ/EditTacticsData.vxr", badTactics);
        WriteUser("EDITQZ/EditData.vxr", badEdits);
        const uint64_t before = UserTablesHash(*db);
        EXPECT_EQ(ApplyEditTacticsAtNewGame(*db), 0) << c.what;
        EXPECT_EQ(ApplySavedOfficerEdits(*db), 0) << c.what;
        EXPECT_EQ(UserTablesHash(*db), before) << c.what;
        CEditPersonElement fresh;
        ASSERT_TRUE(fresh.Build(*db));
        EXPECT_EQ(ReadEditData(fresh), 0) << c.what;
        EXPECT_FALSE(fresh.GetEditPerson(3)->IsValid()) << c.what;
        EXPECT_TRUE(ReadUser("EDITQZ/EditTacticsData.vxr") == badTactics) << c.what;
        EXPECT_TRUE(ReadUser("EDITQZ/EditData.vxr") == badEdits) << c.what;
    }
}

// The option turns each edit file off separately: 1 leaves out the tactics, 2 the officers, 3
// both. The test writes no files; it looks in the log for the paths that were tried.
TEST_F(TacticEdits, OptionsDecideWhatIsRead) {
    struct Case {
        int32_t option;
        bool tactics, officers;
    };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        UserDataOptions o;
        o.enabled = true;
        o.editReflection = c.option;
        // The log keeps growing over the cases, so each one searches only the part added after
        // this point.
        const std::size_t before = Log().size();
        PrepareUserOfficersForNewGame(*db, o);
        PrepareUserDataForNewGame(*db, o);
        const std::string added = Log().substr(before);
        EXPECT_EQ(added.find(MakePath(kPathEdit, "EditTacticsData.vxr")) != std::string::npos, c.tactics) << c.option;
        EXPECT_EQ(added.find(MakePath(kPathEdit, "EditData.vxr")) != std::string::npos, c.officers) << c.option;
        EXPECT_EQ(added.find("MakeItemData.vxr"), std::string::npos) << "created items stay out with option 1";
    }
    // Without being asked a game takes nothing from the documents folder.
    const std::size_t before = Log().size();
    PrepareUserOfficersForNewGame(*db, UserDataOptions{});
    PrepareUserDataForNewGame(*db, UserDataOptions{});
    EXPECT_EQ(Log().size(), before);
}

}  // namespace
