// Officers of nobody's service at the month end: prisoners held for more
// than three months may escape (and skilled guards may catch them again),
// and unaffiliated officers drift to neighbouring cities.
#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"

namespace {

constexpr int32_t kGuardSkill = 7;
constexpr std::size_t kAnnouncedPerCity = 10;

// The cities of computer forces' districts, then the player's, then those of no force.
std::vector<int32_t> EscapeCityOrder(const MonthEndContext& ctx) {
    std::vector<int32_t> out;
    std::array<uint8_t, 40> seen{};
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t d = 0; d < 40; ++d) {
            const CDistrict* district = FindDistrict(ctx.db, d);
            if (!district || !FindForce(ctx.db, district->GetForceId())) continue;
            const bool player = ctx.playerId >= 0 && district->GetForceId() == ctx.playerId;
            if ((pass == 1) != player) continue;
            for (int32_t i = 0; i < district->GetCityCount(); ++i) {
                const int32_t c = district->GetCity(i)->GetId();
                if (c >= 0 && c < 40 && !seen[static_cast<std::size_t>(c)]) {
                    seen[static_cast<std::size_t>(c)] = 1;
                    out.push_back(c);
                }
            }
        }
    for (int32_t c = 0; c < 40; ++c)
        if (!seen[static_cast<std::size_t>(c)] && FindCity(ctx.db, c) && !FindForce(ctx.db, ForceOfCity(ctx.db, c)))
            out.push_back(c);
    return out;
}

// MoveWanderingOfficers reuses this pair for officers on the move; there, city is the one they
// start from.
struct Escape {
    int32_t officer;
    int32_t city;
};

// What the player is told about one city. The first two lists are filled for the player's cities,
// the own lists for the player's officers held by another force. Escapes that fit neither case
// happen without news.
struct CityLists {
    std::vector<int32_t> escaped, caught, ownEscaped, ownCaught;
    int32_t guard = -1;
};

// Ids past the tenth are dropped from the news only. Who really gets away is decided from the full
// escape list, so a crowded city still loses all its successful escapees.
void AddBounded(std::vector<int32_t>& list, int32_t id) {
    if (list.size() < kAnnouncedPerCity) list.push_back(id);
}

// The guards: kind-7 facilities whose officer has the guard skill; the one
// with the highest war (the first on ties).
int32_t CountGuards(CGameData& db, const CCity& city, int32_t* guard) {
    // bestWar starts at -1, so a guard with war 0 still qualifies, and the strict comparison keeps
    // the earlier slot on equal war. The guard stays -1 when the count is 0.
    int32_t n = 0;
    *guard = -1;
    int32_t bestWar = -1;
    const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, city, s);
        const CPerson* p = h ? h->GetOfficer() : nullptr;
        if (!h || h->GetHouseKind() != 7 || !p || !p->HasSkill(kGuardSkill)) continue;
        ++n;
        if (p->GetWar() > bestWar) {
            bestWar = p->GetWar();
            *guard = p->GetId();
        }
    }
    return n;
}

// The prisoners speak only if the ruler can be found. The closing message is shown either way and
// carries the size of the list, so it must not be called with an empty one.
void AnnounceEscapes(MonthEndContext& ctx, int32_t city, const std::vector<int32_t>& list, int32_t ruler, int sound) {
    CGameData& db = ctx.db;
    BlinkCity(ctx.map, city, 3);
    PlaySound(sound);
    int32_t firstSpeaker = -1;
    if (FindPerson(db, ruler))
        for (int32_t id : list) {
            MonthMessage(10037).Person(id).Person(ruler).Say(db, id);
            if (firstSpeaker < 0) firstSpeaker = id;
        }
    MonthMessage(10038).Person(firstSpeaker).City(city).Number(0, static_cast<int32_t>(list.size())).Show(db);
}

void AnnounceCatches(MonthEndContext& ctx, int32_t city, const std::vector<int32_t>& list, int32_t guard, int sound,
                     int32_t message) {
    CGameData& db = ctx.db;
    PlaySound(sound);
    if (FindPerson(db, guard)) MonthMessage(10039).Person(guard).Say(db, guard);
    for (int32_t id : list) MonthMessage(message).Person(guard).Person(id).City(city).Show(db);
}

}  // namespace

// Works in stages: roll for escapes city by city, cut the list to the allowed number, let guards
// catch some, show the news, and only then change the officers who got away. Caught officers are
// left as they were.
void ProcessPrisonerEscapes(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessPrisonerEscapes");
    CGameData& db = ctx.db;
    const int32_t month = db.GetCurrentMonth();
    const int32_t counter = db.GetProgress(ProgressField::monthCounter);
    std::vector<int32_t> escapees;
    const int32_t keys[] = {43, 50};
    for (int32_t c : EscapeCityOrder(ctx)) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        const bool held = FindForce(db, city->GetForceId()) != nullptr;
        // A held city is checked every second month: in month 3, (3 + 1) % 2 is 0, so the even
        // cities have their turn, and in month 4 the odd ones. Cities without a force are checked
        // every month.
        if (held && (c % 2) != ((month + 1) % 2)) continue;
        for (int32_t prisoner : CityOfficerIds(*city, CityOfficerList::Prisoners)) {
            const CPerson* p = FindPerson(db, prisoner);
            // A prisoner whose status dates from count 10 is passed over up to count 13 and first
            // considered at 14.
            if (!p || counter <= p->Get(PersonField::statusMonth) + 3) continue;
            const int32_t r = SeededRandom(db, 99, p->GetId(), c, 0, 0);
            // The better of intelligence and war counts, with a floor of 50. Intelligence 90 and
            // war 60 give 90 / 5, so a roll below 18 escapes; a prisoner with both under 50 needs
            // a roll below 10. Where no force holds the city the roll is ignored and the prisoner
            // always goes.
            const int32_t x = std::max({p->GetIntelligence(), p->GetWar(), 50});
            if (!held || r < x / 5) escapees.push_back(p->GetId());
        }
        SortPersonList(db, escapees, keys);
    }
    if (escapees.empty()) return;
    const int32_t key10[] = {10};
    SortPersonList(db, escapees, key10);
    // The sort just above decides who survives this cut. The clamp means the resize can only
    // shorten the list: a negative parameter lets nobody go, and one larger than the list keeps
    // everybody.
    const int32_t most = std::clamp(GetAdjustParamValue(999), 0, static_cast<int32_t>(escapees.size()));
    escapees.resize(static_cast<std::size_t>(most));

    std::array<CityLists, 40> lists;
    std::vector<Escape> escapes;
    for (int32_t id : escapees) {
        const CPerson* p = FindPerson(db, id);
        const int32_t c = p ? p->GetCityId() : -1;
        if (c < 0) continue;
        escapes.push_back({id, c});
        const int32_t holder = ForceOfCity(db, c);
        // The escaped lists are filled before the guards have their turn, so an officer who is
        // caught below appears in both an escaped and a caught list and the player hears both
        // parts.
        CityLists& l = lists[static_cast<std::size_t>(c)];
        if (IsPlayerCity(ctx, c)) AddBounded(l.escaped, id);
        else if (ctx.playerId >= 0 && p->GetForceId() == ctx.playerId && holder >= 0) AddBounded(l.ownEscaped, id);
    }
    const int64_t perGuard = GetAdjustParamValue(993);
    std::vector<Escape> free;
    for (const Escape& e : escapes) {
        const CCity* city = FindCity(db, e.city);
        int32_t guard = -1;
        const int64_t n = city ? CountGuards(db, *city, &guard) : 0;
        // Without a guard nobody is caught. Otherwise the threshold is 20 plus a share for each
        // guard, up to 80: with a parameter of 10, two guards give 40, while seven would give 90
        // and are held to 80.
        if (n > 0 && SeededRandom(db, 99, e.officer, 0, 0, 0) < std::min<int64_t>(80, perGuard * n + 20)) {
            CityLists& l = lists[static_cast<std::size_t>(e.city)];
            const CPerson* p = FindPerson(db, e.officer);
            if (IsPlayerCity(ctx, e.city)) AddBounded(l.caught, e.officer);
            else if (ctx.playerId >= 0 && p->GetForceId() == ctx.playerId && ForceOfCity(db, e.city) >= 0)
                AddBounded(l.ownCaught, e.officer);
            l.guard = guard;
            continue;
        }
        free.push_back(e);
    }
    for (int32_t c = 0; c < 40; ++c) {
        const CityLists& l = lists[static_cast<std::size_t>(c)];
        const int32_t ruler = ForceRulerId(db, ForceOfCity(db, c));
        // The news comes before the loop that changes allegiances, so the messages describe
        // officers as they were in captivity. The sounds follow the player's interest: 22 for
        // losing a prisoner or having an own officer recaptured, 20 for the opposite outcomes.
        if (!l.escaped.empty()) AnnounceEscapes(ctx, c, l.escaped, ruler, 22);
        if (!l.caught.empty()) AnnounceCatches(ctx, c, l.caught, l.guard, 20, 10042);
        if (!l.ownEscaped.empty()) AnnounceEscapes(ctx, c, l.ownEscaped, ruler, 20);
        if (!l.ownCaught.empty()) AnnounceCatches(ctx, c, l.ownCaught, l.guard, 22, 10043);
    }
    for (const Escape& e : free) {
        CPerson* p = FindPerson(db, e.officer);
        if (!p) continue;
        const int32_t holder = ForceOfCity(db, e.city);
        // Remembers the former captor, unless that is the officer's own force.
        // MoveWanderingOfficers reads this field and sends a free officer out of that force's
        // cities.
        if (holder >= 0 && holder != p->GetForceId()) p->Set(PersonField::refusedForce, std::clamp(holder, 0, 39));
        UpdateOfficerAllegiance(db, e.officer, 0);
    }
}

// Nothing moves while the month counter is below 12.
void MoveWanderingOfficers(MonthEndContext& ctx) {
    NoteMonthEndStep("MoveWanderingOfficers");
    CGameData& db = ctx.db;
    if (db.GetProgress(ProgressField::monthCounter) < 12) return;
    // All free officers are gathered before anyone moves. Moving them during the walk could let
    // one sent from city 3 to city 8 be met again, and moved twice, in the same month.
    std::vector<Escape> wanderers;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        for (int32_t id : CityOfficerIds(*city, CityOfficerList::Free)) wanderers.push_back({id, c});
    }
    const int32_t chance = GetAdjustParamValue(22);
    const bool quarter = IsQuarterMonth(db.GetCurrentMonth());
    for (std::size_t i = 0; i < wanderers.size(); ++i) {
        const Escape& w = wanderers[i];
        const CPerson* p = FindPerson(db, w.officer);
        const CCity* city = FindCity(db, w.city);
        if (!p || !city) continue;
        const int32_t index = static_cast<int32_t>(i);
        const int32_t holder = ForceOfCity(db, w.city);
        const int32_t ruler = ForceRulerId(db, holder);
        // An officer in a city of the refused force, or under a disliked ruler, leaves in any
        // month without a roll. The others leave only in a quarter month and when the roll is
        // below the parameter.
        const bool unwelcome = holder >= 0 && ruler >= 0 &&
                               (p->Get(PersonField::refusedForce) == holder || p->Dislikes(ruler));
        if (!unwelcome && !(quarter && SeededRandom(db, 99, index, 0, 0, 0) < chance)) continue;
        std::array<int32_t, 6> nb{};
        int32_t n = 0;
        for (int s = 0; s < CityField::neighbours.count; ++s) {
            const int32_t id = city->Get(CityField::neighbours, s);
            if (const CCity* c = FindCity(db, id); c && c->IsValid()) nb[static_cast<std::size_t>(n++)] = id;
        }
        if (n == 0) continue;
        // n - 1 is the highest valid position in nb, so a single neighbour is always the one
        // chosen. An officer with no valid neighbouring city has already been skipped and stays.
        const int32_t pick = std::clamp(SeededRandom(db, n - 1, index, w.city, 0, 0), 0, n - 1);
        SetOfficerStatus(db, w.officer, 2, nb[static_cast<std::size_t>(pick)], 0);
    }
}
