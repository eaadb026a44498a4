/*
 * Checks the game database as a whole: the calendar, the flag, force-order and petition state kept
 * in the progress block, and the reset and relink that rebuild run-time links from the records.
 * The tests work on a new database and mostly set fields, call one database method and read the
 * fields back. Where a step goes through a replaceable hook, a recording function is installed
 * first and the previous one put back afterwards, because hooks are shared by the whole program
 * and not owned by the database.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "frame/text/SjisTexts.h"

namespace {

// Gives a test its own new database, so records changed by one test do not reach the next. Hooks
// and the two global logs do outlive it, which is why the tests that use them clear the logs
// themselves.
class Database : public ::testing::Test {
protected:
    std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
    // The current date is not stored; it follows from these three values. The header fields are
    // written straight into the scenario header bytes, while the counter goes through the clamping
    // setter, which turns a negative counter into 0.
    void SetCalendar(int32_t startYear, int32_t offset, int32_t counter) {
        WriteField(data->ScenarioHeader().data(), ScenarioHeaderField::startYear, startYear);
        WriteField(data->ScenarioHeader().data(), ScenarioHeaderField::startMonthOffset, offset);
        data->SetProgress(ProgressField::monthCounter, counter);
    }
};

TEST_F(Database, MonthTickSaturates) {
    struct Case {
        int32_t before, after;
    };
    for (const Case& c : {Case{0, 1}, Case{32766, 32767}, Case{32767, 32767}, Case{-3, 0}}) {
        // The raw write is needed for the -3 case, since the normal setter would already store 0.
        // The tick then has to bring the negative counter up to the minimum of 0, and 32767 has to
        // stay where it is.
        WriteFieldRaw(data->ProgressBlock().data(), ProgressField::monthCounter, static_cast<uint32_t>(c.before));
        data->MonthTick();
        EXPECT_EQ(data->GetProgress(ProgressField::monthCounter), c.after) << c.before;
    }
}

TEST_F(Database, MonthTickClearsTheLoadedCityTechnologyChanges) {
    CCityTechEntityElement& e = data->GetCityTechEntityElement();
    // The count bounds the clearing, not the number of slots: with a count of 2, slots 0 and 1 are
    // cleared and slot 5 keeps its change.
    e.SetCount(2);
    e.Slot(0)->SetChange(3, 1);
    e.Slot(1)->SetChange(4, 1);
    e.Slot(5)->SetChange(7, 1);  // beyond the count: untouched
    data->MonthTick();
    EXPECT_EQ(e.Slot(0)->ChangeKind(), -1);
    EXPECT_EQ(e.Slot(1)->Changed(), 0);
    EXPECT_EQ(e.Slot(5)->ChangeKind(), 7);
}

TEST_F(Database, CalendarTable) {
    struct Case {
        int32_t startYear, offset, counter, month, year;
    };
    // Offset plus counter gives the months since January of the start year. For 184, 2 and 13 that
    // is 15, so one year and 3 months: month 3 (counted from 0) of 185. At the counter's limit,
    // 32767 = 2730 x 12 + 7.
    for (const Case& c : {Case{184, 2, 13, 3, 185}, Case{184, 0, 0, 0, 184}, Case{184, 11, 1, 0, 185},
                          Case{-5, 0, 30, 6, -3}, Case{190, 0, 32767, 7, 190 + 2730}}) {
        SetCalendar(c.startYear, c.offset, c.counter);
        EXPECT_EQ(data->GetCurrentMonth(), c.month) << c.startYear << "/" << c.counter;
        EXPECT_EQ(data->GetCurrentYear(), c.year) << c.startYear << "/" << c.counter;
    }
    // Three months make a season, counted from 0, and months past 11 wrap: 14 is month 2 of the
    // next year and so season 0.
    EXPECT_EQ(CGameData::GetSeason(0), 0);
    EXPECT_EQ(CGameData::GetSeason(5), 1);
    EXPECT_EQ(CGameData::GetSeason(11), 3);
    EXPECT_EQ(CGameData::GetSeason(14), 0);
}

TEST_F(Database, YearAndMonthTexts) {
    char buf[32];
    // A negative year is shown as the era prefix and the number without its sign.
    SetCalendar(-20, 0, 0);
    EXPECT_EQ(std::string(data->FormatYearText(buf)), std::string(SJ("紀元前")) + "20");
    EXPECT_EQ(std::string(data->FormatYearTextWithUnit(buf)), std::string(SJ("紀元前")) + "20" + SJ("年"));
    // The month is counted from 0 inside the database and from 1 in the text, so offset 3 gives
    // "4".
    SetCalendar(190, 3, 0);
    EXPECT_EQ(std::string(data->FormatYearText(buf)), "190");
    EXPECT_EQ(std::string(data->FormatYearTextWithUnit(buf)), std::string("190") + SJ("年"));
    EXPECT_EQ(std::string(data->FormatMonthText(buf)), std::string("4") + SJ("月"));
}

TEST_F(Database, FlagBits) {
    data->SetFlagBit(0);
    data->SetFlagBit(31);
    // Bits 32 and -1 lie outside the word and must change nothing, so the final value is exactly
    // bit 0 plus bit 31.
    data->SetFlagBit(32);
    data->SetFlagBit(-1);
    EXPECT_EQ(data->TestFlagBit(0), 1);
    EXPECT_EQ(data->TestFlagBit(31), 1);
    EXPECT_EQ(data->TestFlagBit(1), 0);
    EXPECT_EQ(data->TestFlagBit(32), 0);
    EXPECT_EQ(static_cast<uint32_t>(data->GetProgress(ProgressField::flagBits)), 0x80000001u);
}

TEST_F(Database, ForceOrder) {
    // -1 marks a free entry. The list is emptied first because 0 would be read as force 0.
    for (int i = 0; i < 40; ++i) data->SetProgress(ProgressField::forceOrder, -1, i);
    data->AddToForceOrder(5);
    data->AddToForceOrder(7);
    data->AddToForceOrder(5);   // already listed
    data->AddToForceOrder(99);  // clamped to 39
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 0), 5);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 1), 7);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 2), 39);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 3), -1);
    data->RemoveFromForceOrder(12);  // not listed: nothing
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 2), 39);
    // Removing the first entry moves the later ones down, so the list stays without gaps, and the
    // freed end is filled with -1.
    data->RemoveFromForceOrder(5);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 0), 7);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 1), 39);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 2), -1);
    EXPECT_EQ(data->GetProgress(ProgressField::forceOrder, 39), -1);
}

TEST_F(Database, PetitionOffers) {
    data->ClearPetitionOffers();
    data->ClearPetitionMarks();
    for (int id = 10; id < 16; ++id) EXPECT_EQ(data->AddPetitionOffer(id), 1);
    // Comparing the whole progress block shows that a refused offer leaves no trace anywhere in
    // it, not just that the offers stay the same.
    const std::vector<uint8_t> before(data->ProgressBlock().begin(), data->ProgressBlock().end());
    EXPECT_EQ(data->AddPetitionOffer(99), 0);  // all six used: nothing changes
    EXPECT_EQ(std::vector<uint8_t>(data->ProgressBlock().begin(), data->ProgressBlock().end()), before);
    EXPECT_TRUE(data->IsPetitionOffered(12));
    EXPECT_FALSE(data->IsPetitionOffered(-1));
    data->MarkPetitionHandled(12);
    data->MarkPetitionHandled(14);
    // The argument picks the group to count: 1 the handled offers, 0 those still open. Of the six
    // offers, 12 and 14 are marked, which leaves 4.
    EXPECT_EQ(data->CountPetitionOffers(1), 2);
    EXPECT_EQ(data->CountPetitionOffers(0), 4);
    EXPECT_EQ(data->CountPetitionOffers(5), 2);  // taken as 1
    EXPECT_EQ(data->CountHandledPetitions(), 2);
    // Clearing the marks leaves the offers in place; they are dropped by their own call below.
    data->ClearPetitionMarks();
    EXPECT_EQ(data->CountHandledPetitions(), 0);
    data->ClearPetitionOffers();
    EXPECT_FALSE(data->IsPetitionOffered(12));
    EXPECT_EQ(data->CountPetitionOffers(0), 0);
}

// --- reset and relink ---------------------------------------------------------

std::vector<std::string> g_steps;
// The hook is given only the database and not its own id, so there is one function per hook with
// the name fixed by the template argument.
template <GameDataHook H>
void Record(CGameData&) {
    g_steps.push_back(GameDataHookName(H));
}

// Puts recorders in place of the nine relink hooks for its lifetime and starts with an empty log.
// It must be created before the reset it watches, and its destructor writes the kept functions
// back.
struct HookScope {
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> old{};
    HookScope() {
        g_steps.clear();
        Install<GameDataHook::RebuildOfficerLinks>();
        Install<GameDataHook::RebuildDistrictCityLists>();
        Install<GameDataHook::RebuildDistrictPrisonerLists>();
        Install<GameDataHook::RebuildForceDistrictLists>();
        Install<GameDataHook::RecomputeForceDependencies>();
        Install<GameDataHook::LoadCityDistanceTable>();
        Install<GameDataHook::RefreshCityLinks>();
        Install<GameDataHook::UpdateCutOffCities>();
        Install<GameDataHook::ResetEventManager>();
    }
    // The previous function is stored under the hook's own number, which is also how the
    // destructor finds where it belongs.
    template <GameDataHook H>
    void Install() {
        old[static_cast<std::size_t>(H)] = SetGameDataHook(H, &Record<H>);
    }
    ~HookScope() {
        for (std::size_t i = 0; i < old.size(); ++i) SetGameDataHook(static_cast<GameDataHook>(i), old[i]);
    }
};

TEST_F(Database, ResetRunsTheRelinkStepsInOrder) {
    HookScope hooks;
    data->ResetGameData();
    const std::vector<std::string> expected = {
        "RebuildOfficerLinks",       "RebuildDistrictCityLists", "RebuildDistrictPrisonerLists",
        "RebuildForceDistrictLists", "RecomputeForceDependencies", "LoadCityDistanceTable",
        "RefreshCityLinks",          "UpdateCutOffCities",       "ResetEventManager"};
    // Comparing the whole list catches a step that is missing, repeated or out of order.
    EXPECT_EQ(g_steps, expected);
    EXPECT_EQ(data->GetProgressRecord(), data->ProgressBlock().data());
}

TEST_F(Database, RelinkRebuildsFacilityWorkersAndGoodsOnTheRoad) {
    CActionUnitElement& units = data->GetActionUnitElement();
    // Officer 5 works in facility 17 and is a member of unit 3 (a transport from city 2).
    data->GetPersonElement().GetPerson(5)->Set(PersonField::house, 17);
    // Pointing at a facility is not enough to work there: officer 6 is in no unit, so facility 18
    // must end without a worker.
    data->GetPersonElement().GetPerson(6)->Set(PersonField::house, 18);  // not in any unit
    CActionUnit* u = units.GetActionUnit(3);
    u->Set(ActionUnitField::command, kCommandTransport);
    // The unused member entries are set to -1, because 0 would name officer 0.
    for (int m = 0; m < 5; ++m) u->Set(ActionUnitField::members, m == 1 ? 5 : -1, m);
    u->Set(ActionUnitField::homeCity, 2);
    u->Set(ActionUnitField::troops, 1200);
    u->Set(ActionUnitField::amount01, 30, 0);
    u->Set(ActionUnitField::amount26, 400, 4);  // kind 6
    // A return unit from the same city without troops (-1: none).
    CActionUnit* r = units.GetActionUnit(4);
    r->Set(ActionUnitField::command, kCommandReturn);
    for (int m = 0; m < 5; ++m) r->Set(ActionUnitField::members, -1, m);
    r->Set(ActionUnitField::homeCity, 2);
    // The -1 must count as no troops. Added as a number it would make the city's pending troops
    // 1199 and not 1200.
    r->Set(ActionUnitField::troops, -1);
    r->Set(ActionUnitField::amount01, 5, 1);
    // Stale run-time state that the relink must replace.
    data->GetHouseElement().GetHouse(18)->SetWorkerId(6);
    // The relink has to start from zero. If it added to what is there, goods kind 0 would end at
    // 1029 and not 30.
    data->GetCityElement().GetCity(2)->AddPendingAmount(999, 0);
    data->GetCityElement().GetCity(9)->SetCutOff(1);

    data->RelinkGameData();
    EXPECT_EQ(data->GetHouseElement().GetHouse(17)->WorkerId(), 5);
    EXPECT_EQ(data->GetHouseElement().GetHouse(18)->WorkerId(), -1);
    CCity* city = data->GetCityElement().GetCity(2);
    EXPECT_EQ(city->GetPendingTroops(), 1200);
    EXPECT_EQ(city->GetPendingAmount(0), 30);
    EXPECT_EQ(city->GetPendingAmount(1), 5);
    EXPECT_EQ(city->GetPendingAmount(6), 400);
    EXPECT_EQ(data->GetCityElement().GetCity(9)->IsCutOff(), 0);
}

TEST_F(Database, ResetZeroesForceCountersOnlyForScenarioData) {
    CForce* f = data->GetForceElement().GetForce(4);
    auto fill = [&] {
        f->SetState(ForceStateField::hisakuUses, 7);
        f->SetState(ForceStateField::techResearch, 9);
        f->SetState(ForceStateField::hisakuPoints, 11);
    };
    fill();
    data->SetProgress(ProgressField::saveFormat, 2);  // from a save: kept
    data->ResetGameData();
    EXPECT_EQ(f->GetState(ForceStateField::hisakuUses), 7);
    EXPECT_EQ(f->GetState(ForceStateField::techResearch), 9);
    // The first reset kept the values, so the counters still hold 7 and 9 here and need no second
    // fill. The points stay at 11 through both resets.
    data->SetProgress(ProgressField::saveFormat, 0);  // from a scenario: zeroed
    data->ResetGameData();
    EXPECT_EQ(f->GetState(ForceStateField::hisakuUses), 0);
    EXPECT_EQ(f->GetState(ForceStateField::techResearch), 0);
    EXPECT_EQ(f->GetState(ForceStateField::hisakuPoints), 11);
}

TEST_F(Database, ResetClearsTheOnlineUserObjectsButNotTheEvent) {
    data->GetNetUser().Data()[0] = 1;
    data->GetNetDeck().Data()[5] = 2;
    data->GetNetEvent().Data()[3] = 3;
    data->ResetGameData();
    EXPECT_EQ(data->GetNetUser().Data()[0], 0);
    EXPECT_EQ(data->GetNetDeck().Data()[5], 0);
    EXPECT_EQ(data->GetNetEvent().Data()[3], 3);
}

std::vector<std::array<int, 3>> g_ended;
// Only records the call and leaves the forces as they are, so the test sees which pair was passed
// and with which flag.
void EndCeasefire(CGameData&, int a, int b, int flag) { g_ended.push_back({a, b, flag}); }

TEST_F(Database, UpdateForcePairsEndsTheCoalition) {
    g_ended.clear();
    EndForceCeasefireFn old = SetEndForceCeasefireHook(&EndCeasefire);
    CForceElement& forces = data->GetForceElement();
    // All 40 forces lose their ruler first, so that forces 1 to 3 are the only ones with a ruler
    // when the pairs are gone through.
    for (uint32_t i = 0; i < 40; ++i) forces.GetForce(i)->Set(ForceField::ruler, -1);
    for (uint32_t i : {1u, 2u, 3u}) {
        forces.GetForce(i)->Set(ForceField::ruler, static_cast<int32_t>(i));
        forces.GetForce(i)->SetState(ForceStateField::inCoalition, 1);
    }
    data->SetProgress(ProgressField::coalitionMonths, 5);
    data->SetProgress(ProgressField::coalitionTarget, 7);
    forces.GetForce(1)->Set(ForceField::ceasefireMonths, 12, 2);  // 12 - 5 = 7 both ways
    forces.GetForce(1)->Set(ForceField::ceasefireMonths, 4, 3);   // at most 5: ended
    data->UpdateForcePairs(1);
    EXPECT_EQ(forces.GetForce(1)->Get(ForceField::ceasefireMonths, 2), 7);
    EXPECT_EQ(forces.GetForce(2)->Get(ForceField::ceasefireMonths, 1), 7);
    ASSERT_FALSE(g_ended.empty());
    EXPECT_EQ(g_ended.front(), (std::array<int, 3>{3, 1, 1}));
    EXPECT_EQ(data->GetProgress(ProgressField::coalitionMonths), 0);
    // The target's none value is stored as 127 in an unsigned field, so it reads back as 127 and
    // not as -1.
    EXPECT_EQ(data->GetProgress(ProgressField::coalitionTarget), 127);
    for (uint32_t i : {1u, 2u, 3u}) EXPECT_EQ(forces.GetForce(i)->GetState(ForceStateField::inCoalition), 0);
    SetEndForceCeasefireHook(old);
}

TEST_F(Database, StipendOptionIsBit27OfWord66) {
    // Two other progress fields are given nonzero values first, so that a write to the option that
    // spilled into them would show at the end. Byte 264 is word 66 x 4.
    data->SetProgress(ProgressField::coalitionMonths, -1);
    data->SetProgress(ProgressField::difficultyCode, 15);
    data->SetProgress(ProgressField::stipendOption, 0);
    EXPECT_EQ(LoadWordLE(data->ProgressBlock().data() + 264) & (1u << 27), 0u);
    data->SetProgress(ProgressField::stipendOption, 1);
    EXPECT_EQ(LoadWordLE(data->ProgressBlock().data() + 264) & (1u << 27), 1u << 27);
    EXPECT_EQ(data->GetProgress(ProgressField::stipendOption), 1);
    EXPECT_EQ(data->GetProgress(ProgressField::coalitionMonths), -1);
    EXPECT_EQ(data->GetProgress(ProgressField::difficultyCode), 15);
}

}  // namespace
