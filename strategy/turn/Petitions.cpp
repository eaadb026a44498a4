/*
 * Draws petitions into the offer slots of the game data, lets the player pick from them and
 * applies the result. OfferMonthlyPetitions refills the slots, ChoosePetition reads them back, and
 * ExecutePetition marks the used one as handled, so the offers and their marks in the game data
 * are the state that links the turn to the screen. RunPetitionScreen drives the player's side,
 * alternating the petition list and the officer list until the former returns null. The chance and
 * the picks come from SeededRandom with keys taken from the force, the officer or the petition, so
 * changing a key or its order can change the outcome.
 */
#include "strategy/turn/Petitions.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RecordAdders.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/SafeAllocators.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/AbilityGrowth.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/turn/CommandActionsShared.h"
#include "ui/ListSelection.h"

using command_actions::ForceCityOfficers;
using command_actions::P;
using command_actions::PlayerForceOf;
using command_actions::RulerDistrictOf;

namespace {

constexpr int32_t kPetitionIds = 100;
constexpr int32_t kOfferSlots = 6;
constexpr int32_t kCategories = 4;
constexpr int32_t kHealthy = 0;
constexpr int32_t kInjured = 1;
constexpr int32_t kOffersFromMonth = 6;
constexpr int32_t kMaxOfficers = 1500;



// The stored id must equal the index asked for. A record with another id counts as no petition,
// which lets callers scan the whole id range, or pass a raw slot value, and test only for null.
CPetition* PetitionById(CGameData& db, int32_t id) {
    if (id < 0 || id >= kPetitionIds) return nullptr;
    CPetition* p = db.GetPetitionElement().GetPetition(static_cast<uint32_t>(id));
    return p && p->Get(PetitionField::id) == id ? p : nullptr;
}


// An ability outside 0-3 yields 0, so PetitionOfficerSuited can pass the -1 of PetitionCategory
// without a check of its own.
int32_t Growth(const CPerson& p, int32_t ability) {
    static constexpr const FieldSpec* kGrowth[kCategories] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                                              &PersonField::growthIntelligence,
                                                              &PersonField::growthPolitics};
    return ability >= 0 && ability < kCategories ? p.Get(*kGrowth[ability]) : 0;
}

// Both stocks must cover their cost, and an exact match is enough: 500 gold pays a cost of 500. A
// missing district cannot pay.
bool DistrictCanPay(const CDistrict* district, const CPetition& p) {
    return district && district->Get(DistrictField::gold) >= p.Get(PetitionField::petitionCost) &&
           district->Get(DistrictField::food) >= p.Get(PetitionRecord::foodCost);
}

// Returns an index into a list of n entries. n must be at least 1, because std::clamp needs its
// upper bound not to lie below the lower one; callers test for an empty list first.
int32_t Pick(CGameData& db, int32_t n, int32_t k1, int32_t k2) {
    return std::clamp(SeededRandom(db, n - 1, k1, k2, 0, 0), 0, n - 1);
}

// The proposer when he has a record, else -1.
int32_t ProposerOf(CGameData& db, const CPetition& p) {
    const int32_t id = p.Get(PetitionRecord::proposer);
    return FindPerson(db, id) ? id : -1;
}

// A negative speaker means nobody can say the line, so the message is shown without one. Callers
// turn an id without a person record into -1 beforehand.
void SayOrShow(CGameData& db, const RuleRequest& request, int32_t speaker) {
    if (speaker >= 0) command_actions::Say(db, request, speaker);
    else command_actions::Show(db, request);
}

// Tags the advisor as person 0 and the ruler as person 1 of the message. The advisor's id also
// goes out through the pointer, unchecked, so the caller looks him up before making him the
// speaker.
RuleRequest AdvisorAndRuler(CGameData& db, int32_t message, const CForce& f, int32_t* advisor) {
    *advisor = GetForceAdvisorId(db, f.GetId());
    return RuleRequest(message).Tag(RecordKind::Person, *advisor, 0).Tag(RecordKind::Person, f.Get(ForceField::ruler), 1);
}

}  // namespace

int32_t PetitionCategory(const CPetition& p) {
    const int32_t c = p.Get(PetitionField::raisedAbility);
    return c >= 0 && c < kCategories ? c : -1;
}

int32_t PetitionSkill(const CPetition& p) {
    const int32_t s = p.Get(PetitionField::learnedSkill);
    return s >= 0 && s < 20 ? s : -1;
}

int32_t PetitionDifficulty(const CPetition& p) { return std::clamp(p.Get(PetitionField::injuryRisk), 0, 2); }

// The first base is a floor under the chance, the second a bonus added before squaring. Ability 70
// at difficulty 1 gives 80 * 80 / 100 = 64, above the floor of 50, so draws 0-63 succeed. At
// difficulty 0 the floor of 100 beats any draw up to 99. The square is taken in 64 bits so that a
// large ability cannot overflow it.
bool PetitionSucceeds(int32_t ability, int32_t difficulty, int32_t draw) {
    static constexpr int32_t kBase1[3] = {100, 50, 0};
    static constexpr int32_t kBase2[3] = {20, 10, 0};
    const int32_t d = std::clamp(difficulty, 0, 2);
    const int64_t a = int64_t{ability} + kBase2[d];
    return std::max<int64_t>(kBase1[d], a * a / 100) > draw;
}

// Measures the base ability and ignores injuries, while the officer list starts from healthy
// officers and tests ability plus growth in PetitionOfficerSuited. A petition can therefore be
// enabled here and still find no suited officer later; ChoosePetitionOfficer handles that case
// with its fallback list.
bool CanSomeOfficerTakePetition(CGameData& db, int32_t force, const CPetition& petition) {
    const CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    if (!f) return false;
    const int32_t ability = petition.Get(PetitionField::requiredAbility);
    const int32_t value = petition.Get(PetitionField::requiredValue);
    const int32_t skill = PetitionSkill(petition);
    for (const int32_t id : ForceCityOfficers(*f)) {
        const CPerson* p = FindPerson(db, id);
        // The range test on the ability guards GetBaseAbility; a petition with an ability outside
        // 0-3 can be taken by nobody.
        if (!p || ability < 0 || ability >= kCategories || p->GetBaseAbility(ability) < value) continue;
        if (skill >= 0 && p->HasSkill(skill)) continue;
        return true;
    }
    return false;
}

// Works in three steps: the calendar and chance tests, the clearing of old offers, then up to four
// category picks and two skill picks, which together match the six slots. The advisor's
// announcement comes last, when the slots are filled.
void OfferMonthlyPetitions(CGameData& db, int32_t force) {
    CForce* f = PlayerForceOf(db, force);
    const int32_t month = db.GetCurrentMonth();
    if (!f || db.GetProgress(ProgressField::monthCounter) < kOffersFromMonth || (month != 0 && month != 6)) return;
    // Passes when the draw lies below the parameter: with 30, a draw of 29 goes on and 30 stops.
    // The test stands before the clearing, so a failed draw leaves the earlier offers and their
    // marks as they were.
    if (SeededRandom(db, 99, force, 0, 0, 0) >= P(509)) return;
    db.ClearPetitionOffers();
    db.ClearPetitionMarks();
    const int32_t level = ForceLevel(db, *f);
    std::array<std::vector<CPetition*>, kCategories> byCategory;
    std::vector<CPetition*> skills;
    for (int32_t id = 0; id < kPetitionIds; ++id) {
        CPetition* p = PetitionById(db, id);
        if (!p || db.IsPetitionOffered(id) || p->Get(PetitionRecord::requiredLevel) > level) continue;
        const int32_t category = PetitionCategory(*p);
        // The two lists have separate conditions. A category entry needs a positive raise and no
        // officer test, while a skill entry is kept only if some officer of the force could take
        // it now.
        if (category >= 0 && p->Get(PetitionField::raiseAmount) > 0) byCategory[static_cast<std::size_t>(category)].push_back(p);
        if (PetitionSkill(*p) >= 0 && CanSomeOfficerTakePetition(db, force, *p)) skills.push_back(p);
    }
    int32_t districts = 0;
    f->GetDistricts(&districts);
    int64_t districtGold = 0;
    {
        CDistrict* const* list = f->GetDistricts(nullptr);
        for (int32_t d = 0; list && d < districts && list[d]; ++d) districtGold += list[d]->Get(DistrictField::gold);
    }
    // One key per category in index order: the ruler, the number of districts, their summed gold
    // and the force level. The gold is added up in 64 bits and capped to fit the 32-bit key.
    const std::array<int32_t, kCategories> keys{f->Get(ForceField::ruler), districts,
                                                static_cast<int32_t>(std::min<int64_t>(districtGold, INT32_MAX)), level};
    for (int32_t c = 0; c < kCategories; ++c) {
        const auto& list = byCategory[static_cast<std::size_t>(c)];
        const int32_t n = static_cast<int32_t>(list.size());
        // A category without candidates gets no offer, which also keeps Pick from being called
        // with n = 0.
        if (n > 0) db.AddPetitionOffer(list[static_cast<std::size_t>(Pick(db, n, force, keys[static_cast<std::size_t>(c)]))]->Get(PetitionField::id));
    }
    const int32_t skillKey = f->Get(ForceField::techLimits, 0);
    if (!skills.empty()) {
        const int32_t n = static_cast<int32_t>(skills.size());
        const CPetition* first = skills[static_cast<std::size_t>(Pick(db, n, force, skillKey))];
        db.AddPetitionOffer(first->Get(PetitionField::id));
        std::vector<CPetition*> others;
        // The second skill offer must raise a different ability from the first. If the candidates
        // share one ability, a single skill petition is offered.
        for (CPetition* p : skills)
            if (p->Get(PetitionField::raisedAbility) != first->Get(PetitionField::raisedAbility)) others.push_back(p);
        if (!others.empty())
            db.AddPetitionOffer(
                others[static_cast<std::size_t>(Pick(db, static_cast<int32_t>(others.size()), force, skillKey))]->Get(PetitionField::id));
    }
    int32_t advisor = -1;
    const RuleRequest request = AdvisorAndRuler(db, 10181, *f, &advisor);
    SayOrShow(db, request, FindPerson(db, advisor) ? advisor : -1);
}

bool HasOpenPetitions(CGameData& db, int32_t city, int32_t force) {
    const CForce* f = PlayerForceOf(db, force);
    const CCity* c = FindCity(db, city);
    if (!f || !c || c->GetForceId() != force || !CityIsPlayerCity(db, *c)) return false;
    return db.CountPetitionOffers(0) > 0 && db.CountHandledPetitions() < P(446);
}

// The rows are rebuilt from the slots on each call, so a petition handled a moment ago drops out
// and the limit and the district's stocks are tested afresh.
CPetition* ChoosePetition(CGameData& db, int32_t force) {
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    if (!f) return nullptr;
    const CDistrict* district = RulerDistrictOf(db, *f);
    const bool atLimit = db.CountHandledPetitions() >= P(446);
    std::array<ListItem, kOfferSlots> items{};
    std::array<CPetition*, kOfferSlots> rows{};
    std::size_t n = 0;
    for (int32_t i = 0; i < kOfferSlots; ++i) {
        const int32_t id = db.GetProgress(ProgressField::petitionOffers, i);
        CPetition* p = PetitionById(db, id);
        if (!p || db.GetProgress(ProgressField::petitionMarks, i) != 0 ||
            IsFieldNone(PetitionField::raisedAbility, p->Get(PetitionField::raisedAbility)))
            continue;
        // rows and items are filled in step: index i in one belongs to index i in the other, which
        // is how the selected item leads back to its petition. Skipped slots leave no gap.
        rows[n] = p;
        items[n].record = p;
        items[n].enabled = !atLimit && DistrictCanPay(district, *p) && CanSomeOfficerTakePetition(db, force, *p) ? 1 : 0;
        ++n;
    }
    ListSelectionRequest request;
    request.items = std::span<ListItem>(items.data(), n);
    request.code = kPetitionListCode;
    request.selectionMode = kSingleChoice;
    request.selectionLimit = 1;
    request.displayKind = kDisplayWithDecide;
    // Null stands for a cancel and also for a result without an enabled selected row;
    // RunPetitionScreen closes on either.
    if (RunListSelection(request) <= 0) return nullptr;
    for (std::size_t i = 0; i < n; ++i)
        if (items[i].selected && items[i].enabled) return rows[i];
    return nullptr;
}

namespace {

// The officer list's own view: name and the ability of the petition's category.
constexpr std::array<std::array<int32_t, 3>, kCategories> kAbilityPages{{{0, 15, -1}, {0, 16, -1}, {0, 17, -1}, {0, 18, -1}}};
// The views point into kAbilityPages, so both tables need static storage. Their order must stay
// that of the categories, since PetitionOfficerViews indexes them by category.
constexpr std::array<ListPage, kCategories> kAbilityViews{{{kAbilityPages[0].data(), SJ("統率")},
                                                          {kAbilityPages[1].data(), SJ("武力")},
                                                          {kAbilityPages[2].data(), SJ("知力")},
                                                          {kAbilityPages[3].data(), SJ("政治")}}};

}  // namespace

// Two separate ways to qualify. With limits of 50 and 100, an officer with ability 80 and growth
// 10 passes the first (10 < 50, 90 < 100); at ability 95 he fails it and needs a skill he lacks
// and a sum of 105 that reaches the required value.
bool PetitionOfficerSuited(const CPerson& p, const CPetition& petition) {
    const int32_t category = PetitionCategory(petition);
    const int32_t a = category >= 0 ? p.GetAbility(category) : 0;
    const int32_t g = Growth(p, category);
    if (petition.Get(PetitionField::raiseAmount) >= 1 && g < P(447) && a + g < P(448)) return true;
    const int32_t skill = PetitionSkill(petition);
    return skill >= 0 && !p.HasSkill(skill) && a + g >= petition.Get(PetitionField::requiredValue);
}

ListPageTable PetitionOfficerViews(const CPetition& petition) {
    // Category -1 falls back to the first view, so the index stays inside the table.
    return ListPageTable(&kAbilityViews[static_cast<std::size_t>(std::max(PetitionCategory(petition), 0))], 1);
}

// Returns an officer only after the player has confirmed him; answering no opens the same list
// again. The rows are written to the caller's items and stay valid only as long as that memory.
CPerson* ChoosePetitionOfficer(CGameData& db, const CPetition& petition, std::span<const int32_t> ids,
                               std::span<ListItem> items) {
    // Bounds both filling passes by the smaller span, so neither reads past ids nor writes past
    // items.
    const std::size_t room = std::min(ids.size(), items.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < room; ++i)
        if (const CPerson* p = FindPerson(db, ids[i]); p && PetitionOfficerSuited(*p, petition)) items[n++] = ListItem{p, 1, 0};
    if (n == 0) {
        command_actions::Show(db, RuleRequest(10688));
        for (std::size_t i = 0; i < room; ++i)
            if (const CPerson* p = FindPerson(db, ids[i])) items[n++] = ListItem{p, 1, 0};
    }
    for (;;) {
        // Clears the marks of the previous round, or an officer the player has just declined could
        // still count as selected.
        for (std::size_t i = 0; i < n; ++i) items[i].selected = 0;
        ListSelectionRequest request;
        request.items = items.first(n);
        request.code = kPetitionOfficerListCode;
        request.selectionMode = kSingleChoice;
        request.selectionLimit = 1;
        request.displayKind = kDisplayWithDecide;
        request.pageTable = PetitionOfficerViews(petition);
        if (RunListSelection(request) <= 0) return nullptr;
        CPerson* chosen = nullptr;
        // Rows hold const records, so the chosen officer is looked up again by id to get one that
        // can be changed.
        for (std::size_t i = 0; i < n && !chosen; ++i)
            if (items[i].selected && items[i].enabled)
                chosen = FindPerson(db, static_cast<const CPerson*>(items[i].record)->GetId());
        if (!chosen) return nullptr;
        if (AskRuleRequestYesNo(db, RuleRequest(10689).Tag(RecordKind::Person, chosen->GetId(), 0)) != 0) return chosen;
    }
}

// Does not test the cost, the limit or the officer again; it relies on the rows ChoosePetition
// enabled. Growth, points, payment and the handled mark follow whether the try succeeds or fails,
// and failure adds the injury.
void ExecutePetition(CGameData& db, const CPetition& petition, CPerson& officer, int32_t force) {
    const int32_t category = PetitionCategory(petition);
    const int32_t a = category >= 0 ? officer.GetAbility(category) : 0;
    const int32_t id = petition.Get(PetitionField::id);
    const int32_t r = SeededRandom(db, 99, officer.GetId(), id, 0, 0);
    const bool success = PetitionSucceeds(a, PetitionDifficulty(petition), r);
    PlaySound(success ? 20 : 22);
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    const int32_t ruler = f ? f->Get(ForceField::ruler) : -1;
    // The second number is 0 for success and 1 for failure, the reverse of the bool.
    command_actions::Say(db,
                         RuleRequest(10690)
                             .Tag(RecordKind::Person, officer.GetId(), 0)
                             .Tag(RecordKind::Person, ruler, 1)
                             .Number(0, id)
                             .Number(1, success ? 0 : 1),
                         officer.GetId());
    const int32_t skill = PetitionSkill(petition);
    if (category >= 0) {
        // A skill takes precedence: the raise is then passed as -1 and the petition's raise amount
        // is not used. Otherwise the skill is -1.
        if (skill >= 0) ApplyOfficerGrowth(db, officer.GetId(), 0, category, -1, skill, 1, 1);
        else ApplyOfficerGrowth(db, officer.GetId(), 0, category, petition.Get(PetitionField::raiseAmount), -1, 1, 1);
    }
    if (!success) officer.Set(PersonField::injury, kInjured);
    if (f) {
        AddPoints(*f, petition.Get(PetitionField::fameGain));
        if (CDistrict* district = RulerDistrictOf(db, *f)) {
            // A negative cost counts as 0, so it cannot add gold, and the stock stops at 0: 300
            // gold less a cost of 500 leaves 0. Food follows the same rule.
            district->Set(DistrictField::gold,
                          std::max(0, district->Get(DistrictField::gold) - std::max(0, petition.Get(PetitionField::petitionCost))));
            district->Set(DistrictField::food,
                          std::max(0, district->Get(DistrictField::food) - std::max(0, petition.Get(PetitionRecord::foodCost))));
        }
    }
    db.MarkPetitionHandled(id);
}

// Nothing is allocated until a healthy officer is known to exist, so the early returns have no
// block to give back. Past the allocation, the single way out is the end of the loop, which leads
// to Free.
void RunPetitionScreen(CGameData& db, int32_t force, zngl::IMemoryAllocator* allocator) {
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    if (!f) return;
    std::vector<int32_t> free;
    for (const int32_t id : ForceCityOfficers(*f))
        if (const CPerson* p = FindPerson(db, id); p && p->Get(PersonField::injury) == kHealthy) free.push_back(id);
    int32_t advisor = -1;
    if (free.empty()) {
        const RuleRequest request = AdvisorAndRuler(db, 10685, *f, &advisor);
        SayOrShow(db, request, FindPerson(db, advisor) ? advisor : -1);
        return;
    }
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::StrategyAllocator();
    void* arena = a->Allocate(kPetitionArenaBytes);
    if (!arena) {
        GetErrLog().Write("the petition screen has no room for its lists; it closes\n");
        return;
    }
    RuleRequest told = AdvisorAndRuler(db, 10686, *f, &advisor);
    told.Number(0, db.CountPetitionOffers(0)).Number(1, P(446) - db.CountHandledPetitions());
    SayOrShow(db, told, FindPerson(db, advisor) ? advisor : -1);
    // The rows and the sorted ids live in the block.
    const std::size_t count = std::min<std::size_t>(free.size(), kMaxOfficers);
    // The rows come first and the ids directly behind them. A ListItem holds a pointer, so the end
    // of the row array is aligned well enough for int32_t. The cap on count bounds how much of the
    // block is used.
    ListItem* rows = new (arena) ListItem[count];
    int32_t* ids = new (static_cast<char*>(arena) + count * sizeof(ListItem)) int32_t[count];
    // Cancelling the officer list returns to the petition list; only a null petition ends the
    // screen.
    while (CPetition* petition = ChoosePetition(db, force)) {
        SayOrShow(db,
                  RuleRequest(10687)
                      .Tag(RecordKind::Person, ProposerOf(db, *petition), 0)
                      .Number(0, petition->Get(PetitionField::id)),
                  ProposerOf(db, *petition));
        // Sorting reorders ids in place, so each round starts again from the untouched free list.
        std::copy_n(free.begin(), count, ids);
        // Indexed by category; the keys do not rise with it, as categories 1 and 2 use 14 and 13.
        // Without a category the first key is used.
        static constexpr int32_t kSortKeys[kCategories] = {12, 14, 13, 15};
        const int32_t category = PetitionCategory(*petition);
        const int32_t key[] = {category >= 0 ? kSortKeys[category] : 12};
        SortPersonList(db, std::span<int32_t>(ids, count), key);
        if (CPerson* officer = ChoosePetitionOfficer(db, *petition, std::span<const int32_t>(ids, count),
                                                     std::span<ListItem>(rows, count)))
            ExecutePetition(db, *petition, *officer, force);
        // The healthy list stays the list of this screen: an officer hurt by a failure stays in it.
    }
    a->Free(arena);
}
