// The flag descriptions of real forces: colours from the force colour table and the
// first character of the ruler's name, on a small synthetic world.
#include <gtest/gtest.h>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "strategy/commands/BattleFlagForces.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

class BattleFlagForces : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(6, 3), true);
    }
    void NameRuler(int force, const char* family, const char* given) {
        const int32_t ruler = Force(force).Get(ForceField::ruler);
        Person(ruler).SetText(PersonField::familyName, family);
        Person(ruler).SetText(PersonField::givenName, given);
    }
};

TEST_F(BattleFlagForces, ColoursAndFirstCharacters) {
    NameRuler(0, "\x8D\xB2\x93\xA1", "");  // "佐藤": two bytes
    NameRuler(1, "Abe", "");               // half-width: one byte
    NameRuler(2, "", "");                  // empty: nothing
    struct Case { int force, colour; uint32_t cloth, name; const char* first; };
    const Case cases[] = {
        {0, 0, 0xFF2828E8u, 0xFFB3B3B3u, "\x8D\xB2"},
        {1, 40, 0xFFFFCD80u, 0xFF4B4B4Bu, "A"},
        {2, 36, 0xFF866BB7u, 0xFF4B4B4Bu, ""},
        {1, 66, 0xFFFFFFFFu, 0xFF4B4B4Bu, "A"},  // outside the table: white cloth
        {1, -1, 0xFFFFFFFFu, 0xFF4B4B4Bu, "A"},
    };
    for (const Case& c : cases) {
        const BattleFlagDescription d = DescribeBattleFlag(*db, c.force, c.colour);
        EXPECT_EQ(d.flagColour, c.cloth) << c.force << "/" << c.colour;
        EXPECT_EQ(d.nameColour, c.name) << c.force << "/" << c.colour;
        EXPECT_STREQ(d.name, c.first) << c.force << "/" << c.colour;
        EXPECT_EQ(d.pictureKind, 0);
    }
    // A force without a record prints nothing.
    EXPECT_STREQ(DescribeBattleFlag(*db, 40, 0).name, "");
}

TEST_F(BattleFlagForces, NoForcesBuildNothing) {
    BattleFlagSet set;
    const int32_t forces[1] = {0};
    EXPECT_EQ(BuildBattleFlags(set, 0, *db, forces, nullptr, 1, nullptr), 0);
    EXPECT_EQ(BuildBattleFlags(set, 0, *db, nullptr, forces, 1, nullptr), 0);
    EXPECT_EQ(set.size, -1);
}

}  // namespace
