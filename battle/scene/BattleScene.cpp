/*
 * Takes a battle's scene from a blank state to its release and offers the small operations other
 * code performs on it meanwhile. BeginBattleScene checks the record and fills the shared state,
 * the caller opens the battlefield, SetupBattleScene builds units, AI, windows and banners on top,
 * and ReleaseBattleScene takes them down. Set-up relies on state that the first stage wrote, such
 * as the map code, the side masks and the quick flag. Flags note which parts exist, so a set-up
 * that fails half-way goes through the same release as a finished battle. Player options come and
 * go through two replaceable hooks.
 */
#include "battle/scene/BattleScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "battle/core/BattleAllocator.h"
#include "battle/core/BattleRandom.h"
#include "battle/core/BattleDirections.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BtlList.h"
#include "battle/driver/BattleDriver.h"
#include "battle/field/Battlefield.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleAi.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitManager.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "rules/core/SeededRandom.h"

namespace battle {

namespace {

// A borrowed pointer, null until SetBattleScene is called. Neither the constructor nor
// ReleaseBattleScene touches it, so whoever sets it must also clear it before that scene is
// destroyed.
CBtlSceneManager* g_scene = nullptr;
// Takes the calls when the services carry no presentation, so users of Presentation() need no null
// check.
HeadlessScenePresentation g_headlessScene;

// The settings dialog's options are the battle's: the control type chooses
// the drag rule (touch style: the left button drags the map and the right one
// lets the selection go; mouse style: edge scrolling and right-click orders),
// the scroll speed is the edge and key scrolling's, and pause while selecting
// is the automatic pause while units are selected.
BattleOptions ReadProgramOptions() {
    const SystemRecord& r = GetGame().Record();
    BattleOptions o;
    o.zoom = r.Get(SysOption::BattleZoom);
    o.autoPause = r.Get(SysOption::PauseWhileSelecting) != 0 ? 1 : 0;
    o.speed = r.Get(SysOption::BattleSpeed);
    o.scrollSpeed = r.Get(SysOption::ScrollSpeed);
    o.dragScroll = r.Get(SysOption::ControlType) != 0 ? 1 : 0;
    o.delegation = static_cast<uint32_t>(r.Get(SysOption::BattleDelegation));
    return o;
}

void WriteProgramOptions(const BattleOptions& o) {
    SystemRecord& r = GetGame().Record();
    r.Set(SysOption::BattleZoom, o.zoom);
    r.Set(SysOption::PauseWhileSelecting, o.autoPause != 0 ? 1 : 0);
    r.Set(SysOption::BattleSpeed, o.speed);
    r.Set(SysOption::ScrollSpeed, o.scrollSpeed);
    r.Set(SysOption::ControlType, o.dragScroll != 0 ? 1 : 0);
    r.Set(SysOption::BattleDelegation, static_cast<int32_t>(o.delegation));
    SaveSystemData();
}

BattleOptionsReader g_readOptions = ReadProgramOptions;
BattleOptionsWriter g_writeOptions = WriteProgramOptions;

int32_t Clamp02(int32_t v) { return v < 0 ? 0 : v > 2 ? 2 : v; }

// The lead bytes of a two-byte Shift-JIS character. The single-byte katakana, 0xA1 to 0xDF, lie
// between the two ranges and count as one byte.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

// A null hook puts the program's own settings back, so both pointers can be called unchecked. The
// change is program-wide and counts from the next read: begin, set-up and save each ask the reader
// again.
void SetBattleOptionsHooks(BattleOptionsReader reader, BattleOptionsWriter writer) {
    g_readOptions = reader ? reader : ReadProgramOptions;
    g_writeOptions = writer ? writer : WriteProgramOptions;
}

CBtlSceneManager* GetBattleScene() { return g_scene; }
void SetBattleScene(CBtlSceneManager* scene) { g_scene = scene; }

// Names of up to 12 bytes pass unchanged; longer ones are cut to whole characters within 10 bytes
// and get a two-byte ellipsis. Seven two-byte characters (14 bytes) become five plus the ellipsis,
// 12 bytes. One ASCII letter and six two-byte characters (13 bytes) stop at 9, since the next
// would reach 11. A null name gives an empty string.
void FormatShortName(const char* name, char* out, std::size_t outSize, const char* format) {
    if (!out || outSize == 0) return;
    out[0] = 0;
    if (!name) return;
    std::string text = name;
    if (text.size() > 12) {
        std::size_t cut = 0;
        while (cut < text.size()) {
            const std::size_t w = IsLeadByte(static_cast<uint8_t>(text[cut])) && cut + 1 < text.size() ? 2 : 1;
            // Half a character must not be kept: its lone lead byte would pair with the first byte
            // of the ellipsis and garble both.
            if (cut + w > 10) break;
            cut += w;
        }
        text = text.substr(0, cut) + "\x81\x63";
    }
    std::snprintf(out, outSize, format ? format : "%s", text.c_str());
}

// The banner manager has to exist before ResetBattleScene, which resets it through banners_.
CBtlSceneManager::CBtlSceneManager() : banners_(std::make_unique<CBannerManager>(*this)) { ResetBattleScene(); }

CBtlSceneManager::~CBtlSceneManager() { ReleaseBattleScene(); }

IBattleScenePresentation& CBtlSceneManager::Presentation() const {
    return services_.presentation ? *services_.presentation : g_headlessScene;
}
IBattleDirections* CBtlSceneManager::Directions() const { return services_.directions; }
// The harness leaves the AI service null for its option 0, so such a battle runs on the object
// GetBattleAi returns.
IBattleAi& CBtlSceneManager::Ai() const { return services_.ai ? *services_.ai : GetBattleAi(); }

void CBtlSceneManager::ResetBattleScene() {
    ResetBattleState(state);
    strongholdAlarm = 0;
    autoPaused = 0;
    unitCount = 0;
    endReason = -1;
    singleCombatHappened_ = 0;
    banners_->ResetBannerManager();
}

// Needs state.kind, so the kind is stored before this is called. For a kind other than 0 the
// automatic pause and the speed shift are 0 whatever the settings say, while scrolling follows the
// settings either way. A stored speed of 5 becomes 2, and -1 becomes 0.
void CBtlSceneManager::ApplyBattleOptions() {
    const BattleOptions o = g_readOptions();
    const bool strategic = state.kind == 0;
    state.autoPause = strategic ? (o.autoPause != 0 ? 1 : 0) : 0;
    state.speedShift = strategic ? Clamp02(o.speed) : 0;
    state.scrollSpeed = Clamp02(o.scrollSpeed);
    state.dragScroll = o.dragScroll != 0 ? 1 : 0;
    // The totals window's speed buttons show the speed taken.
    Presentation().RefreshTotals();
}

void CBtlSceneManager::SaveBattleOptions() {
    // Starts from the settings as they stand, because a field not overwritten below, such as the
    // delegation bits in a practice battle, is written back as read.
    BattleOptions o = g_readOptions();
    o.zoom = state.zoom;
    o.autoPause = state.autoPause;
    o.speed = state.speedShift;
    o.scrollSpeed = state.scrollSpeed;
    o.dragScroll = state.dragScroll;
    if (!IsPracticeBattle(state))
        for (int32_t slot = 0; slot < kArmySlots; ++slot) {
            if (!IsRulerSlot(slot) || slot < 0) continue;
            for (int32_t k = 0; k < 4; ++k) {
                if (k == 2 && slot % 10 != 0) continue;  // the third switch only for a main army
                // The bit is the reverse of the switch, matching how SetupBattleScene reads it.
                // With bits 0100 stored and army slot 3 holding 0, 1, 1, 0, bit 0 is set, bit 1
                // cleared, bit 2 left alone and bit 3 set, which gives 1101.
                const bool automatic = state.delegation[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)] == 0;
                o.delegation = automatic ? (o.delegation | (1u << k)) : (o.delegation & ~(1u << k));
            }
            // The settings hold one set of bits, so the first ruler slot alone supplies them.
            break;
        }
    g_writeOptions(o);
}

int32_t CBtlSceneManager::BeginBattleScene(int32_t firstRulerSlot, const BattleSetup* setup, int32_t quick,
                                           int32_t lastRulerSlot, int32_t playerSide, int32_t practice) {
    ResetBattleScene();
    std::string why;
    if (!setup || !ValidateBattleSetup(*setup, &why)) {
        GetErrLog().Writef("battle set-up refused: %s\n", setup ? why.c_str() : "no record");
        return 0;
    }
    if (IBattleDirections* d = Directions()) d->ResetBtlDirectionQueue();
    state.battleFlags = kBattleRunning;
    // Kept as a pointer, so the caller's record must stay alive and in place until
    // ReleaseBattleScene sets this to null. While it is set, a release also saves the options.
    state.setup = setup;
    state.kind = state.kindAtStart = setup->kind;
    state.clock = setup->kind != 0 ? 500000 : 900000;
    state.quick = state.quickAtStart = quick;
    state.mapCode = setup->mapCode;
    state.practice = practice;
    state.zoom = g_readOptions().zoom != 0 ? 1 : 0;
    ApplyBattleOptions();
    state.defaultPlayerSide = playerSide;
    state.firstRulerSlot = firstRulerSlot;
    state.lastRulerSlot = lastRulerSlot;
    // The first ruler slot decides the player's side; the last one is used when it is negative.
    // Slots 0 to 9 give mask 1 and slots from 10 give mask 2, so 12 gives 2, and -1 with 4 gives
    // 1. With both negative the mask is 0 and both sides are visible (3).
    const int32_t ruler = firstRulerSlot >= 0 ? firstRulerSlot : lastRulerSlot;
    state.playerSideMask = static_cast<uint8_t>(ruler < 0 ? 0 : ruler < 10 ? 1 : 2);
    state.visibleSideMask = state.playerSideMask ? state.playerSideMask : 3;
    state.activePlan = {-1, -1};
    state.sideWordA = {-1, -1};
    state.sideWordB = {-1, -1};
    state.secretPlan = {setup->secretPlan[0], setup->secretPlan[1]};
    // Gauges: a strategist with skill 19 starts his side's gauges filled by parameter 838.
    for (int32_t j = 0; j < kArmySlots; ++j) {
        const int32_t strategist = setup->strategist[j / 10];
        const CPerson* p = services_.db && IsValidPersonId(strategist)
                               ? services_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(strategist))
                               : nullptr;
        // Multiplied in 64 bits, then held to 0..120: a parameter of 5 gives 50, one of 15 gives
        // 120. Without a valid strategist or a database the gauge starts at 0.
        state.gauge[static_cast<std::size_t>(j)] =
            p && p->HasSkill(19) ? Clamp64(static_cast<int64_t>(GetAdjustParamValue(838)) * 10, 0, 120) : 0;
    }
    const int32_t player = GetPlayerSide(state);
    // The player's own two kinds get 0 and 1, the opponent's 2 and 3. Player side 0 gives 0, 1, 2,
    // 3; player side 1 gives 2, 3, 0, 1.
    for (int32_t i = 0; i < 4; ++i)
        state.groupOfSlotKind[static_cast<std::size_t>(i)] = (i / 2 == player) ? i % 2 : i % 2 + 2;
    return 1;
}

int32_t CBtlSceneManager::SetupBattleScene(zngl::IMemoryAllocator* mainArena, zngl::IMemoryAllocator* secondArena,
                                           const BattleSetup* setup, zngl::IMemoryAllocator* thirdArena) {
    auto fail = [this](const char* what) {
        GetErrLog().Writef("battle scene set-up failed: %s\n", what);
        ReleaseBattleScene();
        return 0;
    };
    if (!mainArena || !secondArena || !thirdArena || !setup) return fail("an arena or the record is missing");
    if (GetBattleAllocator() || registered_) return fail("a battle is already registered");
    SetBattleAllocator(mainArena);
    // Marks this scene as the one that installed the allocator. The release clears the allocator
    // and the draw keys only under this flag, so a scene that never got here leaves those of
    // another battle alone.
    registered_ = true;
    // The battle draws under its record's keys from here on.
    SetBattleDrawKeys(setup->salt, setup->monthCounter);
    mainArena_ = mainArena;
    secondArena_ = secondArena;
    thirdArena_ = thirdArena;
    IBattleScenePresentation& shown = Presentation();
    // 2. Images.
    if (!shown.LoadBattleImages()) return fail("images");
    // 3. Words copied from the record.
    state.practiceType = setup->practiceType;
    state.foreignAttacker = setup->foreignAttacker;
    // 4-5. The objects' durabilities and context, the map's presentation.
    UnitManager* units = services_.units;
    if (CBtlObjManager* objects = services_.objects) {
        objects->ApplyFieldDurabilities(*setup, IsPracticeBattle(state));
        // A copy is changed and handed back, so fields not named here, such as the view the
        // harness put in, survive. Without a grid service the grid stays as it was.
        BattleObjectContext c = objects->Context();
        c.scene = &state;
        c.directions = Directions();
        c.units = units;
        c.banners = banners_.get();
        if (services_.grid) c.grid = services_.grid;
        objects->SetContext(c);
    }
    if (!shown.PrepareBattleMap(state.zoom, state.quick != 0)) return fail("map");
    // 6. The node pool, the unit manager and the units.
    if (!units) return fail("no unit manager");
    if (!CreateBtlNodePool()) return fail("node pool");
    poolCreated_ = true;
    UnitManagerArgs args;
    args.allocator = mainArena;
    args.resources = services_.resources ? services_.resources : &GetBattleResources();
    args.troopKinds = services_.db ? &services_.db->GetHeikaElement() : nullptr;
    args.scene = &state;
    args.objects = services_.objects;
    args.grid = services_.grid;
    args.presentation = &shown;
    args.ai = &Ai();
    args.directions = Directions();
    args.db = services_.db;
    if (!units->Create(args)) return fail("unit manager");
    // Set before the units are made, so a refusal part-way through CreateBattleUnits still
    // destroys the ones already added.
    unitsCreated_ = true;
    if (!CreateBattleUnits(*setup)) return fail("units");
    RegisterUnitOfficers(*units);
    // 7. The AI, seeded from the record.
    const int32_t seed = SeededRandomFrom(setup->salt, setup->monthCounter, 99, setup->reserveTroops[0],
                                          setup->reserveTroops[1], 0, 0);
    // Set before the call, unlike the pool's flag, so Teardown also runs after a SetupSides that
    // failed.
    aiSet_ = true;
    if (!Ai().SetupSides(state.mapCode, seed)) return fail("battle AI");
    // 8. Windows.
    if (!shown.CreateBattleWindows(state)) return fail("windows");
    // 9. Delegation: the player's ruler handles what his saved options do not delegate.
    const BattleOptions options = g_readOptions();
    for (int32_t slot = 0; slot < kArmySlots; ++slot)
        for (int32_t k = 0; k < 4; ++k) {
            // The value for slots that are not the ruler's, for practice and for battles without a
            // player side. For the ruler a set bit gives 0: options of 0101 give the switches 0,
            // 1, 0, 1.
            int32_t v = 1;
            if (IsRulerSlot(slot) && !IsPracticeBattle(state) && state.playerSideMask != 0)
                v = ((options.delegation >> k) & 1u) ? 0 : 1;
            state.delegation[static_cast<std::size_t>(slot)][static_cast<std::size_t>(k)] = v;
        }
    // 10. The battle sounds.
    soundManager = std::make_unique<CBtlSoundManager>(&state);
    // 11-12. The scene window, the side markers, the combos.
    if (!shown.OpenSceneWindow()) return fail("scene window");
    sceneWindowOpen = 1;
    shown.ShowPauseSprite(false);
    if (!shown.FinishSceneSetup(state, AllowsCombos() != 0)) return fail("scene");
    // The banner manager takes the battle's allocator; the combos are chosen when allowed.
    banners_->CreateBannerManager(mainArena);
    if (AllowsCombos()) banners_->SetupBattleCombos();
    return 1;
}

// May run after a partial set-up and again later from the destructor. The built parts go under a
// flag or a null check that is cleared behind them, so a second call skips them. The services must
// still be alive while a battle is held.
void CBtlSceneManager::ReleaseBattleScene() {
    if (state.setup) SaveBattleOptions();
    if (soundManager) soundManager->StopAll();
    // The banners' sprites go with the scene's presentation.
    banners_->DestroyBanners();
    if (registered_ || unitsCreated_) Presentation().ReleaseScene();
    // The sounds go after the presentation, which lets go of the ones it holds.
    soundManager.reset();
    if (aiSet_) Ai().Teardown();
    aiSet_ = false;
    // The units hold list nodes: they go before the pool.
    if (unitsCreated_ && services_.units) services_.units->Destroy();
    unitsCreated_ = false;
    if (services_.objects) {
        // The objects outlive the battle, so their context must not keep leading to units that are
        // gone or to this scene's banners.
        BattleObjectContext c = services_.objects->Context();
        c.units = nullptr;
        c.banners = nullptr;
        services_.objects->SetContext(c);
    }
    if (poolCreated_) ReleaseBtlNodePool();
    poolCreated_ = false;
    if (registered_ && services_.view && services_.objects && services_.grid)
        CloseBattlefield(*services_.view, *services_.objects, *services_.grid);
    sceneWindowOpen = 0;
    if (registered_) {
        SetBattleAllocator(nullptr);
        ClearBattleDrawKeys();
    }
    registered_ = false;
    mainArena_ = secondArena_ = thirdArena_ = nullptr;
    state.setup = nullptr;
}

// Works through the army slots in order and returns 0 at the first unit refused; those already
// added stay for the release to destroy.
int32_t CBtlSceneManager::CreateBattleUnits(const BattleSetup& setup) {
    UnitManager* units = services_.units;
    if (!units) return 0;
    for (int32_t side = 0; side < 2; ++side) {
        state.reservePool[static_cast<std::size_t>(side)] = setup.reserveTroops[side];
        // Total and field troops both grow by each entry, but the total starts from the reserve:
        // 3000 in reserve and units of 1000 and 500 give 1500 in the field and 4500 in total.
        state.totalTroops[static_cast<std::size_t>(side)] = setup.reserveTroops[side];
        state.fieldTroops[static_cast<std::size_t>(side)] = 0;
    }
    const CHeikaElement* kinds = services_.db ? &services_.db->GetHeikaElement() : nullptr;
    const std::array<int32_t, kBattleEntries> numbers = NumberBattleUnitSlots(setup);
    std::array<int32_t, 2> placed{};
    for (int32_t slot = 0; slot < kBattleArmySlots; ++slot) {
        const int32_t side = slot / 10;
        const int32_t group = 2 * side + (slot % 10 != 0 ? 1 : 0);
        struct New {
            CUnitFormation* unit;
            int32_t order;
        };
        std::vector<New> made;
        for (int32_t k = 0; k < kEntriesPerArmySlot; ++k) {
            const int32_t e = slot * kEntriesPerArmySlot + k;
            const BattleUnitEntry& entry = setup.entries[e];
            if (entry.used != 1) continue;
            const int32_t index = numbers[static_cast<std::size_t>(e)];
            if (index < 0) {
                GetErrLog().Writef("battle units: a ninth unit of slot group %d (army slot %d) refused\n", group, slot);
                return 0;
            }
            if (!units->AddUnit(index, &entry, side, slot, state.quick == 0)) {
                GetErrLog().Writef("battle units: unit %d of army slot %d not made\n", index, slot);
                return 0;
            }
            ++unitCount;
            CUnitFormation* u = units->GetActiveUnit(index);
            u->SetEntryIndex(e);
            state.fieldTroops[static_cast<std::size_t>(side)] += entry.troops;
            state.totalTroops[static_cast<std::size_t>(side)] += entry.troops;
            // Placement order by the kind of the officer's troop type: 3, 0, 1, 2, then the rest.
            const int32_t kind = GetTroopKindFacts(kinds, entry.secondTroopClass).attackType;
            const int32_t order = kind == 3 ? 0 : kind >= 0 && kind <= 2 ? kind + 1 : 4;
            made.push_back({u, order});
        }
        // Stable, so units of equal order keep their entry order; the guard places are handed out
        // in this sequence and must not vary between runs.
        std::stable_sort(made.begin(), made.end(), [](const New& a, const New& b) { return a.order < b.order; });
        const CBtlObjHeadQuarters* hq =
            services_.objects ? services_.objects->headquartersBySide[static_cast<std::size_t>(side)] : nullptr;
        for (const New& m : made) {
            Vec2 at{}, facing{32768, 0};
            if (hq) {
                // The count runs on through a side's army slots, so its main army takes the first
                // guard places. After ten it wraps: the eleventh unit gets the first place again.
                const int32_t k = placed[static_cast<std::size_t>(side)] % 10;
                at = hq->guard[k];
                facing = hq->guardFacing[k];
                if (IsPointInHeadQuarters(at, *hq)) at = hq->position;
            }
            ++placed[static_cast<std::size_t>(side)];
            m.unit->PlaceAt(at, facing, true);
            // The rows stand behind the leader from the start, in every kind of battle.
            m.unit->LayOutRows();
        }
    }
    units->SortLists();
    // Units become selectable here just in a shown battle with a player side, and then only those
    // in the ruler's slots.
    if (state.playerSideMask != 0 && !state.quick)
        for (BtlNode* n = units->GetAllUnits()->Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            if (IsRulerSlot(u->armySlot)) u->displayFlags |= kDisplaySelectable;
        }
    return 1;
}

// --- operations ------------------------------------------------------------------------------------

void CBtlSceneManager::SetBattleSpeed(int32_t speed) { state.speedShift = Clamp02(speed); }

// Values outside 0..32767 are pulled in: 40000 is stored as 32767, -5 as 0. Without a database
// nothing happens.
void CBtlSceneManager::SetGameSalt(int32_t value) {
    if (services_.db) services_.db->SetProgress(ProgressField::gameSalt, std::clamp(value, 0, 32767));
}

void CBtlSceneManager::PostLoseDirection(int32_t a, int32_t b) {
    if (IBattleDirections* d = Directions()) d->PostBtlDirection(kDirLose, a, b, 0);
}

namespace {
// Summed in 64 bits and then clamped, so 2147483000 plus 1000 stops at 2147483647 instead of
// overflowing.
void AddSat(int32_t& v, int32_t n) { v = Clamp64(static_cast<int64_t>(v) + n, 0, INT32_MAX); }
// Stops at 0: taking 500 from 300 leaves 0, so pools and gauges lowered through it never go
// negative.
void SubFloor(int32_t& v, int32_t n) { v = Clamp64(static_cast<int64_t>(v) - n, 0, INT32_MAX); }
}  // namespace

// A side other than 0 or 1 is ignored, here and in the pool functions below, since it would index
// outside the two entries.
void CBtlSceneManager::AddReservePool(int32_t side, int32_t n) {
    if (side == 0 || side == 1) AddSat(state.reservePool[static_cast<std::size_t>(side)], n);
}
void CBtlSceneManager::SubReservePool(int32_t side, int32_t n) {
    if (side == 0 || side == 1) SubFloor(state.reservePool[static_cast<std::size_t>(side)], n);
}
void CBtlSceneManager::AddSecondPool(int32_t side, int32_t n) {
    if (side == 0 || side == 1) AddSat(state.secondPool[static_cast<std::size_t>(side)], n);
}
void CBtlSceneManager::SubSecondPool(int32_t side, int32_t n) {
    if (side == 0 || side == 1) SubFloor(state.secondPool[static_cast<std::size_t>(side)], n);
}
void CBtlSceneManager::SubGauge(int32_t slot, int32_t n) {
    if (slot >= 0 && slot < kArmySlots) SubFloor(state.gauge[static_cast<std::size_t>(slot)], n);
}

// Resuming takes effect at once, while pausing is a request: pauseAtNextStep is set and paused
// stays 0 for now. The sprite follows the request, so it shows before the battle has stopped.
void CBtlSceneManager::TogglePause() {
    if (state.paused) {
        state.paused = 0;
        state.pauseAtNextStep = 0;
    } else {
        state.pauseAtNextStep = 1;
        if (soundManager) soundManager->StopAll();
    }
    Presentation().RefreshTotals();
    Presentation().ShowPauseSprite(state.pauseAtNextStep != 0);
}

// quickAtStart keeps its value, so a skipped battle can still be told from one begun as quick;
// IsBattleInputBlocked tests that field.
void CBtlSceneManager::SkipBattle() { state.quick = 1; }

bool CBtlSceneManager::CanRequestSkip(int32_t side) const { return CanSideGiveUp(state, side); }

int32_t CBtlSceneManager::OpenFunctionMenu() {
    // While the presentation's menu call is still running, a nested call is turned away with -1
    // and never reaches the presentation.
    if (functionMenuOpen_) return -1;
    functionMenuOpen_ = true;
    const int32_t result = Presentation().OpenFunctionMenu(*this);
    functionMenuOpen_ = false;
    return result;
}

// Marks the battle as over but releases nothing. BattleHarness::Tick, for one, sees kBattleOver
// and returns 0; the release is a separate call.
void CBtlSceneManager::AbandonBattle() {
    GetWarBattleResults().abandoned = 1;
    state.battleFlags |= kBattleOver;
}

bool CBtlSceneManager::IsBattleInputBlocked() const {
    const IBattleDirections* d = Directions();
    return (d && (d->IsRunning() || d->IsBusy())) || state.quickAtStart != 0 || singleCombatWindowUp != 0 ||
           inputEnabled == 0 || modalOpen != 0;
}

// Beyond the general block, the player needs an open scene window and at least one ruler slot. A
// battle with both slots at -1 therefore blocks him throughout.
bool CBtlSceneManager::IsPlayerInputBlocked() const {
    return IsBattleInputBlocked() || sceneWindowOpen == 0 || (state.firstRulerSlot < 0 && state.lastRulerSlot < 0);
}

// Folds the eight bytes of the banner hash, lowest first, into the unit hash with the FNV-1a step:
// xor, then multiply. Taking bytes by shifts gives the same result whatever the machine's byte
// order. engineOnly reaches the units' part alone; the banners count either way.
uint64_t CBtlSceneManager::StateHash(bool engineOnly) const {
    uint64_t h = services_.units ? services_.units->StateHash(engineOnly) : 0;
    const uint64_t b = banners_->StateHash();
    for (int i = 0; i < 8; ++i) {
        h ^= (b >> (8 * i)) & 0xFFu;
        h *= 1099511628211ull;
    }
    return h;
}

// Used twice in the set-up, for what the presentation is told and for choosing the combos, so both
// follow one rule.
int32_t CBtlSceneManager::AllowsCombos() const { return state.kind == 0 ? 1 : 0; }

}  // namespace battle
