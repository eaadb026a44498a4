/*
 * Finds the facilities of one city that its district can pay to upgrade, lets the player mark
 * several in a list, and starts the ones he confirms. Slot numbers tie the steps together: the
 * candidates are slots, the rows carry the records behind them, and a parallel slot list turns
 * marked rows back into slots. List and question repeat until a yes or a cancel, and the screen
 * code pushed before that loop has to come off on both ways out. Gold is tested per slot for the
 * list, summed for the question and read again before each start.
 */
#include "strategy/commands/facilities/UpgradeChoice.h"

#include <algorithm>
#include <cstring>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "frame/text/SjisString.h"
#include "graphics/text/RingStringBuffer.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kSlotsPerCity = 12;
constexpr int kFacilityList = 54;
constexpr int kUpgradeListPriority = 0x58000;
// The screen code the facility upgrade choice holds while its list runs.
constexpr int32_t kUpgradeScreenCode = 151;

const CHouse* HouseOrNull(CGameData& db, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(CHouseElement::kCapacity)) return nullptr;
    return db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
}

}  // namespace

std::vector<int32_t> ListFacilityUpgradeCandidates(CGameData& db, int32_t cityId, int32_t* funds) {
    std::vector<int32_t> out;
    if (funds) *funds = 0;
    const CCity* city = FindCity(db, cityId);
    const CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    if (!district) return out;
    const int32_t gold = district->Get(DistrictField::gold);
    if (funds) *funds = gold;
    // City n owns the twelve slots from 12n on, so city 3 covers 36 to 47.
    for (int32_t slot = cityId * kSlotsPerCity; slot < (cityId + 1) * kSlotsPerCity; ++slot) {
        const CHouse* h = HouseOrNull(db, slot);
        if (!h || h->IsEmpty() || h->Get(HouseField::buildState) != 1 || h->Get(HouseField::upgradeTurns) > 0 ||
            h->IsTopLevel())
            continue;
        // Each cost is held against the full gold by itself: with 1000 gold, two facilities at 700
        // each are both candidates. A negative cost keeps the slot out.
        const int32_t cost = h->GetUpgradeCost();
        if (cost >= 0 && cost <= gold) out.push_back(slot);
    }
    return out;
}

int64_t SumFacilityUpgradeCosts(CGameData& db, std::span<const int32_t> slots) {
    int64_t sum = 0;
    for (const int32_t slot : slots)
        if (const CHouse* h = HouseOrNull(db, slot)) sum += std::max(h->GetUpgradeCost(), 0);
    return sum;
}

void RunFacilityUpgradeSelection(CGameData& db, int32_t preselected, int32_t cityId, ListColumnLookup lookup) {
    int32_t funds = 0;
    const std::vector<int32_t> candidates = ListFacilityUpgradeCandidates(db, cityId, &funds);
    if (candidates.empty()) return;
    // The rows and the slot of each row, sorted together through the row's record.
    std::vector<ListItem> items;
    for (const int32_t slot : candidates) items.push_back({HouseOrNull(db, slot), 1, slot == preselected ? 1 : 0});
    // Stable sorts: the last key sorted decides first.
    for (const int32_t column : {7, 1, 0}) SortListByCallback(items, column, lookup, true);
    // Sorting moved the rows, so the slots are matched again by record pointer; from here slots[i]
    // belongs to items[i].
    std::vector<int32_t> slots;
    for (const ListItem& item : items)
        for (const int32_t slot : candidates)
            if (HouseOrNull(db, slot) == item.record) slots.push_back(slot);

    std::vector<int32_t> chosen;
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kUpgradeScreenCode);
    for (;;) {
        ListSelectionRequest request;
        request.items = items;
        request.code = kFacilityList;
        request.selectionMode = kSeveralChoices;
        request.selectionLimit = static_cast<int>(items.size());
        request.displayKind = kDisplayWithDecide;
        request.priority = kUpgradeListPriority;
        request.budget = funds;
        if (RunListSelection(request) < 0) {
            holder.RemoveCode(kUpgradeScreenCode);
            return;
        }
        // A refused question comes back here, so the choice of the previous round has to be
        // dropped first.
        chosen.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].selected) chosen.push_back(slots[i]);
        RuleRequest question(10482);
        question.Number(0, static_cast<int32_t>(chosen.size()));
        // With funds of 1000 and chosen costs of 300 and 400 the question shows 300 left; the
        // 64-bit difference is clamped before it is narrowed.
        question.Number(1, static_cast<int32_t>(std::clamp<int64_t>(funds - SumFacilityUpgradeCosts(db, chosen),
                                                                    INT32_MIN, INT32_MAX)));
        if (AskRuleRequestYesNo(db, question)) break;
    }
    holder.RemoveCode(kUpgradeScreenCode);
    // The district is looked up afresh and its gold read per slot, not taken from funds, so what
    // earlier starts did to the gold counts for the later ones.
    const CCity* city = FindCity(db, cityId);
    CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    for (const int32_t slot : chosen) {
        const CHouse* h = HouseOrNull(db, slot);
        // An upgrade the funds no longer cover is not started (it would be free).
        if (!district || !h || h->GetUpgradeCost() > district->Get(DistrictField::gold)) continue;
        StartHouseUpgrade(db, slot);
    }
    PlaySound(31);
}

