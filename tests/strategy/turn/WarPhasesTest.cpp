// The war phases on the war fixture's world: how a battle is run (mode),
// a city taken without a battle, an attack on an own city, the foreign army
// turned into an ordinary army, the defeat parameter and the fate of a
// captured ruler; and a whole war fought through the real battle driver,
// where the shown and the spectator modes and two runs from one state give
// the same save body.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "battle/commands/ReplayFile.h"
#include "battle/driver/BattleDriver.h"
#include "battle/units/OrderQueue.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/cities/CityRosters.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/military/SortieChecks.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerRules.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/MapPresentation.h"
#include "strategy/screen/ambience/MapWarEffects.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "strategy/commands/sortie/WarSorties.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/StrategySession.h"
#include "strategy/turn/WarPhases.h"
#include "strategy/turn/WarShared.h"
#include "tests/battle/SceneKit.h"
#include "data/files/SaveDataFile.h"
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <unistd.h>
#include "platform/Process.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/campaign/Invariants.h"
#include "tools/world/WorldFolders.h"
#include "tools/world/BattleAiData.h"
#include "ui/MessageService.h"
#include "ui/SpectatorMode.h"

namespace {

std::string MessageIdOnly(const RuleRequest& r) { return std::to_string(r.messageId); }
// The message id and the foreign tribe forces it names ("6440 E0=2").
std::string MessageIdAndNumber(const RuleRequest& r) {
    return std::to_string(r.messageId) + " #" + std::to_string(r.numbers[0]);
}
std::string MessageIdAndTribes(const RuleRequest& r) {
    std::string text = std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i)
        if (r.tags[static_cast<std::size_t>(i)].kind == RecordKind::ForeignerForce)
            text += " E" + std::to_string(r.tags[static_cast<std::size_t>(i)].slot) + "=" +
                    std::to_string(r.tags[static_cast<std::size_t>(i)].id);
    return text;
}

const std::map<int32_t, std::vector<uint8_t>>& SampleBattleData() {
    static const std::map<int32_t, std::vector<uint8_t>> data = world::MakeBattleResources();
    return data;
}

// Replays are not kept.
class NullReplaySink final : public IReplaySink {
public:
    int Open(const char*) override { return 0; }
    bool Write(const void*, std::size_t) override { return true; }
    int Close() override { return 0; }
    void Discard() override {}
};

// A provider that makes recording maps and counts them.
class RecordingScreenProvider final : public IMonthScreenProvider {
public:
    bool CreateForceMap(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        opened.push_back(city);
        out = std::make_unique<CRecordingForceMap>();
        return true;
    }
    std::vector<int32_t> opened;
};

// Screens that count the after-battle dialogs.
struct CountingScreens final : IWarScreens {
    int32_t RunPlayerCouncil(CGameData&, int32_t, const WarSides&) override { return kCouncilByAi; }
    void BeginShownBattle() override {}
    void EndShownBattle() override {}
    void ShowAfterBattle(const AfterBattleRecord&) override { ++shown; }
    int32_t DecideCapturedRuler(CGameData&, int32_t, int32_t) override { return -1; }
    int shown = 0;
};

// The defender of the fixture's city sorties with its army (the sortie
// commands' part in a real game).
int32_t g_defenderArmy = -1;
int32_t DefenderChooser(CGameData&, int32_t kind, int32_t, int32_t, int32_t, std::array<int32_t, 9>& out) {
    if (kind != 2 || g_defenderArmy < 0) return 0;
    out[0] = g_defenderArmy;
    return 1;
}

class WarPhasesTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data.insert(SampleBattleData().begin(), SampleBattleData().end());
        battle::GetOrderQueueFaults() = {};
        previousResources_ = &battle::GetBattleResources();
        battle::SetBattleResources(&resources);
        battle::SetBattleArenaBytes(kArena);
        battle::SetBattleReplaySink(&replays_);
        previousRunner_ = SetWarBattleRunner(nullptr);
        battle::InstallBattleDriver();
        oldSound_ = SetSoundService(&sound);
        oldMessages_ = SetMessageService(&messages);
        oldFormatter_ = SetRuleRequestFormatter(&MessageIdOnly);
        oldChooser_ = SetWarArmyChooser(nullptr);
        oldScreens_ = SetWarScreens(nullptr);
        battle::GetWarBattleResults() = battle::WarBattleResults{};
        // What other tests may have left: a game-state word, spectator mode.
        GetGame().SetGameState(0);
        SetSpectatorMode(false);
        option_ = GetSystemOption(SysOption::OtherBattles);
        PrepareWar();
    }
    void TearDown() override {
        SetSpectatorMode(false);
        GetGame().SetGameState(0);
        SetWarScreens(oldScreens_);
        SetSystemOption(SysOption::OtherBattles, option_);
        SetWarArmyChooser(oldChooser_);
        g_defenderArmy = -1;
        SetRuleRequestFormatter(oldFormatter_);
        SetMessageService(oldMessages_);
        SetSoundService(oldSound_);
        SetWarBattleRunner(previousRunner_);
        battle::SetBattleReplaySink(nullptr);
        battle::SetBattleArenaBytes(0);
        battle::SetBattleResources(nullptr);
        SceneWorld::TearDown();
    }
    // The fixture's war as a war of the turn: the target city fights on the
    // castle map the resources hold, no army asks an ally.
    void PrepareWar() {
        City(war.targetCity).Set(CityField::battlefieldA, mapCode);
        City(war.targetCity).Set(CityField::battlefieldB, mapCode);
        for (int a = 0; a < 42; ++a) Army(a).Set(GunzeiField::requestCityId, -1);
    }
    // The fixture war's sides: its attacking army (slot 0), with its second one (slot 1)
    // when asked, and the defending army (slot 10); the other slots none.
    WarSides WarSidesOf(bool second = false) const {
        WarSides sides;
        sides.fill(-1);
        sides[0] = war.armySlots[0];
        if (second) sides[1] = war.armySlots[1];
        sides[10] = war.armySlots[10];
        return sides;
    }
    // A fresh world and war (the foreign variant when asked).
    void Rebuild(const WarFixtureOptions& options = {}) {
        BuildWar(options);
        PrepareWar();
    }
    std::vector<int32_t> Messages() const {
        std::vector<int32_t> ids;
        for (const auto& e : messages.entries) ids.push_back(std::atoi(e.text.c_str()));
        return ids;
    }
    bool Shown(int32_t id) const {
        const std::vector<int32_t> ids = Messages();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // The save body block by block, so a difference names its block.
    std::vector<std::vector<uint8_t>> SaveBlocks() {
        SaveBlockList blocks;
        db->CollectSaveBlocks(blocks);
        std::vector<std::vector<uint8_t>> out;
        for (int i = 0; i < blocks.Count(); ++i) out.emplace_back(blocks[i].data, blocks[i].data + blocks[i].size);
        return out;
    }
    static std::string DifferingBlocks(const std::vector<std::vector<uint8_t>>& a,
                                       const std::vector<std::vector<uint8_t>>& b) {
        std::string s;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                std::size_t at = 0;
                while (at < std::min(a[i].size(), b[i].size()) && a[i][at] == b[i][at]) ++at;
                s += " block " + std::to_string(i) + " at byte " + std::to_string(at);
            }
        if (a.size() != b.size()) s += " (block counts differ)";
        return s;
    }
    std::vector<uint8_t> SaveBody() { return SaveBodyBytes(*db); }
    int32_t DistrictOfCity(int32_t c) { return City(c).Get(CityField::district); }
    int32_t ForceOfDistrict(int32_t d) {
        return db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(d))->Get(DistrictField::force);
    }
    void TribeArmyAtTheDefendersCity() {
        Rebuild({true});
        SetSpectatorMode(true);
        SetSystemOption(SysOption::OtherBattles, 1);
        // The tribe's army stands at the defender's city with the attacker's
        // units; the attacker's own armies are gone.
        CForeignerForce& ff = *db->GetForeignerForceElement().GetForeignerForce(0);
        ff.SetState(ForceStateField::tribeEntry, 0);
        CForeigner& tribe = *db->GetForeignerElement().GetForeigner(0);
        tribe.Set(ForeignerField::armyId, 0);
        CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
        foreign.SetLeader(war.mainUnits[0]);
        foreign.Set(ForeignerGunzeiField::cityId, war.targetCity);
        foreign.Set(ForeignerGunzeiField::foreignDistrictId, 0);
        for (int i = 0; i < 10; ++i)
            foreign.Set(ForeignerGunzeiField::unitIds, i < 6 ? war.mainUnits[static_cast<std::size_t>(i)] : -1, i);
        foreign.SetRaw(Bits(15, 0, 7), 0x7Fu);
        for (int a : {0, 1}) Army(a).SetRaw(GunzeiField::leaderId, 0xFFFu);
    }
    // The attacker's second phase, with the defender sortieing.
    void FightSecondPhase() {
        g_defenderArmy = war.armySlots[10];
        SetWarArmyChooser(&DefenderChooser);
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, war.attackerForce, screen);
    }

    // The defending army stands in the fought city with its officers (and
    // `extra`, put into its free unit slots) marching, on the city's roster as
    // a relink lists them. Returns the marching officers.
    // A defender's officer free to be lent: serving, not the ruler, standing in a city, outside
    // the defending army and not its strategist.
    bool IsFreeDefenderOfficer(const CPerson& p) const {
        const std::vector<int32_t>& army = war.defenderUnits;
        return p.IsServing() && p.GetForceId() == war.defenderForce && !p.IsRuler() &&
               ClassifyPlaceCode(p.Get(PersonField::location)) == PlaceKind::City &&
               std::find(army.begin(), army.end(), p.GetId()) == army.end() && p.GetId() != war.defenderStrategist;
    }
    // Puts an officer on the target city's roster, standing there.
    void StandInTargetCity(int32_t id) {
        if (Person(id).GetCityId() == war.targetCity) return;
        RemoveOfficerFromCity(*db, id, Person(id).GetCityId(), 1);
        Person(id).SetLocation(war.targetCity);
        City(war.targetCity).AddOfficerToList(CityOfficerList::Serving, id);
    }
    std::vector<int32_t> MarchDefendersInTheCity(const std::vector<int32_t>& extra = {}) {
        const int32_t defender = war.armySlots[10];
        Army(defender).Set(GunzeiField::cityId, war.targetCity);
        int slot = static_cast<int>(war.defenderUnits.size());
        for (int32_t o : extra) {
            Army(defender).Set(GunzeiField::unitIds, o, slot++);
            Unit(o).Set(ButaiField::troops, 100);
        }
        std::vector<int32_t> marching = war.defenderUnits;
        marching.insert(marching.end(), extra.begin(), extra.end());
        if (war.defenderStrategist >= 0) marching.push_back(war.defenderStrategist);
        for (int32_t o : marching) {
            if (Person(o).GetCityId() >= 0) RemoveOfficerFromCity(*db, o, Person(o).GetCityId(), 1);
            Person(o).SetLocationArmy(defender);
            City(war.targetCity).AddOfficerToList(CityOfficerList::Serving, o);
        }
        return marching;
    }
    // The battle as the driver leaves it: side 0 won, each of `taken` was
    // captured by side 0's leading army.
    void Side0WonTaking(const std::vector<int32_t>& taken) {
        Army(war.armySlots[0]).SetRaw(Bits(15, 0, 2), 0);
        Army(war.armySlots[10]).SetRaw(Bits(15, 0, 2), 1);
        for (int32_t o : taken) {
            Unit(o).Set(ButaiField::unitState, 2);
            Unit(o).Set(ButaiField::unitArmyLink, war.armySlots[0]);
        }
    }
    // Side 0 wins taking no one and the outcome gives it the city. The fixture's world is not
    // the rebuild's to the letter: what the war leaves is checked against what it found.
    void TakeTheCityFindingNoNewFault() {
        Side0WonTaking({});
        InvariantReport before;
        CheckOfficerPlaces(*db, before);
        CheckDerivedLists(*db, before);
        ApplyWarOutcome(*db, nullptr, war.armySlots, war.targetCity, 2, 0, FullTimeReport());
        ASSERT_EQ(ForceOfDistrict(DistrictOfCity(war.targetCity)), war.attackerForce);
        InvariantReport after;
        CheckOfficerPlaces(*db, after);
        CheckDerivedLists(*db, after);
        for (const std::string& f : after.failures)
            EXPECT_NE(std::find(before.failures.begin(), before.failures.end(), f), before.failures.end()) << f;
    }
    static WarBattleReport FullTimeReport() {
        WarBattleReport report;
        report.timeLimit = 900000;
        return report;
    }

    CRecordingSoundService sound;
    CRecordingMessageService messages;

private:
    NullReplaySink replays_;
    battle::IBattleResources* previousResources_ = nullptr;
    WarBattleRunner previousRunner_ = nullptr;
    ISoundService* oldSound_ = nullptr;
    IMessageService* oldMessages_ = nullptr;
    RuleRequestFormatter oldFormatter_ = nullptr;
    WarArmyChooser oldChooser_ = nullptr;
    IWarScreens* oldScreens_ = nullptr;
    int32_t option_ = 0;
};

TEST_F(WarPhasesTest, AWarIsFoughtThroughTheBattleDriverAndTheCityFollowsTheWinner) {
    const int32_t attackerDistrict = Army(war.armySlots[0]).Get(GunzeiField::districtId);
    const int32_t defenderDistrict = DistrictOfCity(war.targetCity);
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    // The attacker's second army stays home, so the phase holds this one war:
    // after a lost battle it would march on the city on its own, find no
    // defending army left and take the city unopposed, hiding the battle's
    // outcome.
    ReturnArmyToCity(*db, war.armySlots[1], -1, 1);
    ASSERT_TRUE(Army(war.armySlots[1]).IsFree());
    FightSecondPhase();

    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1) << "the armies met in a battle";
    ASSERT_EQ(r.winner[0] + r.winner[1], 1);
    if (r.winner[0] != 0) {
        EXPECT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the attacker took the city";
        EXPECT_TRUE(Shown(5363));
    } else {
        EXPECT_EQ(DistrictOfCity(war.targetCity), defenderDistrict) << "the defender kept the city";
        EXPECT_TRUE(Shown(5364));
    }
    for (int slot : {0, 1, 10})
        EXPECT_TRUE(Army(war.armySlots[static_cast<std::size_t>(slot)]).IsFree())
            << "army of slot " << slot << " went back into a city after the war";
    // Every unit officer of the war stands somewhere again or was taken.
    for (int32_t id : war.mainUnits) {
        const int32_t place = Person(id).Get(PersonField::location);
        EXPECT_FALSE(place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast) << "officer " << id;
    }
}

// The program's banner over a quick war: the strategic map's banner is set up
// with the two leaders, played as the ticks run (undecided first, the
// supporting army's troops apart, the winner and how the battle ended last)
// and released.
TEST_F(WarPhasesTest, AQuickWarPlaysTheMapBannerFromItsFirstTicksToItsWinner) {
    CRecordingMapBattleBanner banner;
    IMapBattleBanner* oldBanner = SetMapBattleBanner(&banner);
    const battle::QuickBattleBannerHooks* oldHooks = battle::SetQuickBattleBannerHooks(nullptr);
    InstallQuickBattleBanner();
    SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), -1, -1, mapCode, 1, 0, 0);
    battle::SetQuickBattleBannerHooks(oldHooks);
    SetMapBattleBanner(oldBanner);

    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    ASSERT_EQ(r.winner[0] + r.winner[1], 1);
    ASSERT_GE(banner.calls.size(), 4u);
    EXPECT_EQ(banner.calls.front(), "Setup");
    EXPECT_EQ(banner.calls.back(), "Release");
    for (std::size_t i = 1; i + 1 < banner.calls.size(); ++i) EXPECT_EQ(banner.calls[i], "Play") << i;
    EXPECT_GE(banner.setup.attacker, 0);
    EXPECT_GE(banner.setup.defender, 0);
    EXPECT_EQ(banner.setup.battlefield, mapCode);
    EXPECT_EQ(banner.results.front(), -1);
    EXPECT_EQ(banner.results.back(), r.winner[0] ? 0 : 1);
    EXPECT_GE(banner.endReason, 0);
    EXPECT_LE(banner.endReason, 2);
    // Slot 1's army is counted apart from the leading army and the reserve.
    const std::array<int32_t, 4>& first = banner.troops.front();
    EXPECT_GT(first[0], 0);
    EXPECT_GT(first[1], 0);
    EXPECT_EQ(first[0] + first[1], banner.setup.attackerTroops);
    EXPECT_EQ(first[3], 0) << "the defender has no second army";
    EXPECT_EQ(first[2], banner.setup.defenderTroops);
}

// A banner on screen paces the quick war as a shown battle (a wait of about 3 ms a tick and
// a banner frame every 25 ticks, every 100 while the player hurries it), and neither the
// waits, the hurrying nor the banner's frames change the battle: the same world and war
// give the same records and the same results as with a banner that is not shown.
TEST_F(WarPhasesTest, AShownBannerPacesTheQuickWarButNeverChangesIt) {
    platform::VirtualClockScope clock(5000);
    struct Run {
        std::vector<std::vector<uint8_t>> blocks;
        std::array<int32_t, 2> winner{};
        int32_t clockLeft = 0;
        std::size_t plays = 0;
        uint32_t took = 0;
    };
    auto fight = [&](bool shown, int32_t hurryFrom) {
        Rebuild();
        CRecordingMapBattleBanner banner;
        banner.shown = shown;
        banner.fastForwardFrom = hurryFrom;
        IMapBattleBanner* oldBanner = SetMapBattleBanner(&banner);
        const battle::QuickBattleBannerHooks* oldHooks = battle::SetQuickBattleBannerHooks(nullptr);
        InstallQuickBattleBanner();
        const uint32_t start = platform::NowMs();
        SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), -1, -1, mapCode, 1, 0, 0);
        Run run;
        run.took = platform::NowMs() - start;
        battle::SetQuickBattleBannerHooks(oldHooks);
        SetMapBattleBanner(oldBanner);
        const battle::WarBattleResults& r = battle::GetWarBattleResults();
        EXPECT_EQ(r.fought, 1);
        run.blocks = SaveBlocks();
        run.winner = r.winner;
        run.clockLeft = r.clockLeft;
        run.plays = banner.results.size();
        return run;
    };
    const Run hidden = fight(false, -1);
    const Run shown = fight(true, -1);
    const Run hurried = fight(true, 2);
    for (const Run* run : {&shown, &hurried}) {
        EXPECT_EQ(DifferingBlocks(run->blocks, hidden.blocks), "");
        EXPECT_EQ(run->winner, hidden.winner);
        EXPECT_EQ(run->clockLeft, hidden.clockLeft);
    }
    ASSERT_GT(hidden.plays, 8u);
    // Not shown: no waits, a frame every 25 ticks. Shown: the same frames, about 4 ms a
    // tick of waiting (25 ticks a frame). Hurried: no waits from then on, a frame every
    // 100 ticks.
    EXPECT_EQ(hidden.took, 0u);
    EXPECT_EQ(shown.plays, hidden.plays);
    EXPECT_GE(shown.took, (hidden.plays - 2) * 25u * 3u);
    EXPECT_LT(hurried.plays, hidden.plays / 2);
    EXPECT_LT(hurried.took, shown.took / 2);
}

// ---- the map and city ambience ----
// The program's banner on a display over the same quick war: shown, and shown while the
// player hurries it, the war leaves the records and the results the banner that is not
// shown leaves, while the banner plays its intro, clashes and end.
namespace {
// The program's banner with the player hurrying it throughout.
class HurriedBanner final : public IMapBattleBanner {
public:
    explicit HurriedBanner(IMapBattleBanner& real) : real_(real) {}
    int32_t Setup(const MapBattleBannerSetup& s) override { return real_.Setup(s); }
    int32_t Play(int32_t r, int32_t t0, int32_t e0, int32_t t1, int32_t e1) override { return real_.Play(r, t0, e0, t1, e1); }
    void SetEndReason(int32_t reason) override { real_.SetEndReason(reason); }
    void Release() override { real_.Release(); }
    bool Shown() const override { return real_.Shown(); }
    bool FastForward() const override { return true; }

private:
    IMapBattleBanner& real_;
};
void AdvanceFrameClock(void*, uint32_t) { platform::AdvanceVirtualClock(16); }
}  // namespace

TEST_F(WarPhasesTest, TheProgramsBannerShownOrHurriedLeavesTheWarAsItWas) {
    platform::VirtualClockScope clock(5000);
    platform::HeadlessWindow window(platform::WindowDesc{"war", 1024, 576});
    CVexorDisplayManager display(1024, 576, &zngl::GetDefaultAllocator());
    DisplayScope scope(&display);
    display.SetPresentWindow(&window);
    SetFrameSlot(FrameSlot::Sound, &AdvanceFrameClock, nullptr);
    struct Run {
        std::vector<std::vector<uint8_t>> blocks;
        std::array<int32_t, 2> winner{};
        std::array<int32_t, 3> frames{};
    };
    auto fight = [&](int mode) {
        Rebuild();
        CRecordingMapBattleBanner hidden;
        CMapWarEffects real(*db);
        HurriedBanner hurried(real);
        IMapBattleBanner* banner = mode == 0 ? static_cast<IMapBattleBanner*>(&hidden)
                                             : mode == 1 ? static_cast<IMapBattleBanner*>(&real) : &hurried;
        IMapBattleBanner* oldBanner = SetMapBattleBanner(banner);
        const battle::QuickBattleBannerHooks* oldHooks = battle::SetQuickBattleBannerHooks(nullptr);
        InstallQuickBattleBanner();
        SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), -1, -1, mapCode, 1, 0, 0);
        battle::SetQuickBattleBannerHooks(oldHooks);
        SetMapBattleBanner(oldBanner);
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
        Run run{SaveBlocks(), battle::GetWarBattleResults().winner, real.FramesDrawn()};
        EXPECT_FALSE(real.Shown()) << "released when the battle ended";
        return run;
    };
    const Run hidden = fight(0), shown = fight(1), hurried = fight(2);
    ClearFrameSlots();
    for (const Run* run : {&shown, &hurried}) {
        EXPECT_EQ(DifferingBlocks(run->blocks, hidden.blocks), "");
        EXPECT_EQ(run->winner, hidden.winner);
        EXPECT_GT(run->frames[0], 0) << "the intro played";
        EXPECT_GT(run->frames[2], 30) << "the end ran its second";
    }
    EXPECT_GT(shown.frames[1], hurried.frames[1]) << "hurried, the battle gives fewer clash frames";
}

// In spectator mode the setting of other battles chooses only the kind of battle a war is:
// "ask to watch" fights it as a full battle, the two other values resolve it quickly (a
// quick battle doubles every damage and lets no unit recoil). Nothing else of the war
// depends on it: the two quick values give one result, and a war whose battle is made the
// other kind gives what the other setting gives. So the months of a spectator run differ by
// the setting exactly where a war is fought, and are equal for the two quick values.
namespace {
WarBattleRunner g_driverRunner = nullptr;
int32_t g_forcedQuick = -1;  // the kind the recording runner imposes (-1: as asked)
std::vector<int32_t> g_askedQuick;
int32_t KindRecordingRunner(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                            const WarBattleArgs& args) {
    g_askedQuick.push_back(args.quick);
    WarBattleArgs run = args;
    if (g_forcedQuick >= 0) run.quick = g_forcedQuick;
    return g_driverRunner(db, setup, slots, run);
}
}  // namespace

TEST_F(WarPhasesTest, InSpectatorModeTheOtherBattlesSettingChoosesOnlyQuickOrFullBattles) {
    g_driverRunner = SetWarBattleRunner(&KindRecordingRunner);
    ASSERT_NE(g_driverRunner, nullptr);
    SetSpectatorMode(true);
    auto fight = [&](int32_t option, int32_t forced) {
        Rebuild();
        SetSystemOption(SysOption::OtherBattles, option);
        g_forcedQuick = forced;
        g_askedQuick.clear();
        FightSecondPhase();
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1) << option;
        EXPECT_EQ(g_askedQuick.size(), 1u) << option;
        return SaveBlocks();
    };
    const struct {
        int32_t option;
        int32_t quick;  // the kind the war phase asks for
    } kinds[] = {{0, 0}, {1, 1}, {2, 1}};
    std::map<int32_t, std::vector<std::vector<uint8_t>>> asAsked;
    for (const auto& k : kinds) {
        asAsked[k.option] = fight(k.option, -1);
        ASSERT_EQ(g_askedQuick.size(), 1u);
        EXPECT_EQ(g_askedQuick[0], k.quick) << "option " << k.option;
    }
    EXPECT_EQ(DifferingBlocks(asAsked[1], asAsked[2]), "") << "the two quick settings";
    EXPECT_NE(asAsked[0], asAsked[2]) << "a full battle and a quick one end apart on this war";
    // The other kind of battle under each setting gives what the other setting gives.
    EXPECT_EQ(DifferingBlocks(fight(0, 1), asAsked[2]), "") << "watched setting, quick battle";
    EXPECT_EQ(DifferingBlocks(fight(2, 0), asAsked[0]), "") << "quick setting, full battle";
    g_forcedQuick = -1;
    SetWarBattleRunner(g_driverRunner);
}
// ---- end of the map and city ambience ----

// A battle the computer runs (mode 2) changes the records alike whether the
// after-battle dialog is shown (a game with a player) or not (spectator mode).
TEST_F(WarPhasesTest, TheSpectatorAndTheShownAfterBattleDialogChangeTheRecordsAlike) {
    CountingScreens screens;
    SetWarScreens(&screens);
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 0);
    FightSecondPhase();
    ASSERT_EQ(battle::GetWarBattleResults().fought, 1);
    EXPECT_EQ(screens.shown, 0);
    const std::vector<std::vector<uint8_t>> spectated = SaveBlocks();
    const AfterBattleRecord spectatedRecord = GetLastAfterBattleRecord();

    Rebuild();
    SetSpectatorMode(false);
    messages.defaultAnswer = 0;  // "no" to the question: the computer runs the battle
    FightSecondPhase();
    ASSERT_EQ(battle::GetWarBattleResults().fought, 1);
    EXPECT_TRUE(Shown(5312)) << "the player was asked how to run the battle";
    EXPECT_EQ(screens.shown, 1) << "the dialog showed the record";
    EXPECT_EQ(DifferingBlocks(SaveBlocks(), spectated), "");
    const AfterBattleRecord& shown = GetLastAfterBattleRecord();
    EXPECT_EQ(shown.side0Won, spectatedRecord.side0Won);
    EXPECT_EQ(shown.armies, spectatedRecord.armies);
    EXPECT_EQ(shown.totals, spectatedRecord.totals);
    EXPECT_EQ(shown.officers, spectatedRecord.officers);
    SetWarScreens(nullptr);
}

// One log of what the player sees around a quick war: the council, the shown battle's
// screen, the banner's set-up, its frames (undecided, then its end's), its release, the
// war screens' dialogs; and the number of messages shown by the set-up and by the release.
struct WarSightLog {
    std::vector<std::string> seen;
    const CRecordingMessageService* messages = nullptr;
    std::size_t messagesAtSetup = 0, messagesAtRelease = 0;
};
struct LoggingBanner final : IMapBattleBanner {
    explicit LoggingBanner(WarSightLog& log) : log_(log) {}
    int32_t Setup(const MapBattleBannerSetup&) override {
        log_.seen.push_back("Setup");
        log_.messagesAtSetup = log_.messages->entries.size();
        ended_ = 0;
        return 1;
    }
    // The end takes kEndFrames frames after the winner is told, then the banner is done.
    int32_t Play(int32_t result, int32_t, int32_t, int32_t, int32_t) override {
        if (result != 0 && result != 1) {
            log_.seen.push_back("Clash");
            return 1;
        }
        if (ended_ > kEndFrames) return 0;
        log_.seen.push_back(++ended_ > kEndFrames ? "EndDone" : "End");
        return ended_ > kEndFrames ? 0 : 1;
    }
    void SetEndReason(int32_t) override {}
    void Release() override {
        log_.seen.push_back("Release");
        log_.messagesAtRelease = log_.messages->entries.size();
    }
    bool Shown() const override { return true; }
    bool FastForward() const override { return false; }
    static constexpr int kEndFrames = 5;

private:
    WarSightLog& log_;
    int ended_ = 0;
};
struct LoggingWarScreens final : IWarScreens {
    explicit LoggingWarScreens(WarSightLog& log) : log_(log) {}
    int32_t RunPlayerCouncil(CGameData&, int32_t, const WarSides&) override {
        log_.seen.push_back("Council");
        return kCouncilByAi;
    }
    void BeginShownBattle() override { log_.seen.push_back("BeginShownBattle"); }
    void EndShownBattle() override { log_.seen.push_back("EndShownBattle"); }
    void ShowFrameBeforeBattle() override { log_.seen.push_back("Frame"); }
    void ShowAfterBattle(const AfterBattleRecord&) override { log_.seen.push_back("AfterBattle"); }
    int32_t DecideCapturedRuler(CGameData&, int32_t, int32_t) override {
        log_.seen.push_back("CapturedRuler");
        return -1;
    }

private:
    WarSightLog& log_;
};

// The strategy phase's end and new beginning around the battle, in the same log.
struct LoggingPhase final : IStrategyPhase {
    explicit LoggingPhase(WarSightLog& log) : log_(log) {}
    void Begin() override { log_.seen.push_back("PhaseBegin"); }
    void End() override { log_.seen.push_back("PhaseEnd"); }

private:
    WarSightLog& log_;
};

// A quick war the player's district takes part in (he asks for the result only), twice
// from one state: the banner is set up on the shown battle's screen, plays from its first
// frames through every frame of its end, and is released before that screen is taken off;
// nothing is said while it stands, and the war's outcome is said only after its release.
TEST_F(WarPhasesTest, TheQuickWarsBannerEndsAndIsReleasedBeforeAnythingElseShows) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Rebuild();
        WarSightLog log;
        log.messages = &messages;
        LoggingBanner banner(log);
        LoggingWarScreens screens(log);
        LoggingPhase phase(log);
        IStrategyPhase* oldPhase = SetStrategyPhase(&phase);
        IMapBattleBanner* oldBanner = SetMapBattleBanner(&banner);
        const battle::QuickBattleBannerHooks* oldHooks = battle::SetQuickBattleBannerHooks(nullptr);
        InstallQuickBattleBanner();
        SetWarScreens(&screens);
        SetSpectatorMode(false);
        messages.answers = {1};  // "yes" to the question: only the result, under the banner
        FightSecondPhase();
        SetWarScreens(nullptr);
        battle::SetQuickBattleBannerHooks(oldHooks);
        SetMapBattleBanner(oldBanner);
        SetStrategyPhase(oldPhase);
        ASSERT_EQ(battle::GetWarBattleResults().fought, 1);
        ASSERT_TRUE(Shown(5312)) << "the player was asked how to run the battle";
        const auto at = [&](const char* what) {
            return std::find(log.seen.begin(), log.seen.end(), what) - log.seen.begin();
        };
        // What came around the set-up and from the first end frame on (the clashes between
        // are many).
        std::string all;
        for (std::size_t i = 0; i < log.seen.size(); ++i)
            if (log.seen[i] != "Clash" || i + 1 == log.seen.size() || log.seen[i + 1] != "Clash") all += log.seen[i] + " ";
        ASSERT_EQ(std::count(log.seen.begin(), log.seen.end(), "Setup"), 1) << all;
        ASSERT_EQ(std::count(log.seen.begin(), log.seen.end(), "Release"), 1) << all;
        EXPECT_EQ(std::count(log.seen.begin(), log.seen.end(), "End"), LoggingBanner::kEndFrames) << all;
        EXPECT_EQ(std::count(log.seen.begin(), log.seen.end(), "EndDone"), 1) << all;
        // In order: the shown battle's screen, the set-up, frames, the whole end, the
        // release, and only then the screen taken off.
        EXPECT_LT(at("BeginShownBattle"), at("Setup")) << all;
        // The map closed and the strategy phase ended, one frame is drawn before the battle
        // (and its banner) is set up.
        ASSERT_EQ(std::count(log.seen.begin(), log.seen.end(), "Frame"), 1) << all;
        EXPECT_EQ(at("PhaseEnd") + 1, at("Frame")) << all;
        EXPECT_EQ(at("Frame") + 1, at("Setup")) << all;
        EXPECT_LT(at("Setup"), at("End")) << all;
        EXPECT_EQ(at("EndDone") + 1, at("Release")) << all;
        EXPECT_EQ(at("Release") + 1, at("EndShownBattle")) << all;
        EXPECT_EQ(at("EndShownBattle") + 1, at("PhaseBegin")) << all;
        EXPECT_EQ(at("PhaseBegin") + 1, static_cast<std::ptrdiff_t>(log.seen.size())) << "no dialog after a quick war: " << all;
        if (at("Council") < static_cast<std::ptrdiff_t>(log.seen.size())) {
            EXPECT_LT(at("Council"), at("Setup")) << all;
        }
        for (std::size_t i = at("Setup") + 1; i < static_cast<std::size_t>(at("Release")); ++i)
            EXPECT_TRUE(log.seen[i] == "Clash" || log.seen[i] == "End" || log.seen[i] == "EndDone") << i << " " << all;
        EXPECT_EQ(log.messagesAtRelease, log.messagesAtSetup) << "nothing is said while the banner stands";
        std::vector<int32_t> after;
        for (std::size_t i = log.messagesAtRelease; i < messages.entries.size(); ++i)
            after.push_back(std::atoi(messages.entries[i].text.c_str()));
        const bool told = std::count(after.begin(), after.end(), 5363) + std::count(after.begin(), after.end(), 5364) == 1;
        EXPECT_TRUE(told) << "the outcome is said after the release: " << ::testing::PrintToString(after);
    }
}

TEST_F(WarPhasesTest, ASecondPhaseRunTwiceFromOneStateGivesOneSaveBody) {
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    const std::vector<uint8_t> start = SaveBody();
    FightSecondPhase();
    const std::vector<uint8_t> first = SaveBody();
    EXPECT_NE(first, start) << "the war changed the world";

    Rebuild();
    ASSERT_EQ(SaveBody(), start);
    FightSecondPhase();
    EXPECT_EQ(SaveBody(), first);
}

TEST_F(WarPhasesTest, ACityWithoutADefendingArmyIsTakenWithoutABattle) {
    SetSpectatorMode(true);
    const int32_t army = war.armySlots[0];
    const int32_t attackerDistrict = Army(army).Get(GunzeiField::districtId);
    CDistrict& d = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(attackerDistrict));
    const int32_t food = d.Get(DistrictField::food);
    WarSides sides;
    sides.fill(-1);
    sides[0] = army;
    CRecordingForceMap map;
    const int32_t troops = Army(army).Get(GunzeiField::amount14);
    EXPECT_EQ(DecideBattleMode(*db, sides, &map, war.targetCity, 1), 0);
    EXPECT_EQ(DistrictOfCity(war.targetCity), attackerDistrict);
    EXPECT_TRUE(Army(army).IsFree()) << "the army entered the city";
    EXPECT_TRUE(Shown(5311)) << "the occupation was shown";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    if (troops > 0) {
        EXPECT_GT(d.Get(DistrictField::food), food) << "the army's troops fed the district";
    }
    const std::vector<std::string> names = map.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "ShowCityTints"), names.end());
}

// A city taken without a battle: its officers flee to the escape city, which
// decides its governor again with them, so the beaten force's ruler who
// stood in the taken city governs where he fled.
TEST_F(WarPhasesTest, TheRulerWhoFleesATakenCityGovernsTheEscapeCity) {
    SetSpectatorMode(true);
    const int32_t ruler =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Get(ForceField::ruler);
    ASSERT_TRUE(Person(ruler).IsRuler());
    if (Person(ruler).GetCityId() != war.targetCity) SetOfficerStatus(*db, ruler, 3, war.targetCity, 1);
    ASSERT_TRUE(City(war.targetCity).IsServingHere(ruler));
    const int32_t escape = PickEscapeCity(*db, war.targetCity);
    ASSERT_GE(escape, 0);
    ASSERT_NE(City(escape).Get(CityField::governor), ruler);
    WarSides sides;
    sides.fill(-1);
    sides[0] = war.armySlots[0];
    EXPECT_EQ(DecideBattleMode(*db, sides, nullptr, war.targetCity, 1), 0);
    EXPECT_EQ(Person(ruler).GetCityId(), escape);
    EXPECT_EQ(City(escape).Get(CityField::governor), ruler);
}

// The officers of the battle's own armies stand in the taken city only
// through their armies: they leave with them, while an officer standing in
// the city flees to the escape city.
// The losers of a fought city flee to a city of its own district first, the
// nearest of them, then the one with the most troops: measured against the
// fought city, whatever city an earlier sort left as its reference.
TEST_F(WarPhasesTest, TheEscapeCityIsTheNearestOfTheFoughtCitysDistrictWithTheMostTroops) {
    const int32_t fought = war.targetCity;
    const int32_t district = City(fought).Get(CityField::district);
    std::vector<int32_t> near, far;
    for (int32_t c = 0; c < 40; ++c) {
        if (c == fought || City(fought).GetDistance(c) <= 0) continue;
        if (City(c).Get(CityField::district) == district && City(fought).GetDistance(c) == 1) near.push_back(c);
        else if (City(c).Get(CityField::district) != district) far.push_back(c);
    }
    ASSERT_GE(near.size(), 2u);
    ASSERT_FALSE(far.empty());
    City(near[0]).Set(CityField::troops, 5000);
    City(near[1]).Set(CityField::troops, 6000);
    City(far[0]).Set(CityField::troops, 900000);  // the strongest city of all lies in another district
    for (const int32_t leftover : {-1, far[0]}) {
        SCOPED_TRACE(leftover);
        SetSortReferenceCity(leftover);
        EXPECT_EQ(PickEscapeCity(*db, fought), near[1]);
    }
}

TEST_F(WarPhasesTest, ATakenCitysOfficersFleeButTheBattlesArmiesKeepTheirOwn) {
    const int32_t defender = war.armySlots[10];
    ASSERT_GE(defender, 0);
    Army(defender).Set(GunzeiField::cityId, war.targetCity);
    std::vector<int32_t> marching = war.defenderUnits;
    if (war.defenderStrategist >= 0) marching.push_back(war.defenderStrategist);
    for (int32_t o : marching) Person(o).SetLocationArmy(defender);
    // The army's officers on its city's roster, as a unit's members lent to a
    // support army stayed on it.
    for (int32_t o : marching) City(war.targetCity).AddOfficerToList(CityOfficerList::Serving, o);
    int32_t standing = -1;
    const CCity& city = City(war.targetCity);
    for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving) && standing < 0; ++i)
        if (const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i); p && p->Get(PersonField::location) == war.targetCity)
            standing = p->GetId();
    ASSERT_GE(standing, 0) << "nobody stands in the city outside the army";
    const int32_t escape = PickEscapeCity(*db, war.targetCity);
    ASSERT_GE(escape, 0);
    const int32_t defenderDistrict = Army(defender).Get(GunzeiField::districtId);
    std::vector<int32_t> prisoners;
    TransferCapturedCity(*db, nullptr, war.armySlots, war.targetCity,
                         Army(war.armySlots[0]).Get(GunzeiField::districtId), escape, prisoners);
    for (int32_t o : marching) EXPECT_EQ(Person(o).Get(PersonField::location), PlaceCode::kArmy + defender) << o;
    EXPECT_EQ(Person(standing).Get(PersonField::location), escape);
    EXPECT_TRUE(prisoners.empty());
    // The defending army and its officers stay their force's: the city's
    // transfer hands over what stands in the city, not the beaten army.
    EXPECT_EQ(Army(defender).Get(GunzeiField::districtId), defenderDistrict);
    EXPECT_EQ(Army(defender).Get(GunzeiField::cityId), war.targetCity);
    for (int32_t o : marching) {
        EXPECT_EQ(Person(o).GetForceId(), war.defenderForce) << o;
        EXPECT_TRUE(City(war.targetCity).IsServingHere(o)) << o << " is listed where his army stands";
    }
}

namespace {

std::vector<int32_t> g_toldRulers;
void RecordCapturedRuler(CGameData&, int32_t ruler, int32_t) { g_toldRulers.push_back(ruler); }

// How the captor's force stands to the captured ruler.
struct RulerFateCase {
    const char* name;
    bool kin;          // the captor force's ruler is his kin: always executed
    int32_t message;   // 5377 released, 5376 executed
};

}  // namespace

// The defending force's ruler leads a unit of the army that stands in the
// city and is taken in the battle the attacker wins (the battle's results as
// the driver writes them). The whole outcome runs: the city changes hands
// (the beaten army and its ruler stay his force's), he is held in the taken
// city and listed, the winner settles in the city and its leader, now
// standing in a city, decides: a captor of grade 3's ruler with no kin
// releases him to a city of his force; kin executes him, and his force goes
// on under a successor.
TEST_F(WarPhasesTest, ARulerTakenWithHisBeatenArmyIsHeldAndSettledByTheWinner) {
    const RulerFateCase cases[] = {{"released", false, 5377}, {"executed", true, 5376}};
    for (const RulerFateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        messages.entries.clear();
        g_toldRulers.clear();
        const int32_t attacker = war.armySlots[0];
        CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce));
        const int32_t ruler = force.Get(ForceField::ruler);
        ASSERT_TRUE(Person(ruler).IsRuler());
        // He marches in the fourth unit slot of the defending army, which stands in the city.
        MarchDefendersInTheCity({ruler});
        ASSERT_GE(PickEscapeCity(*db, war.targetCity), 0) << "the beaten force keeps another city";
        Person(ruler).Set(PersonField::grade, 3);  // an AI captor's chance is 0
        const int32_t captor = Army(attacker).Get(GunzeiField::leaderId);
        const int32_t captorRuler =
            db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::ruler);
        if (c.kin) Person(ruler).Set(PersonField::spouses, captorRuler, 0);
        ASSERT_EQ(GetOfficerKinship(*db, ruler, captorRuler, 1) > 0, c.kin);
        Side0WonTaking({ruler});
        const int32_t attackerDistrict = Army(attacker).Get(GunzeiField::districtId);
        const CapturedRulerListener previous = SetCapturedRulerListener(&RecordCapturedRuler);
        ApplyWarOutcome(*db, nullptr, war.armySlots, war.targetCity, 2, 0, FullTimeReport());
        SetCapturedRulerListener(previous);

        EXPECT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the city changed hands";
        EXPECT_EQ(g_toldRulers, std::vector<int32_t>{ruler}) << "the listener was told of the ruler once";
        EXPECT_TRUE(Shown(c.message));
        EXPECT_TRUE(Person(captor).GetCityId() >= 0) << "the captor stands in a city";
        for (int32_t o : war.defenderUnits)
            EXPECT_NE(Person(o).GetForceId(), war.attackerForce) << "officer " << o << " of the beaten army";
        if (!c.kin) {
            EXPECT_FALSE(Person(ruler).IsPrisoner()) << "released";
            EXPECT_EQ(Person(ruler).GetForceId(), war.defenderForce);
            EXPECT_EQ(force.Get(ForceField::ruler), ruler);
            const CCity* at = db->GetCityElement().GetCity(static_cast<uint32_t>(Person(ruler).GetCityId()));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->GetForceId(), war.defenderForce) << "he went to a city of his own force";
        } else {
            EXPECT_FALSE(Person(ruler).IsRuler() && !Person(ruler).IsDead()) << "executed";
            EXPECT_TRUE(force.IsValid());
            EXPECT_NE(force.Get(ForceField::ruler), ruler) << "a successor rules the force";
            const CPerson* successor = db->GetPersonElement().GetPerson(static_cast<uint32_t>(force.Get(ForceField::ruler)));
            ASSERT_NE(successor, nullptr);
            EXPECT_EQ(successor->GetForceId(), war.defenderForce);
        }
    }
}

// The taken city is marked on the map in the winner's tints: the territory's main shade
// and the emblem's light one (sprite multipliers, not the colour index).
TEST_F(WarPhasesTest, TheTakenCityIsMarkedInTheWinnersTints) {
    Side0WonTaking({});
    const int32_t attackerDistrict = Army(war.armySlots[0]).Get(GunzeiField::districtId);
    CRecordingForceMap map;
    ApplyWarOutcome(*db, &map, war.armySlots, war.targetCity, 2, 0, FullTimeReport());
    ASSERT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the city changed hands";
    const auto mark = std::find_if(map.calls.begin(), map.calls.end(),
                                   [](const CRecordingForceMap::Call& c) { return c.name == "MarkCities"; });
    ASSERT_NE(mark, map.calls.end());
    const int32_t colour =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::colour);
    const auto city = static_cast<std::size_t>(war.targetCity);
    EXPECT_EQ(mark->colours[city], GetForceColorTint(colour, kShadeMain));
    ASSERT_EQ(map.secondTints.size(), 40u);
    EXPECT_EQ(map.secondTints[city], GetForceColorTint(colour, kShadeLight));
    for (std::size_t c = 0; c < 40; ++c)
        if (c != city) { EXPECT_EQ(mark->colours[c], 0u) << "city " << c << " is not marked"; }
}

// The taken city's new owner offers service to the officers it holds there:
// a captured defender who likes the winner's ruler joins him in the city,
// one who dislikes him stays a prisoner.
TEST_F(WarPhasesTest, TheWinnerRecruitsTheWillingOfficersItTookInTheCity) {
    MarchDefendersInTheCity();
    const int32_t willing = war.defenderUnits[0], unwilling = war.defenderUnits[1];
    const int32_t winnerRuler =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::ruler);
    for (int32_t o : {willing, unwilling}) {
        for (int i = 0; i < PersonField::liked.count; ++i) Person(o).Set(PersonField::liked, -1, i);
        for (int i = 0; i < PersonField::disliked.count; ++i) Person(o).Set(PersonField::disliked, -1, i);
        Person(o).Set(PersonField::honour, 0);
    }
    Person(willing).Set(PersonField::liked, winnerRuler, 0);
    Person(unwilling).Set(PersonField::disliked, winnerRuler, 0);
    Side0WonTaking({willing, unwilling});
    const int32_t attackerDistrict = Army(war.armySlots[0]).Get(GunzeiField::districtId);
    ApplyWarOutcome(*db, nullptr, war.armySlots, war.targetCity, 2, 0, FullTimeReport());

    ASSERT_EQ(DistrictOfCity(war.targetCity), attackerDistrict);
    EXPECT_TRUE(Shown(5140)) << "the news of the recruitment";
    EXPECT_TRUE(Person(willing).IsServing());
    EXPECT_EQ(Person(willing).GetForceId(), war.attackerForce);
    EXPECT_EQ(Person(willing).GetCityId(), war.targetCity);
    EXPECT_TRUE(City(war.targetCity).IsServingHere(willing));
    EXPECT_TRUE(Person(unwilling).IsPrisoner());
    EXPECT_EQ(Person(unwilling).GetCityId(), war.targetCity);
}

// The winners enter the taken city and one of them governs it: the
// attacker's ruler when he marched with the army, else the best leader
// among the officers now standing in the city. The city's own officers fled
// to the escape city, so nobody else is on its roster.
TEST_F(WarPhasesTest, TheTakenCitysGovernorIsChosenFromTheWinnersWhoEnteredIt) {
    for (const bool rulerMarches : {false, true}) {
        SCOPED_TRACE(rulerMarches ? "the ruler marches" : "officers only");
        Rebuild();
        const int32_t attacker = war.armySlots[0];
        const int32_t ruler =
            db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::ruler);
        ASSERT_TRUE(Person(ruler).IsRuler());
        if (rulerMarches) {
            // He leads a unit in the army's free slot, off his city's roster.
            const int slot = static_cast<int>(war.mainUnits.size());
            CButai& unit = Unit(ruler);
            unit.SetRaw(ButaiField::leaderId, static_cast<uint32_t>(ruler));
            unit.Set(ButaiField::troops, 500);
            Army(attacker).Set(GunzeiField::unitIds, ruler, slot);
            if (Person(ruler).GetCityId() >= 0) RemoveOfficerFromCity(*db, ruler, Person(ruler).GetCityId(), 1);
            Person(ruler).SetLocationArmy(attacker);
        }
        ASSERT_GE(PickEscapeCity(*db, war.targetCity), 0) << "the city's officers have somewhere to flee";
        Side0WonTaking({});
        const int32_t attackerDistrict = Army(attacker).Get(GunzeiField::districtId);
        ApplyWarOutcome(*db, nullptr, war.armySlots, war.targetCity, 2, 0, FullTimeReport());

        const CCity& city = City(war.targetCity);
        ASSERT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the city changed hands";
        std::vector<int32_t> roster;
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i)
            if (const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i)) roster.push_back(p->GetId());
        ASSERT_FALSE(roster.empty()) << "the winners stand in the city";
        for (int32_t o : roster) EXPECT_EQ(Person(o).GetForceId(), war.attackerForce) << "officer " << o;
        const int32_t governor = city.Get(CityField::governor);
        ASSERT_FALSE(city.IsNone(CityField::governor)) << "the taken city has a governor";
        EXPECT_TRUE(city.IsServingHere(governor));
        EXPECT_EQ(governor, rulerMarches ? ruler : PickBestLeader(*db, roster, 0));
    }
}

// An officer of the taken city's unit marches with the beaten army that
// stood in the city, his unit waiting for him. The taken city ends the unit;
// he is still the army's, leaves with it for the escape city and stands
// there, and no unit lists him or anyone it does not hold.
TEST_F(WarPhasesTest, AnOfficerLentToTheBeatenArmyLeavesWithItAndNoUnitKeepsHim) {
    // The stayer stands in the city; the lent officer is another of the
    // defender's officers who stands in a city, not the ruler.
    int32_t stayer = -1, lent = -1;
    for (int32_t id = 0; id < kPersonCount && (stayer < 0 || lent < 0); ++id) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !p->IsValid() || !IsFreeDefenderOfficer(*p)) continue;
        if (stayer < 0 && p->Get(PersonField::location) == war.targetCity) stayer = id;
        else if (lent < 0) lent = id;
    }
    ASSERT_GE(stayer, 0) << "an officer stands in the city outside the army";
    ASSERT_GE(lent, 0) << "another officer of the defender";
    StandInTargetCity(lent);
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    const std::array<int32_t, 5> members{stayer, lent, -1, -1, -1};
    unit.SetupWithHouse(kCommandMove, members, City(war.targetCity).Get(CityField::district), war.targetCity,
                        war.targetCity, 3, 0, 0, -1, -1, -1, -1);
    unit.Set(ActionUnitField::suspended, 1);
    MarchDefendersInTheCity({lent});
    ASSERT_EQ(Person(lent).Get(PersonField::location), PlaceCode::kArmy + war.armySlots[10]);
    const int32_t escape = PickEscapeCity(*db, war.targetCity);
    ASSERT_GE(escape, 0);
    Side0WonTaking({});
    ApplyWarOutcome(*db, nullptr, war.armySlots, war.targetCity, 2, 0, FullTimeReport());

    ASSERT_EQ(ForceOfDistrict(DistrictOfCity(war.targetCity)), war.attackerForce);
    EXPECT_EQ(Person(lent).GetForceId(), war.defenderForce);
    EXPECT_EQ(Person(lent).Get(PersonField::location), escape) << "he left the taken city with his army";
    EXPECT_TRUE(City(escape).IsServingHere(lent));
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit& any = *db->GetActionUnitElement().GetActionUnit(u);
        if (!any.InUse()) continue;
        for (int m = 0; m < kActionUnitMembers; ++m) {
            const int32_t id = any.GetMemberId(m);
            if (id < 0) continue;
            EXPECT_NE(id, lent) << "unit " << u << " lists the army's officer";
            EXPECT_EQ(Person(id).Get(PersonField::location), PlaceCode::kActionUnit + static_cast<int32_t>(u))
                << "unit " << u << " lists officer " << id << " who stands elsewhere";
        }
    }
}

// The taken city's research whose only researcher marches with the beaten army
// (the unit waiting for him) ends with the city: the force's research slot is
// free again and no unit of the taken city works on for the winners with an
// officer of the beaten force.
TEST_F(WarPhasesTest, TheTakenCitysResearchEndsThoughItsResearcherMarchedOff) {
    int32_t lent = -1;
    for (int32_t id = 0; id < kPersonCount && lent < 0; ++id) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && IsFreeDefenderOfficer(*p)) lent = id;
    }
    ASSERT_GE(lent, 0) << "an officer of the defender outside the army";
    StandInTargetCity(lent);
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    unit.SetupWithHouse(kCommandResearch, std::array<int32_t, 5>{lent, -1, -1, -1, -1},
                        City(war.targetCity).Get(CityField::district), war.targetCity, 4, 3, 0, 0, -1, -1, -1, -1);
    unit.Set(ActionUnitField::suspended, 1);
    CForce& loser = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce));
    loser.Set(ForceField::researchActionUnit, unit.GetIndex());
    MarchDefendersInTheCity({lent});
    ASSERT_EQ(Person(lent).Get(PersonField::location), PlaceCode::kArmy + war.armySlots[10]);
    ASSERT_NO_FATAL_FAILURE(TakeTheCityFindingNoNewFault());
    EXPECT_FALSE(unit.InUse()) << "the research ended with the city";
    EXPECT_TRUE(loser.IsNone(ForceField::researchActionUnit)) << "the force may research again";
    EXPECT_EQ(Person(lent).GetForceId(), war.defenderForce);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit& any = *db->GetActionUnitElement().GetActionUnit(u);
        if (!any.InUse()) continue;
        if (any.Get(ActionUnitField::homeCity) == war.targetCity && any.GetCommand() <= kCommandFame) {
            EXPECT_EQ(any.GetForceId(), war.attackerForce) << "unit " << u << " works in the taken city";
        }
        for (int m = 0; m < kActionUnitMembers; ++m) EXPECT_NE(any.GetMemberId(m), lent) << "unit " << u;
    }
}

// A second beaten army that stood in the taken city has no own city left
// there: it leaves for the escape city with the leading one.
TEST_F(WarPhasesTest, EveryBeatenArmyThatStoodInTheTakenCityLeavesForTheEscapeCity) {
    const int32_t officer = war.defenderStrategist;
    ASSERT_GE(officer, 0);
    const int32_t defender = war.armySlots[10];
    Army(defender).Set(GunzeiField::adjutantId, -1);
    const int32_t home = Person(officer).GetCityId();
    if (home >= 0) RemoveOfficerFromCity(*db, officer, home, 1);
    MarchDefendersInTheCity();
    // Army 3 stands in the city too, led by the officer.
    const int32_t second = 3;
    CGunzei& g = Army(second);
    ASSERT_TRUE(g.IsFree());
    g.SetRaw(GunzeiField::leaderId, static_cast<uint32_t>(officer));
    for (int k = 0; k < 10; ++k) g.Set(GunzeiField::unitIds, k == 0 ? officer : -1, k);
    g.Set(GunzeiField::districtId, Army(defender).Get(GunzeiField::districtId));
    g.Set(GunzeiField::cityId, war.targetCity);
    g.Set(GunzeiField::targetCityId, war.targetCity);
    g.Set(GunzeiField::adjutantId, -1);
    g.Set(GunzeiField::foreignDistrictId, -1);
    Unit(officer).Set(ButaiField::troops, 100);
    Person(officer).SetLocationArmy(second);
    if (!City(war.targetCity).IsServingHere(officer))
        City(war.targetCity).AddOfficerToList(CityOfficerList::Serving, officer);
    WarSides sides = war.armySlots;
    sides[11] = second;
    const int32_t escape = PickEscapeCity(*db, war.targetCity);
    ASSERT_GE(escape, 0);
    Side0WonTaking({});
    ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 2, 0, FullTimeReport());

    ASSERT_EQ(ForceOfDistrict(DistrictOfCity(war.targetCity)), war.attackerForce);
    EXPECT_TRUE(Army(second).IsFree());
    EXPECT_EQ(Person(officer).GetForceId(), war.defenderForce);
    EXPECT_EQ(Person(officer).GetCityId(), escape) << "he left the taken city with his army";
    EXPECT_FALSE(City(war.targetCity).IsServingHere(officer));
}

// The beaten force held the taken city alone: it ends with the city. Its
// army that stood in the city for the battle and another of its armies out in
// the field (not in the battle) end with it, and none of their officers goes
// over to the winners: all are held in the taken city and, their force gone,
// belong to no district, as the force's officers standing in the city do.
TEST_F(WarPhasesTest, TheArmiesOfAForceThatLosesItsLastCityEndWithIt) {
    const int32_t attackerDistrict = Army(war.armySlots[0]).Get(GunzeiField::districtId);
    for (int32_t c = 0; c < 40; ++c)
        if (c != war.targetCity && City(c).GetForceId() == war.defenderForce)
            TransferCityToDistrict(*db, c, attackerDistrict, 1, 0, 0, nullptr);
    ASSERT_EQ(CountForceCities(*db, war.defenderForce), 1);
    EXPECT_EQ(PickEscapeCity(*db, war.targetCity), -1) << "no city of its own takes the losers in";
    const std::vector<int32_t> marching = MarchDefendersInTheCity();
    // Army 3 of the beaten force is out of the city on a march of its own.
    int32_t away = -1;
    for (uint32_t i = 0; i < 1300 && away < 0; ++i)
        if (const CPerson* p = db->GetPersonElement().GetPerson(i); p && IsFreeDefenderOfficer(*p)) away = p->GetId();
    ASSERT_GE(away, 0);
    StandInTargetCity(away);
    CGunzei& out = Army(3);
    ASSERT_TRUE(out.IsFree());
    out.SetRaw(GunzeiField::leaderId, static_cast<uint32_t>(away));
    for (int k = 0; k < 10; ++k) out.Set(GunzeiField::unitIds, k == 0 ? away : -1, k);
    out.Set(GunzeiField::districtId, Army(war.armySlots[10]).Get(GunzeiField::districtId));
    out.Set(GunzeiField::cityId, war.targetCity);
    out.Set(GunzeiField::targetCityId, war.attackerCity);
    out.Set(GunzeiField::adjutantId, -1);
    out.Set(GunzeiField::foreignDistrictId, -1);
    Unit(away).Set(ButaiField::troops, 100);
    Person(away).SetLocationArmy(3);
    std::vector<int32_t> officers = marching;
    officers.push_back(away);
    // None of them takes the winner's offer to the prisoners of the city.
    const int32_t winnerRuler =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::ruler);
    for (int32_t o : officers) {
        for (int i = 0; i < PersonField::liked.count; ++i) Person(o).Set(PersonField::liked, -1, i);
        Person(o).Set(PersonField::disliked, winnerRuler, 0);
        Person(o).Set(PersonField::honour, 0);
    }
    ASSERT_NO_FATAL_FAILURE(TakeTheCityFindingNoNewFault());
    EXPECT_FALSE(db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->IsValid());
    EXPECT_TRUE(out.IsFree());
    EXPECT_TRUE(Army(war.armySlots[10]).IsFree());
    for (int32_t o : officers) {
        SCOPED_TRACE(o);
        EXPECT_TRUE(Person(o).IsPrisoner());
        EXPECT_EQ(Person(o).GetCityId(), war.targetCity);
        EXPECT_EQ(Person(o).Get(PersonField::district), 127);
        EXPECT_EQ(Person(o).GetForceId(), -1);
    }
}

namespace {

struct PlanChargeCase {
    const char* name;
    int32_t side;
    bool used;
    bool withPlan;
    int32_t points;
    // The points expected from the start points and the plan's cost c.
    int32_t (*expected)(int32_t points, int32_t cost);
    bool player = false;  // the side's force is the player's
    int32_t uses = 0;     // the uses of the plan the game counts afterwards
};

}  // namespace

// A side's leader who set off his plan in the battle pays its cost from his
// force's plan points; a plan carried but not set off costs nothing.
TEST_F(WarPhasesTest, ALeaderWhoSetOffHisPlanPaysItsCostFromHisForcesPoints) {
    const PlanChargeCase cases[] = {
        {"attacker used", 0, true, true, 1000, [](int32_t p, int32_t c) { return p - c; }},
        {"defender used", 1, true, true, 1000, [](int32_t p, int32_t c) { return p - c; }},
        {"carried, not used", 0, false, true, 1000, [](int32_t p, int32_t) { return p; }},
        {"used without a plan", 0, true, false, 1000, [](int32_t p, int32_t) { return p; }},
        {"not below 0", 0, true, true, 1, [](int32_t, int32_t) { return 0; }},
        {"not above 2000", 1, true, true, 30000, [](int32_t, int32_t) { return 2000; }},
        {"the player's use counts", 1, true, true, 1000, [](int32_t p, int32_t c) { return p - c; }, true, 1},
        {"the player's unused plan does not", 0, false, true, 1000, [](int32_t p, int32_t) { return p; }, true, 0},
    };
    // Counting a use also raises the best counts of the system record: put it back afterwards.
    const SystemRecord savedRecord = GetGame().Record();
    for (const PlanChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        const CGunzei& army = Army(war.armySlots[static_cast<std::size_t>(c.side * 10)]);
        const CPerson& leader = Person(army.Get(GunzeiField::leaderId));
        const int32_t plan = 3;
        CHisaku& record = *db->GetHisakuElement().GetHisaku(plan);
        ASSERT_TRUE(record.IsValid());
        record.Set(HisakuField::baseCost, 500);
        Param(984, 1);    // the cost's floor
        Param(712, 900);  // and its ceiling
        const int32_t cost = GetHisakuCost(*db, leader, plan);
        ASSERT_GT(cost, 1) << "the plan costs the leader something";
        ASSERT_LT(cost, 1000);
        CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(army.GetForceId()));
        CForce& other = *db->GetForceElement().GetForce(
            static_cast<uint32_t>(c.side == 0 ? war.defenderForce : war.attackerForce));
        force.SetState(ForceStateField::hisakuPoints, c.points);
        other.SetState(ForceStateField::hisakuPoints, 500);
        force.Set(ForceField::isPlayer, c.player ? 1 : 0);
        other.Set(ForceField::isPlayer, 0);
        db->SetProgress(ProgressField::hisakuUseCounts, 0, plan);
        WarBattleReport report;
        report.secretPlan[static_cast<std::size_t>(c.side)] = c.withPlan ? plan : -1;
        report.planUsed[static_cast<std::size_t>(c.side)] = c.used ? 1 : 0;
        ChargeBattlePlans(*db, war.armySlots, report);
        EXPECT_EQ(force.GetState(ForceStateField::hisakuPoints), c.expected(c.points, cost));
        EXPECT_EQ(other.GetState(ForceStateField::hisakuPoints), 500) << "the other side pays nothing";
        // Only the player's plans are counted (a computer force's use counts nothing).
        EXPECT_EQ(db->GetProgress(ProgressField::hisakuUseCounts, plan), c.uses);
    }
    GetGame().Record() = savedRecord;
}

struct ModeCase {
    bool spectator;
    int32_t option;
    int leaderKind;  // 0 AI armies, 1 from the player's ruler-led district, 2 from another player district
    int answer;      // the player's answer to the question
    int32_t mode;
    bool asked;
};

TEST_F(WarPhasesTest, TheBattleModeFollowsSpectatorModeTheOptionAndThePlayersArmies) {
    const ModeCase cases[] = {
        {true, 0, 0, 0, 2, false},  {true, 1, 0, 0, 1, false},  {true, 2, 1, 0, 1, false},  {false, 0, 1, 0, 2, false},
        {false, 2, 1, 1, 2, false}, {false, 1, 0, 0, 1, false}, {false, 0, 0, 1, 1, true},  {false, 0, 0, 0, 2, true},
        {false, 1, 2, 1, 1, true},  {false, 1, 2, 0, 2, true},  {false, 2, 2, 0, 1, false},
    };
    const int32_t defenderDistrict = Army(war.armySlots[10]).Get(GunzeiField::districtId);
    const int32_t defenderForce = war.defenderForce;
    CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(defenderForce));
    CDistrict& d = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(defenderDistrict));
    const int32_t ruler = force.Get(ForceField::ruler);
    const int32_t viceroy = d.Get(DistrictField::viceroy);
    WarSides sides = WarSidesOf();
    for (const ModeCase& c : cases) {
        SetSpectatorMode(c.spectator);
        force.Set(ForceField::isPlayer, c.leaderKind != 0 ? 1 : 0);
        d.Set(DistrictField::viceroy, c.leaderKind == 1 ? ruler : (viceroy == ruler ? -1 : viceroy));
        messages.entries.clear();
        messages.answers = {c.answer};
        EXPECT_EQ(DecideBattleMode(*db, sides, nullptr, war.targetCity, c.option), c.mode)
            << "spectator " << c.spectator << " option " << c.option << " kind " << c.leaderKind;
        EXPECT_EQ(Shown(5312), c.asked);
    }
}

TEST_F(WarPhasesTest, AnArmyMarchingOnItsOwnForcesCityDissolvesWhereItStands) {
    const int32_t army = war.armySlots[1];
    const int32_t stands = Army(army).Get(GunzeiField::cityId);
    // The target is the attacker's own city.
    Army(army).Set(GunzeiField::targetCityId, stands);
    EXPECT_FALSE(CheckAttackTarget(*db, stands, war.attackerForce, army));
    EXPECT_TRUE(Army(army).IsFree());
    EXPECT_EQ(Shown(10691), false) << "only armies of the player's ruler-led district hear it";

    // The same for an army of the player's ruler-led district.
    const int32_t main = war.armySlots[0];
    CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
    force.Set(ForceField::isPlayer, 1);
    CDistrict& d =
        *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(Army(main).Get(GunzeiField::districtId)));
    d.Set(DistrictField::viceroy, force.Get(ForceField::ruler));
    EXPECT_FALSE(CheckAttackTarget(*db, stands, war.attackerForce, main));
    EXPECT_TRUE(Shown(10691));
    EXPECT_TRUE(Army(main).IsFree());
}

TEST_F(WarPhasesTest, TheForeignArmyBecomesAnOrdinaryArmyForTheBattle) {
    CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(2);
    const int32_t leader = war.defenderUnits[0];
    foreign.SetLeader(leader);
    foreign.Set(ForeignerGunzeiField::cityId, war.targetCity);
    foreign.Set(ForeignerGunzeiField::foreignDistrictId, 4);
    for (int i = 0; i < 10; ++i) foreign.Set(ForeignerGunzeiField::unitIds, 100 + i, i);
    foreign.SetRaw(Bits(12, 0, 20), 1234);
    foreign.SetRaw(Bits(13, 0, 20), 56);
    foreign.SetRaw(Bits(14, 0, 20), 7890);
    foreign.SetRaw(Bits(14, 21, 27), 9);
    struct Case {
        uint32_t result, morale, wantResult, wantMorale;
    };
    for (const Case c : {Case{0, 80, 0, 80}, Case{2, 120, 2, 120}, Case{5, 200, 2, 120}, Case{7, 0, 7, 0}}) {
        foreign.SetRaw(Bits(15, 0, 2), c.result);
        foreign.SetRaw(Bits(15, 3, 11), c.morale);
        const int32_t id = CreateArmyFromForeignArmy(*db, war.targetCity);
        ASSERT_GE(id, 0);
        CGunzei& a = Army(id);
        EXPECT_EQ(a.Get(GunzeiField::leaderId), leader);
        EXPECT_EQ(a.Get(GunzeiField::cityId), war.targetCity);
        EXPECT_EQ(a.Get(GunzeiField::targetCityId), war.targetCity);
        EXPECT_TRUE(a.IsNone(GunzeiField::districtId));
        EXPECT_TRUE(a.IsNone(GunzeiField::adjutantId));
        EXPECT_EQ(a.Get(GunzeiField::foreignDistrictId), 4);
        EXPECT_EQ(a.Get(Bits(12, 0, 20)), 1234);
        EXPECT_EQ(a.Get(Bits(13, 0, 20)), 56);
        EXPECT_EQ(a.Get(Bits(14, 0, 20)), 7890);
        EXPECT_EQ(a.Get(Bits(15, 0, 2)), static_cast<int32_t>(c.wantResult));
        EXPECT_EQ(a.Get(Bits(15, 3, 11)), static_cast<int32_t>(c.wantMorale));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(a.GetUnitId(i), i < 6 ? 100 + i : -1) << "slot " << i;
        a.SetRaw(GunzeiField::leaderId, 0xFFFu);  // free it again for the next case
    }
    EXPECT_EQ(CreateArmyFromForeignArmy(*db, war.attackerCity), -1) << "no foreign army stands there";
    EXPECT_EQ(CreateArmyFromForeignArmy(*db, 40), -1);
}

TEST_F(WarPhasesTest, TheDefeatParameterStepsDownWithTheCityCount) {
    for (int p = 810; p <= 817; ++p) Param(p, 1000 + p);
    const int32_t cities = CountForceCities(*db, war.attackerForce);
    int32_t below = 0;
    for (int32_t t : {35, 30, 25, 20, 15, 10, 5}) below += cities < t ? 1 : 0;
    EXPECT_EQ(PickDefeatParameter(*db, war.attackerForce), 1000 + 817 - below);
    // A force without cities reads the lowest parameter; the count of a
    // missing force is 0 as well.
    EXPECT_EQ(PickDefeatParameter(*db, 39), CountForceCities(*db, 39) == 0 ? 1810 : PickDefeatParameter(*db, 39));
    EXPECT_EQ(PickDefeatParameter(*db, -1), 1810);
}

TEST_F(WarPhasesTest, AnAiCaptorsExecutionChanceFollowsTheRulersGradeTheOptionAndTheLikes) {
    const int32_t aiRuler =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Get(ForceField::ruler);
    CPerson& r = Person(aiRuler);
    for (auto [grade, chance] : {std::pair{0, 30}, {1, 20}, {2, 10}, {3, 0}}) {
        r.Set(PersonField::grade, grade);
        EXPECT_EQ(CapturedRulerBaseChance(*db, aiRuler), chance) << "grade " << grade;
    }
    // A ruler of the player's force: the AI option decides.
    db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Set(ForceField::isPlayer, 1);
    for (auto [option, chance] : {std::pair{0, 10}, {1, 40}, {2, 80}}) {
        db->SetProgress(ProgressField::aiOption, option);
        EXPECT_EQ(CapturedRulerBaseChance(*db, aiRuler), chance) << "option " << option;
    }
    db->SetProgress(ProgressField::aiOption, 0);
    // The captor's ruler's likes and dislikes: 20 disliked, 5 liked, 10 both.
    const int32_t k = db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Get(ForceField::ruler);
    CPerson& captorRuler = Person(k);
    for (int i = 0; i < 5; ++i) {
        captorRuler.Set(PersonField::liked, -1, i);
        captorRuler.Set(PersonField::disliked, -1, i);
    }
    EXPECT_EQ(CapturedRulerExecutionChance(*db, aiRuler, k), 10);
    captorRuler.Set(PersonField::disliked, aiRuler, 0);
    EXPECT_EQ(CapturedRulerExecutionChance(*db, aiRuler, k), 20);
    captorRuler.Set(PersonField::liked, aiRuler, 0);
    EXPECT_EQ(CapturedRulerExecutionChance(*db, aiRuler, k), 10);
    captorRuler.Set(PersonField::disliked, -1, 0);
    EXPECT_EQ(CapturedRulerExecutionChance(*db, aiRuler, k), 5);
}

// The captor force's weight in the execution draw counts its districts' serving officers, not
// their cities.
TEST_F(WarPhasesTest, TheCaptorsWeightInTheExecutionDrawIsItsServingOfficers) {
    const CForce& f = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
    int32_t serving = 0, cities = 0, count = 0;
    CDistrict* const* districts = f.GetDistricts(&count);
    for (int32_t i = 0; i < count; ++i)
        if (districts[i]) serving += districts[i]->CountServingOfficers(), cities += districts[i]->GetCityCount();
    ASSERT_NE(serving, cities) << "the fixture cannot tell the two apart";
    EXPECT_EQ(CapturedRulerCaptorWeight(*db, war.attackerForce, -1), serving);
    EXPECT_EQ(CapturedRulerCaptorWeight(*db, -1, -1), 0) << "neither a force nor a foreign force";
}

TEST_F(WarPhasesTest, ARulerTakenByAForeignOfficerIsExecutedAndOneAnAiMayNotExecuteIsReleased) {
    const int32_t ruler =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Get(ForceField::ruler);
    ASSERT_TRUE(Person(ruler).IsNone(PersonField::foreignDistrict));
    // An AI captor of an AI ruler of grade 3: chance 0, so he goes free.
    Person(ruler).Set(PersonField::grade, 3);
    const int32_t captor = war.mainUnits[0];
    CapturedRulers captured;
    captured.ruler[10] = ruler;
    captured.captor[10] = captor;
    const WarOfficerCopy copy{};
    SettleCapturedRulers(*db, captured, copy);
    EXPECT_TRUE(Shown(5377)) << "released";
    EXPECT_FALSE(Person(ruler).IsDead());

    // A captor of a foreign tribe (no force, a foreign force) always executes.
    Rebuild({true});
    const int32_t ruler2 =
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Get(ForceField::ruler);
    Person(ruler2).Set(PersonField::grade, 3);
    const int32_t tribeOfficer = war.foreignRuler;
    CPerson& t = Person(tribeOfficer);
    // The tribe's ruler stands in the tribe's city of foreign district 0.
    t.Set(PersonField::district, -1);
    t.Set(PersonField::foreignDistrict, 0);
    t.SetLocation(PlaceCode::kForeignCity);
    if (t.GetForeignForceId() < 0 || !t.IsInForeignCity()) GTEST_SKIP() << "the world has no tribe city for the captor";
    messages.entries.clear();
    captured.ruler[10] = ruler2;
    captured.captor[10] = tribeOfficer;
    SettleCapturedRulers(*db, captured, copy);
    EXPECT_TRUE(Shown(5376)) << "executed";
    EXPECT_FALSE(Person(ruler2).IsRuler() && !Person(ruler2).IsDead());
}

namespace {
// The player's answers in the captured-ruler dialog, and the pauses asked of the screens.
struct DecidingScreens final : IWarScreens {
    int32_t RunPlayerCouncil(CGameData&, int32_t, const WarSides&) override { return kCouncilByAi; }
    void BeginShownBattle() override {}
    void EndShownBattle() override {}
    void ShowAfterBattle(const AfterBattleRecord&) override {}
    int32_t DecideCapturedRuler(CGameData&, int32_t captor, int32_t ruler) override {
        asked.emplace_back(captor, ruler);
        return answer;
    }
    void Pause(uint32_t ms) override { pauses.push_back(ms); }
    int32_t answer = -1;
    std::vector<std::pair<int32_t, int32_t>> asked;
    std::vector<uint32_t> pauses;
};
}  // namespace

TEST_F(WarPhasesTest, ThePlayersAnswerDecidesTheFateOfARulerHisForceTook) {
    struct Case {
        int32_t answer;
        bool executed;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        Rebuild();
        SetWarScreens(nullptr);
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce))->Set(ForceField::isPlayer, 1);
        const int32_t ruler =
            db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Get(ForceField::ruler);
        // A grade-3 ruler: the computer captor's rule would never execute him.
        Person(ruler).Set(PersonField::grade, 3);
        int32_t item = -1;
        for (int32_t i = 0; i < war::kItemCount && item < 0; ++i)
            if (db->GetItemElement().GetItem(static_cast<uint32_t>(i))) item = i;
        ASSERT_GE(item, 0);
        ResetItemOwner(*db, ruler, -1, item, 0);
        ASSERT_EQ(db->GetItemElement().GetItem(static_cast<uint32_t>(item))->GetOwnerId(), ruler);
        DecidingScreens screens;
        screens.answer = c.answer;
        SetWarScreens(&screens);
        sound.calls.clear();
        messages.entries.clear();
        const int32_t captor = war.mainUnits[0];
        CapturedRulers captured;
        captured.ruler[10] = ruler;
        captured.captor[10] = captor;
        SettleCapturedRulers(*db, captured, WarOfficerCopy{});
        SetWarScreens(nullptr);
        ASSERT_EQ(screens.asked.size(), 1u) << "answer " << c.answer;
        EXPECT_EQ(screens.asked[0], std::make_pair(captor, ruler));
        const std::vector<int> played = sound.SoundsPlayed();
        const bool soundOfExecution = std::find(played.begin(), played.end(), 133) != played.end();
        EXPECT_EQ(soundOfExecution, c.executed) << "answer " << c.answer;
        EXPECT_EQ(screens.pauses, c.executed ? std::vector<uint32_t>{1000} : std::vector<uint32_t>{})
            << "the execution's pause, answer " << c.answer;
        EXPECT_EQ(Shown(5374), c.executed) << "the ruler's last words";
        EXPECT_EQ(Shown(5375), !c.executed) << "the ruler's thanks";
        const CPerson* r = FindPerson(*db, ruler);
        EXPECT_EQ(r == nullptr || r->IsDead() || !r->IsValid(), c.executed) << "answer " << c.answer;
        const int32_t owner = db->GetItemElement().GetItem(static_cast<uint32_t>(item))->GetOwnerId();
        if (c.executed) EXPECT_NE(owner, ruler) << "his treasure goes to the captor's force";
        else EXPECT_EQ(owner, ruler) << "a released ruler keeps his treasure";
    }
}

// ---- post-battle dialog ----
TEST_F(WarPhasesTest, EachSidesReinforcementGroupInTheRecordIsItsLastSupportingArmy) {
    // Two supporting armies of the defender's force in slots 11 and 12, led by officers of
    // that force who stand in no army.
    WarSides sides = war.armySlots;
    std::vector<int32_t> armies, leaders;
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity && armies.size() < 2; ++a)
        if (Army(static_cast<int32_t>(a)).IsFree()) armies.push_back(static_cast<int32_t>(a));
    for (int32_t id = 0; id < 1500 && leaders.size() < 2; ++id) {
        const CPerson* p = FindPerson(*db, id);
        if (!p || p->GetForceId() != war.defenderForce || id == war.defenderStrategist ||
            std::find(war.defenderUnits.begin(), war.defenderUnits.end(), id) != war.defenderUnits.end())
            continue;
        leaders.push_back(id);
    }
    ASSERT_EQ(armies.size(), 2u);
    ASSERT_EQ(leaders.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        CGunzei& g = Army(armies[k]);
        g.Set(GunzeiField::leaderId, leaders[k]);
        g.Set(GunzeiField::districtId, Army(sides[10]).Get(GunzeiField::districtId));
        g.Set(GunzeiField::cityId, war.targetCity);
        sides[11 + k] = armies[k];
    }
    SetSpectatorMode(true);
    GetLastAfterBattleRecord() = AfterBattleRecord{};
    WarBattleReport report;
    report.time = 450000;
    report.timeLimit = 900000;
    ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 2, 0, report);
    const AfterBattleRecord& r = GetLastAfterBattleRecord();
    EXPECT_EQ(r.side1HasSupport, 1);
    EXPECT_EQ(r.armies[1], sides[1]) << "side 0's one supporting army";
    EXPECT_EQ(r.armies[3], armies[1]) << "side 1's last supporting army in slot order";
    SetSpectatorMode(false);
}
// ---- end of post-battle dialog ----

TEST_F(WarPhasesTest, TheAfterBattleRecordIsFilledInSpectatorModeWithoutTheDialog) {
    // A battle outcome written by hand: side 0 won, the defender's first unit fell.
    CountingScreens screens;
    SetWarScreens(&screens);
    const WarSides sides = war.armySlots;
    Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
    Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
    const int32_t fallen = war.defenderUnits[0];
    Unit(fallen).Set(ButaiField::unitState, 3);
    Unit(fallen).Set(ButaiField::unitArmyLink, sides[0]);
    auto troops = [&] {
        for (int slot : {0, 1, 10}) Army(sides[static_cast<std::size_t>(slot)]).SetRaw(Bits(14, 0, 20), 5000);
    };
    troops();
    Param(290, 100);  // a force rate of 100 percent
    Param(314, 0);
    WarBattleReport report;
    report.time = 450000;
    report.timeLimit = 900000;
    for (bool spectator : {true, false}) {
        SetSpectatorMode(spectator);
        GetLastAfterBattleRecord() = AfterBattleRecord{};
        if (!spectator) {
            Rebuild();
            Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
            Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
            Unit(fallen).Set(ButaiField::unitState, 3);
            Unit(fallen).Set(ButaiField::unitArmyLink, sides[0]);
            troops();
        }
        const int32_t attackerDistrict = Army(sides[0]).Get(GunzeiField::districtId);
        ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 2, 0, report);
        const AfterBattleRecord& r = GetLastAfterBattleRecord();
        EXPECT_EQ(r.side0Won, 1);
        EXPECT_EQ(r.side1Won, 0);
        EXPECT_EQ(r.side0HasSupport, 1);
        EXPECT_EQ(r.armies[0], sides[0]);
        EXPECT_EQ(r.armies[1], sides[1]);
        EXPECT_EQ(r.armies[2], sides[10]);
        EXPECT_EQ(r.officers[3], std::vector<int32_t>{fallen}) << "side 1's fallen";
        EXPECT_EQ(r.totals[2][3], 0) << "side 1's food share went to the winners";
        EXPECT_GT(r.totals[0][3], 0) << "side 0's leading army holds its share and the losers'";
        EXPECT_TRUE(Person(fallen).IsDead() || !Person(fallen).IsValid()) << "the fallen officer is removed";
        EXPECT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the winner took the city";
        EXPECT_TRUE(Army(sides[0]).IsFree()) << "and entered it";
    }
    EXPECT_EQ(screens.shown, 1) << "the dialog only outside spectator mode";
    SetWarScreens(nullptr);
}

// The beaten defender's strategist, taken with its leading army, is a prisoner of the
// winner and stands in the post-battle dialog's prisoners as side 1's captured officer.
TEST_F(WarPhasesTest, TheBeatenSidesTakenStrategistIsListedAmongThePrisoners) {
    CountingScreens screens;
    SetWarScreens(&screens);
    SetSpectatorMode(false);
    const WarSides sides = war.armySlots;
    const int32_t strategist = war.defenderStrategist;
    ASSERT_GE(strategist, 0);
    ASSERT_EQ(Army(sides[10]).Get(GunzeiField::adjutantId), strategist);
    ASSERT_FALSE(Person(strategist).IsRuler());
    Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
    Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
    WarBattleReport report;
    report.time = 450000;
    report.timeLimit = 900000;
    report.strategistCaptured[1] = 1;
    GetLastAfterBattleRecord() = AfterBattleRecord{};
    ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 2, 0, report);
    const AfterBattleRecord& r = GetLastAfterBattleRecord();
    EXPECT_EQ(screens.shown, 1);
    const std::vector<int32_t>& taken = r.officers[2];
    EXPECT_NE(std::find(taken.begin(), taken.end(), strategist), taken.end()) << "side 1's captured list names him";
    EXPECT_TRUE(r.officers[0].empty()) << "nobody of the winner was taken";
    const CPerson& p = Person(strategist);
    EXPECT_TRUE(p.IsPrisoner() || (p.IsServing() && p.GetForceId() == war.attackerForce))
        << "held by the winner, unless he took service in the taken city";
    SetWarScreens(nullptr);
}

TEST_F(WarPhasesTest, TheInstalledStepsRunBothPhases) {
    const MonthTurnSteps before = GetMonthTurnSteps();
    InstallWarPhases();
    EXPECT_EQ(GetMonthTurnSteps().firstWarPhase, &RunFirstWarPhase);
    EXPECT_EQ(GetMonthTurnSteps().secondWarPhase, &RunSecondWarPhase);
    EXPECT_EQ(GetMonthTurnSteps().aiTurn, before.aiTurn) << "the other steps stay";
    SetMonthTurnSteps(before);
}

}  // namespace

namespace {

int32_t g_sentArmy = -1;
int32_t SendOne(CGameData&, int32_t, int32_t, int32_t, int32_t, std::array<int32_t, 9>& out) {
    if (g_sentArmy < 0) return 0;
    out[0] = g_sentArmy;
    return 1;
}

struct DefenceCase {
    const char* name;
    int asked;  // 0 a city of another AI force, 1 of another force with the player flag, 2 of the defender's own force
    int32_t sent;     // the army the asked force sends, -1 none
    int32_t request;  // the announcement
    int32_t answer;
    bool pointsChange;
    bool fieldCleared;
};

TEST_F(WarPhasesTest, TheDefendersRequestIsAnnouncedAnsweredAndSettled) {
    const DefenceCase cases[] = {
        {"AI ally sends none", 0, -1, 10711, 10703, true, true},
        {"player ally sends none", 1, -1, 10710, 10703, true, true},
        {"own force sends none", 2, -1, 10711, 10703, false, true},
        {"AI ally sends an army", 0, 1, 10711, 10702, false, false},
    };
    for (const DefenceCase& c : cases) {
        Rebuild();
        Param(308, -7);
        const int32_t defender = war.armySlots[10];
        const int32_t askedCity = c.asked == 2 ? war.targetCity : war.attackerCity;
        const int32_t askedForce = c.asked == 2 ? war.defenderForce : war.attackerForce;
        CForce& f = *db->GetForceElement().GetForce(static_cast<uint32_t>(askedForce));
        f.Set(ForceField::isPlayer, c.asked == 1 ? 1 : 0);
        f.Set(ForceField::credit, 100);
        Army(defender).Set(GunzeiField::requestCityId, askedCity);
        g_sentArmy = c.sent;
        SetWarArmyChooser(&SendOne);
        messages.entries.clear();
        CRecordingForceMap map;
        EXPECT_EQ(GatherDefenceSupport(*db, defender, war.targetCity, &map), c.sent) << c.name;
        const std::vector<int32_t> ids = Messages();
        ASSERT_GE(ids.size(), 2u) << c.name;
        EXPECT_EQ(ids[0], c.request) << c.name;
        EXPECT_EQ(ids[1], c.answer) << c.name;
        EXPECT_EQ(ids.size(), c.pointsChange ? 3u : 2u) << c.name << ": the change of points is announced";
        EXPECT_EQ(f.Get(ForceField::credit), c.pointsChange ? 93 : 100) << c.name;
        EXPECT_EQ(Army(defender).IsNone(GunzeiField::requestCityId), c.fieldCleared) << c.name;
        const std::vector<std::string> names = map.Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "DrawMarch"), c.sent >= 0 ? 1 : 0) << c.name;
    }
    g_sentArmy = -1;
}

TEST_F(WarPhasesTest, AnArmyWithoutARequestAsksNobody) {
    SetWarArmyChooser(&SendOne);
    g_sentArmy = 1;
    WarSides sides;
    sides.fill(-1);
    sides[0] = war.armySlots[0];
    EXPECT_FALSE(GatherAttackSupport(*db, war.attackerForce, sides[0], war.targetCity, nullptr, sides));
    EXPECT_EQ(GatherDefenceSupport(*db, war.armySlots[10], war.targetCity, nullptr), -1);
    EXPECT_EQ(GatherFirstPhaseSupport(*db, war.armySlots[0], war.targetCity, nullptr), -1);
    EXPECT_TRUE(messages.entries.empty());
    for (int i = 1; i < 10; ++i) EXPECT_EQ(sides[static_cast<std::size_t>(i)], -1);
    g_sentArmy = -1;
}

TEST_F(WarPhasesTest, AnAllyOwningNoNeighbourOfTheFoughtCitySendsNothing) {
    // A city of a third force none of whose cities borders the fought city.
    const CCity& fought = City(war.targetCity);
    int32_t ally = -1;
    for (int32_t c = 0; c < 40 && ally < 0; ++c) {
        const int32_t f = City(c).GetForceId();
        if (f < 0 || f == war.attackerForce || f == war.defenderForce) continue;
        bool borders = false;
        for (int i = 0; i < 6; ++i) {
            const int32_t n = fought.Get(CityField::neighbours, i);
            if (n >= 0 && n < 40 && City(n).GetForceId() == f) borders = true;
        }
        if (!borders) ally = c;
    }
    ASSERT_GE(ally, 0);
    SetWarArmyChooser(&SendOne);
    g_sentArmy = 1;
    WarSides sides;
    sides.fill(-1);
    sides[0] = war.armySlots[0];
    Army(sides[0]).Set(GunzeiField::requestCityId, ally);
    EXPECT_FALSE(GatherAttackSupport(*db, war.attackerForce, sides[0], war.targetCity, nullptr, sides));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "10694");
    EXPECT_EQ(sides[1], -1);
    EXPECT_EQ(Army(sides[0]).Get(GunzeiField::requestCityId), ally) << "the attacker keeps its request";
    g_sentArmy = -1;
}

TEST_F(WarPhasesTest, ANonZeroGameStateWordStopsThePhasesBeforeTheirFirstArmy) {
    for (int32_t word : {1, 2, 4, 5}) {
        GetGame().SetGameState(word);
        FightSecondPhase();
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunFirstWarPhase(*db, war.attackerForce, screen);
        GetGame().SetGameState(0);
        EXPECT_TRUE(messages.entries.empty()) << "word " << word;
        EXPECT_FALSE(Army(war.armySlots[0]).IsFree()) << "word " << word;
        EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    }
}

}  // namespace

namespace {

struct SpoilsCase {
    int32_t goldMin, goldMax, foodMin, foodMax;
    int32_t gold, food;  // what the district gains
};

TEST_F(WarPhasesTest, TheSpoilsOfAWonForeignBattleStayWithinTheirBounds) {
    const SpoilsCase cases[] = {
        {5000, 6000, 7000, 8000, 5000, 7000},  // every draw is below the lower bounds
        {0, 50, 0, 70, 50, 70},                // and above the upper ones
    };
    for (const SpoilsCase& c : cases) {
        Rebuild({true});
        for (int p = 810; p <= 817; ++p) Param(p, 0);
        Param(975, 10), Param(976, c.goldMin), Param(977, c.goldMax), Param(978, 10);
        Param(979, c.foodMin), Param(980, c.foodMax), Param(981, 100), Param(989, 0);
        // The tribe's army stands at the fought city; army 0 is its converted copy.
        CForeignerForce& ff = *db->GetForeignerForceElement().GetForeignerForce(0);
        ff.SetState(ForceStateField::tribeEntry, 0);
        CForeigner& tribe = *db->GetForeignerElement().GetForeigner(0);
        tribe.Set(ForeignerField::armyId, 0);
        tribe.Set(ForeignerField::standing, 40, war.defenderForce);
        CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
        foreign.SetLeader(war.foreignRuler);
        foreign.Set(ForeignerGunzeiField::cityId, war.targetCity);
        foreign.Set(ForeignerGunzeiField::foreignDistrictId, 0);
        CForeignerDistrict& fd = *db->GetForeignerDistrictElement().GetForeignerDistrict(0);
        fd.Set(ForeignerDistrictField::food, 100000);
        WarSides sides = WarSidesOf();
        Army(sides[0]).Set(GunzeiField::districtId, -1);
        Army(sides[0]).SetRaw(Bits(15, 0, 2), 1);  // side 1 won
        Army(sides[10]).SetRaw(Bits(14, 0, 20), 0);
        const int32_t district = Army(sides[10]).Get(GunzeiField::districtId);
        CDistrict& d = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
        d.Set(DistrictField::gold, 1000);
        d.Set(DistrictField::food, 1000);
        ApplyForeignTribeOutcome(*db, nullptr, sides, -1, war.targetCity, 1);
        EXPECT_EQ(d.Get(DistrictField::gold), 1000 + c.gold);
        EXPECT_EQ(d.Get(DistrictField::food), 1000 + c.food);
        EXPECT_TRUE(Army(sides[0]).IsFree()) << "the converted army is cleared";
        EXPECT_TRUE(Army(sides[10]).IsFree()) << "the defender's army went back into its city";
        EXPECT_EQ(tribe.Get(ForeignerField::standing, war.defenderForce), 0);
        EXPECT_FALSE(Shown(6258)) << "the defender is no district of the player";
    }
}

}  // namespace

namespace {

TEST_F(WarPhasesTest, TheFirstPhaseFightsTheTribesArmyAtTheCityThroughTheBattleDriver) {
    TribeArmyAtTheDefendersCity();
    const int32_t defender = war.armySlots[10];
    ASSERT_EQ(Army(defender).Get(GunzeiField::cityId), Army(defender).Get(GunzeiField::targetCityId));

    CHeadlessMonthScreenProvider provider;
    MonthScreen screen(provider);
    const RuleRequestFormatter old = SetRuleRequestFormatter(&MessageIdAndTribes);
    RunFirstWarPhase(*db, war.defenderForce, screen);
    SetRuleRequestFormatter(old);

    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1) << "the defender met the tribe's army";
    EXPECT_TRUE(Shown(11371));
    // The outcome names the tribe that fought.
    const std::string outcome = std::to_string(r.winner[0] != 0 ? 6440 : 6441) + " E0=0";
    EXPECT_TRUE(std::any_of(messages.entries.begin(), messages.entries.end(),
                            [&](const auto& e) { return e.text == outcome; }))
        << outcome;
    EXPECT_TRUE(Army(defender).IsFree()) << "the force's army dissolved after the battle";
    for (int a = 0; a < 42; ++a)
        EXPECT_TRUE(Army(a).IsFree() || Army(a).IsNone(GunzeiField::foreignDistrictId)) << "no converted army is left";
}

}  // namespace

namespace {

// A tribe that won at a city carries off the officers standing there; the notice names
// the tribe.
TEST_F(WarPhasesTest, TheOfficersATribeCarriesOffAreToldWithTheTribesName) {
    ASSERT_GT(City(war.targetCity).GetOfficerCount(CityOfficerList::Serving), 0);
    const RuleRequestFormatter old = SetRuleRequestFormatter(&MessageIdAndTribes);
    RemoveCityOfficers(*db, 0, war.targetCity);
    SetRuleRequestFormatter(old);
    EXPECT_EQ(City(war.targetCity).GetOfficerCount(CityOfficerList::Serving), 0);
    EXPECT_TRUE(std::any_of(messages.entries.begin(), messages.entries.end(),
                            [](const auto& e) { return e.text == "6257 E0=0"; }));
}

}  // namespace

namespace {

TEST_F(WarPhasesTest, ATribesArmyAtACityWithoutAHolderGoesBackInsteadOfTakingIt) {
    TribeArmyAtTheDefendersCity();
    TransferCityToDistrict(*db, war.targetCity, -1, 1, 1, 1, nullptr);
    ASSERT_LT(City(war.targetCity).GetForceId(), 0);
    const int32_t place = Person(war.mainUnits[1]).Get(PersonField::location);
    CHeadlessMonthScreenProvider provider;
    MonthScreen screen(provider);
    RunFirstWarPhase(*db, war.defenderForce, screen);
    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    for (int a = 0; a < 42; ++a)
        EXPECT_TRUE(Army(a).IsFree() || Army(a).IsNone(GunzeiField::foreignDistrictId)) << "no converted army is left";
    const CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
    EXPECT_TRUE(foreign.IsInField());
    EXPECT_EQ(foreign.Get(ForeignerGunzeiField::unitIds, 1), war.mainUnits[1]);
    EXPECT_EQ(Person(war.mainUnits[1]).Get(PersonField::location), place) << "the tribe's officer stays where he was";
}

// A battle against the tribe's army that cannot be set up: the war does not
// take place. The tribe keeps its army and units, the converted copy is
// freed, and the force's army dissolves into its city, its officers there.
TEST_F(WarPhasesTest, ATribesWarWhoseBattleIsNotSetUpSendsTheForcesArmyHomeAndTheTribeKeepsItsArmy) {
    TribeArmyAtTheDefendersCity();
    const int32_t defender = war.armySlots[10];
    std::vector<int32_t> marching;
    for (int s = 0; s < kArmyUnitSlots; ++s)
        if (const int32_t o = Army(defender).GetUnitId(s); o >= 0) marching.push_back(o);
    ASSERT_FALSE(marching.empty());
    const int32_t tribePlace = Person(war.mainUnits[1]).Get(PersonField::location);
    const int32_t cityTroops = City(war.targetCity).Get(CityField::troops);
    int64_t armyTroops = Army(defender).Get(GunzeiField::amount12);  // the reserve and the units' troops
    for (int32_t o : marching) armyTroops += Unit(o).Get(ButaiField::troops);
    ASSERT_GT(armyTroops, 0);

    battle::SetBattleArenaBytes(4096);  // no battlefield fits
    CHeadlessMonthScreenProvider provider;
    MonthScreen screen(provider);
    RunFirstWarPhase(*db, war.defenderForce, screen);
    battle::SetBattleArenaBytes(kArena);

    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    EXPECT_TRUE(Shown(11371)) << "the armies met";
    EXPECT_TRUE(Army(defender).IsFree()) << "the force's army went home";
    for (int a = 0; a < 42; ++a)
        EXPECT_TRUE(Army(a).IsFree() || Army(a).IsNone(GunzeiField::foreignDistrictId)) << "no converted army is left";
    const CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
    EXPECT_TRUE(foreign.IsInField());
    EXPECT_EQ(foreign.Get(ForeignerGunzeiField::unitIds, 1), war.mainUnits[1]);
    EXPECT_EQ(Person(war.mainUnits[1]).Get(PersonField::location), tribePlace);
    for (int32_t o : marching) {
        EXPECT_EQ(Person(o).GetCityId(), war.targetCity) << "officer " << o << " stands in the army's city";
        EXPECT_EQ(Unit(o).Get(ButaiField::troops), 0) << "officer " << o << "'s troops went into the city";
    }
    EXPECT_EQ(City(war.targetCity).Get(CityField::troops), std::min<int64_t>(cityTroops + armyTroops, 999999));
}

}  // namespace

namespace {

struct FoodCase {
    const char* name;
    bool winnersInAction;  // the winner's units are still in action
    int64_t winnerGain;    // what the winner's district gains
};

// Side 0 (troops 4000) beats side 1 (troops 6000) after the whole battle time:
// each share is troops x 5 x 9000 / 9000 / 10 = troops / 2 at a rate of 100.
TEST_F(WarPhasesTest, TheLosersFoodGoesToTheWinnersThatStillStand) {
    const FoodCase cases[] = {
        {"winners in action", true, 2000 + 3000},
        {"no winner left in action", false, 2000},
    };
    for (const FoodCase& c : cases) {
        Rebuild();
        SetSpectatorMode(true);
        Param(290, 1), Param(314, 0), Param(431, 100);  // a force rate of 100 percent
        WarSides sides = WarSidesOf();
        Army(sides[0]).SetRaw(Bits(14, 0, 20), 4000);
        Army(sides[10]).SetRaw(Bits(14, 0, 20), 6000);
        Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
        Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
        if (!c.winnersInAction)
            for (int32_t id : war.mainUnits) Unit(id).Set(ButaiField::unitState, 1);
        CDistrict& winner =
            *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(Army(sides[0]).Get(GunzeiField::districtId)));
        CDistrict& loser =
            *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(Army(sides[10]).Get(GunzeiField::districtId)));
        winner.Set(DistrictField::food, 100000);
        loser.Set(DistrictField::food, 100000);
        WarBattleReport report;
        report.time = 900000;
        report.timeLimit = 900000;
        ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 1, 0, report);
        EXPECT_EQ(winner.Get(DistrictField::food), 100000 + c.winnerGain) << c.name;
        EXPECT_EQ(loser.Get(DistrictField::food), 100000) << c.name << ": the loser's share is taken";
        EXPECT_EQ(GetLastAfterBattleRecord().totals[0][3], c.winnerGain) << c.name;
    }
}

// The battle's unit table and counter amounts decide the outcome: the winner's
// slots share the loser's pool by their units' battle values (a unit outside
// the table counts nothing), a surviving unit's equipment count goes back to
// its army and is cleared, and only a city the battle marked as attacked loses
// facility value.
TEST_F(WarPhasesTest, TheBattlesUnitTableAndAmountsDecideCountersEquipmentAndDamage) {
    struct Case {
        const char* name;
        bool flagged;   // a further battle flag is set
        bool attacked;  // the battle marked the city as attacked
    };
    const Case cases[] = {{"plain", false, false}, {"routed and attacked", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        SetSpectatorMode(true);
        WarSides sides = WarSidesOf(true);
        Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
        Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
        CCity& city = *db->GetCityElement().GetCity(static_cast<uint32_t>(war.targetCity));
        city.Set(CityField::troops, 0);
        city.Set(CityField::wounded, 0);
        city.Set(CityField::publicOrder, 500);
        Param(982, 40), Param(983, 40);
        const int32_t escape = PickEscapeCity(*db, war.targetCity);
        WarBattleReport report = FullTimeReport();
        report.firstAmount = {0, 4000};  // side 1's pool, taken on a side-0 win
        report.secondAmount = {0, 0};
        report.flags = {0, c.flagged ? 1 : 0};
        report.cityAttacked = c.attacked ? 1 : 0;
        // Leading army: units worth 300 in all, the first with equipment; the
        // supporting army: its first unit worth 100, its second outside the table.
        const CGunzei& lead = Army(sides[0]);
        const CGunzei& support = Army(sides[1]);
        const int32_t equipped = lead.GetUnitId(0);
        ASSERT_GE(equipped, 0);
        ASSERT_GE(support.GetUnitId(0), 0);
        for (int u = 0; u < 6; ++u)
            if (const int32_t o = lead.GetUnitId(u); o >= 0) Unit(o).Set(ButaiField::unitState, 0);
        for (int u = 0; u < 6; ++u)
            if (const int32_t o = support.GetUnitId(u); o >= 0) Unit(o).Set(ButaiField::unitState, 0);
        report.units.push_back({equipped, 500, 300});
        report.units.push_back({support.GetUnitId(0), 0, 100});
        Unit(equipped).Set(ButaiField::formation, 2);
        Unit(equipped).Set(ButaiField::startTroops, 700);
        const int32_t untabled = support.GetUnitId(1);
        if (untabled >= 0) {
            Unit(untabled).Set(ButaiField::formation, 3);
            Unit(untabled).Set(ButaiField::startTroops, 900);
        }
        ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 1, 0, report);
        const AfterBattleRecord& r = GetLastAfterBattleRecord();
        ASSERT_EQ(r.side0Won, 1);
        const int64_t A = (escape < 0 || c.flagged) ? 4000 : 0;
        EXPECT_EQ(r.totals[0][4], A * 300 / 400) << "the leading army's first gain";
        EXPECT_EQ(r.totals[1][4], A * 100 / 400) << "the supporting army's first gain";
        EXPECT_EQ(Unit(equipped).Get(ButaiField::startTroops), 0) << "the equipment went back to the army";
        if (untabled >= 0) {
            EXPECT_EQ(Unit(untabled).Get(ButaiField::startTroops), 900) << "no table entry: skipped";
        }
        EXPECT_EQ(city.Get(CityField::publicOrder), c.attacked ? 460 : 500);
    }
}


// Every soldier of the world: the cities' troops and wounded and the armies' in the field
// (their units' troops and wounded and their two pools).
int64_t SoldiersOfTheWorld(CGameData& db) {
    int64_t n = 0;
    for (uint32_t c = 0; c < 40; ++c)
        if (const CCity* city = db.GetCityElement().GetCity(c); city && city->IsValid())
            n += int64_t{city->Get(CityField::troops)} + city->Get(CityField::wounded);
    for (uint32_t a = 0; a < 42; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army || IsFieldNone(GunzeiField::leaderId, army->Get(GunzeiField::leaderId))) continue;
        n += int64_t{army->Get(GunzeiField::amount12)} + army->Get(GunzeiField::reserveTroops);
        for (int slot = 0; slot < kArmyUnitSlots; ++slot)
            if (const int32_t u = army->GetUnitId(slot); u >= 0)
                if (const CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(u)))
                    n += std::max(0, unit->Get(ButaiField::troops)) + std::max(0, unit->Get(ButaiField::wounded));
    }
    return n;
}

// The soldiers and wounded a taken city still held go over to the winners, who bring them
// into the city in their army's pools: the city gives them up, so the garrison is counted
// once, and the war makes no soldier out of nothing. The battle's own amounts are 0 here;
// what the winners' shares leave over by rounding stays in the city.
TEST_F(WarPhasesTest, ATakenCitysGarrisonGoesOverToTheWinnersOnce) {
    struct Case {
        const char* name;
        int32_t troops, wounded;
    };
    const Case cases[] = {{"troops", 50000, 0}, {"troops and wounded", 31001, 7003}, {"an empty city", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        SetSpectatorMode(true);
        WarSides sides = WarSidesOf(true);
        Army(sides[0]).SetRaw(Bits(15, 0, 2), 0);
        Army(sides[10]).SetRaw(Bits(15, 0, 2), 1);
        for (const int32_t a : {sides[0], sides[1]})
            for (int u = 0; u < 6; ++u)
                if (const int32_t o = Army(a).GetUnitId(u); o >= 0) Unit(o).Set(ButaiField::unitState, 0);
        CCity& city = City(war.targetCity);
        city.Set(CityField::troops, c.troops);
        city.Set(CityField::wounded, c.wounded);
        WarBattleReport report = FullTimeReport();
        report.firstAmount = {0, 0};
        report.secondAmount = {0, 0};
        report.flags = {0, 0};
        // The leading army's units are worth three times the supporting army's.
        report.units.push_back({Army(sides[0]).GetUnitId(0), 0, 300});
        report.units.push_back({Army(sides[1]).GetUnitId(0), 0, 100});
        const int64_t before = SoldiersOfTheWorld(*db);
        const int32_t winner = Army(sides[0]).GetForceId();
        ASSERT_NE(winner, city.GetForceId());
        ApplyWarOutcome(*db, nullptr, sides, war.targetCity, 1, 0, report);
        const AfterBattleRecord& r = GetLastAfterBattleRecord();
        ASSERT_EQ(r.side0Won, 1);
        EXPECT_EQ(r.totals[0][4] + r.totals[1][4], c.troops * 300 / 400 + c.troops * 100 / 400)
            << "the winners' shares of the garrison";
        EXPECT_EQ(r.totals[0][5] + r.totals[1][5], c.wounded * 300 / 400 + c.wounded * 100 / 400)
            << "the winners' shares of the wounded";
        EXPECT_EQ(SoldiersOfTheWorld(*db), before) << "no soldier made or lost";
        EXPECT_EQ(city.GetForceId(), winner) << "the city changed hands";
    }
}
}  // namespace

namespace {

TEST_F(WarPhasesTest, AnOverwhelmingAttackerTakesTheCityInBattle) {
    // Ten soldiers a unit and no reserve behind them: a reserve would stand
    // for the camp, and a camp falls at its first strike, whoever strikes it.
    for (int32_t id : war.defenderUnits) Unit(id).SetRaw(ButaiField::troops, 10);
    Army(war.armySlots[10]).SetRaw(GunzeiField::amount12, 0);
    const int32_t attackerDistrict = Army(war.armySlots[0]).Get(GunzeiField::districtId);
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    FightSecondPhase();
    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    ASSERT_EQ(r.winner[0], 1) << "ten soldiers a unit cannot hold the city";
    EXPECT_EQ(DistrictOfCity(war.targetCity), attackerDistrict) << "the city changed hands";
    EXPECT_EQ(ForceOfDistrict(DistrictOfCity(war.targetCity)), war.attackerForce);
    EXPECT_TRUE(Shown(5363));
    // The defenders are held, fallen or back in a city: none is left in an army.
    std::vector<int32_t> defenders = war.defenderUnits;
    defenders.push_back(war.defenderStrategist);
    for (int32_t id : defenders) {
        const CPerson& p = Person(id);
        const int32_t place = p.Get(PersonField::location);
        EXPECT_FALSE(place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast) << "officer " << id;
    }
    // A taken strategist is held, unless the winner recruited him in the taken city.
    if (r.strategistCaptured[1] != 0) {
        const CPerson& strategist = Person(war.defenderStrategist);
        EXPECT_TRUE(strategist.IsPrisoner() ||
                    (strategist.IsServing() && strategist.GetForceId() == war.attackerForce &&
                     strategist.GetCityId() == war.targetCity));
    }
}

}  // namespace

// --- the armies the sortie commands send into the war phases ---------------------------

namespace {

// The choices in use during one test, put back afterwards.
class ChoicesScope {
public:
    explicit ChoicesScope(IWarSortieChoices* c) : old_(SetWarSortieChoices(c)) {}
    ~ChoicesScope() { SetWarSortieChoices(old_); }

private:
    IWarSortieChoices* old_;
};

constexpr int32_t kArmyCount = static_cast<int32_t>(CGunzeiElement::kCapacity);

int32_t CountArmies(CGameData& db) {
    int32_t n = 0;
    for (int32_t a = 0; a < kArmyCount; ++a)
        if (!db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a))->IsFree()) ++n;
    return n;
}

}  // namespace

class WarSortiesTest : public WarPhasesTest {
protected:
    // The defender has no army yet: its units stand in the fought city again.
    void DefenderWithoutArmy() {
        CGunzei& a = Army(war.armySlots[10]);
        for (int s = 0; s < kArmyUnitSlots; ++s) a.Set(GunzeiField::unitIds, -1, s);
        a.Set(GunzeiField::adjutantId, -1);
        a.SetRaw(GunzeiField::leaderId, 0xFFFu);
        // Their records say so too, as a loaded game's relink reads them.
        for (int32_t id : war.defenderUnits) {
            Person(id).Set(PersonField::location, war.targetCity);
            AddOfficerToCity(*db, id, war.targetCity, 1);
        }
        Person(war.defenderStrategist).Set(PersonField::location, war.targetCity);
        AddOfficerToCity(*db, war.defenderStrategist, war.targetCity, 1);
        City(war.targetCity).Set(CityField::troops, 20000);
        District(war.targetCity).Set(DistrictField::food, 200000);
    }
    CDistrict& District(int32_t city) {
        return *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(DistrictOfCity(city)));
    }
    // The attacker's officers standing in other cities come to its city.
    void GatherAttackerOfficers() {
        for (int32_t id = 0; id < kPersonCount; ++id) {
            CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            int32_t city = -1;
            if (!p || p->GetForceId() != war.attackerForce ||
                ClassifyPlaceCode(p->Get(PersonField::location), &city) != PlaceKind::City || city == war.attackerCity)
                continue;
            RemoveOfficerFromCity(*db, id, city, 1);
            AddOfficerToCity(*db, id, war.attackerCity, 1);
        }
    }
    CForce& Force(int32_t f) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(f)); }
    // A city beside the battle city held by a third force that may send an army there, given
    // troops and food to send one: its force and the city. Where no third force holds a city
    // beside the battle, one of those cities (not the attacker's) is handed to one with its
    // officers.
    bool ThirdForceCityBesideTheBattle(int32_t& third, int32_t& asked) {
        third = asked = -1;
        const auto isThird = [&](int32_t f) { return f >= 0 && f != war.attackerForce && f != war.defenderForce; };
        int32_t thirdDistrict = -1, handed = -1;
        for (int32_t c = 0; c < 40 && thirdDistrict < 0; ++c)
            if (isThird(City(c).GetForceId())) thirdDistrict = City(c).Get(CityField::district);
        for (int i = 0; i < CityField::neighbours.count && asked < 0; ++i) {
            const int32_t n = City(war.targetCity).Get(CityField::neighbours, i);
            if (n < 0 || n >= 40) continue;
            if (!isThird(City(n).GetForceId())) {
                if (handed < 0 && n != war.attackerCity) handed = n;
                continue;
            }
            asked = n;
        }
        if (asked < 0 && handed >= 0 && thirdDistrict >= 0) {
            TransferCityToDistrict(*db, handed, thirdDistrict, 1, 1, 1, nullptr);
            if (isThird(City(handed).GetForceId())) asked = handed;
        }
        if (asked < 0) return false;
        third = City(asked).GetForceId();
        City(asked).Set(CityField::troops, 20000);
        District(asked).Set(DistrictField::food, 200000);
        int32_t reason = 0;
        return CheckSortieAllowed(*db, war.defenderForce, asked, &reason, 1) != 0;
    }
    // The city's force's AI finds the defender's city held by another force:
    // the first army of the defender's force standing at the city, -1 none.
    int32_t DefenderArmyAt(int32_t city) {
        for (int32_t a = 0; a < kArmyCount; ++a)
            if (!Army(a).IsFree() && Army(a).GetForceId() == war.defenderForce && Army(a).Get(GunzeiField::cityId) == city)
                return a;
        return -1;
    }
};

TEST_F(WarSortiesTest, SumArmyTroopsCountsOnlyArmiesThatExist) {
    Army(0).Set(GunzeiField::amount14, 6000);
    Army(2).Set(GunzeiField::amount14, 4100);
    const int32_t a0 = 6000;
    const int32_t a2 = 4100;
    struct Case {
        std::vector<int32_t> ids;
        int64_t sum;
    };
    const Case cases[] = {
        {{}, 0}, {{0}, a0}, {{0, 2}, int64_t{a0} + a2}, {{0, -1, 99, 41, 2}, int64_t{a0} + a2}, {{0, 0}, 2 * int64_t{a0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SumArmyTroops(*db, c.ids), c.sum) << c.ids.size();
}

TEST_F(WarSortiesTest, TheAiDepartureCityIsTheStrongestWithTheLastCandidateKeptOnATie) {
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < 40 && cities.size() < 3; ++c)
        if (c != war.targetCity) cities.push_back(c);
    struct Case {
        std::array<int32_t, 3> troops;
        int32_t chosen;  // index into cities
    };
    const Case cases[] = {
        {{500, 900, 900}, 2}, {{900, 500, 500}, 0}, {{100, 100, 100}, 2}, {{100, 300, 200}, 1},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < 3; ++i) City(cities[i]).Set(CityField::troops, c.troops[i]);
        EXPECT_EQ(PickAiDepartureCity(*db, cities, false, war.targetCity), cities[static_cast<std::size_t>(c.chosen)]);
    }
    EXPECT_EQ(PickAiDepartureCity(*db, std::vector<int32_t>{}, false, war.targetCity), -1);
    EXPECT_EQ(PickAiDepartureCity(*db, std::vector<int32_t>{77, -1}, true, war.targetCity), -1);
}

// Missing records and an army with no room send nothing and show nothing.
TEST_F(WarSortiesTest, NothingIsSentForMissingRecordsOrAFullArmy) {
    const int32_t before = CountArmies(*db);
    const int32_t units = Army(0).CountUnits();
    Param(52, units);  // no free slot in the attacker's main army
    struct Case {
        const char* name;
        int kind;
        int32_t army;
        int32_t city;
    };
    const Case cases[] = {
        {"full army, reinforcement", 1, 0, war.attackerCity},
        {"full army, support", 3, 0, war.attackerCity},
        {"missing army", 1, 40, war.attackerCity},
        {"missing city", 1, 1, 77},
        {"interception of a missing army", 2, 40, war.targetCity},
        {"interception from a missing city", 2, 0, -1},
    };
    for (const Case& c : cases) {
        messages.entries.clear();
        int32_t out = 123;
        int32_t r = -1;
        if (c.kind == 1) r = RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, c.city, c.army);
        if (c.kind == 2) r = RunInterceptionSortie(*db, c.army, {}, c.city, &out);
        if (c.kind == 3) r = RunSupportSortie(*db, 2, war.targetCity, &out, c.city, c.army, {});
        EXPECT_EQ(r, kWarSortieNone) << c.name;
        EXPECT_EQ(out, 123) << c.name << ": the output keeps the caller's value";
        EXPECT_TRUE(messages.entries.empty()) << c.name;
        EXPECT_EQ(CountArmies(*db), before) << c.name;
    }
}

// The AI's interception: as many units as the parameter allows, never more
// troops than the city had, the city's troops charged.
TEST_F(WarSortiesTest, AnInterceptionLaunchesAnArmyWithinTheUnitAndTroopBudgets) {
    for (int32_t maxUnits : {1, 2, 3}) {
        Rebuild();
        DefenderWithoutArmy();
        Param(53, maxUnits);
        const int32_t cityTroops = City(war.targetCity).Get(CityField::troops);
        int32_t out = -5;
        ASSERT_EQ(RunInterceptionSortie(*db, war.armySlots[0], {}, war.targetCity, &out), kWarSortieLaunched)
            << maxUnits;
        ASSERT_GE(out, 0);
        const CGunzei& a = Army(out);
        EXPECT_EQ(a.GetForceId(), war.defenderForce);
        EXPECT_EQ(a.Get(GunzeiField::cityId), war.targetCity);
        EXPECT_GE(a.CountUnits(), 1);
        EXPECT_LE(a.CountUnits(), maxUnits) << maxUnits;
        EXPECT_LE(a.Get(GunzeiField::amount14), cityTroops);
        EXPECT_EQ(City(war.targetCity).Get(CityField::troops), cityTroops - a.Get(GunzeiField::amount14));
    }
}

// The interception's reinforcement city: of the battle city's neighbours
// that may send support, those of the battle city's own force come before an
// ally's, measured against the battle city whatever city an earlier sort
// left as its reference.
TEST_F(WarSortiesTest, TheInterceptionsReinforcementIsTheOwnForcesNeighbourBeforeAnAllys) {
    // What earlier sorts left as the reference city: none, the ally's city, the own city.
    for (const int leftover : {0, 1, 2}) {
        SCOPED_TRACE(leftover);
        Rebuild();
        DefenderWithoutArmy();
        Param(53, 1);
        // Two neighbours of the battle city without the attacker's: the
        // first stays the defender's, the second goes to an allied force.
        std::vector<int32_t> near;
        for (int i = 0; i < 6; ++i) {
            const int32_t n = City(war.targetCity).Get(CityField::neighbours, i);
            if (n >= 0 && n < 40 && City(n).GetForceId() == war.defenderForce) near.push_back(n);
        }
        ASSERT_GE(near.size(), 2u);
        const int32_t own = near[0], allied = near[1];
        int32_t allyDistrict = -1;
        for (uint32_t d = 0; d < 40 && allyDistrict < 0; ++d) {
            const CDistrict* district = db->GetDistrictElement().GetDistrict(d);
            const int32_t f = district ? district->Get(DistrictField::force) : -1;
            if (district && district->IsValid() && f >= 0 && f != war.defenderForce && f != war.attackerForce)
                allyDistrict = static_cast<int32_t>(d);
        }
        ASSERT_GE(allyDistrict, 0);
        City(allied).Set(CityField::district, allyDistrict);
        db->RelinkGameData();
        const int32_t ally = City(allied).GetForceId();
        Force(ally).Set(ForceField::allianceMonths, 12, war.defenderForce);
        // Neither above 10000 troops; the ally's city has more.
        City(own).Set(CityField::troops, 5000);
        City(allied).Set(CityField::troops, 8000);
        for (const int32_t c : {own, allied}) District(c).Set(DistrictField::food, 200000);
        SetSortReferenceCity(leftover == 0 ? -1 : leftover == 1 ? allied : own);
        int32_t out = -5;
        ASSERT_EQ(RunInterceptionSortie(*db, war.armySlots[0], {}, war.targetCity, &out), kWarSortieLaunched);
        ASSERT_GE(out, 0);
        EXPECT_EQ(Army(out).Get(GunzeiField::requestCityId), own);
    }
}

// A reinforcement from the army's own force: the departure city is the
// given one; the launched army marches on the battle city.
TEST_F(WarSortiesTest, AReinforcementFromTheArmysOwnForceMarchesOnTheBattleCity) {
    City(war.attackerCity).Set(CityField::troops, 20000);
    District(war.attackerCity).Set(DistrictField::food, 200000);
    GatherAttackerOfficers();
    Param(53, 6);
    Param(52, Army(0).CountUnits() + 2);
    int32_t out = -5;
    ASSERT_EQ(RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, war.attackerCity, 0),
              kWarSortieLaunched);
    const CGunzei& a = Army(out);
    EXPECT_EQ(a.GetForceId(), war.attackerForce);
    EXPECT_EQ(a.Get(GunzeiField::targetCityId), war.targetCity);
    EXPECT_EQ(a.Get(GunzeiField::requestCityId), war.attackerCity);
    EXPECT_LE(a.CountUnits(), 2) << "no more units than the reinforced army has room for";
}

// The player's departure-city list: closing it asks whether to refuse; a
// "no" shows the list again, a "yes" leaves the output at -1.
TEST_F(WarSortiesTest, ThePlayerWhoClosesTheListAndConfirmsTheRefusalSendsNothing) {
    // A third force, the player's, holds the asked city beside the battle city, which may send
    // an army there.
    int32_t third = -1;
    int32_t asked = -1;
    ASSERT_TRUE(ThirdForceCityBesideTheBattle(third, asked));
    Force(third).Set(ForceField::isPlayer, 1);
    Param(53, 6);
    Param(52, Army(0).CountUnits() + 2);
    ASSERT_EQ(FreeUnitSlots(*db, 0), 2);
    struct Case {
        int kind;  // 1 reinforcement, 3 support
        std::deque<bool> answers;
        int32_t lists;
        int32_t refusal;
    };
    const Case cases[] = {
        {1, {true}, 1, kMsgRefuseReinforcement},
        {1, {false, false, true}, 3, kMsgRefuseReinforcement},
        {3, {true}, 1, kMsgRefuseSupport},
        {3, {false, true}, 2, kMsgRefuseSupport},
    };
    for (const Case& c : cases) {
        CScriptedWarSortieChoices choices;
        choices.answers = c.answers;
        ChoicesScope scope(&choices);
        const int32_t before = CountArmies(*db);
        int32_t out = 7;
        const int32_t r = c.kind == 1 ? RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, asked, 0)
                                      : RunSupportSortie(*db, 2, war.targetCity, &out, asked, 0, {});
        EXPECT_EQ(r, kWarSortieNone);
        EXPECT_EQ(out, -1) << "the refusal is the caller's -1";
        EXPECT_EQ(choices.listsShown, c.lists);
        EXPECT_EQ(choices.asked, std::deque<int32_t>(static_cast<std::size_t>(c.lists), c.refusal));
        EXPECT_EQ(CountArmies(*db), before);
        EXPECT_TRUE(Shown(kMsgFreeUnitSlots)) << "the player's force is told the free unit slots";
    }
}

// When no city of the player's force beside the battle city may send an army, he gets no
// empty list of departure cities: he hears that the asked city cannot join the battle, with
// the refusal's reason, and nothing is sent (the caller's output kept).
TEST_F(WarSortiesTest, WithNoCityBesideTheBattleThatMaySendThePlayerIsToldSoInsteadOfAnEmptyList) {
    int32_t third = -1, beside = -1;
    ASSERT_TRUE(ThirdForceCityBesideTheBattle(third, beside));
    Force(third).Set(ForceField::isPlayer, 1);
    Param(53, 6);
    Param(52, Army(0).CountUnits() + 2);
    // The city beside the battle has fewer troops than a sortie needs.
    Param(31, 1000);
    City(beside).Set(CityField::troops, 999);
    int32_t reason = 0;
    ASSERT_FALSE(CheckSortieAllowed(*db, war.defenderForce, beside, &reason, 1));
    ASSERT_EQ(reason, 4);
    // A city of the same force away from the battle.
    int32_t away = -1;
    for (int32_t c = 0; c < 40 && away < 0; ++c) {
        bool neighbour = false;
        for (int i = 0; i < CityField::neighbours.count; ++i)
            neighbour |= City(war.targetCity).Get(CityField::neighbours, i) == c;
        if (c != beside && !neighbour && City(c).GetForceId() == third) away = c;
    }
    ASSERT_GE(away, 0) << "the force holds a city away from the battle";
    struct Case {
        int kind;  // 1 reinforcement, 3 support
        bool fromBeside;
    };
    const Case cases[] = {{1, true}, {3, true}, {1, false}, {3, false}};
    const RuleRequestFormatter old = SetRuleRequestFormatter(&MessageIdAndNumber);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.fromBeside ? " beside" : " away"));
        const int32_t asked = c.fromBeside ? beside : away;
        messages.entries.clear();
        CScriptedWarSortieChoices choices;
        ChoicesScope scope(&choices);
        const int32_t before = CountArmies(*db);
        int32_t out = 7;
        const int32_t r = c.kind == 1 ? RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, asked, 0)
                                      : RunSupportSortie(*db, 2, war.targetCity, &out, asked, 0, {});
        EXPECT_EQ(r, kWarSortieNone);
        EXPECT_EQ(out, 7);
        EXPECT_EQ(choices.listsShown, 0) << "no list of departure cities";
        EXPECT_TRUE(choices.asked.empty()) << "no refusal to confirm";
        std::vector<std::string> texts;
        for (const auto& e : messages.entries) texts.push_back(e.text);
        EXPECT_EQ(texts, std::vector<std::string>{std::to_string(kMsgNoDepartureCity) + " #4"});
        EXPECT_EQ(CountArmies(*db), before);
    }
    SetRuleRequestFormatter(old);
}

// A cancel of a must-confirm dialog loops until the player confirms (10672)
// or decides.
TEST_F(WarSortiesTest, ACancelOfAMustConfirmDialogLoopsUntilConfirmedOrDecided) {
    // The attacker's own city in the player's ruler district.
    Force(war.attackerForce).Set(ForceField::isPlayer, 1);
    const CDistrict& d = District(war.attackerCity);
    ASSERT_TRUE(d.IsRulerDistrict()) << "the attacker's city lies in its ruler's district";
    GatherAttackerOfficers();
    City(war.attackerCity).Set(CityField::troops, 20000);
    Param(53, 6);
    Param(52, Army(0).CountUnits() + 3);
    ASSERT_EQ(FreeUnitSlots(*db, 0), 3);
    const int32_t officer = [&] {
        std::vector<int32_t> ids(kPersonCount, -1);
        return ListCityOfficersForCommand(*db, war.attackerCity, 1, ids) > 0 ? ids[0] : -1;
    }();
    ASSERT_GE(officer, 0) << "an officer to send";
    struct Case {
        std::deque<int32_t> orders;
        std::deque<bool> answers;
        int32_t result;
        int32_t dialogs;
    };
    const Case cases[] = {
        {{IWarSortieChoices::kCancelled}, {true}, kWarSortieNone, 1},
        {{IWarSortieChoices::kCancelled, IWarSortieChoices::kCancelled}, {false, true}, kWarSortieNone, 2},
        {{IWarSortieChoices::kCancelled, IWarSortieChoices::kDecided}, {false}, kWarSortieLaunched, 2},
    };
    for (const Case& c : cases) {
        CScriptedWarSortieChoices choices;
        choices.orders = c.orders;
        choices.answers = c.answers;
        choices.decidedOfficer = officer;
        choices.decidedTroops = 300;
        ChoicesScope scope(&choices);
        int32_t out = -5;
        EXPECT_EQ(RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, war.attackerCity, 0), c.result);
        EXPECT_EQ(choices.dialogsShown, c.dialogs);
        EXPECT_EQ(choices.lastMaxUnits, 3) << "the dialog offers the army's free unit slots";
        EXPECT_EQ(choices.lastForm.screenId, kSortieDialogScreenWar);
        EXPECT_EQ(choices.lastForm.helpTopic, kSortieDialogHelp);
        EXPECT_EQ(choices.lastForm.cancel, SortieDialogCancel::Confirming) << "the cancel warns that it needs confirming";
        EXPECT_EQ(choices.punitiveDialogs, 0);
        for (int32_t m : choices.asked) EXPECT_EQ(m, kMsgConfirmCancel);
        if (c.result == kWarSortieLaunched) {
            ASSERT_GE(out, 0);
            EXPECT_EQ(Army(out).Get(GunzeiField::leaderId), officer);
        } else {
            EXPECT_EQ(out, -5);
        }
    }
}

// While the program closes, a must-confirm dialog's cancel ends the reinforcement
// even when the confirmation says no, and nothing is launched.
TEST_F(WarSortiesTest, AClosingProgramEndsTheMustConfirmLoopAtOnce) {
    Force(war.attackerForce).Set(ForceField::isPlayer, 1);
    GatherAttackerOfficers();
    City(war.attackerCity).Set(CityField::troops, 20000);
    Param(53, 6);
    Param(52, Army(0).CountUnits() + 3);
    for (const bool closing : {false, true}) {
        CScriptedWarSortieChoices choices;
        choices.orders = {IWarSortieChoices::kCancelled, IWarSortieChoices::kCancelled};
        choices.answers = {false, true};
        choices.closing = closing;
        ChoicesScope scope(&choices);
        const int32_t before = CountArmies(*db);
        int32_t out = -5;
        EXPECT_EQ(RunReinforcementSortie(*db, war.targetCity, &out, war.attackerForce, war.attackerCity, 0),
                  kWarSortieNone);
        EXPECT_EQ(choices.dialogsShown, closing ? 1 : 2) << closing;
        EXPECT_EQ(out, -5);
        EXPECT_EQ(CountArmies(*db), before);
    }
}

// The player's interception: the dialog on the interception banner without a
// cancel, offered again after a cancel until decided; the decided order marches
// with the player's officer. A closing program ends the loop after one dialog.
TEST_F(WarSortiesTest, ThePlayersInterceptionHasNoCancelAndAClosingProgramSendsNothing) {
    struct Case {
        std::deque<int32_t> orders;
        bool closing;
        int32_t result;
        int32_t dialogs;
    };
    const Case cases[] = {
        {{IWarSortieChoices::kCancelled, IWarSortieChoices::kDecided}, false, kWarSortieLaunched, 2},
        {{IWarSortieChoices::kDecided}, false, kWarSortieLaunched, 1},
        {{IWarSortieChoices::kCancelled, IWarSortieChoices::kDecided}, true, kWarSortieNone, 1},
    };
    for (const Case& c : cases) {
        Rebuild();
        DefenderWithoutArmy();
        Force(war.defenderForce).Set(ForceField::isPlayer, 1);
        ASSERT_TRUE(District(war.targetCity).IsRulerDistrict()) << "the defended city lies in its ruler's district";
        Param(53, 4);
        std::vector<int32_t> ids(kPersonCount, -1);
        ASSERT_GT(ListCityOfficersForCommand(*db, war.targetCity, 2, ids), 0);
        CScriptedWarSortieChoices choices;
        choices.orders = c.orders;
        choices.closing = c.closing;
        choices.decidedOfficer = ids[0];
        choices.decidedTroops = 1000;
        ChoicesScope scope(&choices);
        const int32_t before = CountArmies(*db);
        int32_t out = -5;
        EXPECT_EQ(RunInterceptionSortie(*db, war.armySlots[0], {}, war.targetCity, &out), c.result);
        EXPECT_EQ(choices.dialogsShown, c.dialogs);
        EXPECT_EQ(choices.lastForm.screenId, kSortieDialogScreenIntercept);
        EXPECT_EQ(choices.lastForm.cancel, SortieDialogCancel::None);
        EXPECT_EQ(choices.lastMaxUnits, 4);
        if (c.result == kWarSortieLaunched) {
            ASSERT_GE(out, 0);
            EXPECT_EQ(Army(out).Get(GunzeiField::leaderId), ids[0]);
            EXPECT_EQ(Army(out).CountUnits(), 1) << "the player's composition, not the AI's";
        } else {
            EXPECT_EQ(out, -5);
            EXPECT_EQ(CountArmies(*db), before) << "a closing program sends nothing";
        }
    }
}

TEST_F(WarSortiesTest, TheProgramsChooserIsTheSortieCommands) {
    InstallWarSorties();
    EXPECT_EQ(SetWarArmyChooser(nullptr), &ChooseWarSupportArmies);
}

// In a game of AI forces only, an attacked city without an army sends one
// out, and the war is fought as a battle; without the sortie commands the
// city is taken without one.
TEST_F(WarSortiesTest, AnAttackedCitySendsAnInterceptionArmyAndABattleIsFought) {
    for (const bool sorties : {false, true}) {
        Rebuild();
        DefenderWithoutArmy();
        SetSpectatorMode(true);
        SetSystemOption(SysOption::OtherBattles, 1);
        SetWarArmyChooser(sorties ? &ChooseWarSupportArmies : nullptr);
        messages.entries.clear();
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, war.attackerForce, screen);
        EXPECT_EQ(battle::GetWarBattleResults().fought, sorties ? 1 : 0) << sorties;
        EXPECT_EQ(Shown(10709), sorties) << "the defender's sortie is announced";
        EXPECT_EQ(Shown(5311), !sorties) << "the city is occupied without a battle";
    }
}

namespace {

// The defender's interception as a sortie command launches it: the officers
// below, each with 2000 troops of the troop type below and 1000 in reserve.
// The fought city's amounts right after the launch are noted.
std::vector<int32_t> g_interceptors;
int32_t g_interceptorType = -1;
std::array<int32_t, kCityAmountKinds> g_amountsAfterSortie{};
int32_t InterceptionChooser(CGameData& db, int32_t kind, int32_t, int32_t fought, int32_t requesting,
                            std::array<int32_t, 9>& out) {
    const CGunzei* approaching = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(requesting));
    if (kind != 2 || !approaching) return 0;
    SortieOrder order;
    InitSortiePlan(order);
    order.kind = kSortieIntercept;
    order.sourceCity = fought;
    order.armyA = requesting;
    order.targetForce = approaching->GetForceId();
    order.reserveTroops = 1000;
    for (std::size_t i = 0; i < g_interceptors.size() && i < order.units.size(); ++i)
        order.units[i] = {g_interceptors[i], g_interceptorType, 2000, 0};
    out[0] = LaunchSortie(db, order);
    const CCity& c = *db.GetCityElement().GetCity(static_cast<uint32_t>(fought));
    for (int k = 0; k < kCityAmountKinds; ++k) g_amountsAfterSortie[static_cast<std::size_t>(k)] = c.GetAmount(k);
    return out[0] >= 0 ? 1 : 0;
}

}  // namespace

// A war whose battle cannot be set up (no room for the battlefield, or a
// damaged battlefield) does not take place: the defender's interception army
// gives back what its launch took (troops, equipment, food) and its officers
// stand where they stood before; the attacking army dissolves into the city
// it set out from. The war leaves no officer place or list at odds that was
// not so before.
TEST_F(WarSortiesTest, AWarWhoseBattleIsNotSetUpLeavesTheDefenderAsBeforeAndSendsTheAttackerHome) {
    Rebuild();
    DefenderWithoutArmy();
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    SetWarArmyChooser(&InterceptionChooser);
    // The defenders lead troops that carry equipment, and the city holds it.
    g_interceptorType = -1;
    for (uint32_t t = 0; t < 18 && g_interceptorType < 0; ++t)
        if (const CHeika* h = db->GetHeikaElement().GetHeika(t); h && h->GetCategory() >= 2)
            g_interceptorType = static_cast<int32_t>(t);
    ASSERT_GE(g_interceptorType, 0);
    g_interceptors = war.defenderUnits;
    for (int k = 2; k < kCityAmountKinds; ++k) City(war.targetCity).SetAmount(k, 50000);
    // The fixture's world is not the rebuild's to the letter: what the war
    // leaves is checked against what it found.
    InvariantReport before;
    CheckOfficerPlaces(*db, before);
    CheckDerivedLists(*db, before);
    const CCity& city = City(war.targetCity);
    const int32_t troops = city.Get(CityField::troops), wounded = city.Get(CityField::wounded);
    std::array<int32_t, kCityAmountKinds> amounts{};
    for (int k = 0; k < kCityAmountKinds; ++k) amounts[static_cast<std::size_t>(k)] = city.GetAmount(k);
    const int32_t food = District(war.targetCity).Get(DistrictField::food);
    std::vector<std::pair<int32_t, int32_t>> defenderPlaces;
    for (int32_t id = 0; id < kPersonCount; ++id)
        if (const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            p && p->IsValid() && p->GetForceId() == war.defenderForce)
            defenderPlaces.emplace_back(id, p->Get(PersonField::location));
    const int32_t attacker = war.armySlots[0];
    std::vector<int32_t> attackers;
    for (int s = 0; s < kArmyUnitSlots; ++s)
        if (const int32_t o = Army(attacker).GetUnitId(s); o >= 0) attackers.push_back(o);

    battle::SetBattleArenaBytes(4096);  // no battlefield fits
    CHeadlessMonthScreenProvider provider;
    MonthScreen screen(provider);
    RunSecondWarPhase(*db, war.attackerForce, screen);
    battle::SetBattleArenaBytes(kArena);

    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    ASSERT_TRUE(Shown(10709)) << "the defender sent an army out";
    EXPECT_EQ(DefenderArmyAt(war.targetCity), -1) << "the interception army went home";
    EXPECT_TRUE(Army(attacker).IsFree()) << "the attacking army went home";
    EXPECT_EQ(city.Get(CityField::troops), troops);
    EXPECT_EQ(city.Get(CityField::wounded), wounded);
    EXPECT_NE(g_amountsAfterSortie, amounts) << "the sortie took equipment along";
    g_interceptors.clear();
    for (int k = 0; k < kCityAmountKinds; ++k)
        EXPECT_EQ(city.GetAmount(k), amounts[static_cast<std::size_t>(k)]) << "amount " << k;
    EXPECT_EQ(District(war.targetCity).Get(DistrictField::food), food) << "the launch's food came back";
    for (const auto& [id, place] : defenderPlaces)
        EXPECT_EQ(Person(id).Get(PersonField::location), place) << "officer " << id;
    for (int32_t o : attackers)
        EXPECT_EQ(Person(o).GetCityId(), war.attackerCity) << "officer " << o << " stands in the attacker's city";
    InvariantReport after;
    CheckOfficerPlaces(*db, after);
    CheckDerivedLists(*db, after);
    for (const std::string& f : after.failures)
        EXPECT_NE(std::find(before.failures.begin(), before.failures.end(), f), before.failures.end()) << f;
    EXPECT_LE(after.total, before.total);
}

TEST_F(WarSortiesTest, AWarWithTheDefendersSortieRunTwiceGivesOneSaveBody) {
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    auto run = [&] {
        Rebuild();
        DefenderWithoutArmy();
        SetWarArmyChooser(&ChooseWarSupportArmies);
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, war.attackerForce, screen);
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
        return SaveBody();
    };
    const std::vector<uint8_t> first = run();
    EXPECT_EQ(run(), first);
}

// A war fought after another game's battle in the same process gives the save
// body it gives when it comes first: the other game (built in the program's
// database, years on, with its own salt, as a game loaded before would be)
// leaves nothing this war's battle draws from.
TEST_F(WarSortiesTest, AWarAfterAnotherGamesBattleGivesWhatItGivesFirst) {
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    const auto fight = [&] {
        Rebuild();
        DefenderWithoutArmy();
        SetWarArmyChooser(&ChooseWarSupportArmies);
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, war.attackerForce, screen);
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
        return SaveBlocks();
    };
    const std::vector<std::vector<uint8_t>> first = fight();
    // The other game stays in the program's database until the test ends.
    struct ClearOnExit {
        ~ClearOnExit() { GetGameData().Clear(); }
    } clear;
    {
        CGameData& other = GetGameData();
        other.Clear();
        CWorldBuilder world(StandardWorldOptions());
        world.Build(other);
        other.ResetGameData();
        const WarFixture otherWar = BuildWarFixture(other, world, {});
        ASSERT_GE(otherWar.targetCity, 0);
        other.SetProgress(ProgressField::monthCounter, 37);
        other.SetProgress(ProgressField::gameSalt, 4321);
        battle::GetWarBattleResults() = battle::WarBattleResults{};
        SetupBattleFromWar(other, otherWar.armySlots.data(), otherWar.plans.data(), -1, -1, mapCode, 1, 0, 0);
        ASSERT_EQ(battle::GetWarBattleResults().fought, 1) << "the other game's battle was fought";
    }
    EXPECT_EQ(DifferingBlocks(first, fight()), "");
}

namespace {

// A game saved before the war and loaded again fights the same war: the save
// body after it is the one of the game played straight on.
TEST_F(WarSortiesTest, AGameSavedBeforeTheWarAndLoadedFightsTheSameWar) {
    CWorldFolders folders;
    SetSpectatorMode(true);
    SetSystemOption(SysOption::OtherBattles, 1);
    const auto war = [&] {
        SetWarArmyChooser(&ChooseWarSupportArmies);
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, this->war.attackerForce, screen);
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
        return SaveBlocks();
    };
    Rebuild();
    DefenderWithoutArmy();
    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("SaveDat_05.VXR", file));
        const bool blocks = db->SaveGameData(file);
        ASSERT_TRUE(FinishSaveFile(file) && blocks);
    }
    const std::vector<uint8_t> saved = SaveBody();
    const std::vector<std::vector<uint8_t>> straight = war();
    Rebuild();  // a fresh game, then the save read over it
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_05.VXR"));
        const LoadResult r = db->LoadGameData(file);
        CloseSaveFile(file);
        ASSERT_EQ(r, LoadResult::Ok);
    }
    db->RelinkGameData();
    ASSERT_EQ(FirstDifferentByte(SaveBody(), saved), saved.size()) << "the save was read back whole";
    const std::vector<std::vector<uint8_t>> reloaded = war();
    EXPECT_EQ(DifferingBlocks(straight, reloaded), "");
}

}  // namespace

namespace {

// The same war fought in two processes of this test program gives the same
// save body: nothing the war reads comes from addresses or hash order. Each
// child (told by the environment where to write) runs only this test, from a
// fresh process, and writes its body; the parent compares the two.
TEST_F(WarSortiesTest, AWarFoughtInTwoProcessesGivesTheSameSaveBody) {
    const char* childOut = std::getenv("VEXOR_WAR_BODY_OUT");
    if (childOut && *childOut) {
        SetSpectatorMode(true);
        SetSystemOption(SysOption::OtherBattles, 1);
        Rebuild();
        DefenderWithoutArmy();
        SetWarArmyChooser(&ChooseWarSupportArmies);
        CHeadlessMonthScreenProvider provider;
        MonthScreen screen(provider);
        RunSecondWarPhase(*db, war.attackerForce, screen);
        ASSERT_EQ(battle::GetWarBattleResults().fought, 1);
        const std::vector<uint8_t> body = SaveBody();
        std::ofstream out(childOut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        ASSERT_TRUE(out.good());
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<uint8_t>> bodies;
    for (int child = 0; child < 2; ++child) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("vexor-war-body-" + std::to_string(::getpid()) + "-" + std::to_string(child));
        ASSERT_EQ(::setenv("VEXOR_WAR_BODY_OUT", file.c_str(), 1), 0);
        int status = -1;
        const int spawned = platform::RunProgramAndWait(
            self, {self, "--gtest_filter=WarSortiesTest.AWarFoughtInTwoProcessesGivesTheSameSaveBody"}, &status);
        ::unsetenv("VEXOR_WAR_BODY_OUT");
        ASSERT_EQ(spawned, 0);
        ASSERT_EQ(status, 0) << "child " << child;
        std::ifstream in(file, std::ios::binary);
        bodies.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::filesystem::remove(file);
        ASSERT_GT(bodies.back().size(), 0u);
    }
    ASSERT_EQ(bodies[0].size(), bodies[1].size());
    EXPECT_EQ(FirstDifferentByte(bodies[0], bodies[1]), bodies[0].size()) << "first differing byte of the save body";
}

}  // namespace

namespace {

// The player's council for a war he does not lead: answers a plan and keeps the force it
// was asked for.
struct PlanChoosingScreens final : IWarScreens {
    int32_t RunPlayerCouncil(CGameData&, int32_t force, const WarSides&) override {
        askedForces.push_back(force);
        return plan;
    }
    void BeginShownBattle() override {}
    void EndShownBattle() override {}
    void ShowAfterBattle(const AfterBattleRecord&) override {}
    int32_t DecideCapturedRuler(CGameData&, int32_t, int32_t) override { return -1; }
    int32_t plan = -1;
    std::vector<int32_t> askedForces;
};

// The battle runner between the war and the battle driver: keeps the set-up's plans.
WarBattleRunner g_realRunner = nullptr;
std::array<int32_t, 2> g_setupPlans{-9, -9};
int32_t g_runs = 0;
int32_t RecordingRunner(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                        const WarBattleArgs& args) {
    g_setupPlans = {setup.secretPlan[0], setup.secretPlan[1]};
    ++g_runs;
    return g_realRunner ? g_realRunner(db, setup, slots, args) : 0;
}

}  // namespace

// For a war of the player's force whose ruler does not lead any of its armies, the plan his
// council picks is the one the battle is set up with; a computer force's council is never asked.
TEST_F(WarPhasesTest, ThePlanThePlayerPicksForAWarHeDoesNotLeadReachesTheBattlesSetUp) {
    struct Case {
        const char* name;
        bool playerAttacker;
        int32_t answer;    // the council's answer
        int32_t expected;  // the attacker's plan in the set-up; -2: the AI's own decision
    };
    const Case cases[] = {
        {"a picked plan", true, 12, 12},
        {"another picked plan", true, 30, 30},
        {"no valid plan: the battle goes without one", true, -1, -1},
        {"a computer force is not asked", false, 12, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        ReturnArmyToCity(*db, war.armySlots[1], -1, 1);
        SetSpectatorMode(false);
        SetSystemOption(SysOption::OtherBattles, 0);
        // The attacker's force is the player's, its army from a district its ruler does not lead.
        CForce& attacker = *db->GetForceElement().GetForce(static_cast<uint32_t>(war.attackerForce));
        attacker.Set(ForceField::isPlayer, c.playerAttacker ? 1 : 0);
        db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Set(ForceField::isPlayer, 0);
        CDistrict& d = *db->GetDistrictElement().GetDistrict(
            static_cast<uint32_t>(Army(war.armySlots[0]).Get(GunzeiField::districtId)));
        const int32_t ruler = attacker.Get(ForceField::ruler);
        if (d.Get(DistrictField::viceroy) == ruler) d.Set(DistrictField::viceroy, -1);
        ASSERT_FALSE(war::IsRulerLedArmy(*db, war.armySlots[0]));
        const int32_t aiPlan = DecideAiCouncilTactic(*db, war.armySlots[0], war.targetCity);
        PlanChoosingScreens screens;
        screens.plan = c.answer;
        SetWarScreens(&screens);
        // The quick battle is chosen when asked.
        messages.answers = {0, 0, 0, 0};
        g_runs = 0;
        g_setupPlans = {-9, -9};
        g_realRunner = SetWarBattleRunner(&RecordingRunner);
        FightSecondPhase();
        SetWarBattleRunner(g_realRunner);
        SetWarScreens(nullptr);
        ASSERT_EQ(g_runs, 1) << "one battle was set up";
        if (c.playerAttacker) {
            ASSERT_EQ(screens.askedForces.size(), 1u);
            EXPECT_EQ(screens.askedForces[0], war.attackerForce);
            EXPECT_EQ(g_setupPlans[0], c.expected);
        } else {
            EXPECT_TRUE(screens.askedForces.empty());
            EXPECT_EQ(g_setupPlans[0], aiPlan);
        }
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
    }
}
