// Posting officers to facilities on a small synthetic world: design kind ->
// unit kind and notice code, work-lost notices and the empty-post message,
// production and talent orders, nothing without notify, and a full unit
// table that refuses before anything is paid, released or said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/EnumNames.h"
#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "rules/core/RuleRequest.h"
#include "rules/military/SortieChecks.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "tests/strategy/commands/CommandWorld.h"
#include "ui/MessageService.h"

namespace {

// "id:code"; the posting notice (10572) and the production's work texts (10570,
// 10565) add ":text" when they carry one (the product's name).
std::string FormatIdAndCode(const RuleRequest& request) {
    std::string s = std::to_string(request.messageId) + ":" + std::to_string(request.numbers[0]);
    const bool named = request.messageId == 10572 || request.messageId == 10570 || request.messageId == 10565;
    if (named && request.GetText(0)[0] != 0) s += std::string(":") + request.GetText(0);
    if (request.messageId == 10572 && request.numbers[1] == 1) s += ":self";
    return s;
}

class FacilityPosting : public CommandWorld {
protected:
    FacilityPosting() : CommandWorld(&FormatIdAndCode) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // Design kind k level 1 is design 5k.
        for (int k = 0; k < 8; ++k)
            db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(5 * k))->Set(HouseDesignField::houseKind, k);
        for (int id = 0; id < 1500 && officers.size() < 3; ++id) {
            CPerson& p = Person(id);
            if (p.GetForceId() == 0 && p.GetCityId() == city && !p.HasActionUnit() && !p.IsRuler()) {
                officers.push_back(id);
                for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
            }
        }
        ASSERT_EQ(officers.size(), 3u);
    }
    // A built facility of the kind in slot `slot` of the city.
    int32_t Facility(int kind, int slot) {
        const int32_t id = city * 12 + slot;
        SetFacilityDesign(5 * kind, House(id));
        House(id).Set(HouseField::buildState, 1);
        return id;
    }
    void MakePlayer() { Force(0).Set(ForceField::isPlayer, 1); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> bytes;
        for (uint32_t u = 0; u < 1300; ++u) {
            const CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
            bytes.insert(bytes.end(), unit.Record(), unit.Record() + 80);
        }
        for (int p = 0; p < 1500; ++p) bytes.insert(bytes.end(), Person(p).Record(), Person(p).Record() + 292);
        for (int32_t h = 0; h < 480; ++h) bytes.insert(bytes.end(), House(h).Record(), House(h).Record() + 20);
        return bytes;
    }

    std::vector<int32_t> officers;
};

// The ruler posted to a facility gives the notice as his own decision (number 1 set):
// he is his own ruler, and the notice must not have him report to himself.
TEST_F(FacilityPosting, TheRulerPostedHimselfGivesTheNoticeAsHisOwn) {
    MakePlayer();
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    ASSERT_EQ(Person(ruler).GetRulerId(), ruler);
    ASSERT_EQ(Person(ruler).GetCityId(), city) << "the ruler stands in the fixture's city";
    const int32_t facility = Facility(0, 11);
    ASSERT_TRUE(AssignOfficerToHouse(*db, {facility, ruler, 1}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"10572:1:self"});
    messages.entries.clear();
    ASSERT_TRUE(AssignOfficerToHouse(*db, {Facility(0, 10), officers[0], 1}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"10572:1"});
}

TEST_F(FacilityPosting, DesignKindGivesUnitKindAndNoticeCode) {
    MakePlayer();
    const int32_t a = officers[0];
    struct Case {
        int kind, skill;
        bool skilled;
        int32_t unitKind, code;
    };
    const Case cases[] = {
        {0, 0, false, 0, 1}, {0, 0, true, 0, 2},  {1, 1, false, 1, 3},  {1, 1, true, 1, 4},  {2, 4, false, 2, 5},
        {2, 4, true, 2, 6},  {4, 18, false, 4, 8}, {4, 18, true, 4, 9}, {7, 0, false, 9, 14}, {7, 0, true, 9, 14},
    };
    for (const Case& c : cases) {
        messages.entries.clear();
        Person(a).SetSkill(c.skill, c.skilled ? 1 : 0);
        const int32_t facility = Facility(c.kind, 11);
        ASSERT_TRUE(AssignOfficerToHouse(*db, {facility, a, 1})) << c.kind;
        const CActionUnit* unit = Person(a).GetActionUnit();
        ASSERT_NE(unit, nullptr) << c.kind;
        EXPECT_EQ(unit->GetCommand(), c.unitKind) << c.kind;
        EXPECT_EQ(Person(a).Get(PersonField::house), facility) << c.kind;
        EXPECT_EQ(Texts(), std::vector<std::string>{"10572:" + std::to_string(c.code)}) << c.kind;
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
        Person(a).SetSkill(c.skill, 0);
        CancelOfficerCommand(*db, a);
    }
}

// Production, research and talent facilities are worked through their own
// orders: a posting there still takes the facility's officer and the new one
// off their units first (the player hears of lost work), and queues nothing.
TEST_F(FacilityPosting, APostingToAFacilityWithItsOwnOrderOnlyReleasesBothOfficers) {
    MakePlayer();
    const int32_t a = officers[0], b = officers[1];
    const int32_t gold = Facility(0, 11);
    struct Case {
        int kind;
        bool oldOfficer;                    // the facility has an officer at work
        std::vector<std::string> texts;     // what the player is told
    };
    const Case cases[] = {
        {3, true, {std::string("10570:0:") + GetSpecialTroopName(2)}},  // his production is lost
        {5, false, {}},
        {6, true, {}},  // a search is no long work
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int32_t facility = Facility(c.kind, 10);
        ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, a, 0}));
        ASSERT_TRUE(Person(a).HasActionUnit());
        if (c.oldOfficer) {
            if (c.kind == 3) ASSERT_TRUE(IssueProductionOrder(*db, {facility, b, 2, 0}));
            else ASSERT_TRUE(IssueTalentOrder(*db, {facility, b, kTalentSearch, -1, 0}));
            ASSERT_TRUE(Person(b).HasActionUnit());
        }
        int32_t unitsInUse = 0;
        for (uint32_t u = 0; u < 1300; ++u) unitsInUse += db->GetActionUnitElement().GetActionUnit(u)->InUse() ? 1 : 0;
        messages.entries.clear();
        EXPECT_TRUE(AssignOfficerToHouse(*db, {facility, a, 1}));
        EXPECT_FALSE(Person(a).HasActionUnit()) << "the new officer left his gold work";
        EXPECT_FALSE(Person(b).HasActionUnit()) << "the facility's officer left his unit";
        int32_t after = 0;
        for (uint32_t u = 0; u < 1300; ++u) after += db->GetActionUnitElement().GetActionUnit(u)->InUse() ? 1 : 0;
        EXPECT_EQ(after, unitsInUse - (c.oldOfficer ? 2 : 1)) << "nothing was queued";
        EXPECT_EQ(Texts(), c.texts);
    }
}

// The work-lost notice and the stop-work question of a production name its product.
TEST_F(FacilityPosting, ProductionWorkTextsNameTheProduct) {
    const int32_t a = officers[0];
    const int32_t workshop = Facility(3, 9);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 2, 0}));
    const CActionUnit* unit = Person(a).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(FormatWorkLostNotice(*db, city, *unit), std::string("10570:0:") + GetSpecialTroopName(2));
    EXPECT_EQ(FormatStopWorkQuestion(*db, a, *unit), std::string("10565:0:") + GetSpecialTroopName(2));
}

TEST_F(FacilityPosting, WorkLostAndEmptyPostNotices) {
    MakePlayer();
    const int32_t a = officers[0], b = officers[1];
    const int32_t workshop = Facility(3, 9), gold = Facility(0, 11);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 2, 1}));
    // The production notice names the product.
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("10572:7:") + GetSpecialTroopName(2)});
    // Re-posted halfway through a production: the work-lost notice comes first.
    messages.entries.clear();
    ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, a, 1}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string("10570:0:") + GetSpecialTroopName(2), "10572:1"}));
    // Leaving the gold facility empty: message 10588.
    messages.entries.clear();
    ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, -1, 1}));
    EXPECT_FALSE(Person(a).HasActionUnit());
    EXPECT_EQ(Texts(), std::vector<std::string>{"10588:0"});
    // Leaving a producing facility empty: the work-lost notice instead.
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, b, 1, 0}));
    messages.entries.clear();
    ASSERT_TRUE(AssignOfficerToHouse(*db, {workshop, -1, 1}));
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("10570:0:") + GetSpecialTroopName(1)});
}

TEST_F(FacilityPosting, NothingIsSaidWithoutNotify) {
    const int32_t a = officers[0];
    const int32_t workshop = Facility(3, 9), gold = Facility(0, 11), talent = Facility(6, 8);
    // Computer-run force, flag set; then the player's force without the flag.
    for (int player : {0, 1}) {
        Force(0).Set(ForceField::isPlayer, player);
        const int32_t flag = player ? 0 : 1;
        ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 2, flag}));
        ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, a, flag}));
        ASSERT_TRUE(IssueTalentOrder(*db, {talent, a, kTalentSearch, -1, flag}));
        ASSERT_TRUE(AssignOfficerToHouse(*db, {talent, -1, flag}));
    }
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(FacilityPosting, ProductionAndTalentUnits) {
    const int32_t a = officers[0], b = officers[1];
    const int32_t workshop = Facility(3, 9), talent = Facility(6, 8);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 4, 0}));
    const CActionUnit* unit = Person(a).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    std::array<int32_t, 7> durations{};
    ComputeCommandCostTable(*db, durations, a);
    EXPECT_EQ(unit->GetCommand(), kCommandMakeWeapons);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 4);
    EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), std::clamp(durations[4], 0, 31));

    ASSERT_TRUE(IssueTalentOrder(*db, {talent, b, kTalentSearch, -1, 0}));
    EXPECT_EQ(Person(b).GetActionUnit()->GetCommand(), kCommandSearch);
    ASSERT_TRUE(IssueTalentOrder(*db, {talent, b, kTalentRecruitNamed, officers[2], 0}));
    EXPECT_EQ(Person(b).GetActionUnit()->GetCommand(), kCommandRecruit);
    EXPECT_EQ(Person(b).GetActionUnit()->Get(ActionUnitField::target), officers[2]);
    // A target that names no officer counts as none.
    ASSERT_TRUE(IssueTalentOrder(*db, {talent, b, kTalentRecruit, 4000, 0}));
    EXPECT_TRUE(IsFieldNone(ActionUnitField::target, Person(b).GetActionUnit()->Get(ActionUnitField::target)));
}

TEST_F(FacilityPosting, RefusedOrdersChangeNothingAndSayNothing) {
    MakePlayer();
    const int32_t a = officers[0], b = officers[1];
    const int32_t workshop = Facility(3, 9), gold = Facility(0, 11), talent = Facility(6, 8);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 2, 1}));
    ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, b, 1}));
    // Every other unit in use.
    for (uint32_t u = 0; u < 1300; ++u) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
        if (!unit.InUse()) unit.Set(ActionUnitField::command, kCommandTransport);
    }
    messages.entries.clear();
    sound.calls.clear();
    const std::vector<uint8_t> before = Snapshot();
    const auto refused = [&](bool result, const char* what) {
        EXPECT_FALSE(result) << what;
        EXPECT_EQ(Snapshot(), before) << what;
    };
    refused(AssignOfficerToHouse(*db, {gold, a, 1}), "full table, posting");
    refused(IssueProductionOrder(*db, {workshop, b, 1, 1}), "full table, production");
    refused(IssueTalentOrder(*db, {talent, a, kTalentSearch, -1, 1}), "full table, talent");
    refused(AssignOfficerToHouse(*db, {480, a, 1}), "facility 480");
    refused(AssignOfficerToHouse(*db, {-1, a, 1}), "facility -1");
    refused(AssignOfficerToHouse(*db, {gold, 1500, 1}), "officer 1500");
    refused(IssueProductionOrder(*db, {workshop, a, 7, 1}), "product 7");
    refused(IssueProductionOrder(*db, {workshop, a, -1, 1}), "product -1");
    refused(IssueTalentOrder(*db, {talent, a, 3, -1, 1}), "mode 3");
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(FacilityPosting, CheckReasonsInPrecedenceOrder) {
    const int32_t slot = city * 12 + 7;
    CommandReason reason;
    const auto check = [&](int32_t (*fn)(CGameData&, int32_t, CommandReason*), int32_t facility) {
        reason.text.fill(0);
        const int32_t result = fn(*db, facility, &reason);
        return std::to_string(result) + " " + reason.text.data();
    };
    House(slot).Set(HouseField::buildState, 15);
    SetFacilityDesign(-1, House(slot));
    EXPECT_EQ(check(&CheckFacilityPosting, slot), "0 10242:0");
    SetFacilityDesign(15, House(slot));  // a production facility, not yet built
    House(slot).Set(HouseField::buildState, 0);
    EXPECT_EQ(check(&CheckFacilityPosting, slot), "0 10241:0");
    House(slot).Set(HouseField::buildState, 1);
    EXPECT_EQ(check(&CheckFacilityPosting, slot), "1 ");
    EXPECT_TRUE(CheckTalentPosting(*db, city));
    // Ids that name nothing: 0 without a reason.
    for (int32_t id : {-1, 480, 100000}) {
        EXPECT_EQ(check(&CheckFacilityPosting, id), "0 ");
        EXPECT_EQ(check(&CheckProductionPosting, id), "0 ");
    }
    EXPECT_FALSE(CheckTalentPosting(*db, -1));
    EXPECT_FALSE(CheckTalentPosting(*db, 40));
    // Nobody free in the city: every officer there busy in a move.
    int32_t moved = 0;
    for (int id = 0; id < 1500; ++id)
        if (Person(id).GetCityId() == city && !Person(id).HasActionUnit())
            moved += CreateMoveCommand(*db, {id, 0, city, (city + 1) % 6, 3}) ? 1 : 0;
    ASSERT_GT(moved, 0);
    EXPECT_EQ(check(&CheckFacilityPosting, slot), "0 10249:0");
    EXPECT_EQ(check(&CheckProductionPosting, slot), "0 10245:0");
    EXPECT_FALSE(CheckTalentPosting(*db, city));
}

TEST_F(FacilityPosting, ChecksOnEveryFacilityChangeNoByte) {
    MakePlayer();
    Facility(3, 9);
    ASSERT_TRUE(IssueProductionOrder(*db, {city * 12 + 9, officers[0], 2, 0}));
    const std::vector<uint8_t> before = Snapshot();
    CommandReason reason;
    for (int32_t f = 0; f < 480; ++f) {
        CheckFacilityPosting(*db, f, &reason);
        CheckProductionPosting(*db, f, &reason);
        IsProducingHouse(*db, f);
    }
    for (int32_t c = 0; c < 40; ++c) CheckTalentPosting(*db, c);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(FacilityPosting, StopProductionAsksThenDisbands) {
    const int32_t workshop = Facility(3, 9), gold = Facility(0, 11);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, officers[0], 2, 0}));
    ASSERT_TRUE(AssignOfficerToHouse(*db, {gold, officers[1], 0}));
    EXPECT_TRUE(IsProducingHouse(*db, workshop));
    EXPECT_FALSE(IsProducingHouse(*db, gold));
    EXPECT_FALSE(AskStopProduction(*db, gold));
    EXPECT_TRUE(messages.entries.empty());
    messages.answers = {0, 1};
    EXPECT_FALSE(AskStopProduction(*db, workshop));
    EXPECT_TRUE(Person(officers[0]).HasActionUnit());
    EXPECT_TRUE(AskStopProduction(*db, workshop));
    EXPECT_FALSE(Person(officers[0]).HasActionUnit());
    const std::string asked = std::string("10565:0:") + GetSpecialTroopName(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{asked, asked}));
}

}  // namespace

// An officer a working unit lent to an army and who came back to the city
// some other way is still listed in that unit; a new posting takes him out of
// it, so he is listed in one unit only, and the workshop is free again.
TEST_F(FacilityPosting, APostingTakesTheOfficerOutOfAUnitThatStillListsHim) {
    const int32_t a = officers[0];
    const int32_t workshop = Facility(3, 9), food = Facility(1, 7);
    ASSERT_TRUE(IssueProductionOrder(*db, {workshop, a, 4, 0}));
    CActionUnit* lender = Person(a).GetActionUnit();
    ASSERT_NE(lender, nullptr);
    const uint32_t lenderIndex = static_cast<uint32_t>(lender->GetIndex());
    lender->Set(ActionUnitField::suspended, 1);
    Person(a).SetLocation(city);
    ASSERT_FALSE(Person(a).HasActionUnit());

    ASSERT_TRUE(AssignOfficerToHouse(*db, {food, a, 0}));
    int listing = 0;
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
        for (int i = 0; unit.InUse() && i < kActionUnitMembers; ++i) listing += unit.GetMemberId(i) == a ? 1 : 0;
    }
    EXPECT_EQ(listing, 1);
    ASSERT_NE(Person(a).GetActionUnit(), nullptr);
    EXPECT_EQ(Person(a).GetActionUnit()->GetCommand(), kCommandRaiseFood);
    EXPECT_FALSE(db->GetActionUnitElement().GetActionUnit(lenderIndex)->InUse());
    EXPECT_EQ(House(workshop).WorkerId(), -1);
    EXPECT_EQ(House(food).WorkerId(), a);
}
