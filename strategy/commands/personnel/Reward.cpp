/*
 * Moves items between a force's store and its officers, and works out beforehand what such a move
 * does to an officer. Raw id lists pass through Distinct first, so the later steps work on bounded
 * lists of existing items without repeats. MakeRewardDecision lets PreviewReward compute the worth
 * balance and the loyalty change and stores both in the RewardDecision; ApplyRewardDecision uses
 * these stored results instead of computing them again. Nothing is kept here between calls: the
 * records live in the CGameData passed in, and ApplyRewardDecision is the step that writes loyalty
 * and ownership.
 */
#include "strategy/commands/personnel/Reward.h"

#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/RecordSetters.h"

namespace {

// An item of this kind does not count as a store item, even when its ownerForceId names the force.
constexpr int32_t kStoreExcludedType = 22;
// An item id, not a kind: owning only this item does not make an officer a candidate when the
// store is empty.
constexpr int32_t kNeverTaken = 178;
constexpr int32_t kItems = kRewardItemCapacity;

// One null result covers an id outside 0-299, an empty slot and an invalid record. The range test
// must come before the cast, which would turn -1 into a huge unsigned index.
CItem* ItemOrNull(CGameData& db, int32_t id) {
    if (id < 0 || id >= kItems) return nullptr;
    CItem* t = db.GetItemElement().GetItem(static_cast<uint32_t>(id));
    return t && t->IsValid() ? t : nullptr;
}
int32_t OwnerOf(const CItem& t) { return t.Get(ItemField::ownerPersonId); }
// Without the force >= 0 test, a force id of -1 would match every item whose ownerForceId is -1.
bool InStore(const CItem& t, int32_t force) {
    return force >= 0 && t.Get(ItemField::ownerForceId) == force && t.Get(ItemField::itemKind) != kStoreExcludedType;
}

// Item ids in a fixed list (every item fits: the AI decides without the heap).
template <std::size_t N>
struct FixedItemIds {
    // Only the first count entries are meaningful; the rest stay 0, which is also a valid item id.
    // Every reader must therefore stop at count, or item 0 would seem to be in every list.
    std::array<int32_t, N> ids{};
    std::size_t count = 0;
    void Add(int32_t id) {
        // A full list drops further ids silently, so N has to be large enough for the caller's
        // worst case.
        if (count < ids.size()) ids[count++] = id;
    }
    std::span<const int32_t> Span() const { return std::span<const int32_t>(ids.data(), count); }
    bool Has(int32_t id) const { return std::find(ids.begin(), ids.begin() + count, id) != ids.begin() + count; }
};
using ItemIds = FixedItemIds<kItems>;

// The ids of a list that name items, each once, in their first places.
ItemIds Distinct(CGameData& db, std::span<const int32_t> ids) {
    ItemIds out;
    std::array<bool, kItems> seen{};
    for (const int32_t id : ids.first(std::min<std::size_t>(ids.size(), kItems))) {
        // The lookup runs first because it also proves that id is a valid index into seen. With
        // items 5 and 7 existing, the list 5, 5, -1, 7 becomes 5, 7.
        if (!ItemOrNull(db, id) || seen[static_cast<std::size_t>(id)]) continue;
        seen[static_cast<std::size_t>(id)] = true;
        out.Add(id);
    }
    return out;
}

bool Overlap(const ItemIds& a, const ItemIds& b) {
    return std::any_of(a.ids.begin(), a.ids.begin() + a.count, [&](int32_t id) { return b.Has(id); });
}

ItemIds OfficerItems(CGameData& db, int32_t officer) {
    ItemIds out;
    // ListOfficerItems writes straight into the array without going through Add, so count has to
    // be set from its return value; an unknown officer gives an empty list.
    out.count = static_cast<std::size_t>(ListOfficerItems(db, officer, out.ids));
    return out;
}

}  // namespace

int32_t CheckHoubiCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 0;
    const int32_t force = city->GetForceId();
    int32_t store = 0, held = 0;
    for (int32_t i = 0; i < kItems; ++i) {
        const CItem* t = ItemOrNull(db, i);
        if (!t) continue;
        if (InStore(*t, force)) ++store;
        const int32_t owner = OwnerOf(*t);
        if (IsFieldNone(ItemField::ownerPersonId, owner)) continue;
        const CPerson* p = FindPerson(db, owner);
        // An item whose owner id finds no person ends the check with 0 and no reason, whatever the
        // store holds.
        if (!p) return 0;
        if (p->GetForceId() == force && force >= 0) ++held;
    }
    // With an empty store the command is still useful for taking items back, so one held item is
    // enough and the cities are not looked at.
    if (store == 0) return held > 0 ? 1 : RefuseCommand(db, reason, 10614);
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i)
        if (const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)]); c && c->GetAllOfficerCount() > 0) return 1;
    return RefuseCommand(db, reason, 10615);
}

// Ids are gathered in rising order and then sorted in place. The fixed extent of out gives each
// possible item a slot, so the loop needs no bounds test. Entries past the returned count are left
// untouched.
int32_t ListStoreItems(CGameData& db, int32_t force, std::span<int32_t, kRewardItemCapacity> out) {
    int32_t n = 0;
    for (int32_t i = 0; i < kItems; ++i)
        if (const CItem* t = ItemOrNull(db, i); t && InStore(*t, force)) out[static_cast<std::size_t>(n++)] = i;
    const int32_t keys[] = {2, 0};
    const int32_t up[] = {1, 1};
    SortItemList(db, out.first(static_cast<std::size_t>(n)), keys, up);
    return n;
}

std::vector<int32_t> ListStoreItemsSorted(CGameData& db, int32_t force) {
    std::array<int32_t, kRewardItemCapacity> ids{};
    const int32_t n = ListStoreItems(db, force, ids);
    return std::vector<int32_t>(ids.begin(), ids.begin() + n);
}

int32_t ListOfficerItems(CGameData& db, int32_t officer, std::span<int32_t, kRewardItemCapacity> out) {
    if (!FindPerson(db, officer)) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < kItems; ++i)
        if (const CItem* t = ItemOrNull(db, i); t && OwnerOf(*t) == officer) out[static_cast<std::size_t>(n++)] = i;
    // These are the same keys and directions as in ListStoreItems; change both together, or the
    // store list and the officer's list will be ordered differently.
    const int32_t keys[] = {2, 0};
    const int32_t up[] = {1, 1};
    SortItemList(db, out.first(static_cast<std::size_t>(n)), keys, up);
    return n;
}

std::vector<int32_t> ListOfficerItems(CGameData& db, int32_t officer) {
    std::array<int32_t, kRewardItemCapacity> ids{};
    const int32_t n = ListOfficerItems(db, officer, ids);
    return std::vector<int32_t>(ids.begin(), ids.begin() + n);
}

std::vector<int32_t> ListRewardCandidates(CGameData& db, int32_t cityId) {
    std::vector<int32_t> out;
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return out;
    const int32_t f = force->GetId();
    // Items in the store can go to anybody serving in the force's cities. With none there, the
    // only thing left to do is take items back, so the list shrinks to serving officers who own
    // something.
    if (!ListStoreItemsSorted(db, f).empty()) {
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* cc = FindCity(db, c);
            if (!cc || cc->GetForceId() != f) continue;
            for (int32_t k = 0; k < cc->GetOfficerCount(CityOfficerList::Serving); ++k)
                if (const CPerson* p = cc->GetOfficer(CityOfficerList::Serving, k)) out.push_back(p->GetId());
        }
    } else {
        // Flags by person id let an officer with several items enter the list only once.
        std::array<bool, CPersonElement::kCapacity> owns{};
        for (int32_t i = 0; i < kItems; ++i)
            if (const CItem* t = ItemOrNull(db, i); t && i != kNeverTaken) {
                const int32_t o = OwnerOf(*t);
                if (o >= 0 && o < static_cast<int32_t>(owns.size())) owns[static_cast<std::size_t>(o)] = true;
            }
        for (int32_t o = 0; o < static_cast<int32_t>(owns.size()); ++o) {
            const CPerson* p = FindPerson(db, o);
            if (owns[static_cast<std::size_t>(o)] && p && p->IsServing() && p->GetForceId() == f) out.push_back(o);
        }
    }
    const PersonSortKey keys[] = {{80, false}, {4, false}, {0, true}};
    SortPersonListByKeys(db, out, keys);
    return out;
}

RewardPreview PreviewReward(CGameData& db, int32_t officer, std::span<const int32_t> giveIds,
                            std::span<const int32_t> takeIds) {
    RewardPreview out;
    const CPerson* p = FindPerson(db, officer);
    if (!p) return out;
    const ItemIds give = Distinct(db, giveIds), take = Distinct(db, takeIds);
    const ItemIds owned = OfficerItems(db, officer);
    // What he will own: kept items, then the given ones.
    FixedItemIds<2 * kItems> after;
    for (const int32_t id : owned.Span())
        if (!take.Has(id)) after.Add(id);
    for (const int32_t id : give.Span()) after.Add(id);
    // Returns the highest effectValue among the items of one kind, or 0 when there is none; values
    // of the same kind do not add up.
    auto best = [&](std::span<const int32_t> items, int32_t kind) {
        int32_t b = 0;
        for (const int32_t id : items)
            if (const CItem* t = ItemOrNull(db, id); t && t->Get(ItemField::effectKind) == kind)
                b = std::max(b, t->Get(ItemField::effectValue));
        return b;
    };
    auto has = [&](std::span<const int32_t> items, int32_t kind) {
        return std::any_of(items.begin(), items.end(), [&](int32_t id) {
            const CItem* t = ItemOrNull(db, id);
            return t && t->Get(ItemField::effectKind) == kind;
        });
    };
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t now = p->GetAbility(k);
        out.abilityBefore[static_cast<std::size_t>(k)] = now;
        // The best bonus he has now is replaced by the best one he will have. With an ability of
        // 80 and owned bonuses of 5 and 3, taking the item worth 5 gives 80 - 5 + 3 = 78; taking
        // the item worth 3 leaves 80.
        out.abilityAfter[static_cast<std::size_t>(k)] = now - best(owned.Span(), k) + best(after.Span(), k);
    }
    out.retreatBefore = has(owned.Span(), 4);
    out.retreatAfter = has(after.Span(), 4);
    out.longevityBefore = has(owned.Span(), 6);
    out.longevityAfter = has(after.Span(), 6);
    // Net number of granting items per skill, given minus taken. Giving one item and taking
    // another with the same skill comes to 0, so that skill shows no change.
    std::array<int32_t, 20> counts{};
    int64_t givenWorth = 0, takenWorth = 0;
    for (const int32_t id : give.Span()) {
        // The dereference relies on Distinct having kept only ids that ItemOrNull finds; the same
        // holds for the take loop below.
        const CItem& t = *ItemOrNull(db, id);
        const int32_t s = t.Get(ItemField::grantedSkill);
        if (s >= 0 && s < 20) ++counts[static_cast<std::size_t>(s)];
        givenWorth += t.Get(ItemField::value);
    }
    for (const int32_t id : take.Span()) {
        const CItem& t = *ItemOrNull(db, id);
        const int32_t s = t.Get(ItemField::grantedSkill);
        if (s >= 0 && s < 20) --counts[static_cast<std::size_t>(s)];
        takenWorth += t.Get(ItemField::value);
    }
    for (int32_t s = 0; s < 20; ++s) {
        const int32_t c = counts[static_cast<std::size_t>(s)];
        const bool held = p->HasSkill(s);
        // A gain is marked only for a skill he lacks. A loss needs a negative net count and a
        // GetSkill value of 0, so a held skill with a nonzero value there stays unmarked.
        if (!held && c > 0) out.skillChange[static_cast<std::size_t>(s)] = 1;
        else if (held && c < 0 && p->GetSkill(s) == 0) out.skillChange[static_cast<std::size_t>(s)] = 2;
    }
    out.ownedBefore = static_cast<int32_t>(owned.count);
    out.ownedAfter = static_cast<int32_t>(after.count);
    int32_t balance = 0;
    // EvaluateReward runs twice on the same totals: with a last argument of 1 it fills the worth
    // balance, with 0 the loyalty change. Only the second call's return value is used, to tell
    // whether loyalty applies.
    EvaluateReward(db, officer, static_cast<int32_t>(givenWorth), static_cast<int32_t>(take.count),
                   static_cast<int32_t>(takenWorth), &balance, 1);
    out.worthBalance = balance;
    int32_t change = 0;
    out.loyaltyApplies = EvaluateReward(db, officer, static_cast<int32_t>(givenWorth), static_cast<int32_t>(take.count),
                                        static_cast<int32_t>(takenWorth), &change, 0) != 0;
    out.loyaltyChange = out.loyaltyApplies ? change : 0;
    const int32_t loyalty = p->Get(PersonField::loyalty);
    out.loyaltyBefore = std::min(loyalty, 100);
    // Starts from the stored loyalty, not from the capped loyaltyBefore. A stored 110 with a
    // change of -5 gives 105, so both figures show 100; with -20 the second shows 90.
    out.loyaltyAfter = std::clamp(loyalty + out.loyaltyChange, 0, 100);
    return out;
}

int32_t RewardGiveReason(int32_t officer, int32_t storeCount) {
    // The missing officer is tested first, so 5005 wins over the empty-store reason when both
    // hold.
    if (officer < 0) return 5005;
    return storeCount > 0 ? 0 : 10616;
}
int32_t RewardTakeReason(int32_t officer, int32_t ownedCount) {
    if (officer < 0) return 5005;
    return ownedCount > 0 ? 0 : 10617;
}
int32_t RewardDecideReason(int32_t officer, int32_t selectedCount) {
    if (officer < 0) return 5005;
    return selectedCount > 0 ? 0 : 10618;
}

bool MakeRewardDecision(CGameData& db, int32_t officer, std::span<const int32_t> giveIds,
                        std::span<const int32_t> takeIds, RewardDecision& out) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return false;
    const ItemIds give = Distinct(db, giveIds), take = Distinct(db, takeIds);
    // Both refusals come before out is reset, so a failed call leaves the caller's earlier
    // decision as it was.
    if (Overlap(give, take)) return false;
    out = RewardDecision{};
    out.officer = officer;
    std::copy(give.ids.begin(), give.ids.begin() + give.count, out.give.begin());
    out.giveCount = static_cast<int32_t>(give.count);
    std::copy(take.ids.begin(), take.ids.begin() + take.count, out.take.begin());
    out.takeCount = static_cast<int32_t>(take.count);
    const RewardPreview preview = PreviewReward(db, officer, give.Span(), take.Span());
    out.worthBalance = preview.worthBalance;
    out.loyaltyChange = preview.loyaltyChange;
    // The force is fixed here, so taken items go to the force he belonged to when the decision was
    // made, even if he has changed sides by the time it is applied.
    out.receivingForce = p->GetForceId();
    return true;
}

// Works in two stages: the checks and the optional message come first, then the record changes. If
// the chain from the officer's district to its force and that force's ruler breaks anywhere,
// nothing changes.
void ApplyRewardDecision(CGameData& db, const RewardDecision& d) {
    CPerson* p = FindPerson(db, d.officer);
    if (!p) return;
    const int32_t districtId = p->Get(PersonField::district);
    const CDistrict* district =
        districtId >= 0 && districtId < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId)) : nullptr;
    const CForce* force = district && district->IsValid() ? FindForce(db, district->GetForceId()) : nullptr;
    const int32_t ruler = force ? force->Get(ForceField::ruler) : -1;
    if (!FindPerson(db, ruler)) return;
    // The count is clamped before the cast because a negative one would become a huge size.
    // Filtering again also covers decisions that were not built by MakeRewardDecision.
    const ItemIds give =
        Distinct(db, std::span<const int32_t>(d.give).first(static_cast<std::size_t>(std::clamp(d.giveCount, 0, kItems))));
    const ItemIds take =
        Distinct(db, std::span<const int32_t>(d.take).first(static_cast<std::size_t>(std::clamp(d.takeCount, 0, kItems))));
    if (Overlap(give, take)) return;

    // Sound, voice and message are for the player's own district only; the record changes below
    // run for every district.
    if (districtId == GetPlayerDistrictId(db)) {
        RuleRequest r(0);
        r.Tag(RecordKind::Person, d.officer, 0).Tag(RecordKind::Person, ruler, 1);
        // Read before AddOfficerLoyalty runs, because the message choice adds the change to the
        // old value. With no positive balance, loyalty 104 and a change of -3 still reach 101 and
        // give 10622, while 90 and -10 give 10625.
        const int32_t loyalty = p->Get(PersonField::loyalty);
        if (d.worthBalance > 0) {
            PlaySound(d.officer == ruler ? 18 : 19);
            PlayOfficerVoice(db, p, 7);
            r.messageId = 10619;
        } else if (d.loyaltyChange == 0 || static_cast<int64_t>(loyalty) + d.loyaltyChange >= 100) {
            PlaySound(18);
            r.messageId = 10622;
        } else {
            PlaySound(22);
            r.messageId = 10625;
        }
        ShowRuleRequestBySpeaker(db, r, d.officer);
    }
    AddOfficerLoyalty(db, d.officer, d.loyaltyChange);
    // A given item gets the officer as owner and -1 as force; a taken one gets -1 as person. The
    // two lists share no id, so the second loop cannot undo the first.
    for (const int32_t id : give.Span()) ResetItemOwner(db, d.officer, -1, id, 0);
    // A receiving force that does not exist leaves the taken items hidden in the land.
    for (const int32_t id : take.Span()) ResetItemOwner(db, -1, FindForce(db, d.receivingForce) ? d.receivingForce : -1, id, 0);
}

// ---- the reward dialog's pulse ----
int32_t RewardPulseLevel(uint32_t ms) {
    const int32_t t = static_cast<int32_t>(ms % 1600u);
    // At 400 ms the step is 12 and the level 64; at 800 ms the falling branch gives 38400 / 1600 =
    // 24, level 88; at 1200 ms it is back to 12. The branches meet at 24, so the peak has no jump.
    const int32_t step = t < 800 ? 3 * t / 100 : (76800 - 48 * t) / 1600;
    return 40 + 2 * step;
}
// ---- end of the reward dialog's pulse ----

// ---- the reward dialog's skill icons ----
RewardSkillLook RewardSkillIconLook(bool held, int32_t change) {
    // A change counts only when it fits the held state: a gain on a held skill or a loss on a
    // lacking one falls through to the steady looks below.
    if (!held && change == 1) return {'&', 8, true};  // gained with a treasure
    if (held && change == 2) return {'%', 8, true};   // lost with a treasure
    if (held) return {'&', 8, false};
    return {'*', 9, false};
}
// ---- end of the reward dialog's skill icons ----
