/*
 * Runs a war battle from its setup to the strategic records it changes. RunWarBattle clears the
 * shared WarBattleResults, records the starting units and lets BattleDriver play the battle:
 * resolved at once under a banner, frame by frame on a screen, or resolved behind the loading
 * view. ApplyBattleResults then settles the losers' fates as flags on the battle units, and
 * WriteBackBattleArmies copies those units, the pools and the city's defences into the game data.
 * That order matters because the second reads the flags and captured lists the first leaves. Both
 * read the harness's scene, so they must run before FreeBattleMemory.
 */
#include "battle/driver/BattleDriver.h"

#include <algorithm>

#include "battle/commands/ReplayFile.h"
#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/sound/BattleSound.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/Input.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/RuleMessages.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"

namespace battle {

namespace {

// Null selects the engine's own sink when a replay is written. The pointer is only stored here, so
// its owner must keep the sink alive while battles run.
IReplaySink* g_replaySink = nullptr;
// 0 stands for the default size, which GetBattleArenaBytes puts in its place.
std::size_t g_arenaBytes = 0;
HeadlessBattleScenes g_headlessScenes;
IBattleScenes* g_scenes = nullptr;

// Army words the write-back sets: the loser bits and the main armies' pools.
constexpr FieldSpec kArmyLoserBits = Bits(15, 0, 2);
constexpr FieldSpec kArmyReservePool = Bits(12, 0, 20);
constexpr FieldSpec kArmySecondPool = Bits(13, 0, 20);

constexpr int32_t kTroopsMax = 30000;
// Stays below 1048576, the first value a 20-bit pool field could no longer hold.
constexpr int32_t kPoolMax = 800000;

// Treats a null list as empty. The link to the next node is read after f returns, so f may change
// the unit but must not remove its node from the list.
template <typename F>
void ForEachUnit(const BtlList* list, F&& f) {
    for (BtlNode* n = list ? list->Head() : nullptr; n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
}

// The unit that holds `u` in its captured list, or null.
CUnitFormation* HolderOf(const UnitManager& units, const CUnitFormation& u) {
    // Slots are searched in index order and the first holder found wins. Units without contact
    // lists cannot hold anyone and are passed over.
    for (int32_t i = 0; i < kUnitSlots; ++i)
        if (CUnitFormation* v = units.GetActiveUnit(i); v && v != &u && v->contactLists &&
                                                      v->contactLists[kListCaptured].FindItem(&u))
            return v;
    return nullptr;
}

// Folds a negative id, an absent record and a freed record into null, so callers need a single
// test before using the army.
CGunzei* LiveArmy(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    CGunzei* army = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id));
    return army && !army->IsFree() ? army : nullptr;
}

// Slots 0 to 9 belong to side 0 and 10 to 19 to side 1, with the main armies at 0 and 10. A slot
// outside the table gives -1, which LiveArmy turns into null.
int32_t SlotArmy(std::span<const int32_t, 20> slots, int32_t slot) {
    return slot >= 0 && slot < 20 ? slots[static_cast<std::size_t>(slot)] : -1;
}

// Stores a durability the battle left into a city word unless the word holds
// none; true when the battle left less than the word held.
bool StoreDurability(CCity& city, const FieldSpec& f, int32_t i, int32_t value, int32_t low, int32_t maximum) {
    // The answer compares the battle's raw value with the old word, not what gets stored. With old
    // 500, value 0, low 1 and maximum 2000, the word becomes 1 and the answer is true. If the
    // maximum is below low, the maximum wins.
    const int32_t old = city.Get(f, i);
    if (IsFieldNone(f, old)) return false;
    city.Set(f, std::clamp(std::max(value, low), 0, std::max(maximum, 0)), i);
    return value < old;
}

// Every battle effect ends and every sound channel fades out.
constexpr int32_t kBattleSoundFadeMs = 500;
void StopBattleSounds(CBtlSceneManager& scene) {
    if (scene.soundManager) scene.soundManager->StopAll();
    StopAllSounds(kBattleSoundFadeMs);
}

// The messages of a war's end.
constexpr int32_t kMsgForcesFought = 5345;
constexpr int32_t kMsgKilled = 5346;
constexpr int32_t kMsgCaptured = 5347;
constexpr int32_t kMsgEscaped = 5348;
constexpr int32_t kMsgLoserForce = 5349;
constexpr int32_t kMsgLoserForeignForce = 6438;
constexpr int32_t kMsgHeldArmyForce = 5350;
constexpr int32_t kMsgHeldArmyForeignForce = 6439;
constexpr int32_t kMsgWounded = 6190;
// Killed / captured messages of the troop categories 2-6.
constexpr std::array<std::array<int32_t, 2>, 5> kCategoryFateMessages{
    {{5351, 5352}, {5353, 5354}, {5355, 5356}, {5357, 5358}, {5359, 5360}}};
// Treasures of this kind carry their owner out of a lost battle.
constexpr int32_t kEscapeTreasureKind = 4;

bool HasForce(const CGunzei* army) { return army && (army->GetForce() || army->GetForeignForce()); }

// A force or, with `foreign`, a foreign force named in tag slot `slot`.
RuleMessage& TagForce(RuleMessage& m, const CGunzei& army, bool foreign, int32_t slot) {
    return foreign ? m.Tag(RecordKind::ForeignerForce, army.GetForeignForceId(), slot)
                   : m.Tag(RecordKind::Force, army.GetForceId(), slot);
}

// The message of a loser's fate (FateMessageId) naming the officer and, for
// a troop category's message, the winner's force.
RuleMessage FateMessage(CGameData& db, const CUnitFormation& u, int32_t officer, int32_t fate,
                        const CGunzei* winner, bool loserForeign) {
    // A negative troop kind is raised to 0 first, since the cast to unsigned would otherwise make
    // it a huge index.
    const CHeika* kind = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(std::max(u.troopKind, 0)));
    const int32_t category = kind ? kind->GetCategory() : -1;
    RuleMessage m(FateMessageId(category, fate, loserForeign, u.troops));
    m.Tag(RecordKind::Person, officer, 0);
    // Ids from 5351 up are the troop category messages, which take the winner in tag slot 1. The
    // general fate messages, 5346 to 5348, lie below that bound and name just the officer.
    if (m.messageId >= kCategoryFateMessages[0][0] && winner) TagForce(m, *winner, winner->GetForce() == nullptr, 1);
    return m;
}

}  // namespace

// A category message needs a category of 2 to 6, a loser that is not foreign, troops left, and a
// fate of captured or killed. Category 3 captured reads row 1, column 1, giving 5354; the same
// unit with 0 troops gets the general 5347.
int32_t FateMessageId(int32_t category, int32_t fate, bool loserForeign, int32_t troops) {
    if (category >= 2 && category <= 6 && !loserForeign && troops > 0 && (fate == kFateCaptured || fate == kFateKilled))
        return kCategoryFateMessages[static_cast<std::size_t>(category - 2)][fate == kFateKilled ? 0 : 1];
    return fate == kFateCaptured ? kMsgCaptured : fate == kFateKilled ? kMsgKilled : kMsgEscaped;
}

// Answers -1 when there is no such strategist, 0 when he escapes and 1 when he is captured. He
// escapes if his side is still free, or if he owns an escape treasure and the distance computation
// from his army's city gives a positive result.
int32_t ResolveStrategistFate(CGameData& db, int32_t strategist, int32_t armyCity, bool sideStillFree, bool shown) {
    if (strategist < 0 || strategist >= 1500) return -1;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(strategist));
    if (!p) return -1;
    bool escapes = sideStillFree;
    if (!escapes) {
        bool treasure = false;
        for (const CItem* item = p->FirstItem(); item && !treasure; item = item->NextOwnedItem())
            treasure = item->Get(ItemField::itemKind) == kEscapeTreasureKind;
        std::array<int32_t, 40> distances{};
        // The distances are computed only when a treasure was found and the city id is valid; the
        // array itself is scratch space, as just the return value counts.
        escapes = treasure && armyCity >= 0 && ComputeCityDistances(db, armyCity, distances, 0, 0) > 0;
    }
    if (shown) ShowRuleMessage(db, RuleMessage(escapes ? kMsgEscaped : kMsgCaptured).Tag(RecordKind::Person, strategist, 0));
    return escapes ? 0 : 1;
}

// Names officers whose battle injury event is 1 while their person record still shows no injury.
// It therefore has to run before WriteBackBattleArmies, which stores the battle's injury in that
// same record and would silence the message.
int32_t AnnounceReturningOfficers(CGameData& db, const BtlList* allUnits) {
    int32_t announced = 0;
    ForEachUnit(allUnits, [&](const CUnitFormation& u) {
        const int32_t officer = u.entry ? u.entry->officer : -1;
        if (u.injuryEvent != 1 || officer < 0 || officer >= 1500) return;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
        if (!p || p->Get(PersonField::injury) != 0) return;
        ShowRuleMessage(db, RuleMessage(kMsgWounded).Tag(RecordKind::Person, officer, 0));
        ++announced;
    });
    return announced;
}

// Without a setup the banner keeps its default contents, yet the open hook is still called with
// it.
QuickBattleBanner StartQuickBattleBanner(CGameData& db, const BattleState& scene) {
    QuickBattleBanner b;
    if (scene.setup) {
        const int32_t player = GetPlayerForceId(db);
        for (std::size_t side = 0; side < 2; ++side) {
            b.leader[side] = scene.setup->leader[side];
            // Counts the troops on the field together with the side's reserve pool, so 12000
            // fielded and 3000 in reserve show as 15000.
            b.troops[side] = scene.fieldTroops[side] + scene.reservePool[side];
        }
        b.mapCode = scene.setup->mapCode;
        // Stops at the first side whose leader serves the player's force, so side 0 is taken if
        // both leaders do. If neither does, playerSide keeps its initial value.
        for (int32_t side = 0; side < 2 && b.playerSide < 0; ++side) {
            const int32_t leader = b.leader[static_cast<std::size_t>(side)];
            const CPerson* p = leader >= 0 && leader < 1500 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(leader)) : nullptr;
            if (p && player >= 0 && p->GetForceId() == player) b.playerSide = side;
        }
    }
    if (const QuickBattleBannerHooks* hooks = GetQuickBattleBannerHooks(); hooks && hooks->open) hooks->open(b);
    return b;
}

// Hides the battle windows before the banner opens, then leaves the rest to the overload that
// needs only the battle state.
QuickBattleBanner StartQuickBattleBanner(CGameData& db, CBtlSceneManager& scene) {
    scene.Presentation().ShowBattleWindows(false);
    return StartQuickBattleBanner(db, scene.state);
}

// Returns a set of marks: kCityDefencesHit when some stored defence ended lower than it began, and
// kCityMainGateBroken when a main gate fell. An unknown city gives 0 and nothing is written.
int32_t WriteBackBattlefieldCity(CGameData& db, const CBtlObjManager& objects, int32_t mapCode, int32_t cityId,
                                 bool attackerWon) {
    CCity* city = cityId >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!city) return 0;
    int32_t marks = 0;
    auto hit = [&](bool lost) {
        if (lost) marks |= kCityDefencesHit;
    };
    // A city has two sets of defence words. The map code picks the A set when it equals
    // battlefieldA, and the B set in every other case.
    const bool first = city->Get(CityField::battlefieldA) == mapCode;
    const FieldSpec& gates = first ? CityField::gateDefenceA : CityField::gateDefenceB;
    const FieldSpec& pass = first ? CityField::passDefenceA : CityField::passDefenceB;
    const FieldSpec& posts = first ? CityField::postDefenceA : CityField::postDefenceB;
    const FieldSpec& keep = first ? CityField::keepDefenceA : CityField::keepDefenceB;
    // The lowest durability stored for gates, pass and keep. When the defender held out it is 1,
    // so a gate beaten down to 0 is kept as 1; when the attacker won, an adjustable parameter
    // decides.
    const int32_t floor = attackerWon ? GetAdjustParamValue(215) : 1;
    int32_t gate = 0;
    for (const CBtlObjDoor* g : objects.gates) {
        if (!g) continue;
        if (g->mainGate) {
            hit(StoreDurability(*city, pass, 0, g->durability, floor, CityPassMaximum(db, *city)));
            // Tests the battle object rather than the city word, because the word has already been
            // raised to the floor and may no longer show that the gate fell.
            if (g->durability <= 0) marks |= kCityMainGateBroken;
        } else if (gate < 3) {
            // Gates fill words 0 to 2 in list order. Null entries and main gates use up no index,
            // so the list's order must match the order of the city's words.
            hit(StoreDurability(*city, gates, gate++, g->durability, floor, CityGateMaximum(db, *city)));
        }
    }
    int32_t post = 0;
    for (const CBtlObjFort* f : objects.forts) {
        if (!f) continue;
        // Fort types 0 to 5 go to the single keep word and types 6 to 8 to up to five post words
        // in list order. Posts use a floor of 1 whoever won, and other types are not stored.
        if (f->fortType >= 0 && f->fortType <= 5)
            hit(StoreDurability(*city, keep, 0, f->durability, floor, CityKeepMaximum(db, *city)));
        else if (f->fortType >= 6 && f->fortType <= 8 && post < 5)
            hit(StoreDurability(*city, posts, post++, f->durability, 1, CityPostMaximum(db, *city)));
    }
    return marks;
}

// Turns a battle tune into a sound number: 9 becomes 38, 7 becomes 39, and otherwise the
// situation's tune is offset by 14. RunBattle undoes this mapping, so the two must change
// together.
int32_t GetBattleBgm(CGameData& db, int32_t currentTune, int32_t playerSide, int32_t mapCode) {
    if (currentTune == 9) return 38;
    if (currentTune == 7) return 39;
    return 14 + BattleSituationTune(&db, playerSide, mapCode);
}

// One object shared by the whole program. It keeps the last battle's outcome until RunWarBattle
// resets it, so callers can read it after the driver is gone.
WarBattleResults& GetWarBattleResults() {
    static WarBattleResults results;
    return results;
}

// Only the first two armies of a side have entries: the main army from the side's base, the second
// from kBattleSupportEntry on. Slot 11 with unit 2 gives kBattleUnitEntriesPerSide +
// kBattleSupportEntry + 2, while slots 2 to 9 and 12 to 19 give -1.
int BattleUnitEntryIndex(int armySlot, int unitSlot) {
    if (armySlot < 0 || armySlot >= 20 || unitSlot < 0 || unitSlot >= 6) return -1;
    const int inSide = armySlot % 10;
    if (inSide > 1) return -1;
    return (armySlot / 10) * kBattleUnitEntriesPerSide + (inSide == 0 ? 0 : kBattleSupportEntry) + unitSlot;
}

// Must run before the battle, while the unit records still hold their starting values.
// WriteBackBattleArmies later finds the entries again by officer id and fills in the troops left.
void RecordBattleUnitTable(CGameData& db, std::span<const int32_t, 20> slots, WarBattleResults& results) {
    results.units.fill(BattleTableUnit{});
    for (int slot = 0; slot < 20; ++slot) {
        const CGunzei* army = LiveArmy(db, slots[static_cast<std::size_t>(slot)]);
        if (!army) continue;
        for (int u = 0; u < 6; ++u) {
            const int entry = BattleUnitEntryIndex(slot, u);
            const int32_t officer = army->GetUnitId(u);
            if (entry < 0 || officer < 0 || officer >= 1500) continue;
            const CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(officer));
            if (!unit) continue;
            BattleTableUnit& e = results.units[static_cast<std::size_t>(entry)];
            e.officer = officer;
            // Word 3's count: the unit's equipment count the outcome measures against.
            e.startEquipment = unit->Get(ButaiField::startTroops);
        }
    }
}

int32_t& BattleReplayCounter() {
    static int32_t counter = 0;
    return counter;
}

IBattleScenes& GetBattleScenes() { return g_scenes ? *g_scenes : g_headlessScenes; }
// Returns the scenes set before, null if the headless ones were in use, so a caller can put them
// back afterwards. Ownership stays with the caller.
IBattleScenes* SetBattleScenes(IBattleScenes* scenes) {
    IBattleScenes* old = g_scenes;
    g_scenes = scenes;
    return old;
}

namespace {
BattleScreenFactory g_screenFactory = nullptr;
}  // namespace

BattleScreenFactory SetBattleScreenFactory(BattleScreenFactory factory) {
    BattleScreenFactory previous = g_screenFactory;
    g_screenFactory = factory;
    return previous;
}
BattleScreenFactory GetBattleScreenFactory() { return g_screenFactory; }

void SetBattleReplaySink(IReplaySink* sink) { g_replaySink = sink; }
void SetBattleArenaBytes(std::size_t bytes) { g_arenaBytes = bytes; }
std::size_t GetBattleArenaBytes() { return g_arenaBytes ? g_arenaBytes : kBattleMainArenaBytes; }

BattleDriver::BattleDriver(CGameData& db, IBattleResources& resources, std::size_t arenaBytes)
    : db_(db), harness_(std::make_unique<BattleHarness>(db, resources, arenaBytes)) {}

// Frees again even after an explicit FreeBattleMemory, so the harness's Release has to tolerate
// repeated calls.
BattleDriver::~BattleDriver() { FreeBattleMemory(); }

// Answers 1 when the battle was fought and won in the sense of the final test, and 0 otherwise. A
// 0 also covers a battle that never started, which callers tell apart through SetupFailed and
// CouncilDeclined.
int32_t BattleDriver::RunBattle(BattleSetup& setup, const HarnessOptions& options) {
    setupFailed_ = false;
    setup_ = &setup;
    // Cleared before anything can set it, because a mark left from an earlier battle would drop
    // this one's replay and force its answer to 0.
    GetWarBattleResults().abandoned = 0;
    // The stamps go into the caller's setup before the start, and the same setup is later written
    // to the replay. Salt and month are cut to their low 16 bits.
    setup.version = kBattleSetupVersion;
    setup.salt = static_cast<uint16_t>(db_.GetProgress(ProgressField::gameSalt));
    setup.monthCounter = static_cast<uint16_t>(db_.GetProgress(ProgressField::monthCounter));
    HarnessOptions o = options;
    o.ai = 1;  // both sides are decided by the battle AI; the defender is placed by it
    // The council and the defending player's placement come first.
    if (!o.scenes) o.scenes = &GetBattleScenes();
    const bool quick = o.quick != 0;
    // A battle that is not quick is shown when the program has a screen for it, unless the
    // window is closing: then it is handed to the computer at once, its screen never made.
    screen_.reset();
    if (!quick && !IsQuitting())
        if (BattleScreenFactory factory = GetBattleScreenFactory()) screen_ = factory(db_, *harness_);
    if (screen_) {
        // The harness receives pointers into the screen here, before Start, so they are in place
        // for whatever Start presents. FreeBattleMemory has to detach them before the screen is
        // destroyed.
        harness_->SetPresentation(&screen_->Presentation());
        harness_->SetDirectionPresentation(screen_->DirectionPresentation());
    }
    const int32_t started = harness_->Start(setup, o);
    if (!started) {
        // A council the player called off is a battle not fought, not a failure.
        setupFailed_ = !harness_->CouncilDeclined();
        FreeBattleMemory();
        return 0;
    }
    CBtlSceneManager& scene = harness_->Scene();
    // A shown battle plays the tactics' cut-ins as the player set them.
    if (screen_) harness_->Units().cutInOption = GetTacticCutInOption();
    if (!quick) {
        const int32_t tune = GetBattleBgm(db_, scene.state.currentTune, o.playerSide, setup.mapCode);
        // Reverses GetBattleBgm's mapping to get a battle tune again: 38 gives 9, 39 gives 7, and
        // 17 gives 3.
        SetBattleBgm(scene.state, tune == 38 ? 9 : tune == 39 ? 7 : tune - 14);
    }
    if (quick) {
        StartQuickBattleBanner(db_, scene);
        scene.ResolveBattleFast(0);
        // The hooks are fetched anew after the battle, and open and close are each optional, so a
        // program may supply only one of them.
        if (const QuickBattleBannerHooks* hooks = GetQuickBattleBannerHooks(); hooks && hooks->close) hooks->close();
    } else if (screen_) {
        RunInteractive(scene);
    } else {
        // Without a screen the battle is handed to the computer at once: its
        // sounds end and the rest runs behind the loading view.
        StopBattleSounds(scene);
        ShowBattleLoadingView();
        scene.ResolveBattleFast(1);
        HideBattleLoadingView();
    }
    // The end: the battle's sounds stop and the cursor is the program's again.
    StopBattleSounds(scene);
    SetDefaultCursor();
    const BattleState& s = scene.state;
    // A battle the player gave up leaves no replay (and takes no slot).
    const int32_t slot = GetWarBattleResults().abandoned != 0 ? -1 : TakeReplaySlot(BattleReplayCounter());
    if (slot >= 0) {
        UnitManager& units = harness_->Units();
        // A replay that cannot be written is logged and nothing more; the battle's answer stays
        // the same.
        if (!WriteReplayFile(slot, setup, s.tickCount, &units.NormalLog(), &units.PauseLog(),
                             g_replaySink ? g_replaySink : GetEngineReplaySink()))
            GetErrLog().Writef("battle: the replay of slot %d was not written\n", slot);
    }
    // A battle given up was won by nobody.
    if (GetWarBattleResults().abandoned != 0) return 0;
    // The unsigned cast folds two tests into one: results 0, 1 and 2 give 0, while 3 and above
    // give 1, and so does a negative result, since -1 becomes 4294967295.
    return static_cast<uint32_t>(s.result) > 2u ? 1 : 0;
}

// Settles the losing units' fates, the strategists and the rout mark, telling each step when
// `shown` is set. Answers 0 if some losing unit had no valid officer, else 1, including for battle
// kinds other than 0, which it leaves untouched.
int32_t BattleDriver::ApplyBattleResults(std::span<const int32_t, 20> slots, bool shown) {
    BattleState& s = harness_->Scene().state;
    UnitManager& units = harness_->Units();
    if (!s.setup || s.kind != 0) return 1;
    const BattleSetup& setup = *s.setup;
    int32_t answer = 1;
    for (int32_t w = 0; w < 2; ++w) {
        if (!s.winner[static_cast<std::size_t>(w)]) continue;
        const int32_t l = 1 - w;
        const CGunzei* winnerArmy = LiveArmy(db_, SlotArmy(slots, 10 * w));
        const CGunzei* loserArmy = LiveArmy(db_, SlotArmy(slots, 10 * l));
        const bool loserForeign = loserArmy && loserArmy->GetForeignForce();
        // The winner's capturing unit: the last unit on the field up to its leader's.
        CUnitFormation* captor = nullptr;
        // With units A, leader B and C all on the field the walk stops at B. If B is off the field
        // it runs to the end and C becomes the captor, and with nobody on the field captor stays
        // null.
        for (BtlNode* n = units.GetUnitList(w)->Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            if (!u->IsOnField()) continue;
            captor = u;
            if (u->entry && u->entry->officer == setup.leader[static_cast<std::size_t>(w)]) break;
        }
        bool processed = false;
        if (!IsPracticeBattle(s)) {
            for (BtlNode* n = units.GetUnitList(l)->Head(); n; n = n->next) {
                auto* u = static_cast<CUnitFormation*>(n->item);
                if (u->flags & (kUnitKilled | kUnitEscaped)) continue;
                // A captive in some unit's list already has his fate and keeps it. One flagged as
                // captured whom nobody holds goes on, loses the flag below and is decided afresh.
                if ((u->flags & kUnitCaptured) && HolderOf(units, *u)) continue;
                if (s.foreignAttacker) continue;
                u->flags &= ~static_cast<uint32_t>(kUnitCaptured);
                // The line naming both forces is shown at most once, just ahead of the first fate,
                // as `processed` is still false only then.
                if (!processed && shown && HasForce(winnerArmy) && HasForce(loserArmy)) {
                    RuleMessage m(kMsgForcesFought);
                    TagForce(m, *winnerArmy, winnerArmy->GetForce() == nullptr, 0);
                    TagForce(m, *loserArmy, loserArmy->GetForce() == nullptr, 1);
                    ShowRuleMessage(db_, m);
                }
                processed = true;
                const int32_t officer = u->entry ? u->entry->officer : -1;
                if (officer < 0 || !db_.GetPersonElement().GetPerson(static_cast<uint32_t>(officer))) {
                    GetErrLog().Writef("battle result: unit %d has no officer; left as it was\n", u->unitIndex);
                    answer = 0;
                    continue;
                }
                const int32_t fate = DecideLeaderFate(*u, false, false);
                if (shown) ShowRuleMessage(db_, FateMessage(db_, *u, officer, fate, winnerArmy, loserForeign));
                // The fate is merged in as flag bits, so the kFate values have to agree with the
                // unit flags that WriteBackBattleArmies reads.
                u->flags |= static_cast<uint32_t>(fate) | kUnitOut;
                // Killed units enter the list as well as captured ones. HolderOf finds the captor
                // through it during the write-back; without a captor the unit keeps its fate but
                // gets no army link.
                if (fate != kFateEscaped && captor && captor->contactLists)
                    captor->contactLists[kListCaptured].Add(0, u, false);
            }
        }
        // The loser's strategist: free while his side still stands on the field.
        WarBattleResults& r = GetWarBattleResults();
        // Cleared first because the block below is skipped when a foreign attacker beat a foreign
        // loser, and its answer of -1 for no strategist must also count as not captured.
        r.strategistCaptured[static_cast<std::size_t>(l)] = 0;
        if (!(s.foreignAttacker && loserForeign)) {
            bool sideStillFree = false;
            // Runs after the fates above were set; a single unit still on the field is enough to
            // let the strategist go free.
            ForEachUnit(units.GetUnitList(l), [&](const CUnitFormation& u) { sideStillFree |= u.IsOnField(); });
            const int32_t city = loserArmy ? loserArmy->Get(GunzeiField::cityId) : -1;
            r.strategistCaptured[static_cast<std::size_t>(l)] =
                ResolveStrategistFate(db_, setup.strategist[static_cast<std::size_t>(l)], city, sideStillFree, shown) == 1
                    ? 1
                    : 0;
        }
        if (processed && shown && HasForce(loserArmy)) {
            const bool foreign = s.foreignAttacker && loserForeign;
            RuleMessage m(foreign ? kMsgLoserForeignForce : kMsgLoserForce);
            ShowRuleMessage(db_, TagForce(m, *loserArmy, foreign || !loserArmy->GetForce(), 0));
        }
        AnnounceReturningOfficers(db_, units.GetAllUnits());
        r.strategistCaptured[static_cast<std::size_t>(w)] = 0;
        // Held units of the winner are free again and their armies are named;
        // its further armies leave the field.
        std::array<bool, 20> heldSlots{};
        // Notes which armies had held units in the same pass that clears the flag, since
        // afterwards nothing would tell them apart.
        ForEachUnit(units.GetUnitList(w), [&](CUnitFormation& u) {
            if ((u.flags & kUnitCaptured) && u.armySlot >= 0 && u.armySlot < 20)
                heldSlots[static_cast<std::size_t>(u.armySlot)] = true;
            u.flags &= ~static_cast<uint32_t>(kUnitCaptured);
        });
        for (int32_t slot = 0; slot < 20 && shown; ++slot) {
            const CGunzei* army = heldSlots[static_cast<std::size_t>(slot)] ? LiveArmy(db_, SlotArmy(slots, slot)) : nullptr;
            if (!army) continue;
            // A main army is always named; another only when it serves neither the
            // winner's force nor the winner's tribe.
            const bool stranger = !winnerArmy || (army->GetForceId() != winnerArmy->GetForceId() &&
                                                  army->GetForeignForceId() != winnerArmy->GetForeignForceId());
            if (!stranger && slot % 10 != 0) continue;
            if (army->GetForeignForce())
                ShowRuleMessage(db_, RuleMessage(kMsgHeldArmyForeignForce).Tag(RecordKind::ForeignerForce, army->GetForeignForceId(), 0));
            else if (army->GetForce())
                ShowRuleMessage(db_, RuleMessage(kMsgHeldArmyForce).Tag(RecordKind::Force, army->GetForceId(), 0));
        }
        ForEachUnit(units.GetUnitList(w), [&](CUnitFormation& u) {
            // Marks the units of the winner's armies other than the main one, so the write-back
            // stores them with state 1, as escaped.
            if (u.armySlot % 10 != 0 && u.IsOnField()) u.flags |= kUnitEscaped;
        });
    }
    // Assumed true until a unit of a losing side turns up that was neither killed nor captured.
    // One escaped unit is enough to deny a rout, while a losing side without units counts as one.
    bool rout = true;
    for (int32_t side = 0; side < 2; ++side) {
        if (s.winner[static_cast<std::size_t>(side)]) continue;
        ForEachUnit(units.GetUnitList(side), [&](const CUnitFormation& u) {
            if (!(u.flags & (kUnitKilled | kUnitCaptured))) rout = false;
        });
    }
    GetWarBattleResults().rout = rout ? 1 : 0;
    return answer;
}

// Copies the battle's end into the strategic records, clamping each value to its field's range. It
// takes the unit flags, the captured lists and the rout mark as ApplyBattleResults left them.
void BattleDriver::WriteBackBattleArmies(std::span<const int32_t, 20> slots) {
    BattleState& s = harness_->Scene().state;
    UnitManager& units = harness_->Units();
    if (!s.setup || s.kind != 0) return;
    ForEachUnit(units.GetAllUnits(), [&](const CUnitFormation& u) {
        const int32_t officer = u.entry ? u.entry->officer : -1;
        if (officer < 0 || officer >= 1500) return;
        CButai* unit = db_.GetButaiElement().GetButai(static_cast<uint32_t>(officer));
        if (!unit) return;
        unit->Set(ButaiField::troops, std::clamp(u.troops, 0, kTroopsMax));
        unit->Set(ButaiField::wounded, std::clamp(u.wounded, 0, kTroopsMax));
        unit->Set(ButaiField::unitMorale, std::clamp(u.morale, 0, 100));
        unit->Set(ButaiField::heikaId, std::clamp(u.troopKind, 0, 17));
        unit->Set(ButaiField::unitFlag, (u.flags & kUnitKindChanged) ? 1 : 0);
        // The gravest flag wins when several are set: killed gives 3, captured 2, escaped 1, none
        // 0. A unit flagged both captured and escaped is stored as 2.
        const int32_t fate = (u.flags & kUnitKilled) ? 3 : (u.flags & kUnitCaptured) ? 2 : (u.flags & kUnitEscaped) ? 1 : 0;
        unit->Set(ButaiField::unitState, fate);
        if (fate == 3 || fate == 2)
            if (const CUnitFormation* holder = HolderOf(units, u)) {
                // Turns the holder's slot in the battle into the id of the strategic army, which
                // is what the link stores. Without a valid slot the old link stays.
                const int32_t army = SlotArmy(slots, holder->armySlot);
                if (army >= 0) unit->Set(ButaiField::unitArmyLink, std::clamp(army, 0, 1499));
            }
        if (CPerson* p = db_.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)))
            p->Set(PersonField::injury, std::clamp(u.leaderInjury, 0, 2));
    });
    for (int32_t slot = 0; slot < 20; ++slot) {
        CGunzei* army = LiveArmy(db_, slots[static_cast<std::size_t>(slot)]);
        if (!army) continue;
        // Slot 13 gives side 1. Every live army of the side takes its loser mark, but only slots 0
        // and 10 go on to store the side's pools.
        const std::size_t side = static_cast<std::size_t>(slot / 10);
        army->SetRaw(kArmyLoserBits, s.winner[side] ? 0u : 1u);
        if (slot % 10 != 0) continue;
        army->SetRaw(kArmyReservePool, static_cast<uint32_t>(std::clamp(s.reservePool[side], 0, kPoolMax)));
        army->SetRaw(kArmySecondPool, static_cast<uint32_t>(std::clamp(s.secondPool[side], 0, kPoolMax)));
    }
    WarBattleResults& r = GetWarBattleResults();
    int32_t marks = 0;
    // Slot 10 is the main army of side 1, whose city is the one fought over, so a win of side 0 is
    // passed on as the attacker's. Without that army no city is written and both city marks end as
    // 0.
    if (const CGunzei* defender = LiveArmy(db_, slots[10]))
        marks = WriteBackBattlefieldCity(db_, harness_->Objects(), s.setup->mapCode,
                                         defender->Get(GunzeiField::cityId), s.winner[0] != 0);
    r.cityAttacked = (marks & kCityDefencesHit) ? 1 : 0;
    r.flags[0] = (marks & kCityMainGateBroken) ? 1 : 0;
    r.flags[1] = r.rout;
    // The loser's pools go to the winner: side 0's when side 1 wins, side 1's when side 0 wins.
    r.firstAmount = {std::clamp(s.reservePool[0], 0, kPoolMax), std::clamp(s.reservePool[1], 0, kPoolMax)};
    r.secondAmount = {std::clamp(s.secondPool[0], 0, kPoolMax), std::clamp(s.secondPool[1], 0, kPoolMax)};
    // Matches by officer, so entries whose officer has no unit in the battle keep the value they
    // had after RecordBattleUnitTable.
    ForEachUnit(units.GetAllUnits(), [&](const CUnitFormation& u) {
        const int32_t officer = u.entry ? u.entry->officer : -1;
        if (officer < 0) return;
        for (BattleTableUnit& e : r.units)
            if (e.officer == officer) e.value = std::clamp(u.troops, 0, kTroopsMax);
    });
    r.clockLeft = s.clock;
    r.clockStart = s.kind != 0 ? 500000 : 900000;
    r.reservePool = s.reservePool;
    r.secondPool = s.secondPool;
    r.winner = s.winner;
    r.secretPlan = s.secretPlan;
    for (std::size_t side = 0; side < 2; ++side) r.planUsed[side] = s.planUsed[side] != 0 ? 1 : 0;
}

// Steps the battle and then the program in turn until the battle ends or is handed over. The quick
// flag is looked at only after a step that leaves the battle going, so one that ends on that step
// shows no loading view.
void BattleDriver::RunInteractive(CBtlSceneManager& scene) {
    for (int32_t going = scene.StepBattleFrame(0); going; going = scene.StepBattleFrame(0)) {
        if (scene.state.quick) {
            // The player handed the battle to the computer: the rest runs behind the loading view.
            StopBattleSounds(scene);
            ShowBattleLoadingView();
            scene.ResolveBattleFast(1);
            HideBattleLoadingView();
            return;
        }
        // A closing program leaves the rest of the battle to the computer.
        if (!screen_->StepProgramFrame()) scene.state.quick = 1;
    }
}

// The harness is released and its presentation pointers are cleared before the screen they point
// into is destroyed. The setup belongs to the caller, so its pointer is just dropped.
void BattleDriver::FreeBattleMemory() {
    if (harness_) harness_->Release();
    if (screen_) {
        harness_->SetPresentation(nullptr);
        harness_->SetDirectionPresentation(nullptr);
        screen_.reset();
    }
    setup_ = nullptr;
}

// The answer alone cannot tell a lost battle from one that never took place, since both give 0;
// `fought` in the results does, as it is set only after a write-back.
int32_t RunWarBattle(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> slots,
                     const WarBattleArgs& args) {
    WarBattleResults& r = GetWarBattleResults();
    // The reset has to come before RecordBattleUnitTable, whose entries it would otherwise wipe
    // out.
    r = WarBattleResults{};
    RecordBattleUnitTable(db, slots, r);
    BattleDriver driver(db, GetBattleResources(), GetBattleArenaBytes());
    HarnessOptions o;
    o.firstRulerSlot = args.firstRulerSlot;
    o.lastRulerSlot = args.lastRulerSlot;
    o.quick = args.quick;
    o.playerSide = args.playerSide;
    const int32_t won = driver.RunBattle(setup, o);
    // Not set up, or called off in the council: nothing was fought.
    if (driver.SetupFailed() || driver.Harness().CouncilDeclined()) {
        driver.FreeBattleMemory();
        return 0;
    }
    // A battle the player gave up changes nothing of the strategic game and was not fought.
    if (setup.kind == 0 && r.abandoned == 0) {
        // Unless quick, the player watched (or handed over) the battle: its end is told.
        driver.ApplyBattleResults(slots, args.quick == 0);
        driver.WriteBackBattleArmies(slots);
        r.fought = 1;
    }
    driver.FreeBattleMemory();
    return won;
}

// Registers RunWarBattle as the war battle runner, so code holding only that hook can start
// battles without depending on this driver.
void InstallBattleDriver() { SetWarBattleRunner(&RunWarBattle); }

}  // namespace battle
