/*
 * Runs the event in which a player's force finds a talent, from the conditions and the chance roll
 * to the new officer record. Once the event starts, five candidate slots are reset and marked
 * selected; the player agrees and picks a facility kind, which steers the aptitudes, skills and
 * portraits rolled for the slots. The portraits come last and decide how many candidates are
 * shown. The chosen slot is copied into an unused talent officer and stays selected, which blocks
 * further events, while the others are released. Slot numbers 0-4 tie slots, portraits and cards
 * together.
 */
#include "strategy/talent/TalentDiscovery.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentUi.h"

namespace {

// Aptitude numbers 15 leadership, 16 war, 17 intelligence, 18 politics.
constexpr int32_t kFirstAptitude = 15;
// Indexed by aptitude number minus 15. BuildTalentOfficerRecord pairs it entry by entry with its
// own abilities list, so both must keep the same order.
constexpr const FieldSpec* kAptitudes[4] = {&BattekiPersonField::aptitudeLeadership, &BattekiPersonField::aptitudeWar,
                                            &BattekiPersonField::aptitudeIntelligence,
                                            &BattekiPersonField::aptitudePolitics};

constexpr int32_t kSkillsLeadershipWar[] = {3, 4, 7, 8, 11, 13};
constexpr int32_t kSkillsIntelligencePolitics[] = {0, 1, 2, 5, 6, 9, 16};
constexpr int32_t kSkillsAll[] = {3, 4, 7, 8, 11, 13, 14, 0, 1, 2, 5, 6, 9, 16};
// The draws for this list and for kFirstPlans use fixed upper bounds, 10 and 5, one less than the
// 11 and 6 entries. Changing a list's length means changing its draw as well.
constexpr int32_t kTacticPool[] = {0, 6, 12, 15, 25, 5, 11, 21, 22, 23, 24};
constexpr int32_t kFirstPlans[] = {0, 5, 11, 14, 17, 21};

constexpr int32_t kMaxQuestions = 16;

int32_t ButtonOfKind(int32_t kind) {
    for (int i = 0; i < 5; ++i)
        if (kTalentFacilityKinds[static_cast<std::size_t>(i)] == kind) return i;
    return -1;
}

// Classes a facility kind draws its portraits from: bit c for class c.
int32_t ClassMaskOfKind(int32_t kind) {
    // Kinds 0 and 4 take classes 2 and 3, portraits 1918-1935; kinds 2 and 7 take classes 0 and 1,
    // portraits 1900-1917. An unlisted kind has no bit set, so its portrait list is always empty.
    switch (kind) {
        case 0:
        case 4: return 0b1100;
        case 2:
        case 7: return 0b0011;
        case 5: return 0b1111;
        default: return 0;
    }
}

// Bit i: talent portrait 1900 + i is held by a talent officer whose status is not 5.
uint64_t PortraitsInUse(CGameData& db) {
    uint64_t used = 0;
    for (int32_t id = kTalentFirstOfficer; id <= kTalentLastOfficer; ++id) {
        const CPerson& p = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        const int32_t i = p.Get(PersonField::face) - kTalentFirstPortrait;
        if (i >= 0 && i < kTalentPortraitCount && p.GetStatus() != static_cast<int32_t>(PersonStatus::Dead))
            used |= uint64_t{1} << i;
    }
    return used;
}

// Fills out from the front in rising portrait order and returns the count; the entries after it
// are left as they were.
int32_t ListFreePortraits(uint64_t used, std::span<int32_t, 36> out, int32_t kind) {
    const int32_t mask = ClassMaskOfKind(kind);
    int32_t n = 0;
    for (int32_t i = 0; i < kTalentPortraitCount; ++i) {
        const int32_t portrait = kTalentFirstPortrait + i;
        if (!(mask & (1 << TalentPortraitClass(portrait))) || (used >> i & 1)) continue;
        out[static_cast<std::size_t>(n++)] = portrait;
    }
    return n;
}

int32_t CountServingInCities(CGameData& db, std::span<const int32_t> cities) {
    int32_t n = 0;
    for (int32_t c : cities)
        if (const CCity* city = FindCity(db, c)) n += city->GetOfficerCount(CityOfficerList::Serving);
    return n;
}

// A finished facility of a hosting kind in one of the force's cities.
bool HasTalentFacility(CGameData& db, std::span<const int32_t> cities) {
    for (int32_t c : cities) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        const int32_t slots = city->Get(CityField::facilitySlotCount);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db, *city, s);
            if (!h) return false;
            if (h->Get(HouseField::buildState) == 0) continue;
            const int32_t kind = h->GetHouseKind();
            if (kind >= 0 && ButtonOfKind(kind) >= 0) return true;
        }
    }
    return false;
}

// Callers rely on a result from 0 to n with both ends included: 15 + Draw(db, 3, n) gives 15-18.
int32_t Draw(CGameData& db, int32_t n, int32_t k1, int32_t k2 = 0) { return SeededRandom(db, n, k1, k2, 0, 0); }

// The main aptitude (15-18) of candidate n.
int32_t MainAptitude(CGameData& db, int32_t kind, int32_t n) {
    switch (kind) {
        case 2: return 15;
        case 7: return 16;
        case 4: return 17;
        case 0: return 18;
        default: break;
    }
    // Kind 5 takes its main aptitude from the side that still has portraits, because
    // AssignPortraits later picks the portrait class from it. With portraits left only in classes
    // 2 and 3 the result is 17 or 18; with both sides open, or neither, it is 15-18.
    std::array<int32_t, 36> scratch{};
    const bool leadershipWar = ListFreeTalentPortraits(db, scratch, 2) > 0;
    const bool intelligencePolitics = ListFreeTalentPortraits(db, scratch, 4) > 0;
    if (intelligencePolitics && !leadershipWar) return 17 + Draw(db, 1, n);
    if (leadershipWar && !intelligencePolitics) return 15 + Draw(db, 1, n);
    return 15 + Draw(db, 3, n);
}

bool RollStrongTalent(CGameData& db, int32_t force, bool* rolled) {
    std::array<int32_t, 40> cities{};
    const int32_t c = ListForceCityIds(db, force, cities);
    const int32_t p572 = GetAdjustParamValue(572);
    *rolled = c != 0 && p572 != 0;
    // Both numbers divide below. When rolled is false, GenerateTalentCandidates leaves the
    // aptitudes of the last slot as they stand, at 1 after InitCandidateSlot.
    if (!*rolled) return false;
    const int32_t serving = CountServingInCities(db, std::span<const int32_t>(cities.data(), static_cast<std::size_t>(c)));
    // Few serving officers and few cities raise the chance. With 3 cities, parameter 572 at 2, 573
    // at 20 and 15 serving: 20 - 15 = 5, 40 / 3 = 13, 13 / 2 = 6, together 11.
    int32_t g = std::max(GetAdjustParamValue(573) - serving, 0) + (40 / c) / p572;
    g = std::max(g, GetAdjustParamValue(574));
    const int32_t chance = std::min(g, GetAdjustParamValue(575));
    return SeededRandom(db, 99, 0, 0, 0, 0) < chance;
}

struct AptitudeRanges {
    int32_t mainLow, mainHigh, secondLow, secondHigh, otherLow, otherHigh;
};

// A secondLow of -1 means no second aptitude is picked. In slot 1 the second one is a lesser
// strength at 45-50; in slot 2 it is a weakness, 35-40 under the 40-45 of the others. Only the
// default row, reached by slot 4, heeds strong.
AptitudeRanges RangesOf(int32_t n, bool strong) {
    switch (n) {
        case 0: return {60, 65, -1, -1, 35, 40};
        case 1: return {55, 60, 45, 50, 35, 40};
        case 2: return {50, 60, 35, 40, 40, 45};
        case 3: return {50, 60, -1, -1, 40, 45};
        default: return strong ? AptitudeRanges{65, 75, -1, -1, 50, 60} : AptitudeRanges{50, 65, -1, -1, 30, 40};
    }
}

void RollAptitudes(CGameData& db, CBattekiPerson& c, int32_t n, int32_t main, bool strong) {
    const AptitudeRanges r = RangesOf(n, strong);
    int32_t second = -1;
    if (r.secondLow >= 0) {
        const int32_t pick = Draw(db, 2, n);
        int32_t k = 0;
        // The pick counts the three aptitudes other than main. With main 16 and pick 1, 15 is
        // number 0, 16 is skipped and 17 becomes the second.
        for (int32_t a = kFirstAptitude; a < kFirstAptitude + 4; ++a) {
            if (a == main) continue;
            if (k++ == pick) second = a;
        }
    }
    for (int32_t a = kFirstAptitude; a < kFirstAptitude + 4; ++a) {
        int32_t low = r.otherLow, high = r.otherHigh;
        if (a == main) low = r.mainLow, high = r.mainHigh;
        else if (a == second) low = r.secondLow, high = r.secondHigh;
        // The aptitude number is part of the key, so each of the slot's four draws has its own.
        c.Set(*kAptitudes[a - kFirstAptitude], low + Draw(db, high - low, n, a));
    }
}

void RollSkillsAndTactic(CGameData& db, CBattekiPerson& c, int32_t n, int32_t kind) {
    std::span<const int32_t> pool;
    switch (kind) {
        case 2:
        case 7: pool = kSkillsLeadershipWar; break;
        case 0:
        case 4: pool = kSkillsIntelligencePolitics; break;
        case 5: pool = kSkillsAll; break;
        default: return;
    }
    // Kind 5 draws one to three skills, the others none to two. A skill drawn twice only sets its
    // flag again, so the talent may end with fewer.
    const int32_t count = (kind == 5 ? 1 : 0) + Draw(db, 2, n);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t skill = pool[static_cast<std::size_t>(Draw(db, static_cast<int32_t>(pool.size()) - 1, n, i))];
        c.Set(BattekiPersonField::gainedSkills, 1, skill);
    }
    c.Set(BattekiPersonField::tactic, kTacticPool[static_cast<std::size_t>(Draw(db, 10, n))]);
}

// Deals the portraits: returns the number of candidates that got one.
int32_t AssignPortraits(CGameData& db, const std::array<int32_t, 5>& mains, int32_t kind,
                        std::array<int32_t, 5>& portraits) {
    std::array<int32_t, 36> free{};
    const int32_t n = ListFreeTalentPortraits(db, free, kind);
    // Only the n listed portraits are shuffled and dealt; the rest of the array is still zero, and
    // the class of 0 is -1, which is no valid bucket.
    ShuffleIds(db, std::span<int32_t>(free.data(), static_cast<std::size_t>(n)), kind);
    std::array<std::vector<int32_t>, 4> buckets;
    for (int32_t i = 0; i < n; ++i)
        buckets[static_cast<std::size_t>(TalentPortraitClass(free[static_cast<std::size_t>(i)]))].push_back(
            free[static_cast<std::size_t>(i)]);
    std::array<std::size_t, 4> next{};
    int32_t males = 0, females = 0;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t maleClass = mains[static_cast<std::size_t>(k)] <= 16 ? 0 : 2;
        const int32_t femaleClass = maleClass + 1;
        auto left = [&](int32_t cls) { return next[static_cast<std::size_t>(cls)] < buckets[static_cast<std::size_t>(cls)].size(); };
        int32_t cls = -1;
        // A draw of 1 asks for the female class while fewer than 2 are dealt and one is left, and
        // otherwise takes the male class; a draw of 0 prefers the male class up to 3. The fallback
        // ignores the other limit: with no female portrait left, a draw of 1 takes a male one even
        // as the fourth.
        if (Draw(db, 1, k) == 1) cls = females < 2 && left(femaleClass) ? femaleClass : maleClass;
        else cls = males < 3 && left(maleClass) ? maleClass : femaleClass;
        // The fallback class can be empty too. The deal then stops: the slots before k keep their
        // portraits and are shown, slot k and those after it are not.
        if (!left(cls)) return k;
        (cls == femaleClass ? females : males)++;
        portraits[static_cast<std::size_t>(k)] =
            buckets[static_cast<std::size_t>(cls)][next[static_cast<std::size_t>(cls)]++];
    }
    return 5;
}

void InitCandidateSlot(CBattekiPerson& c, int32_t index) {
    using namespace BattekiPersonField;
    c.Set(slotIndex, index);
    // All five slots count as selected until RunTalentDiscoveryEvent releases them. A slot left
    // this way makes IsTalentEventBlocked refuse the next event.
    c.Set(selected, 1);
    c.Set(course, 0);
    for (const FieldSpec* f : kAptitudes) c.Set(*f, 1);
    c.Set(tactic, 0);
    for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
    for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
    c.Set(startMonth, -1);
    for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
    for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
    c.Set(trainingsDone, 0);
}

// The advisor's proposal: true when the player agrees to look for talents.
bool AskTalentEvent(CGameData& db, int32_t advisor, int32_t ruler) {
    int32_t asked = 0;
    auto ask = [&](int32_t id) {
        ++asked;
        RuleRequest r(id);
        r.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, ruler, 1);
        return AskRuleRequestYesNo(db, r) != 0;
    };
    // The first question counts towards the limit, so the sixteenth is a "give up?" one, and a no
    // to it ends the event as well.
    if (ask(11083)) return true;
    // "Give up?" yes ends the event; no asks again. A player who never says
    // yes gives up after a bounded number of questions.
    while (asked < kMaxQuestions) {
        if (ask(11085)) return false;
        if (asked >= kMaxQuestions) break;
        if (ask(11084)) return true;
    }
    return false;
}

int32_t ChooseFacilityKind(CGameData& db, int32_t force) {
    TalentFacilityChoice choice;
    choice.force = force;
    for (std::size_t i = 0; i < 5; ++i) {
        choice.kinds[i] = kTalentFacilityKinds[i];
        choice.enabled[i] = IsTalentFacilityKindAvailable(db, force, kTalentFacilityKinds[i]);
    }
    const int32_t kind = GetTalentUi().ChooseFacilityKind(db, choice);
    const int32_t button = ButtonOfKind(kind);
    // The answer is tested against the enabled buttons again; no choice, an unknown kind or a
    // disabled one all become -1.
    return button >= 0 && choice.enabled[static_cast<std::size_t>(button)] ? kind : -1;
}

int32_t RunCandidateSelection(CGameData& db, int32_t force, int32_t kind, const TalentCandidates& found,
                              bool* backdropShown) {
    ITalentUi& ui = GetTalentUi();
    const int32_t button = ButtonOfKind(kind);
    static constexpr int32_t kBackdrops[5] = {104, 103, 103, 104, 103};
    ui.ShowBackdrop(kBackdrops[button]);
    *backdropShown = true;

    const int32_t ruler = ForceRulerId(db, force);
    int32_t official = kind == 0 || kind == 4 ? 1350 : 1353;
    if (kind == 5) official = SeededRandom(db, 1, 0, 0, 0, 0) == 1 ? 1350 : 1353;
    auto intro = [&](int32_t id, int32_t first, int32_t speaker) {
        RuleRequest r(id);
        r.Tag(RecordKind::Person, first, 0).Tag(RecordKind::Person, ruler, 1);
        r.Number(0, button + 1).Number(1, found.strong ? 1 : 0);
        Say(db, r, speaker);
    };
    intro(11099, ruler, ruler);
    intro(11106, official, official);
    intro(11107, ruler, ruler);

    std::array<TalentCandidateCard, 5> cards{};
    std::array<int32_t, 5> order{0, 1, 2, 3, 4};
    // Mixes the display order only. The draws stay below count, so the cards hold slots 0 to count
    // - 1 once each. With count 3 and draws 2, 0, 2 the order goes 2 1 0, then 1 2 0, and stays
    // so.
    for (int32_t i = 0; i < found.count; ++i)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(SeededRandom(db, found.count - 1, i, 0, 0, 0))]);
    for (int32_t i = 0; i < found.count; ++i)
        cards[static_cast<std::size_t>(i)] = {order[static_cast<std::size_t>(i)],
                                              found.portraits[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]};
    const std::span<const TalentCandidateCard> shown(cards.data(), static_cast<std::size_t>(found.count));
    const int32_t slot = ui.ChooseCandidate(db, shown, found.strong);
    for (const TalentCandidateCard& card : shown)
        if (card.slot == slot) return slot;
    return -1;
}

}  // namespace

// Classes 0 and 2 hold 11 portraits each, 1 and 3 hold 7. The odd ones are the female classes, and
// 2 and 3 go with intelligence and politics; AssignPortraits and BuildTalentOfficerRecord count on
// this numbering.
int32_t TalentPortraitClass(int32_t portrait) {
    if (portrait < 1900 || portrait > 1935) return -1;
    if (portrait <= 1910) return 0;
    if (portrait <= 1917) return 1;
    if (portrait <= 1928) return 2;
    return 3;
}

int32_t ListFreeTalentPortraits(CGameData& db, std::span<int32_t, 36> out, int32_t kind) {
    return ListFreePortraits(PortraitsInUse(db), out, kind);
}

int32_t TalentFacilityKindHint(CGameData& db, int32_t force, int32_t kind) {
    std::array<int32_t, 40> cities{};
    const int32_t count = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < count; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city || CityCountFacilitiesOfKind(db, *city, kind, 0) <= 0) continue;
        std::array<int32_t, 36> scratch{};
        // The free portraits do not depend on the city, so the first city with such a facility
        // settles the answer.
        return ListFreeTalentPortraits(db, scratch, kind) > 0 ? 0 : kTalentNoPortraitHint;
    }
    return kTalentNoFacilityHint;
}

bool IsTalentFacilityKindAvailable(CGameData& db, int32_t force, int32_t kind) {
    return TalentFacilityKindHint(db, force, kind) == 0;
}

bool IsTalentEventBlocked(CGameData& db, int32_t force) {
    if (db.GetProgress(ProgressField::talentPromotionOff) != 0) return true;
    if (!ForceIsPlayer(db, force)) return true;
    if (db.GetBattekiPersonElement().FindSelected() >= 0) return true;
    // With the last promotion in month 10 and parameter 569 at 12, months up to 21 are blocked and
    // 22 is the first open one.
    if (MonthCounter(db) < db.GetProgress(ProgressField::lastPromotionMonth) + GetAdjustParamValue(569)) return true;
    std::array<int32_t, 40> cities{};
    const int32_t count = ListForceCityIds(db, force, cities);
    if (!HasTalentFacility(db, std::span<const int32_t>(cities.data(), static_cast<std::size_t>(count)))) return true;
    // Some portrait is free when one of the five kinds (together all four classes) finds one.
    std::array<int32_t, 36> scratch{};
    return ListFreePortraits(PortraitsInUse(db), scratch, 5) == 0;
}

bool TalentEventRollFails(CGameData& db, int32_t force) {
    int32_t promoted = 0;
    for (int32_t id = kTalentFirstOfficer; id < kTalentLastOfficer; ++id)
        if (db.GetPersonElement().GetPerson(static_cast<uint32_t>(id))->GetForceId() == force) ++promoted;
    const int64_t a = std::max(10 - promoted, 0);
    std::array<int32_t, 40> cities{};
    const int32_t count = ListForceCityIds(db, force, cities);
    const int32_t perCity =
        count > 0 ? CountServingInCities(db, std::span<const int32_t>(cities.data(), static_cast<std::size_t>(count))) / count
                  : 0;
    const int64_t b = std::max(10 - perCity, 0);
    // Months beyond the waiting time. In the first open month this is 0, and so is the chance, so
    // no draw can pass.
    const int64_t months =
        static_cast<int64_t>(MonthCounter(db)) - db.GetProgress(ProgressField::lastPromotionMonth) - GetAdjustParamValue(569);
    // The sum a + b is 64-bit, which carries the whole product in 64 bits before the cut to 100.
    // With promoted 2, perCity 4, both parameters 1 and 3 months: (8 + 6) * 3 = 42, so draws 0-41
    // let the event go on.
    const int64_t chance = std::min<int64_t>(
        (a + b) * GetAdjustParamValue(571) * GetAdjustParamValue(570) * months, 100);
    return SeededRandom(db, 99, ForceRulerId(db, force), 0, 0, 0) >= chance;
}

TalentCandidates GenerateTalentCandidates(CGameData& db, int32_t kind, int32_t force) {
    TalentCandidates out;
    std::array<int32_t, 5> mains{};
    CBattekiPersonElement& slots = db.GetBattekiPersonElement();
    for (int32_t n = 0; n < 5; ++n) {
        CBattekiPerson& c = *slots.GetBattekiPerson(static_cast<uint32_t>(n));
        const int32_t main = MainAptitude(db, kind, n);
        mains[static_cast<std::size_t>(n)] = main;
        bool strong = false;
        bool rolled = true;
        if (n == 4) {
            strong = RollStrongTalent(db, force, &rolled);
            out.strong = strong;
        }
        if (rolled) RollAptitudes(db, c, n, main, strong);
        RollSkillsAndTactic(db, c, n, kind);
    }
    // Portraits are dealt in slot order once the main aptitudes are known, so the strong talent in
    // slot 4 is shown only when all five get one.
    out.count = AssignPortraits(db, mains, kind, out.portraits);
    return out;
}

void BuildTalentOfficerRecord(CGameData& db, int32_t slot, int32_t ruler, int32_t officer, int32_t portrait) {
    using namespace PersonField;
    CBattekiPerson* c = slot >= 0 && slot < 5 ? db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot))
                                              : nullptr;
    const CPerson* r = FindPerson(db, ruler);
    if (!c || !r || officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return;
    CPerson& p = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    c->SetOfficerId(officer);
    for (const TextSpec* t : {&givenName, &familyName, &nameReading, &courtesyName, &courtesyNameReading})
        p.SetText(*t, "");
    const int32_t cls = TalentPortraitClass(portrait);
    const int32_t sexValue = cls == 1 || cls == 3 ? 1 : 0;
    p.Set(id, officer);
    p.Set(sex, sexValue);
    p.Set(face, portrait);
    int32_t baseAge = 18;
    if ((portrait >= 1915 && portrait <= 1917) || (portrait >= 1933 && portrait <= 1935)) baseAge = 23;
    if ((portrait >= 1908 && portrait <= 1910) || (portrait >= 1926 && portrait <= 1928)) baseAge = 30;
    const int32_t year = db.GetCurrentYear();
    // The draw adds 0-5 years to the base age. In year 200 with base 18 and a draw of 4 the birth
    // is 178, the debut 192 and the death between 248 and 258.
    const int32_t birth = p.Set(birthYear, year - SeededRandom(db, 5, slot, 0, 0, 0) - baseAge);
    // The debut follows the birth, as for every other officer.
    p.Set(appearanceYear, birth + 14);
    p.Set(deathYear, birth + 70 + SeededRandom(db, 10, slot, 0, 0, 0));
    p.Set(deathCause, 0);
    const FieldSpec* abilities[4] = {&leadership, &war, &intelligence, &politics};
    for (int a = 0; a < 4; ++a) p.Set(*abilities[a], c->Get(*kAptitudes[a]));
    for (const FieldSpec* g : {&growthLeadership, &growthWar, &growthIntelligence, &growthPolitics}) p.Set(*g, 0);
    p.Set(hisaku, kFirstPlans[SeededRandom(db, 5, ruler, portrait, slot, 0)], 0);
    for (int i = 1; i < 5; ++i) p.Set(hisaku, -1, i);
    p.Set(tactic, c->Get(BattekiPersonField::tactic));
    for (int k = 0; k < 20; ++k)
        if (c->Get(BattekiPersonField::gainedSkills, k) != 0) p.SetSkill(k, 1);
    p.Set(courtRank, -1);
    // The record keeps the status of an unused officer, so PortraitsInUse does not count its
    // portrait and PromoteChosenTalent would find the id free again. The selected candidate
    // prevents a clash, as IsTalentEventBlocked refuses a new event while there is one.
    p.Set(status, static_cast<int32_t>(PersonStatus::Dead));
    // Within -3 to +4 of the ruler's value: a ruler at 70 gives 67-74.
    p.Set(compatibility, r->Get(compatibility) + SeededRandom(db, 7, slot, 0, 0, 0) - 3);
    p.Set(bloodline, officer);
    p.Set(father, -1);
    p.Set(mother, -1);
    for (int i = 0; i < 3; ++i) p.Set(spouses, -1, i);
    p.Set(swornGroup, -1);
    p.Set(liked, ruler, 0);
    for (int i = 1; i < 5; ++i) p.Set(liked, -1, i);
    for (int i = 0; i < 5; ++i) p.Set(disliked, -1, i);
    p.Set(trait56, sexValue == 1 ? 10 : 0);
    p.Set(voice, sexValue == 1 ? 10 : 0);
    p.Set(honour, 4);
    p.Set(loyalty, 255);
    p.Set(serviceStartYear, year);
    p.Set(district, r->Get(district));
    p.Set(location, r->GetCityId());
    p.Set(house, -1);
    p.Set(hasActed, 0);
    p.Set(refusedForce, -1);
    p.Set(injury, 0);
    p.Set(grade, 3);
    p.Set(statusMonth, 0);
    c->Set(BattekiPersonField::course, cls == 2 || cls == 3 ? 1 : 0);
}

int32_t PromoteChosenTalent(CGameData& db, int32_t slot, int32_t force, int32_t portrait, int32_t kind) {
    int32_t officer = -1;
    for (int32_t id = kTalentFirstOfficer; id <= kTalentLastOfficer && officer < 0; ++id)
        if (db.GetPersonElement().GetPerson(static_cast<uint32_t>(id))->GetStatus() ==
            static_cast<int32_t>(PersonStatus::Dead))
            officer = id;
    const int32_t ruler = ForceRulerId(db, force);
    // The slot is raised to 0 only to keep the cast valid; a negative one is refused on the next
    // line, before anything is written.
    CBattekiPerson* c = db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(std::max(slot, 0)));
    if (officer < 0 || ruler < 0 || slot < 0 || slot > 4 || !c) return -1;
    BuildTalentOfficerRecord(db, slot, ruler, officer, portrait);
    RuleRequest r(11122);
    r.Tag(RecordKind::Person, ruler, 0).Tag(RecordKind::Person, officer, 1);
    Say(db, r, ruler);
    GetTalentUi().NameOfficer(db, officer);
    c->Set(BattekiPersonField::facilityKind, kind);
    return officer;
}

void RunTalentDiscoveryEvent(CGameData& db, int32_t force) {
    if (!FindForce(db, force)) return;
    // The order matters: the block test comes first and keeps the month count in the roll from
    // being negative.
    if (IsTalentEventBlocked(db, force) || TalentEventRollFails(db, force)) return;

    CBattekiPersonElement& slots = db.GetBattekiPersonElement();
    for (uint32_t i = 0; i < 5; ++i) InitCandidateSlot(*slots.GetBattekiPerson(i), static_cast<int32_t>(i));

    ITalentUi& ui = GetTalentUi();
    bool backdropShown = false;
    int32_t chosen = -1;
    int32_t officer = -1;
    const int32_t advisor = ForceAdvisor(db, force);
    const int32_t ruler = ForceRulerId(db, force);
    if (advisor >= 0 && ruler >= 0 && AskTalentEvent(db, advisor, ruler)) {
        const int32_t kind = ChooseFacilityKind(db, force);
        if (kind >= 0) {
            ui.FadeScreen(255, 300);
            const TalentCandidates found = GenerateTalentCandidates(db, kind, force);
            chosen = RunCandidateSelection(db, force, kind, found, &backdropShown);
            if (chosen >= 0) {
                officer = PromoteChosenTalent(db, chosen, force, found.portraits[static_cast<std::size_t>(chosen)], kind);
                // Without a free officer slot the chosen talent cannot become an
                // officer: he is released like the others.
                if (officer < 0) chosen = -1;
            }
        }
    }

    // With chosen at -1 this releases all five. The chosen slot stays selected, so its officer
    // remains the active candidate.
    for (int32_t i = 0; i < 5; ++i)
        if (i != chosen) slots.GetBattekiPerson(static_cast<uint32_t>(i))->ResetSelection();
    // Only an event without a result stamps the month here. For a chosen talent EndCandidate
    // stamps it on release, and the selected slot blocks new events until then.
    if (chosen < 0) {
        StampLastPromotionMonth(db);
    } else {
        auto say = [&](int32_t id, int32_t first, int32_t second) {
            RuleRequest r(id);
            r.Tag(RecordKind::Person, first, 0).Tag(RecordKind::Person, second, 1);
            Say(db, r, first);
        };
        say(11123, officer, ruler);
        say(11124, ruler, officer);
        PlaySound(19);
        say(11127, officer, ruler);
    }
    // The fade to 255 is always followed by RunCandidateSelection showing the backdrop, so this
    // one flag undoes both.
    if (backdropShown) {
        ui.HideBackdrop();
        ui.FadeScreen(0, 1000);
    }
}
