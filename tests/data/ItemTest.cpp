/*
 * Checks item records and their collection against a small game world: ownership, clamping
 * setters, clearing of user slots, two binary record formats and the name tables. The fixture
 * starts every test with four officers and no owned items, so an owner chain holds only what the
 * test itself gave. An owner is kept twice, as an id in the item and as a link in the officer's
 * chain, and several tests pin down which calls update both and which touch the id alone. The
 * record tests write raw bytes at fixed offsets, so they also fix the stored layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/records/Item.h"
#include "graphics/text/EnumNames.h"
#include "frame/text/SjisTexts.h"
#include "tests/data/SmallWorld.h"

namespace {

class Treasures : public SmallWorld {
public:
    void SetUp() override {
        SmallWorld::SetUp();
        // Officers 100 to 103 must exist before a test gives them items, because Chain() starts
        // from the officer's own first item.
        for (int id = 100; id < 104; ++id) Officer(id, 3, 0, 0);
        for (int t = 0; t < 300; ++t) {
            CItem& item = Item(t);
            // Release goes through SetOwner, not the raw setter, so that the chain is updated
            // together with the id.
            if (item.GetOwnerId() != -1) item.SetOwner(-1);
        }
    }
    std::vector<int> Chain(int officer) {
        std::vector<int> ids;
        // There are 300 items, so a sound chain ends well before 400 ids. The cap turns a chain
        // that loops back on itself into a failed comparison instead of an endless test.
        for (const CItem* t = Person(officer).FirstItem(); t && ids.size() < 400; t = t->NextOwnedItem())
            ids.push_back(t->GetId());
        return ids;
    }
    CItem& Named(int id) {
        CItem& t = Item(id);
        // Chain() reports the id stored in the record, not the slot number, so the two must agree
        // for the expected lists to hold.
        t.Set(ItemField::id, id);
        t.SetText(ItemField::name, "T");
        return t;
    }
};

TEST_F(Treasures, OwnersAndChains) {
    Named(5).SetOwner(100);
    Named(9).SetOwner(100);
    Named(2).SetOwner(100);
    EXPECT_EQ(Chain(100), (std::vector<int>{5, 9, 2}));  // the third given is third
    Item(9).SetOwner(101);
    // Taking 9 out of the middle joins 5 directly to 2.
    EXPECT_EQ(Chain(100), (std::vector<int>{5, 2}));
    EXPECT_EQ(Chain(101), (std::vector<int>{9}));
    EXPECT_EQ(Item(9).NextOwnedItem(), nullptr);
    Item(5).SetOwner(-1);
    EXPECT_EQ(Item(5).Get(ItemField::ownerPersonId), -1);
    // The owner sits in the low 12 bits of the word at byte 56, so -1 is stored as all ones, and
    // Get turns it back into -1.
    EXPECT_EQ(LoadWordLE(Item(5).Record() + 56) & 0xFFFu, 0xFFFu);  // 4095 stored
    EXPECT_EQ(Chain(100), (std::vector<int>{2}));
    // An officer that does not exist: the clamped id, no chain.
    Item(2).SetOwner(2000);
    // Owner ids stop at 1499. The item still leaves the chain of officer 100 although its new
    // owner has none to join.
    EXPECT_EQ(Item(2).GetOwnerId(), 1499);
    EXPECT_TRUE(Chain(100).empty());
    EXPECT_TRUE(Chain(1499).empty());
    Item(2).SetOwner(-7);
    // Only -1 means no owner; other negative ids clamp to 0.
    EXPECT_EQ(Item(2).GetOwnerId(), 0);
    // The raw setter leaves the chains alone.
    Item(9).SetOwnerIdRaw(102);
    EXPECT_EQ(Item(9).GetOwnerId(), 102);
    // After the raw setter the id says 102 while the item still hangs in the chain of 101. Only
    // the rebuild below brings the two together.
    EXPECT_EQ(Chain(101), (std::vector<int>{9}));
    EXPECT_TRUE(Chain(102).empty());
    // The reset rebuilds the chains from the owners (links of old chains cleared first).
    db->ResetGameData();
    EXPECT_EQ(Chain(102), (std::vector<int>{9}));
    EXPECT_TRUE(Chain(101).empty());
}

TEST_F(Treasures, HeldByForce) {
    CItem& t = Named(7);
    EXPECT_FALSE(t.IsHeldByForce(0));
    t.SetOwnerForceId(1);
    EXPECT_TRUE(t.IsHeldByForce(1));
    EXPECT_FALSE(t.IsHeldByForce(0));
    t.SetOwner(100);  // officer 100 serves force 0
    // An item is held through either of two routes: its own force id, here 1, or the force its
    // owner serves, here 0. Both count at the same time.
    EXPECT_TRUE(t.IsHeldByForce(0));
    EXPECT_TRUE(t.IsHeldByForce(1));
    // The owner's force is found through the officer's district, so without a district the second
    // route is gone even though the owner is unchanged.
    Person(100).Set(PersonField::district, -1);
    EXPECT_FALSE(t.IsHeldByForce(0));
}

TEST_F(Treasures, EditorSetters) {
    CItem& t = Named(3);
    // One row runs one setter: the input goes through the member function, and the result is read
    // back through the field it should have changed.
    struct Case {
        void (CItem::*set)(int32_t);
        const FieldSpec* field;
        int32_t in, out;
    };
    // The setters share one rule: -1 passes through as none, other negatives become 0, and values
    // past the top become the top. Kind 30 gives 22, and city 40 gives 39.
    const Case cases[] = {
        {&CItem::SetItemKind, &ItemField::itemKind, -1, -1},      {&CItem::SetItemKind, &ItemField::itemKind, -4, 0},
        {&CItem::SetItemKind, &ItemField::itemKind, 30, 22},      {&CItem::SetEffectKind, &ItemField::effectKind, 9, 6},
        {&CItem::SetEffectKind, &ItemField::effectKind, -1, -1},  {&CItem::SetEffectValue, &ItemField::effectValue, 5000, 1000},
        {&CItem::SetEffectValue, &ItemField::effectValue, 0, 0},  {&CItem::SetOwnerForceId, &ItemField::ownerForceId, 45, 39},
        {&CItem::SetOwnerForceId, &ItemField::ownerForceId, -1, -1}, {&CItem::SetCityId, &ItemField::cityId, 40, 39},
        {&CItem::SetCityId, &ItemField::cityId, -3, 0},
    };
    for (const Case& c : cases) {
        (t.*c.set)(c.in);
        EXPECT_EQ(t.Get(*c.field), c.out) << c.field->name << " " << c.in;
    }
    t.Set(ItemField::value, 150);
    // The value field has no setter in the table, yet plain Set clamps it as well: 150 becomes
    // 100, and -1 stays none.
    EXPECT_EQ(t.Get(ItemField::value), 100);
    t.Set(ItemField::value, -1);
    EXPECT_EQ(t.Get(ItemField::value), -1);
}

TEST_F(Treasures, ClearingUserSlots) {
    CItem& ordinary = Named(12);
    ordinary.Set(ItemField::value, 77);
    // On a slot outside the user range the call does nothing, so the ordinary item keeps its name
    // and value.
    ordinary.ClearUserItem();
    EXPECT_EQ(ordinary.GetText(ItemField::name), "T");
    EXPECT_EQ(ordinary.Get(ItemField::value), 77);

    CItem& user = Named(260);
    user.SetText(ItemField::reading, "yomi");
    user.SetOwner(100);
    user.Set(ItemField::state, 3);
    // Written raw so that all ten low bits are set and the clear has something to remove.
    user.SetRaw(ItemField::word14Tail, 0x3FF);
    user.ClearUserItem();
    EXPECT_EQ(user.GetText(ItemField::name), "");
    EXPECT_EQ(user.GetText(ItemField::reading), "");
    EXPECT_EQ(user.GetOwnerId(), -1);
    EXPECT_EQ(Chain(100), (std::vector<int>{260}));  // the chain is left to the caller
    EXPECT_EQ(user.Get(ItemField::grantedSkill), -1);
    // A cleared slot goes back to defaults, not to none throughout: kind 0, effect 4 with value
    // 500, and worth 50, while skill, force and city become -1.
    EXPECT_EQ(user.Get(ItemField::itemKind), 0);
    EXPECT_EQ(user.Get(ItemField::effectKind), 4);
    EXPECT_EQ(user.Get(ItemField::effectValue), 500);
    EXPECT_EQ(user.Get(ItemField::value), 50);
    EXPECT_EQ(user.Get(ItemField::ownerForceId), -1);
    EXPECT_EQ(user.Get(ItemField::cityId), -1);
    EXPECT_EQ(user.Get(ItemField::state), 0);
    EXPECT_EQ(user.Get(ItemField::word14Tail), 0);
    EXPECT_FALSE(user.IsValid());
}

TEST_F(Treasures, UserTreasureRecordsRoundTrip) {
    Named(255).Set(ItemField::value, 33);
    std::vector<uint8_t> bytes;
    db->GetItemElement().WriteUserItems(bytes);
    // The block holds the 50 user slots, 250 to 299, at 76 bytes each.
    ASSERT_EQ(bytes.size(), 50u * 76u);
    Item(255).Set(ItemField::value, 1);
    ASSERT_TRUE(db->GetItemElement().ReadUserItems(bytes));
    EXPECT_EQ(Item(255).Get(ItemField::value), 33);

    // A record with a field out of range is refused; nothing changes.
    std::vector<uint8_t> bad = bytes;
    // The block starts at slot 250, so the record at 5 * 76 = 380 belongs to slot 255. Effect kind
    // 7 is one above the highest allowed, 6.
    WriteFieldRaw(bad.data() + 5 * 76, ItemField::effectKind, 7);
    Item(255).Set(ItemField::value, 2);
    std::string why;
    EXPECT_FALSE(db->GetItemElement().ReadUserItems(bad, &why));
    EXPECT_NE(why.find("255"), std::string::npos) << why;
    EXPECT_EQ(Item(255).Get(ItemField::value), 2);
    // A short buffer is refused.
    EXPECT_FALSE(db->GetItemElement().ReadUserItems(std::span<const uint8_t>(bytes.data(), bytes.size() - 1)));
    EXPECT_EQ(Item(255).Get(ItemField::value), 2);
    // Unterminated texts are terminated and the ids are the slots'.
    std::vector<uint8_t> raw = bytes;
    // The name begins at byte 4 and has 13 bytes. Filling all of them leaves no terminator, so the
    // reader gives up the last character and 12 remain.
    std::memset(raw.data() + 4, 'x', 13);
    WriteFieldRaw(raw.data(), ItemField::id, 3);
    ASSERT_TRUE(db->GetItemElement().ReadUserItems(raw));
    EXPECT_EQ(Item(250).GetText(ItemField::name), "xxxxxxxxxxxx");
    EXPECT_EQ(Item(250).GetId(), 250);
}

TEST_F(Treasures, OldRecordsAreConverted) {
    std::vector<uint8_t> old(300 * 60, 0);
    for (int i = 0; i < 300; ++i) {
        uint8_t* r = old.data() + i * 60;
        // The id takes the low ten bits. The bits above are set to show that they do not leak into
        // the converted id.
        StoreWordLE(r, 0xFFFFFC00u | static_cast<uint32_t>(i));
        std::memcpy(r + 4, "ABCDEFGHIJKLM", 13);  // 13 characters, no terminator
        std::memcpy(r + 17, "readingreading!", 15);
        // 5 | (3 << 6) is 197: the kind lies in the low six bits and the effect kind starts at bit
        // 6.
        StoreWordLE(r + 32, 0xC0000000u | (5u << 0) | (3u << 6));  // kind 5, effect 3, two high bits dropped
        StoreWordLE(r + 36, 0xFF000000u | 80u);                     // value 80
        StoreWordLE(r + 40, 0x00000000u | 7u);                      // owner 7
        std::memset(r + 44, 0xEE, 16);
    }
    CItemElement& items = db->GetItemElement();
    // The current record is 16 bytes longer than the old one. Filling bytes 60 to 75 first proves
    // that the conversion clears them rather than leaving them as they were.
    std::memset(items.RecordBytes(0) + 60, 0x55, 16);  // what the collection held before
    ASSERT_TRUE(items.ConvertOldRecords(old));
    const CItem& t = Item(0);
    EXPECT_EQ(t.GetId(), 0);
    EXPECT_EQ(Item(299).GetId(), 299);
    // The conversion keeps all 13 characters, unlike ReadUserItems, which shortens an unterminated
    // name to 12.
    EXPECT_EQ(t.GetText(ItemField::name), "ABCDEFGHIJKLM");
    EXPECT_EQ(t.GetText(ItemField::reading), "readingreading!");
    EXPECT_EQ(t.Get(ItemField::itemKind), 5);
    EXPECT_EQ(t.Get(ItemField::effectKind), 3);
    EXPECT_EQ(t.Get(ItemField::value), 80);
    EXPECT_EQ(t.GetOwnerId(), 7);
    // The old words at 32 and 36 land at 48 and 52, each without its unused high bits.
    EXPECT_EQ(LoadWordLE(t.Record() + 48) >> 30, 0u);
    EXPECT_EQ(LoadWordLE(t.Record() + 52) >> 24, 0u);
    for (int b = 60; b < 76; ++b) EXPECT_EQ(t.Record()[b], 0) << b;  // nothing survives from before
    EXPECT_FALSE(items.ConvertOldRecords(std::span<const uint8_t>(old.data(), old.size() - 60)));
}

TEST_F(Treasures, NamesEffectsAndBiographies) {
    // The kind and effect names are the program's name tables, beside the records.
    EXPECT_EQ(std::string(GetItemKindName(0)), SJ("名馬"));
    EXPECT_EQ(std::string(GetItemKindName(22)), SJ("玉璽"));
    // Kind 22 is the last one; the index after it gives the dash instead of reading past the
    // table.
    EXPECT_EQ(std::string(GetItemKindName(23)), SJ("－"));
    const std::string war = SJ("武力+%d");
    // Cutting the two characters of "%d" and adding "7" builds the expected text without using the
    // formatter under test.
    EXPECT_EQ(std::string(FormatItemEffect(1, 7)), war.substr(0, war.size() - 2) + "7");
    EXPECT_EQ(std::string(FormatItemEffect(4, 7)), SJ("退却確実"));
    EXPECT_EQ(std::string(FormatItemEffect(6, 7)), SJ("寿命延長"));
    CItemBiography& b = *db->GetItemBiographyElement().GetItemBiography(3);
    b.SetText(ItemBiographyField::text, "story");
    b.Record()[0] = 9;
    b.Record()[85] = 9;
    b.Clear();
    EXPECT_EQ(b.GetText(ItemBiographyField::text), "");
    // Clear() covers the text at bytes 4 to 84 only. The marks at 0 and 85 lie outside it and must
    // survive.
    for (int i = 4; i <= 84; ++i) EXPECT_EQ(b.Record()[i], 0);
    EXPECT_EQ(b.Record()[0], 9);
    EXPECT_EQ(b.Record()[85], 9);
    EXPECT_EQ(db->GetItemElement().GetItem(300), nullptr);
}

}  // namespace
