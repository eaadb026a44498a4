// Officers' lives at the month end: newcomers at the start of a year (in the
// foreign cities, or beside a relative), illness and recovery past the death
// year (with the prisoners' loss of loyalty), and deaths of old age.
#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Succession.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "strategy/CommandDialogService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"
#include "ui/PictureService.h"

namespace {

// The lifespanMode value under which nobody falls ill from age or dies of it. Recovery and the
// prisoners' loss of loyalty in ProcessIllness run all the same.
constexpr int32_t kImmortalLifespan = 2;
// Compared with monthCounter: while it is 0 to 11, age causes neither illness nor death.
constexpr int32_t kFirstMonthsWithoutAge = 12;
const char* const kDash = "\x81\x7c";  // "－"

bool AppearsThisYear(CGameData& db, const CPerson& p) {
    // The test is "at or before this year", so an officer who could not be placed at one year's
    // start is tried again at the next.
    return p.IsValid() && p.IsNotYetAppeared() && p.Get(PersonField::appearanceYear) <= db.GetCurrentYear();
}

bool HasForceOrForeignForce(const CPerson* p) { return p && (p->GetForceId() >= 0 || p->GetForeignForceId() >= 0); }

// The officer a newcomer joins, -1 when none.
int32_t FindRelativeToJoin(CGameData& db, const CPerson& p) {
    // Tries relatives in a fixed order: spouses, father, mother, then rulers of the same blood or
    // kinship. A spouse counts only while serving a force, and the loop has no break, so the last
    // one that qualifies wins.
    int32_t joined = -1;
    for (int i = 0; i < PersonField::spouses.count; ++i) {
        const CPerson* s = FindPerson(db, p.Get(PersonField::spouses, i));
        if (s && s->IsServing() && s->GetForceId() >= 0) joined = s->GetId();
    }
    if (joined >= 0) return joined;
    for (const FieldSpec* parent : {&PersonField::father, &PersonField::mother}) {
        const CPerson* q = FindPerson(db, p.Get(*parent));
        // Unlike a spouse, a parent need not be serving, and one who belongs to a foreign force
        // counts too.
        if (HasForceOrForeignForce(q)) return q->GetId();
    }
    std::vector<int32_t> rulers;
    const int32_t me = p.GetId();
    for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
        const CPerson* r = FindPerson(db, id);
        if (!r || id == me || !r->IsRuler()) continue;
        if (r->IsSameBloodline(me) || GetOfficerKinship(db, id, me, 1) > 0) rulers.push_back(id);
    }
    if (rulers.empty()) return -1;
    // Key 35 compares each ruler's father with the newcomer's: he is the
    // sort's reference officer, not whoever an earlier sort left there.
    const int32_t keys[] = {35, 48};
    SetSortReferencePerson(me);
    SortPersonList(db, rulers, keys);
    return rulers.front();
}

// The foreign district of foreign city fc (-1 none).
int32_t ForeignCityDistrict(CGameData& db, int32_t fc) {
    const CForeignerCity* c = db.GetForeignerCityElement().GetForeignerCity(static_cast<uint32_t>(fc));
    if (!c) return -1;
    const int32_t d = c->Get(ForeignerCityField::foreignDistrict);
    return d >= 0 && d <= 5 ? d : -1;
}

int32_t CityIdOrNone(const CPerson& p) {
    const int32_t code = p.Get(PersonField::location);
    // Location codes share one number range; those from kCityEnd up are not cities and give -1.
    return code >= 0 && code < PlaceCode::kCityEnd ? code : -1;
}

int32_t ForeignForceRuler(CGameData& db, int32_t foreignForce) {
    const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignForce));
    return f && f->IsValid() ? f->Get(ForceField::ruler) : -1;
}

std::string CityNameOrDash(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? std::string(c->GetText(CityField::name)) : std::string(kDash);
}

}  // namespace

// Runs only in month 0, the first of the year. BringOfAgeOfficers selects by the same test without
// looking at a newcomer's own foreign city, so this step has to come first or those officers would
// be sent to relatives instead.
void PlaceForeignCityOfficers(MonthEndContext& ctx) {
    NoteMonthEndStep("PlaceForeignCityOfficers");
    CGameData& db = ctx.db;
    if (db.GetCurrentMonth() != 0) return;
    for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !AppearsThisYear(db, *p)) continue;
        const int32_t fc = p->GetForeignCityId();
        if (fc < 0 || fc > 5) continue;
        const int32_t district = ForeignCityDistrict(db, fc);
        // An officer skipped here has not appeared yet, so BringOfAgeOfficers can still pick him
        // up.
        if (district < 0) continue;
        // His own location is passed back as the destination: he appears where his record already
        // puts him, under that foreign city's district.
        MoveOfficer(db, 3, id, -1, p->Get(PersonField::location), 1, 1, 1, district);
    }
}

// Gives each officer due this year a place beside a relative, or leaves him without a district
// when he has none to join. Newcomers to the player's force are announced one by one, then summed
// up in a single message.
void BringOfAgeOfficers(MonthEndContext& ctx) {
    NoteMonthEndStep("BringOfAgeOfficers");
    CGameData& db = ctx.db;
    if (db.GetCurrentMonth() != 0) return;
    int32_t newcomers = 0;
    int32_t best = -1;
    for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !AppearsThisYear(db, *p)) continue;
        // Looked up inside the loop, so an officer placed earlier in this pass can already be the
        // relative of one with a higher id.
        int32_t relative = FindRelativeToJoin(db, *p);
        if (relative < 0) {
            p->Set(PersonField::loyalty, 0);
            p->Set(PersonField::district, -1);
            SetOfficerStatus(db, id, 1, -1, 1);
            continue;
        }
        const CPerson* r = FindPerson(db, relative);
        // For a captive relative the newcomer goes to that captive's own ruler, not to the city
        // where he is held.
        if (r && r->IsPrisoner()) r = FindPerson(db, r->GetRulerId());
        if (!r) continue;
        const int32_t city = CityIdOrNone(*r);
        const int32_t fc = r->IsInForeignCity() ? r->GetForeignCityId() : -1;
        if (city >= 0) {
            MoveOfficer(db, 3, id, r->Get(PersonField::district), city, 1, 1, 1, -1);
        } else if (fc >= 0 && fc <= 5) {
            MoveOfficer(db, 3, id, -1, PlaceCode::kForeignCity + fc, 1, 1, 1, ForeignCityDistrict(db, fc));
        } else {
            // The relative is in neither a city nor a foreign city, so the newcomer stays
            // unappeared and waits for the next year's start.
            continue;
        }
        // The force is read after the move, because only the move decides whom he serves.
        if (ctx.playerId < 0 || p->GetForceId() != ctx.playerId || !p->IsServing()) continue;
        // The sound and picture come once, for the first newcomer, however many follow.
        if (newcomers == 0) {
            PlaySound(20);
            ShowEventPicture(p->IsMale() ? 3 : 4);
        }
        ++newcomers;
        MonthMessage(10030).Person(GetPlayerRulerId(db)).Person(id).Say(db, id);
        RecruitmentDialogRecord record;
        record.officer = id;
        record.recruiterCity = CityNameOrDash(db, CityIdOrNone(*p));
        record.officerCity = kDash;
        RunRecruitmentDialog(record, RecruitmentDialogForm::MonthEndNotice);
        // The strict comparison keeps the lowest id among equal grades; the closing message names
        // this officer beside the number of newcomers.
        if (best < 0 || p->Get(PersonField::grade) > FindPerson(db, best)->Get(PersonField::grade)) best = id;
    }
    if (ctx.player && newcomers > 0) MonthMessage(10010).Person(best).Force(ctx.playerId).Number(0, newcomers).Show(db);
}

// Visits officers of status 1 to 4 and uses one draw for each: a healthy one may fall ill, an ill
// or injured one may recover. The two cases exclude each other, so nobody does both in one month.
// Prisoners may then lose loyalty, whatever their health.
void ProcessIllness(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessIllness");
    CGameData& db = ctx.db;
    const int32_t recovery = GetAdjustParamValue(23);
    const int32_t perYear = GetAdjustParamValue(24);
    const bool mortal = db.GetProgress(ProgressField::lifespanMode) != kImmortalLifespan;
    const bool pastFirstYear = db.GetProgress(ProgressField::monthCounter) >= kFirstMonthsWithoutAge;
    const int32_t year = db.GetCurrentYear();
    const int32_t playerDistrict = ctx.player ? GetPlayerDistrictId(db) : -1;
    for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !p->IsValid()) continue;
        const int32_t status = p->GetStatus();
        if (status < 1 || status > 4) continue;
        const int32_t r = SeededRandom(db, 99, id, 0, 0, 0);
        const bool inPlayerDistrict = playerDistrict >= 0 && p->Get(PersonField::district) == playerDistrict;
        const int32_t ruler = p->GetRulerId();
        if (p->Get(PersonField::injury) == 0) {
            const int32_t death = p->GetLifespanYear();
            if (mortal && pastFirstYear && year >= death) {
                // The added 1 gives a chance in the death year itself. With perYear 5, death year
                // 218 and current year 220, it is (220 - 218 + 1) * 5 = 15.
                const int64_t chance = static_cast<int64_t>(year - death + 1) * perYear;
                if (r < chance) {
                    // A non-zero injury is also what ProcessOldAgeDeaths looks for, so an ageing
                    // officer must be ill or hurt before he can die of age.
                    p->Set(PersonField::injury, 2);
                    if (inPlayerDistrict) {
                        PlaySound(20);
                        if (FindPerson(db, ruler)) MonthMessage(10044).Person(id).Person(ruler).Say(db, id);
                    }
                }
            }
        } else if (r < recovery) {
            p->Set(PersonField::injury, 0);
            if (p->IsServing() && inPlayerDistrict) {
                PlaySound(22);
                if (FindPerson(db, ruler)) MonthMessage(10045).Person(id).Person(ruler).Say(db, id);
            }
        }
        // A prisoner's loyalty to his own ruler wears away.
        if (!p->IsPrisoner() || GetRulerKinship(db, id) >= 2 || p->IsNone(PersonField::district)) continue;
        const int32_t trait = p->Get(PersonField::honour);
        const int32_t band = GetOfficerAffinityBand(db, id, ruler);
        // Without this exception the minimum of 1 below would still take a point from them.
        if (trait == 4 && band == 0) continue;
        // Both halves round down. Honour 0 with band 3 loses 4/2 + 4/2 = 4; honour 3 with band 1
        // loses 2/2 + 1/2 = 1.
        const int32_t loss = std::max(1, (band + 1) / 2 + (4 - trait) / 2);
        p->Set(PersonField::loyalty, std::clamp(p->Get(PersonField::loyalty) - loss, 0, 255));
    }
}

// First collects everyone who dies this month, then announces and removes them one at a time in
// the order of sort key 49. Rank and force are read when an officer's turn comes, so they reflect
// what earlier removals changed.
void ProcessOldAgeDeaths(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessOldAgeDeaths");
    CGameData& db = ctx.db;
    if (db.GetProgress(ProgressField::lifespanMode) == kImmortalLifespan) return;
    if (db.GetProgress(ProgressField::monthCounter) < kFirstMonthsWithoutAge) return;
    const int32_t chance = GetAdjustParamValue(444);
    const int32_t year = db.GetCurrentYear();
    std::vector<int32_t> dying;
    for (int32_t id = 0; id <= kLastOrdinaryOfficer; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !p->IsValid()) continue;
        const int32_t status = p->GetStatus();
        if (status < 1 || status > 4 || p->Get(PersonField::injury) == 0 || p->GetLifespanYear() > year) continue;
        if (p->GetForeignGunzei()) continue;
        // The chance is the same for all who qualify; unlike that of illness, it does not grow
        // with the years past the death year.
        if (SeededRandom(db, 99, id, 0, 0, 0) < chance) dying.push_back(id);
    }
    if (dying.empty()) return;
    const int32_t keys[] = {49};
    SortPersonList(db, dying, keys);
    for (int32_t id : dying) {
        CPerson* p = FindPerson(db, id);
        if (!p) continue;
        const int32_t force = p->GetForceId();
        const int32_t foreignForce = p->GetForeignForceId();
        const int32_t ruler = p->GetRulerId();
        // The branches run from the most to the least specific: rulers of either kind of force,
        // the player's own officers, prisoners in the player's cities, then notable officers
        // elsewhere. Others die without a message.
        if (p->IsRuler() || (foreignForce >= 0 && ForeignForceRuler(db, foreignForce) == id)) {
            ShowEventPicture(2);
            const int32_t advisor = force >= 0 ? GetForceAdvisorId(db, force) : -1;
            PlayOfficerVoiceTo(db, p, FindPerson(db, advisor), 12);
            MonthMessage(10028).Person(id).Say(db, id);
            PlaySound(21);
            if (force >= 0) MonthMessage(10023).Person(id).Show(db);
            else MonthMessage(10024).Person(id).Record(RecordKind::ForeignerForce, foreignForce).Show(db);
        } else if (ctx.playerId >= 0 && force == ctx.playerId) {
            ShowEventPicture(p->Get(PersonField::sex) == 1 ? 1 : 0);
            if (const CPerson* r = FindPerson(db, ruler)) {
                PlayOfficerVoiceTo(db, p, r, 12);
                MonthMessage(10029).Person(id).Person(ruler).Say(db, id);
            }
            PlaySound(21);
            MonthMessage(10025).Person(id).Show(db);
        } else if (p->IsPrisoner() && IsPlayerCity(ctx, p->GetCityId())) {
            MonthMessage(10026).Person(id).Force(ForceOfCity(db, p->GetCityId())).Show(db);
        } else if (p->IsNotable()) {
            PlaySound(21);
            MonthMessage(force >= 0 ? 10025 : 10027).Person(id).Show(db);
        }
        // Removal follows the messages, which name the officer and use his force and ruler as they
        // stood.
        RemoveOfficer(db, id, -1, 0, 0);
        // A removal can end the game. The remaining deaths and the map reload are then dropped.
        if (GetGameState() != 0) return;
    }
    // One reload after the last death covers every change of ownership the removals may have
    // caused.
    ReloadOwners(ctx.map, -1);
}
