// Searches and recruitments: standing orders at facilities that look for
// hidden officers, gold and unowned treasures in a city and try to win
// officers for the force. Both write what happened into the facility's result
// record and stay until they are ended.
#include <algorithm>
#include <array>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SmallRules.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Recruitment.h"
#include "sound/SoundService.h"
#include "strategy/CommandDialogService.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/CommandActionsShared.h"

using namespace command_actions;

namespace {

// Used as a person id: it is both the speaker and the first person tag of news that no officer at
// the scene speaks.
constexpr int32_t kNarrator = 1350;
constexpr int32_t kServing = 3;
constexpr int32_t kFree = 2;

constexpr int32_t kMessageFoundRefusedNews = 10138;
constexpr int32_t kMessageFoundRefused = 10139;
constexpr int32_t kMessageFoundAsks = 10140;
constexpr int32_t kMessageFoundJoins = 10142;
constexpr int32_t kMessageFoundJoinedNews = 10144;
constexpr int32_t kMessageFoundJoinedPlayerNews = 10145;
constexpr int32_t kMessageTreasureFound = 10146;
constexpr int32_t kMessageCityExplored = 10148;
constexpr int32_t kMessageGoldFound = 10149;
constexpr int32_t kMessageNoCandidates = 10150;
constexpr int32_t kMessageTargetOwnForce = 10153;
constexpr int32_t kMessageTargetAlly = 10154;
constexpr int32_t kMessageTargetDead = 10155;
constexpr int32_t kMessageTargetGone = 10156;
constexpr int32_t kMessageTargetRefuses = 10157;
constexpr int32_t kMessageRecruited = 10158;
constexpr int32_t kMessageRecruitSpeaks = 10162;
constexpr int32_t kMessagePlayerOfficerLost = 10163;
constexpr int32_t kMessageFreeOfficerJoined = 10164;
constexpr int32_t kMessageOfficerChangedForce = 10166;
constexpr int kVoiceJoining = 11;
// The narrator's cues: news of a found officer, the player's officer lost.
constexpr int kCueNews = 52;
constexpr int kCueOfficerLost = 50;

// Facility result kinds of the two orders.
enum Kind : int32_t {
    // The number is stored in the facility's result record together with a value whose meaning
    // depends on the kind, such as an officer id, an item id or an amount of gold.
    kNothingHere = 3,
    kNothingFound = 2,
    kNoCandidates = 4,
    kTargetRemains = 5,
    kTargetRefuses = 6,
    kTargetMissing = 7,
    kFoundStayedFree = 8,
    kFoundJoined = 9,
    kTreasure = 10,
    kRecruited = 11,
    kTargetRecruited = 12,
    kGold = 13,
};

// What the search steps turned up.
struct Finds {
    // -1 means nothing was found. Gold is tested with >= 0 as well, so an amount of 0 still counts
    // as a find.
    int32_t found = -1;  // a hidden officer found
    bool joined = false;
    int32_t gold = -1;
    int32_t treasure = -1;
    int32_t recruited = -1;
    // A recruited officer is left out on purpose of the test: it is set by the orders themselves,
    // not by the search steps that ask this question.
    bool Any() const { return found >= 0 || gold >= 0 || treasure >= 0; }
};

// The searching side: the city searched, its district and force.
struct Side {
    // Every id stays -1 until it is looked up. ExecuteSearch starts from the worker's city, while
    // ExecuteRecruitment starts from the facility and derives the city from it.
    int32_t city = -1;
    int32_t district = -1;
    int32_t force = -1;
    int32_t facility = -1;
};

bool RulerDistrictOfPlayer(CGameData& db, int32_t district) { return IsPlayerRulerDistrict(db, district); }
// Kept apart from RulerDistrictOfPlayer: this test silences the narrator's news and selects the
// refusal scene, while the other one decides whether the player is asked to choose.
bool PlayerDistrictLedByRuler(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    return d && d->IsPlayerDistrict() && d->IsLedByRuler();
}

// Callers treat n as the highest possible result: Draw(99) < chance reads chance as a percentage,
// and a pick from a list passes its size less one.
int32_t Draw(CGameData& db, int32_t n, int32_t k1 = 0, int32_t k2 = 0, int32_t k3 = 0) {
    return SeededRandom(db, n, k1, k2, k3, 0);
}

int32_t Stat(CGameData& db, int32_t officer) { return GetOfficerFacilityValue(db, officer); }

// Uses the verdict that EvaluateRecruitChance returns. ExecuteRecruitment also reads the score of
// the same function, which answers a different question: whether the officer can be won at all.
// The searching argument is 1 for an officer just discovered and 0 for listed candidates.
bool Agrees(CGameData& db, int32_t recruiter, int32_t target, int32_t searching, int32_t* score = nullptr) {
    return EvaluateRecruitChance(db, recruiter, target, score, nullptr, searching) != 0;
}

void NoteFormerForce(CGameData& db, int32_t officer, int32_t force) {
    // Stores the force that did not take the officer in, after the player declined or the district
    // could not admit him. It is not the force he served before.
    if (CPerson* p = PersonOf(db, officer)) p->Set(PersonField::refusedForce, force);
}

RecruitmentDialogRecord DialogRecord(CGameData& db, int32_t recruiter, int32_t officer, int32_t facility) {
    RecruitmentDialogRecord r;
    r.recruiter = recruiter;
    r.officer = officer;
    r.facility = facility;
    const CPerson* a = PersonOf(db, recruiter);
    const CPerson* b = PersonOf(db, officer);
    // An officer without a city leaves that city name empty in the dialog record.
    const CCity* ca = a ? a->GetCity() : nullptr;
    const CCity* cb = b ? b->GetCity() : nullptr;
    if (ca) r.recruiterCity = std::string(ca->GetText(CityField::name));
    if (cb) r.officerCity = std::string(cb->GetText(CityField::name));
    return r;
}

RuleRequest ThreePersons(int32_t message, int32_t a, int32_t b, int32_t c) {
    RuleRequest r(message);
    r.Tag(RecordKind::Person, a, 0).Tag(RecordKind::Person, b, 1).Tag(RecordKind::Person, c, 2);
    return r;
}

// Brings the officer into the district and city as a serving officer.
void Join(CGameData& db, int32_t officer, int32_t district, int32_t city) {
    MoveOfficer(db, kServing, officer, district, city, 1, 1, 0, -1);
}

// Returns the id of the officer found even when he does not join; finds.joined tells the two
// apart. He is made free as soon as he is found, so each later early return leaves him as a free
// officer in the city.
int32_t FindHiddenOfficer(CGameData& db, const CPerson& worker, const Side& side, Finds& finds) {
    CCity* city = CityOf(db, side.city);
    if (!city) return -1;
    const int32_t v = city->GetOfficerCount(CityOfficerList::Undiscovered);
    const int32_t workerId = worker.GetId();
    const int32_t chance = GetDiscoveryChance(db, v, workerId);
    // The count is tested first, so the pick below has a valid upper bound of v - 1. With a chance
    // of 30, draws 0-29 succeed.
    if (v <= 0 || Draw(db, 99) >= chance) return -1;
    const CPerson* hidden = city->GetOfficer(CityOfficerList::Undiscovered, Draw(db, v - 1));
    if (!hidden) return -1;
    const int32_t found = hidden->GetId();
    // Blanks the facility's record before any dialog opens; the order writes the final result at
    // its end.
    WriteFacilityResult(db, side.facility, -1, -1, -1);
    SetOfficerStatus(db, found, kFree, side.city, 1);
    finds.found = found;
    const int32_t player = GetPlayerForceId(db);
    const int32_t playerRuler = GetPlayerRulerId(db);
    const bool rulerLed = PlayerDistrictLedByRuler(db, side.district);
    const bool notable = PersonOf(db, found)->IsNotable();
    if (!Agrees(db, workerId, found, 1)) {
        // Narrator news needs a player force, a notable officer and a district that the player's
        // ruler does not lead, since in that district the worker reports in person.
        if (player >= 0 && !rulerLed && notable) {
            PlaySoundCue(kCueNews);
            SayById(db, ThreePersons(kMessageFoundRefusedNews, kNarrator, playerRuler, found), kNarrator);
        }
        if (rulerLed) {
            PlaySound(20);
            Say(db, ThreePersons(kMessageFoundRefused, workerId, playerRuler, found), workerId);
            RecruitmentDialogRecord r = DialogRecord(db, workerId, found, side.facility);
            // A refusal leaves nothing to decide, so the dialog only informs and its answer is
            // ignored.
            RunRecruitmentDialog(r, RecruitmentDialogForm::Notice);
        }
        return found;
    }
    const bool playerRulerDistrict = RulerDistrictOfPlayer(db, side.district);
    const CDistrict* district = DistrictOf(db, side.district);
    // Outside the player ruler's district the district itself must be able to admit the officer;
    // inside it, the choice dialog below takes that decision.
    if (!playerRulerDistrict && (!district || !district->CanAdmitOfficer(found))) {
        NoteFormerForce(db, found, side.force);
        return found;
    }
    const int32_t cityForce = city->GetForceId();
    // In a city held by a force other than the worker's, the officer stays free and no refusal is
    // noted. A city without an owner passes this test.
    if (cityForce >= 0 && cityForce != worker.GetForceId()) return found;
    if (playerRulerDistrict) {
        PlaySound(20);
        Say(db, ThreePersons(kMessageFoundAsks, workerId, playerRuler, found), workerId);
        RecruitmentDialogRecord r = DialogRecord(db, workerId, found, side.facility);
        // 0 means that the player declined: the officer stays free and the force is noted on his
        // record.
        if (RunRecruitmentDialog(r, RecruitmentDialogForm::Choice) == 0) {
            NoteFormerForce(db, found, side.force);
            return found;
        }
        PlayOfficerVoiceTo(db, PersonOf(db, found), PersonOf(db, playerRuler), kVoiceJoining);
        Say(db, ThreePersons(kMessageFoundJoins, found, playerRuler, workerId), found);
    }
    if (player >= 0 && !rulerLed && notable) {
        const CDistrict* d = DistrictOf(db, side.district);
        PlaySoundCue(kCueNews);
        SayById(db,
                ThreePersons(d && d->IsPlayerDistrict() ? kMessageFoundJoinedPlayerNews : kMessageFoundJoinedNews,
                             kNarrator, found, workerId),
                kNarrator);
    }
    // Joining comes last, after every check and scene, so that no path has to undo the move.
    Join(db, found, side.district, side.city);
    finds.joined = true;
    return found;
}

void FindGold(CGameData& db, const CPerson& worker, const Side& side, int32_t chance, Finds& finds) {
    CDistrict* district = DistrictOf(db, side.district);
    const int32_t id = worker.GetId();
    if (!district || Draw(db, 99, id) >= chance) return;
    // Parameter 343 is the minimum find and the draw adds up to 300: with the parameter at 100, a
    // find is worth 100 to 400 gold.
    const int64_t amount = static_cast<int64_t>(Draw(db, 300, id, district->Get(DistrictField::gold))) + P(343);
    // The sum is made in 64 bits and held to 0-10000000 before it is stored. finds.gold keeps the
    // amount found, not the amount that fitted into the treasury.
    const int64_t gold = std::clamp<int64_t>(district->Get(DistrictField::gold) + amount, 0, 10000000);
    district->Set(DistrictField::gold, static_cast<int32_t>(gold));
    finds.gold = static_cast<int32_t>(std::clamp<int64_t>(amount, 0, INT32_MAX));
    if (RulerDistrictOfPlayer(db, side.district)) {
        PlaySound(19);
        Say(db, RuleRequest(kMessageGoldFound).Tag(RecordKind::Person, id, 0).Number(0, finds.gold), id);
    }
}

void FindTreasure(CGameData& db, const CPerson& worker, const Side& side, Finds& finds) {
    // A worker without skill 5 finds no treasure, and SearchSequence applies the same condition to
    // gold, so such a worker can only turn up hidden officers.
    if (!worker.HasSkill(5)) return;
    std::array<int32_t, 300> items{};
    const int32_t n = ListUnownedItemsInCity(db, items, side.city);
    std::span<int32_t> list(items.data(), static_cast<std::size_t>(std::max(n, 0)));
    // The order matters because the loop stops at the first success; shuffling keeps the listing
    // order from deciding which item is tried first.
    if (n >= 2) ShuffleIds(db, list);
    const int32_t id = worker.GetId();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t item = list[static_cast<std::size_t>(i)];
        // Each item gets its own draw, keyed by its position, against its own chance for this
        // worker. One call yields one treasure at most.
        if (Draw(db, 99, id, i) >= GetItemFindChance(db, id, item)) continue;
        ResetItemOwner(db, -1, side.force, item, 0);
        finds.treasure = item;
        const CDistrict* d = DistrictOf(db, side.district);
        if (d && d->IsPlayerDistrict()) {
            PlaySound(20);
            Say(db, RuleRequest(kMessageTreasureFound).Tag(RecordKind::Person, id, 0).Tag(RecordKind::Item, item, 0), id);
        }
        return;
    }
}

// The search steps shared by both orders.
void SearchSequence(CGameData& db, const CPerson& worker, const Side& side, Finds& finds) {
    // Each step runs only while nothing has been found, so one search gives at most one find. Gold
    // is tried twice, before the treasures with the chance of parameter 342 and after them with
    // that of parameter 375. A discovered officer who refuses to join still counts as a find and
    // ends the search.
    FindHiddenOfficer(db, worker, side, finds);
    if (!finds.Any() && worker.HasSkill(5)) FindGold(db, worker, side, P(342), finds);
    if (!finds.Any()) {
        FindTreasure(db, worker, side, finds);
        if (!finds.Any() && worker.HasSkill(5)) FindGold(db, worker, side, P(375), finds);
    }
}

// 1 when the officer was taken into the force.
int32_t RecruitFoundOfficer(CGameData& db, std::span<const int32_t> candidates, CActionUnit& unit,
                            const CPerson& recruiter, const Side& side, int32_t target) {
    // Does not test agreement itself: callers pass officers who have already agreed, or a target
    // found among them. A target of -1 asks for a pick from the list.
    if (candidates.empty() && target < 0) return 0;
    int32_t officer = target;
    if (officer < 0) {
        const int32_t count = static_cast<int32_t>(candidates.size());
        // A single candidate is taken without a draw; otherwise the clamp keeps the index inside
        // the list.
        officer = count == 1 ? candidates[0] : candidates[static_cast<std::size_t>(std::clamp(Draw(db, count - 1), 0, count - 1))];
    }
    CPerson* o = PersonOf(db, officer);
    if (!o) return 0;
    const int32_t recruiterId = recruiter.GetId();
    const CForce* force = ForceOf(db, side.force);
    const int32_t ruler = force ? force->Get(ForceField::ruler) : -1;
    const bool playerRulerDistrict = RulerDistrictOfPlayer(db, side.district);
    if (playerRulerDistrict) {
        PlaySound(20);
        RuleRequest r = ThreePersons(kMessageRecruited, recruiterId, ruler, officer);
        r.Tag(RecordKind::Person, target, 3);
        Say(db, r, recruiterId);
    }
    const CDistrict* district = DistrictOf(db, side.district);
    // Only an officer picked from the list needs approval. A named target was already chosen when
    // the order was given, so the player's ruler district merely gets a notice.
    if (officer != target) {
        bool taken = true;
        // The player decides in his ruler's district. Elsewhere the district must be able to admit
        // the officer, and a player district must also have its order entry 1 switched on.
        if (playerRulerDistrict) {
            RecruitmentDialogRecord r = DialogRecord(db, recruiterId, officer, side.facility);
            taken = RunRecruitmentDialog(r, RecruitmentDialogForm::Choice) != 0;
        } else if (!district || (district->IsPlayerDistrict() && district->Get(DistrictField::orders, 1) == 0) ||
                   !district->CanAdmitOfficer(officer)) {
            taken = false;
        }
        if (!taken) {
            // Returning 0 tells the caller that nobody was won, although the officer himself had
            // agreed.
            NoteFormerForce(db, officer, side.force);
            return 0;
        }
    } else if (playerRulerDistrict) {
        RecruitmentDialogRecord r = DialogRecord(db, recruiterId, officer, side.facility);
        RunRecruitmentDialog(r, RecruitmentDialogForm::Notice);
    }
    const int32_t player = GetPlayerForceId(db);
    const int32_t formerForce = o->GetForceId();
    const int32_t formerCity = o->GetCityId();
    // Recruitments between other forces pass silently unless the officer is notable. The branches
    // then run from the player's own scene, through the loss of a player's officer, to plain news
    // for everything else, including gains by the player's other districts.
    if ((player >= 0 && (side.force == player || formerForce == player)) || o->IsNotable()) {
        if (playerRulerDistrict) {
            PlayOfficerVoiceTo(db, o, PersonOf(db, ruler), kVoiceJoining);
            Say(db, ThreePersons(kMessageRecruitSpeaks, officer, ruler, recruiterId), officer);
        } else if (player >= 0 && formerForce == player) {
            PlaySound(22);
            PlaySoundCue(kCueOfficerLost);
            RuleRequest r = ThreePersons(kMessagePlayerOfficerLost, kNarrator, ruler, officer);
            r.Tag(RecordKind::Force, side.force, 0).Tag(RecordKind::City, formerCity, 0);
            SayById(db, r, kNarrator);
        } else {
            PlaySound(18);
            // An officer without a former force gets his own message, since there is no second
            // force to name.
            if (formerForce < 0) {
                Show(db, RuleRequest(kMessageFreeOfficerJoined)
                             .Tag(RecordKind::Person, officer, 0)
                             .Tag(RecordKind::Force, side.force, 0));
            } else {
                Show(db, RuleRequest(kMessageOfficerChangedForce)
                             .Tag(RecordKind::Person, officer, 0)
                             .Tag(RecordKind::Force, side.force, 0)
                             .Tag(RecordKind::Force, formerForce, 1));
            }
        }
    }
    // The move follows the messages, so they are spoken while the officer still belongs to his
    // former force and city.
    Join(db, officer, side.district, side.city);
    (void)unit;
    return 1;
}

// Officers of the city for the force whom the recruiter may ask, who agree.
std::vector<int32_t> Candidates(CGameData& db, const CPerson& recruiter, const Side& side, bool agreeingOnly) {
    std::array<int32_t, 1500> out{};
    const int32_t n = CollectDistrictCityOfficers(db, side.city, out, side.force, recruiter.HasSkill(6) ? 1 : 0, 0, 0);
    std::vector<int32_t> list;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t o = out[static_cast<std::size_t>(i)];
        // With agreeingOnly false, everyone eligible is returned. ExecuteRecruitment needs that
        // full list to tell a target who has left from one who is present but unwilling.
        if (!agreeingOnly || Agrees(db, recruiter.GetId(), o, 0)) list.push_back(o);
    }
    return list;
}

}  // namespace

// Works in place through the span, so the caller's array is reordered. The clamp keeps the second
// index inside the list whatever the draw gives.
void ShuffleIds(CGameData& db, std::span<int32_t> ids) {
    const int32_t n = static_cast<int32_t>(ids.size());
    for (int32_t k = n - 1; k >= 2; --k) {
        const int32_t j = std::clamp(SeededRandom(db, k, 0, 0, 0, 0), 0, n - 1);
        std::swap(ids[static_cast<std::size_t>(k - 1)], ids[static_cast<std::size_t>(j)]);
    }
}

// One month of a standing search. It ends with kCommandUnderWay, found or not, so the order goes
// on next month; it is cancelled when the worker, city, force or facility can no longer be
// resolved.
int32_t ExecuteSearch(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1.
    CPerson* worker = unit.GetLeader();
    Side side;
    side.city = worker ? worker->GetCityId() : -1;
    const CCity* city = CityOf(db, side.city);
    side.district = city ? city->Get(CityField::district) : -1;
    // The force comes from the city's district, not from the worker, so finds go to whoever holds
    // the city.
    side.force = ForceIdOfDistrict(db, side.district);
    side.facility = worker ? TaskFacilityOf(*worker) : -1;
    const CHouse* house = HouseOf(db, side.facility);
    if (!worker || !city || !ForceOf(db, side.force) || !house || house->IsEmpty()) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    // 2.
    if (db.GetCurrentMonth() == 0) unit.Set(ActionUnitField::extraFlag, 0);
    // 3.-4.
    Finds finds;
    SearchSequence(db, *worker, side, finds);
    // 5.
    if (!finds.Any()) {
        // Recruiting is the fallback of a search without finds, and only officers who already
        // agree are offered to it.
        const std::vector<int32_t> agreeing = Candidates(db, *worker, side, true);
        if (!agreeing.empty() && RecruitFoundOfficer(db, agreeing, unit, *worker, side, -1) != 0)
            finds.recruited = PersonOf(db, agreeing.front()) ? agreeing.front() : -1;
    }
    // 6.
    if (RulerDistrictOfPlayer(db, side.district) && unit.Get(ActionUnitField::extraFlag) == 0) {
        const int64_t s = Stat(db, worker->GetId());
        // Starts at 50 and gains a point for each point above 70 and another for each above 90: a
        // value of 95 gives 50 + 25 + 5 = 80, and 110 is capped at 100.
        const int64_t chance = std::min<int64_t>(100, 50 + std::max<int64_t>(0, s - 70) + std::max<int64_t>(0, s - 90));
        // Marked per city in the table that the commands share, so several searchers in one city
        // do not all make the same remark.
        uint8_t& explored = table.explored[static_cast<std::size_t>(side.city)];
        if (Draw(db, 99) < chance && !explored) {
            explored = 1;
            Say(db,
                RuleRequest(kMessageCityExplored)
                    .Tag(RecordKind::Person, worker->GetId(), 0)
                    .Tag(RecordKind::Person, worker->GetRulerId(), 1),
                worker->GetId());
            unit.Set(ActionUnitField::extraFlag, 1);
        }
    }
    // 7.
    int32_t kind = kNothingHere;
    int32_t value = -1;
    // At most one of these finds is set after a search, because each later step runs only when the
    // earlier ones gave nothing; the order of the tests therefore does not hide a result.
    if (finds.found >= 0) {
        kind = finds.joined ? kFoundJoined : kFoundStayedFree;
        value = finds.found;
    } else if (finds.treasure >= 0) {
        kind = kTreasure;
        value = finds.treasure;
    } else if (finds.recruited >= 0) {
        kind = kRecruited;
        value = finds.recruited;
    } else if (finds.gold >= 0) {
        kind = kGold;
        value = finds.gold;
    } else {
        // One slot is enough, since only the question whether any unowned item is left matters.
        // The answer separates an empty city from a search that had no luck.
        std::array<int32_t, 1> any{};
        const bool somethingThere = city->GetOfficerCount(CityOfficerList::Undiscovered) > 0 ||
                                    ListUnownedItemsInCity(db, any, side.city) > 0;
        kind = somethingThere ? kNothingFound : kNothingHere;
    }
    WriteFacilityResult(db, side.facility, kind, value, -1);
    return kCommandUnderWay;
}

int32_t ExecuteRecruitment(CommandActionTable&, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1.
    CPerson* recruiter = unit.GetLeader();
    Side side;
    side.facility = recruiter ? TaskFacilityOf(*recruiter) : -1;
    const CHouse* house = HouseOf(db, side.facility);
    // Reverses the facility numbering: with 12 slots per city, facility 41 belongs to city 3. The
    // recruiter's own location is not used here.
    side.city = house ? side.facility / kHouseSlotsPerCity : -1;
    const CCity* city = CityOf(db, side.city);
    side.district = city ? city->Get(CityField::district) : -1;
    side.force = ForceIdOfDistrict(db, side.district);
    CForce* force = ForceOf(db, side.force);
    if (!recruiter || !house || house->IsEmpty() || !city || !force) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    const int32_t recruiterId = recruiter->GetId();
    const int32_t targetCode = TargetOf(unit);
    const CPerson* target = PersonOf(db, targetCode);
    // A target code without a person record becomes -1, and the order then runs as one without a
    // target.
    const int32_t targetId = target ? targetCode : -1;
    // 2.
    std::vector<int32_t> candidates = Candidates(db, *recruiter, side, false);
    // Missing means that the target is not among the officers who can be asked in this city; step
    // 5 works out the reason for the message.
    const bool missing = target && std::find(candidates.begin(), candidates.end(), targetId) == candidates.end();
    bool none = candidates.empty();
    const bool noticed = unit.Get(ActionUnitField::extraFlag) != 0;
    // An injured recruiter skips both assessments below, so the target is not reported as refusing
    // and an empty list alone counts as having no candidates.
    const bool healthy = recruiter->Get(PersonField::injury) == 0;
    // 3.
    int32_t score = 0;
    // The comma discards the returned verdict and judges the score. Below 1 the target refuses for
    // good; a target scoring 1 or more who still does not agree this month is kept, and the order
    // ends as kTargetRemains.
    const bool refuses = target && !missing && !noticed && healthy &&
                         (EvaluateRecruitChance(db, recruiterId, targetId, &score, nullptr, 0), score < 1);
    // 4.
    if (!none && healthy && (missing || !noticed)) {
        bool someone = false;
        for (const int32_t c : candidates) {
            int32_t s = 0;
            EvaluateRecruitChance(db, recruiterId, c, &s, nullptr, 0);
            if (s >= 1) {
                someone = true;
                break;
            }
        }
        if (!someone) none = true;
    }
    // 5.
    if (RulerDistrictOfPlayer(db, side.district)) {
        const int32_t ruler = force->Get(ForceField::ruler);
        int32_t message = -1;
        // A missing target is explained by where he serves now: in the recruiter's own force, in a
        // force that cannot be targeted, or otherwise dead or gone. A missing target goes before a
        // refusing one.
        if (missing) {
            const int32_t targetForce = target->GetForceId();
            if (targetForce == side.force)
                message = kMessageTargetOwnForce;
            else if (targetForce < 0 || force->CanTargetForce(targetForce))
                message = target->IsDead() ? kMessageTargetDead : kMessageTargetGone;
            else
                message = kMessageTargetAlly;
        } else if (refuses) {
            message = kMessageTargetRefuses;
        } else if (none && db.GetCurrentMonth() == 0) {
            message = kMessageNoCandidates;
        }
        if (message >= 0) {
            PlaySound(22);
            RuleRequest r = ThreePersons(message, recruiterId, ruler, targetId);
            if (message == kMessageNoCandidates) r.Number(0, static_cast<int32_t>(candidates.size()));
            Say(db, r, recruiterId);
        }
    }
    // 6.
    Finds finds;
    bool targetRecruited = false;
    std::vector<int32_t> agreeing;
    for (const int32_t c : candidates)
        if (Agrees(db, recruiterId, c, 0)) agreeing.push_back(c);
    const bool targetAgrees = std::find(agreeing.begin(), agreeing.end(), targetId) != agreeing.end();
    // With a target set, other officers who agree are left alone: the order recruits the named
    // officer or nobody.
    if (!agreeing.empty() && (!target || targetAgrees)) {
        const int32_t who = target ? targetId : -1;
        const std::vector<int32_t> before = agreeing;
        if (RecruitFoundOfficer(db, agreeing, unit, *recruiter, side, who) != 0) {
            if (target) {
                targetRecruited = true;
            } else {
                // The one recruited is whoever now serves the force.
                for (const int32_t c : before)
                    if (const CPerson* p = PersonOf(db, c); p && p->GetForceId() == side.force) {
                        finds.recruited = c;
                        break;
                    }
            }
        }
    }
    // 7. With no target, or a target lost or refusing, the worker searches.
    if (!targetRecruited && finds.recruited < 0 && (!target || missing || refuses))
        SearchSequence(db, *recruiter, side, finds);
    // 8.
    int32_t kind = kNothingFound;
    int32_t value = -1;
    // What became of the target ranks above whatever the follow-up search found, so a lost target
    // is still reported as lost when the search was lucky.
    if (targetRecruited) {
        kind = kTargetRecruited;
        value = targetId;
    } else if (missing) {
        kind = kTargetMissing;
    } else if (refuses) {
        kind = kTargetRefuses;
    } else if (finds.gold >= 0) {
        kind = kGold;
    } else if (finds.treasure >= 0) {
        kind = kTreasure;
    } else if (finds.found >= 0) {
        kind = finds.joined ? kFoundJoined : kFoundStayedFree;
    } else if (finds.recruited >= 0) {
        kind = kRecruited;
    } else if (none) {
        kind = kNoCandidates;
    } else if (target) {
        kind = kTargetRemains;
    }
    // Fills in the value when no target was recruited. A target who remains is recorded by his id,
    // while an order without a target and without finds keeps -1.
    if (value < 0) {
        if (finds.recruited >= 0) value = finds.recruited;
        else if (finds.found >= 0) value = finds.found;
        else if (finds.gold >= 0) value = finds.gold;
        else if (finds.treasure >= 0) value = finds.treasure;
        else if (target) value = targetId;
    }
    WriteFacilityResult(db, side.facility, kind, value, -1);
    // Once the target is won, lost or refusing, clearing it turns the order into an open one: next
    // month it asks anyone suitable, and searches if that fails.
    if (missing || refuses || targetRecruited) unit.Set(ActionUnitField::target, -1);
    return kCommandUnderWay;
}
