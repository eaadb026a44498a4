// The encyclopedia's progress: the player's officers are revealed, and the
// collection's thresholds unlock the special officers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frame/Game.h"
#include "rules/officers/PersonDictionary.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

// Kept at file scope so the write hook can count without capturing the fixture; SetUp returns it
// to zero for each test.
int g_writes = 0;

// Runs the month-end world against a private configuration directory and a default system record,
// with writes counted instead of stored.
class PersonDictionary : public MonthEndWorld {
protected:
    std::filesystem::path config;
    SystemDataHooks oldHooks;

    // The process id in the directory name keeps parallel runs apart. The old hooks are saved
    // before the counting one replaces them, and the record is reset so that no reveal or unlock
    // carries over from an earlier test.
    void SetUp() override {
        MonthEndWorld::SetUp();
        config = std::filesystem::temp_directory_path() / ("vx-dictionary-" + std::to_string(::getpid()));
        std::filesystem::remove_all(config);
        setenv("VEXOR_CONFIG", config.c_str(), 1);
        GetGame().Record().ResetToDefaults();
        oldHooks = GetSystemDataHooks();
        SystemDataHooks hooks;
        hooks.write = [](std::span<const uint8_t, sysrec::kSize>) { ++g_writes; };
        SetSystemDataHooks(hooks);
        g_writes = 0;
        // The special officers of the three groups exist.
        for (int id = 1150; id <= 1158; ++id) Person(id).Record()[4] = 'S';
    }
    // The hooks go back first and the base world is torn down last; the second reset keeps this
    // test's reveals out of later ones.
    void TearDown() override {
        SetSystemDataHooks(oldHooks);
        unsetenv("VEXOR_CONFIG");
        std::filesystem::remove_all(config);
        GetGame().Record().ResetToDefaults();
        MonthEndWorld::TearDown();
    }
    // A group is three consecutive ids starting at first. The result is true only when all three
    // are unlocked, so a false one does not prove that all are locked.
    bool Unlocked(int first) {
        return IsSpecialPersonUnlocked(first) && IsSpecialPersonUnlocked(first + 1) && IsSpecialPersonUnlocked(first + 2);
    }
    // Counts the valid officers who belong to the collection, which gives the total that a
    // complete encyclopedia must reach.
    int32_t Collection() {
        int32_t n = 0;
        for (int32_t id = 0; id <= 1349; ++id) n += CountsTowardsCollection(id) && Person(id).IsValid() ? 1 : 0;
        return n;
    }
};

TEST_F(PersonDictionary, AComputerForcesCallChangesNothing) {
    RecordMetOfficers(*db, 1);
    EXPECT_FALSE(IsPersonRevealed(Ruler(0)));
    EXPECT_EQ(g_writes, 0);
    RecordMetOfficers(*db, 0);
    EXPECT_TRUE(IsPersonRevealed(Ruler(0)));
    EXPECT_FALSE(IsPersonRevealed(Ruler(1)));
    EXPECT_EQ(g_writes, 1);
}

TEST_F(PersonDictionary, NoSystemDataWriteWithoutAChange) {
    // Force -1 acts for the player as force 0 does: it reveals and writes once, after which
    // neither form finds anything new.
    RecordMetOfficers(*db, -1);
    EXPECT_EQ(g_writes, 1);
    RecordMetOfficers(*db, 0);
    RecordMetOfficers(*db, -1);
    EXPECT_EQ(g_writes, 1) << "everybody met was revealed before";
}

TEST_F(PersonDictionary, TalentOfficersAreNeitherRevealedNorCounted) {
    struct Case {
        int32_t id;
        bool reveal, count;
    };
    // The ids sit on both sides of each border: 750 to 785 neither revealed nor counted, 1150 to
    // 1299 revealed but not counted, 1300 to 1349 counted but never revealed by this rule.
    const Case cases[] = {{0, true, true},      {749, true, true},    {750, false, false}, {785, false, false},
                          {786, true, true},    {899, true, true},    {900, false, false}, {1150, true, false},
                          {1299, true, false},  {1300, false, true},  {1349, false, true}, {1350, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(MayRevealOfficer(c.id), c.reveal) << c.id;
        EXPECT_EQ(CountsTowardsCollection(c.id), c.count) << c.id;
    }
    // An officer of that range serving in the player's district stays hidden.
    CPerson& p = Person(760);
    // Officer 760 gets a valid record, a serving status and the ruler's district and city, so his
    // id is the one thing left that can keep him hidden.
    p.Record()[4] = 'T';
    p.Set(PersonField::status, 3);
    p.Set(PersonField::district, Person(Ruler(0)).Get(PersonField::district));
    p.SetLocation(Person(Ruler(0)).GetCityId());
    db->RelinkGameData();
    RecordMetOfficers(*db, 0);
    EXPECT_FALSE(IsPersonRevealed(760));
}

TEST_F(PersonDictionary, ThresholdsOutOfOrderUnlockTheSecondGroupAlone) {
    // Parameter 426 is the first group's threshold and 427 the second's. At 1000 and 1 the second
    // is reached while the first is not, which shows that the groups are tested independently.
    Param(426, 1000);
    Param(427, 1);
    RecordMetOfficers(*db, 0);
    EXPECT_FALSE(Unlocked(1150));
    EXPECT_TRUE(Unlocked(1153));
    EXPECT_FALSE(Unlocked(1156));
    EXPECT_EQ(Texts(), std::vector<std::string>{"m5030 P1153@0 P1154@1 P1155@2 n0=1"});
    // The second call meets nobody new, yet lowering the threshold unlocks the first group:
    // thresholds are compared on each call for the player, not just after a reveal.
    Param(426, 1);
    messages.entries.clear();
    RecordMetOfficers(*db, 0);
    EXPECT_TRUE(Unlocked(1150));
    EXPECT_EQ(MessageIds(), std::vector<int>{5029});
}

TEST_F(PersonDictionary, TheWholeCollectionAnnouncesThreeGroupsInOrder) {
    Param(426, 2);
    Param(427, 3);
    // Everyone but the player's ruler is revealed beforehand, so the single call below completes
    // the collection and crosses all three marks at once.
    for (int32_t id = 0; id <= 1349; ++id)
        if (id != Ruler(0) && CountsTowardsCollection(id) && Person(id).IsValid()) RevealPerson(id);
    ASSERT_GT(Collection(), 3);
    RecordMetOfficers(*db, 0);
    EXPECT_EQ(MessageIds(), (std::vector<int>{5029, 5030, 5031}));
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{20, 20, 20}));
    // Three unlocks and the last reveal are saved together in one write.
    EXPECT_EQ(g_writes, 1);
    messages.entries.clear();
    RecordMetOfficers(*db, 0);
    EXPECT_TRUE(messages.entries.empty()) << "unlocked groups are not announced again";
}

}  // namespace
