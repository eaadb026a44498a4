// Petitions on a small seeded world: the success table, the offers, the list
// of offers and its limits, the officer choice and the execution, through the
// scripted list selection and the recording messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/PetitionColumns.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/SeededRandom.h"
#include "strategy/turn/Petitions.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/strategy/turn/TurnWorld.h"
#include "ui/ListSelection.h"
// ---- the petition lists on the headless display ----
#include <deque>
#include <memory>
#include "frame/FrameStep.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "lists/windows/ListWindowViews.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"
// ---- end of the petition lists on the headless display ----

namespace {

// Checks petitions from the bare success rule up to the real list windows. The main fixture blanks
// the petition table, and a test then defines the few petitions it needs, offers them and runs the
// choice, the execution or the whole screen. List choices come from a script that is consumed in
// order, answers from the message recorder, and save bodies taken before and after show whether
// anything changed. The last fixture swaps the script for the program's list engine and feeds it
// keys and clicks from a frame callback, so the same screen runs with its own windows.
TEST(PetitionSuccess, TheTableOfTheDifficulties) {
    for (int32_t draw = 0; draw < 100; ++draw) {
        EXPECT_TRUE(PetitionSucceeds(80, 0, draw)) << draw;
        // At difficulty 2 the bound is the square of the ability over 100: 50 * 50 / 100 = 25, so
        // draw 24 succeeds and draw 25 fails.
        EXPECT_EQ(PetitionSucceeds(50, 2, draw), draw <= 24) << draw;
        EXPECT_EQ(PetitionSucceeds(50, 7, draw), draw <= 24) << "above 2 counts as 2";
        // difficulty 1 with ability 60: max(50, 70 * 70 / 100 = 49) = 50
        EXPECT_EQ(PetitionSucceeds(60, 1, draw), draw < 50) << draw;
        // The same rule as above with ability 90: 90 + 10 = 100 gives a bound of 100, which every
        // draw from 0 to 99 is below.
        EXPECT_EQ(PetitionSucceeds(90, 1, draw), true) << "100 x 100 / 100";
    }
}

class Petitions : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        // Force 0 must be a player, since the monthly offer gives a computer force nothing.
        Force(0).Set(ForceField::isPlayer, 1);
        oldLists = SetListSelectionService(&lists);
        // Blanks the petitions the world was built with, so a test sees only those it defines
        // itself.
        for (int32_t id = 0; id < 100; ++id) Clear(id);
        db->ClearPetitionOffers();
        db->ClearPetitionMarks();
        // Parameter 446 limits how many petitions can be handled, and 448 is the ability ceiling
        // for suited officers. Both are set wide enough here that a test reaches a limit only when
        // it lowers one.
        SetParam(446, 2);
        SetParam(447, 50);
        SetParam(448, 200);
        // Injured officers cannot take a petition, so any injury from the world's creation is
        // removed.
        for (const int32_t o : officers) Person(o).Set(PersonField::injury, 0);
    }
    void TearDown() override {
        // The scripted service is a member, so the former one is put back while this fixture still
        // exists.
        SetListSelectionService(oldLists);
        TurnWorld::TearDown();
    }
    CPetition& Pet(int32_t id) { return *db->GetPetitionElement().GetPetition(static_cast<uint32_t>(id)); }
    // Brings one petition to a neutral state: category 15, no skill, no costs, no requirements and
    // no risk of injury. The helpers and tests set only the fields they care about and rely on
    // this for the rest.
    void Clear(int32_t id) {
        CPetition& p = Pet(id);
        p.Set(PetitionField::id, id);
        p.SetRaw(PetitionField::raisedAbility, 15);  // no petition
        p.Set(PetitionField::raiseAmount, 0);
        p.Set(PetitionField::learnedSkill, -1);
        p.Set(PetitionField::petitionCost, 0);
        p.Set(PetitionRecord::foodCost, 0);
        p.Set(PetitionField::requiredAbility, 0);
        p.Set(PetitionField::requiredValue, 0);
        p.Set(PetitionRecord::requiredLevel, 0);
        p.Set(PetitionRecord::proposer, officers[0]);
        p.Set(PetitionField::fameGain, 0);
        p.Set(PetitionField::injuryRisk, 0);
    }
    // An ability petition of a category.
    void Ability(int32_t id, int32_t category, int32_t gain, int32_t gold, int32_t food, int32_t points) {
        CPetition& p = Pet(id);
        p.Set(PetitionField::raisedAbility, category);
        p.Set(PetitionField::raiseAmount, gain);
        p.Set(PetitionField::petitionCost, gold);
        p.Set(PetitionRecord::foodCost, food);
        p.Set(PetitionField::fameGain, points);
    }
    // The result of each call is not looked at. Only six slots exist, so a seventh id in the list
    // would be dropped without notice.
    void Offer(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) db->AddPetitionOffer(id);
    }
    CDistrict& Own() { return District(OwnDistrict()); }
    // A snapshot of the save body. Comparing two of them catches a change to any saved field, not
    // just the ones a test thinks of.
    std::vector<uint8_t> Body() { return SaveBodyBytes(*db); }
    // Turns each recorded text into its message id. std::stoi reads the leading digits and ignores
    // what follows, but it throws when a text does not begin with a number.
    std::vector<int> MessageIds() const {
        std::vector<int> out;
        for (const auto& e : messages.entries) out.push_back(std::stoi(e.text));
        return out;
    }

    // A script entry is a cancel flag and the chosen rows: {true, {}} cancels, {false, {0}} takes
    // the first row. The requests received are kept in seen.
    CScriptedListSelectionService lists;
    IListSelectionService* oldLists = nullptr;
};

TEST_F(Petitions, SixSlotsAtMostFurtherOffersIgnored) {
    Offer({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(db->AddPetitionOffer(7), 0);
    EXPECT_FALSE(db->IsPetitionOffered(7));
    EXPECT_EQ(db->CountPetitionOffers(0), 6);
}

TEST_F(Petitions, TheMonthlyOfferTakesOnePerCategoryAndTwoSkills) {
    // Two candidates per category, ids 10 + c and 20 + c, so the offer has a real choice and the
    // test accepts either.
    for (int32_t c = 0; c < 4; ++c) {
        Ability(10 + c, c, 3, 0, 0, 0);
        Ability(20 + c, c, 3, 0, 0, 0);
    }
    // Three skill petitions: 30 and 31 share category 0, while 32 is in category 2. Two skills of
    // different categories can therefore only be 32 with one of the others.
    Pet(30).Set(PetitionField::raisedAbility, 0);
    Pet(30).Set(PetitionField::learnedSkill, 4);
    Pet(31).Set(PetitionField::raisedAbility, 0);
    Pet(31).Set(PetitionField::learnedSkill, 5);
    Pet(32).Set(PetitionField::raisedAbility, 2);
    Pet(32).Set(PetitionField::learnedSkill, 6);
    Pet(40).Set(PetitionField::raisedAbility, 1);
    Pet(40).Set(PetitionField::raiseAmount, 3);
    Pet(40).Set(PetitionRecord::requiredLevel, 30000);  // above any level
    SetParam(509, 100);
    db->SetProgress(ProgressField::monthCounter, 72);  // calendar month 0
    OfferMonthlyPetitions(*db, 0);
    std::vector<int32_t> offered;
    // The slots are read in order: the first four hold the ability petitions by category, the last
    // two the skills. Slot 1 accepting only 11 or 21 also shows that petition 40, with its
    // unreachable level, was passed over.
    for (int i = 0; i < 6; ++i) offered.push_back(db->GetProgress(ProgressField::petitionOffers, i));
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t a = offered[static_cast<std::size_t>(c)];
        EXPECT_TRUE(a == 10 + c || a == 20 + c) << c << ": " << a;
    }
    // Two skills of different categories: 32 is one of them.
    EXPECT_TRUE(offered[4] == 32 || offered[5] == 32);
    EXPECT_NE(Pet(offered[4]).Get(PetitionField::raisedAbility), Pet(offered[5]).Get(PetitionField::raisedAbility));
    EXPECT_EQ(MessageIds(), (std::vector<int>{10181}));
    // Another month of the year, too early a game, an AI force: nothing.
    messages.entries.clear();
    db->ClearPetitionOffers();
    db->SetProgress(ProgressField::monthCounter, 73);
    OfferMonthlyPetitions(*db, 0);
    // Counter 0 is calendar month 0 just like 72, so here it is the early stage of the game that
    // prevents the offer.
    db->SetProgress(ProgressField::monthCounter, 0);
    OfferMonthlyPetitions(*db, 0);
    db->SetProgress(ProgressField::monthCounter, 78);
    Force(0).Set(ForceField::isPlayer, 0);
    OfferMonthlyPetitions(*db, 0);
    EXPECT_EQ(db->CountPetitionOffers(0), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Petitions, ThePetitionListNamesEachPetition) {
    Pet(3).SetText(PetitionField::name, "Drill");
    const ColumnDescriptor* name = GetPetitionColumn(0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(GetRecordName(Pet(3)), "Drill");
}

TEST_F(Petitions, TheListLeavesOutCategoryFifteenHandledAndBadSlots) {
    Ability(3, 1, 2, 0, 0, 0);
    Ability(4, 2, 2, 0, 0, 0);
    Offer({3, 9, 4});  // 9 is category 15
    // Written straight into the fourth slot instead of through AddPetitionOffer, to place an id
    // beyond the petition table.
    db->SetProgress(ProgressField::petitionOffers, 150, 3);  // no such petition
    db->MarkPetitionHandled(4);
    lists.script.push_back({true, {}});
    EXPECT_EQ(ChoosePetition(*db, 0), nullptr);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kPetitionListCode);
    // Four slots are filled, but 9 is category 15, 150 has no record and 4 is handled, which
    // leaves petition 3 as the only row.
    EXPECT_EQ(lists.seen[0].count, 1);
    lists.script.push_back({false, {0}});
    // Compares addresses: the caller receives the record in the database itself, not a copy.
    EXPECT_EQ(ChoosePetition(*db, 0), &Pet(3));
}

TEST_F(Petitions, CostsTheDistrictCannotPayAndTheLimitDisableEntries) {
    Ability(3, 1, 2, 0, 0, 0);
    // Costs one more gold than the district owns, the smallest price it cannot pay.
    Ability(4, 2, 2, Own().Get(DistrictField::gold) + 1, 0, 0);
    Offer({3, 4});
    lists.script.push_back({false, {1}});
    EXPECT_EQ(ChoosePetition(*db, 0), nullptr) << "the unpaid petition cannot be chosen";
    lists.script.push_back({false, {0}});
    EXPECT_EQ(ChoosePetition(*db, 0), &Pet(3));
    // At the limit of parameter 446 every entry is disabled.
    SetParam(446, 0);
    lists.script.push_back({false, {0}});
    EXPECT_EQ(ChoosePetition(*db, 0), nullptr);
    EXPECT_FALSE(HasOpenPetitions(*db, city, 0));
    SetParam(446, 1);
    EXPECT_TRUE(HasOpenPetitions(*db, city, 0));
    EXPECT_FALSE(HasOpenPetitions(*db, city, 1));
}

TEST_F(Petitions, NoSuitedOfficerGivesTheWholeList) {
    Ability(3, 1, 2, 0, 0, 0);
    SetParam(448, 0);  // nobody is below the ceiling
    lists.script.push_back({true, {}});
    // The caller provides the row storage, with room for every officer, because the fallback lists
    // them all.
    std::vector<ListItem> rows(officers.size());
    EXPECT_EQ(ChoosePetitionOfficer(*db, Pet(3), officers, rows), nullptr);
    EXPECT_EQ(MessageIds(), (std::vector<int>{10688}));
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, kPetitionOfficerListCode);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(officers.size()));
    ASSERT_EQ(lists.seen[0].pageTable.size(), 1u);
    EXPECT_EQ(lists.seen[0].pageTable[0].columns[1], 16) << "the war column for category 1";
}

TEST_F(Petitions, AChosenPetitionAndOfficerChangeTheGame) {
    const int32_t officer = officers[1];
    Person(officer).Set(PersonField::war, 95);  // with difficulty 0 every draw succeeds
    Person(officer).Set(PersonField::growthWar, 0);
    Ability(3, 1, 2, 100, 50, 7);
    Offer({3});
    Own().Set(DistrictField::gold, 1000);
    Own().Set(DistrictField::food, 1000);
    Force(0).Set(ForceField::credit, 10);
    // Petition, then the officer (row of his id in the sorted list), yes; then cancel.
    const int32_t war = Person(officer).GetBaseWar();
    messages.answers.push_back(1);
    lists.script.push_back({false, {0}});
    // The officer list is sorted: find his row when the list is opened.
    struct Finder : IListSelectionService {
        // Stands in front of the scripted service. When the officer list opens, it looks up the
        // wanted officer's row and puts that choice at the head of the script, then passes the
        // request on, so the inner service consumes it at once and still records the list.
        CScriptedListSelectionService* inner;
        int32_t officer;
        int Run(const ListSelectionRequest& r) override {
            if (r.code == kPetitionOfficerListCode)
                for (std::size_t i = 0; i < r.items.size(); ++i)
                    if (static_cast<const CPerson*>(r.items[i].record)->GetId() == officer) {
                        inner->script.push_front({false, {static_cast<int>(i)}});
                        break;
                    }
            return inner->Run(r);
        }
    } finder;
    finder.inner = &lists;
    finder.officer = officer;
    SetListSelectionService(&finder);
    RunPetitionScreen(*db, 0);
    EXPECT_EQ(Person(officer).GetBaseWar(), war + 2);
    // The petition's points go to the force's credit: 10 + 7 = 17. The costs leave 1000 - 100 =
    // 900 gold and 1000 - 50 = 950 food.
    EXPECT_EQ(Force(0).Get(ForceField::credit), 17);
    EXPECT_EQ(Own().Get(DistrictField::gold), 900);
    EXPECT_EQ(Own().Get(DistrictField::food), 950);
    EXPECT_EQ(db->GetProgress(ProgressField::petitionMarks, 0), 1);
    EXPECT_EQ(Person(officer).Get(PersonField::injury), 0);
    const std::vector<int> ids = MessageIds();
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], 10686);
    EXPECT_EQ(ids[1], 10687);
    EXPECT_EQ(ids[2], 10689);
    EXPECT_EQ(ids[3], 10690);
    // The handled petition is no longer listed: the next list holds nothing.
    EXPECT_EQ(lists.seen.back().count, 0);
}

TEST_F(Petitions, CancelAndNoChangeNothing) {
    Ability(3, 1, 2, 100, 50, 7);
    Offer({3});
    const std::vector<uint8_t> before = Body();
    // Cancel the petition list.
    lists.script.push_back({true, {}});
    RunPetitionScreen(*db, 0);
    // Choose, then cancel the officer list; then choose, an officer, answer no, cancel.
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    lists.script.push_back({true, {}});
    RunPetitionScreen(*db, 0);
    messages.answers.push_back(0);
    lists.script.push_back({false, {0}});
    lists.script.push_back({false, {0}});
    lists.script.push_back({true, {}});
    lists.script.push_back({true, {}});
    RunPetitionScreen(*db, 0);
    EXPECT_TRUE(Body() == before);
    EXPECT_EQ(db->GetProgress(ProgressField::petitionMarks, 0), 0);
}

TEST_F(Petitions, NoHealthyOfficerEndsTheScreenAtOnce) {
    Ability(3, 1, 2, 0, 0, 0);
    Offer({3});
    // Injures every person of the force, not just those in officers, since any healthy one could
    // keep the screen open. Ids without a record are skipped by the null test.
    for (uint32_t id = 0; id < 1500; ++id)
        if (CPerson* p = db->GetPersonElement().GetPerson(id); p && p->GetForceId() == 0) p->Set(PersonField::injury, 2);
    RunPetitionScreen(*db, 0);
    EXPECT_EQ(MessageIds(), (std::vector<int>{10685}));
    EXPECT_TRUE(lists.seen.empty());
}

TEST_F(Petitions, AFailureInjuresTheOfficer) {
    const int32_t officer = officers[1];
    Ability(3, 1, 2, 0, 0, 0);
    Pet(3).Set(PetitionField::injuryRisk, 2);
    Person(officer).Set(PersonField::war, 1);
    Person(officer).Set(PersonField::growthWar, 0);
    const int32_t a = Person(officer).GetWar();
    // Repeats the draw with the officer and the petition as its arguments, to assert beforehand
    // that it fails. With an effective war of 1 the bound is 1 * 1 / 100 = 0 in whole numbers,
    // which no draw from 0 upward is below.
    const int32_t r = SeededRandom(*db, 99, officer, 3, 0, 0);
    ASSERT_GE(r, (a * a) / 100) << "a draw that fails";
    Offer({3});
    // Calls the execution directly, so no list or question comes before it.
    ExecutePetition(*db, Pet(3), Person(officer), 0);
    EXPECT_EQ(Person(officer).Get(PersonField::injury), 1);
    ASSERT_FALSE(sound.SoundsPlayed().empty());
    EXPECT_EQ(sound.SoundsPlayed().front(), 22);
    // A failed petition is marked as handled too, so it cannot be tried again.
    EXPECT_EQ(db->GetProgress(ProgressField::petitionMarks, 0), 1);
}

// ---- the petition lists on the headless display ----
// The program's list windows over the petitions, driven through the input queue: Escape or a
// right click on the petition list ends the screen; on the officer list it goes back one step
// to the petition list. Nothing is spent.

// The headless display with the list windows' pictures, for a fixture of another kind.
struct ListScreen final : listtest::ListViewFixture {
    // A fixture class is abstract until TestBody is defined. The empty body lets this one be
    // created as a plain object inside another fixture, and the using lines open its input methods
    // to that owner.
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::KeyIn;
};

// The engine's service that notes the code of every list it opens.
struct NotingListService final : IListSelectionService {
    int Run(const ListSelectionRequest& r) override {
        // Noted before the engine runs, because Run returns only when the list closes. While a
        // window is open, the size of codes already counts it, and the steps rely on that.
        codes.push_back(r.code);
        return engine.Run(r);
    }
    CListSelectionService engine;
    std::vector<int32_t> codes;
};

enum class ListAct { Escape, RightClick, FirstRow, Decide };
struct ListStep {
    ListAct act;
    std::size_t opened;  // acts on the window once this many lists were opened
};

class PetitionWindows : public Petitions {
protected:
    void SetUp() override {
        // The display must exist before the rest of the set-up installs list windows. The list
        // service is set after Petitions::SetUp, which would otherwise replace it with the
        // scripted one.
        screen = std::make_unique<ListScreen>();
        Petitions::SetUp();
        SetListSelectionService(&service);
        ClearListViews();
        InstallListWindows();
        SetFrameSlot(FrameSlot::PeerToPeer, &PetitionWindows::Frame, this);
    }
    void TearDown() override {
        // The frame slot holds a pointer to this fixture, so it is emptied first. The display goes
        // last, after the windows that draw on it.
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        RemoveListWindows();
        Petitions::TearDown();
        screen.reset();
    }
    // Gives null both when no list is open and when the active window is of another type.
    static CListBox* Window() { return dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow()); }

    std::unique_ptr<ListScreen> screen;
    NotingListService service;
    std::deque<ListStep> steps;

private:
    // The frame slot takes a plain function and a pointer, so this passes the call on to the
    // object.
    static void Frame(void* self, uint32_t) { static_cast<PetitionWindows*>(self)->Act(); }
    // Each step once its list is open and has stood still for a moment.
    void Act() {
        CListBox* w = Window();
        // A step waits until the number of opened lists equals its own. Any frame where that does
        // not hold restarts the count of quiet frames.
        if (steps.empty() || !w || service.codes.size() != steps.front().opened) {
            settle_ = 0;
            return;
        }
        // Acts on the twentieth matching frame in a row. The count then starts over, so two steps
        // on the same window, such as FirstRow and Decide, are twenty frames apart.
        if (++settle_ < 20) return;
        settle_ = 0;
        const VxRect list = w->ListRectOnScreen();
        // A point inside the first row: 40 to the right of the list's edge and half a line below
        // its top.
        const VxPoint row{list.x + 40, list.y + w->LineHeight() / 2};
        switch (steps.front().act) {
            case ListAct::Escape: screen->KeyIn(0, platform::vk::Escape); break;
            case ListAct::RightClick: screen->ClickIn(0, row.x, row.y, 0, platform::MouseButton::Right); break;
            case ListAct::FirstRow: screen->ClickIn(0, row.x, row.y); break;
            case ListAct::Decide:
                if (CVexorNarButton* b = w->Button(CListBox::kDecideButton)) {
                    const VxRect r = b->GetAbsoluteRect();
                    screen->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
                }
                break;
        }
        // The step is removed once it has been carried out, so an empty queue at the end means
        // that all of them found their window.
        steps.pop_front();
    }
    int settle_ = 0;
};

TEST_F(PetitionWindows, EscapeAndRightClickGoBackOneStepAndSpendNothing) {
    const int32_t officer = officers[1];
    Person(officer).Set(PersonField::war, 60);
    Ability(3, 1, 2, 100, 50, 7);
    Offer({3});
    Own().Set(DistrictField::gold, 1000);
    Own().Set(DistrictField::food, 1000);
    struct Case {
        const char* what;
        std::vector<ListStep> steps;
        std::vector<int32_t> codes;  // the lists opened, in order
    };
    const std::vector<Case> cases{
        {"Escape on the petitions", {{ListAct::Escape, 1}}, {kPetitionListCode}},
        {"a right click on the petitions", {{ListAct::RightClick, 1}}, {kPetitionListCode}},
        {"Escape on the officers, then on the petitions",
         {{ListAct::FirstRow, 1}, {ListAct::Decide, 1}, {ListAct::Escape, 2}, {ListAct::Escape, 3}},
         {kPetitionListCode, kPetitionOfficerListCode, kPetitionListCode}},
        {"a right click on the officers, then on the petitions",
         {{ListAct::FirstRow, 1}, {ListAct::Decide, 1}, {ListAct::RightClick, 2}, {ListAct::RightClick, 3}},
         {kPetitionListCode, kPetitionOfficerListCode, kPetitionListCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a difference is reported under the case that caused it.
        const std::vector<uint8_t> before = Body();
        // The steps count opened lists from 1 in each case. With the old codes kept, the first
        // list of the second case would be number 2 and a step waiting for 1 would never act.
        service.codes.clear();
        steps.assign(c.steps.begin(), c.steps.end());
        RunPetitionScreen(*db, 0);
        EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
        // The order of codes shows the way back: leaving the officer list opens the petition list
        // a second time, and only leaving that one ends the screen.
        EXPECT_EQ(service.codes, c.codes);
        EXPECT_EQ(Window(), nullptr) << "no list is left open";
        EXPECT_TRUE(Body() == before) << "nothing spent";
        EXPECT_EQ(db->GetProgress(ProgressField::petitionMarks, 0), 0);
    }
}
// ---- end of the petition lists on the headless display ----

}  // namespace
