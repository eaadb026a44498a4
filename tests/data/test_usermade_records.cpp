// The user-made officer and treasure slot tables and the created-data bodies.
#include <gtest/gtest.h>

#include <vector>

#include "tests/data/RecordTestDb.h"

namespace {

// Ties created-officer and treasure slots to the records they stand for: officer slot n goes with
// officer 1000 + n and biography n, treasure slot n with treasure 250 + n and its own biography.
// Whether a slot is used depends on that paired record, not on the slot's contents. The tests go
// from finding and counting slots, through links and biography text, to the packed blocks that
// carry the slots in and out. Each test starts from reset slots.
class UserMadeRecords : public RecordTestDb {
protected:
    void SetUp() override {
        RecordTestDb::SetUp();
        db->GetMakePersonElement().Reset();
        db->GetMakeItemElement().Reset();
        // Gives each biography its own record bytes before a test writes or reads text through it.
        for (uint32_t i = 0; i < CPersonBiographyElement::kCapacity; ++i)
            db->GetPersonBiographyElement().Slot(i)->SetRecord(db->GetPersonBiographyElement().RecordBytes(i));
        for (uint32_t i = 0; i < CItemBiographyElement::kCapacity; ++i)
            db->GetItemBiographyElement().Slot(i)->SetRecord(db->GetItemBiographyElement().RecordBytes(i));
    }
    CMakePersonElement& Slots() { return db->GetMakePersonElement(); }
};

TEST_F(UserMadeRecords, FreeAndUsedOfficerSlots) {
    EXPECT_EQ(Slots().FindFree(), Slots().GetMakePerson(0));
    EXPECT_EQ(Slots().CountUsed(), 0);
    // A slot whose officer is not valid is free even with its link set.
    Slots().GetMakePerson(0)->SetRaw(MakeSlotField::link, 12);
    EXPECT_EQ(Slots().FindFree(), Slots().GetMakePerson(0));
    // Either name alone makes an officer valid. Officers 1000 and 1002 take slots 0 and 2, so the
    // first free slot is the gap at 1.
    Person(1000).SetText(PersonField::givenName, "a");
    Person(1002).SetText(PersonField::familyName, "b");
    EXPECT_EQ(Slots().FindFree(), Slots().GetMakePerson(1));
    EXPECT_EQ(Slots().CountUsed(), 2);
    // Slots 150-299 (officers 1150-1299) are never counted or offered.
    for (int id = 1150; id < 1300; ++id) Person(id).SetText(PersonField::givenName, "s");
    EXPECT_EQ(Slots().CountUsed(), 2);
    for (int id = 1000; id < 1150; ++id) Person(id).SetText(PersonField::givenName, "n");
    // With officers 1000-1149 all named no slot can be offered, so callers must expect null.
    EXPECT_EQ(Slots().FindFree(), nullptr);
    EXPECT_EQ(Slots().CountUsed(), 150);
    EXPECT_TRUE(Slots().GetMakePerson(200)->IsValid());
}

TEST_F(UserMadeRecords, AffinityAndClear) {
    CMakePerson& s = *Slots().GetMakePerson(3);
    EXPECT_EQ(s.GetAffinityOfficerId(), -1);
    s.SetRaw(MakeSlotField::link, 1499);
    EXPECT_EQ(s.GetAffinityOfficerId(), 1499);
    // In a signed 11-bit field 2046 would be -2. Only -1 means no link, so this one comes back as
    // 2046.
    s.SetRaw(MakeSlotField::link, 2046);
    EXPECT_EQ(s.GetAffinityOfficerId(), 2046) << "values below -1 read signed are read unsigned";
    db->GetPersonBiographyElement().GetPersonBiography(3)->SetText(PersonBiographyField::text, "story");
    EXPECT_EQ(s.GetBiographyText(), "story");
    s.Clear();
    EXPECT_EQ(s.GetAffinityOfficerId(), -1);
    EXPECT_EQ(s.GetBiographyText(), "");
    // The officer follows from the slot's number, so clearing the link and text leaves slot 3
    // paired with officer 1003.
    EXPECT_EQ(s.GetPerson(), &Person(1003));
}

TEST_F(UserMadeRecords, TreasureSlots) {
    CMakeItemElement& items = db->GetMakeItemElement();
    EXPECT_EQ(items.FindFree(), items.GetMakeItem(0));
    db->GetItemElement().GetItem(250)->SetText(ItemField::name, "x");
    EXPECT_EQ(items.FindFree(), items.GetMakeItem(1));
    EXPECT_EQ(items.CountUsed(), 1);
    db->GetItemBiographyElement().GetItemBiography(0)->SetText(ItemBiographyField::text, "desc");
    EXPECT_EQ(items.GetMakeItem(0)->GetBiographyText(), "desc");
    items.GetMakeItem(0)->SetRaw(MakeSlotField::link, 4);
    items.GetMakeItem(0)->Clear();
    EXPECT_TRUE(items.GetMakeItem(0)->IsNone(MakeSlotField::link));
    EXPECT_EQ(items.GetMakeItem(0)->GetBiographyText(), "");
}

TEST_F(UserMadeRecords, SlotBlocksForceSlotsAndDropDanglingLinks) {
    std::vector<uint8_t> block;
    Slots().WriteUserBlock(block);
    // 300 slots of 4 bytes each, including the half that reading drops.
    ASSERT_EQ(block.size(), 1200u);
    // The slot number sits in the low bits and the link starts at bit 11. Position decides the
    // slot, so word 7 stays slot 7 despite the 99.
    StoreWordLE(block.data() + 4 * 7, 99u | (1600u << 11));  // another slot number, a link past the officers
    StoreWordLE(block.data() + 4 * 8, 8u | (40u << 11));
    StoreWordLE(block.data() + 4 * 200, 5u);                 // slots 150-299 are dropped
    ASSERT_TRUE(Slots().ReadUserBlock(block));
    EXPECT_EQ(Slots().GetMakePerson(7)->GetSlotId(), 7);
    EXPECT_EQ(Slots().GetMakePerson(7)->GetAffinityOfficerId(), -1);
    EXPECT_EQ(Slots().GetMakePerson(8)->GetAffinityOfficerId(), 40);
    EXPECT_EQ(Slots().GetMakePerson(200)->GetSlotId(), 200);
    EXPECT_FALSE(Slots().ReadUserBlock(std::span<const uint8_t>(block.data(), 1199)));
}

TEST_F(UserMadeRecords, TreasureBlockForcesSlotsAndDropsDanglingLinks) {
    CMakeItemElement& items = db->GetMakeItemElement();
    std::vector<uint8_t> block;
    items.WriteUserBlock(block);
    ASSERT_EQ(block.size(), 200u);
    const uint32_t past = CItemElement::kCapacity;
    StoreWordLE(block.data() + 4 * 3, 30u | (past << 11));  // another slot number, a link past the treasures
    // The last slot with the highest link that still names a treasure, the near side of the limit
    // tested above.
    StoreWordLE(block.data() + 4 * 49, 49u | ((past - 1) << 11));
    // The short block is tried first, while slot 49 still has no link; after the full read this
    // check could not show that nothing changed.
    EXPECT_FALSE(items.ReadUserBlock(std::span<const uint8_t>(block.data(), 199)));
    EXPECT_TRUE(items.GetMakeItem(49)->IsNone(MakeSlotField::link)) << "a short block changes nothing";
    ASSERT_TRUE(items.ReadUserBlock(block));
    EXPECT_EQ(items.GetMakeItem(3)->GetSlotId(), 3);
    EXPECT_TRUE(items.GetMakeItem(3)->IsNone(MakeSlotField::link));
    EXPECT_EQ(items.GetMakeItem(49)->Get(MakeSlotField::link), static_cast<int32_t>(past - 1));
}

}  // namespace
