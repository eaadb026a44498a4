#include "rules/officers/Leaders.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/DistrictPosts.h"
#include "rules/officers/Kinship.h"
#include "rules/sorting/OfficerOrder.h"
#include "rules/sorting/SortKeys.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/SharedQueries.h"

namespace {

constexpr int32_t kMaxList = 1300;

bool IsPersonId(int32_t id) { return id >= 0 && id < kPersonCount; }

// A parent field as an id, -1 for none.
int32_t Father(const CPerson* p) {
    if (!p) return -1;
    const int32_t v = p->Get(PersonField::father);
    return IsPersonId(v) ? v : -1;
}
int32_t Mother(const CPerson* p) {
    if (!p) return -1;
    const int32_t v = p->Get(PersonField::mother);
    return IsPersonId(v) ? v : -1;
}

bool Excluded(std::span<const uint8_t> excluded, int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < excluded.size() && excluded[static_cast<std::size_t>(id)] != 0;
}

bool HasSpouse(const CPerson& p, int32_t other) {
    for (int i = 0; i < 3; ++i)
        if (p.Get(PersonField::spouses, i) == other) return true;
    return false;
}

// The ladder of heirs over a sorted candidate list.
class CSuccessionList {
public:
    CSuccessionList(CGameData& db, std::vector<int32_t> candidates)
        : db_(db), candidates_(std::move(candidates)), placed_(kPersonCount, 0) {}

    bool IsCandidate(int32_t id) const {
        return std::find(candidates_.begin(), candidates_.end(), id) != candidates_.end();
    }
    bool IsPlaced(int32_t id) const { return IsPersonId(id) && placed_[static_cast<std::size_t>(id)] != 0; }
    // Appends a candidate not placed yet; true when appended.
    bool Place(int32_t id) {
        if (!IsPersonId(id) || IsPlaced(id) || !IsCandidate(id)) return false;
        placed_[static_cast<std::size_t>(id)] = 1;
        order_.push_back(id);
        return true;
    }
    const std::vector<int32_t>& Candidates() const { return candidates_; }
    std::vector<int32_t>& Order() { return order_; }
    // Sorts the ids appended since `from`.
    void SortFrom(std::size_t from, std::initializer_list<PersonSortKey> keys) {
        if (order_.size() > from + 1)
            SortOfficerIds(db_, std::span<int32_t>(order_.data() + from, order_.size() - from), keys);
    }

private:
    CGameData& db_;
    std::vector<int32_t> candidates_;
    std::vector<uint8_t> placed_;
    std::vector<int32_t> order_;
};

// Steps 3-11 of the succession ladder; heir: the fixed heir (or -1).
void BuildSuccession(CGameData& db, CSuccessionList& list, int32_t ruler, int32_t heir) {
    const CPerson* r = FindPerson(db, ruler);
    if (heir >= 0) list.Place(heir);

    // Children, sons first; every child found is remembered in order.
    std::vector<int32_t> children;
    for (int32_t sex = 0; sex <= 1; ++sex) {
        for (int32_t id : list.Candidates()) {
            const CPerson* p = FindPerson(db, id);
            if (!p || p->Get(PersonField::sex) != sex) continue;
            if (ruler < 0 || (Father(p) != ruler && Mother(p) != ruler)) continue;
            children.push_back(id);
            list.Place(id);
        }
    }

    // Grandchildren, ordered by sex, then by their parent's place among the
    // children, then by id.
    for (int32_t id = 0; id < kPersonCount; ++id) SetOfficerSortScore(db, 0, id);
    std::size_t from = list.Order().size();
    for (int32_t id : list.Candidates()) {
        if (list.IsPlaced(id)) continue;
        const CPerson* p = FindPerson(db, id);
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (Father(p) == children[i] || Mother(p) == children[i]) {
                SetOfficerSortScore(db, static_cast<int32_t>(i), id);
                list.Place(id);
                break;
            }
        }
    }
    list.SortFrom(from, {{2, true}, {55, true}, {0, true}});

    // Siblings by the first parent, then by the second.
    from = list.Order().size();
    const int32_t rf = Father(r);
    const int32_t rm = Mother(r);
    if (rf >= 0)
        for (int32_t id : list.Candidates())
            if (Father(FindPerson(db, id)) == rf) list.Place(id);
    if (rm >= 0)
        for (int32_t id : list.Candidates())
            if (Mother(FindPerson(db, id)) == rm) list.Place(id);
    list.SortFrom(from, {{2, true}});

    // Parents, then spouses in slot order.
    list.Place(rf);
    list.Place(rm);
    if (r)
        for (int i = 0; i < 3; ++i) list.Place(r->Get(PersonField::spouses, i));

    // Other kin.
    from = list.Order().size();
    for (int32_t id : list.Candidates())
        if (!list.IsPlaced(id) && GetOfficerKinship(db, id, ruler, 0) > 0) list.Place(id);
    list.SortFrom(from, {{11, false}, {2, true}, {0, true}});

    // The head of the ruler's sworn group, then his sworn siblings.
    if (r) {
        const int32_t group = r->Get(PersonField::swornGroup);
        if (IsPersonId(group)) {
            list.Place(group);
            for (int32_t id : list.Candidates()) {
                const CPerson* p = FindPerson(db, id);
                if (p && id != ruler && p->Get(PersonField::swornGroup) == group) list.Place(id);
            }
        }
    }

    // Officers whose service start year field is 5 or more.
    from = list.Order().size();
    for (int32_t id : list.Candidates()) {
        const CPerson* p = FindPerson(db, id);
        if (p && !list.IsPlaced(id) && p->Get(PersonField::serviceStartYear) >= 5) list.Place(id);
    }
    list.SortFrom(from, {{11, false}, {0, true}});

    // Everybody else in the first order.
    for (int32_t id : list.Candidates()) list.Place(id);
}

int32_t WriteOut(CSuccessionList& list, std::span<int32_t> out) {
    const std::vector<int32_t>& order = list.Order();
    for (std::size_t i = 0; i < order.size() && i < out.size(); ++i) out[i] = order[i];
    return static_cast<int32_t>(list.Candidates().size());
}

int32_t FixedHeirOf(int32_t ruler) {
    for (const auto& pair : kFixedHeirs)
        if (pair[0] == ruler) return pair[1];
    return -1;
}

// The ids by which an officer can be kin of a ruler (GetOfficerKinship: parent
// or child, spouse, sibling, grandparent or grandchild, sworn sibling, same
// bloodline), read once for the ruler. MayBeKin is false only when the officer
// shares none of them, and then his kinship is 0; when it is true the kinship
// must still be read. Records are taken as the kinship takes them (any slot).
class RulerTies {
public:
    RulerTies(CGameData& db, int32_t ruler) : ruler_(ruler), r_(Slot(db, ruler)) {
        if (!r_) return;
        parents_ = {r_->Get(PersonField::father), r_->Get(PersonField::mother)};
        for (int k = 0; k < 3; ++k) spouses_[static_cast<std::size_t>(k)] = r_->Get(PersonField::spouses, k);
        for (std::size_t k = 0; k < 2; ++k)
            if (const CPerson* q = Slot(db, parents_[k]))
                grandparents_[k * 2] = q->Get(PersonField::father), grandparents_[k * 2 + 1] = q->Get(PersonField::mother);
        group_ = r_->Get(PersonField::swornGroup);
        bloodline_ = r_->Get(PersonField::bloodline);
        for (const int32_t x : parents_) parentBits_ |= Bit(x);
        idBits_ = parentBits_;
        for (const int32_t x : spouses_) idBits_ |= Bit(x);
        for (const int32_t x : grandparents_) idBits_ |= Bit(x);
    }
    // p: the officer's record as FindPerson gives it (null: read the kinship).
    [[gnu::noinline]] bool MayBeKin(CGameData& db, int32_t id, const CPerson* p) const { return MayBeKinHere(db, id, p); }
    // The same, inline in the caller's walk.
    [[gnu::always_inline]] bool MayBeKinHere(CGameData& db, int32_t id, const CPerson* p) const {
        if (!r_ || !p) return true;
        const int32_t self = p->GetId();
        // The sets hold two to four ids: every entry is compared and the
        // answers joined without a branch each, for less than the general
        // search's set-up or a loop that leaves at the first match.
        auto among = [](const auto& set, int32_t v) {
            bool hit = false;
#pragma GCC unroll 4
            for (const int32_t x : set) hit |= x == v;
            return hit;
        };
        // Each set's entries leave a bit by their low six bits: an id whose
        // bit is clear in both is in none of them (most candidates).
        if ((idBits_ & Bit(id)) != 0 &&
            (among(parents_, id) || among(spouses_, id) || among(grandparents_, id)))
            return true;
        if ((parentBits_ & Bit(self)) != 0 && among(parents_, self)) return true;
        for (int k = 0; k < 3; ++k)
            if (p->Get(PersonField::spouses, k) == ruler_) return true;
        const int32_t parents[2] = {p->Get(PersonField::father), p->Get(PersonField::mother)};
        for (std::size_t k = 0; k < 2; ++k) {
            const int32_t v = parents[k];
            if (v == ruler_ || (IsPersonId(v) && v == parents_[k])) return true;
            if (const CPerson* q = Slot(db, v);
                q && (q->Get(PersonField::father) == ruler_ || q->Get(PersonField::mother) == ruler_))
                return true;
        }
        const int32_t g = p->Get(PersonField::swornGroup);
        const int32_t b = p->Get(PersonField::bloodline);
        return (IsPersonId(g) && g == group_) || (IsPersonId(b) && b == bloodline_);
    }

private:
    static const CPerson* Slot(CGameData& db, int32_t id) {
        return IsPersonId(id) ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
    }
    static uint64_t Bit(int32_t v) { return uint64_t{1} << (static_cast<uint32_t>(v) & 63u); }
    int32_t ruler_;
    const CPerson* r_;
    uint64_t parentBits_ = 0;  // Bit of each of parents_
    uint64_t idBits_ = 0;      // Bit of each of parents_, spouses_ and grandparents_
    std::array<int32_t, 2> parents_{-1, -1};
    std::array<int32_t, 3> spouses_{-1, -1, -1};
    std::array<int32_t, 4> grandparents_{-1, -1, -1, -1};
    int32_t group_ = -1;
    int32_t bloodline_ = -1;
};

// The walk of a city's governor pick that needs no step of the ladder (see
// PickLeader): false at the first candidate who names no record or may be
// kin of the ruler; else every candidate's record, leadership (key 12) and
// id (key 0) are filled in, with the best leader as the first pass of the
// picks finds him (the first of the best keys) and whether a later
// candidate shares both his keys under another id (an earlier one cannot:
// the best would not have been strictly better). Kept out of line: the walk
// is the pick's hot loop and has its registers to itself.
struct BestLeader {
    std::size_t at = 0;
    bool tied = false;
};
[[gnu::noinline]] bool ReadLeadershipAlone(CGameData& db, std::span<const int32_t> list, const RulerTies& ties,
                                           CDistrictPosts& posts, const CPerson** person, int32_t* leadership,
                                           int32_t* key0, BestLeader& best) {
    const CForce* percentForce = nullptr;
    int64_t percent = CPerson::LeadershipPercentOf(nullptr);
    int32_t bestLeadership = 0, bestKey = 0, bestId = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int32_t id = list[i];
        // FindPerson's look-up, inline in the walk.
        const CPerson* p = IsPersonId(id) ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
        if (!p || !p->CPerson::IsValid() || ties.MayBeKinHere(db, id, p)) return false;
        person[i] = p;
        if (const CForce* f = posts.Force(*p); f != percentForce) {
            percentForce = f;
            percent = CPerson::LeadershipPercentOf(f);
        }
        const int32_t l = p->GetLeadershipAtPercent(percent);
        const int32_t k = p->GetId();
        leadership[i] = l;
        key0[i] = k;
        if (i == 0 || l > bestLeadership || (l == bestLeadership && k < bestKey)) {
            best = {i, false};
            bestLeadership = l;
            bestKey = k;
            bestId = id;
        } else if (l == bestLeadership && k == bestKey && id != bestId) {
            best.tied = true;
        }
    }
    return true;
}

}  // namespace

void SortLeaderIds(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
    constexpr std::size_t kMaxKeys = 3;
    struct Row {
        std::array<int32_t, kMaxKeys + 1> values;  // the keys, then key 0
        std::size_t at;                             // place in the given order
        int32_t id;
    };
    const std::size_t n = ids.size();
    const std::size_t keyCount = std::min(keys.size(), kMaxKeys);
    if (n < 2) return;
    std::array<Row, kMaxList> fixed;
    std::vector<Row> grown;
    Row* rows = fixed.data();
    if (n > fixed.size()) {
        grown.resize(n);
        rows = grown.data();
    }
    SortKeyCache cache;
    for (std::size_t r = 0; r < n; ++r) {
        rows[r].id = ids[r];
        rows[r].at = r;
        for (std::size_t k = 0; k <= keyCount; ++k)
            rows[r].values[k] = EvaluateSortKey(db, SortFamily::Person, ids[r], k < keyCount ? keys[k].key : 0, {}, &cache);
    }
    // The given order decides last, which is what stability does in the key sort.
    std::sort(rows, rows + n, [&](const Row& a, const Row& b) {
        for (std::size_t k = 0; k <= keyCount; ++k)
            if (a.values[k] != b.values[k])
                return k == keyCount || keys[k].ascending ? a.values[k] < b.values[k] : a.values[k] > b.values[k];
        return a.at < b.at;
    });
    for (std::size_t r = 0; r < n; ++r) ids[r] = rows[r].id;
}

namespace {

// noRuler: no candidate is serving and his district's ruler (the caller
// knows), so every post read without postsFirst is Serving.
int32_t PickLeader(CGameData& db, std::span<const int32_t> ids, int32_t postsFirst, bool noRuler) {
    if (ids.empty()) return -1;
    if (ids.size() == 1) return ids[0];
    const CPerson* first = FindPerson(db, ids[0]);
    const CForce* force = first ? FindForce(db, first->GetForceId()) : nullptr;
    if (!force) return ids[0];
    const int32_t ruler = force->Get(ForceField::ruler);
    const CPerson* r = FindPerson(db, ruler);
    const bool hasRuler = !IsFieldNone(ForceField::ruler, ruler);

    // Fixed lists: the AI picks leaders without the heap.
    std::array<int32_t, kMaxList> listRoom;
    std::array<int32_t, kMaxList> kin;
    std::array<int32_t, kMaxList> post;
    std::array<const CPerson*, kMaxList> person;
    const std::size_t n = std::min<std::size_t>(ids.size(), kMaxList);
    std::copy(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n), listRoom.begin());
    const std::span<int32_t> list(listRoom.data(), n);
    CDistrictPosts posts(db);
    const RulerTies ties(db, ruler);

    // The last step's keys: key 12 (the leadership, ability 0) and key 0 (the
    // id) of each candidate, and the candidates passed over for want of
    // service years.
    constexpr std::size_t kNone = kMaxList;
    std::array<int32_t, kMaxList> leadership;
    std::array<int32_t, kMaxList> key0;
    std::array<uint8_t, kMaxList> passedOver;
    // PersonYearsOfService with the force and the ruler's post as the posts
    // read them (GetForceId < 0 exactly when the district or its force is
    // missing; IsRuler then the force's ruler field), the year read once.
    const int32_t year = db.GetCurrentYear();
    auto yearsOfService = [&](const CPerson& p) {
        return !posts.Force(p) || posts.IsRuler(p) ? -1 : year - p.Get(PersonField::serviceStartYear) + 1;
    };
    // The best leadership (then the lowest id, then the age order) with five
    // years of service, else the best leadership of all. Found by picking the
    // best officers one at a time until one has served five years (the first
    // or second, as a rule; after eight the list is sorted as before); the age
    // order is only read when the winner shares both keys with another
    // officer, and then (kNone) the list is sorted as before too.
    auto leadershipWinner = [&]() -> std::size_t {
        constexpr int kPicksBeforeSorting = 8;
        // Only the list's entries are cleared, read and written.
        std::fill_n(passedOver.begin(), list.size(), uint8_t{0});
        auto bestLeader = [&] {
            std::size_t b = kNone;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (passedOver[i]) continue;
                if (b == kNone || leadership[i] > leadership[b] || (leadership[i] == leadership[b] && key0[i] < key0[b]))
                    b = i;
            }
            return b;
        };
        const std::size_t overall = bestLeader();
        std::size_t winner = kNone;
        for (int pick = 0; pick < kPicksBeforeSorting && winner == kNone; ++pick) {
            const std::size_t b = pick == 0 ? overall : bestLeader();
            if (b == kNone) winner = overall;
            else if (person[b] && yearsOfService(*person[b]) >= 5) winner = b;
            else passedOver[b] = 1;
        }
        if (winner == kNone) return kNone;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (leadership[i] == leadership[winner] && key0[i] == key0[winner] && list[i] != list[winner]) return kNone;
        return winner;
    };

    // A city's governor pick (no ruler's post to ask, no viceroy's or
    // governor's first): when every candidate names a record and none shares
    // a tie with the ruler (RulerTies), no step of the ladder matches and the
    // leadership decides. One walk reads the records, the ties and the
    // leadership; the steps' one trace (the sort values cleared) is left
    // once the winner is known. A candidate with a tie, one naming no record,
    // or a winner that needs the age order, sends the pick the long way
    // below, which reads everything again (this walk changed nothing).
    if (noRuler && !postsFirst) {
        BestLeader best;
        if (ReadLeadershipAlone(db, list, ties, posts, person.data(), leadership.data(), key0.data(), best)) {
            // The first pick serves five years (as a rule): he wins unless tied.
            std::size_t w = kNone;
            if (person[best.at] && yearsOfService(*person[best.at]) >= 5) w = best.tied ? kNone : best.at;
            else w = leadershipWinner();
            if (w != kNone) {
                if (hasRuler) RuleClearPersonSortKeys(db);
                return list[w];
            }
        }
    }

    // Each candidate's record, looked up once: the steps below only read.
    auto readRows = [&] {
        for (std::size_t i = 0; i < list.size(); ++i) {
            person[i] = FindPerson(db, list[i]);
            // Without postsFirst only the ruler's post is asked for: the
            // viceroy and governor tests are left out (and with noRuler the
            // ruler's too).
            const CPerson* p = person[i];
            post[i] = !p          ? static_cast<int32_t>(PositionKind::Other)
                      : postsFirst ? static_cast<int32_t>(p->GetPositionKind())
                      : !noRuler && p->GetStatus() == 3 && posts.IsRuler(*p) ? static_cast<int32_t>(PositionKind::Ruler)
                                                              : static_cast<int32_t>(PositionKind::Serving);
            kin[i] = -1;
        }
    };
    readRows();
    // Every step takes the first match in age order (birth year, sex, id). A
    // step without a match, or whose matches are all one officer, gives the
    // same answer in any order, so the list is put in age order only when a
    // step has two different officers to choose from (in most cities no step
    // matches, and the last order below needs no age order either).
    bool aged = false;
    auto putInAgeOrder = [&] {
        if (aged) return;
        aged = true;
        constexpr PersonSortKey kAgeOrder[] = {{48, true}, {2, true}};
        SortLeaderIds(db, list, kAgeOrder);
        readRows();
    };
    // The kinship to the ruler only decides the last steps: read it per
    // candidate when a step asks (it only reads the records, so the order of
    // the reads changes nothing), and only for a candidate who shares an id
    // with the ruler's family (RulerTies): the others have none.
    auto kinAt = [&](std::size_t i) {
        if (kin[i] < 0) kin[i] = ties.MayBeKin(db, list[i], person[i]) ? GetOfficerKinship(db, list[i], ruler, 0) : 0;
        return kin[i];
    };
    auto firstWhere = [&](auto pred) -> int32_t {
        int32_t match = -1;
        bool several = false;
        for (std::size_t i = 0; i < list.size() && !several; ++i) {
            if (!pred(i, person[i])) continue;
            if (match < 0) match = list[i];
            else several = list[i] != match;
        }
        if (!several || aged) {
            if (!aged || match < 0) return match;
        } else {
            putInAgeOrder();
        }
        for (std::size_t i = 0; i < list.size(); ++i)
            if (pred(i, person[i])) return list[i];
        return -1;
    };

    // Every step before the leadership asks for a ruler's post (with
    // postsFirst a viceroy's or a governor's) or for a tie to the ruler that
    // RulerTies finds: the ruler's parents and grandparents, his sons,
    // spouses, siblings and grandchildren, his kin. When no candidate has one
    // (most cities), no step matches, and of their walks only the grandchild
    // pick's leaves a trace: it clears the sort values (every candidate here
    // names a record). One walk over the candidates tells.
    bool noStep = true;
    for (std::size_t i = 0; i < list.size() && noStep; ++i) {
        const int32_t at = post[i];
        noStep = person[i] && at != static_cast<int32_t>(PositionKind::Ruler) &&
                 !(postsFirst && (at == static_cast<int32_t>(PositionKind::Viceroy) ||
                                  at == static_cast<int32_t>(PositionKind::Governor))) &&
                 !ties.MayBeKin(db, list[i], person[i]);
        if (noStep) kin[i] = 0;
    }
    if (noStep) {
        if (hasRuler) RuleClearPersonSortKeys(db);
    } else {
        int32_t found = -1;
        const int32_t rf = Father(r);
        const int32_t rm = Mother(r);
        // The first steps: the ruler's post (then, with postsFirst, a viceroy's
        // and a governor's), the ruler's father, his mother, a son of his, a
        // spouse, a sibling. The step taken is the first one any candidate
        // matches: those before it match nobody, so they neither pick nor change
        // the order. One walk finds it: the first step each candidate matches.
        constexpr int kNoStep = 8;
        auto firstStepOf = [&](std::size_t i, const CPerson* p) {
            if (post[i] == 0) return 0;
            if (postsFirst && post[i] == 1) return 1;
            if (postsFirst && post[i] == 2) return 2;
            if (rf >= 0 && list[i] == rf) return 3;
            if (rm >= 0 && list[i] == rm) return 4;
            if (hasRuler && Father(p) == ruler) return 5;
            if (hasRuler && p && HasSpouse(*p, ruler)) return 6;
            if (r && ((rf >= 0 && Father(p) == rf) || (rm >= 0 && Mother(p) == rm))) return 7;
            return kNoStep;
        };
        int step = kNoStep;
        for (std::size_t i = 0; i < list.size() && step > 0; ++i) step = std::min(step, firstStepOf(i, person[i]));
        if (step < kNoStep)
            found = firstWhere([&](std::size_t i, const CPerson* p) { return firstStepOf(i, p) == step; });
        if (found < 0 && hasRuler) {
            // Whether the pick finds a grandchild, and what it leaves in the sort
            // values when it does not, do not depend on the list's order; which
            // grandchild it picks does: then it runs again on the age order.
            int32_t g = PickGrandchildOf(db, ruler, list);
            if (g >= 0 && !aged) {
                putInAgeOrder();
                g = PickGrandchildOf(db, ruler, list);
            }
            if (IsPersonId(g)) found = g;
        }
        if (found < 0 && rf >= 0) {
            const CPerson* grand = FindPerson(db, rf);
            const int32_t gf = Father(grand);
            const int32_t gm = Mother(grand);
            found = firstWhere([&](std::size_t i, const CPerson*) { return (gf >= 0 && list[i] == gf) || (gm >= 0 && list[i] == gm); });
        }
        if (found < 0)
            found = firstWhere([&](std::size_t i, const CPerson* p) {
                return p && p->Get(PersonField::swornGroup) == list[i] && kinAt(i) == 2;
            });
        if (found < 0) found = firstWhere([&](std::size_t i, const CPerson*) { return kinAt(i) == 2; });
        if (found < 0) found = firstWhere([&](std::size_t i, const CPerson*) { return kinAt(i) == 1; });
        if (found >= 0) return found;
    }

    if (!aged) {
        SortKeyCache cache;
        // The force's part of the leadership, read again only when the force
        // differs from the last candidate's (a city's officers share one).
        const CForce* percentForce = nullptr;
        int64_t percent = CPerson::LeadershipPercentOf(nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (person[i]) {
                if (const CForce* f = posts.Force(*person[i]); f != percentForce) {
                    percentForce = f;
                    percent = CPerson::LeadershipPercentOf(f);
                }
            }
            leadership[i] = person[i] ? person[i]->GetLeadershipAtPercent(percent)
                                      : EvaluateSortKey(db, SortFamily::Person, list[i], 12, {}, &cache);
            key0[i] = person[i] ? person[i]->GetId() : EvaluateSortKey(db, SortFamily::Person, list[i], 0, {}, &cache);
        }
        if (const std::size_t w = leadershipWinner(); w != kNone) return list[w];
        putInAgeOrder();
    }
    constexpr PersonSortKey kLeadershipOrder[] = {{12, false}};
    SortLeaderIds(db, list, kLeadershipOrder);
    for (int32_t id : list)
        if (const CPerson* p = FindPerson(db, id); p && PersonYearsOfService(db, *p) >= 5) return id;
    return list.front();
}

}  // namespace

int32_t PickBestLeader(CGameData& db, std::span<const int32_t> ids, int32_t postsFirst) {
    return PickLeader(db, ids, postsFirst, false);
}

int32_t PickBestLeaderWithoutRuler(CGameData& db, std::span<const int32_t> ids) {
    return PickLeader(db, ids, 0, true);
}

int32_t PickDistrictSuccessor(CGameData& db, int32_t district, std::span<const uint8_t> excluded) {
    if (district < 0 || district >= 40) return -1;
    std::vector<int32_t> candidates;
    for (int32_t id = 0; id <= kLastFilePerson; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || Excluded(excluded, id) || !p->IsServing()) continue;
        const CCity* city = FindCity(db, GetOfficerCityId(db, id));
        if (city && city->Get(CityField::district) == district) candidates.push_back(id);
    }
    return PickBestLeader(db, candidates, 0);
}

int32_t ListRulerSuccessors(CGameData& db, int32_t force, std::span<const uint8_t> excluded, std::span<int32_t> out) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    std::vector<int32_t> candidates;
    for (int32_t id = 0; id <= kLastFilePerson; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (p && p->IsServing() && !Excluded(excluded, id) && p->GetForceId() == force) candidates.push_back(id);
    }
    if (candidates.empty() || out.empty()) return static_cast<int32_t>(candidates.size());
    constexpr PersonSortKey kAgeOrder[] = {{48, true}};
    SortLeaderIds(db, candidates, kAgeOrder);
    const int32_t ruler = f->Get(ForceField::ruler);
    CSuccessionList list(db, std::move(candidates));
    BuildSuccession(db, list, ruler, FixedHeirOf(ruler));
    return WriteOut(list, out);
}

int32_t ListForeignRulerSuccessors(CGameData& db, int32_t foreignForce, std::span<const uint8_t> excluded,
                                   std::span<int32_t> out) {
    if (foreignForce < 0) return 0;
    CForeignerForce* ff = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignForce));
    std::vector<int32_t> candidates;
    if (ff && ff->IsValid()) {
        // The persons the tribe record lists stay with the tribe.
        const int32_t tribe = ff->GetState(ForceStateField::tribeEntry);
        const CForeigner* record = tribe < 6 ? db.GetForeignerElement().GetForeigner(static_cast<uint32_t>(tribe)) : nullptr;
        for (int32_t id = 0; id <= kLastFilePerson; ++id) {
            const CPerson* p = FindPerson(db, id);
            if (!p || p->GetForeignForceId() != foreignForce || !p->IsServing() || p->Get(PersonField::sex) != 0 ||
                Excluded(excluded, id))
                continue;
            bool listed = false;
            for (int i = 0; record && i < 5; ++i) listed = listed || record->Get(ForeignerField::localOfficers, i) == id;
            if (!listed) candidates.push_back(id);
        }
    }
    if (candidates.empty()) {
        if (foreignForce > 5) return 0;
        if (!out.empty()) out[0] = kForeignDefaultHeirs[foreignForce];
        return 1;
    }
    if (out.empty()) return static_cast<int32_t>(candidates.size());
    SortOfficerIds(db, candidates, {{48, true}, {0, true}});
    const int32_t ruler = ff->Get(ForceField::ruler);
    int32_t heir = FixedHeirOf(ruler);
    if (heir >= 0) {
        const CPerson* h = FindPerson(db, heir);
        if (!h || h->GetForceId() != foreignForce) heir = -1;
    }
    CSuccessionList list(db, std::move(candidates));
    BuildSuccession(db, list, ruler, heir);
    return WriteOut(list, out);
}
