// Sorties. Stage A lists the district's cities that may send an army and, for
// each, up to six neighbouring targets; stage B takes the sources weakest
// first (from the end of their order), picks each one's easiest target,
// weighs the troops it can send (with a joining city of the force) against
// the defence the target can expect, and launches the army. A force with
// points to spare prepares a hard attack with a secret plan against the
// target's force (plans 20, 6, 3, 22, 23, 24) through the player's plan
// command, and an army that would need a battle plan the force cannot pay
// for waits.
//
// Every figure that multiplies troop sums by rates or parameters is computed
// in 64 bits; a divisor taken from a parameter or a rate is at least 1.
#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "data/records/Army.h"
#include "data/records/Person.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/ForceGoals.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/military/SortiePlanning.h"
#include "rules/officers/WoundedRecovery.h"
#include "rules/sorting/MergeSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/war/WarAlgos.h"
#include "strategy/ai/war/WarCommon.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "data/RuleTables.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/Stratagems.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "strategy/commands/plans/HisakuExecution.h"

using namespace war;

namespace {

constexpr int32_t kCandidates = 6;
constexpr int64_t kMinFood = 20000;
constexpr int64_t kNoCap = 500000;
constexpr int64_t kTroopCountCap = 100000000;
constexpr int64_t kJointScore = 2000000;
constexpr int64_t kBorderScore = 1000000;

// The proposal asking another force to join an attack on a city.
constexpr int32_t kJointAttackProposal = 1;

enum Mode : int32_t { kUnowned = 0, kWeak = 1, kJoint = 2, kStrong = 3, kGiveUp = 4 };

// Up to 40 cities of a force: its cities in the order of its districts.
struct CityList {
    std::array<int32_t, kCities> ids{};
    int32_t count = 0;
    bool Has(int32_t c) const { return std::find(ids.begin(), ids.begin() + count, c) != ids.begin() + count; }
};

class SortieRun {
public:
    SortieRun(CStrategyShutsujinAlgo& algo, IForceMap* map)
        : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()), map_(map) {
        if (algo.GetManager()) work_ = &algo.GetManager()->WorkRecord();
        month_ = db_.GetProgress(ProgressField::monthCounter);
        option_ = GetAiOption(db_);
        sources_.fill(-1);
        jointTarget_.fill(-1);
        for (auto& row : candidates_) row.fill(-1);
    }

    int32_t Run() {
        if (!CollectSources()) return 0;
        return Launch();
    }

private:
    // --- stage A ----------------------------------------------------------------------------------
    bool CollectSources() {
        const CForce* force = algo_.GetForce();
        if (!force) return false;
        fid_ = force->GetId();
        const int32_t cityCount = district_.GetCityCount();
        for (int32_t i = 0; i < cityCount; ++i)
            if (const CCity* c = district_.GetCity(i); c && c->IsCutOff()) cutOff_ = true;
        std::array<int32_t, kCities> reconnect{};
        reconnect.fill(-1);
        const int32_t rn = std::min(ListReconnectTargets(db_, fid_, reconnect), kCities);
        for (int32_t i = 0; i < rn; ++i)
            if (reconnect[At(i)] >= 0 && reconnect[At(i)] < kCities) reconnectMark_[At(reconnect[At(i)])] = 1;
        if (algo_.IsPlayerDistrict() && !algo_.MatchesWarPolicy(true, true, false)) return false;
        const int64_t level = GetForceAiLevel(db_, fid_);
        if (!IsPastOpeningMonths(db_, Clamp32(P(111) + (option_ + 1) * (3 - level)))) return false;
        if (DistrictFood(db_, district_.GetId()) < kMinFood) return false;
        named_ = algo_.IsPlayerDistrict() && district_.Get(DistrictField::conquestPolicy) == 1
                     ? district_.Get(DistrictField::conquestTarget)
                     : -1;
        // W: the force's target cities.
        MarkForceTargetCities(db_, fid_, targets_);
        // The city named by the force's own joint-attack request.
        const int32_t asked = FindCity(db_, force->GetState(ForceStateField::requestTargetCity))
                                  ? force->GetState(ForceStateField::requestTargetCity)
                                  : -1;
        for (int32_t i = 0; i < cityCount; ++i) {
            const CCity* u = district_.GetCity(i);
            if (!u || !IsAvailable(db_, *u) || u->Get(CityField::troops) < P(94)) continue;
            if (u->GetOfficerCount(CityOfficerList::Serving) < 2) continue;
            int32_t front = 0, exposed = 0;
            CityFindHostileNeighbour(db_, *u, &front, &exposed);
            if (!exposed || CityIsForceUnderHisaku6(db_, *u)) continue;
            if (asked >= 0 && CityIsNeighbour(db_, *u, asked)) continue;
            // A city whose record holds another id than its place is no source.
            const int32_t uid = CityIndex(db_, *u);
            if (uid < 0) continue;
            const bool touchesReconnect = cutOff_ && TouchesReconnect(*u);
            for (int k = 0; k < CityField::neighbours.count; ++k) {
                const int32_t t = u->Get(CityField::neighbours, k);
                if (IsCandidate(t, asked, touchesReconnect) && candidateCount_[At(uid)] < kCandidates)
                    candidates_[At(uid)][At(candidateCount_[At(uid)]++)] = t;
            }
            if (candidateCount_[At(uid)] > 0) sources_[At(sourceCount_++)] = uid;
        }
        return sourceCount_ > 0;
    }

    bool TouchesReconnect(const CCity& u) const {
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = u.Get(CityField::neighbours, k);
            if (n >= 0 && n < kCities && reconnectMark_[At(n)]) return true;
        }
        return false;
    }

    // An in-use army of the force whose target reads as the named city E. For
    // an AI district (E = -1) that is an army without a target.
    bool ArmyAimsAtNamed() const {
        for (uint32_t a = 0; a < 42; ++a) {
            const CGunzei* g = db_.GetGunzeiElement().GetGunzei(a);
            if (g && !g->IsFree() && g->GetForceId() == fid_ && g->Get(GunzeiField::targetCityId) == named_) return true;
        }
        return false;
    }

    bool IsCandidate(int32_t t, int32_t asked, bool touchesReconnect) {
        const CCity* target = FindCity(db_, t);
        if (!target || (named_ != -1 && named_ != t)) return false;
        if (ArmyAimsAtNamed()) return false;
        int32_t tforce = -1;
        const bool playerCity = CityIsPlayerCity(db_, *target, &tforce);
        const int64_t stamp = target->Get(kOwnerChangeMonth);
        if (option_ == 0 && playerCity && stamp + 1 >= month_) return false;
        const bool inReconnect = reconnectMark_[At(t)] != 0;
        if (touchesReconnect && !inReconnect) return false;
        if (!algo_.IsPlayerDistrict() && !targets_[At(t)] && !playerCity && !(cutOff_ && inReconnect)) return false;
        if (!cutOff_ && option_ == 0 && playerCity && decision::ForceCityCount(db_, tforce) == 1) return false;
        const bool unowned = target->Get(CityField::district) < 0 || tforce < 0;
        if (!unowned) {
            const CForce* f = FindForce(db_, fid_);
            if (!f->CanTargetForce(tforce)) return false;
            if (f->GetState(ForceStateField::inCoalition) &&
                tforce != db_.GetProgress(ProgressField::coalitionTarget))
                return false;
            if (t == asked) return false;
        }
        return !ForceHasDiplomacyUnderway(db_, fid_, unowned ? -1 : tforce, -1, true);
    }

    // --- stage B ----------------------------------------------------------------------------------
    // Every force's request to join an attack by this force marks its cities
    // next to the city to attack.
    void FillJointTargets() {
        for (int32_t g = 0; g < kCities; ++g) {
            const CForce* other = FindForce(db_, g);
            if (!other || other->GetState(ForceStateField::requestForce) != fid_) continue;
            const int32_t x = other->GetState(ForceStateField::requestTargetCity);
            if (!FindCity(db_, x)) continue;
            for (int32_t c = 0; c < kCities; ++c) {
                const CCity* city = FindCity(db_, c);
                if (city && CityForceId(db_, *city) == g && CityIsNeighbour(db_, *city, x)) jointTarget_[At(c)] = x;
            }
        }
    }
    bool IsJointTarget(int32_t t) const { return std::find(jointTarget_.begin(), jointTarget_.end(), t) != jointTarget_.end(); }
    int32_t JointPartner(int32_t t) const {
        for (int32_t c = 0; c < kCities; ++c)
            if (jointTarget_[At(c)] == t) return c;
        return -1;
    }

    bool MayAct(int32_t otherForce) const {
        const CForce* f = FindForce(db_, fid_);
        return otherForce >= 0 && f->CanTargetForce(otherForce);
    }
    int32_t Holder(int32_t c) const {
        const CCity* city = FindCity(db_, c);
        return city && city->Get(CityField::district) >= 0 ? CityForceId(db_, *city) : -1;
    }
    // Neighbours held by forces the force may act against.
    int32_t HostileNeighbours(const CCity& c) const {
        int32_t n = 0;
        for (int k = 0; k < CityField::neighbours.count; ++k) n += MayAct(Holder(c.Get(CityField::neighbours, k))) ? 1 : 0;
        return n;
    }
    bool TouchesJointTarget(const CCity& c) const {
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = c.Get(CityField::neighbours, k);
            if (n >= 0 && IsJointTarget(n)) return true;
        }
        return false;
    }

    void SortSources() {
        struct Entry {
            int32_t id, joint, hostile, troops;
        };
        std::array<Entry, kCities> entries{};
        for (int32_t i = 0; i < sourceCount_; ++i) {
            const CCity& c = *FindCity(db_, sources_[At(i)]);
            entries[At(i)] = {c.GetId(), TouchesJointTarget(c) ? 1 : 0, HostileNeighbours(c), c.Get(CityField::troops)};
        }
        // > 0 when a comes after b: joint-target neighbours and more hostile
        // neighbours first, then fewer troops, then the higher id.
        StableSortBy(std::span<Entry>(entries.data(), At(sourceCount_)), [](const Entry& a, const Entry& b) {
            auto after = [](int64_t x, int64_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
            if (a.joint != b.joint) return after(b.joint, a.joint);
            if (a.hostile != b.hostile) return after(b.hostile, a.hostile);
            if (a.troops != b.troops) return after(a.troops, b.troops);
            return after(b.id, a.id);
        });
        for (int32_t i = 0; i < sourceCount_; ++i) sources_[At(i)] = entries[At(i)].id;
    }

    // Asks an ally to join the attack on the target: the first of the allies
    // (treaty with the force, a positive answer to an alliance offer, allowed
    // to be asked about the city) gets an envoy, the officer of best
    // leadership among those the district's spare cities can send whom the
    // ally's ruler does not dislike. Nothing while some force already holds
    // the force's request against the target or a mission is under way.
    void AskAlly(int32_t target) {
        for (int32_t g = 0; g < kCities; ++g) {
            const CForce* other = FindForce(db_, g);
            if (other && other->GetState(ForceStateField::requestForce) == fid_ &&
                other->GetState(ForceStateField::requestTargetCity) == target)
                return;
        }
        const CForce* force = FindForce(db_, fid_);
        if (force->Get(ForceField::isPlayer) && force->GetState(ForceStateField::diplomacyLockMonths) > 0) return;
        std::array<int32_t, kCities> allies{};
        int32_t allyCount = 0;
        for (int32_t j = 0; j < kCities; ++j) {
            if (j == fid_ || !FindForce(db_, j) || !ForcesHaveTreaty(db_, fid_, j)) continue;
            int32_t reason = 0;
            if (EvaluateAllianceOffer(db_, fid_, j, force->Get(ForceField::ruler), &reason) <= 0) continue;
            if (CheckReinforcementRequest(db_, j, fid_, target, &reason) != 1) continue;
            allies[At(allyCount++)] = j;
        }
        if (allyCount == 0 || ForceHasDiplomacyUnderway(db_, fid_, -1, -1, false)) return;
        std::array<int32_t, kMaxOfficers> officers{};
        int32_t n = 0;
        std::array<int32_t, kMaxOfficers> room{};
        for (int32_t i = 0; i < district_.GetCityCount(); ++i) {
            const CCity* c = district_.GetCity(i);
            if (!c || !IsAvailable(db_, *c) || !CityCanSpareOfficer(db_, *c)) continue;
            const int32_t k = std::min(ListCityOfficers(db_, *c, room, 0, 0, 0), kMaxOfficers);
            for (int32_t m = 0; m < k && n < kMaxOfficers; ++m) officers[At(n++)] = room[At(m)];
        }
        if (n == 0) return;
        const std::span<int32_t> listed(officers.data(), At(n));
        const std::array<int32_t, 1> leadership{12}, ascending{1};
        SortPersonList(db_, listed, leadership, ascending);
        const std::array<int32_t, 1> forceKey{1}, descending{0};
        SortForceList(db_, std::span<int32_t>(allies.data(), At(allyCount)), forceKey, descending);
        const int32_t ally = allies[0];
        // When the ally would take the request as a deal, the best talker
        // goes; with an ally that thinks little of the force, one skilled
        // at persuasion comes first among equals.
        // The request is weighed as the deal of reinforcing against T, on
        // the chance alone (a judgement of the district, no draw).
        int32_t asked = ally;
        if (EvaluateResourceTransfer(db_, &asked, nullptr, fid_, listed[0], kTermReinforcement, &target, 1, nullptr, 0,
                                     nullptr, nullptr, nullptr, nullptr, -1, 0, 1) == 1) {
            const bool cool = NegotiationQuery::RelationValue(db_, ally, fid_) < P(528);
            const std::array<int32_t, 2> talk{15, 58}, up{1, 1};
            SortPersonList(db_, listed, std::span<const int32_t>(talk.data(), cool ? 2u : 1u),
                           std::span<const int32_t>(up.data(), cool ? 2u : 1u));
        }
        const int32_t envoy = PickEnvoy(db_, listed, nullptr, ally, false, -1);
        const CPerson* p = FindPerson(db_, envoy);
        if (!p) return;
        int32_t city = -1;
        if (ClassifyPlaceCode(p->Get(PersonField::location), &city) != PlaceKind::City) return;
        DiplomacyDecision d;
        d.envoy = envoy;
        d.sourceCity = city;
        d.targetForce = ally;
        d.duration = GetTravelTurnsFromRulerCity(db_, fid_, city);
        d.valueA = kJointAttackProposal;
        d.valueC = target;
        IssueDiplomacyOrder(db_, d);
    }

    // The easiest candidate: the lowest score, the later of equal ones.
    int32_t PickTarget(int32_t u) const {
        int32_t best = -1;
        int64_t bestScore = 0;
        for (int32_t i = 0; i < candidateCount_[At(u)]; ++i) {
            const int32_t t = candidates_[At(u)][At(i)];
            const CCity* target = FindCity(db_, t);
            if (!target) continue;
            int64_t score = target->Get(CityField::troops);
            for (int k = 0; k < CityField::neighbours.count; ++k)
                if (MayAct(Holder(target->Get(CityField::neighbours, k)))) {
                    score += kBorderScore;
                    break;
                }
            if (!IsJointTarget(t)) score += kJointScore;
            if (best < 0 || score <= bestScore) {
                best = t;
                bestScore = score;
            }
        }
        return best;
    }

    void RemoveTarget(int32_t t) {
        for (int32_t c = 0; c < kCities; ++c) {
            auto& row = candidates_[At(c)];
            int32_t& n = candidateCount_[At(c)];
            const auto end = std::remove(row.begin(), row.begin() + n, t);
            n = static_cast<int32_t>(end - row.begin());
            std::fill(end, row.end(), -1);
        }
    }
    void RemoveSource(int32_t c) {
        if (c < 0) return;
        for (int32_t i = 0; i < sourceCount_; ++i)
            if (sources_[At(i)] == c) sources_[At(i)] = -1;
    }

    struct Figures {
        int32_t target = -1;
        int32_t tforce = -1;
        JoiningCity joining;
        int64_t keep = 0;
        int64_t attack = 0;      // A
        int64_t defence = 0;     // D
        int64_t defenceCap = 0;  // D' (the reinforcer always under the plan-6 cap)
        int64_t capC = 0;
        bool plan6 = false;   // the target's force may be weakened by plan 6
        bool strong = false;  // the strength test (on D' when plan 6 passes)
    };

    int64_t TechBonus(const CCity* city, int p36, int p35) const {
        if (!city) return kNoCap;
        if (CityCanUseTech(db_, *city, 36)) return P(p36);
        if (CityCanUseTech(db_, *city, 35)) return P(p35);
        return kNoCap;
    }

    int64_t DefenceCap(int32_t tforce) const {
        const int32_t level = GetForceAiLevel(db_, fid_);
        if (level >= 0 && level <= 2) return P(643 + level);
        const int64_t own = ForceTotalTroops(db_, fid_);
        const int64_t other = std::min<int64_t>(tforce >= 0 ? ForceTotalTroops(db_, tforce) : 0, kTroopCountCap);
        return 2 * own > 3 * other ? P(637) : kNoCap;
    }

    // The troops u keeps: against its strongest other hostile neighbour.
    int64_t Garrison(const CCity& u, const Figures& f) const {
        int32_t last = -1;
        bool lastInTargetForce = true;
        int64_t lastTroops = 0;
        bool other = false;
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = u.Get(CityField::neighbours, k);
            const int32_t holder = Holder(n);
            if (!MayAct(holder)) continue;
            if (n != f.target) other = true;
            const bool inTarget = holder == f.tforce;
            const int64_t troops = FindCity(db_, n)->Get(CityField::troops);
            // Ordered with the target force's cities first, then by troops: the
            // last is the strongest outside the target's force when there is one.
            const bool later = last < 0 || (lastInTargetForce && !inTarget) ||
                               (lastInTargetForce == inTarget && troops >= lastTroops);
            if (later) {
                last = n;
                lastInTargetForce = inTarget;
                lastTroops = troops;
            }
        }
        if (!other) return P(31);
        int32_t score = 0, filled = 0;
        ReadCityEntries(u, &score, &filled);
        const int64_t rate = P(85) * GetForceAiLevel(db_, fid_) + P(84) + (100 - std::max(score, 0)) / 4;
        const int64_t k = std::max(lastTroops * rate / 100, P(86));
        return std::min({k, static_cast<int64_t>(GetSortieReserve(db_, u.GetId(), false)), f.capC});
    }

    Figures Evaluate(const CCity& u, int32_t t) {
        Figures f;
        f.target = t;
        const CCity& target = *FindCity(db_, t);
        f.tforce = Holder(t);
        const std::array<int32_t, kCities> excluded{};
        f.joining = FindJoiningCity(db_, fid_, u, target, excluded, {true, false, 0});
        f.capC = DefenceCap(f.tforce);
        f.keep = Garrison(u, f);

        // Own troops and attack troops.
        bool otherOwnNeighbour = false;
        for (int k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = target.Get(CityField::neighbours, k);
            if (n != u.GetId() && n >= 0 && Holder(n) == fid_) otherOwnNeighbour = true;
        }
        const int64_t b1 = otherOwnNeighbour ? P(1172) : 0;
        const int64_t b2 = f.tforce >= 0 ? TechBonus(&target, 900, 901) : kNoCap;
        const int64_t own = std::min({u.Get(CityField::troops) - f.keep, P(53) * 30000 + std::max(b1, b2),
                                      static_cast<int64_t>(GetSortieReserveLimit())});
        const int64_t front = work_ ? std::min(work_->forceFrontTroops[At(fid_)], work_->forceAttackableTroops[At(fid_)]) : 0;
        const int64_t food = FoodInTroops(db_, district_.GetId(), fid_, 0) -
                             P(93) * (ForceRate(db_, fid_, 1) * front / 100) / 100;
        f.attack = std::min(own + f.joining.troops, food);

        // The expected defence, with the strongest city that may reinforce it.
        int64_t x = 0, xCapped = 0;
        bool allyReinforces = false;
        int32_t reinforcer = -1;
        const int64_t rate = ForceRate(db_, fid_, 0);
        for (int k = 0; k < CityField::neighbours.count && f.tforce >= 0; ++k) {
            const CCity* c = FindCity(db_, target.Get(CityField::neighbours, k));
            if (!c || c->GetId() == u.GetId()) continue;
            const int32_t holder = Holder(c->GetId());
            const bool own = holder == f.tforce;
            if (holder < 0 || holder == fid_ || (!own && !ForcesHaveTreaty(db_, f.tforce, holder))) continue;
            if (c->Get(CityField::troops) < 2 * P(31) || DistrictFood(db_, c->Get(CityField::district)) < rate * P(31) / 100)
                continue;
            if (FreeOfficers(db_, c->GetId(), 0, {}) < 1) continue;
            const int64_t strike = CityDeployableTroops(db_, *c, 0);
            if (reinforcer < 0 || strike > x) {
                reinforcer = c->GetId();
                x = strike;
                xCapped = CityDeployableTroops(db_, *c, 1);
                allyReinforces = !own;
            }
        }
        const int64_t y = std::min({static_cast<int64_t>(target.Get(CityField::troops)),
                                    SumTopOfficerTroops(db_, t, 6) + TechBonus(&u, 898, 899),
                                    static_cast<int64_t>(GetSortieReserve(db_, t, true))});
        const int64_t z = FoodInTroops(db_, target.Get(CityField::district), fid_, 1);
        auto defence = [&](int64_t strike) {
            return allyReinforces ? std::min(strike + std::min(y, z), f.capC) : std::min(std::min(y + strike, z), f.capC);
        };
        f.defence = defence(x);
        f.defenceCap = defence(xCapped);
        return f;
    }

    bool NoArmyInField() const {
        for (uint32_t a = 0; a < 42; ++a) {
            const CGunzei* g = db_.GetGunzeiElement().GetGunzei(a);
            if (g && !g->IsFree() && g->GetForceId() == fid_) return false;
        }
        return true;
    }

    bool NoDistrictArmyInField() const {
        for (uint32_t a = 0; a < 42; ++a) {
            const CGunzei* g = db_.GetGunzeiElement().GetGunzei(a);
            if (g && !g->IsFree() && g->Get(GunzeiField::districtId) == district_.GetId()) return false;
        }
        return true;
    }

    // Secret plans may prepare an attack: an AI district without an army in
    // the field, of a force that no other force holds under plan 8 (its own
    // running plan would be ended first, so it does not block).
    bool SecretPlansAllowed() const {
        const CForce* force = FindForce(db_, fid_);
        return !algo_.IsPlayerDistrict() && force && !force->IsUnderHisaku(8) && NoDistrictArmyInField();
    }

    // Plan 6 against the target's force: it neither runs nor suffers plan 6,
    // the attack falls short of the strength test Q and still exceeds the
    // defence by the margin.
    bool Plan6Passes(const Figures& f, bool q) const {
        const CForce* tf = FindForce(db_, f.tforce);
        if (q || !tf || !SecretPlansAllowed()) return false;
        return tf->GetActiveHisaku() != 6 && !tf->IsUnderHisaku(6) && f.attack - f.defence >= P(1164);
    }

    // Before a sortie of modes 2 and 3, a force running plan 6 or 3 whose
    // officers have not yet proposed its own part of the plan carries out the
    // best affordable proposal (an AI district with no army in the field).
    // Plan 6 takes an own stratagem whose cost leaves the army's price paid;
    // plan 3 takes a support proposal whose proposer could win troops from
    // an ally, else, while u's officers could lead what the plan adds, an
    // own stratagem.
    void RunOwnPlanBeforeSortie(const CCity& u, const Figures& f) {
        const CForce* force = FindForce(db_, fid_);
        if (!force || algo_.IsPlayerDistrict() || !NoDistrictArmyInField()) return;
        const int32_t plan = force->Get(ForceField::activeHisaku);
        if ((plan != 6 && plan != 3) || force->Get(ForceField::hisakuProposed)) return;
        const int64_t points = Points();
        const int64_t price = Price(u, f);
        const bool outgrow = plan == 3 && OfficersOutgrowAttack(u, f.attack);
        const auto tier = [&](const StratagemProposals& p, int32_t i) -> int32_t {
            const std::size_t s = At(i);
            if (plan == 6) return p.kinds[s] == kStratagemOwn && p.costs[s] + price <= points ? 0 : -1;
            if (p.kinds[s] == kStratagemSupport && TroopTransferAllowed(p.proposers[s])) return 0;
            return p.kinds[s] == kStratagemOwn && outgrow ? 1 : -1;
        };
        algo_.RunForcePolicyPlan(plan, MakeFilter(tier));
    }

    template <class F>
    static PolicyProposalFilter MakeFilter(const F& f) {
        return {[](const void* context, const StratagemProposals& p, int32_t i) {
                    return (*static_cast<const F*>(context))(p, i);
                },
                &f};
    }

    // --- secret plans before the attack -----------------------------------------------------------
    int64_t Points() const {
        const CForce* force = FindForce(db_, fid_);
        return force ? force->GetState(ForceStateField::hisakuPoints) : 0;
    }

    // Who of the force would carry out each plan, and at what cost.
    void CollectPlanUsers() {
        planCosts_.fill(0);
        planUsers_.fill(-1);
        CollectHisakuCandidates(db_, fid_, planCosts_, planUsers_, 1, {1, 1, 1, 1}, {});
    }
    bool HasUser(int32_t plan) const { return plan >= 0 && plan < kHisakuCount && FindPerson(db_, planUsers_[At(plan)]); }

    bool RunsPlanAgainst(int32_t plan, int32_t other) const {
        const CForce* force = FindForce(db_, fid_);
        return force && force->GetActiveHisaku() == plan &&
               force->GetState(ForceStateField::hisakuTargetForce) == other;
    }

    // The force's running plan is cut to one turn and counted down, so it
    // ends as at a month end; then the plan goes out through the player's
    // plan command (an own-side plan acts on the force itself).
    void IssuePlan(int32_t plan, int32_t other) {
        CForce* force = FindForce(db_, fid_);
        if (!force || !HasUser(plan)) return;
        if (!IsFieldNone(ForceField::activeHisaku, force->Get(ForceField::activeHisaku))) {
            force->SetPlanTurnsLeft(1);
            TickHisaku(db_, fid_);
        }
        const CHisaku* record = db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        const bool ownSide = record && record->Get(HisakuField::hisakuCategory) == 0;
        HisakuOrder order{plan, fid_, ownSide ? -1 : other, planUsers_[At(plan)], planCosts_[At(plan)]};
        ExecuteHisaku(db_, order, map_);
    }

    // What carrying out the plan's own stratagem costs (plans 3 and 6 run
    // theirs before the army leaves): the record's stratagem cost, within
    // the 10-100 a proposal's cost keeps.
    int64_t OwnStratagemCost(int32_t plan) const {
        const CHisaku* record = db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        return record ? std::clamp<int64_t>(record->Get(HisakuField::stratagemCost), 10, 100) : 0;
    }

    // Some force with a treaty with the force would give it troops when the
    // negotiator asks (judged on the chance alone: no draw).
    bool TroopTransferAllowed(int32_t negotiator) const {
        if (!FindPerson(db_, negotiator)) return false;
        for (int32_t j = 0; j < kCities; ++j) {
            if (j == fid_ || !FindForce(db_, j) || !ForcesHaveTreaty(db_, fid_, j)) continue;
            int32_t giver = j;
            if (EvaluateResourceTransfer(db_, &giver, nullptr, fid_, negotiator, kTermTroops, nullptr, 0, nullptr, 0,
                                         nullptr, nullptr, nullptr, nullptr, -1, 0, 1) == 1)
                return true;
        }
        return false;
    }

    // Plan 3 would add at least P801 troops to u (its wounded x P508 / 100),
    // and u's six best officers could lead more than the attack and half of
    // that (each his max troops + P794, at most 30000).
    bool OfficersOutgrowAttack(const CCity& u, int64_t attack) const {
        const int64_t gain = static_cast<int64_t>(std::max(u.Get(CityField::wounded), 0)) * P(508) / 100;
        if (gain < P(801)) return false;
        std::array<int64_t, 6> best{};
        for (int32_t k = 0; k < u.GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = u.GetOfficer(CityOfficerList::Serving, k);
            if (!p) continue;
            int64_t v = std::min<int64_t>(static_cast<int64_t>(p->GetMaxTroops()) + P(794), 30000);
            for (int64_t& b : best)
                if (v > b) std::swap(v, b);
        }
        int64_t sum = 0;
        for (const int64_t b : best) sum += b;
        return sum > attack + P(801) / 2;
    }

    // The attacker's best talker among u's free officers.
    int32_t Negotiator(const CCity& u) const {
        std::array<int32_t, kMaxOfficers> officers{};
        const int32_t n = std::min(FreeOfficers(db_, u.GetId(), 0, officers), kMaxOfficers);
        return n > 0 ? PickTopPolitician(db_, std::span<int32_t>(officers.data(), At(n))) : -1;
    }

    // Plan 22: the target city's officers of war ability P775 or more.
    // Plan 23: seven force values of the target's force, each capped by P806.
    // Plan 24: the city technologies 16, 17, 23, 24, 25 the target may use,
    // 16 not counted while 17 is usable. `strict`: the first pass's bar.
    bool PlanTestHolds(int32_t plan, const CCity& target, const CForce& tf, bool strict) const {
        int64_t measure = 0;
        switch (plan) {
            case 22:
                for (int32_t k = 0; k < target.GetOfficerCount(CityOfficerList::Serving); ++k)
                    if (const CPerson* p = target.GetOfficer(CityOfficerList::Serving, k); p && p->GetWar() >= P(775))
                        ++measure;
                return measure >= P(strict ? 776 : 1162);
            case 23:
                for (const int32_t i : {0, 1, 3, 4, 6, 7, 17})
                    measure += std::min<int64_t>(tf.Get(ForceField::techLevels, i), P(806));
                return measure >= P(strict ? 774 : 1161);
            case 24: {
                const bool t17 = CityCanUseTech(db_, target, 17);
                for (const int32_t tech : {16, 17, 23, 24, 25})
                    if (CityCanUseTech(db_, target, tech) && !(tech == 16 && t17)) ++measure;
                return measure >= (strict ? 2 : 1);
            }
            default: return false;
        }
    }

    // Plans 22, 23 and 24 whose chance against the target's force reaches
    // P765, best chance first (equal chances: 23, 22, 24); the first whose
    // test holds, all with the first pass's bar before the second's.
    int32_t RankedPlan(const CCity& target, const CForce& tf) const {
        std::array<int32_t, 3> plans{};
        int32_t n = 0;
        for (const int32_t plan : {22, 23, 24}) {
            if (!HasUser(plan)) continue;
            const int64_t chance = 100 - static_cast<int64_t>(CanInvokeHisaku(db_, tf.GetId(), plan, planUsers_[At(plan)]));
            if (chance < P(765)) continue;
            SetHisakuSortKey(Clamp32(chance), plan);
            plans[At(n++)] = plan;
        }
        const std::array<int32_t, 4> keys{5, 7, 8, 9}, down{0, 0, 0, 0};
        SortHisakuList(db_, std::span<int32_t>(plans.data(), At(n)), keys, down);
        for (const bool strict : {true, false})
            for (int32_t i = 0; i < n; ++i)
                if (PlanTestHolds(plans[At(i)], target, tf, strict)) return plans[At(i)];
        return -1;
    }

    // A secret plan that prepares an attack of mode 2 or 3 on T: plan 6
    // (the weakening of T's force, as the mode choice weighs it), else plan 3
    // (an ally's troops, or the wounded back in the ranks of u), else the
    // best of 22, 23, 24 that T invites. Issued only when the force's points
    // cover the army's price, the user's cost and, for 3 and 6, their own
    // stratagem. Returns the plan issued, -1 none.
    int32_t SupportPlan(const CCity& u, const Figures& f, int32_t mode, bool q) {
        if ((mode != kJoint && mode != kStrong) || !SecretPlansAllowed()) return -1;
        const CForce* tf = FindForce(db_, f.tforce);
        const CCity* target = FindCity(db_, f.target);
        if (!tf || !target) return -1;
        CollectPlanUsers();
        int32_t plan = -1;
        if (HasUser(6) && Plan6Passes(f, q)) plan = 6;
        else if (HasUser(3) && (TroopTransferAllowed(Negotiator(u)) || OfficersOutgrowAttack(u, f.attack))) plan = 3;
        else plan = RankedPlan(*target, *tf);
        // (A last try of plan 3 on the ally's troops alone would repeat a
        // test that has just failed.)
        if (plan < 0) return -1;
        const int64_t cost = Price(u, f) + planCosts_[At(plan)] + (plan == 3 || plan == 6 ? OwnStratagemCost(plan) : 0);
        if (cost > Points()) return -1;
        IssuePlan(plan, f.tforce);
        return plan;
    }

    // Plan 20 against T's force, tried before a source whose officers are
    // not all free is dropped: T's force does not run it, a plan 20 of the
    // force against T's force already running has left every city next to
    // the force's cities open to a siege, the force has a user for it and
    // T is open to a siege (or holds many wounded and troops and the force
    // has the skill the plan needs). The force then runs the plan's own
    // part at once.
    void TryPlan20(const Figures& f, int32_t mode) {
        if ((mode != kJoint && mode != kStrong) || !SecretPlansAllowed()) return;
        const CForce* tf = FindForce(db_, f.tforce);
        CForce* force = FindForce(db_, fid_);
        const CCity* target = FindCity(db_, f.target);
        if (!tf || !force || !target || tf->GetActiveHisaku() == 20) return;
        if (RunsPlanAgainst(20, f.tforce) && AnyNeighbourHolds(f.attack)) return;
        CollectPlanUsers();
        // Never carried out for less than its cost.
        if (!HasUser(20) || planCosts_[At(20)] > Points()) return;
        const int64_t troops = target->Get(CityField::troops);
        const bool open = PassesSiege(*target, f.attack) ||
                          (target->Get(CityField::wounded) >= P(770) && troops >= P(771) &&
                           f.attack < troops * P(772) / 100 && ForceHasHisakuSkill(db_, 20, fid_));
        if (!open) return;
        IssuePlan(20, f.tforce);
        force->SetLastPlanMonth(month_);
        if (RunsPlanAgainst(20, f.tforce)) algo_.RunForcePolicyPlan(20);
    }

    // Some city next to one of the force's cities (not its own) passes the
    // siege test for a troops.
    bool AnyNeighbourHolds(int64_t a) const {
        std::array<int32_t, kCities> cities{};
        const int32_t n = std::min(ListForceCityIds(db_, fid_, cities), kCities);
        for (int32_t i = 0; i < n; ++i) {
            const CCity* c = FindCity(db_, cities[At(i)]);
            for (int k = 0; c && k < CityField::neighbours.count; ++k) {
                const CCity* other = FindCity(db_, c->Get(CityField::neighbours, k));
                if (other && Holder(other->GetId()) != fid_ && PassesSiege(*other, a)) return true;
            }
        }
        return false;
    }

    int32_t ChooseMode(const CCity& u, Figures& f) const {
        const int64_t alone = f.attack - f.joining.troops;
        if (alone < P(94)) return kGiveUp;
        const CCity& target = *FindCity(db_, f.target);
        if (f.tforce < 0) return u.GetOfficerCount(CityOfficerList::Serving) < P(636) ? kGiveUp : kUnowned;
        const int64_t tfood = DistrictFood(db_, target.Get(CityField::district));
        if (target.Get(CityField::troops) < P(31) || tfood < P(31) * ForceRate(db_, f.tforce, 1) / 100 ||
            ListCityOfficers(db_, target, {}, 1, 0, 0) == 0)
            return kWeak;
        const bool q = f.attack >= f.defence * P(772) / 100;
        const bool g = NoArmyInField();
        if ((q || (g && alone >= std::max(f.defenceCap * 60 / 100, P(94)))) && IsJointTarget(f.target)) return kJoint;
        f.plan6 = Plan6Passes(f, q);
        f.strong = g ? f.attack >= Requirement(f, f.plan6 ? f.defenceCap : f.defence) : q;
        return f.plan6 || f.strong ? kStrong : kGiveUp;
    }

    int64_t Requirement(const Figures& f, int64_t d) const {
        const CForce* force = FindForce(db_, fid_);
        int64_t m = 0;
        if (force->GetState(ForceStateField::inCoalition) && f.tforce == db_.GetProgress(ProgressField::coalitionTarget)) {
            m = P(89);
        } else {
            int32_t score = 0, filled = 0;
            ReadCityEntries(*FindCity(db_, f.target), &score, &filled);
            const int64_t level = std::min(GetForceAiLevel(db_, f.tforce), GetForceAiLevel(db_, fid_));
            m = P(87) + level * std::max(score, 0) * P(88) / 100;
        }
        const int64_t need = d * m / 100;
        return P(94) >= need ? P(94) : std::min(need, d + 50000);
    }

    // The target holds against a siege of a troops.
    bool PassesSiege(const CCity& target, int64_t a) const {
        const int64_t cap = ComputeWoundedRecovery(db_, target.GetId());
        return target.Get(CityField::wounded) >= P(770) && a < P(772) * (target.Get(CityField::troops) + cap) / 100 &&
               cap >= a * P(773) / 100;
    }

    bool UnderAnyPlan(int32_t tforce, std::initializer_list<int32_t> plans) const {
        const CForce* f = FindForce(db_, tforce);
        if (!f) return false;
        for (const int32_t p : plans)
            if (f->IsUnderHisaku(p)) return true;
        return false;
    }

    void Drop(int32_t u, const Figures& f) {
        SetForceHisakuUnlock(db_, Clamp32(static_cast<int64_t>(month_) + 1), fid_);
        StampAvailability(db_, u, static_cast<int64_t>(month_) + 1);
        if (f.joining.city >= 0) StampAvailability(db_, f.joining.city, static_cast<int64_t>(month_) + 1);
        RemoveSource(f.joining.city);
        RemoveTarget(f.target);
    }

    // The army: u's free officers, the troop figure, the unit count and the
    // units, battle plan and strategist PlanSortie chooses.
    struct Composition {
        std::array<int32_t, kMaxOfficers> officers{};
        SortiePlan plan;
    };

    // The army's price in plan points: the cost of the battle plan it would
    // carry (its user's plan value) were the force's points no limit.
    // Computed once per source and target.
    int64_t Price(const CCity& u, const Figures& f) {
        if (priced_.first != u.GetId() || priced_.second != f.target) {
            Composition c;
            Compose(u, f, mode_, true, c);
            price_ = c.plan.unitCount > 0 ? std::max(c.plan.planValue, 0) : 0;
            priced_ = {u.GetId(), f.target};
        }
        return price_;
    }

    // Troop figure and unit count of the army, then PlanSortie's choice.
    // ignorePoints: the battle plan is chosen whatever the force's points.
    void Compose(const CCity& u, const Figures& f, int32_t mode, bool ignorePoints, Composition& out) const {
        std::array<int32_t, kMaxOfficers>& officers = out.officers;
        int32_t n = std::min(FreeOfficers(db_, u.GetId(), 0, officers), kMaxOfficers);
        bool n1 = false, n2 = false, n3 = false;
        if (mode == kUnowned || mode == kWeak) {
            const CCity& target = *FindCity(db_, f.target);
            bool unheld = false, ending = false, hostile = false;
            for (int k = 0; k < CityField::neighbours.count; ++k) {
                const int32_t c = target.Get(CityField::neighbours, k);
                if (!FindCity(db_, c)) continue;
                const int32_t holder = Holder(c);
                unheld = unheld || holder < 0;
                ending = ending || (holder >= 0 && TreatyEnding(db_, fid_, holder));
                hostile = hostile || (holder != fid_ && MayAct(holder));
            }
            bool ownUnheld = false;
            for (int k = 0; k < CityField::neighbours.count; ++k) {
                const int32_t c = u.Get(CityField::neighbours, k);
                ownUnheld = ownUnheld || (c != f.target && FindCity(db_, c) && Holder(c) < 0);
            }
            n1 = !unheld && !ending;
            n2 = !hostile;
            n3 = ownUnheld && !ending;
        }
        const int64_t p96 = Divisor(96);
        int64_t bound = f.attack;
        if (n3) bound = std::min<int64_t>(bound, u.Get(CityField::troops) / 2);
        if (n1) bound = 0;
        const int64_t troops = std::max(bound, P(96) + P(97));
        const int64_t units = std::max<int64_t>(
            1, std::min({f.attack / p96, troops / p96, static_cast<int64_t>(n) - 1, n2 ? int64_t{1} : P(53)}));
        SortiePlan& plan = out.plan;
        plan.unitCount = static_cast<int32_t>(std::min<int64_t>(units, kSortieUnitSlots));
        plan.troops = Clamp32(troops);
        PlanSortie(db_, FindCity(db_, f.target), &n, 0, &u, std::span<int32_t>(officers.data(), At(n)), plan, 0,
                   nullptr, ignorePoints ? 1 : 0);
    }

    // The army composed and launched. False when it could not be composed.
    bool ComposeAndLaunch(const CCity& u, const Figures& f, int32_t mode) {
        Composition c;
        Compose(u, f, mode, false, c);
        const SortiePlan& plan = c.plan;
        const auto& officers = c.officers;
        if (plan.unitCount <= 0) return false;

        SortieOrder order;
        InitSortiePlan(order);
        for (int32_t i = 0; i < std::min(plan.unitCount, kSortieUnitSlots); ++i)
            order.units[At(i)] = {officers[At(i)], plan.unitTypes[At(i)], plan.unitTroops[At(i)], 0};
        order.sourceCity = u.GetId();
        order.targetCity = f.target;
        order.reinforcementCity = mode == kJoint ? JointPartner(f.target) : (mode == kStrong ? f.joining.city : -1);
        order.reserveTroops = plan.reserve;
        order.strategist = plan.planUser;
        order.kind = kSortieAttack;
        return LaunchSortie(db_, order) >= 0;
    }

    int32_t Launch() {
        SortSources();
        FillJointTargets();
        int32_t launched = 0;
        for (int32_t i = sourceCount_ - 1; i >= 0; --i) {
            const int32_t uid = sources_[At(i)];
            const CCity* u = FindCity(db_, uid);
            if (!u) continue;
            const int32_t t = PickTarget(uid);
            if (t < 0) continue;
            Figures f = Evaluate(*u, t);
            const int32_t mode = ChooseMode(*u, f);
            if (mode == kGiveUp) {
                const int64_t alone = f.attack - f.joining.troops;
                if (!algo_.IsPlayerDistrict() && alone >= std::max(f.defenceCap * 70 / 100, P(94))) AskAlly(f.target);
                continue;
            }
            mode_ = mode;
            // A city whose officers are not all free for a command waits;
            // plan 20 may wear the target down meanwhile.
            if (FreeOfficers(db_, uid, 0, {}) < u->GetOfficerCount(CityOfficerList::Serving)) {
                TryPlan20(f, mode);
                Drop(uid, f);
                continue;
            }
            const bool q = f.attack >= f.defence * P(772) / 100;
            const bool weakened = f.tforce >= 0 && UnderAnyPlan(f.tforce, {22, 23, 6});
            // An army short of the ten-fold test against a target no plan
            // weakens waits until the force can pay its battle plan.
            if (!weakened && !q && Points() < Price(*u, f)) {
                Drop(uid, f);
                continue;
            }
            const int32_t issued = SupportPlan(*u, f, mode, q);
            // A strong target that holds against the siege is left alone
            // unless a plan weakens it (plan 6 only together with the
            // strength test).
            const bool helped = issued == 3 || issued == 22 || issued == 23 || issued == 24 || (issued == 6 && f.strong);
            if ((mode == kJoint || mode == kStrong) && f.tforce >= 0 && !UnderAnyPlan(f.tforce, {22, 23, 6}) &&
                !helped && !q && !PassesSiege(*FindCity(db_, t), f.attack)) {
                Drop(uid, f);
                continue;
            }
            if (mode == kJoint || mode == kStrong) RunOwnPlanBeforeSortie(*u, f);
            if (!ComposeAndLaunch(*u, f, mode)) continue;
            ++launched;
            StampAvailability(db_, uid, month_);
            const int32_t partner = mode == kJoint ? JointPartner(t) : (mode == kStrong ? f.joining.city : -1);
            if (f.joining.city >= 0) StampAvailability(db_, f.joining.city, static_cast<int64_t>(month_) + 1);
            RemoveTarget(t);
            RemoveSource(partner);
        }
        return launched;
    }

    static constexpr FieldSpec kOwnerChangeMonth = CityField::ownerChangeMonth;

    CStrategyShutsujinAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    IForceMap* map_ = nullptr;
    AiWorkRecord* work_ = nullptr;
    // The force's plan users and their costs (CollectPlanUsers).
    std::array<int32_t, kHisakuCount> planCosts_{};
    std::array<int32_t, kHisakuCount> planUsers_{};
    int32_t fid_ = -1;
    int32_t month_ = 0;
    int32_t option_ = 0;
    int32_t named_ = -1;
    int32_t mode_ = kGiveUp;
    // The source and target last priced, and the price.
    std::pair<int32_t, int32_t> priced_{-1, -1};
    int64_t price_ = 0;
    bool cutOff_ = false;
    std::array<int32_t, kCities> sources_{};
    int32_t sourceCount_ = 0;
    std::array<std::array<int32_t, kCandidates>, kCities> candidates_{};
    std::array<int32_t, kCities> candidateCount_{};
    std::array<int32_t, kCities> reconnectMark_{};
    std::array<uint8_t, kCities> targets_{};
    std::array<int32_t, kCities> jointTarget_{};
};

}  // namespace

int32_t CStrategyShutsujinAlgo::Decide(IForceMap* map) {
    if (!GetDistrict()) return 0;
    SortieRun run(*this, map);
    return run.Run();
}
