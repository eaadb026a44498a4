/*
 * Chooses the recollection entries to show and puts them in time order. SelectRecollection drops
 * entries whose conditions do not hold now or that another entry covers, scores the rest, takes
 * the highest scores and then sorts those by month. Lookups go through helpers that turn a missing
 * or invalid record into null or -1; an entry without a valid kind therefore scores -1, which is
 * why the sorting pass can dereference the picked entries without a test. The year functions at
 * the end stand apart and turn a month count into a year and its text.
 */
#include "events/scene/RecollectionSelection.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleHooks.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/officers/Recollection.h"

namespace {

constexpr int kCityWords = 40;
// Kind codes the tests name.
constexpr int32_t kLastRegionCode = 6;
constexpr int32_t kWideRuleCode = 7;        // a force holding more than 20 cities
constexpr int32_t kWideRuleCities = 20;
constexpr int32_t kServiceCodeA = 8;         // 8 and 9: the officer serves the force
constexpr int32_t kServiceCodeB = 9;
constexpr int32_t kRivalCode = 10;
constexpr int32_t kLateCode = 12;            // ordered one month later
constexpr int32_t kEndCodeA = 13;
constexpr int32_t kEndCodeB = 14;
constexpr int32_t kServiceCover = 17;
constexpr int32_t kMonthCover = 24;
constexpr int32_t kLastCover = 25;
constexpr int32_t kRivalOfficer = 233;
// Region of each region code 1-6.
constexpr int32_t kRegionOfCode[kLastRegionCode + 1] = {-1, 0, 1, 3, 4, 2, 5};

CKaisouData* Entry(CGameData& db, int32_t index) {
    if (index < 0 || index >= kRecollectionSlots) return nullptr;
    CKaisouData* e = db.GetKaisouDataElement().GetKaisouData(static_cast<uint32_t>(index));
    return e && e->IsValid() ? e : nullptr;
}

const CKaisouDataKind* KindOf(CGameData& db, const CKaisouData& e) {
    const int32_t k = e.Get(KaisouDataField::kaisouKind);
    if (IsFieldNone(KaisouDataField::kaisouKind, k) || k < 0) return nullptr;
    const CKaisouDataKind* kind = db.GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
    return kind && kind->IsValid() ? kind : nullptr;
}

// The kind code of a valid entry with an existing kind, -1 otherwise.
int32_t CodeOf(CGameData& db, int32_t index) {
    const CKaisouData* e = Entry(db, index);
    const CKaisouDataKind* k = e ? KindOf(db, *e) : nullptr;
    return k ? k->Get(RecollectionKindField::code) : -1;
}

CForce* ForceOf(CGameData& db, int32_t force) {
    if (IsFieldNone(RecollectionField::force, force) || force < 0) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    return f && f->IsValid() ? f : nullptr;
}

CPerson* OfficerOf(CGameData& db, int32_t officer) {
    if (IsFieldNone(RecollectionField::officer, officer) || officer < 0) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    return p && p->IsValid() ? p : nullptr;
}

// Word 1 of an entry: its month and force together.
uint32_t MonthAndForce(const CKaisouData& e) { return LoadWordLE(e.Record() + 4); }

int32_t HeldCities(CGameData& db, int32_t forceId) {
    int32_t n = 0;
    CCityElement& cities = db.GetCityElement();
    for (uint32_t c = 0; c < static_cast<uint32_t>(kCityWords); ++c)
        if (cities.GetCity(c)->GetForceId() == forceId) ++n;
    return n;
}

bool HoldsRegion(CGameData& db, int32_t forceId, int32_t region) {
    CCityElement& cities = db.GetCityElement();
    for (uint32_t c = 0; c < static_cast<uint32_t>(kCityWords); ++c) {
        const CCity& city = *cities.GetCity(c);
        // One city of the region in other hands is enough to fail; a region that no city carries
        // passes.
        if (city.Get(CityField::region) == region && city.GetForceId() != forceId) return false;
    }
    return true;
}

// The first valid entry of a kind code, in index order; -1 when none.
int32_t FirstOfCode(CGameData& db, int32_t code) {
    for (int32_t i = 0; i < kRecollectionSlots; ++i)
        if (CodeOf(db, i) == code) return i;
    return -1;
}

// The entry's own slot field rather than its index; it ranks entries against covers and is what
// SelectRecollection returns.
int32_t IdOf(const CKaisouData& e) { return e.Get(RecollectionField::slot); }

// Whether an entry's marked cities are exactly the cities its force holds now.
bool MarksMatchHoldings(CGameData& db, const CKaisouData& e) {
    const int32_t force = e.Get(RecollectionField::force);
    const CForce* f = ForceOf(db, force);
    // Without a valid force no city counts as held, so the entry matches only if it marks none.
    const int32_t forceId = f ? f->GetId() : -1;
    CCityElement& cities = db.GetCityElement();
    for (int c = 0; c < kCityWords; ++c) {
        const bool marked = e.Get(RecollectionField::cityWords, c) != 0;
        const bool held = forceId >= 0 && cities.GetCity(static_cast<uint32_t>(c))->GetForceId() == forceId;
        if (marked != held) return false;
    }
    return true;
}

// The entry of the codes [lo, hi] with the smallest (earliest) or largest (latest)
// month, flagged ones only when asked; on equal months the lower index.
int32_t Extreme(CGameData& db, int32_t lo, int32_t hi, bool flaggedOnly, bool latest) {
    int32_t best = -1;
    int32_t bestMonth = 0;
    for (int32_t i = 0; i < kRecollectionSlots; ++i) {
        const int32_t code = CodeOf(db, i);
        // An invalid entry has code -1 and falls below lo, which the callers set to 1 or more, so
        // Entry is not null below.
        if (code < lo || code > hi) continue;
        const CKaisouData& e = *Entry(db, i);
        if (flaggedOnly && !e.Get(RecollectionField::flag)) continue;
        const int32_t m = e.Get(RecollectionField::month);
        if (best < 0 || (latest ? m > bestMonth : m < bestMonth)) {
            best = i;
            bestMonth = m;
        }
    }
    return best;
}

}  // namespace

bool IsRecollectionEligible(CGameData& db, int32_t index) {
    const CKaisouData* e = Entry(db, index);
    const CKaisouDataKind* k = e ? KindOf(db, *e) : nullptr;
    if (!k) return false;
    // A flag-only kind needs both the entry's own flag and a hit from FindRecollectionOfKind0.
    if (k->Get(RecollectionKindField::flagOnly) && !(e->Get(RecollectionField::flag) && FindRecollectionOfKind0(db)))
        return false;
    const int32_t code = k->Get(RecollectionKindField::code);
    const CForce* force = ForceOf(db, e->Get(RecollectionField::force));
    // Code 5, for example, maps to region 2, and every city there must belong to the force now.
    if (code >= 1 && code <= kLastRegionCode) return force && HoldsRegion(db, force->GetId(), kRegionOfCode[code]);
    if (code == kWideRuleCode) return force && HeldCities(db, force->GetId()) > kWideRuleCities;
    if (code == kServiceCodeA || code == kServiceCodeB) {
        const CPerson* officer = OfficerOf(db, e->Get(RecollectionField::officer));
        return force && officer && officer->GetForceId() == force->GetId();
    }
    // Other codes, 0 and 10 upward among them, are not tested against present holdings or service.
    return true;
}

bool IsRecollectionSuperseded(CGameData& db, int32_t index) {
    const CKaisouData* e = Entry(db, index);
    if (!e) return false;
    const int32_t code = CodeOf(db, index);
    const uint32_t word = MonthAndForce(*e);
    const int32_t id = IdOf(*e);
    // For each cover code the first valid entry alone is looked at.
    if (const int32_t m = FirstOfCode(db, kMonthCover); m >= 0) {
        const CKaisouData& cover = *Entry(db, m);
        // A code 10 entry about officer 233 is hidden whatever its id; others give way only to a
        // cover with a higher id. No entry has a higher id than itself, so a cover does not hide
        // itself.
        if (MonthAndForce(cover) == word &&
            ((code == kRivalCode && e->Get(RecollectionField::officer) == kRivalOfficer) || id < IdOf(cover)))
            return true;
    }
    // Code 17 covers codes 8 and 9 alone, while code 25 further down covers any code.
    if (code == kServiceCodeA || code == kServiceCodeB) {
        if (const int32_t s = FirstOfCode(db, kServiceCover); s >= 0) {
            const CKaisouData& cover = *Entry(db, s);
            if (MonthAndForce(cover) == word && IdOf(cover) > id) return true;
        }
    }
    if (const int32_t l = FirstOfCode(db, kLastCover); l >= 0) {
        const CKaisouData& cover = *Entry(db, l);
        if (MonthAndForce(cover) == word && IdOf(cover) > id) return true;
    }
    return false;
}

int32_t RecollectionScore(CGameData& db, int32_t index) {
    const CKaisouData* e = Entry(db, index);
    const CKaisouDataKind* k = e ? KindOf(db, *e) : nullptr;
    if (!k) return -1;
    int32_t score = k->Get(RecollectionKindField::importance);
    if (e->Get(RecollectionField::flag)) score += kFlaggedBonus;
    // These searches run over all entries with a valid kind, not just eligible ones, so a landmark
    // may fall on an entry that is dropped, and its bonus then goes to no other.
    const int32_t firstConquest = Extreme(db, 1, kWideRuleCode, true, false);
    int32_t lastConquest = Extreme(db, 1, kWideRuleCode, false, true);
    // The latest conquest is no landmark while its marked cities are exactly what its force holds;
    // -1 matches no index below.
    if (lastConquest >= 0 && MarksMatchHoldings(db, *Entry(db, lastConquest))) lastConquest = -1;
    const int32_t landmarks[] = {
        firstConquest,
        lastConquest,
        Extreme(db, kServiceCodeA, kServiceCodeA, true, false),
        Extreme(db, kRivalCode, kRivalCode, true, false),
        Extreme(db, kEndCodeA, kEndCodeB, true, true),
    };
    // The bonuses add up: an entry that is both first and last conquest gets the landmark bonus
    // twice.
    for (int32_t l : landmarks)
        if (l == index) score += kLandmarkBonus;
    return score;
}

std::array<int32_t, kRecollectionPicks> SelectRecollection(CGameData& db) {
    std::array<int32_t, kRecollectionSlots> score{};
    // A score of -1 takes an entry out of the contest; 0 still takes part.
    for (int32_t i = 0; i < kRecollectionSlots; ++i)
        score[static_cast<std::size_t>(i)] =
            IsRecollectionEligible(db, i) && !IsRecollectionSuperseded(db, i) ? RecollectionScore(db, i) : -1;
    std::array<bool, kRecollectionSlots> picked{};
    int count = 0;
    for (int n = 0; n < kRecollectionPicks; ++n) {
        int32_t best = -1;
        for (int32_t i = 0; i < kRecollectionSlots; ++i) {
            const int32_t s = score[static_cast<std::size_t>(i)];
            if (s < 0 || picked[static_cast<std::size_t>(i)]) continue;
            if (best < 0 || s > score[static_cast<std::size_t>(best)]) best = i;
        }
        // With fewer candidates than picks the round ends early, and the unused places in the
        // result stay -1.
        if (best < 0) break;
        picked[static_cast<std::size_t>(best)] = true;
        ++count;
    }
    std::array<int32_t, kRecollectionPicks> out;
    out.fill(-1);
    for (int n = 0; n < count; ++n) {
        int32_t best = -1;
        int32_t bestKey = 0;
        for (int32_t i = 0; i < kRecollectionSlots; ++i) {
            if (!picked[static_cast<std::size_t>(i)]) continue;
            // A code 12 entry of month 30 gets key 31, so it follows the other entries of month
            // 30; against a month 31 entry the lower index goes first.
            const int32_t key = Entry(db, i)->Get(RecollectionField::month) + (CodeOf(db, i) == kLateCode ? 1 : 0);
            if (best < 0 || key < bestKey) {
                best = i;
                bestKey = key;
            }
        }
        // Dropping the flag lets the next round find the next entry in order. Exactly count flags
        // were set, so each round finds one.
        picked[static_cast<std::size_t>(best)] = false;
        out[static_cast<std::size_t>(n)] = IdOf(*Entry(db, best));
    }
    return out;
}

int32_t RecollectionYear(CGameData& db, int32_t month) {
    const uint8_t* header = db.ScenarioHeader().data();
    const int32_t total = month + ReadField(header, ScenarioHeaderField::startMonthOffset);
    // Plain division rounds towards zero and would give 0 for a total of -1. Here -1 and -12 both
    // give -1 and -13 gives -(24 / 12) = -2, while 14 gives 1.
    const int32_t floorYears = total >= 0 ? total / 12 : -((-total + 11) / 12);
    return floorYears + ReadField(header, ScenarioHeaderField::startYear);
}

std::string RecollectionYearText(int32_t year) {
    char buf[32];
    // The prefix stands in for the sign, so -5 becomes the prefix and 5. Six prefix bytes, ten
    // digits and the terminator fit within the 32.
    if (year < 0) std::snprintf(buf, sizeof buf, "%s%u", "\x8b\x49\x8c\xb3\x91\x4f", static_cast<unsigned>(-year));
    else std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(year));
    return buf;
}
