// The choices behind the content buttons: tribute asks 10934 and decides, the
// treaties write their pair, the reinforcement's city list (28) and the technique
// lists (98) open with the current value selected, the technique list keeps screen
// code 139 only while it is open, a request's list shows the own force's levels, and a
// cancelled list changes nothing.
#include "strategy/dialogs/negotiation/ContentChoices.h"

#include "data/records/Military.h"
#include "lists/ListReferences.h"
#include "lists/columns/MilitaryColumns.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "tests/strategy/negotiation/PickerWorld.h"
#include "ui/ListContextHolder.h"

namespace {

// Notes, for every list, the holder's top code, which rows came in selected and, for a
// technique list, the "Lv" cell of each row while the list is open.
class NotingLists final : public IListSelectionService {
public:
    explicit NotingLists(IListSelectionService& inner) : inner_(inner) {}
    int Run(const ListSelectionRequest& request) override {
        topCodes.push_back(GetListContextHolder().CurrentCode());
        std::vector<int> pre;
        std::vector<std::string> levels;
        for (std::size_t i = 0; i < request.items.size(); ++i) {
            if (request.items[i].selected) pre.push_back(static_cast<int>(i));
            if (request.code == kTechniqueListCode)
                levels.emplace_back(ColumnText(GetTechniqueColumn(10), request.items[i].record));
        }
        preselected.push_back(pre);
        levelCells.push_back(levels);
        return inner_.Run(request);
    }
    std::vector<int32_t> topCodes;
    std::vector<std::vector<int>> preselected;
    std::vector<std::vector<std::string>> levelCells;

private:
    IListSelectionService& inner_;
};

class ContentChoicesTest : public PickerWorld {
protected:
    void SetUp() override {
        PickerWorld::SetUp();
        SetListSelectionService(&noting);
        context.parties = &parties;
    }
    void TearDown() override {
        SetListSelectionService(&lists);
        PickerWorld::TearDown();
    }
    // Two techniques the target can teach the own force.
    std::vector<int32_t> Teachable() {
        for (int t : {2, 5}) {
            Force(target)->Set(ForceField::techLevels, 2, t);
            Force(target)->Set(ForceField::techLimits, 3, t);
            Force(0)->Set(ForceField::techLevels, 0, t);
            Force(0)->Set(ForceField::techLimits, 3, t);
        }
        std::array<int32_t, 22> out{};
        const int32_t n = ListTechniqueCandidates(*db, parties, true, out);
        return std::vector<int32_t>(out.begin(), out.begin() + n);
    }
    NotingLists noting{lists};
    ContentChoiceContext context;
};

TEST_F(ContentChoicesTest, TributeAsksAndDecides) {
    proposal.contentKind = kTermGold;
    proposal.contentValue = 300;
    messages.answers.push_back(0);
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonTribute, context), kChoiceNone);
    EXPECT_EQ(proposal.contentKind, kTermGold);
    messages.answers.push_back(1);
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonTribute, context), kChoiceDecides);
    EXPECT_EQ(proposal.contentKind, kTermPricedByGoods);
    EXPECT_EQ(proposal.contentValue, 0);
    const std::vector<std::string> asked = Questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "m10934");
}

TEST_F(ContentChoicesTest, TreatiesWriteTheirPairAtOnce) {
    proposal.contentValue = 77;  // a stale value
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonAlliance, context), kChoiceMade);
    EXPECT_EQ(proposal.contentKind, kTermAlliance);
    EXPECT_EQ(proposal.contentValue, 0);
    proposal.offerKind = kTermGold;
    proposal.offerValue = 5;
    proposal.demandKind = kTermGold;
    proposal.demandValue = 5;
    context.savedMode = kStepAnswer;
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonNoCondition, context), kChoiceMade);
    EXPECT_EQ(proposal.offerKind, 0);
    EXPECT_EQ(proposal.demandKind, 0);
}

TEST_F(ContentChoicesTest, TheCityListOpensWithTheCurrentCity) {
    const int32_t cities[] = {3, 7, 11};
    context.candidateCities = cities;
    proposal.contentKind = kTermReinforcement;
    proposal.contentValue = 7;
    lists.script.push_back({true, {}});
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonReinforcement, context), kChoiceNone);
    EXPECT_EQ(proposal.contentValue, 7);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kCityListCode);
    EXPECT_EQ(noting.preselected[0], std::vector<int>{1});
    // Without a current city nothing comes selected; the chosen row is written.
    lists.script.push_back({false, {2}});
    proposal.contentKind = 0;
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonReinforcement, context), kChoiceMade);
    EXPECT_EQ(proposal.contentKind, kTermReinforcement);
    EXPECT_EQ(proposal.contentValue, 11);
}

TEST_F(ContentChoicesTest, TheTechniqueListKeepsItsCodeOnlyWhileOpen) {
    const std::vector<int32_t> techniques = Teachable();
    ASSERT_EQ(techniques.size(), 2u);
    const int before = GetListContextHolder().CodeCount();
    proposal.contentKind = kTermTechnique;
    proposal.contentValue = techniques[1];
    lists.script.push_back({true, {}});
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonRequestTechnique, context), kChoiceNone);
    ASSERT_EQ(noting.topCodes.size(), 1u);
    EXPECT_EQ(noting.topCodes[0], kTechniqueListScreenCode);
    EXPECT_EQ(noting.preselected[0], std::vector<int>{1});
    EXPECT_EQ(lists.seen[0].code, kTechniqueListCode);
    EXPECT_EQ(lists.seen[0].pageTable.data(), TechniqueViewsLevel().data());
    // Asking, the levels are the own force's (its value plus 1), and only while the list is open.
    std::vector<std::string> ownLevels;
    for (int32_t t : techniques) ownLevels.push_back(std::to_string(ForceTechValue(*db, *Force(0), t) + 1));
    EXPECT_EQ(noting.levelCells[0], ownLevels);
    EXPECT_EQ(TechniqueListForce(), -1);
    EXPECT_EQ(GetListContextHolder().CodeCount(), before);
    EXPECT_NE(GetListContextHolder().CurrentCode(), kTechniqueListScreenCode);
    proposal.contentKind = 0;
    lists.script.push_back({false, {0}});
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonRequestTechnique, context), kChoiceMade);
    EXPECT_EQ(proposal.contentKind, kTermTechnique);
    EXPECT_EQ(proposal.contentValue, techniques[0]);
    EXPECT_EQ(GetListContextHolder().CodeCount(), before);
    // Offering one the own force knows: the negotiation words stand while the list runs, not after.
    Force(0)->Set(ForceField::techLevels, 2, 7);
    Force(0)->Set(ForceField::techLimits, 3, 7);
    Force(target)->Set(ForceField::techLevels, 0, 7);
    Force(target)->Set(ForceField::techLimits, 3, 7);
    lists.script.push_back({true, {}});
    EXPECT_EQ(RunContentChoice(*db, proposal, kButtonOfferTechnique, context), kChoiceNone);
    EXPECT_FALSE(GetListReferences().negotiation.active);
    // The own force's techniques the target may learn, with the prospect against the content.
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[2].pageTable.data(), TechniqueViewsProspect().data());
}

}  // namespace
