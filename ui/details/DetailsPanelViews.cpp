/*
 * Connects list codes to the modal details panels. A runner object casts the untyped record of its
 * arguments to the type its code stands for, opens the matching panel over the caller's rows and
 * turns what comes back into a ListDetailsOutcome. The runners hold no data of their own, so one
 * global object per code serves repeated calls. InstallDetailsPanels swaps them into the shared
 * registry and keeps the displaced runners in g_previous; RemoveDetailsPanels swaps those back.
 * The cast is unchecked, so a runner registered under another list's code would read the wrong
 * record type.
 */
#include "ui/details/DetailsPanelViews.h"

#include <array>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Item.h"
#include "data/records/NetRecords.h"
#include "lists/pictures/CardPictures.h"
#include "data/RuleTables.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "lists/ListReferences.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/columns/ResultColumns.h"
#include "data/records/Person.h"
#include "lists/selection/ListViews.h"
#include "ui/details/CityDetails.h"
#include "ui/details/DistrictDetails.h"
#include "ui/details/ItemDetails.h"
#include "ui/details/NetCardDetails.h"
#include "ui/details/ResultDetails.h"
#include "ui/details/PersonDetails.h"
#include "ui/encyclopedia/PersonDictionary.h"

namespace {

// The record's database: the one its wrapper is linked to.
template <class Record>
CGameData& DbOf(const Record& r) {
    return r.Db();
}

// An action of 5 (none) is passed on as it stands, and a nonzero cancelled word of whatever value
// becomes closedForGood.
ListDetailsOutcome Outcome(const DetailsPanelResult& r) {
    ListDetailsOutcome o;
    o.shownRow = r.index;
    o.exitChoice = r.action;
    o.closedForGood = r.cancelled != 0;
    return o;
}

class CCityDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* city = static_cast<const CCity*>(a.record);
        // The answer without a record: no panel opens and the caller's row comes back unchanged.
        // The other runners start from the same default.
        ListDetailsOutcome none;
        none.shownRow = a.row;
        if (!city) return none;
        const bool technology = a.detailsMode == 1 || a.detailsMode == 2;
        // Both functions must keep the same signature, because the choice is made between two
        // pointers and the call below is shared.
        const auto run = technology ? &OpenCityTechnologyDetails : &OpenCityDetails;
        return Outcome(run(a.viewAllocator, a.rows, a.owner, city->Get(CityField::id), a.option != 0, DbOf(*city)));
    }
};

class CDistrictDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* district = static_cast<const CDistrict*>(a.record);
        ListDetailsOutcome none;
        none.shownRow = a.row;
        if (!district) return none;
        return Outcome(OpenDistrictDetails(a.viewAllocator, a.rows, a.owner, district->Get(DistrictField::id),
                                           a.option != 0, DbOf(*district)));
    }
};

// ---- the officer panel ----
class CPersonDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* officer = static_cast<const CPerson*>(a.record);
        ListDetailsOutcome none;
        none.shownRow = a.row;
        if (!officer) return none;
        // In the encyclopedia mode the officer opens the encyclopedia over the same list,
        // over no darkening while no scenario is played (the title's achievement menu).
        if (a.ctx && a.ctx->encyclopediaMode) {
            const bool noDarkening = GetGame().GetScenarioNumber() == 0;
            // An empty list is handed over as an explicit null, since data() of an empty span need
            // not be null.
            const int32_t row = RunPersonDictionary(a.viewAllocator, a.rows.empty() ? nullptr : a.rows.data(),
                                                    static_cast<int32_t>(a.rows.size()), officer->GetId(), a.owner,
                                                    noDarkening, DbOf(*officer));
            // A negative answer keeps the row the list had. The other fields of the outcome stay
            // at their defaults, so the encyclopedia reports no exit choice.
            if (row >= 0) none.shownRow = row;
            return none;
        }
        return Outcome(
            OpenPersonDetails(a.viewAllocator, a.rows, a.owner, officer->GetId(), a.option != 0, DbOf(*officer)));
    }
};
// ---- end of the officer panel ----
// ---- the item panel ----
class CItemDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const auto* item = static_cast<const CItem*>(a.record);
        ListDetailsOutcome none;
        none.shownRow = a.row;
        if (!item) return none;
        return Outcome(OpenItemDetails(a.viewAllocator, a.rows, a.owner, item->GetId(), a.option != 0, DbOf(*item)));
    }
};
// ---- end of the item panel ----
// ---- the monthly result panel ----
// The results list's rows are the city totals of a district; a result record itself names
// its city by its slot (12 a city).
class CResultDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ListDetailsOutcome o;
        o.shownRow = a.row;
        int32_t city = -1;
        // The totals test has to come first: a totals row is a different struct, and reading it as
        // a CResult would take the id from the wrong place. For a result record the slot is
        // divided by the rows of a city, so with 12 a city slot 30 gives 30 / 12 = city 2.
        if (IsDistrictResultTotalsRow(a.record)) city = static_cast<const DistrictResultTotals*>(a.record)->city;
        else if (const auto* result = static_cast<const CResult*>(a.record)) city = result->Get(ResultField::id) / kResultRows;
        // The database comes from the list because a totals row is not a record that could be
        // asked for one. The panel's answer is not used; the list stays on its row.
        if (city >= 0) OpenResultDetails(a.viewAllocator, a.owner, city, ListDatabase());
        return o;
    }
};
// ---- end of the monthly result panel ----
// ---- the online card panel: the owned cards of the online officer card list ----
class CNetUserCardDetailsRunner final : public IListDetailsRunner {
public:
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        ListDetailsOutcome o;
        o.shownRow = a.row;
        const auto* card = static_cast<const CNetUserCard*>(a.record);
        if (!card) return o;
        CGameData& db = card->Db();
        // Finds the card's id by comparing addresses, so the row must point at the database's own
        // object; an equal copy would match nothing. Without a match no panel opens and the row
        // stays as it was.
        for (int32_t id = 0; id < kCardIdLimit; ++id)
            if (db.GetNetUserCardElement().GetNetUserCard(static_cast<uint32_t>(id)) == card) {
                o.shownRow = OpenNetUserCardDetails(id, a.owner, a.viewAllocator, a.rows, db);
                break;
            }
        return o;
    }
};
// ---- end of the online card panel ----

CCityDetailsRunner g_city;
CDistrictDetailsRunner g_district;
CPersonDetailsRunner g_person;
CItemDetailsRunner g_item;
CResultDetailsRunner g_result;
CNetUserCardDetailsRunner g_netUserCard;

struct Registration {
    int32_t code;
    IListDetailsRunner* runner;
};
// ---- the panels of this lot ----
constexpr int32_t kCodes[] = {28, 35, 78, 61, 82, 76};
// Takes its size from kCodes, so both lists must change together. A code added to kCodes alone
// would leave a last entry with code 0 and a null runner, which the install would then register.
const std::array<Registration, std::size(kCodes)> kRunners{
    {{28, &g_city}, {35, &g_district}, {78, &g_person}, {61, &g_item}, {82, &g_result}, {76, &g_netUserCard}}};

// The runner displaced at the same position of kRunners; null while nothing is installed or when
// the code had none before.
std::array<IListDetailsRunner*, std::size(kCodes)> g_previous{};
bool g_installed = false;

}  // namespace

std::span<const int32_t> DetailsPanelCodes() { return kCodes; }

void InstallDetailsPanels() {
    // A second install would get this file's own runners back as the previous ones and overwrite
    // g_previous, after which the originals could not be restored.
    if (g_installed) return;
    for (std::size_t i = 0; i < kRunners.size(); ++i) g_previous[i] = RegisterDetailsRunner(kRunners[i].code, kRunners[i].runner);
    g_installed = true;
}

void RemoveDetailsPanels() {
    if (!g_installed) return;
    for (std::size_t i = 0; i < kRunners.size(); ++i) {
        // Registering hands back the displaced runner, which is how the loop learns who holds the
        // code. If another runner took code 28 after the install, the first call returns that one
        // and the second call puts it back; the saved runner is then dropped.
        IListDetailsRunner* current = RegisterDetailsRunner(kRunners[i].code, g_previous[i]);
        if (current != kRunners[i].runner) RegisterDetailsRunner(kRunners[i].code, current);  // someone else's stays
        g_previous[i] = nullptr;
    }
    g_installed = false;
}
