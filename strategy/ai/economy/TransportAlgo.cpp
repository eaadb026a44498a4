// Transport: for one district, troops and goods from the cities that can
// spare them to the force's cities that need them, most urgent first, one
// transport per source city.
//
// Urgency of the district (0 most urgent, 4 none): an exposed city short of
// its threat, an exposed city below its reserve, a rear-support city below
// it, a city behind the exposed ones below it, or none.
#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceGoals.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/commands/facilities/Transport.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
// Returns 64 bits, so products such as troops times a percentage are formed in 64 bits even where
// the other factor is a 32-bit table entry.
int64_t P(int i) { return GetAdjustParamValue(i); }
// Sort keys and command fields hold 32 bits; an amount outside that range saturates here instead
// of wrapping to the opposite sign.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Stands for "this rule sets no bound" inside a std::min, where a real troop count wins against
// it.
constexpr int64_t kNoLimit = INT64_MAX / 4;
constexpr int32_t kTransportPlan = 4;
constexpr int64_t kMinDistrictFood = 10000;
constexpr int64_t kMaxCityTroops = 999999;
constexpr int32_t kMaxOfficers = 1500;
// Flag bits of a city.
constexpr int32_t kFlagReconnect = 0x10;
// The bits also act as a rank, because ChooseTarget compares whole flag words with >=. One higher
// bit outweighs the lower ones together: 0x08 alone beats 0x04 | 0x02 | 0x01 = 7. Renumbering a
// bit therefore changes which cities are served first.
constexpr int32_t kFlagLacking = 0x08;
constexpr int32_t kFlagWarPolicy = 0x04;
constexpr int32_t kFlagPlayerTreatyEnding = 0x02;
constexpr int32_t kFlagNearTarget = 0x01;
// The goods after types 0 and 1, in the order they are loaded.
constexpr std::array<int32_t, 5> kLaterGoods{5, 4, 3, 6, 2};
// City sort keys.
constexpr int32_t kKeyId = 0;
constexpr int32_t kKeyNotExposed = 9;
constexpr int32_t kKeyRearSupport = 11;
constexpr int32_t kKeyBehindOnly = 12;
constexpr int32_t kKeyTroops = 14;
constexpr int32_t kKeyScore = 29;
// Officer sort keys.
constexpr int32_t kKeyMaxTroops = 31;

using Amounts = std::array<int32_t, 7>;

// Holds the state of one decision for one district. The constructor dereferences the district and
// the force, so callers must check both first. The steps share urgency_, flags_ and the city
// lists: urgency_ must be set before the lists are built, and FlagCities must run before a target
// is chosen.
class TransportRun {
public:
    TransportRun(CStrategyYusouAlgo& algo, IForceMap* map)
        : algo_(algo), map_(map), db_(algo.Db()), district_(*algo.GetDistrict()), force_(*algo.GetForce()), fid_(force_.GetId()) {
        // Without a manager work_ stays null, and Table and Entry then answer false and 0 for any
        // index.
        if (algo.GetManager()) work_ = &algo.GetManager()->WorkRecord();
    }

    // The flag word of every city as the sending loop starts (the lack bit
    // comes with each pass).
    void CityFlags(std::span<int32_t, 40> out) {
        // Needs nothing from Run: FlagCities reads the database, the district and the force, not
        // the source or target lists.
        FlagCities();
        std::copy(flags_.begin(), flags_.end(), out.begin());
    }

    int32_t Run() {
        if (!(algo_.MatchesTransportPolicy(0) || algo_.MatchesTransportPolicy(1))) return 0;
        // Tested left to right, so the activity roll is not asked during the opening months, nor
        // the level roll after the activity roll has failed.
        if (!IsPastOpeningMonths(db_, static_cast<int32_t>(P(123))) || !algo_.PassesActivityRoll() ||
            !algo_.PassesAiLevelRoll())
            return 0;
        forceCityCount_ = ListForceCityIds(db_, fid_, forceCities_);
        // With a single city there is no other city of the force to send to.
        if (forceCityCount_ <= 1) return 0;
        // Must come before both lists, since ListSources and ListTargets filter by urgency_.
        urgency_ = Urgency();
        if (!ListSources() || !ListTargets()) return 0;
        return Send();
    }

private:
    // --- the analysis tables and the per-city troop figures ---------------------------------------
    bool Table(const std::array<int32_t, kAiCities> AiWorkRecord::*t, int32_t c) const {
        return work_ && c >= 0 && c < kAiCities && (work_->*t)[At(c)] != 0;
    }
    // The index is not necessarily a city: FoodLimit passes the force id for the per-force tables.
    // An index outside the table reads as 0.
    int32_t Entry(const std::array<int32_t, kAiCities> AiWorkRecord::*t, int32_t c) const {
        return work_ && c >= 0 && c < kAiCities ? (work_->*t)[At(c)] : 0;
    }
    bool Exposed(int32_t c) const { return Table(&AiWorkRecord::tableB, c); }
    bool RearSupport(int32_t c) const { return Table(&AiWorkRecord::tableA, c); }
    bool BehindExposed(int32_t c) const { return Table(&AiWorkRecord::tableC, c); }
    bool Front(int32_t c) const { return Table(&AiWorkRecord::hostileBorder, c); }
    bool BehindOnly(int32_t c) const { return IsBehindOnlyCity(c, algo_.GetManager()); }

    // What a city can give (Spare, Over) is measured in these raw troops, what it is short of
    // (Lack, Under) in Strength, so the two sides are not mirror images of one another.
    int64_t Troops(int32_t c) const {
        const CCity* city = FindCity(db_, c);
        return city ? city->Get(CityField::troops) : 0;
    }
    int64_t Strength(int32_t c) const {
        const CCity* city = FindCity(db_, c);
        return city ? CityTroopStrength(db_, *city) : 0;
    }
    // The sortie reserve is added for an exposed city with at least two entries in
    // attackableCount; with one or none, the common limit stands alone.
    int64_t Need(int32_t c) const {
        int64_t n = GetSortieReserveLimit();
        if (Exposed(c) && Entry(&AiWorkRecord::attackableCount, c) > 1) n += GetSortieReserve(db_, c, true);
        return n;
    }
    // An exposed city that is not also behind exposed ones counts the two strongest entries, any
    // other just the strongest. With 20000 and 15000 the first kind faces 35000, the second 20000.
    int64_t Threat(int32_t c) const {
        const int64_t t = Entry(&AiWorkRecord::topAttackableStrength, c);
        return Exposed(c) && !BehindExposed(c) ? t + Entry(&AiWorkRecord::secondAttackableStrength, c) : t;
    }
    // The garrison held back is a percentage of the threat, but no more than Need. With 30000
    // troops, a threat of 20000 at 120 percent and a Need of 15000, min(24000, 15000) stays and
    // 15000 can go.
    int64_t Spare(int32_t c) const { return Troops(c) - std::min(Threat(c) * P(1170) / 100, Need(c)); }
    // Positive when the city is short. As the threat part is capped by Need, Lack can't exceed
    // Under for the same city.
    int64_t Lack(int32_t c) const { return std::min(Threat(c) * P(1171) / 100, Need(c)) - Strength(c); }
    int64_t Over(int32_t c) const { return Troops(c) - Need(c); }
    int64_t Under(int32_t c) const { return Need(c) - Strength(c); }

    // A tie still counts as largest, because just a strictly greater total of another force
    // refuses.
    bool HasLargestArmy() const {
        const int64_t own = ForceTotalTroops(db_, fid_);
        for (int32_t f = 0; f < kForceCount; ++f)
            if (f != fid_ && FindForce(db_, f) && ForceTotalTroops(db_, f) > own) return false;
        return true;
    }
    // Troops a source holds back. A rear-support city follows the weakest garrison among the
    // force's front cities next to it: with 12000 and 8000 there, a share of 50 percent gives
    // 4000, and a floor of 5000 lifts that to 5000. If no such neighbour exists, m stays -1 and
    // the floor decides.
    int64_t Keep(int32_t c) const {
        if (!RearSupport(c)) return P(1142);
        const CCity* city = FindCity(db_, c);
        int64_t m = -1;
        for (int32_t k = 0; city && k < CityField::neighbours.count; ++k) {
            const CCity* n = FindCity(db_, city->Get(CityField::neighbours, k));
            if (!n || CityForceId(db_, *n) != fid_ || !Front(n->GetId())) continue;
            const int64_t t = n->Get(CityField::troops);
            m = m < 0 ? t : std::min(m, t);
        }
        const int64_t base = std::max(std::max<int64_t>(m, 0) * P(1144) / 100, P(1143));
        return HasLargestArmy() ? base * P(1169) / 100 : base;
    }

    // Lifts both food checks: FoodLimit returns no limit and Send skips the district's food
    // minimum.
    bool PlanBoosted() const {
        return force_.GetActiveHisaku() == kTransportPlan && force_.Get(ForceField::hisakuBoosted) != 0;
    }
    // Selects the other troop threshold in Worth, in the plan's last turn or while it is boosted.
    bool PlanEnding() const {
        return force_.GetActiveHisaku() == kTransportPlan &&
               (force_.Get(ForceField::hisakuTurns) <= 1 || force_.Get(ForceField::hisakuBoosted) != 0);
    }

    // The first test that hits wins, so the order matters: a positive Lack implies Strength below
    // Need, and a city passing the first test would pass the second too. With Strength 9000, Need
    // 10000 and a threat share of 6000, Lack is -3000 and the result is 1, not 0.
    int32_t Urgency() const {
        const auto any = [&](auto test) {
            for (int32_t i = 0; i < district_.GetCityCount(); ++i)
                if (const CCity* c = district_.GetCity(i); c && test(c->GetId())) return true;
            return false;
        };
        if (any([&](int32_t c) { return Exposed(c) && Lack(c) > 0; })) return 0;
        if (any([&](int32_t c) { return Exposed(c) && Strength(c) < Need(c); })) return 1;
        if (any([&](int32_t c) { return RearSupport(c) && Strength(c) < Need(c); })) return 2;
        if (any([&](int32_t c) { return BehindOnly(c) && Strength(c) < Need(c); })) return 3;
        return 4;
    }

    // Asked twice per source: first with what the city could give at most, to drop hopeless
    // sources early, then with the real load. Any amount of goods 0 or 1 is enough, while a later
    // good must reach its own minimum.
    bool Worth(int64_t troops, const Amounts& a) const {
        if (troops >= P(PlanEnding() ? 148 : 149)) return true;
        if (a[0] != 0 || a[1] != 0) return true;
        for (const int32_t t : kLaterGoods)
            if (a[At(t)] >= P(911)) return true;
        return false;
    }

    // --- lists ------------------------------------------------------------------------------------
    bool ListSources() {
        const int32_t month = db_.GetProgress(ProgressField::monthCounter);
        sourceCount_ = 0;
        for (int32_t i = 0; i < district_.GetCityCount(); ++i) {
            const CCity* city = district_.GetCity(i);
            if (!city) continue;
            const int32_t c = city->GetId();
            // At urgency 0 an exposed city may still give if it outmatches its single strongest
            // threat; otherwise it must hold more than its Need.
            if (Exposed(c) && !(urgency_ > 0 ? Over(c) > 0 : Strength(c) - Entry(&AiWorkRecord::topAttackableStrength, c) > 0))
                continue;
            // Excludes a city locked until a later month, one without free officers, and one that
            // cannot spare an officer to lead the transport.
            if (city->Get(CityField::aiUnlockMonth) > month || ListCityOfficers(db_, c, {}, 0, 0, 0) <= 0 ||
                !CityCanSpareOfficer(db_, *city))
                continue;
            sources_[At(sourceCount_++)] = c;
        }
        return sourceCount_ > 0;
    }

    bool HeldByArmy(int32_t c) const {
        for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
            const CGunzei* army = db_.GetGunzeiElement().GetGunzei(g);
            if (army && !army->IsFree() && army->Get(GunzeiField::cityId) == c) return true;
        }
        return false;
    }

    // Targets come from the whole force, while Urgency looks at the district alone. So even at
    // urgency 4 a city of another district can qualify through its need for goods.
    bool ListTargets() {
        targetCount_ = 0;
        const bool named = algo_.IsPlayerDistrict() && district_.Get(DistrictField::transportPolicy) == 1;
        const int32_t namedCity = district_.Get(DistrictField::transportTarget);
        for (int32_t i = 0; i < forceCityCount_; ++i) {
            const int32_t m = forceCities_[At(i)];
            // Applies to a named target as well: a player's chosen city that has enough strength,
            // or that an army refers to, gets nothing.
            if (Under(m) <= 0 || HeldByArmy(m)) continue;
            bool take = false;
            if (named) {
                take = !IsFieldNone(DistrictField::transportTarget, namedCity) && m == namedCity;
            } else {
                take = (urgency_ <= 1 && Exposed(m)) || (urgency_ == 2 && RearSupport(m)) || (urgency_ == 3 && BehindOnly(m));
                // Second chance for a city whose class is not the one being served now: it needs
                // some resource and its class is at least as pressing as the current urgency. At
                // urgency 1 this leaves out rear-support cities.
                if (!take)
                    take = algo_.CityNeedsAnyResource(m) &&
                           (Exposed(m) || (RearSupport(m) && urgency_ > 1) || (BehindOnly(m) && urgency_ > 2));
            }
            if (take) targets_[At(targetCount_++)] = m;
        }
        return targetCount_ > 0;
    }

    bool IsTarget(int32_t c) const {
        for (int32_t i = 0; i < targetCount_; ++i)
            if (targets_[At(i)] == c) return true;
        return false;
    }

    // --- flags ------------------------------------------------------------------------------------
    static bool Borders(const CCity& city, int32_t other) {
        for (int32_t k = 0; k < CityField::neighbours.count; ++k)
            if (city.Get(CityField::neighbours, k) == other) return true;
        return false;
    }

    // Rebuilds the flags from zero, without the lack bit, which RefreshLackFlags adds. It also
    // sets targetMode_, which the Borders overload taking the aimed cities reads, so the mode has
    // to be stored before the loop.
    void FlagCities() {
        flags_.fill(0);
        std::array<int32_t, 40> reconnect{};
        const int32_t nr = ListReconnectTargets(db_, fid_, reconnect);
        const int32_t policy = district_.Get(DistrictField::conquestPolicy);
        const int32_t aim = district_.Get(DistrictField::conquestTarget);
        std::array<uint8_t, 40> aimed{};
        // A player's district gets mode 0, which leaves its cities without the near-target bit.
        targetMode_ = algo_.IsPlayerDistrict() ? 0 : MarkForceTargetCities(db_, fid_, aimed);
        const int32_t mode = targetMode_;
        for (int32_t c = 0; c < kAiCities; ++c) {
            const CCity* city = FindCity(db_, c);
            if (!city) continue;
            int32_t f = 0;
            for (int32_t i = 0; i < nr; ++i)
                if (Borders(*city, reconnect[At(i)])) f |= kFlagReconnect;
            const int32_t d = city->Get(CityField::district);
            // Policy 0 favours this district's cities, 2 those of other districts, and 1 the
            // cities bordering the chosen conquest target, if one is set.
            if ((policy == 0 && d == district_.GetId()) || (policy == 2 && d != district_.GetId()) ||
                (policy == 1 && !IsFieldNone(DistrictField::conquestTarget, aim) && Borders(*city, aim)))
                f |= kFlagWarPolicy;
            for (int32_t k = 0; k < CityField::neighbours.count; ++k) {
                const CCity* n = FindCity(db_, city->Get(CityField::neighbours, k));
                if (!n) continue;
                const int32_t nf = CityForceId(db_, *n);
                const CForce* other = FindForce(db_, nf);
                if (other && other->Get(ForceField::isPlayer) && nf != fid_ && ForceTreatyEnding(db_, fid_, nf))
                    f |= kFlagPlayerTreatyEnding;
            }
            if (mode != 0 && Borders(*city, aimed)) f |= kFlagNearTarget;
            flags_[At(c)] = f;
        }
    }

    // Whether the city borders one of the force's AI targets that is worth
    // reinforcing towards: in mode 2 an unheld target or one whose holder's
    // treaty with the force is ending, in mode 1 the latter only.
    bool Borders(const CCity& city, const std::array<uint8_t, 40>& aimed) const {
        for (int32_t k = 0; k < CityField::neighbours.count; ++k) {
            const int32_t n = city.Get(CityField::neighbours, k);
            // The range test protects the lookup in aimed, as a neighbour slot can hold a value
            // that is no city index.
            if (n < 0 || n >= 40 || aimed[At(n)] == 0) continue;
            const CCity* target = FindCity(db_, n);
            if (!target) continue;
            const int32_t holder = CityForceId(db_, *target);
            const bool unheld = !FindForce(db_, holder);
            if ((unheld && targetMode_ == 2) || (!unheld && holder != fid_ && ForceTreatyEnding(db_, fid_, holder)))
                return true;
        }
        return false;
    }

    // Sets or clears the one bit and leaves the others alone, so it can be repeated before each
    // source is handled.
    void RefreshLackFlags() {
        for (int32_t c = 0; c < kAiCities; ++c) {
            if (!FindCity(db_, c)) continue;
            flags_[At(c)] = Lack(c) > 0 ? flags_[At(c)] | kFlagLacking : flags_[At(c)] & ~kFlagLacking;
        }
    }

    // --- sending ----------------------------------------------------------------------------------
    int64_t Available(int32_t u) const {
        const int32_t U = urgency_;
        if (Exposed(u)) return U > 0 ? Over(u) : Spare(u);
        if (RearSupport(u)) return U >= 2 ? Over(u) : Troops(u) - Keep(u);
        if (BehindOnly(u)) return U >= 3 ? Over(u) : Troops(u) - Keep(u);
        return Troops(u) - Keep(u);
    }

    static Amounts CityAmounts(const CCity& city) {
        Amounts a{};
        for (int32_t t = 0; t < 7; ++t) a[At(t)] = CityGetResource(city, t, nullptr, nullptr, nullptr);
        return a;
    }

    int32_t ChooseTarget(int32_t u, int32_t highest) {
        const bool early = Exposed(u) && urgency_ <= 1;
        // An exposed city that is itself a target and shares a bit with the highest flag word
        // keeps its troops rather than helping a neighbour.
        if (early && IsTarget(u) && (flags_[At(u)] & highest) != 0) return -1;
        // While exposed cities are short, an exposed source serves just the targets that reach the
        // highest flag word. With highest 0x18, a target flagged 0x10 is passed over. If none
        // reaches it, the result is -1.
        const int32_t j = early ? highest : 0;
        std::array<int32_t, 40> list{};
        int32_t n = 0;
        for (int32_t i = 0; i < targetCount_; ++i) {
            const int32_t t = targets_[At(i)];
            if (j == 0 || flags_[At(t)] >= j) list[At(n++)] = t;
        }
        // Largest lack (or, when not most urgent, the largest shortfall) first, then the lowest id.
        const bool byUnder = urgency_ > 0;
        // The keys must be written right before the sort, which reads them through kKeyScore.
        for (int32_t i = 0; i < n; ++i) SetCitySortKey(Clamp32(byUnder ? Under(list[At(i)]) : Lack(list[At(i)])), list[At(i)]);
        static constexpr std::array<int32_t, 2> kKeys{kKeyScore, kKeyId};
        static constexpr std::array<int32_t, 2> kUp{0, 1};
        SortCityList(db_, std::span<int32_t>(list.data(), At(n)), kKeys, kUp);
        // Skips the source itself and any target without a positive travel time.
        for (int32_t i = 0; i < n; ++i)
            if (list[At(i)] != u && TransportTurnsBetweenCities(db_, list[At(i)], u) > 0) return list[At(i)];
        return -1;
    }

    // Takes the officer with the greatest troop limit, the lower id on a tie, because that limit
    // feeds the transport's capacity in Send. Returns -1 when no officer is free.
    int32_t Leader(int32_t u) {
        const int32_t n = ListCityOfficers(db_, u, officers_, 0, 0, 0);
        if (n <= 0) return -1;
        static constexpr std::array<int32_t, 2> kKeys{kKeyMaxTroops, kKeyId};
        static constexpr std::array<int32_t, 2> kUp{0, 1};
        SortPersonList(db_, std::span<int32_t>(officers_.data(), At(n)), kKeys, kUp);
        return officers_[0];
    }

    int64_t FoodLimit(int32_t turns) const {
        if (PlanBoosted()) return kNoLimit;
        const int64_t food = district_.Get(DistrictField::food);
        const int64_t rate = GetForceRate(db_, fid_, 0, 0);
        const int64_t reserveRate = GetForceRate(db_, fid_, 1, 0);
        const int64_t troops = std::min<int64_t>(Entry(&AiWorkRecord::forceFrontTroops, fid_),
                                                 Entry(&AiWorkRecord::forceAttackableTroops, fid_));
        // The divisor is at least 1, so a zero rate cannot divide by zero. With 50000 food, 2
        // turns and a rate of 10, the first term is 5000000 / 20 = 250000. The result may be
        // negative; Send raises it to 0.
        return food * 100 / std::max<int64_t>(static_cast<int64_t>(turns) * rate, 1) - P(93) * (reserveRate * troops / 100) / 100;
    }

    // Each row is indexed by urgency_, which must stay within 0 to 4. kNoLimit leaves the decision
    // to the other bounds in Send, and urgency 4 gives 0, so such a transport carries goods alone.
    int64_t TroopValue(int32_t u, int32_t target) const {
        const int64_t n = Spare(u), o = Lack(target), q = std::min(Under(target), Over(u));
        const int32_t U = urgency_;
        if (Exposed(u)) {
            // At urgency 0 an exposed source covers no more than the target's lack. If the target
            // has no lack or carries the reconnect bit, all it can spare may go.
            const int64_t first = o >= 1 && (flags_[At(target)] & kFlagReconnect) == 0 ? std::min(o, n) : n;
            const std::array<int64_t, 5> row{first, q, q, q, 0};
            return row[At(U)];
        }
        if (RearSupport(u)) return std::array<int64_t, 5>{kNoLimit, kNoLimit, q, q, 0}[At(U)];
        if (BehindOnly(u)) return std::array<int64_t, 5>{kNoLimit, kNoLimit, kNoLimit, q, 0}[At(U)];
        return U == 4 ? 0 : kNoLimit;
    }

    int32_t Send() {
        FlagCities();
        static constexpr std::array<int32_t, 5> kKeys{kKeyNotExposed, kKeyRearSupport, kKeyBehindOnly, kKeyTroops, kKeyId};
        static constexpr std::array<int32_t, 5> kUp{1, 0, 0, 1, 0};
        // The list is consumed from its end, so the directions read backwards: among otherwise
        // equal cities the one with the most troops goes first, then the lowest id.
        SortCityList(db_, std::span<int32_t>(sources_.data(), At(sourceCount_)), kKeys, kUp);
        int32_t sent = 0;
        while (sourceCount_ > 0) {
            if (!PlanBoosted() && district_.Get(DistrictField::food) < kMinDistrictFood) break;
            // Urgency and lack bits are worked out anew for each source, as an earlier transport
            // may have changed the troops. The source and target lists and the other flag bits
            // stay as they were at the start.
            urgency_ = Urgency();
            RefreshLackFlags();
            int32_t highest = 0;
            for (int32_t i = 0; i < forceCityCount_; ++i) highest = std::max(highest, flags_[At(forceCities_[At(i)])]);
            // Removed before any test, so each continue below drops this source for good and the
            // loop is sure to end.
            const int32_t u = sources_[At(--sourceCount_)];
            const CCity* source = FindCity(db_, u);
            if (!source) break;
            const Amounts own = CityAmounts(*source);
            if (!Worth(Available(u), own)) continue;
            const int32_t target = ChooseTarget(u, highest);
            if (target < 0) continue;
            const CCity* dest = FindCity(db_, target);
            const int32_t leader = Leader(u);
            const CPerson* officer = FindPerson(db_, leader);
            if (!dest || !officer) break;
            const int32_t turns = TransportTurnsBetweenCities(db_, target, u);
            // Capacity.
            int64_t cap = P(382) * std::max(0, PersonMaxTroops(db_, *officer)) + P(442);
            // Also bounded by the source's troops and by the room left under the destination's
            // maximum.
            cap = std::min({cap, Troops(u), kMaxCityTroops - Troops(target)});
            Amounts caps{};
            const Amounts destAmounts = CityAmounts(*dest);
            for (int32_t t = 0; t < 7; ++t)
                caps[At(t)] = std::max(0, std::min(own[At(t)], CCity::AmountMaximum(t) - destAmounts[At(t)]));
            // The tightest bound wins: 15000 above Keep, a troop value of 8000, food for 12000 and
            // a capacity of 10000 send 8000. A negative bound becomes 0, and goods may still
            // travel.
            const int64_t troops = std::max<int64_t>(
                0, std::min({Troops(u) - Keep(u), TroopValue(u, target), FoodLimit(turns), cap}));
            const int32_t sentTroops = Clamp32(troops);
            // Goods.
            const bool marked = Exposed(u) || RearSupport(u) || (BehindOnly(u) && urgency_ > 2);
            Amounts load{};
            for (const int32_t t : {0, 1}) {
                int64_t v = std::min<int64_t>(own[At(t)], algo_.GetCityResourceNeed(t, target, 0, nullptr));
                // A negative need is a surplus, hence the sign change: -300 at the source allows
                // up to 300, while +50 becomes -50 and ends as 0.
                if (marked) v = std::min<int64_t>(v, -static_cast<int64_t>(algo_.GetCityResourceNeed(t, u, 0, nullptr)));
                load[At(t)] = Clamp32(std::max<int64_t>(0, std::min<int64_t>(v, caps[At(t)])));
            }
            for (const int32_t t : kLaterGoods) {
                int64_t v = std::min<int64_t>(caps[At(t)], own[At(t)]);
                // The need is asked with the troops and goods already loaded, so the order of
                // kLaterGoods affects the amounts.
                v = std::min<int64_t>(v, algo_.GetCityResourceNeed(t, target, sentTroops, &load));
                if (marked) {
                    Amounts negated{};
                    // For the source the same shipment is a loss, so troops and load are passed
                    // with their signs reversed.
                    for (int32_t k = 0; k < 7; ++k) negated[At(k)] = -load[At(k)];
                    v = std::min<int64_t>(v, -static_cast<int64_t>(algo_.GetCityResourceNeed(t, u, -sentTroops, &negated)));
                }
                load[At(t)] = Clamp32(std::max<int64_t>(0, v));
            }
            if (!Worth(sentTroops, load)) continue;
            // The transport plan first, when the force wants and affords it;
            // a plan it cannot afford yet ends this month's transports.
            if (algo_.TryHisakuAgainstForce(kTransportPlan, sentTroops, turns, map_) == 0) break;
            algo_.RunForcePolicyPlan(kTransportPlan);
            TransportCommand command;
            command.officer = leader;
            command.source = u;
            command.destination = target;
            command.troops = sentTroops;
            command.equipment = load;
            command.turns = turns;
            // Computed from the final troop count, after all limits have been applied.
            command.foodCost = TransportFoodCost(db_, target, u, sentTroops);
            command.enterFlag = 1;
            if (ExecuteTransportCommand(db_, command)) ++sent;
        }
        return sent;
    }

    CStrategyYusouAlgo& algo_;
    IForceMap* map_;
    CGameData& db_;
    CDistrict& district_;
    CForce& force_;
    int32_t fid_;
    const AiWorkRecord* work_ = nullptr;
    int32_t urgency_ = 4;
    int32_t targetMode_ = 0;
    std::array<int32_t, 40> forceCities_{};
    int32_t forceCityCount_ = 0;
    std::array<int32_t, 40> sources_{};
    int32_t sourceCount_ = 0;
    std::array<int32_t, 40> targets_{};
    int32_t targetCount_ = 0;
    std::array<int32_t, kAiCities> flags_{};
    // Scratch space that Leader overwrites for each source.
    std::array<int32_t, kMaxOfficers> officers_{};
};

}  // namespace

// Clears the output first, so a caller without a district or force receives zeros. The null map is
// acceptable because the flag path does not use map_.
void CStrategyYusouAlgo::ListCityFlags(std::span<int32_t, 40> flags) {
    std::fill(flags.begin(), flags.end(), 0);
    if (!GetDistrict() || !GetForce()) return;
    TransportRun run(*this, nullptr);
    run.CityFlags(flags);
}

// These checks protect the constructor of TransportRun, which dereferences both pointers. The
// result is the number of transports that were carried out.
int32_t CStrategyYusouAlgo::Decide(IForceMap* map) {
    if (!GetDistrict() || !GetForce()) return 0;
    TransportRun run(*this, map);
    return run.Run();
}
