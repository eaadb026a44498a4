// The force panel's composed texts and button rules: byte cuts on whole characters, the
// relation to the player's force, a sealed plan's style, the request, the coalition's
// target, the "固有" view's technique, and the command buttons' enabling.
#include "data/GameProgress.h"
#include "data/records/ActionUnit.h"
#include "data/records/District.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "lists/ListReferences.h"
#include "lists/columns/ForceColumns.h"
#include "rules/core/SharedQueries.h"
#include "tests/details/DetailsViewsWorld.h"
#include "ui/details/PanelWidgets.h"
#include "ui/details/forces/ForcePanelRules.h"

namespace {

using detailstest::DetailsViewsWorld;

// Calls the rule functions behind the force panel directly, with no panel open. Apart from the
// byte cuts, the tests write fields of a few forces, chiefly force 1, and of the records that
// these point to, then call a rule and compare the text, style, record or button state it returns.
// The rules read the database anew at each call, so one test can change a single field and ask
// again. Expected texts are written as raw bytes, because field widths are counted in bytes and a
// Japanese character takes two.
TEST(DetailsByteCuts, FieldsFallOnWholeCharactersAndArePaddedWithBlanks) {
    struct Case {
        const char* text;
        int32_t bytes;
        const char* want;
    };
    // Worked example for the mixed row: one single byte and three two-byte characters make 7
    // bytes. The next character would reach 9, past the limit of 8, so the text ends at 7 and one
    // blank fills the field. A null text counts as empty, and a width of 0 gives an empty string.
    const Case cases[] = {
        {"abc", 8, "abc     "},
        {"abcdefghij", 8, "abcdefgh"},
        {"\x93\xAF\x96\xBF", 8, "\x93\xAF\x96\xBF    "},                        // two characters, four blanks
        {"a\x93\xAF\x96\xBF\x92\xE2\x90\xED", 8, "a\x93\xAF\x96\xBF\x92\xE2 "},  // the fourth character would split
        {"", 4, "    "},
        {nullptr, 3, "   "},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadToBytes(c.text, static_cast<size_t>(c.bytes)), c.want) << (c.text ? c.text : "(null)");
    // The line is an 8-byte field, two blanks and a 24-byte field. The second name is one
    // character of two bytes, so 22 blanks follow it.
    EXPECT_EQ(ForceNameLine("ab", "\x82\xA0"), std::string("ab      ") + "  " + "\x82\xA0" + std::string(22, ' '));
    // The total stays at 34 bytes for short names, since both fields are padded.
    EXPECT_EQ(ForceNameLine("ab", "x").size(), 8u + 2u + 24u);
}

class ForcePanelRulesTest : public DetailsViewsWorld {
protected:
    // This runs in the constructor, before SetUp, so the base class has to have created db by
    // then. As a member the scope lives through the test body and is destroyed before the base
    // class and its database.
    ForcePanelRulesTest() : words(ListReferenceScope::WithDatabase(db.get())) {}
    ListReferenceScope words;
};

TEST_F(ForcePanelRulesTest, TheRelationTowardsThePlayersForce) {
    CForce& f = *Force(1);
    struct Case {
        int32_t alliance, truce, player;
        const char* first;
        const char* second;
    };
    // The month count is right-aligned to two places: 6 gives a blank and "6", 12 gives "12" with
    // no blank. That literal is split in two because a hex escape takes in every hex digit that
    // follows it, so the "12" would otherwise become part of the last byte.
    const Case cases[] = {
        {6, 0, 2, "\x93\xAF\x96\xBF", "\x8A\xFA\x8A\xD4 6"},   // allied: "同盟", "期間 6"
        {12, 3, 2, "\x93\xAF\x96\xBF", "\x8A\xFA\x8A\xD4" "12"},  // an alliance goes before a truce
        {0, 3, 2, "\x92\xE2\x90\xED", "\x8A\xFA\x8A\xD4 3"},   // truce: "停戦"
        {0, 0, 2, "", ""},                                      // none
        {5, 5, -1, "", ""},                                     // no player's force
        {5, 5, 40, "", ""},
    };
    for (const Case& c : cases) {
        // Index 2 is the slot for force 2, which is the player in the first four rows. The rows
        // with players -1 and 40 still store 5 months there, so their blank texts come from the
        // player id and not from empty counters.
        f.Set(ForceField::allianceMonths, c.alliance, 2);
        f.Set(ForceField::ceasefireMonths, c.truce, 2);
        const PanelExtraItems items = ForceRelationItems(f, c.player);
        EXPECT_EQ(items.first, c.first) << c.alliance << "/" << c.truce << " player " << c.player;
        EXPECT_EQ(items.second, c.second) << c.alliance << "/" << c.truce << " player " << c.player;
    }
    // The player's own force keeps no counters towards itself.
    Force(2)->Set(ForceField::allianceMonths, 0, 2);
    Force(2)->Set(ForceField::ceasefireMonths, 0, 2);
    EXPECT_EQ(ForceRelationItems(*Force(2), 2).first, "");
}

TEST_F(ForcePanelRulesTest, ASealedForceShowsItsActivePlanInStyleFour) {
    CForce& a = *Force(1);
    a.Set(ForceField::activeHisaku, 3);
    a.Set(ForceField::hisakuTurns, 4);
    PanelExtraItems items = ForceActivePlanItems(*db, a);
    // Style 0 is the normal state, checked first so that the later change can only come from the
    // other force's plan.
    EXPECT_EQ(items.style, 0);
    EXPECT_EQ(items.first, std::string(db->GetHisakuElement().GetHisaku(3)->GetText(HisakuField::name)));
    EXPECT_EQ(items.second, "\x8A\xFA\x8A\xD4 4");
    // Another force seals it with plan 8.
    CForce& b = *Force(3);
    // The seal is recorded on the other force: its active plan is 8 and its target is force 1.
    // Nothing in force 1's own record changes, so the rule has to look through the other forces'
    // plans.
    b.Set(ForceField::activeHisaku, 8);
    b.SetState(ForceStateField::hisakuTargetForce, 1);
    items = ForceActivePlanItems(*db, a);
    EXPECT_EQ(items.style, kSealedPlanStyle);
    // No months left: no period; no plan: nothing.
    a.Set(ForceField::hisakuTurns, 0);
    EXPECT_EQ(ForceActivePlanItems(*db, a).second, "");
    a.Set(ForceField::activeHisaku, -1);
    items = ForceActivePlanItems(*db, a);
    EXPECT_EQ(items.first, "");
    EXPECT_EQ(items.second, "");
}

TEST_F(ForcePanelRulesTest, ANonMemberShowsAnEmptyCoalitionTarget) {
    // The target is one value for the whole game, while membership is a flag on each force. The
    // text needs both: a target that is set and a force that is in the coalition.
    db->SetProgress(ProgressField::coalitionTarget, 4);
    CForce& member = *Force(1);
    member.SetState(ForceStateField::inCoalition, 1);
    EXPECT_EQ(ForceCoalitionTargetText(*db, member), ColumnText(GetForceColumn(0), Force(4)));
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_NE(ForceCoalitionTargetText(*db, member), "");
    CForce& other = *Force(3);
    other.SetState(ForceStateField::inCoalition, 0);
    EXPECT_EQ(ForceCoalitionTargetText(*db, other), "") << "a coalition exists, but the force is not in it";
    db->SetProgress(ProgressField::coalitionTarget, -1);
    EXPECT_EQ(ForceCoalitionTargetText(*db, member), "") << "no target";
}

TEST_F(ForcePanelRulesTest, TheRequestShowsItsCityAndMonths) {
    CForce& f = *Force(1);
    f.SetState(ForceStateField::requestTargetCity, 7);
    f.SetState(ForceStateField::requestMonths, 3);
    PanelExtraItems items = ForceRequestItems(*db, f);
    EXPECT_EQ(items.first, std::string(City(7)->GetText(CityField::name)));
    EXPECT_EQ(items.second, "\x8A\xFA\x8A\xD4 3");
    // The city stays set at 7 and only the months drop to 0. Both texts go blank, so the month
    // count decides whether there is a request to show.
    f.SetState(ForceStateField::requestMonths, 0);
    items = ForceRequestItems(*db, f);
    EXPECT_EQ(items.first, "");
    EXPECT_EQ(items.second, "");
}

TEST_F(ForcePanelRulesTest, TheUniqueViewShowsTheFirstHeldOfTheLastFiveTechniques) {
    CForce& f = *Force(1);
    // The limits are indexed by the id stored in the technique's record, not by the loop number. A
    // limit of 0 means the technique is not held, so this clears all five candidates.
    for (int t = 17; t <= 21; ++t) f.Set(ForceField::techLimits, 0, Technique(t)->Get(TechnologyField::id));
    EXPECT_EQ(ForceUniqueTechnique(*db, f), nullptr) << "none held: an empty view";
    f.Set(ForceField::techLimits, 2, Technique(20)->Get(TechnologyField::id));
    EXPECT_EQ(ForceUniqueTechnique(*db, f), Technique(20));
    // Techniques 18 and 20 are now both held. The lower number wins although 20 was set first and
    // has the higher limit.
    f.Set(ForceField::techLimits, 1, Technique(18)->Get(TechnologyField::id));
    EXPECT_EQ(ForceUniqueTechnique(*db, f), Technique(18)) << "the first of them";
}

TEST_F(ForcePanelRulesTest, TheTechniqueUnderResearchAndItsMonths) {
    CForce& f = *Force(1);
    f.Set(ForceField::researchActionUnit, -1);
    ForceResearch r = ForceResearchState(*db, f);
    EXPECT_EQ(r.technique, -1) << "no research unit";
    EXPECT_EQ(ForceResearchText(*db, f, r), "");
    // The research is reached in two steps: the force names action unit 40, whose target is the
    // technique and whose remaining turns are the months shown.
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(40);
    unit.Set(ActionUnitField::target, 6);
    unit.Set(ActionUnitField::turnsLeft, 3);
    f.Set(ForceField::researchActionUnit, 40);
    // The stored level of technique 6 is 2, and the text names the level being worked on, 2 + 1,
    // hence "Lv3".
    f.Set(ForceField::techLevels, 2, 6);
    r = ForceResearchState(*db, f);
    EXPECT_EQ(r.technique, 6);
    EXPECT_EQ(r.months, 3);
    EXPECT_EQ(ForceResearchText(*db, f, r),
              std::string(db->GetTechnologyElement().GetTechnology(6)->GetText(TechnologyField::name)) + "Lv3");
    // A unit headed for something that is no technique 0-21: none.
    unit.Set(ActionUnitField::target, 30);
    EXPECT_EQ(ForceResearchState(*db, f).technique, -1);
}

TEST_F(ForcePanelRulesTest, TheCommandButtonsEnabling) {
    CForce& f = *Force(1);
    // Districts: "軍団" needs more than one.
    EXPECT_EQ(ForceCommandButtons(*db, f).corps, f.GetDistrictCount() > 1);
    // Makes sure the comparison above was made on a force that has a district at all.
    ASSERT_GE(f.GetDistrictCount(), 1);
    // The ruler's court rank.
    CPerson& ruler = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(f.Get(ForceField::ruler)));
    ruler.Set(PersonField::courtRank, 5);
    EXPECT_TRUE(ForceCommandButtons(*db, f).ranks);
    ruler.Set(PersonField::courtRank, -1);
    EXPECT_FALSE(ForceCommandButtons(*db, f).ranks) << "a ruler without court rank";
    // Treasures: none owned, then one owned by the ruler, then one held by the force itself.
    for (uint32_t i = 0; i < 300; ++i)
        if (CItem* item = db->GetItemElement().GetItem(i)) {
            // Both owner fields are cleared because either one alone is enough to enable the
            // treasure button, as the steps below show.
            item->Set(ItemField::ownerPersonId, -1);
            item->Set(ItemField::ownerForceId, -1);
        }
    ForceCommandEnables e = ForceCommandButtons(*db, f);
    EXPECT_FALSE(e.treasures);
    // Cities and officers stay enabled while no treasure is owned, so the buttons are decided
    // separately.
    EXPECT_TRUE(e.cities);
    EXPECT_TRUE(e.officers);
    CItem* item = nullptr;
    // Takes the first valid record of the 300 slots, since a slot may be empty or hold an unused
    // item.
    for (uint32_t i = 0; i < 300 && !item; ++i)
        if (CItem* it = db->GetItemElement().GetItem(i); it && it->IsValid()) item = it;
    ASSERT_TRUE(item);
    item->Set(ItemField::ownerPersonId, f.Get(ForceField::ruler));
    EXPECT_TRUE(ForceCommandButtons(*db, f).treasures);
    EXPECT_FALSE(ForceCommandButtons(*db, *Force(3)).treasures) << "another force's officer's treasure";
    // The person is cleared before the force is set, so the last check rests on the force's
    // ownership alone.
    item->Set(ItemField::ownerPersonId, -1);
    item->Set(ItemField::ownerForceId, 1);
    EXPECT_TRUE(ForceCommandButtons(*db, f).treasures);
}

}  // namespace
