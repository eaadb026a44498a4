// The court-rank dialog on the headless display over the sample world: the rows' icons,
// tools then a cancel or a close leaving every rank as it was, "自動昇格" decided through
// the runner, the individual appointment (its decide row keeps the change, its cancel
// puts the ranks of its start back, its rank list names the holders among the force's
// officers) and the row renderer's texts.
#include <algorithm>

#include "data/AdjustParam.h"
#include "data/RuleTables.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "lists/ListReferences.h"
#include "lists/columns/RankColumns.h"
#include "lists/selection/ListSelectionEngine.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "tests/strategy/orders/OrderDialogWorld.h"
#include "tests/strategy/screen/FrameScript.h"
#include "tests/ui/ListDecideProbe.h"
#include "tests/ui/MessageStoreScope.h"

namespace {

class RankDialogTest : public OrderDialogWorld {
protected:
    void SetUp() override {
        OrderDialogWorld::SetUp();
        district = City(city)->Get(CityField::district);
        force = City(city)->GetForceId();
        // Two officers of the force hold ranks of different levels.
        const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, force, 1, false);
        ASSERT_GE(eligible.size(), 3u);
        int32_t low = -1, high = -1;
        for (int32_t a = 0; a < kRankCount && low < 0; ++a)
            for (int32_t b = 0; b < kRankCount; ++b)
                if (RankGrade(a) < RankGrade(b)) {
                    low = a;
                    high = b;
                    break;
                }
        ASSERT_GE(low, 0);
        Person(eligible[1]).Set(PersonField::courtRank, low);
        Person(eligible[2]).Set(PersonField::courtRank, high);
    }
    void Open(CKanshakuCmdDialog& d) {
        OpenOrderDialog(d, CommandDialogShape{kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, kRankHelpTopic}, district,
                        kRankControlBase);
    }
    void Click(const VxRect& r) { ClickCentre(r); }
    // Every officer's rank field.
    std::vector<int32_t> Ranks() {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < 1500; ++i) {
            const CPerson* p = db->GetPersonElement().GetPerson(i);
            out.push_back(p ? p->Get(PersonField::courtRank) : -2);
        }
        return out;
    }
    int32_t RankGrade(int32_t r) { return db->GetRankElement().GetRank(static_cast<uint32_t>(r))->Get(RankField::grade); }
    // The ranks below the ruler's are the ones the force may give: the ruler takes a rank
    // of the highest grade. Returns it.
    int32_t GiveRulerTopRank() {
        int32_t top = 0;
        for (int32_t r = 1; r < kRankCount; ++r)
            if (RankGrade(r) > RankGrade(top)) top = r;
        Person(Force(force)->Get(ForceField::ruler)).Set(PersonField::courtRank, top);
        return top;
    }
    int32_t district = -1, force = -1;
};

// Up for a higher level or a first rank, down for a lower one or a loss, none for an equal
// level or no rank either side.
TEST_F(RankDialogTest, TheRowIconFollowsTheLevels) {
    // Two ranks of different levels and two of one level.
    int32_t low = -1, high = -1, same = -1, twin = -1;
    for (int32_t a = 0; a < kRankCount; ++a)
        for (int32_t b = 0; b < kRankCount; ++b) {
            if (a == b) continue;
            if (RankGrade(a) < RankGrade(b) && low < 0) {
                low = a;
                high = b;
            }
            if (RankGrade(a) == RankGrade(b) && same < 0) {
                same = a;
                twin = b;
            }
        }
    ASSERT_GE(low, 0);
    ASSERT_GE(same, 0);
    struct Case {
        int32_t opening, now, icon;
    };
    const Case cases[] = {{low, high, kRankUpIcon}, {high, low, kRankDownIcon}, {-1, low, kRankUpIcon},
                          {low, -1, kRankDownIcon}, {same, twin, -1},           {-1, -1, -1},
                          {low, low, -1},           {90, low, kRankUpIcon},     {low, 90, kRankDownIcon}};
    for (const Case& c : cases) EXPECT_EQ(RankChangeIcon(*db, c.opening, c.now), c.icon) << c.opening << " " << c.now;
}

// The tools change ranks live; a cancel, a close (the program closing in the wait) and
// Escape through the runner leave every rank byte-equal.
TEST_F(RankDialogTest, ToolsThenACancelOrACloseLeaveEveryRankAsItWas) {
    const std::vector<int32_t> before = Ranks();
    const std::vector<uint8_t> body = SaveBody();
    for (int way = 0; way < 2; ++way) {
        CKanshakuCmdDialog d(*db);
        Open(d);
        ASSERT_NE(d.Preview(), nullptr);
        for (int32_t t : {CKanshakuCmdDialog::kAutoPromote, CKanshakuCmdDialog::kAutoAppoint, CKanshakuCmdDialog::kDismissAll,
                          CKanshakuCmdDialog::kAutoAppoint})
            if (d.ToolButton(t).IsEnabled()) Click(d.ToolButton(t).GetAbsoluteRect());
        ASSERT_FALSE(d.Preview()->Rows().empty()) << "the tools changed something";
        EXPECT_NE(Ranks(), before) << "the ranks change live";
        if (way == 0) d.OnCancel();
        else d.Close();
        EXPECT_EQ(Ranks(), before) << way;
        EXPECT_EQ(d.Result(), 0);
        d.Destroy();
    }
    CKanshakuCmdDialog probe(*db);
    Open(probe);
    const VxRect promote = probe.ToolButton(CKanshakuCmdDialog::kAutoAppoint).GetAbsoluteRect();
    probe.Destroy();
    const VxPoint p = Centre(promote);
    ClickIn(100, p.x, p.y);
    KeyIn(400, platform::vk::Escape);
    EXPECT_EQ(RunKanshakuCmdDialog(*db, nullptr, nullptr, district), 0);
    EXPECT_EQ(SaveBody(), body);
}

// "自動昇格" (or the first tool on offer) then decide: the decided ranks are applied after the dialog
// closed (ApplyRankDecision: the ranks and one of the notices 10637-10640), and the
// counts show the rows.
TEST_F(RankDialogTest, ADecidedChangeIsAppliedAfterTheDialogClosed) {
    SetAdjustParamValue(296, 3);  // loyalty per rank level gained or lost
    CKanshakuCmdDialog probe(*db);
    Open(probe);
    int32_t tool = -1;
    for (int32_t t : {CKanshakuCmdDialog::kAutoPromote, CKanshakuCmdDialog::kAutoAppoint, CKanshakuCmdDialog::kDismissAll})
        if (tool < 0 && probe.ToolButton(t).IsEnabled()) tool = t;
    ASSERT_GE(tool, 0);
    ASSERT_TRUE(probe.ToolButton(tool).IsEnabled());
    EXPECT_EQ(Narration(probe), "m10636") << "nothing to decide yet";
    Click(probe.ToolButton(tool).GetAbsoluteRect());
    ASSERT_FALSE(probe.Preview()->Rows().empty());
    const RankDecision expected = probe.Preview()->Decision();
    EXPECT_EQ(probe.Panel(1).ItemText(CParamView2::kValue), std::to_string(probe.Preview()->Promotions()));
    EXPECT_EQ(probe.Panel(2).ItemText(CParamView2::kValue), std::to_string(probe.Preview()->Demotions()));
    EXPECT_EQ(probe.Preview()->Promotions() + probe.Preview()->Demotions(), static_cast<int32_t>(probe.Preview()->Rows().size()));
    EXPECT_EQ(Narration(probe), "enabled");
    const VxRect toolRect = probe.ToolButton(tool).GetAbsoluteRect();
    const VxRect decide = probe.ButtonRect(CVexorDialog::kDecide);
    // The row renderer's texts for the first row: the name and the new rank.
    const std::array<std::string, 9> texts = probe.Renderer()->CellTexts(probe.Preview()->Rows().front());
    const CPerson& first = Person(probe.Preview()->Rows().front().officer);
    EXPECT_EQ(texts[0], std::string(first.GetFullName()));
    const int32_t now = first.Get(PersonField::courtRank);
    EXPECT_EQ(texts[2], IsFieldNone(PersonField::courtRank, now)
                            ? std::string()
                            : std::string(db->GetRankElement().GetRank(static_cast<uint32_t>(now))->GetText(RankField::name)));
    probe.Destroy();
    ASSERT_GT(expected.count, 0);
    // Each changed officer's loyalty after the decision: moved by the levels his new rank
    // gains or loses over the one he held, within 0..255.
    std::vector<int32_t> loyaltyAfter;
    bool anyEffect = false;
    for (int32_t i = 0; i < expected.count; ++i) {
        const int32_t o = expected.officers[static_cast<std::size_t>(i)];
        const int32_t held = Person(o).Get(PersonField::courtRank);
        const int32_t e = RankLoyaltyEffect(*db, expected.ranks[static_cast<std::size_t>(i)],
                                            IsFieldNone(PersonField::courtRank, held) ? -1 : held, o, 0);
        anyEffect = anyEffect || e != 0;
        loyaltyAfter.push_back(std::clamp(Person(o).Get(PersonField::loyalty) + e, 0, 255));
    }
    EXPECT_TRUE(anyEffect) << "some change moves a loyalty";
    const VxPoint t = Centre(toolRect), ok = Centre(decide);
    ClickIn(100, t.x, t.y);
    ClickIn(400, ok.x, ok.y);
    ClickIn(420, ok.x, ok.y);
    EXPECT_EQ(RunKanshakuCmdDialog(*db, nullptr, nullptr, district), 1);
    for (int32_t i = 0; i < expected.count; ++i) {
        const int32_t r = Person(expected.officers[static_cast<std::size_t>(i)]).Get(PersonField::courtRank);
        EXPECT_EQ(IsFieldNone(PersonField::courtRank, r) ? -1 : r, expected.ranks[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Person(expected.officers[static_cast<std::size_t>(i)]).Get(PersonField::loyalty),
                  loyaltyAfter[static_cast<std::size_t>(i)])
            << i;
    }
    int32_t notices = 0;
    for (int32_t m = 10637; m <= 10640; ++m) notices += CountSaid(m);
    EXPECT_EQ(notices, 1);
}

// The individual appointment: a rank, an officer, the decide row adds his row; a cancel
// of the loop puts the ranks of its start back. The list code 20 is held while it runs.
TEST_F(RankDialogTest, TheIndividualAppointmentKeepsOrPutsBack) {
    GiveRulerTopRank();
    CKanshakuCmdDialog d(*db);
    Open(d);
    ASSERT_TRUE(d.ToolButton(CKanshakuCmdDialog::kIndividual).IsEnabled());
    const std::vector<int32_t> open = d.Preview()->OpenRanks();
    ASSERT_FALSE(open.empty());
    const std::vector<int32_t> before = Ranks();
    // Rank row 0, officer row 0, then the loop cancelled.
    lists.script = {{false, {0}}, {false, {0}}, {true, {}}};
    Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].code, kRankListCode);
    EXPECT_EQ(lists.seen[0].topScreenCode, 20);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(open.size())) << "the ranks open to one-by-one appointment";
    EXPECT_EQ(lists.seen[1].code, kCityOfficerListCode);
    EXPECT_EQ(Ranks(), before) << "the cancel put the loop's start back";
    EXPECT_TRUE(d.Preview()->Rows().empty());
    // Again, ending with the decide row: the change stays as a row.
    lists.seen.clear();
    lists.script = {{false, {0}}, {false, {0}}, {false, {}}};
    Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_NE(GetListContextHolder().CurrentCode(), 20);
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, force, 1, false);
    ASSERT_FALSE(eligible.empty());
    const int32_t officer = eligible.front();
    const int32_t rank = Person(officer).Get(PersonField::courtRank);
    EXPECT_EQ(rank, open.front()) << "the first open rank went to the first officer";
    if (before[static_cast<std::size_t>(officer)] != open.front()) {
        ASSERT_FALSE(d.Preview()->Rows().empty());
        const auto& rows = d.Preview()->Rows();
        EXPECT_NE(std::find_if(rows.begin(), rows.end(), [&](const RankChangeRow& r) { return r.officer == officer; }), rows.end());
    }
    d.OnCancel();
    EXPECT_EQ(Ranks(), before);
    d.Destroy();
}

// The rank list of the one-by-one appointment shows, in its "武将" column, who of the
// force's officers holds each rank as the records stand at each opening of the list,
// whatever force another list looked at before; afterwards the list words are as they
// were.
TEST_F(RankDialogTest, TheRankListNamesEachRanksHolderAmongTheForcesOfficers) {
    GiveRulerTopRank();
    // Notes, at each opening of a rank list, its holder cells and the holders among the
    // force's officers as the records stand then.
    class HolderCells final : public IListSelectionService {
    public:
        HolderCells(IListSelectionService& inner, CGameData& db, int32_t force) : inner_(inner), db_(db), force_(force) {}
        int Run(const ListSelectionRequest& request) override {
            if (request.code == kRankListCode) {
                RankHolderTable table;
                BuildRankHolderTable(db_, force_, table);
                std::vector<std::string> cells, holders;
                for (const ListItem& row : request.items) {
                    cells.emplace_back(ColumnText(GetRankColumn(3), row.record));
                    const auto* rank = static_cast<const CRank*>(row.record);
                    const int32_t holder = table.holder[static_cast<std::size_t>(rank->Get(RankField::id))];
                    const CPerson* p = holder >= 0 ? db_.GetPersonElement().GetPerson(static_cast<uint32_t>(holder)) : nullptr;
                    holders.emplace_back(p ? p->GetFullName() : "");
                }
                shown.push_back(cells);
                expected.push_back(holders);
            }
            return inner_.Run(request);
        }
        std::vector<std::vector<std::string>> shown, expected;

    private:
        IListSelectionService& inner_;
        CGameData& db_;
        int32_t force_;
    } cells(lists, *db, force);
    SetListSelectionService(&cells);
    const ListReferenceScope words(ListReferenceScope::WithDatabase(db.get()));
    int32_t other = -1;
    for (int32_t f = 0; f < 40 && other < 0; ++f)
        if (f != force && Force(f) && Force(f)->IsValid()) other = f;
    ASSERT_GE(other, 0);
    SetRankListReferenceForce(other);  // the information window looked at another force last
    CKanshakuCmdDialog d(*db);
    Open(d);
    ASSERT_TRUE(d.ToolButton(CKanshakuCmdDialog::kIndividual).IsEnabled());
    // Rank row 0 to officer row 1, then the rank list once more and the loop cancelled.
    lists.script = {{false, {0}}, {false, {1}}, {true, {}}};
    Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
    ASSERT_EQ(cells.shown.size(), 2u);
    EXPECT_EQ(cells.shown, cells.expected);
    EXPECT_NE(cells.expected[1].front(), "") << "the rank given in the loop has its holder";
    EXPECT_EQ(RankListReferenceForce(), other) << "the list words are as they were";
    d.OnCancel();
    d.Destroy();
    SetListSelectionService(&lists);
    SetRankListReferenceForce(-1);
}

// ---- the one-by-one appointment's decide row ----
// The rank list of the one-by-one appointment cannot be decided before a rank changed: its
// decide button is refused with 10636 until then, and allowed once a rank went to an
// officer; the officer picker carries no narration of its own.
TEST_F(RankDialogTest, TheIndividualDecideRowWaitsForAChange) {
    GiveRulerTopRank();
    CKanshakuCmdDialog d(*db);
    Open(d);
    const std::vector<int32_t> open = d.Preview()->OpenRanks();
    ASSERT_FALSE(open.empty());
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, force, 1, false);
    // An officer who does not hold the first open rank takes it.
    int officerRow = -1;
    for (std::size_t i = 0; i < eligible.size() && officerRow < 0; ++i)
        if (Person(eligible[i]).Get(PersonField::courtRank) != open.front()) officerRow = static_cast<int>(i);
    ASSERT_GE(officerRow, 0);
    lists.seen.clear();
    lists.script = {{false, {0}}, {false, {officerRow}}, {true, {}}};
    Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].code, kRankListCode);
    EXPECT_EQ(lists.seen[0].decideNarration, 10636) << "nothing changed yet";
    EXPECT_TRUE(lists.seen[0].decideRefused);
    EXPECT_EQ(lists.seen[1].code, kCityOfficerListCode);
    EXPECT_EQ(lists.seen[1].decideNarration, 0);
    EXPECT_FALSE(lists.seen[1].decideRefused);
    EXPECT_EQ(lists.seen[2].code, kRankListCode);
    EXPECT_EQ(lists.seen[2].decideNarration, 0) << "a rank changed";
    EXPECT_FALSE(lists.seen[2].decideRefused);
    d.OnCancel();
    d.Destroy();
}

// On the list window itself: resting the pointer on the rank list's decide button shows
// 10636 in the list's hint line while the button stays disabled, so its click does
// nothing; Escape then ends the loop with every rank as it was.
TEST_F(RankDialogTest, TheRankListSaysWhyItsDecideWaits) {
    GiveRulerTopRank();
    MessageStoreScope store({{0, "none"}, {10636, "No rank has changed"}});
    ASSERT_TRUE(store.Ok());
    const ListReferenceScope words(ListReferenceScope::WithDatabase(db.get()));
    CListSelectionService engine;
    IListSelectionService* scripted = SetListSelectionService(&engine);
    CKanshakuCmdDialog d(*db);
    Open(d);
    ASSERT_TRUE(d.ToolButton(CKanshakuCmdDialog::kIndividual).IsEnabled());
    const std::vector<int32_t> before = Ranks();
    {
        ListDecideProbe probe([this](uint32_t ms, const platform::Event& e) { InjectIn(ms, e); });
        Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
        ASSERT_EQ(probe.seen.size(), 1u) << "the rank list, then nothing more";
        EXPECT_FALSE(probe.seen[0].enabled);
        EXPECT_TRUE(probe.seen[0].hintShown);
        EXPECT_EQ(probe.seen[0].hint, "No rank has changed");
    }
    EXPECT_EQ(Ranks(), before);
    EXPECT_TRUE(d.Preview()->Rows().empty());
    EXPECT_FALSE(d.Preview()->InIndividualAppointment());
    EXPECT_NE(GetListContextHolder().CurrentCode(), 20);
    d.OnCancel();
    d.Destroy();
    SetListSelectionService(scripted);
}
// ---- end of the one-by-one appointment's decide row ----

// "解任" runs the dismissal dialog over the rank dialog, which hides meanwhile: with no
// officer chosen its decide waits with 5005; the officers chosen there lose their ranks as
// rows, and the rank dialog shows again.
TEST_F(RankDialogTest, TheDismissalDialogDismissesTheChosenOfficers) {
    // Where the dismissal dialog's first officer and decide button stand.
    VxRect officer{}, decide{};
    int32_t first = -1;
    {
        CKanshakuKaininDialog probe(*db);
        SetUpCommandDialog(probe, {kDismissDialogWidth, kDismissDialogHeight, kDismissDialogScreen, kRankHelpTopic}, nullptr, nullptr,
                           kRankControlBase + kDismissControlOffset);
        probe.Init(ListRankEligibleOfficers(*db, force, 0, false));
        probe.SetStyle(kDialogDecide | kDialogCancel);
        probe.Open();
        ASSERT_GE(probe.Officers().Count(), 1);
        EXPECT_EQ(Narration(probe), "m5005");
        first = probe.Officers().Ids().front();
        officer = probe.Officers().ButtonRectOf(first);
        decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
    }
    const int32_t opening = Person(first).Get(PersonField::courtRank);
    CKanshakuCmdDialog d(*db);
    Open(d);
    ASSERT_TRUE(d.ToolButton(CKanshakuCmdDialog::kDismiss).IsEnabled());
    const bool shownBefore = d.IsShown(), clientShownBefore = d.Client()->IsShown();
    const VxPoint tool = Centre(d.ToolButton(CKanshakuCmdDialog::kDismiss).GetAbsoluteRect());
    const VxPoint o = Centre(officer), ok = Centre(decide);
    // Whether the rank dialog was ever hidden while the frames ran (only the dismissal
    // dialog hides it).
    bool hiddenMeanwhile = false;
    FrameScript watch([&] { hiddenMeanwhile = hiddenMeanwhile || !d.IsShown(); });
    ClickIn(100, tool.x, tool.y);
    ClickIn(1500, o.x, o.y);
    ClickIn(2500, ok.x, ok.y);
    Step(400);
    EXPECT_TRUE(hiddenMeanwhile) << "the rank dialog hides while the dismissal dialog runs";
    EXPECT_EQ(d.IsShown(), shownBefore) << "the rank dialog shows again";
    EXPECT_EQ(d.Client()->IsShown(), clientShownBefore);
    ASSERT_EQ(d.Preview()->Rows().size(), 1u);
    EXPECT_EQ(d.Preview()->Rows()[0].officer, first);
    EXPECT_EQ(d.Preview()->Rows()[0].openingRank, opening);
    EXPECT_TRUE(IsFieldNone(PersonField::courtRank, Person(first).Get(PersonField::courtRank)));
    EXPECT_EQ(d.Preview()->Promotions() + d.Preview()->Demotions(), 1);
    EXPECT_EQ(d.Panel(2).ItemText(CParamView2::kValue), std::to_string(d.Preview()->Demotions()));
    d.OnCancel();
    EXPECT_EQ(Person(first).Get(PersonField::courtRank), opening);
    d.Destroy();
}

// A rank an officer of the force holds in an army cannot be chosen in the individual
// appointment: choosing its row changes nothing.
TEST_F(RankDialogTest, ARankHeldInAnArmyCannotBeAppointed) {
    // An officer of the force outside the eligible ones, in an army, holding rank 0.
    int32_t soldier = -1;
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, force, 1, false);
    for (uint32_t i = 0; i < 1500 && soldier < 0; ++i) {
        const CPerson* p = db->GetPersonElement().GetPerson(i);
        if (p && p->IsValid() && p->GetForceId() == force && !p->IsRuler() &&
            std::find(eligible.begin(), eligible.end(), static_cast<int32_t>(i)) == eligible.end())
            soldier = static_cast<int32_t>(i);
    }
    if (soldier < 0) soldier = eligible.back();
    const int32_t top = GiveRulerTopRank();
    // A rank below the ruler's that nobody else holds.
    int32_t armyRank = -1;
    const std::vector<int32_t> now = Ranks();
    for (int32_t r = 0; r < kRankCount && armyRank < 0; ++r)
        if (RankGrade(r) < RankGrade(top) && std::find(now.begin(), now.end(), r) == now.end()) armyRank = r;
    ASSERT_GE(armyRank, 0);
    Person(soldier).Set(PersonField::courtRank, armyRank);
    const int32_t place = Person(soldier).Get(PersonField::location);
    EXPECT_FALSE(RanksHeldInArmies(*db, force)[static_cast<std::size_t>(armyRank)]);
    std::vector<int32_t> openWithoutArmy;
    {
        CRankPreview preview(*db, district);
        openWithoutArmy = preview.OpenRanks();
        EXPECT_FALSE(preview.HeldInArmy(armyRank));
    }
    Person(soldier).Set(PersonField::location, 2048);
    const std::array<bool, kRankCount> held = RanksHeldInArmies(*db, force);
    EXPECT_TRUE(held[static_cast<std::size_t>(armyRank)]);
    EXPECT_EQ(std::count(held.begin(), held.end(), true), 1);
    EXPECT_FALSE(RanksHeldInArmies(*db, force == 0 ? 1 : 0)[static_cast<std::size_t>(armyRank)]) << "another force's";
    CKanshakuCmdDialog d(*db);
    Open(d);
    EXPECT_TRUE(d.Preview()->HeldInArmy(armyRank));
    const std::vector<int32_t> open = d.Preview()->OpenRanks();
    EXPECT_EQ(std::find(open.begin(), open.end(), armyRank), open.end()) << "the army's rank is not offered";
    std::vector<int32_t> expected = openWithoutArmy;
    expected.erase(std::remove(expected.begin(), expected.end(), armyRank), expected.end());
    EXPECT_EQ(open, expected) << "only the army's rank left the offer";
    const std::vector<int32_t> before = Ranks();
    // Every rank row in turn, each to the first officer, then a cancel: nothing reaches the
    // soldier's rank, and the cancel puts every rank back.
    lists.seen.clear();
    lists.script.clear();
    for (std::size_t i = 0; i < open.size(); ++i) {
        lists.script.push_back({false, {static_cast<int>(i)}});
        lists.script.push_back({false, {0}});
    }
    lists.script.push_back({true, {}});
    Click(d.ToolButton(CKanshakuCmdDialog::kIndividual).GetAbsoluteRect());
    EXPECT_EQ(Person(soldier).Get(PersonField::courtRank), armyRank);
    EXPECT_EQ(Ranks(), before);
    EXPECT_TRUE(d.Preview()->Rows().empty());
    d.OnCancel();
    d.Destroy();
    Person(soldier).Set(PersonField::location, place);
}

// The one-by-one appointment's second snapshot: the ranks changed since its start, a rank
// moved from one officer to another among them, go back byte for byte when the loop does
// not keep them, the rows with them; kept, they stay as rows.
TEST_F(RankDialogTest, TheSecondSnapshotPutsTheLoopsChangesBack) {
    GiveRulerTopRank();
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, force, 1, false);
    ASSERT_GE(eligible.size(), 3u);
    const int32_t a = eligible[1], b = eligible[0];
    const int32_t aRank = Person(a).Get(PersonField::courtRank);
    CRankPreview preview(*db, district);
    const std::vector<int32_t> open = preview.OpenRanks();
    ASSERT_FALSE(open.empty());
    int32_t other = -1;
    for (int32_t r : open)
        if (r != aRank) other = r;
    ASSERT_GE(other, 0);
    // A change before the loop stays through it.
    preview.AssignPendingRank(eligible[2], -1);
    const std::vector<int32_t> start = Ranks();
    const std::size_t rowsAtStart = preview.Rows().size();
    for (const bool keep : {false, true}) {
        preview.BeginIndividualAppointment();
        EXPECT_TRUE(preview.InIndividualAppointment());
        EXPECT_FALSE(preview.DiffersFromSecondSnapshot());
        preview.AssignPendingRank(a, other);  // a leaves his rank for another
        preview.AssignPendingRank(b, aRank);  // b takes a's old rank
        preview.BeginIndividualAppointment();  // a second start keeps the first snapshot
        EXPECT_TRUE(preview.DiffersFromSecondSnapshot());
        preview.EndIndividualAppointment(keep);
        EXPECT_FALSE(preview.InIndividualAppointment());
        if (!keep) {
            EXPECT_EQ(Ranks(), start) << "every rank as at the loop's start";
            EXPECT_EQ(preview.Rows().size(), rowsAtStart);
        } else {
            EXPECT_EQ(Person(a).Get(PersonField::courtRank), other);
            EXPECT_EQ(Person(b).Get(PersonField::courtRank), aRank);
            EXPECT_EQ(preview.Rows().size(), rowsAtStart + 2);
        }
    }
}

// The command table's row 34 runs the dialog for the player's district.
TEST_F(RankDialogTest, TheRowRunsTheDialog) {
    InstallOrderCommands();
    CommandRunnerFn run = GetCommandRunner(34);
    ASSERT_NE(run, nullptr);
    const std::vector<uint8_t> before = SaveBody();
    ClickIn(200, 500, 300, 0, platform::MouseButton::Right);
    run(*db, nullptr, nullptr, district);
    EXPECT_EQ(SaveBody(), before);
    RemoveOrderCommands();
    EXPECT_EQ(GetCommandRunner(34), nullptr);
}

}  // namespace

namespace {

// With every one of the 82 ranks vacant, and with every one held, the dialog opens and its
// tools run; the row list holds every change the preview made (none cut), scrolls to its
// last line when it is longer than a page, and a cancel puts every rank back.
TEST_F(RankDialogTest, AllRanksVacantOrAllHeld) {
    for (int held = 0; held < 2; ++held) {
        for (uint32_t i = 0; i < 1500; ++i)
            if (CPerson* p = db->GetPersonElement().GetPerson(i))
                p->Set(PersonField::courtRank, FieldNoneValue(PersonField::courtRank));
        if (held) {
            // Rank r goes to the r-th officer of the world holding no rank: all 82 held.
            int32_t r = 0;
            for (uint32_t i = 0; i < 1500 && r < kRankCount; ++i)
                if (CPerson* p = db->GetPersonElement().GetPerson(i); p && p->GetForceId() >= 0) p->Set(PersonField::courtRank, r++);
            ASSERT_EQ(r, kRankCount);
        }
        const std::vector<int32_t> before = Ranks();
        CKanshakuCmdDialog d(*db);
        Open(d);
        ASSERT_NE(d.Preview(), nullptr) << held;
        ASSERT_NE(d.Rows(), nullptr) << held;
        for (int32_t t : {CKanshakuCmdDialog::kAutoPromote, CKanshakuCmdDialog::kAutoAppoint, CKanshakuCmdDialog::kDismissAll})
            if (d.ToolButton(t).IsEnabled()) Click(d.ToolButton(t).GetAbsoluteRect());
        const std::size_t changes = d.Preview()->Rows().size();
        if (!held) {
            EXPECT_GT(changes, 0u) << "vacant ranks are appointed";
        }
        EXPECT_EQ(d.Rows()->LineCount(), changes) << held;
        if (static_cast<int32_t>(changes) > d.Rows()->LinesPerPage() && d.Rows()->LinesPerPage() > 0) {
            d.Rows()->SetScrollPos(static_cast<uint32_t>(changes), static_cast<uint32_t>(changes) - 1, true);
            Step(4);
            EXPECT_GT(d.Rows()->TopLine(), 0) << held;
            EXPECT_LT(d.Rows()->TopLine(), static_cast<int32_t>(changes)) << held;
        }
        d.OnCancel();
        EXPECT_EQ(Ranks(), before) << held;
        d.Destroy();
        Step(30);
    }
}

}  // namespace
