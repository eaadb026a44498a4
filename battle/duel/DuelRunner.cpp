#include "battle/duel/DuelRunner.h"

#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "data/GameData.h"
#include "data/Person.h"

namespace battle {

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

DuelStartContext MakeDuelStartContext(const CBtlSceneManager& scene) {
    DuelStartContext c;
    const BattleState& s = scene.state;
    c.duelFought = scene.GetSingleCombatHappened();
    // Skipped: an interactive battle handed to the computer for the rest.
    c.skip = s.quickAtStart != 0 && s.quick == 0 ? 1 : 0;
    c.duelSetting = 0;
    c.battleMode = s.kind;
    c.playerSlots = {s.firstRulerSlot, s.lastRulerSlot};
    if (c.playerSlots[0] == -1) c.playerSlots = {s.lastRulerSlot, -1};
    c.runningCounter = s.tickCount;
    return c;
}

bool SingleCombatRunner::CanStartSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t roll) {
    const DuelParams params = ReadDuelParams();
    CGameData* db = scene_.Services().db;
    return battle::CanStartSingleCombat(MakeDuelStartContext(scene_), MakeDuelUnitView(first, second, db),
                                        MakeDuelUnitView(second, first, db), roll, params);
}

bool SingleCombatRunner::RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, DuelOutcome& out) {
    const CUnitFormation* bySide[2] = {first.side == 0 ? &first : &second, first.side == 0 ? &second : &first};
    if (bySide[0]->side == bySide[1]->side) return false;
    const int32_t a = GetPlayerSide(scene_.state) & 1;
    const DuelParams params = ReadDuelParams();
    CGameData* db = scene_.Services().db;
    if (!db) return false;
    const DuelCardTable cards = ReadDuelCardTable(*db);
    CBtlSingleCombatUI duel(cards, params);
    duel.ResetDuel();
    const int32_t online = IsOnlineKind(scene_.state.kind) ? 1 : 0;
    if (!duel.SetupDuel(a, MakeDuelUnitView(*bySide[a], *bySide[1 - a], db), MakeDuelUnitView(*bySide[1 - a], *bySide[a], db),
                        online, chooser_ ? 0 : 1, 1, chooser_))
        return false;
    duel.RunDuel();
    duel.CloseWindow();
    SingleCombatResult r;
    duel.GetDuelResult(r);
    scene_.SetSingleCombatHappened(1);
    scene_.ResetTickBase();
    out.winner = r.winner;
    out.loser = r.loser;
    out.lifeDifference = r.lifeDifference;
    return true;
}

}  // namespace battle
