// The negotiation dialogs' rules on the small negotiation world: force 0 (the
// envoy's) asks force 1. Officer 10 is the envoy, serving district 0 in city
// 0; the rulers stand in cities 0 and 2.
#include "strategy/diplomacy/NegotiationDialogRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/CellTexts.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

// Differs from the rulers 0 and 1, so a test can tell the envoy's own data from that of his ruler.
constexpr int kEnvoy = 10;

// Fixture that holds one proposal for the tests to fill in. SetUp gives both sides a middling
// stock of each kind of goods, neither empty nor full, so a goods button is refused when a test
// changes something and not by default.
class NegotiationDialogRulesTest : public NegotiationWorld {
public:
    void SetUp() override {
        NegotiationWorld::SetUp();
        Serve(kEnvoy, 0, 0);
        District(0).Set(DistrictField::gold, 1000);
        District(1).Set(DistrictField::gold, 1000);
        District(0).Set(DistrictField::food, 1000);
        District(1).Set(DistrictField::food, 1000);
        // Gold and food belong to districts 0 and 1, troops to the cities where the two rulers
        // stand, 0 and 2.
        City(0).Set(CityField::troops, 1000);
        City(2).Set(CityField::troops, 1000);
        proposal.envoy = kEnvoy;
        proposal.targetForce = 1;
    }
    NegotiationParties Parties() { return DeriveNegotiationParties(*db, kEnvoy, 1); }
    // Asks for the state of one button as the dialog would see it. The parties and the
    // reinforcement cities are worked out anew on each call, so changes a test makes to the world
    // between two checks take effect.
    ContentButtonNarration Check(int button) {
        const NegotiationParties p = Parties();
        const ReinforcementCities cities = ListReinforcementCities(*db, p);
        return CheckContentButton(*db, p, proposal, button, cities.View());
    }
    NegotiationProposal proposal;
};

// The own side is found through the envoy's district, the target side through the ruler of the
// force passed in. City 2 for the target is therefore where its ruler stands, not a city tied to
// the district number.
TEST_F(NegotiationDialogRulesTest, PartiesFollowTheEnvoyAndTheTargetRuler) {
    const NegotiationParties p = Parties();
    EXPECT_EQ(p.ownForce, 0);
    EXPECT_EQ(p.ownDistrict, 0);
    EXPECT_EQ(p.ownRuler, 0);
    EXPECT_EQ(p.ownRulerCity, 0);
    EXPECT_EQ(p.targetDistrict, 1);
    EXPECT_EQ(p.targetRuler, 1);
    EXPECT_EQ(p.targetRulerCity, 2);
    EXPECT_TRUE(p.Complete());
    // An envoy without a district leaves the own side missing.
    Person(kEnvoy).Set(PersonField::district, -1);
    const NegotiationParties q = Parties();
    // The own force is read through the district, so losing the district loses the force too. The
    // target force was passed in and survives, yet one missing side is enough to make the parties
    // incomplete.
    EXPECT_EQ(q.ownForce, -1);
    EXPECT_EQ(q.targetForce, 1);
    EXPECT_FALSE(q.Complete());
}

// A ruler on his way somewhere (the own ruler sent as the envoy himself, the target's
// ruler moving) stands in the city his unit left: both sides stay complete.
TEST_F(NegotiationDialogRulesTest, RulersAwayInAnActionUnitStandInTheCityTheirUnitLeft) {
    // Puts an officer on the road. His location becomes the unit's place code, for instance
    // kActionUnit + 20, and the unit's home city is then the way back to a real city.
    const auto sendAway = [&](int32_t officer, int32_t unitId, int32_t command, int32_t home) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId));
        unit.Set(ActionUnitField::command, command);
        unit.Set(ActionUnitField::homeCity, home);
        Person(officer).Set(PersonField::location, PlaceCode::kActionUnit + unitId);
    };
    sendAway(0, 20, 10, 0);  // the own ruler is the envoy, under way to force 1
    sendAway(1, 21, 12, 2);  // the target's ruler is moving out of city 2
    // The fields above were written one by one, so the records are linked again before the parties
    // are read from them.
    db->RelinkGameData();
    // Derived directly because Parties() uses officer 10 as the envoy, and here the ruler himself,
    // officer 0, is under way.
    const NegotiationParties p = DeriveNegotiationParties(*db, 0, 1);
    EXPECT_EQ(p.envoy, 0);
    EXPECT_EQ(p.ownForce, 0);
    EXPECT_EQ(p.ownRuler, 0);
    EXPECT_EQ(p.ownRulerCity, 0);
    EXPECT_EQ(p.targetRuler, 1);
    EXPECT_EQ(p.targetRulerCity, 2);
    EXPECT_TRUE(p.Complete());
    // The troops a ruler's side can offer are those of that city.
    EXPECT_EQ(GoodsStock(*db, p, kGoodsTroops, false), 1000);
    EXPECT_EQ(GoodsStock(*db, p, kGoodsTroops, true), 1000);
}

// A running alliance refuses a new alliance, a truce and surrender advice with the same message.
// The extension depends on the months left: it is open while they are not above parameter 546.
TEST_F(NegotiationDialogRulesTest, AllianceInForceDisablesTheTreatiesButTheExtension) {
    Alliance(0, 1, 12);
    Param(546, 12);
    EXPECT_EQ(Check(kButtonAlliance).message, 10900);
    EXPECT_EQ(Check(kButtonTruce).message, 10900);
    EXPECT_EQ(Check(kButtonSurrenderAdvice).message, 10900);
    EXPECT_TRUE(Check(kButtonAllianceExtension).Enabled());
    // With 12 months left and a limit of 11 the extension comes too early. The refusal carries the
    // limit, 11, as the number for its text, and not the 12 months left.
    Param(546, 11);
    const ContentButtonNarration n = Check(kButtonAllianceExtension);
    EXPECT_EQ(n.message, 10937);
    EXPECT_TRUE(n.numbered);
    EXPECT_EQ(n.number, 11);
}

// Message 0 means the button is enabled. Without an alliance, its extension and a reinforcement
// are refused with the same message. A running truce blocks a new truce and surrender advice.
TEST_F(NegotiationDialogRulesTest, TreatyButtonsWithoutTreaties) {
    struct Case {
        int alliance, truce, button, message;
    };
    // The limit for extending a truce: with 3 months left the extension is open, with 4 it is
    // refused.
    Param(547, 3);
    const Case cases[] = {
        {0, 0, kButtonAlliance, 0},          {0, 0, kButtonAllianceExtension, 10901},
        {0, 0, kButtonTruce, 0},             {0, 0, kButtonTruceExtension, 10938},
        {0, 3, kButtonTruce, 10904},         {0, 3, kButtonSurrenderAdvice, 10904},
        {0, 3, kButtonTruceExtension, 0},    {0, 4, kButtonTruceExtension, 10939},
        {0, 0, kButtonReinforcement, 10901}, {0, 0, kButtonSurrenderAdvice, 0},
        {0, 0, kButtonTribute, 0},
    };
    for (const Case& c : cases) {
        // Both treaties are written for each case, zeros included, so a truce from the case before
        // does not linger.
        Alliance(0, 1, c.alliance);
        Ceasefire(0, 1, c.truce);
        EXPECT_EQ(Check(c.button).message, c.message) << "button " << c.button << " truce " << c.truce;
    }
}

// A request needs stock on the target's side and room on the own side; an offer needs the reverse.
// Goods that are already the content of the proposal cannot be offered in return.
TEST_F(NegotiationDialogRulesTest, GoodsButtonsFollowBothStocks) {
    struct Case {
        int ownGold, targetGold, ownTroops, targetTroops, contentKind, button, message;
    };
    // The limits are tested from both sides. 10000000 gold is full, while 9999999 still has room
    // for one and keeps the button open. For troops the same edge lies at 999999 and 999998. An
    // empty city gives the same message whether its troops are requested or offered.
    const Case cases[] = {
        {1000, 0, 1000, 1000, 0, kButtonRequestGold, 10886},
        {10000000, 1000, 1000, 1000, 0, kButtonRequestGold, 10887},
        {9999999, 1000, 1000, 1000, 0, kButtonRequestGold, 0},
        {1000, 1000, 1000, 0, 0, kButtonRequestTroops, 10894},
        {1000, 1000, 999999, 1000, 0, kButtonRequestTroops, 10895},
        {1000, 1000, 999998, 1000, 0, kButtonRequestTroops, 0},
        {1000, 1000, 1000, 1000, kTermGold, kButtonOfferGold, 10923},
        {0, 1000, 1000, 1000, kTermFood, kButtonOfferGold, 10914},
        {1000, 10000000, 1000, 1000, 0, kButtonOfferGold, 10915},
        {1000, 1000, 1000, 1000, 0, kButtonOfferGold, 0},
        {1000, 1000, 1000, 1000, kTermTroops, kButtonOfferTroops, 10925},
        {1000, 1000, 0, 1000, 0, kButtonOfferTroops, 10894},
        {1000, 1000, 1000, 999999, 0, kButtonOfferTroops, 10895},
        {1000, 1000, 1000, 1000, kTermFood, kButtonOfferFood, 10924},
    };
    for (const Case& c : cases) {
        District(0).Set(DistrictField::gold, c.ownGold);
        District(1).Set(DistrictField::gold, c.targetGold);
        City(0).Set(CityField::troops, c.ownTroops);
        City(2).Set(CityField::troops, c.targetTroops);
        // The content kind is written for each case along with the stocks; left over from an
        // earlier row it could refuse an offer for the wrong reason.
        proposal.contentKind = c.contentKind;
        EXPECT_EQ(Check(c.button).message, c.message) << "button " << c.button << " own gold " << c.ownGold;
    }
}

// Food follows the same two checks and the same limit of 10000000 as gold, but with its own
// messages for an empty giver and a full receiver.
TEST_F(NegotiationDialogRulesTest, FoodButtonsFollowBothStocks) {
    struct Case {
        int ownFood, targetFood, button, message;
    };
    const Case cases[] = {
        {1000, 0, kButtonRequestFood, 10888},       {10000000, 1000, kButtonRequestFood, 10889},
        {1000, 1000, kButtonRequestFood, 0},        {0, 1000, kButtonOfferFood, 10916},
        {1000, 10000000, kButtonOfferFood, 10917},  {1000, 1000, kButtonOfferFood, 0},
    };
    for (const Case& c : cases) {
        District(0).Set(DistrictField::food, c.ownFood);
        District(1).Set(DistrictField::food, c.targetFood);
        EXPECT_EQ(Check(c.button).message, c.message) << "button " << c.button;
    }
}

// Asking for nothing in return makes sense once there is a content to answer, so the button stays
// closed while the content kind is 0.
TEST_F(NegotiationDialogRulesTest, NoConditionNeedsAProposal) {
    proposal.contentKind = 0;
    EXPECT_EQ(Check(kButtonNoCondition).message, 10928);
    proposal.contentKind = kTermGold;
    EXPECT_TRUE(Check(kButtonNoCondition).Enabled());
}

// Each button looks at the giver's side alone. A treasure or prisoner on one side opens the
// request or the offer, and the opposite button stays refused until its own candidate appears.
TEST_F(NegotiationDialogRulesTest, TreasureAndPrisonerButtonsNeedCandidates) {
    EXPECT_EQ(Check(kButtonRequestItem).message, 10890);
    EXPECT_EQ(Check(kButtonOfferItem).message, 10918);
    EXPECT_EQ(Check(kButtonRequestPrisoner).message, 10891);
    EXPECT_EQ(Check(kButtonOfferPrisoner).message, 10891);
    Treasure(5, 1, 10);
    // The new treasure is linked into the world before the button looks for it among the target's
    // holdings.
    Relink();
    EXPECT_TRUE(Check(kButtonRequestItem).Enabled());
    EXPECT_EQ(Check(kButtonOfferItem).message, 10918);
    Treasure(6, 0, 10);
    EXPECT_TRUE(Check(kButtonOfferItem).Enabled());
    // An officer of the own force held in the target's city, and one the other way.
    Imprison(20, 0, 2);
    EXPECT_TRUE(Check(kButtonRequestPrisoner).Enabled());
    EXPECT_EQ(Check(kButtonOfferPrisoner).message, 10891);
    Imprison(21, 1, 1);
    EXPECT_TRUE(Check(kButtonOfferPrisoner).Enabled());
    // Both prisoner buttons were open just before, so this refusal comes from the alliance in the
    // proposal and not from a lack of candidates.
    for (int kind : {kTermAlliance, kTermAllianceExtension}) {
        proposal.contentKind = kind;
        EXPECT_EQ(Check(kButtonRequestPrisoner).message, 10892);
        EXPECT_EQ(Check(kButtonOfferPrisoner).message, 10892);
    }
}

// The giver must know a technique that the receiver can still learn. The own force knows none the
// target lacks, so offering stays refused while requesting opens.
TEST_F(NegotiationDialogRulesTest, TechniqueButtonsNeedATeachableTechnique) {
    EXPECT_EQ(Check(kButtonRequestTechnique).message, 10893);
    EXPECT_EQ(Check(kButtonOfferTechnique).message, 10919);
    // The target knows technique 3 at level 2 (of at most 3); the own force can learn it.
    Force(1).Set(ForceField::techLevels, 2, 3);
    Force(1).Set(ForceField::techLimits, 3, 3);
    Force(0).Set(ForceField::techLimits, 3, 3);
    EXPECT_TRUE(Check(kButtonRequestTechnique).Enabled());
    EXPECT_EQ(Check(kButtonOfferTechnique).message, 10919);
}

// The city list is passed in by hand instead of through Check, so the test decides whether there
// is a city to help.
TEST_F(NegotiationDialogRulesTest, ReinforcementNeedsACityAndNoRunningHelp) {
    Alliance(0, 1, 12);
    const NegotiationParties p = Parties();
    const int32_t none[] = {-1};
    // An array cannot have length zero in standard C++, so it holds a dummy entry and the span
    // over it has length 0. The -1 is outside the span.
    EXPECT_EQ(CheckContentButton(*db, p, proposal, kButtonReinforcement, std::span<const int32_t>(none, 0)).message,
              10902);
    const int32_t cities[] = {5};
    EXPECT_TRUE(CheckContentButton(*db, p, proposal, kButtonReinforcement, cities).Enabled());
    Request(1, 0, 5);
    // Help counts as running while months are left. Two months refuse a second request; at 0 the
    // button opens again, although the other fields of the request are still set.
    Force(1).SetState(ForceStateField::requestMonths, 2);
    EXPECT_EQ(CheckContentButton(*db, p, proposal, kButtonReinforcement, cities).message, 10903);
    Force(1).SetState(ForceStateField::requestMonths, 0);
    EXPECT_TRUE(CheckContentButton(*db, p, proposal, kButtonReinforcement, cities).Enabled());
}

TEST_F(NegotiationDialogRulesTest, PageStatesFollowThePageOrderAndSkipMissingParties) {
    std::array<ContentButtonNarration, kContentButtonCount> states{};
    for (auto& s : states) s.message = 1;  // marks untouched entries
    // Gives the request for gold a known refusal, so the check below proves that the entry was
    // really written.
    District(1).Set(DistrictField::gold, 0);
    ASSERT_TRUE(UpdateContentButtonStates(*db, Parties(), proposal, kContentsPage, {}, states));
    EXPECT_EQ(states[kButtonRequestGold].message, 10886);
    EXPECT_TRUE(states[kButtonTribute].Enabled());
    // The contents page writes the entries before the first condition button. The others must
    // still hold the marker 1 set above.
    for (int b = kFirstConditionButton; b < kContentButtonCount; ++b) EXPECT_EQ(states[b].message, 1) << b;
    const std::vector<int32_t> order(ContentButtonOrder(kContentsPage).begin(), ContentButtonOrder(kContentsPage).end());
    // The order is that of the page and not of the ids. Ids 0 to 12 appear once each here, and the
    // conditions page covers 13 to 19 in the same way.
    EXPECT_EQ(order, (std::vector<int32_t>{6, 7, 9, 10, 11, 8, 1, 5, 3, 12, 2, 4, 0}));
    const auto conditions = ContentButtonOrder(kConditionsPage);
    EXPECT_EQ(std::vector<int32_t>(conditions.begin(), conditions.end()),
              (std::vector<int32_t>{13, 14, 16, 17, 18, 15, 19}));
    // A missing target district keeps every state.
    std::array<ContentButtonNarration, kContentButtonCount> kept = states;
    // Officer 30 gives no district for the target side, so the update returns false. It must do so
    // before writing anything, which the comparison with the earlier states shows.
    Force(1).Set(ForceField::ruler, 30);
    EXPECT_FALSE(UpdateContentButtonStates(*db, Parties(), proposal, kContentsPage, {}, kept));
    for (int b = 0; b < kContentButtonCount; ++b) EXPECT_EQ(kept[b].message, states[b].message);
}

// The target's favour of 50 is held against what each button needs: 50 reaches the 40 for gold,
// but falls short of the 60 for food. Buttons that need no favour report -1 and an empty line.
TEST_F(NegotiationDialogRulesTest, FavourStatesPerButton) {
    Param(530, 40);  // gold needs favour 40
    Param(529, 60);  // food needs 60
    Param(369, 100);  // a force gives all its gold and food above the reserve
    // Both stores are large, so that gold and food are judged by favour and not turned down for
    // lack of stock.
    District(1).Set(DistrictField::gold, 100000);
    District(1).Set(DistrictField::food, 100000);
    Force(1).Set(ForceField::relation, 50, 0);
    std::array<FavourRequirement, kContentButtonCount> out{};
    ASSERT_TRUE(UpdateFavourRequirements(*db, Parties(), kStepPropose, true, {}, out));
    EXPECT_EQ(out[kButtonRequestGold].state, kFavourMet);
    EXPECT_EQ(out[kButtonRequestGold].required, 40);
    EXPECT_EQ(out[kButtonRequestFood].state, kFavourShort);
    EXPECT_EQ(out[kButtonRequestFood].required, 60);
    EXPECT_EQ(out[kButtonTribute].state, kFavourNone);
    EXPECT_EQ(out[kButtonTribute].required, -1);
    EXPECT_EQ(out[kButtonSurrenderAdvice].required, -1);
    // The rules allow no treasure (none held): no prospect.
    EXPECT_EQ(out[kButtonRequestItem].state, kFavourNoProspect);
    // These entries belong to the other page, yet the proposing step fills them too, as having no
    // prospect.
    for (int b = kFirstConditionButton; b < kContentButtonCount; ++b)
        EXPECT_EQ(out[b].state, kFavourNoProspect) << b;
    // The text shows the required favour and not the present one, so a met and a short requirement
    // read alike apart from the number. No prospect replaces the line with a phrase of its own.
    EXPECT_EQ(std::string(FormatFavourLine(out[kButtonRequestGold])), std::string(SJ("必要心証")) + "  40");
    EXPECT_EQ(std::string(FormatFavourLine(out[kButtonRequestFood])), std::string(SJ("必要心証")) + "  60");
    EXPECT_EQ(std::string(FormatFavourLine(out[kButtonRequestItem])), std::string(SJ("見込無")));
    EXPECT_EQ(std::string(FormatFavourLine(out[kButtonTribute])), "");
    // Answering: the condition buttons show nothing, the others keep their lines.
    ASSERT_TRUE(UpdateFavourRequirements(*db, Parties(), kStepAnswer, false, {}, out));
    for (int b = kFirstConditionButton; b < kContentButtonCount; ++b) EXPECT_EQ(out[b].state, kFavourNone) << b;
    // The same array is passed to both calls, so this state is the one the first call stored.
    EXPECT_EQ(out[kButtonRequestFood].state, kFavourShort);
}

// Kinds 1, 2 and 6 print the amount itself, while 3, 4 and 9 look up a record and print its name.
TEST_F(NegotiationDialogRulesTest, ValueTextsOfEveryKind) {
    Item(7).SetText(ItemField::name, "Jade");
    Item(7).Set(ItemField::id, 7);
    Person(3).SetText(PersonField::familyName, "Li");
    Person(3).SetText(PersonField::givenName, "Ka");
    City(5).SetText(CityField::name, "Fen");
    // These two parameters set the months shown for kinds 12 and 13. Kinds 8 and 10 print two
    // years and six months without a parameter being set here.
    Param(538, 12);
    Param(539, 4);
    struct Case {
        int kind, value;
        std::string text;
    };
    // An unknown kind such as 15 or -1, and a record that is not there such as city 77 or officer
    // 1499, give an empty text instead of a failure.
    const Case cases[] = {
        {0, 0, SJ("貢物なし")},     {1, 1234, "1234"},           {2, 50, "50"},
        {3, 7, "Jade"},             {4, 3, columns::FullName(&Person(3))},
        {6, 999999, "999999"},      {8, 0, std::string("2") + SJ("年間")},         {9, 5, std::string("Fen") + SJ("への援軍")},
        {10, 0, std::string("6") + SJ("ヶ月")},       {11, 0, SJ("要求物なし")},   {12, 0, std::string("12") + SJ("ヶ月")},
        {13, 0, std::string("4") + SJ("ヶ月")},       {14, 0, SJ("要求物なし")},   {15, 3, ""},
        {-1, 3, ""},                {9, 77, ""},                 {4, 1499, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FormatNegotiationValue(*db, 0, c.value, c.kind)), c.text) << "kind " << c.kind;
    EXPECT_EQ(std::string(GetContentButtonLabel(kButtonTribute)), std::string(SJ("貢物")));
    EXPECT_EQ(std::string(GetContentButtonLabel(kButtonNoCondition)), std::string(SJ("なし")));
    EXPECT_EQ(std::string(GetContentButtonLabel(kButtonAllianceExtension)), std::string(SJ("同盟延長")));
}

// The text names the level the receiver would reach: force 0 has level 1, so the line ends in Lv2.
// With no receiver (-1) there is no level to count from, and the bare name remains.
TEST_F(NegotiationDialogRulesTest, TechniqueValueNamesTheReceiversNextLevel) {
    CTechnology* tech = db->GetTechnologyElement().GetTechnology(2);
    // The test writes into this record, so without one it is skipped rather than run through a
    // null pointer.
    if (!tech) GTEST_SKIP() << "the world has no technique records";
    tech->SetText(TechnologyField::name, "Bow");
    // Set takes the value before the index: level 1 for technique 2.
    Force(0).Set(ForceField::techLevels, 1, 2);
    EXPECT_EQ(std::string(FormatNegotiationValue(*db, 0, 2, kTermTechnique)), "BowLv2");
    EXPECT_EQ(std::string(FormatNegotiationValue(*db, -1, 2, kTermTechnique)), "Bow");
}

// The maximum is the smaller of the giver's stock and the receiver's room, and the last argument
// is true for a request and false for an offer.
TEST_F(NegotiationDialogRulesTest, GoodsMaximaAndSliderSteps) {
    District(0).Set(DistrictField::gold, 9999900);
    District(1).Set(DistrictField::gold, 300);
    City(0).Set(CityField::troops, 999900);
    City(2).Set(CityField::troops, 500);
    const NegotiationParties p = Parties();
    // The target has 300, but 10000000 - 9999900 leaves room for 100. The other way, the own
    // 9999900 are cut to the target's room of 10000000 - 300 = 9999700.
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsGold, true), 100);    // the own room
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsGold, false), 9999700);  // the target's room
    // The room is 999999 - 999900 = 99, less than the target's 500 troops. For the offer it is
    // 999999 - 500 = 999499.
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsTroops, true), 99);
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsTroops, false), 999499);  // the target's room
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsFood, true), 1000);
    District(0).Set(DistrictField::gold, 10000000);
    // A full store leaves no room, so the maximum is 0 even though the target still has gold to
    // give.
    EXPECT_EQ(ComputeGoodsMaximum(*db, p, kGoodsGold, true), 0);
    struct Step {
        int32_t maximum, step;
    };
    // The step is a tenth of the highest power of ten within the maximum: 999 gives 100 / 10 = 10
    // and 5000 gives 1000 / 10 = 100. It is at least 1, also for a maximum of 0, and stops growing
    // at 100000, so 10000000 has the same step as 1000000.
    const Step steps[] = {{0, 1}, {99, 1}, {100, 10}, {999, 10}, {1000, 100}, {5000, 100}, {9999, 100},
                          {10000, 1000}, {999999, 10000}, {1000000, 100000}, {10000000, 100000}};
    for (const Step& s : steps) EXPECT_EQ(ComputeSliderStep(s.maximum), s.step) << s.maximum;
}

// Modes 0 and 3 have fixed screens. Modes 1 and 2 share a pair: 119 when the content has a kind or
// a value, 120 when both are 0. Either one alone is enough, as the rows with 1, 0 and 0, 7 show.
TEST_F(NegotiationDialogRulesTest, ScreenIdOfAStep) {
    struct Case {
        int mode, kind, value, id;
    };
    const Case cases[] = {{0, 5, 1, 116}, {3, 0, 0, 117}, {1, 1, 0, 119}, {2, 0, 7, 119}, {1, 0, 0, 120}, {2, 0, 0, 120}};
    for (const Case& c : cases) {
        proposal.mode = c.mode;
        proposal.contentKind = c.kind;
        proposal.contentValue = c.value;
        EXPECT_EQ(NegotiationStepScreenId(proposal), c.id) << c.mode;
    }
}

// With favour 50 a need of 40 gives no warning, and a need of 60 gives state 2.
TEST_F(NegotiationDialogRulesTest, WarningStateOfAProposal) {
    Force(1).Set(ForceField::relation, 50, 0);
    Param(530, 40);
    Param(369, 100);
    District(1).Set(DistrictField::gold, 100000);
    proposal.contentKind = kTermGold;
    proposal.contentValue = 10;
    EXPECT_EQ(ComputeWarningState(*db, Parties(), proposal), 0);
    Param(530, 60);
    EXPECT_EQ(ComputeWarningState(*db, Parties(), proposal), 2);
    // More gold than the target can give: the terms fail.
    proposal.contentValue = 5000000;
    // The favour is still short here, since the need of 60 was not taken back. Failing terms are
    // reported ahead of missing favour.
    EXPECT_EQ(ComputeWarningState(*db, Parties(), proposal), 1);
}

// A content button writes the content pair, and a condition button writes the offer pair. The
// saved mode decides whether the demand pair follows.
TEST_F(NegotiationDialogRulesTest, ChoicesWriteTheirPairs) {
    struct Case {
        int button, value, savedMode;
        NegotiationProposal before, after;
    };
    // Takes three pairs, each as kind then value: content, demand, offer.
    auto make = [](int ck, int cv, int dk, int dv, int ok, int ov) {
        NegotiationProposal p;
        p.contentKind = ck;
        p.contentValue = cv;
        p.demandKind = dk;
        p.demandValue = dv;
        p.offerKind = ok;
        p.offerValue = ov;
        return p;
    };
    // The rows for offered gold show the saved mode. With mode 1 the 200 gold land in both the
    // demand and the offer pair; with mode 0 the demand stays as it was. Choosing no condition
    // clears along the same lines: mode 2 keeps the demand of 6, 9, mode 1 clears it. Treaties
    // store the value 0, so an old amount such as 500 does not remain beside the new kind.
    const Case cases[] = {
        {kButtonTribute, 0, 0, make(1, 500, 0, 0, 0, 0), make(14, 0, 0, 0, 0, 0)},
        {kButtonAlliance, 0, 0, make(1, 500, 0, 0, 0, 0), make(8, 0, 0, 0, 0, 0)},
        {kButtonTruce, 0, 0, make(3, 7, 0, 0, 0, 0), make(10, 0, 0, 0, 0, 0)},
        {kButtonAllianceExtension, 0, 0, make(1, 9, 0, 0, 0, 0), make(12, 0, 0, 0, 0, 0)},
        {kButtonTruceExtension, 0, 0, make(1, 9, 0, 0, 0, 0), make(13, 0, 0, 0, 0, 0)},
        {kButtonReinforcement, 5, 0, make(0, 0, 0, 0, 0, 0), make(9, 5, 0, 0, 0, 0)},
        {kButtonRequestGold, 300, 0, make(14, 0, 0, 0, 0, 0), make(1, 300, 0, 0, 0, 0)},
        {kButtonRequestTroops, 40, 0, make(14, 0, 0, 0, 0, 0), make(6, 40, 0, 0, 0, 0)},
        {kButtonRequestItem, 7, 0, make(14, 0, 0, 0, 0, 0), make(3, 7, 0, 0, 0, 0)},
        {kButtonRequestPrisoner, 20, 0, make(14, 0, 0, 0, 0, 0), make(4, 20, 0, 0, 0, 0)},
        {kButtonRequestTechnique, 3, 0, make(14, 0, 0, 0, 0, 0), make(5, 3, 0, 0, 0, 0)},
        {kButtonSurrenderAdvice, 0, 0, make(1, 0, 2, 50, 0, 0), make(11, 0, 0, 0, 0, 0)},
        {kButtonOfferGold, 200, 0, make(2, 100, 0, 0, 0, 0), make(2, 100, 0, 0, 1, 200)},
        {kButtonOfferGold, 200, 1, make(2, 100, 6, 9, 0, 0), make(2, 100, 1, 200, 1, 200)},
        {kButtonOfferItem, 7, 2, make(2, 100, 6, 9, 0, 0), make(2, 100, 6, 9, 3, 7)},
        {kButtonOfferPrisoner, 21, 1, make(2, 100, 6, 9, 0, 0), make(2, 100, 4, 21, 4, 21)},
        {kButtonNoCondition, 0, 2, make(2, 100, 6, 9, 1, 5), make(2, 100, 6, 9, 0, 0)},
        {kButtonNoCondition, 0, 1, make(2, 100, 6, 9, 1, 5), make(2, 100, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The choice changes the proposal in place, so it works on a copy and the row stays as
        // written.
        NegotiationProposal p = c.before;
        ApplyContentChoice(p, c.button, c.value, c.savedMode);
        EXPECT_EQ(p.contentKind, c.after.contentKind) << "button " << c.button;
        EXPECT_EQ(p.contentValue, c.after.contentValue) << "button " << c.button;
        EXPECT_EQ(p.demandKind, c.after.demandKind) << "button " << c.button;
        EXPECT_EQ(p.demandValue, c.after.demandValue) << "button " << c.button;
        EXPECT_EQ(p.offerKind, c.after.offerKind) << "button " << c.button;
        EXPECT_EQ(p.offerValue, c.after.offerValue) << "button " << c.button;
    }
}

// Request buttons look at the content pair and offer buttons at the demand pair. A value is
// returned when the pair's kind matches the button's, and -1 otherwise.
TEST_F(NegotiationDialogRulesTest, PreselectionFollowsTheCurrentPairs) {
    proposal.contentKind = kTermItem;
    proposal.contentValue = 7;
    proposal.demandKind = kTermGold;
    proposal.demandValue = 250;
    EXPECT_EQ(PreselectedValue(proposal, kButtonRequestItem), 7);
    EXPECT_EQ(PreselectedValue(proposal, kButtonRequestPrisoner), -1);
    EXPECT_EQ(PreselectedValue(proposal, kButtonOfferGold), 250);
    EXPECT_EQ(PreselectedValue(proposal, kButtonOfferItem), -1);
    // Gold is in the proposal, but as the demand, so the request for gold finds no match in the
    // content pair.
    EXPECT_EQ(PreselectedValue(proposal, kButtonRequestGold), -1);
}

// Builds the record of the goods screen for a request and for an offer. The starting amount comes
// from the pair the button belongs to, and the chosen amount goes back to the matching field.
TEST_F(NegotiationDialogRulesTest, GoodsRecordsStartFromTheCurrentPairs) {
    District(1).Set(DistrictField::gold, 800);
    proposal.contentKind = kTermGold;
    proposal.contentValue = 300;
    proposal.demandKind = kTermFood;
    proposal.demandValue = 50;
    const int32_t kinds[] = {1};
    const int32_t values[] = {9};
    const NegotiationConditionTable table{kinds, values, 1};
    GoodsNegotiationParams request = MakeGoodsParams(*db, Parties(), proposal, kButtonRequestGold, table);
    EXPECT_EQ(request.direction, 1);
    // The target's 800 gold is the limit here, since the own store with 1000 has far more room
    // than that.
    EXPECT_EQ(request.maximum, 800);
    EXPECT_EQ(GoodsStartAmount(request), 300);
    EXPECT_EQ(request.conditionKind, kTermFood);
    EXPECT_EQ(request.table.count, 0);  // requests carry no table
    GoodsNegotiationParams offer = MakeGoodsParams(*db, Parties(), proposal, kButtonOfferFood, table);
    EXPECT_EQ(offer.direction, 0);
    EXPECT_EQ(offer.goods, kGoodsFood);
    // The demand pair holds 50 food and this button offers food, so the slider starts there and
    // not at the content's 300.
    EXPECT_EQ(GoodsStartAmount(offer), 50);
    EXPECT_EQ(offer.table.count, 1);
    EXPECT_EQ(offer.demandedKind, kTermFood);
    // The direction of the record decides where the amount is stored: an offer writes the
    // condition amount, a request the content amount.
    StoreGoodsAmount(offer, 70);
    EXPECT_EQ(offer.conditionAmount, 70);
    StoreGoodsAmount(request, 90);
    EXPECT_EQ(request.contentAmount, 90);
    // A preselected amount above the maximum starts at the maximum.
    proposal.contentValue = 5000;
    // 5000 was asked earlier, but the target has 800, and a start beyond the maximum would lie
    // outside the slider.
    EXPECT_EQ(GoodsStartAmount(MakeGoodsParams(*db, Parties(), proposal, kButtonRequestGold, table)), 800);
}

// The panels show the stocks as they would be after the transfer. Requesting all 300 leaves the
// target with 0 and brings the own 400 to 700.
TEST_F(NegotiationDialogRulesTest, GoodsPanelsShowBothStocks) {
    District(0).Set(DistrictField::gold, 400);
    District(1).Set(DistrictField::gold, 300);
    GoodsNegotiationParams g = MakeGoodsParams(*db, Parties(), proposal, kButtonRequestGold, {});
    GoodsPanels all = ComputeGoodsPanels(*db, g, g.maximum);
    ASSERT_TRUE(all.stocksValid);
    EXPECT_EQ(all.targetLine, std::string("300") + SJ("→") + "0");
    EXPECT_EQ(all.ownAfter, 700);
    // This test sets no relation, so 50 is the favour the world starts with.
    EXPECT_EQ(all.prospect.favour, 50);
    // Either word is accepted, because the point is that a real amount gets a yes or no, unlike
    // the amount 0 below.
    EXPECT_TRUE(all.prospect.prospect == std::string(SJ("あり")) || all.prospect.prospect == std::string(SJ("なし")));
    // An amount of 0 is no proposal to judge, so a dash stands in for the prospect and no chance
    // is shown.
    GoodsPanels none = ComputeGoodsPanels(*db, g, 0);
    EXPECT_EQ(std::string(none.prospect.prospect), std::string(SJ("－")));
    EXPECT_FALSE(none.prospect.chanceShown);
    GoodsNegotiationParams o = MakeGoodsParams(*db, Parties(), proposal, kButtonOfferGold, {});
    GoodsPanels offered = ComputeGoodsPanels(*db, o, 150);
    // An offer runs the other way: 300 + 150 = 450 for the target and 400 - 150 = 250 for the own
    // side.
    EXPECT_EQ(offered.targetLine, std::string("300") + SJ("→") + "450");
    EXPECT_EQ(offered.ownAfter, 250);
    // A missing envoy leaves the panels unfilled.
    g.envoy = 1499;
    EXPECT_FALSE(ComputeGoodsPanels(*db, g, 10).stocksValid);
}

// The reply flag changes two things at once: how the prospect is worded and whose favour is shown.
TEST_F(NegotiationDialogRulesTest, PickProspectByDirectionAndReplyFlag) {
    Treasure(6, 0, 10);
    // The two favours differ on purpose, 30 for the target and 70 for the own force, so the value
    // in a result tells whose it is.
    Force(1).Set(ForceField::relation, 30, 0);
    Force(0).Set(ForceField::relation, 70, 1);
    proposal.contentKind = kTermGold;
    proposal.contentValue = 100;
    PickNegotiationParams offer = MakePickParams(Parties(), proposal, kButtonOfferItem, 1, {});
    // Nothing of this kind is in the demand pair yet, so no entry is chosen. Passing -1 on gives
    // the dash, but the favour is still filled in.
    EXPECT_EQ(offer.choice, -1);
    const NegotiationProspect none = ComputePickProspect(*db, offer, -1);
    EXPECT_EQ(std::string(none.prospect), std::string(SJ("－")));
    EXPECT_FALSE(none.chanceShown);
    EXPECT_EQ(none.favour, 30);
    // Without the reply flag an offer names a chance level.
    const NegotiationProspect level = ComputePickProspect(*db, offer, 6);
    const std::string name = level.prospect;
    // The expected name is built from the returned evaluation, so the test holds the link between
    // the two and not one particular level.
    EXPECT_EQ(name, std::string(GetChanceLevelName(GetValueBand(level.evaluation), 0)));
    // With it the answer is yes or no against the condition table, and the favour is the own force's.
    proposal.replyFlag = 1;
    const int32_t kinds[] = {kTermItem};
    const int32_t values[] = {6};
    // The table lists item 6, the very item offered, so the evaluation is 100 and the answer is
    // yes. With item 5 listed instead, the same offer gets a no.
    PickNegotiationParams answer = MakePickParams(Parties(), proposal, kButtonOfferItem, 1, {kinds, values, 1});
    const NegotiationProspect listed = ComputePickProspect(*db, answer, 6);
    EXPECT_EQ(listed.favour, 70);
    EXPECT_EQ(listed.evaluation, 100);
    EXPECT_EQ(std::string(listed.prospect), std::string(SJ("あり")));
    const int32_t otherValues[] = {5};
    PickNegotiationParams unlisted =
        MakePickParams(Parties(), proposal, kButtonOfferItem, 1, {kinds, otherValues, 1});
    EXPECT_EQ(std::string(ComputePickProspect(*db, unlisted, 6).prospect), std::string(SJ("なし")));
    // The chosen id goes into both the condition value and the choice, so the record and the
    // list's selection agree.
    StorePickChoice(answer, 6);
    EXPECT_EQ(answer.conditionValue, 6);
    EXPECT_EQ(answer.choice, 6);
}

// Sixty officers of force 0 are held in city 2, and a request lists all of them by rising id, 100
// to 159. The other direction finds none, as no officer of force 1 is held by the own side.
TEST_F(NegotiationDialogRulesTest, PrisonerCandidatesHoldEveryReturnableOfficer) {
    for (int id = 100; id < 160; ++id) Imprison(id, 0, 2);
    std::array<int32_t, kPrisonerCandidateCap> out{};
    EXPECT_EQ(ListPrisonerCandidates(*db, Parties(), true, out), 60);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[59], 159);
    EXPECT_EQ(ListPrisonerCandidates(*db, Parties(), false, out), 0);
}

// Officers from 1300 on are the special officers (the wandering visitors among them)
// and the tribes' own officers: outside the officers the district and prisoner rules
// walk, so a record of theirs marked as a force's prisoner is not offered either.
TEST_F(NegotiationDialogRulesTest, PrisonerCandidatesStopAtTheLastScenarioFileOfficer) {
    // Ids on both sides of 1150 and of 1300 are imprisoned. 1149 and 1150 are both listed, so
    // nothing ends there; 1299 is the last one kept and 1300 the first one left out.
    for (const int id : {0, 1149, 1150, 1299, 1300, 1349, 1350, 1499}) Imprison(id, 0, 2);
    std::array<int32_t, kPrisonerCandidateCap> out{};
    // The next line copies four entries, so a different count must stop the test first.
    ASSERT_EQ(ListPrisonerCandidates(*db, Parties(), true, out), 4);
    EXPECT_EQ((std::vector<int32_t>(out.begin(), out.begin() + 4)), (std::vector<int32_t>{0, 1149, 1150, 1299}));
}

TEST_F(NegotiationDialogRulesTest, AvailabilityAsksTheRulesWithTheReceiverFirst) {
    // Gold flows from a force with gold: the own force may ask, but a
    // receiving target (conditions page) gets it from the own side.
    District(0).Set(DistrictField::gold, 0);
    District(1).Set(DistrictField::gold, 100000);
    const NegotiationParties p = Parties();
    // Force 0 is passed before force 1, as the receiver of the gold. A result of 1 or more counts
    // as available.
    const int32_t ask = CheckNegotiationTerm(*db, kTermGold, nullptr, nullptr, 0, 1, 1);
    EXPECT_EQ(IsContentAvailable(*db, p, kButtonRequestGold, true, {}), ask >= 1);
    // The same button, with the target as receiver: the own side would have to give, and its
    // district holds no gold.
    EXPECT_FALSE(IsContentAvailable(*db, p, kButtonRequestGold, false, {}));
    EXPECT_TRUE(IsContentAvailable(*db, p, kButtonTribute, true, {}));
    for (int b = kFirstConditionButton; b < kContentButtonCount; ++b) EXPECT_FALSE(IsContentAvailable(*db, p, b, false, {}));
}

}  // namespace

namespace {

// Each step has its own range of panels: 0 to 2 for mode 0, 3 to 6 shared by modes 1 and 2, 7 to 9
// for mode 3. Modes outside 0 to 3 get an empty list, not a default one.
TEST_F(NegotiationDialogRulesTest, EachStepShowsItsOwnPanels) {
    using R = NegotiationPanelRole;
    struct Case {
        int mode;
        std::vector<std::pair<int, R>> panels;
    };
    const Case cases[] = {
        {0, {{0, R::Content}, {1, R::Favour}, {2, R::Chance}}},
        {1, {{3, R::Content}, {4, R::Condition}, {5, R::Chance}, {6, R::Favour}}},
        {2, {{3, R::Content}, {4, R::Condition}, {5, R::Chance}, {6, R::Favour}}},
        {3, {{7, R::Content}, {8, R::Condition}, {9, R::Favour}}},
        {4, {}},
        {5, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, R>> got;
        // Flattened into pairs so that one comparison covers the panels, their roles and their
        // order.
        for (const NegotiationPanelSlot& s : NegotiationStepPanels(c.mode)) got.emplace_back(s.panel, s.role);
        EXPECT_EQ(got, c.panels) << c.mode;
    }
}

// The reply flag picks the side: with 0 the line shows the target's favour of 30, with 1 the own
// favour of 70. The value after the deal is left out in mode 0, and elsewhere it is known when the
// evaluation is above 0.
TEST_F(NegotiationDialogRulesTest, TheFavourLineShowsWhatTheDealWouldLeave) {
    Force(1).Set(ForceField::relation, 30, 0);  // the target's favour towards the envoy's force
    Force(0).Set(ForceField::relation, 70, 1);  // the envoy's force's towards the target
    District(1).Set(DistrictField::gold, 100000);
    proposal.contentKind = kTermGold;
    proposal.contentValue = 500;
    // What an agreement on these terms stores: the envoy's force's new favour first, the target's second.
    int32_t ownAfter = -1, targetAfter = -1;
    // The expected values come from the rule function with the same terms, so the test does not
    // depend on the size of the change.
    ComputeNegotiationChance(*db, 1, 0, kEnvoy, {kTermGold, 500}, {0, 0}, &ownAfter, &targetAfter, nullptr, nullptr);
    // If the deal left a favour as it was, a line that repeated the present value would pass
    // unnoticed.
    ASSERT_NE(ownAfter, 70);  // the request moves both favours
    ASSERT_NE(targetAfter, 30);
    struct Case {
        const char* name;
        int mode, reply, evaluation;
        int favouredForce, favour;
        bool withAfter, afterKnown;
        int after;
    };
    const Case cases[] = {
        {"the request shows the target's favour alone", 0, 0, 100, 0, 30, false, false, 0},
        {"the offer: the target's favour and after", 2, 0, 50, 0, 30, true, true, targetAfter},
        {"the answer: the own favour and after", 1, 1, 100, 1, 70, true, true, ownAfter},
        {"the final answer as the answer", 3, 1, 20, 1, 70, true, true, ownAfter},
        {"terms that fail leave the after unknown", 2, 0, -1, 0, 30, true, false, 0},
        {"terms worth nothing leave it unknown", 1, 1, 0, 1, 70, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proposal.mode = c.mode;
        proposal.replyFlag = c.reply;
        const NegotiationFavourLine f = ComputeFavourLine(*db, Parties(), proposal, c.evaluation);
        EXPECT_TRUE(f.known);
        EXPECT_EQ(f.favouredForce, c.favouredForce);
        EXPECT_EQ(f.favour, c.favour);
        EXPECT_EQ(f.withAfter, c.withAfter);
        EXPECT_EQ(f.afterKnown, c.afterKnown);
        // An unknown value after the deal carries no promise about its number, so it is not
        // compared.
        if (c.afterKnown) {
            EXPECT_EQ(f.after, c.after);
        }
        EXPECT_EQ(f.marked, c.afterKnown && f.after == 100);
    }
    // The final answer without a content keeps its after even when the terms are worth nothing.
    proposal.mode = kStepFinalAnswer;
    proposal.replyFlag = 1;
    proposal.contentKind = kTermNone;
    proposal.contentValue = 0;
    // The evaluations 0 and -1 left the value unknown in the table above. For the final answer
    // without a content they do not.
    EXPECT_TRUE(ComputeFavourLine(*db, Parties(), proposal, 0).afterKnown);
    EXPECT_TRUE(ComputeFavourLine(*db, Parties(), proposal, -1).afterKnown);
    // The other steps without a content do not.
    proposal.mode = kStepOffer;
    EXPECT_FALSE(ComputeFavourLine(*db, Parties(), proposal, 0).afterKnown);
}

// The mark depends on the favour after the deal being 100. A start of 100 stays there, while the
// same gift of 500 gold does not lift 40 that far.
TEST_F(NegotiationDialogRulesTest, AFavourOfAHundredAfterTheDealIsMarked) {
    // A target already at full favour keeps it through a request it loses nothing by.
    Force(1).Set(ForceField::relation, 100, 0);
    proposal.mode = kStepOffer;
    proposal.contentKind = kTermNone;
    proposal.offerKind = kTermGold;
    proposal.offerValue = 500;
    const NegotiationFavourLine f = ComputeFavourLine(*db, Parties(), proposal, 100);
    ASSERT_TRUE(f.afterKnown);
    EXPECT_EQ(f.after, 100);
    EXPECT_TRUE(f.marked);
    Force(1).Set(ForceField::relation, 40, 0);
    EXPECT_FALSE(ComputeFavourLine(*db, Parties(), proposal, 100).marked);
}

// Either side missing is enough to leave the line unknown. -1 stands for no force on the target's
// side, and 45 is an id without a force behind it on the own side.
TEST_F(NegotiationDialogRulesTest, AMissingForceLeavesTheFavourUnknown) {
    proposal.mode = kStepOffer;
    NegotiationParties p = Parties();
    p.targetForce = -1;
    EXPECT_FALSE(ComputeFavourLine(*db, p, proposal, 100).known);
    p = Parties();
    p.ownForce = 45;
    EXPECT_FALSE(ComputeFavourLine(*db, p, proposal, 100).known);
}

}  // namespace
