/*
 * Takes a duel from the start check to its effect on the battle. CanStartSingleCombat hands the
 * rules copies of both units and of the scene's state; RunSingleCombat orders the units by side,
 * settles the mode, fights the duel with or without a window and writes the result back to the
 * scene. Both depend on the scene's mark that a duel has happened, set once the duel is over,
 * which keeps a battle to one duel. The mode comes before any cue or window, since it says whether
 * anything is shown.
 */
#include "battle/duel/DuelRunner.h"

#include <cstring>

#include "battle/ai/BattleAiCore.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/units/UnitFormation.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/system/Log.h"

namespace battle {

// The view depends on direction: target and dislike are those of u alone, so a duel needs two
// views with the arguments swapped. Without an entry or a person the matching fields keep their
// defaults.
DuelUnitView MakeDuelUnitView(const CUnitFormation& u, const CUnitFormation& other, CGameData* db) {
    DuelUnitView v;
    v.exists = true;
    v.slot = u.unitIndex;
    v.side = u.side;
    v.army = u.armySlot;
    v.troops = u.troops;
    v.flags = u.flags;
    v.leaderInjury = u.leaderInjury;
    const IBtlFocusableObj* t = u.OrderTarget();
    // The kind is checked before the cast because an order target can be something other than a
    // unit; such a target, or none, gives -1.
    v.currentTarget = t && t->GetKind() == kBtlObjUnit ? static_cast<const CUnitFormation*>(t)->unitIndex : -1;
    v.effectiveWar = u.GetEffectiveStat2();
    if (const BattleUnitEntry* e = u.entry) {
        v.officer = e->officer;
        v.leadership = e->leadership;
        v.war = e->war;
        v.intelligence = e->intelligence;
        v.grade = e->personCode;
    }
    // The battle entry carries no special-move flag.
    v.specialMove = false;
    const CPerson* p = db && IsValidPersonId(v.officer) ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(v.officer)) : nullptr;
    if (p) {
        v.hasPerson = true;
        v.personLeadership = p->GetLeadership();
        v.personWar = p->GetWar();
        v.personIntelligence = p->GetIntelligence();
        v.isRuler = p->IsRuler();
        const int32_t otherOfficer = other.entry ? other.entry->officer : -1;
        v.dislikesOther = IsValidPersonId(otherOfficer) && p->Dislikes(otherOfficer);
    }
    return v;
}

DuelLeaderShown MakeDuelLeaderShown(const CUnitFormation& u, CGameData* db) {
    DuelLeaderShown l;
    l.unitSlot = u.unitIndex;
    if (const BattleUnitEntry* e = u.entry) {
        l.officer = e->officer;
        l.war = e->war;
        l.unitName = FormatBattleUnitName(*e);
    }
    const CPerson* p = db && IsValidPersonId(l.officer) ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(l.officer)) : nullptr;
    if (p) {
        l.sex = p->Get(PersonField::sex);
        l.face = p->Get(PersonField::face);
        l.voice = p->Get(PersonField::voice);
    }
    return l;
}

std::string DuelArmyName(const BattleState& s, const CUnitFormation& u) {
    if (!s.setup || u.armySlot < 0 || u.armySlot >= kBattleArmySlots) return {};
    // A 20-byte name without a terminator is read as 20 bytes.
    const char* name = s.setup->slotName[u.armySlot];
    return std::string(name, strnlen(name, kSlotNameBytes));
}

DuelStartContext MakeDuelStartContext(const CBtlSceneManager& scene) {
    DuelStartContext c;
    const BattleState& s = scene.state;
    c.duelFought = scene.GetSingleCombatHappened();
    // Skipped: an interactive battle handed to the computer for the rest.
    c.skip = s.quickAtStart != 0 && s.quick == 0 ? 1 : 0;
    c.duelSetting = 0;
    c.battleMode = s.kind;
    c.playerSlots = {s.firstRulerSlot, s.lastRulerSlot};
    // A lone player slot is moved to the front: first -1 and last 12 become {12, -1}. With neither
    // set both stay -1.
    if (c.playerSlots[0] == -1) c.playerSlots = {s.lastRulerSlot, -1};
    c.runningCounter = s.tickCount;
    // A practice battle's guidance starts the duel at the first attack, to show it.
    c.tipsAvailable = IsPracticeBattle(s);
    c.tipsOn = s.guidance != 0;
    return c;
}

bool SingleCombatRunner::CanStartSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t roll) {
    const DuelParams params = ReadDuelParams();
    CGameData* db = scene_.Services().db;
    // The battle:: prefix is needed: inside the member, the plain name would find the member
    // itself and not the free rule function.
    return battle::CanStartSingleCombat(MakeDuelStartContext(scene_), MakeDuelUnitView(first, second, db),
                                        MakeDuelUnitView(second, first, db), roll, params);
}

namespace {
// The player's side shows its main army in image group 0.
int32_t DuelPlayerSide(const BattleState& s) {
    return s.groupOfSlotKind[0] == 0 ? 0 : s.groupOfSlotKind[2] == 0 ? 1 : GetPlayerSide(s) & 1;
}
}  // namespace

// Three-valued: 1 when the army's fourth delegation switch is set, 0 when it is clear, -1 when the
// slot is outside the table. The mode decision reacts to 0 alone, so -1 changes nothing there.
int32_t PlayerDuelSwitch(const BattleState& s, int32_t slot0, int32_t slot1) {
    const int32_t slot = DuelPlayerSide(s) == 0 ? slot0 : slot1;
    return slot >= 0 && slot < kArmySlots ? (s.delegation[static_cast<std::size_t>(slot)][3] != 0 ? 1 : 0) : -1;
}

SingleCombatMode DecideSingleCombatMode(const BattleState& s, int32_t slot0, int32_t slot1, int32_t duelOption) {
    return DecideSingleCombatMode(s, slot0, slot1, duelOption, PlayerDuelSwitch(s, slot0, slot1));
}

SingleCombatMode DecideSingleCombatMode(const BattleState& s, int32_t slot0, int32_t slot1, int32_t duelOption,
                                        int32_t duelSwitch) {
    SingleCombatMode m;
    m.online = IsOnlineKind(s.kind) ? 1 : 0;
    m.immediate = s.quick != 0 ? 1 : 0;
    // The order matters: computerDecides starts at 1, a ruler's army clears it, and the tests
    // below may set it again. With this check last, the player would be given the plays of a duel
    // that is not shown.
    if (IsRulerSlot(s, slot0) || IsRulerSlot(s, slot1)) m.computerDecides = 0;
    const int32_t side = DuelPlayerSide(s);
    const int32_t slot = side == 0 ? slot0 : slot1;
    if (duelSwitch == 0) m.computerDecides = 1;
    if (m.immediate) m.computerDecides = 1;
    // Army slots go ten to a side: slot 7 gives 0, slot 13 gives 13 / 10 = 1. A negative slot
    // falls back to the side worked out above.
    m.playerSide = slot >= 0 ? (slot / 10) & 1 : side;
    if ((duelOption == 2 || duelOption == 3) && !IsPracticeBattle(s) && s.kind == 0) {
        m.computerDecides = 1;
        m.immediate = 1;
        m.quickDuel = 1;
    }
    return m;
}

// The council result is tested before anything is written, so such a battle keeps its flags and
// result word. The -1 of a duel that could not be set up lets the battle go on, like codes above
// 2.
DuelEnd ApplyDuelOutcome(BattleState& s, int32_t outcome) {
    if (outcome < 0 || outcome > 2) return DuelEnd::GoesOn;
    if (s.councilResult) return DuelEnd::CouncilNotice;
    s.battleFlags |= kBattleOver;
    s.result = outcome;
    return DuelEnd::EndsBattle;
}

// The player's battle presentation from the settings (2 and 3 simplify duels).
int32_t SingleCombatRunner::DuelOption() const {
    return duelOption_ >= 0 ? duelOption_ : GetSystemOption(SysOption::BattlePresentation);
}

bool SingleCombatRunner::RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second,
                                         int32_t carriedSwitch, DuelOutcome& out) {
    // Ordered by side whatever the order of the arguments, since slots, leaders and views below
    // are picked by side number.
    const CUnitFormation* bySide[2] = {first.side == 0 ? &first : &second, first.side == 0 ? &second : &first};
    if (bySide[0]->side == bySide[1]->side) return false;
    // One duel a battle, whoever asks for it.
    if (scene_.GetSingleCombatHappened()) return false;
    CGameData* db = scene_.Services().db;
    if (!db || !bySide[0]->entry || !bySide[1]->entry) return false;
    BattleState& s = scene_.state;
    const int32_t slot0 = bySide[0]->armySlot, slot1 = bySide[1]->armySlot;
    // A carried switch stands 2 above PlayerDuelSwitch's value: 2 means 0 (off), 3 means 1 (on), 1
    // means -1 (no army slot).
    const int32_t duelSwitch =
        carriedSwitch == kDuelSwitchNotCarried ? PlayerDuelSwitch(s, slot0, slot1) : carriedSwitch - 2;
    const SingleCombatMode mode = DecideSingleCombatMode(s, slot0, slot1, DuelOption(), duelSwitch);
    lastMode_ = mode;
    // The last refusal: up to here no cue has been given, the scene is not marked and out is
    // untouched.
    if (mode.online) return false;  // fought through the online exchange
    const int32_t a = mode.playerSide;
    const DuelParams params = ReadDuelParams();
    const DuelCardTable cards = ReadDuelCardTable(*db);
    IBattleScenePresentation& shown = scene_.Presentation();
    // No return may be put between here and the line that sets this back to 0, or the mark and the
    // duel tune begun by the start cue would outlast the duel.
    scene_.singleCombatWindowUp = 1;
    if (!mode.immediate) shown.DuelCue(kDuelCueStart, 0);
    CBtlSingleCombatUI duel(cards, params);
    duel.ResetDuel();
    // A shown duel gets a window: the player composes side A's plays in it
    // unless the computer decides.
    std::unique_ptr<IDuelWindow> window;
    if (!mode.immediate) {
        DuelWindowSetup ws;
        ws.sideA = a;
        ws.autoPlay = mode.computerDecides;
        ws.online = mode.online;
        ws.hasPlayerSlots = s.firstRulerSlot != -1 || s.lastRulerSlot != -1 ? 1 : 0;
        // The duel help picture, the first time a battle with guidance shows a duel.
        ws.tipsOn = ShowBattleTipOnce(s) >= 0 ? 1 : 0;
        ws.strikeFactor = params.strikeFactor;
        ws.leader = {MakeDuelLeaderShown(*bySide[0], db), MakeDuelLeaderShown(*bySide[1], db)};
        ws.cards = &cards;
        window = GetDuelScreens().OpenDuelWindow(ws);
        if (window && !window->Built()) {
            GetErrLog().Write("duel: the duel window could not be built; the duel is fought without it\n");
            window->Release();
            window.reset();
        }
    }
    lastHadWindow_ = window != nullptr;
    // The battle windows stay hidden while the duel window is up.
    if (window) shown.ShowBattleWindows(false);
    // The chooser serves only a duel the player decides with no window open. If there is no window
    // and no chooser either, autoPlay becomes 1 and the computer plays side A as well.
    IDuelChooser* chooser = mode.computerDecides || window ? nullptr : chooser_;
    const int32_t autoPlay = window ? mode.computerDecides : chooser ? 0 : 1;
    int32_t outcome = -1;
    const bool setUp = duel.SetupDuel(a, MakeDuelUnitView(*bySide[a], *bySide[1 - a], db),
                                      MakeDuelUnitView(*bySide[1 - a], *bySide[a], db), mode.online, autoPlay,
                                      window ? 0 : 1, chooser, window.get()) != 0;
    if (setUp) outcome = duel.RunDuel();
    duel.CloseWindow();
    // A duel that ran releases its window as the last step of the rules' flow (see IDuelWindow);
    // one whose set-up failed did not get that far, so it is released here.
    if (!setUp && window) window->Release();
    if (window) shown.ShowBattleWindows(true);
    // Destroyed only after CloseWindow, because the duel was handed the bare pointer.
    window.reset();
    lastRefused_ = duel.refusedPlays;
    SingleCombatResult r;
    duel.GetDuelResult(r);
    scene_.SetSingleCombatHappened(1);
    if (!mode.immediate) shown.DuelCue(kDuelCueEnd, 0);
    scene_.singleCombatWindowUp = 0;
    if (mode.quickDuel) {
        // The quick duel's result is presented as its short scene, with the battle windows hidden.
        SimpleSingleCombatRecord rec;
        rec.sideA = a;
        rec.rounds = duel.resultCount;
        rec.roundGain = duel.roundGain;
        rec.roundWinner = duel.roundWinner;
        rec.life = duel.life;
        rec.result = r;
        for (int32_t side = 0; side < 2; ++side) {
            DuelLeaderShown& l = rec.leader[static_cast<std::size_t>(side)];
            l = MakeDuelLeaderShown(*bySide[side], db);
            l.armyName = DuelArmyName(s, *bySide[side]);
        }
        // A quick duel is immediate and had no window, so the hiding above was passed over and is
        // done here around the scene.
        shown.ShowBattleWindows(false);
        GetDuelScreens().PlaySimpleSingleCombat(rec);
        shown.ShowBattleWindows(true);
    }
    if (ApplyDuelOutcome(s, outcome) == DuelEnd::CouncilNotice) shown.DuelCue(kDuelCueCouncilNotice, kDuelCouncilNotice);
    scene_.ResetTickBase();
    // The duel's event banner: kind 1 for a shown duel that let the battle go
    // on with no life between the two, else 0; none after a quick duel, whose
    // result was presented already.
    const int32_t bannerKind = !mode.immediate && outcome > 2 && r.lifeDifference == 0 ? 1 : 0;
    scene_.Banners().ShowEventBanner({r.winner, r.loser, r.lifeDifference, 0}, bannerKind, mode.quickDuel ? 0 : 1);
    out.winner = r.winner;
    out.loser = r.loser;
    out.lifeDifference = r.lifeDifference;
    return true;
}

}  // namespace battle
