/*
 * Fights out the wars of one force's turn in two passes: first its armies already standing in
 * their target city meet a foreign army there, then its armies attack the cities they aim at. A
 * pass collects army ids, fills a WarSides array with the attacking side from index 0 and the
 * defending side from index 10, and hands it to FightWar. FightWar takes a mode from
 * DecideBattleMode, runs the battle if one is needed and settles the armies afterwards. A nonzero
 * game state or a false result from FightWar ends the pass. InstallWarPhases hooks both passes
 * into the month turn.
 */
#include "strategy/turn/WarPhases.h"

#include <algorithm>

#include "battle/driver/BattleDriver.h"
#include "battle/setup/WarSetup.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/system/SystemRecord.h"
#include "rules/core/RuleRequest.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/military/SortiePlanChoice.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/MonthTurns.h"
#include "strategy/turn/StrategySession.h"
#include "strategy/turn/WarShared.h"
#include "ui/SpectatorMode.h"

namespace {

CHeadlessWarScreens g_headlessScreens;
// Null selects the headless screens above, so GetWarScreens can return a reference at any time.
IWarScreens* g_screens = nullptr;

constexpr int32_t kMsgForeignEncounter = 11371;
constexpr int32_t kMsgBattleQuestion = 5312;
constexpr int32_t kMsgTargetOwnCity = 10691;
constexpr int32_t kMsgPlayerCityAttacked = 10692;
constexpr int32_t kMsgCityAttacked = 10693;
constexpr int32_t kCityGuardSpeaker = 1351;
constexpr int32_t kCityGuardVoice = 16;
// Limits the units weighed for an AI plan and also the unit slots copied from a foreign army.
constexpr int kCouncilUnits = 6;
constexpr int32_t kBattleResultNone = 7;  // the 3-bit result field when no battle set it
constexpr int32_t kMoraleMax = 120;

using namespace war;

// The plan the side takes into battle: the player's council for a player
// force whose ruler-led district has no army there, none when it has one,
// the AI's decision otherwise.
int32_t SideCouncil(CGameData& db, const WarSides& sides, int side, int32_t city) {
    const int32_t lead = sides[static_cast<std::size_t>(side * kWarSideSlots)];
    const CGunzei* army = ArmyOf(db, lead);
    if (!army) return -1;
    const int32_t force = army->GetForceId();
    const CForce* f = ForceOf(db, force);
    if (f && f->Get(ForceField::isPlayer) != 0) {
        // The whole side is searched, not just its lead, so a ruler-led army that came as support
        // also rules out a council.
        for (int i = 0; i < kWarSideSlots; ++i)
            if (IsRulerLedArmy(db, sides[static_cast<std::size_t>(side * kWarSideSlots + i)])) return -1;
        // The answer kCouncilByAi falls through to the AI decision below; any other answer is the
        // plan itself.
        const int32_t answer = GetWarScreens().RunPlayerCouncil(db, force, sides);
        if (answer != kCouncilByAi) return answer;
    }
    return DecideAiCouncilTactic(db, lead, city);
}

// Steps 6-16 of a battle of either phase: false when the phase must stop.
bool FightWar(CGameData& db, MonthScreen& screen, WarSides& sides, int32_t city, int32_t foreign) {
    const int32_t option = GetSystemOption(SysOption::OtherBattles);
    // A tribe's army cannot take a city without a holder: its copy would be
    // dissolved into the city with the tribe's officers. It goes back instead.
    const CCity* fought = CityOf(db, city);
    if (foreign != 0 && (!fought || fought->GetForceId() < 0)) {
        ReleaseUnfoughtWar(db, sides, foreign);
        ReloadOwners(screen.Map(), -1);
        return GetGameState() == 0;
    }
    // This call does more than choose: with no defending army it hands the city over itself and
    // returns 0, which skips both the battle and the outcome blocks below.
    const int32_t mode = DecideBattleMode(db, sides, screen.Map(), city, option);
    if (mode != 0 && sides[0] >= 0 && sides[10] >= 0) {
        if (mode == 1) GetWarScreens().BeginShownBattle();
        // Both plans are settled while the strategy screen is still open. The braces fix the
        // order, so side 0 decides before side 1.
        const std::array<int32_t, 2> plans{SideCouncil(db, sides, 0, city), SideCouncil(db, sides, 1, city)};
        screen.Close();
        EndStrategyPhase();
        GetWarScreens().ShowFrameBeforeBattle();
        // Cleared before the battle so that the abandoned and fought flags read below describe
        // this battle and not the previous one.
        battle::GetWarBattleResults() = battle::WarBattleResults{};
        PrepareWarBattle(db, sides.data(), plans.data(), mode == 1 ? 1 : 0, foreign);
        if (mode == 1) GetWarScreens().EndShownBattle();
        BeginStrategyPhase();
    }
    // The battle path closed the screen, so it is opened again here before the outcome needs the
    // map; after mode 0 it is normally still open.
    if (!screen.Map() && !screen.Open(db, -1)) return false;
    // Tested ahead of the outcome, so an abandoned battle changes no armies or cities here.
    if (battle::GetWarBattleResults().abandoned != 0) {
        RequestReturnToTitle();
        return false;
    }
    if (mode == 1 || mode == 2) {
        if (battle::GetWarBattleResults().fought != 0) {
            ApplyWarOutcome(db, screen.Map(), sides, city, mode, foreign, LastWarBattleReport());
        } else {
            // The battle was not set up (its cause is logged where it failed).
            GetErrLog().Writef("war for city %d not fought: its armies go back to the cities they set out from\n",
                               city);
            ReturnUnfoughtWarArmies(db, sides, foreign);
        }
    }
    ReloadOwners(screen.Map(), -1);
    // The state is read before the music starts and again after it, so a change during either step
    // stops the phase.
    if (GetGameState() != 0) return false;
    PlayStrategyBgm(db);
    return GetGameState() == 0;
}

}  // namespace

// Returns the previous pointer so that a caller can put it back later. Ownership stays with the
// caller, and the object must outlive its use here.
IWarScreens* SetWarScreens(IWarScreens* screens) {
    IWarScreens* old = g_screens;
    g_screens = screens;
    return old;
}

IWarScreens& GetWarScreens() { return g_screens ? *g_screens : g_headlessScreens; }

// Armies from districts whose viceroy is the force's ruler come first, and ids ascend within each
// group. If armies 3, 5 and 8 belong to the force and only 5 is in such a district, the result is
// 5, 3, 8. An unknown force gives an empty list.
std::vector<int32_t> GatherWarArmies(CGameData& db, int32_t force, bool firstPhase) {
    std::vector<int32_t> led, others;
    const CForce* f = ForceOf(db, force);
    if (!f) return led;
    const int32_t ruler = f->Get(ForceField::ruler);
    for (int32_t g = 0; g < kArmyCount; ++g) {
        const CGunzei* army = ArmyOf(db, g);
        if (!army || army->GetForceId() != force) continue;
        // The first pass takes just the armies that stand in their target city; the second pass
        // applies no such filter.
        if (firstPhase && army->Get(GunzeiField::cityId) != army->Get(GunzeiField::targetCityId)) continue;
        const CDistrict* d = DistrictOf(db, army->Get(GunzeiField::districtId));
        (d && d->Get(DistrictField::viceroy) == ruler ? led : others).push_back(g);
    }
    led.insert(led.end(), others.begin(), others.end());
    return led;
}

// Packs up to six units that still have troops and asks ChooseSortiePlan about them. Slots holding
// 500, 0 and 300 troops give a count of 2 and a total of 800. Returns -1 when no unit has troops
// or no plan is chosen.
int32_t DecideAiCouncilTactic(CGameData& db, int32_t armyId, int32_t cityId) {
    const CGunzei* army = ArmyOf(db, armyId);
    if (!army) return -1;
    std::array<int32_t, kCouncilUnits> officers{};
    int32_t count = 0;
    int32_t troops = 0;
    for (int slot = 0; slot < kArmyUnitSlots && count < kCouncilUnits; ++slot) {
        const int32_t id = army->GetUnitId(slot);
        const CButai* unit = UnitOf(db, id);
        if (!unit || unit->Get(ButaiField::troops) <= 0) continue;
        officers[static_cast<std::size_t>(count++)] = id;
        troops += unit->Get(ButaiField::troops);
    }
    if (count == 0) return -1;
    SortiePlanChoice choice;
    const CCity* city = CityOf(db, cityId);
    // The span ends at count, so the zero-filled rest of the array is not taken for unit ids.
    if (!ChooseSortiePlan(db, &choice, std::span<const int32_t>(officers.data(), static_cast<std::size_t>(count)), 0,
                          count, troops, city, -1, army, 0, 0))
        return -1;
    return choice.plan;
}

// Copies the first foreign army in the field at this city into a free army record, so that the
// battle code can treat it like any other army. Returns the new index, or -1 with nothing written
// when there is no such army or no free record.
int32_t CreateArmyFromForeignArmy(CGameData& db, int32_t cityId) {
    if (!CityOf(db, cityId)) return -1;
    CForeignerGunzei* foreign = nullptr;
    for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity && !foreign; ++a) {
        CForeignerGunzei* f = db.GetForeignerGunzeiElement().GetForeignerGunzei(a);
        if (f && f->IsInField() && f->Get(ForeignerGunzeiField::cityId) == cityId) foreign = f;
    }
    if (!foreign) return -1;
    CGunzei* army = db.GetGunzeiElement().FindFreeGunzei();
    if (!army) return -1;
    army->Set(GunzeiField::leaderId, foreign->Get(ForeignerGunzeiField::leaderId));
    const int32_t stands = foreign->Get(ForeignerGunzeiField::cityId);
    army->Set(GunzeiField::cityId, stands);
    army->Set(GunzeiField::targetCityId, stands);
    army->Set(GunzeiField::districtId, -1);
    army->Set(GunzeiField::adjutantId, -1);
    army->Set(GunzeiField::foreignDistrictId, foreign->Get(ForeignerGunzeiField::foreignDistrictId));
    army->SetRaw(kArmyFirstCount, static_cast<uint32_t>(foreign->Get(kArmyFirstCount)));
    army->SetRaw(kArmySecondCount, static_cast<uint32_t>(foreign->Get(kArmySecondCount)));
    army->SetRaw(kArmyTroops, static_cast<uint32_t>(foreign->Get(kArmyTroops)));
    army->SetRaw(kArmyRouteValue, static_cast<uint32_t>(foreign->Get(kArmyRouteValue)));
    const uint32_t result = static_cast<uint32_t>(foreign->Get(kArmyResult));
    // The value 7 is kept because it means no result; anything else is capped at 2, so 1 stays 1
    // and 5 becomes 2.
    army->SetRaw(kArmyResult, result == kBattleResultNone ? result : std::min<uint32_t>(result, 2));
    // The cast comes before the cap, so a negative value would turn into a huge one and end up as
    // 120.
    army->SetRaw(kArmyMorale, std::min<uint32_t>(static_cast<uint32_t>(foreign->Get(kArmyMorale)), kMoraleMax));
    // Slots past the sixth are set to -1, which overwrites whatever the reused record held there.
    for (int slot = 0; slot < kArmyUnitSlots; ++slot)
        army->Set(GunzeiField::unitIds, slot < kCouncilUnits ? foreign->Get(ForeignerGunzeiField::unitIds, slot) : -1,
                  slot);
    return army->GetIndex();
}

// True only when another existing force holds the city and the attacker may target it. Otherwise
// the army is sent back to the city in its cityId field, with a message only if it is ruler-led,
// so the caller must drop that army. An unknown city or army gives false and moves nothing.
bool CheckAttackTarget(CGameData& db, int32_t cityId, int32_t force, int32_t armyId) {
    const CCity* city = CityOf(db, cityId);
    const CGunzei* army = ArmyOf(db, armyId);
    if (!city || !army) return false;
    const int32_t owner = city->GetForceId();
    const CForce* attacker = ForceOf(db, force);
    if (owner >= 0 && owner != force && ForceOf(db, owner) && attacker && attacker->CanTargetForce(owner)) return true;
    if (IsRulerLedArmy(db, armyId)) {
        RuleRequest r(kMsgTargetOwnCity);
        r.Tag(RecordKind::City, cityId, 0);
        ShowRuleRequest(db, r);
    }
    ReturnArmyToCity(db, armyId, army->Get(GunzeiField::cityId), 0);
    return false;
}

int32_t DecideBattleMode(CGameData& db, const WarSides& sides, IForceMap* map, int32_t cityId, int32_t option) {
    // Copied up front because the capture below changes the records, while SettleCapturedRulers
    // still needs the officers as they were.
    const WarOfficerCopy copy = CopyWarOfficers(db, sides);
    const CCity* city = CityOf(db, cityId);
    if (!city || city->GetForceId() < 0 || !ArmyOf(db, sides[10])) {
        const CGunzei* attacker = ArmyOf(db, sides[0]);
        const int32_t force = attacker ? attacker->GetForceId() : -1;
        ReloadOwners(map, force);
        RefreshLabels(map);
        if (GetGameState() == 0) ShowOccupation(db, map, cityId, force);
        std::vector<int32_t> prisoners;
        // Chosen once, before the city changes hands, so that the transfer and the capture work
        // with the same escape city.
        const int32_t escape = PickEscapeCity(db, cityId);
        if (attacker) TransferCapturedCity(db, map, sides, cityId, attacker->Get(GunzeiField::districtId), escape, prisoners);
        for (int32_t id : sides) AddArmyFoodToDistrict(db, id, 0);
        ApplyCityCapture(db, map, sides, escape, cityId, 0);
        SettleCapturedRulers(db, CapturedRulers{}, copy);
        return 0;
    }
    bool playerLed = false, playerOther = false;
    // Both sides and their support slots are scanned, so one supporting army is enough to set a
    // flag.
    for (int32_t id : sides) {
        const CGunzei* army = ArmyOf(db, id);
        const CDistrict* d = army ? DistrictOf(db, army->Get(GunzeiField::districtId)) : nullptr;
        if (!d) continue;
        if (d->IsRulerDistrict())
            playerLed = true;
        else if (d->IsPlayerDistrict())
            playerOther = true;
    }
    if (IsSpectatorMode()) return option != 0 ? 1 : 2;
    if (playerLed) return 2;
    // Once spectator mode and playerLed are ruled out, option 0 always asks. Option 1 asks only if
    // playerOther is set, and 2 or more never asks.
    if (!playerOther && option != 0) return 1;
    if (playerOther && option >= 2) return 1;
    RuleRequest r(kMsgBattleQuestion);
    return AskRuleRequestYesNo(db, r) == 1 ? 1 : 2;
}

// The foreign army takes the attacking side and the force's own army defends, with at most one
// supporting army beside it.
void RunFirstWarPhase(CGameData& db, int32_t force, MonthScreen& screen) {
    for (int32_t id : GatherWarArmies(db, force, true)) {
        if (GetGameState() != 0) return;
        const CGunzei* army = ArmyOf(db, id);
        // The id list was made before the loop, and an earlier battle may have removed this army
        // since.
        if (!army) continue;
        const int32_t city = army->Get(GunzeiField::targetCityId);
        if (!CityOf(db, city)) continue;
        const int32_t defender = CreateArmyFromForeignArmy(db, city);
        if (!ArmyOf(db, defender)) continue;
        RuleRequest r(kMsgForeignEncounter);
        r.Tag(RecordKind::City, city, 0).Tag(RecordKind::Gunzei, id, 0).Tag(RecordKind::Gunzei, defender, 1);
        ShowRuleRequest(db, r);
        const int32_t ally = GatherFirstPhaseSupport(db, id, city, screen.Map());
        WarSides sides;
        sides.fill(kNoArmy);
        sides[0] = defender;
        sides[10] = id;
        sides[11] = ally;
        // The final 1 marks a foreign war, which lets FightWar release the foreign army if the
        // city has no holder.
        if (!FightWar(db, screen, sides, city, 1)) return;
    }
}

void RunSecondWarPhase(CGameData& db, int32_t force, MonthScreen& screen) {
    for (int32_t id : GatherWarArmies(db, force, false)) {
        if (GetGameState() != 0) return;
        const CGunzei* army = ArmyOf(db, id);
        if (!army) continue;
        const int32_t city = army->Get(GunzeiField::targetCityId);
        if (!CityOf(db, city)) continue;
        WarSides sides;
        sides.fill(kNoArmy);
        // On false the army has already been dealt with, so the loop just moves on.
        if (!CheckAttackTarget(db, city, force, id)) continue;
        DrawMarch(screen.Map(), army->Get(GunzeiField::cityId), city);
        // The spoken warning needs both a player's city and the speaker's officer record; without
        // either, the plain message is shown.
        if (IsPlayerForceCity(db, city) && OfficerOf(db, kCityGuardSpeaker)) {
            RuleRequest r(kMsgPlayerCityAttacked);
            r.Tag(RecordKind::Person, kCityGuardSpeaker, 0).Tag(RecordKind::City, city, 0);
            r.Tag(RecordKind::Gunzei, id, 0);
            SpeakWithVoice(db, r, kCityGuardSpeaker, kCityGuardVoice);
        } else {
            RuleRequest r(kMsgCityAttacked);
            r.Tag(RecordKind::City, city, 0).Tag(RecordKind::Gunzei, id, 0);
            ShowRuleRequest(db, r);
        }
        const int32_t attacker = army->GetForceId();
        if (!ForceOf(db, attacker)) continue;
        sides[0] = id;
        GatherAttackSupport(db, attacker, id, city, screen.Map(), sides);
        const int32_t defender = ChooseDefenderSortie(db, attacker, id, city);
        // With no defender, slot 10 keeps kNoArmy, and DecideBattleMode then lets the city fall
        // without a battle.
        if (defender >= 0) {
            sides[10] = defender;
            sides[11] = GatherDefenceSupport(db, defender, city, screen.Map());
        }
        if (!FightWar(db, screen, sides, city, 0)) return;
    }
}

void InstallWarPhases() {
    // Starts from the steps already installed and replaces two of them, so the others survive the
    // call.
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.firstWarPhase = &RunFirstWarPhase;
    steps.secondWarPhase = &RunSecondWarPhase;
    SetMonthTurnSteps(steps);
}
