// The requests that bring more armies into a war (an ally's army, the
// defender's sortie), the fate of captured rulers, and what a battle against
// a foreign tribe's army changes.
#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/records/Foreigner.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Succession.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/month/TribeCommon.h"
#include "strategy/turn/WarShared.h"

using namespace war;

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// This is an officer id below kOfficerCount, so OfficerOf can look it up like any other officer.
// Announce depends on that: when the record is not valid, the message is shown without a speaker.
constexpr int32_t kNarrator = 1350;
constexpr int32_t kMsgArmyCame = 10700;
constexpr int32_t kMsgNoArmyCame = 10701;
constexpr int32_t kMsgArmyCamePlain = 10702;
constexpr int32_t kMsgNoArmyCamePlain = 10703;
constexpr int32_t kMsgAttackRefused = 10694;
constexpr int32_t kMsgAttackAskNarrated = 10695;
constexpr int32_t kMsgAttackAsk = 10696;
constexpr int32_t kMsgDefenderSortie = 10709;
constexpr int32_t kMsgNoDefender = 10708;
constexpr int32_t kMsgDefenceAskNarrated = 10710;
constexpr int32_t kMsgDefenceAsk = 10711;
constexpr int32_t kMsgFirstAskOtherPlayer = 11372;
constexpr int32_t kMsgFirstAskRulerDistrict = 11373;
constexpr int32_t kMsgFirstAsk = 11374;
constexpr int32_t kMsgRulerTaken = 5370;
constexpr int32_t kMsgRulerPleads = 5373;
constexpr int32_t kMsgRulerExecutedWords = 5374;
constexpr int32_t kMsgRulerReleasedWords = 5375;
constexpr int32_t kMsgRulerExecuted = 5376;
constexpr int32_t kMsgRulerReleased = 5377;
constexpr int32_t kMsgForeignSpoils = 6258;
constexpr int32_t kMsgCityOfficersRemoved = 6257;
constexpr int32_t kSoundExecution = 133;
constexpr int32_t kSoundNotice = 20;
constexpr int32_t kVoiceTaken = 3;
constexpr int32_t kVoiceExecuted = 8;
constexpr int32_t kVoiceReleased = 9;
constexpr int32_t kExecutionPauseMs = 1000;
// The seven city counts below which the defeat parameter steps down.
constexpr std::array<int32_t, 7> kDefeatThresholds{35, 30, 25, 20, 15, 10, 5};

// An id that is out of range or belongs to an invalid force gives false, so callers may pass the
// -1 of a city or officer without a force.
bool IsPlayerForce(CGameData& db, int32_t force) {
    const CForce* f = ForceOf(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}

int32_t RulerOf(CGameData& db, int32_t force) {
    const CForce* f = ForceOf(db, force);
    return f ? f->Get(ForceField::ruler) : -1;
}

// The city an army asks for help, -1 none.
int32_t RequestCity(const CGunzei& army) {
    return army.IsNone(GunzeiField::requestCityId) ? -1 : army.Get(GunzeiField::requestCityId);
}

// Filled by FindAskedCity and read only after it returned true; from then on district is not null
// and force is a valid force. The district pointer is borrowed from the game data.
struct AskedCity {
    int32_t city = -1;
    int32_t force = -1;
    const CDistrict* district = nullptr;
};

// The asked city when it exists with a district and an owning force.
bool FindAskedCity(CGameData& db, const CGunzei& army, AskedCity& out) {
    const CCity* city = CityOf(db, RequestCity(army));
    if (!city) return false;
    out.city = RequestCity(army);
    out.district = DistrictOf(db, city->Get(CityField::district));
    out.force = city->GetForceId();
    return out.district && ForceOf(db, out.force);
}

// The shared announcement rule: the narrator speaks to the player.
bool NarratorSpeaks(CGameData& db, const CGunzei& requesting, const AskedCity& asked) {
    return (asked.force != requesting.GetForceId() && IsPlayerForce(db, asked.force)) ||
           asked.district->IsRulerDistrict();
}

// Without a valid narrator the same message is still shown, only without a speaker; the message id
// chosen by the caller does not change.
void Announce(CGameData& db, RuleRequest& r, bool narrated) {
    if (narrated && OfficerOf(db, kNarrator))
        ShowRuleRequestBySpeaker(db, r, kNarrator);
    else
        ShowRuleRequest(db, r);
}

// The shared answer rule (10700-10703).
void TellAnswer(CGameData& db, const CGunzei& requesting, const AskedCity& asked, int32_t sent) {
    const CDistrict* own = DistrictOf(db, requesting.Get(GunzeiField::districtId));
    const int32_t leader = requesting.Get(GunzeiField::leaderId);
    const int32_t ruler = RulerOf(db, requesting.GetForceId());
    const CGunzei* came = ArmyOf(db, sent);
    if (own && own->IsRulerDistrict() && !asked.district->IsRulerDistrict()) {
        // The spoken form needs both officers. If one is missing nothing is shown at all; the
        // plain message does not step in.
        if (!OfficerOf(db, leader) || !OfficerOf(db, ruler)) return;
        RuleRequest r(came ? kMsgArmyCame : kMsgNoArmyCame);
        r.Tag(RecordKind::Person, leader, 0).Tag(RecordKind::Person, ruler, 1);
        r.Tag(RecordKind::City, came ? came->Get(GunzeiField::cityId) : asked.city, 0);
        ShowRuleRequestBySpeaker(db, r, leader);
        return;
    }
    RuleRequest r(came ? kMsgArmyCamePlain : kMsgNoArmyCamePlain);
    r.Tag(RecordKind::City, came ? came->Get(GunzeiField::cityId) : asked.city, 0);
    r.Tag(RecordKind::Gunzei, requesting.GetIndex(), 0);
    ShowRuleRequest(db, r);
}

// The asked force's army for a single-army request, -1 none.
int32_t ChooseOne(CGameData& db, int32_t kind, int32_t askedCity, int32_t city, int32_t army) {
    std::array<int32_t, 9> out{};
    out.fill(-1);
    const int32_t n = ChooseWarArmies(db, kind, askedCity, city, army, out);
    // Only the first entry counts. A chooser that reports an army but leaves an invalid id in
    // out[0] is treated as having sent none.
    return n > 0 && ArmyOf(db, out[0]) ? out[0] : -1;
}

// The first phase's and the defender's request: announced, chosen, answered
// and settled alike; messages differ.
int32_t GatherAllyArmy(CGameData& db, int32_t armyId, int32_t city, IForceMap* map, int32_t kind) {
    CGunzei* army = ArmyOf(db, armyId);
    AskedCity asked;
    if (!army || !FindAskedCity(db, *army, asked)) return -1;
    RuleRequest r;
    const bool narrated = NarratorSpeaks(db, *army, asked);
    if (kind == 0) {
        // Another force's player is tested before the ruler's district, so he gets his own wording
        // even when both apply. The first two messages cover exactly the cases in which
        // NarratorSpeaks is true, which is why the narrator's tags below fit them and kMsgFirstAsk
        // needs none.
        r.Init(asked.force != army->GetForceId() && IsPlayerForce(db, asked.force) ? kMsgFirstAskOtherPlayer
               : asked.district->IsRulerDistrict()                                 ? kMsgFirstAskRulerDistrict
                                                                                   : kMsgFirstAsk);
    } else {
        r.Init(narrated ? kMsgDefenceAskNarrated : kMsgDefenceAsk);
    }
    if (narrated) r.Tag(RecordKind::Person, kNarrator, 0).Tag(RecordKind::Person, RulerOf(db, asked.force), 1);
    r.Tag(RecordKind::City, army->Get(GunzeiField::cityId), 0).Tag(RecordKind::City, asked.city, 1);
    r.Tag(RecordKind::Gunzei, armyId, 0);
    Announce(db, r, narrated);
    const int32_t sent = ChooseOne(db, kind, asked.city, city, armyId);
    if (const CGunzei* came = ArmyOf(db, sent)) DrawMarch(map, came->Get(GunzeiField::cityId), city);
    TellAnswer(db, *army, asked, sent);
    // A request nobody answered is struck from the army, so FindAskedCity fails for it from here
    // on. If the asked city belonged to another force, that force's points are also changed by
    // parameter 308. A request that was met keeps its city.
    if (sent < 0) {
        if (asked.force != army->GetForceId()) AddForcePoints(db, asked.force, P(308), 1);
        army->Set(GunzeiField::requestCityId, -1);
    }
    return sent;
}

void PlayVoice(CGameData& db, int32_t officer, int32_t kind) {
    const CPerson* p = OfficerOf(db, officer);
    if (p) PlayOfficerVoiceByKind(p, kind, p->Get(PersonField::face));
}

void Say(CGameData& db, int32_t messageId, int32_t speaker) {
    RuleRequest r(messageId);
    r.Tag(RecordKind::Person, speaker, 0);
    ShowRuleRequestBySpeaker(db, r, speaker);
}

// The items are found by their owner's id, so they are handed on while the ruler still exists, and
// he is removed last. A captor without a force is passed on as -1, with the last argument set to 1
// instead of 0.
void GiveItemsAndRemove(CGameData& db, int32_t ruler, int32_t captorForce) {
    for (int32_t item = 0; item < kItemCount; ++item) {
        const CItem* it = db.GetItemElement().GetItem(static_cast<uint32_t>(item));
        if (it && it->GetOwnerId() == ruler) ResetItemOwner(db, -1, captorForce, item, captorForce < 0 ? 1 : 0);
    }
    RemoveOfficer(db, ruler, -1, 1, 0);
}

// The ruler is kin of the force's ruler.
bool IsRulerKin(CGameData& db, int32_t ruler, int32_t force) {
    // A force without a ruler gives -1 and therefore false, and a ruler is not counted as his own
    // kin.
    const int32_t k = RulerOf(db, force);
    return k >= 0 && k != ruler && GetOfficerKinship(db, ruler, k, 1) > 0;
}

// One captured ruler's fate.
void SettleOneRuler(CGameData& db, int32_t ruler, int32_t captor) {
    CPerson* r = OfficerOf(db, ruler);
    const CPerson* c = OfficerOf(db, captor);
    if (!r || !c) return;
    const int32_t captorForce = c->GetForceId();
    const int32_t captorForeign = c->GetForeignForceId();
    if (captorForce < 0 && captorForeign < 0) return;
    // Taken before the ruler is removed or released, since his force is needed below to tell
    // whether he was the player's own ruler.
    const int32_t rulerForce = r->GetForceId();
    if (IsPlayerForce(db, captorForce)) {
        RuleRequest taken(kMsgRulerTaken);
        taken.Tag(RecordKind::Person, ruler, 0);
        ShowRuleRequest(db, taken);
        PlayVoice(db, ruler, kVoiceTaken);
        Say(db, kMsgRulerPleads, ruler);
        const int32_t answer = GetWarScreens().DecideCapturedRuler(db, captor, ruler);
        if (answer == 1) {
            PlayVoice(db, ruler, kVoiceExecuted);
            Say(db, kMsgRulerExecutedWords, ruler);
            PlaySound(kSoundExecution);
            GetWarScreens().Pause(kExecutionPauseMs);
            // The removal comes after the voice, the words, the sound and the pause, because Say
            // and PlayVoice still need the ruler's officer record.
            GiveItemsAndRemove(db, ruler, captorForce);
            return;
        }
        if (answer == 0) {
            PlayVoice(db, ruler, kVoiceReleased);
            Say(db, kMsgRulerReleasedWords, ruler);
            UpdateOfficerAllegiance(db, ruler, 0);
            return;
        }
        // No answer (no dialog): the AI's rule decides.
    }
    // Stays -1 for a tribe captor. The result message is then tagged with -1 in its second person
    // slot.
    const int32_t k = captorForce >= 0 ? RulerOf(db, captorForce) : -1;
    // The tests run from left to right and the draw is reached only if none before it decided. A
    // ruler with a foreign district set is not executed by this rule; a captor without a force
    // executes without a draw, and kinship with the captor's ruler also settles it without one.
    // Otherwise the draw must fall below the chance: with a chance of 40, a 39 executes and a 40
    // releases.
    const bool execute =
        r->IsNone(PersonField::foreignDistrict) && (captorForce < 0 || IsRulerKin(db, ruler, captorForce) || [&] {
            const int32_t v = CapturedRulerCaptorWeight(db, captorForce, captorForeign);
            return SeededRandom(db, 99, db.GetProgress(ProgressField::gameSalt),
                                db.GetProgress(ProgressField::monthCounter), ruler,
                                v) < CapturedRulerExecutionChance(db, ruler, k);
        }());
    const bool rulerIsPlayers = IsPlayerForce(db, rulerForce);
    RuleRequest m(execute ? kMsgRulerExecuted : kMsgRulerReleased);
    m.Tag(RecordKind::Person, ruler, 0).Tag(RecordKind::Person, k, 1);
    if (execute) {
        // Only the player's own ruler speaks last words here. For other rulers the sound and the
        // message are enough. If the player's force was the captor, the capture message and the
        // plea were already shown above.
        if (rulerIsPlayers) {
            PlayVoice(db, ruler, kVoiceExecuted);
            Say(db, kMsgRulerExecutedWords, ruler);
        }
        PlaySound(kSoundExecution);
        // Shown before the ruler is removed, while his officer record can still be looked up for
        // the text. The release branch keeps the same order.
        ShowRuleRequest(db, m);
        GiveItemsAndRemove(db, ruler, captorForce);
    } else {
        if (rulerIsPlayers) {
            PlayVoice(db, ruler, kVoiceReleased);
            Say(db, kMsgRulerReleasedWords, ruler);
        }
        ShowRuleRequest(db, m);
        UpdateOfficerAllegiance(db, ruler, 0);
    }
}

// The converted army's units go back to the tribe's army.
void ReturnUnitsToTribe(CGameData& db, CGunzei& converted, CForeignerGunzei& tribeArmy, bool won) {
    for (int slot = 0; slot < kArmyUnitSlots; ++slot) {
        CButai* unit = UnitOf(db, converted.GetUnitId(slot));
        if (!unit) continue;
        if (won) {
            // After a win the wounded rejoin the troops, held to 30000, and an emptied unit
            // restarts with 1000. So 4000 troops with 1500 wounded become 5500, 25000 with 8000
            // become 30000, and 0 with 0 become 1000.
            const int32_t first =
                std::clamp(unit->Get(ButaiField::troops) + unit->Get(ButaiField::wounded), 0, kUnitCountMax);
            unit->Set(ButaiField::troops, first == 0 ? 1000 : first);
            unit->Set(ButaiField::wounded, 0);
        }
        converted.Set(GunzeiField::unitIds, -1, slot);
    }
    (void)tribeArmy;
}

// While this is null, ChooseWarArmies answers 0 and every request ends as if no army came.
WarArmyChooser g_chooser = nullptr;

}  // namespace

// Returns the previous chooser, so that a caller can put it back afterwards.
WarArmyChooser SetWarArmyChooser(WarArmyChooser chooser) {
    const WarArmyChooser old = g_chooser;
    g_chooser = chooser;
    return old;
}

int32_t ChooseWarArmies(CGameData& db, int32_t kind, int32_t askedCity, int32_t foughtCity, int32_t requestingArmy,
                        std::array<int32_t, 9>& out) {
    // The count is held to 0-9, the size of out, so callers can index with it whatever the chooser
    // returns. Without a chooser out is not touched, so the callers fill it with -1 beforehand.
    return g_chooser ? std::clamp(g_chooser(db, kind, askedCity, foughtCity, requestingArmy, out), 0, 9) : 0;
}

namespace war {

bool IsRulerLedArmy(CGameData& db, int32_t armyId) {
    const CGunzei* army = ArmyOf(db, armyId);
    const CDistrict* d = army ? DistrictOf(db, army->Get(GunzeiField::districtId)) : nullptr;
    return d && d->IsRulerDistrict();
}

bool IsPlayerForceCity(CGameData& db, int32_t city) {
    const CCity* c = CityOf(db, city);
    return c && IsPlayerForce(db, c->GetForceId());
}

// An invalid officer drops the message along with the voice; callers must not rely on the text
// being shown.
void SpeakWithVoice(CGameData& db, const RuleRequest& request, int32_t officer, int32_t situation) {
    const CPerson* p = OfficerOf(db, officer);
    if (!p) return;
    PlayOfficerVoice(db, p, situation);
    ShowRuleRequestBySpeaker(db, request, officer);
}

void AddArmyFoodToDistrict(CGameData& db, int32_t armyId, int32_t rateFlag) {
    const CGunzei* army = ArmyOf(db, armyId);
    if (!army) return;
    CDistrict* d = DistrictOf(db, army->Get(GunzeiField::districtId));
    const int32_t force = army->GetForceId();
    // The force id is checked here because it goes straight into ScaleByForceRate. An army without
    // a valid district or force gives nothing.
    if (!d || force < 0 || force >= kForceCount) return;
    const int64_t food = ScaleByForceRate(db, army->Get(kArmyTroopsSigned), force, 0, rateFlag);
    // The sum is made in 64 bits and then held to 0-10000000, so a large stock cannot overflow
    // before the limit applies.
    d->Set(DistrictField::food, Clamp64(int64_t{d->Get(DistrictField::food)} + food, 0, kDistrictGoodsMax));
}

void ClearConvertedArmy(CGameData& db, int32_t armyId) {
    if (armyId < 0 || armyId >= kArmyCount) return;
    // Fetched from the element directly and not through ArmyOf, which would return null for a
    // record that already counts as free; such a record is cleared as well. The units, leader and
    // adjutant are only unlinked, and their own records are not touched.
    CGunzei* army = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(armyId));
    if (!army) return;
    for (int slot = 0; slot < kArmyUnitSlots; ++slot) army->Set(GunzeiField::unitIds, -1, slot);
    army->Set(GunzeiField::adjutantId, -1);
    army->Set(GunzeiField::foreignDistrictId, -1);
    army->SetRaw(kArmyFirstCount, 0);
    army->SetRaw(kArmySecondCount, 0);
    army->SetRaw(kArmyTroops, 0);
    army->Set(GunzeiField::cityId, -1);
    army->Set(GunzeiField::targetCityId, -1);
    army->Set(GunzeiField::leaderId, -1);
}

void ReleaseUnfoughtWar(CGameData& db, const WarSides& sides, int32_t foreign) {
    // Only a nonzero foreign means that slot 0 holds a converted copy. With 0 it holds a real army
    // of a force, which must not be wiped.
    if (foreign != 0) ClearConvertedArmy(db, sides[0]);
}

}  // namespace war

int32_t GatherFirstPhaseSupport(CGameData& db, int32_t army, int32_t city, IForceMap* map) {
    return GatherAllyArmy(db, army, city, map, 0);
}

int32_t GatherDefenceSupport(CGameData& db, int32_t defendingArmy, int32_t city, IForceMap* map) {
    return GatherAllyArmy(db, defendingArmy, city, map, 3);
}

// Returning before the choice leaves slots 1-9 of sides as they were; once armies have been
// chosen, all nine are rewritten. The slots past the reported count, and ids that name no army,
// become -1.
bool GatherAttackSupport(CGameData& db, int32_t force, int32_t armyId, int32_t cityId, IForceMap* map,
                         WarSides& sides) {
    CGunzei* army = ArmyOf(db, armyId);
    AskedCity asked;
    if (!army || !FindAskedCity(db, *army, asked)) return false;
    const CCity* fought = CityOf(db, cityId);
    if (!fought) return false;
    int32_t reason = 0;
    bool allowed = false;
    // A city of the attacker's own force needs only the sortie check. Another force must also hold
    // one of the six neighbours of the fought city. If it holds none, the sortie check is not run
    // and the refusal is shown with reason 0.
    if (asked.force == force) {
        allowed = CheckSortieAllowed(db, fought->GetForceId(), asked.city, &reason, 1) != 0;
    } else {
        bool ownsNeighbour = false;
        for (int i = 0; i < 6; ++i)
            if (const CCity* n = CityOf(db, fought->Get(CityField::neighbours, i)); n && n->GetForceId() == asked.force)
                ownsNeighbour = true;
        if (ownsNeighbour) allowed = CheckSortieAllowed(db, fought->GetForceId(), asked.city, &reason, 1) != 0;
    }
    const bool otherForce = asked.force != force;
    if (!allowed) {
        RuleRequest r(kMsgAttackRefused);
        r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::City, asked.city, 1).Tag(RecordKind::Gunzei, armyId, 0);
        r.Number(0, reason);
        ShowRuleRequest(db, r);
        // Another force's request is closed in one of three ways: 1, 1 when refused here, 0, 0
        // when an army came, and 2, 1 when it was asked but sent none. Requests within the own
        // force are not closed this way.
        if (otherForce) EndHelpRequest(db, asked.force, 1, 1);
        return false;
    }
    const bool narrated = NarratorSpeaks(db, *army, asked);
    RuleRequest r(narrated ? kMsgAttackAskNarrated : kMsgAttackAsk);
    if (narrated) r.Tag(RecordKind::Person, kNarrator, 0).Tag(RecordKind::Person, RulerOf(db, asked.force), 1);
    r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::City, asked.city, 1).Tag(RecordKind::Gunzei, armyId, 0);
    Announce(db, r, narrated);
    std::array<int32_t, 9> out{};
    out.fill(-1);
    const int32_t n = std::clamp(ChooseWarArmies(db, 1, asked.city, cityId, armyId, out), 0, 9);
    for (int i = 0; i < 9; ++i)
        sides[static_cast<std::size_t>(1 + i)] =
            i < n && ArmyOf(db, out[static_cast<std::size_t>(i)]) ? out[static_cast<std::size_t>(i)] : -1;
    // Slot 1 stands for the whole answer: the march drawn, the message and the return value look
    // at it alone. A chooser must therefore fill its list from the front.
    const int32_t first = sides[1];
    if (const CGunzei* came = ArmyOf(db, first)) DrawMarch(map, came->Get(GunzeiField::cityId), cityId);
    TellAnswer(db, *army, asked, first);
    if (otherForce) {
        if (first >= 0)
            EndHelpRequest(db, asked.force, 0, 0);
        else
            EndHelpRequest(db, asked.force, 2, 1);
    }
    return first >= 0;
}

// The fought city is both the asked and the fought one, since the defenders come out of it. If a
// sortie is allowed but nobody is chosen, -1 is returned without a message; the reason is shown
// only when the check itself fails.
int32_t ChooseDefenderSortie(CGameData& db, int32_t attackingForce, int32_t armyId, int32_t cityId) {
    const CCity* city = CityOf(db, cityId);
    if (!city || !ArmyOf(db, armyId)) return -1;
    int32_t reason = 0;
    if (CheckSortieAllowed(db, attackingForce, cityId, &reason, 2) != 0) {
        const int32_t sent = ChooseOne(db, 2, cityId, cityId, armyId);
        if (const CGunzei* came = ArmyOf(db, sent)) {
            RuleRequest r(kMsgDefenderSortie);
            r.Tag(RecordKind::City, came->Get(GunzeiField::cityId), 0).Tag(RecordKind::Gunzei, sent, 0);
            r.Tag(RecordKind::Gunzei, armyId, 1);
            ShowRuleRequest(db, r);
        }
        return sent;
    }
    // A city without a valid district or without a holder has nobody to report for, so the refusal
    // is not announced.
    if (DistrictOf(db, city->Get(CityField::district)) && city->GetForceId() >= 0) {
        RuleRequest r(kMsgNoDefender);
        r.Tag(RecordKind::City, cityId, 0).Tag(RecordKind::Gunzei, armyId, 0).Number(0, reason);
        ShowRuleRequest(db, r);
    }
    return -1;
}

// A ruler of a valid force that is not a player's is judged by his grade: 30 for grade 0 down to 0
// for grade 3. A player's ruler, or one without a valid force, is judged by the aiOption setting:
// 10, 40 or 80. Values outside either table give 0.
int32_t CapturedRulerBaseChance(CGameData& db, int32_t ruler) {
    const CPerson* r = OfficerOf(db, ruler);
    if (!r) return 0;
    const int32_t force = r->GetForceId();
    if (ForceOf(db, force) && !IsPlayerForce(db, force)) {
        static constexpr std::array<int32_t, 4> byGrade{30, 20, 10, 0};
        const int32_t g = r->Get(PersonField::grade);
        return g >= 0 && g < 4 ? byGrade[static_cast<std::size_t>(g)] : 0;
    }
    static constexpr std::array<int32_t, 3> byOption{10, 40, 80};
    const int32_t option = db.GetProgress(ProgressField::aiOption);
    return option >= 0 && option < 3 ? byOption[static_cast<std::size_t>(option)] : 0;
}

// The result only seeds the draw, so a larger value does not by itself make an execution more
// likely. An unknown foreign force gives 0.
int32_t CapturedRulerCaptorWeight(CGameData& db, int32_t force, int32_t foreignForce) {
    if (ForceOf(db, force)) return GetForceTotals(db, force).serving;
    const CForeignerForce* ff = tribe::ForeignForce(db, foreignForce);
    return ff ? ff->SumDistrictValue() : 0;
}

// Dislike doubles the base and liking halves it; if both hold, the base comes back. A base of 40
// becomes 80 or 20, and a disliked ruler with a base of 80 reaches 160, above what the draw can
// give, so he is executed whenever the draw decides. An invalid captorRuler leaves the base
// unchanged.
int32_t CapturedRulerExecutionChance(CGameData& db, int32_t ruler, int32_t captorRuler) {
    const CPerson* k = OfficerOf(db, captorRuler);
    int32_t p = CapturedRulerBaseChance(db, ruler);
    if (k && k->Dislikes(ruler)) p *= 2;
    if (k && k->Likes(ruler)) p /= 2;
    return p;
}

namespace {

// A captor stands in a city also as a member of an action unit there: an
// army that ends in its own city gives the units that lent it officers their
// members back, so the leader of a winning defence is often in his unit.
bool StandsInACity(const CPerson* p) { return p && (p->GetCityId() >= 0 || p->IsInForeignCity()); }

}  // namespace

// Runs after the armies have dissolved, so a captor may no longer stand anywhere; the copy made
// before the outcome is then the only record of who rode with him.
void SettleCapturedRulers(CGameData& db, const CapturedRulers& captured, const WarOfficerCopy& copy) {
    for (std::size_t slot = 0; slot < 20; ++slot) {
        const int32_t ruler = captured.ruler[slot];
        const CPerson* r = OfficerOf(db, ruler);
        // Checked afresh for each slot, because an earlier slot may have removed or released the
        // same ruler. One without a force and a foreign force has nothing left to settle.
        if (!r || (r->GetForceId() < 0 && r->GetForeignForceId() < 0)) continue;
        int32_t captor = captured.captor[slot];
        const CPerson* c = OfficerOf(db, captor);
        if (!StandsInACity(c)) {
            captor = -1;
            for (const std::array<int32_t, 10>& officers : copy) {
                if (std::find(officers.begin(), officers.end(), captured.captor[slot]) == officers.end()) continue;
                // The first valid officer of the captor's old army, in slot order, takes his
                // place. With slots 412, 77, -1 and captor 77 gone, 412 becomes the captor. Only
                // this one candidate is tried: if he stands in no city either, the ruler is passed
                // over.
                for (int32_t id : officers)
                    if (OfficerOf(db, id)) {
                        captor = id;
                        break;
                    }
                break;
            }
            c = OfficerOf(db, captor);
        }
        if (!StandsInACity(c)) continue;
        SettleOneRuler(db, ruler, captor);
        UpdateCityIsolation(db);
    }
}

// Each threshold above the city count moves the parameter index one down from 817. With 40 cities
// none applies and 817 is read; with 12 cities the five from 35 to 15 apply and 812 is read; below
// 5 cities it is 810. A count equal to a threshold does not step down.
int32_t PickDefeatParameter(CGameData& db, int32_t force) {
    const int32_t cities = CountForceCities(db, force);
    int32_t k = 0;
    for (int32_t threshold : kDefeatThresholds)
        if (cities < threshold) ++k;
    return GetAdjustParamValue(817 - k);
}

void RemoveCityOfficers(CGameData& db, int32_t foreignForce, int32_t cityId) {
    CCity* city = CityOf(db, cityId);
    if (!city) return;
    // The ids are copied first, so that the removals below do not walk a list they may be
    // changing. The items are also released before the removals, while their owners' ids can still
    // be matched.
    std::vector<int32_t> standing;
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i)
        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i)) standing.push_back(p->GetId());
    for (int32_t item = 0; item < kItemCount; ++item) {
        const CItem* it = db.GetItemElement().GetItem(static_cast<uint32_t>(item));
        if (it && std::find(standing.begin(), standing.end(), it->GetOwnerId()) != standing.end())
            ResetItemOwner(db, -1, -1, item, 0);
    }
    for (int32_t id : standing) RemoveOfficer(db, id, -1, 1, 0);
    // Shown even when no officer was serving in the city.
    RuleRequest r(kMsgCityOfficersRemoved);
    r.Tag(RecordKind::ForeignerForce, foreignForce, 0);
    ShowRuleRequest(db, r);
}

// All records are looked up before anything changes, so a missing one leaves the war's armies and
// the tribe as they were. Side 1 is then dissolved in both cases, and after that the winner
// decides whether the tribe's army is refilled or pays spoils and withdraws.
void ApplyForeignTribeOutcome(CGameData& db, IForceMap* map, const WarSides& sides, int32_t escapeCity, int32_t cityId,
                              int32_t winner) {
    CGunzei* converted = ArmyOf(db, sides[0]);
    const CGunzei* lead1 = ArmyOf(db, sides[10]);
    if (!converted || !lead1) return;
    const int32_t foreignForce = converted->GetForeignForceId();
    const int32_t force1 = lead1->GetForceId();
    CDistrict* district1 = DistrictOf(db, lead1->Get(GunzeiField::districtId));
    const int32_t foreignDistrictId = converted->Get(GunzeiField::foreignDistrictId);
    CForeignerGunzei* tribeArmy = tribe::Army(db, foreignForce);
    CForeigner* tribeRecord = tribe::Tribe(db, foreignForce);
    CForeignerDistrict* foreignDistrict = tribe::ForeignDistrict(db, foreignDistrictId);
    if (foreignForce < 0 || !tribeRecord || !ForceOf(db, force1) || !district1 || !foreignDistrict || !tribeArmy)
        return;
    // Troops, district and force of the two side-1 armies are copied now, because the loop below
    // dissolves these armies and the spoils are reckoned only afterwards.
    const int32_t lead1Troops = lead1->Get(kArmyTroopsSigned);
    const CGunzei* second = ArmyOf(db, sides[11]);
    const int32_t second1 = second ? sides[11] : -1;
    const int32_t secondDistrictId = second ? second->Get(GunzeiField::districtId) : -1;
    const int32_t secondTroops = second ? second->Get(kArmyTroopsSigned) : 0;
    const int32_t secondForce = second ? second->GetForceId() : -1;
    // Every side-1 army settles and dissolves.
    for (int i = 10; i < 20; ++i) {
        const int32_t id = sides[static_cast<std::size_t>(i)];
        const CGunzei* a = ArmyOf(db, id);
        if (!a) continue;
        // Only the beaten leading army goes to the escape city. Its supporters, and every side-1
        // army after a successful defence, return to the city in their own record.
        SettleArmyAfterBattle(db, id, i == 10 && winner == 0 ? escapeCity : a->Get(GunzeiField::cityId));
        // SettleArmyAfterBattle should leave no army behind; one that still exists is returned to
        // its city here.
        if (ArmyOf(db, id)) ReturnArmyToCity(db, id, -1, 1);
    }
    if (winner == 0) {
        ReturnUnitsToTribe(db, *converted, *tribeArmy, true);
        // The counters must be read before ClearConvertedArmy sets them to zero. Their sum is held
        // to 800000, so 300000 and 600000 give 800000. The units are healed first, so the total in
        // amount14 counts their restored troops.
        const int32_t pool = Clamp64(
            int64_t{converted->Get(kArmyFirstCountSigned)} + converted->Get(kArmySecondCountSigned), 0, kArmyCountMax);
        tribeArmy->Set(ForeignerGunzeiField::amount12, pool);
        tribeArmy->Set(ForeignerGunzeiField::amount14,
                       Clamp64(int64_t{pool} + tribeArmy->SumButaiTroops(db), 0, kArmyCountMax));
        ClearConvertedArmy(db, sides[0]);
    } else {
        // Both draws share the same keys but for the last, 1 for gold and 2 for food, which keeps
        // them apart.
        const int64_t goldDraw = SeededRandom(db, 90, force1, foreignForce, cityId, 1);
        const int64_t foodDraw = SeededRandom(db, 90, force1, foreignForce, cityId, 2);
        // A parameter of 0 or less counts as 1, so the divisions below cannot divide by zero.
        // Likewise the upper limits are raised to at least the lower ones, as std::clamp requires.
        const int64_t divGold = std::max<int32_t>(P(989), 1), divFood = std::max<int32_t>(P(981), 1);
        const int64_t foreignFood = foreignDistrict->Get(ForeignerDistrictField::food);
        const int64_t gold = std::clamp<int64_t>((goldDraw + 10) * P(975) + PickDefeatParameter(db, force1) / divGold,
                                                 P(976), std::max(P(976), P(977)));
        const int64_t food =
            std::clamp<int64_t>((foodDraw + 10) * P(978) + foreignFood / divFood, P(979), std::max(P(979), P(980)));
        auto scaled = [&](int32_t troops, int32_t force) -> int64_t {
            return force >= 0 && force < kForceCount ? ScaleByForceRate(db, troops, force, 0, 1) : 0;
        };
        auto credit = [&](CDistrict* d, int64_t g, int64_t f) {
            if (!d) return;
            d->Set(DistrictField::gold, Clamp64(int64_t{d->Get(DistrictField::gold)} + g, 0, kDistrictGoodsMax));
            d->Set(DistrictField::food, Clamp64(int64_t{d->Get(DistrictField::food)} + f, 0, kDistrictGoodsMax));
        };
        int64_t gold1 = gold, food1 = food + scaled(lead1Troops, force1), gold2 = 0, food2 = 0;
        CDistrict* district2 = second1 >= 0 ? DistrictOf(db, secondDistrictId) : nullptr;
        if (second1 >= 0) {
            // The leading army's district gets the share in percent and the supporter's district
            // the rest. The rest is found by subtraction, so rounding loses nothing: 101 gold at
            // 60 percent gives 60 and 41. The food each army carried home is not shared but added
            // to its own part.
            const int64_t share = P(1120);
            gold1 = gold * share / 100;
            food1 = food * share / 100 + scaled(lead1Troops, force1);
            gold2 = gold - gold * share / 100;
            food2 = food - food * share / 100 + scaled(secondTroops, secondForce);
        }
        credit(district1, gold1, food1);
        credit(district2, gold2, food2);
        // Only the spoils come off the tribe's stock, held at 0 or above; the food the armies
        // brought back was their own.
        foreignDistrict->Set(ForeignerDistrictField::food, Clamp64(foreignFood - food, 0, kDistrictGoodsMax));
        ReturnUnitsToTribe(db, *converted, *tribeArmy, false);
        ClearConvertedArmy(db, sides[0]);
        const int32_t tribeArmyId = tribeArmy->GetIndex();
        AnnounceForeignArmyWithdrawal(db, tribeArmyId, 1);
        const bool first = district1->IsRulerDistrict();
        const bool other = district2 && district2->IsRulerDistrict();
        // Only a ruler's district is told of the spoils, the leading army's before the
        // supporter's. When both armies come from one district, the undivided amounts are shown,
        // since both parts went to the same stock.
        if (first || other) {
            const bool same = district2 == district1;
            PlaySound(kSoundNotice);
            RuleRequest r(kMsgForeignSpoils);
            r.Tag(RecordKind::District, (first ? district1 : district2)->GetId(), 0);
            r.Tag(RecordKind::ForeignerGunzei, tribeArmyId, 0);
            r.Number(0, static_cast<int32_t>(same ? gold : first ? gold1 : gold2));
            r.Number(1, static_cast<int32_t>(same ? food : first ? food1 : food2));
            ShowRuleRequest(db, r);
        }
        // The withdrawal comes last, after the units were let go by the converted record and the
        // messages that name the tribe's army were shown.
        WithdrawForeignArmy(db, tribeArmyId, map);
    }
    // Applies whoever won: the tribe's standing with the defending force goes back to 0.
    tribeRecord->Set(ForeignerField::standing, 0, force1);
    if (CCity* city = CityOf(db, cityId)) {
        // At most 1, so a gate part that stands at 0 is only just raised again and not repaired in
        // full. Parts with anything left keep their value, and a battlefield the city does not
        // have is skipped.
        const int32_t capacity = std::min(CityGateMaximum(db, *city), 1);
        for (int i = 0; i < 3; ++i) {
            if (!city->IsNone(CityField::battlefieldA) && city->Get(CityField::gateDefenceA, i) == 0)
                city->Set(CityField::gateDefenceA, capacity, i);
            if (!city->IsNone(CityField::battlefieldB) && city->Get(CityField::gateDefenceB, i) == 0)
                city->Set(CityField::gateDefenceB, capacity, i);
        }
    }
}
