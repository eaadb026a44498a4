// Stipends and loyalty at the month end: raises to the fair stipend (the
// player chooses for his own force unless the stipend option is set), the
// districts' payment with loyalty following the pay, and desertions.
#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"
#include "ui/MonthEndChoices.h"
#include "ui/PictureService.h"

namespace {

// Upper limit of a stored stipend; an officer already at it is not put forward for a raise.
constexpr int32_t kMaxStipend = 5000;

void AddLoyalty(CPerson& p, int64_t delta) {
    // The sum is made in 64 bits and clamped before narrowing, so a large change ends at 0 or 255
    // instead of wrapping round.
    p.Set(PersonField::loyalty, static_cast<int32_t>(std::clamp<int64_t>(p.Get(PersonField::loyalty) + delta, 0, 255)));
}

int32_t FairStipend(CGameData& db, const CPerson& p) {
    int32_t fair = 0;
    ComputeDeservedStipend(db, p, &fair, -1, 1);
    return fair;
}

bool IsRulerKin(const CPerson& p, int32_t ruler) {
    const int32_t id = p.GetId();
    return id == ruler || p.IsParentOrChildOf(ruler) || p.IsSpouseOf(ruler) || p.IsSwornSiblingOf(ruler);
}

// stipend := the fair stipend; loyalty gains M per stipend step D of the raise
// (only a raise counts when onlyGains).
void RaiseToFair(CGameData& db, CPerson& p, int64_t m, int64_t d, bool onlyGains) {
    const int32_t old = p.Get(PersonField::stipend);
    const int32_t fair = FairStipend(db, p);
    p.Set(PersonField::stipend, std::clamp(fair, 0, kMaxStipend));
    // The difference is taken from the fair stipend before the cap. With m 2, d 100 and a raise
    // from 300 to 800, loyalty gains 2 * 500 / 100 = 10. A drop costs loyalty unless onlyGains is
    // set.
    const int64_t diff = onlyGains ? std::max<int64_t>(0, fair - old) : static_cast<int64_t>(fair) - old;
    AddLoyalty(p, m * diff / d);
}

// The cities of the districts held by computer forces, then those of the
// player's districts (each district's cities in order).
std::vector<int32_t> CitiesComputerFirst(const MonthEndContext& ctx) {
    std::vector<int32_t> out;
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t d = 0; d < 40; ++d) {
            const CDistrict* district = FindDistrict(ctx.db, d);
            if (!district) continue;
            const int32_t force = district->GetForceId();
            // Pass 0 skips the player's districts and pass 1 skips all others. With no player
            // force, pass 0 takes every held district and pass 1 adds nothing.
            if (force < 0 || (pass == 0) == (force == ctx.playerId && ctx.playerId >= 0)) continue;
            for (int32_t i = 0; i < district->GetCityCount(); ++i) out.push_back(district->GetCity(i)->GetId());
        }
    return out;
}

}  // namespace

// Goes force by force: the ruler's kin are set to the fair stipend at once, and other underpaid
// officers become candidates. Computer forces raise all candidates; the player may pick among his
// own.
void ProcessStipendRaises(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessStipendRaises");
    CGameData& db = ctx.db;
    const int64_t m = GetAdjustParamValue(296);
    // At least 1, because RaiseToFair divides by it.
    const int64_t d = std::max(1, GetAdjustParamValue(295));
    std::array<uint8_t, kLastOrdinaryOfficer + 1> done{};
    for (int32_t f = 0; f < 40; ++f) {
        const int32_t ruler = ForceRulerId(db, f);
        if (ruler < 0) continue;
        std::vector<int32_t> candidates;
        for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
            CPerson* p = FindPerson(db, id);
            if (!p || done[static_cast<std::size_t>(id)] || !p->IsServing() || p->GetForceId() != f) continue;
            done[static_cast<std::size_t>(id)] = 1;
            if (IsRulerKin(*p, ruler)) {
                // Kin move to the fair stipend up or down, with no change of loyalty and no
                // question to the player.
                p->Set(PersonField::stipend, std::clamp(FairStipend(db, *p), 0, kMaxStipend));
                continue;
            }
            int32_t due = 0;
            const int32_t stipend = p->Get(PersonField::stipend);
            if (GetPersonStipend(db, *p, &due) && stipend < FairStipend(db, *p) && stipend < kMaxStipend)
                candidates.push_back(id);
        }
        if (candidates.empty()) continue;
        const bool playerChooses = f == ctx.playerId && db.GetProgress(ProgressField::stipendOption) == 0;
        if (!playerChooses) {
            for (int32_t id : candidates) RaiseToFair(db, *FindPerson(db, id), m, d, true);
            continue;
        }
        PlaySound(18);
        MonthMessage(10011).Show(db);
        // Candidates the player leaves out keep their old stipend and get no loyalty from this
        // step.
        for (int32_t id : GetMonthEndChoices().ChooseStipendRaises(candidates, GetPlayerDistrictId(db)))
            if (CPerson* p = FindPerson(db, id)) RaiseToFair(db, *p, m, d, false);
    }
}

// Pays each district's serving officers from that district's gold alone, one after another, so the
// order of sort key 24 decides who is still paid when the gold runs short.
void PayStipends(MonthEndContext& ctx) {
    NoteMonthEndStep("PayStipends");
    CGameData& db = ctx.db;
    for (int32_t d = 0; d < 40; ++d) {
        CDistrict* district = FindDistrict(db, d);
        if (!district || !FindForce(db, district->GetForceId())) continue;
        std::vector<int32_t> officers;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) {
            const CCity* city = district->GetCity(i);
            for (int32_t id : CityOfficerIds(*city, CityOfficerList::Serving)) officers.push_back(id);
        }
        const int32_t keys[] = {24};
        SortPersonList(db, officers, keys);
        bool shortage = false;
        for (int32_t id : officers) {
            CPerson* p = FindPerson(db, id);
            if (!p) continue;
            int32_t due = 0;
            GetPersonStipend(db, *p, &due);
            const int32_t money = district->Get(DistrictField::gold);
            if (money < due) {
                int64_t cut = 6 - p->Get(PersonField::honour);
                if (money > 0) cut = cut * money / due;
                AddLoyalty(*p, -cut);
                shortage = true;
                // The gold is used up here, so every later officer of the district with a stipend
                // due falls short as well.
                district->Set(DistrictField::gold, 0);
            } else {
                district->Set(DistrictField::gold, std::max(0, money - due));
            }
            if (!p->IsServing() || !FindForce(db, p->GetForceId())) continue;
            int32_t steps = 0;
            const int32_t balance = GetStipendSatisfaction(db, *p, &steps);
            // The shortage flag belongs to the district, not the officer: once set, nobody later
            // in the order gains loyalty, while gains already given stay. The loss for balance 2
            // applies either way.
            if (balance == 0 && !shortage) AddLoyalty(*p, steps);
            else if (balance == 2) AddLoyalty(*p, -static_cast<int64_t>(steps));
        }
        // Only the player's own districts get the warning, once each, with all their cities
        // blinking together.
        if (!shortage || ctx.playerId < 0 || district->GetForceId() != ctx.playerId) continue;
        std::array<uint8_t, 40> flags{};
        for (int32_t i = 0; i < district->GetCityCount(); ++i)
            if (const int32_t c = db.GetCityElement().IndexOf(district->GetCity(i)); c >= 0 && c < kCityCount)
                flags[static_cast<std::size_t>(c)] = 1;
        BlinkCities(ctx.map, flags, 3);
        PlaySound(22);
        MonthMessage(10049).District(d).Show(db);
    }
}

// Works in three stages: choose the deserters, announce them city by city, then let them flee.
// Nobody moves before the announcements are done, so each officer's city still matches the counts
// made while choosing.
void ProcessDesertions(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessDesertions");
    CGameData& db = ctx.db;
    if (db.GetProgress(ProgressField::monthCounter) < 12) return;
    std::vector<int32_t> deserters;
    std::array<int32_t, 40> counts{};
    const int32_t keys50[] = {50};
    // Computer cities come first, so their deserters enter the list before the player's.
    for (int32_t c : CitiesComputerFirst(ctx)) {
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        for (int32_t officer : CityOfficerIds(*city, CityOfficerList::Serving)) {
            const CPerson* p = FindPerson(db, officer);
            int32_t due = 0;
            if (!p || !GetPersonStipend(db, *p, &due)) continue;
            const int32_t code = p->Get(PersonField::location);
            // Officers whose location is an army do not desert, though they are on a city's list.
            if (code >= PlaceCode::kArmy && code <= PlaceCode::kArmyLast) continue;
            const int32_t loyalty = p->Get(PersonField::loyalty);
            // Honour lowers the loyalty needed to stay: with honour 0 it is 16 * 5 = 80, with
            // honour 4 it is 12 * 5 = 60.
            if (loyalty >= (16 - p->Get(PersonField::honour)) * 5) continue;
            const int32_t r = SeededRandom(db, 99, p->GetId(), p->GetRulerId(), 0, 0);
            // Loyalty 70 gives (80 - 70) * 2 = 20; at loyalty 30 or less the value reaches its cap
            // of 100.
            if (r >= std::min(100, (80 - loyalty) * 2)) continue;
            deserters.push_back(p->GetId());
            ++counts[static_cast<std::size_t>(c)];
        }
        // The order of key 50 decides which deserter a city's message names, since the first
        // suitable one found there speaks for all.
        SortPersonList(db, deserters, keys50);
    }
    std::array<uint8_t, 40> announced{};
    for (int32_t id : deserters) {
        const CPerson* p = FindPerson(db, id);
        const int32_t c = p ? p->GetCityId() : -1;
        // One message per city; its number covers every deserter counted there.
        if (c < 0 || c >= 40 || announced[static_cast<std::size_t>(c)]) continue;
        const int32_t ruler = ForceRulerId(db, ForceOfCity(db, c));
        const int32_t count = counts[static_cast<std::size_t>(c)];
        if (IsPlayerCity(ctx, c)) {
            BlinkCity(ctx.map, c, 3);
            PlaySound(22);
            ShowEventPicture(5);
            if (ruler >= 0) {
                PlayOfficerVoice(db, FindPerson(db, kMessenger), 23);
                MonthMessage(10046).Person(kMessenger).Person(ruler).Person(id).Number(0, count).Say(db, kMessenger);
            }
            // Marked even when no ruler was found and no message was spoken, so the blink, sound
            // and picture are not repeated.
            announced[static_cast<std::size_t>(c)] = 1;
        } else if (p->IsNotable()) {
            BlinkCity(ctx.map, c, 3);
            PlaySound(18);
            MonthMessage(10047).Person(kMessenger).Person(ruler).Person(id).Number(0, count).Say(db, kMessenger);
            announced[static_cast<std::size_t>(c)] = 1;
        }
    }
    const int32_t keys53[] = {53};
    // The order of departure is set by its own key, separate from the order of the announcements.
    SortPersonList(db, deserters, keys53);
    for (int32_t id : deserters)
        if (CPerson* p = FindPerson(db, id)) FleeToNeighbourCity(db, *p, p->GetForceId(), 1);
}
