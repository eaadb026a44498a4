// An AI force's turn with the real neighbours (the AI manager, the command
// execution, the monthly steps) on a small world: when it runs, what it shows
// on the map and in which order, the spectator's pause under a virtual clock,
// the screen re-created during the turn, and the same state giving the same
// save body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/turn/ForceTurn.h"
#include "tests/strategy/turn/ForceTurnWorld.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

// Runs one AI force's turn and judges it by its return value, by the calls the recording map kept,
// and by the save body's bytes before and after. A test hands the turn a MonthScreen built either
// on the recording provider, opened beforehand on a ruler's city, or on the headless one, which
// gives no map. The inherited setup makes the forces computer-run and installs a counting frame
// step. The inherited teardown puts back the frame step and spectator mode, while tests that
// change the game-state word or the step table restore them themselves.
class AiForceTurn : public ForceTurnWorld {
protected:
    int32_t RulerCity(int32_t force) { return Person(Ruler(force)).GetCityId(); }
    static int Index(const std::vector<std::string>& names, const std::string& name, int from = 0) {
        for (int i = from; i < static_cast<int>(names.size()); ++i)
            if (names[static_cast<std::size_t>(i)] == name) return i;
        // An absent name gives -1, so a test can expect -1 for a call that must not happen, and a
        // "greater than" check also fails when the call is missing.
        return -1;
    }
};

TEST_F(AiForceTurn, AnyNonZeroGameStateWordGivesNoTurnAndChangesNothing) {
    // The -1 shows that the rule is "not zero" rather than "above zero".
    for (const int32_t word : {1, 2, 3, 4, 5, 7, -1}) {
        SCOPED_TRACE(word);
        GetGame().SetGameState(word);
        // Taken after the word is set, so the comparison covers only what the turn itself does.
        const std::vector<uint8_t> before = SaveBody();
        CRecordingScreenProvider provider;
        MonthScreen screen(provider);
        ASSERT_TRUE(screen.Open(*db, RulerCity(1)));
        // The result is 0 for no turn and 1 for a turn that began; the whole-world tests below add
        // these up to count the forces that played.
        EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 0);
        EXPECT_TRUE(provider.last->calls.empty());
        EXPECT_TRUE(SaveBody() == before);
    }
    GetGame().SetGameState(0);
}

TEST_F(AiForceTurn, MissingForceOrRulerNotServingGivesNoTurn) {
    MonthScreen screen(headless);
    for (const int32_t force : {-1, 40, 127, 5}) {
        SCOPED_TRACE(force);  // force 5 has no ruler in a three-force world
        EXPECT_EQ(RunAiForceTurn(*db, force, screen), 0);
    }
    const std::vector<uint8_t> before = SaveBody();
    for (const int32_t status : {0, 1, 2, 4, 5, 6}) {
        SCOPED_TRACE(status);
        Person(Ruler(1)).Set(PersonField::status, status);
        EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 0);
    }
    // The test's own write has to be undone before the bodies are compared. This relies on the
    // ruler having started with status 3.
    Person(Ruler(1)).Set(PersonField::status, 3);
    EXPECT_TRUE(SaveBody() == before);
    // With the status back the same force plays, so the zeros above came from the status and not
    // from something else in the world.
    EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 1);
}

TEST_F(AiForceTurn, WithoutMapTheStepsAndTheAiRunWithoutWaiting) {
    platform::VirtualClockScope clock(1000);
    MonthScreen screen(headless);
    // Written before the snapshot, so the difference expected below comes from the turn and not
    // from this line.
    Force(1).SetState(ForceStateField::hisakuPoints, 0);
    const std::vector<uint8_t> before = SaveBody();
    EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 1);
    EXPECT_FALSE(SaveBody() == before);
    // The virtual clock moves only when something waits on it, so an unchanged 1000 means that no
    // pause ran.
    EXPECT_EQ(platform::NowMs(), 1000u);
}

TEST_F(AiForceTurn, TheMapShowsTheForceAndItsRulersCityAroundTheSteps) {
    CRecordingScreenProvider provider;
    MonthScreen screen(provider);
    // Read once before the turn, so the start and the end of the highlight are held to the same
    // city.
    const int32_t city = RulerCity(1);
    ASSERT_TRUE(screen.Open(*db, city));
    ASSERT_EQ(RunAiForceTurn(*db, 1, screen), 1);
    const std::vector<std::string> names = provider.last->Names();
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0], "ReloadOwners");
    EXPECT_EQ(provider.last->calls[0].args, std::vector<int>{1});
    EXPECT_EQ(names[1], "DrawTurnForcePanel");
    EXPECT_EQ(names[2], "BeginCityEffect");
    EXPECT_EQ(provider.last->calls[2].args, std::vector<int>{city});
    EXPECT_EQ(names[3], "ShowParts");
    EXPECT_EQ(provider.last->calls[3].args, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(names[4], "FadeInTopScreen");
    EXPECT_EQ(names[5], "TakeDisplayModeRequest");
    // No busy word outside spectator mode; the labels are refreshed after the
    // commands, and the highlight ends last, on the ruler's city.
    EXPECT_EQ(Index(names, "SetBusy"), -1);
    // The first refresh must come after the six opening calls, at positions 0 to 5.
    EXPECT_GT(Index(names, "RefreshLabels"), 5);
    EXPECT_EQ(names.back(), "EndCityEffect");
    EXPECT_EQ(provider.last->calls.back().args[0], city);
    EXPECT_TRUE(provider.last->buttonsOn);
}

TEST_F(AiForceTurn, SpectatorModeRestsTwoHundredMillisecondsBeforeTheSteps) {
    platform::VirtualClockScope clock(5000);
    SetSpectatorMode(true);
    CRecordingScreenProvider provider;
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Open(*db, RulerCity(2)));
    ASSERT_EQ(RunAiForceTurn(*db, 2, screen), 1);
    const std::vector<CRecordingForceMap::Call>& calls = provider.last->calls;
    const std::vector<std::string> names = provider.last->Names();
    EXPECT_EQ(calls[3].name, "ShowParts");
    // Compared with the ordinary turn's 1, 0, 0, 0, 0, spectator mode changes the third and fifth
    // values.
    EXPECT_EQ(calls[3].args, (std::vector<int>{1, 0, 1, 0, 1}));
    const int busy = Index(names, "SetBusy");
    // Fatal, because a -1 cast to an unsigned index would read far outside the list.
    ASSERT_GE(busy, 0);
    EXPECT_EQ(calls[static_cast<std::size_t>(busy)].args, std::vector<int>{1});
    // The entry directly after the busy call must carry 0, so the pause sends nothing to the map
    // between the two.
    EXPECT_EQ(calls[static_cast<std::size_t>(busy) + 1].args, std::vector<int>{0});
    EXPECT_GE(platform::NowMs() - 5000u, kSpectatorPauseMs);
    // The counting step adds one for each frame, so the pause has to run at least one frame per
    // virtual millisecond instead of jumping over the whole rest in one wait.
    EXPECT_GE(Frames(), static_cast<int>(kSpectatorPauseMs));
    EXPECT_EQ(provider.last->busy, 0);
}

// The word set by a frame during the pause: the steps do not run, the highlight still ends.
int g_stopAtFrame = 0;
int StopDuringPause() {
    // Counts down and acts once: from 10, nine frames leave 1, the tenth reaches 0 and sets the
    // word, and later frames go below zero and do nothing.
    if (--g_stopAtFrame == 0) GetGame().SetGameState(1);
    return 0;
}

TEST_F(AiForceTurn, AWordSetDuringThePauseEndsTheTurnBeforeItsSteps) {
    platform::VirtualClockScope clock(0);
    SetSpectatorMode(true);
    // Replaces the counting step, so Frames() stands still in this test.
    manager->SetFrameStep(&StopDuringPause);
    // Far fewer frames than the pause lasts, so the word is set while the turn is still resting.
    g_stopAtFrame = 10;
    CRecordingScreenProvider provider;
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Open(*db, RulerCity(1)));
    const std::vector<uint8_t> before = SaveBody();
    // Still 1, unlike a word set before the call: the turn had already begun and shown itself on
    // the map.
    EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 1);
    // The first snapshot was taken with the word at 0, so it is cleared before the second one.
    GetGame().SetGameState(0);
    EXPECT_TRUE(SaveBody() == before);
    const std::vector<std::string> names = provider.last->Names();
    // In a full turn this request follows the fade-in; its absence shows that the turn broke off
    // earlier.
    EXPECT_EQ(Index(names, "TakeDisplayModeRequest"), -1);
    EXPECT_EQ(names.back(), "EndCityEffect");
    EXPECT_TRUE(provider.last->buttonsOn);
}

TEST_F(AiForceTurn, ADisplayModeChangeReCreatesTheScreenThroughTheHolder) {
    CRecordingScreenProvider provider;
    // Each new map takes one change while any remain: the first and second maps ask once each, and
    // the third asks for nothing, which ends the re-creating.
    provider.displayModeChanges = 2;
    MonthScreen screen(provider);
    const int32_t city = RulerCity(1);
    ASSERT_TRUE(screen.Open(*db, city));
    ASSERT_EQ(RunAiForceTurn(*db, 1, screen), 1);
    // Made once, then again for each of the two changes; the holder has the last.
    EXPECT_EQ(provider.made, 3);
    // Re-creating goes through the same creation function, so these two maps are also part of the
    // three made.
    EXPECT_EQ(provider.recreated, 2);
    EXPECT_EQ(screen.Map(), provider.last);
    EXPECT_EQ(provider.cities, (std::vector<int32_t>{city, city, city}));
    // The third map's own list, which starts at its creation; the earlier maps are gone and their
    // calls cannot be read.
    const std::vector<std::string> names = provider.last->Names();
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0], "ReloadOwners");
    EXPECT_EQ(names[1], "ShowParts");
    EXPECT_EQ(provider.last->calls[1].args, (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(names[2], "RefreshLabels");
    EXPECT_EQ(names[3], "EnableCityButtons");
    EXPECT_EQ(names[4], "FadeInTopScreen");
    EXPECT_EQ(names[5], "TakeDisplayModeRequest");
    EXPECT_EQ(provider.last->calls[6].name, "ShowParts");
    EXPECT_EQ(provider.last->calls[6].args, (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(names.back(), "EndCityEffect");
}

TEST_F(AiForceTurn, AScreenThatCannotBeMadeAgainLeavesTheTurnWithoutMap) {
    CRecordingScreenProvider provider;
    provider.displayModeChanges = 1;
    // The first map is made while the count is 0; the re-creation finds it at 1 and fails.
    provider.failAfter = 1;
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Open(*db, RulerCity(1)));
    const std::vector<uint8_t> before = SaveBody();
    EXPECT_EQ(RunAiForceTurn(*db, 1, screen), 1);
    EXPECT_EQ(screen.Map(), nullptr);
    // The turn goes on after losing its map, and its steps still change the world.
    EXPECT_FALSE(SaveBody() == before);
}

TEST_F(AiForceTurn, TheForcesDueMoveArrivesInItsTurnAndNotInAnotherForcesTurn) {
    // An officer of force 1 (not its ruler) on a one-turn move from the
    // ruler's city to a second city given to the force.
    const int32_t force = 1;
    const int32_t from = RulerCity(force);
    int32_t to = -1;
    for (int32_t c = 0; c < 40 && to < 0; ++c)
        if (FindCity(*db, c) && !FindForce(*db, City(c).GetForceId())) to = c;
    ASSERT_GE(to, 0);
    // A city belongs to a force through its district, so giving it the ruler's district hands it
    // over; the relink that follows is needed before GetForceId is asked.
    City(to).Set(CityField::district, Person(Ruler(force)).Get(PersonField::district));
    db->RelinkGameData();
    ASSERT_EQ(City(to).GetForceId(), force);
    // For force 1 this is (1 + 1) % 3 = 2, another of the three forces.
    const int32_t other = (force + 1) % 3;
    int32_t officer = -1;
    for (int32_t i = 0; i < City(from).GetOfficerCount(CityOfficerList::Serving) && officer < 0; ++i)
        if (const CPerson* p = City(from).GetOfficer(CityOfficerList::Serving, i); p && !p->IsRuler()) officer = p->GetId();
    ASSERT_GE(officer, 0);
    const std::vector<int32_t> ids{officer};
    ASSERT_TRUE(IssueMoveOrders(*db, ids, to, 1, 1));
    const CActionUnit* unit = Person(officer).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    // The index is kept so that the slot can be looked up again after the turn, whatever it then
    // holds.
    const int32_t unitId = unit->GetIndex();
    MonthScreen screen(headless);
    ASSERT_EQ(RunAiForceTurn(*db, other, screen), 1);
    // The other force's turn must leave the officer on the very same unit.
    EXPECT_EQ(Person(officer).GetActionUnit(), unit);
    ASSERT_EQ(RunAiForceTurn(*db, force, screen), 1);
    EXPECT_EQ(Person(officer).GetCityId(), to);
    const CActionUnit* after = db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId));
    // Fails only if the slot still holds command 12 with this officer as first member. An emptied
    // slot passes, and so does one that the AI has reused for a new order in the same turn.
    EXPECT_TRUE(after->GetCommand() != 12 || after->GetMemberId(0) != officer);
}

TEST_F(AiForceTurn, EveryForcesTurnTwiceFromOneStateGivesTheSameSaveBody) {
    const std::vector<uint8_t> start = SaveBody();
    const auto runAll = [&] {
        MonthScreen screen(headless);
        int ran = 0;
        // Numbers without a force add 0, so the sum is the number of forces that played.
        for (int32_t f = 0; f < 40; ++f) ran += RunAiForceTurn(*db, f, screen);
        return ran;
    };
    EXPECT_EQ(runAll(), 3);
    const std::vector<uint8_t> first = SaveBody();
    // Without this check, two runs that did nothing would also compare as equal.
    EXPECT_FALSE(first == start);
    // Anything the first run leaves outside the save body is not put back here, so a turn that
    // depended on it could show up as a difference.
    RestoreBody(start);
    EXPECT_EQ(runAll(), 3);
    const std::vector<uint8_t> second = SaveBody();
    // Sizes come first, because the next check reads "first difference at the end" as "no
    // difference".
    ASSERT_EQ(first.size(), second.size());
    const std::size_t firstDiff = FirstDifferentByte(first, second);
    EXPECT_EQ(firstDiff, first.size()) << "the bodies differ from byte " << firstDiff;
}

TEST_F(AiForceTurn, TheInstallerPutsTheAiTurnIntoTheTableAndKeepsTheRest) {
    const MonthTurnSteps saved = GetMonthTurnSteps();
    MonthTurnSteps steps;
    // A do-nothing function that serves as a marker: its address shows whether the installer left
    // this entry alone.
    steps.firstWarPhase = [](CGameData&, int32_t, MonthScreen&) {};
    SetMonthTurnSteps(steps);
    InstallMonthTurnSteps();
    EXPECT_EQ(GetMonthTurnSteps().aiTurn, &RunAiForceTurn);
    EXPECT_EQ(GetMonthTurnSteps().firstWarPhase, steps.firstWarPhase);
    EXPECT_EQ(GetMonthTurnSteps().playerTurn, nullptr);
    // The table outlives the test, so later tests would otherwise run with these entries. The
    // checks above are non-fatal, so a failed one still reaches this line.
    SetMonthTurnSteps(saved);
}

// The same on the standard world: 40 cities, 12 forces.
class AiForceTurnStandardWorld : public AiForceTurn {
protected:
    WorldOptions Options() const override { return StandardWorldOptions(); }
};

TEST_F(AiForceTurnStandardWorld, EveryForcesTurnTwiceFromOneStateGivesTheSameSaveBody) {
    const std::vector<uint8_t> start = SaveBody();
    const auto runAll = [&] {
        MonthScreen screen(headless);
        int ran = 0;
        for (int32_t f = 0; f < 40; ++f) ran += RunAiForceTurn(*db, f, screen);
        return ran;
    };
    // Of the 40 numbers tried, the 12 forces of this world play and the other 28 add 0.
    EXPECT_EQ(runAll(), 12);
    const std::vector<uint8_t> first = SaveBody();
    EXPECT_FALSE(first == start);
    RestoreBody(start);
    EXPECT_EQ(runAll(), 12);
    const std::vector<uint8_t> second = SaveBody();
    ASSERT_EQ(first.size(), second.size());
    const std::size_t firstDiff = FirstDifferentByte(first, second);
    EXPECT_EQ(firstDiff, first.size()) << "the bodies differ from byte " << firstDiff;
}

}  // namespace
