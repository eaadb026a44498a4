#include "rules/officers/Succession.h"

#include <algorithm>
#include <array>
#include <memory_resource>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/DistrictLife.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/Leaders.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListSelection.h"

namespace {

constexpr int32_t kExcludedOfficers = 1300;
constexpr int32_t kMessagePlayerHeir = 5041;
constexpr int32_t kMessageConfirmHeir = 5064;
constexpr int32_t kMessageConfirmHeirElsewhere = 5065;
constexpr int32_t kMessageRulerSucceeded = 5066;
constexpr int32_t kMessageViceroySucceeded = 5067;
constexpr int32_t kMessageViceroyNotSucceeded = 5068;
constexpr int32_t kRecollectionSuccession = 15;
constexpr int kOfficerList = 78;
// The special officers of the foreign tribes.
constexpr int32_t kFirstTribeSpecial = 1350;
constexpr int32_t kLastTribeSpecial = 1409;
// Governor of a foreign city (word 36 bits 7-18).
constexpr FieldSpec kForeignCityGovernor = Bits(36, 7, 18).Max(1499).None().Name("governor");

std::array<uint8_t, kExcludedOfficers> ExcludeOnly(int32_t officer) {
    std::array<uint8_t, kExcludedOfficers> excluded{};
    if (officer >= 0 && officer < kExcludedOfficers) excluded[static_cast<std::size_t>(officer)] = 1;
    return excluded;
}

CForeignerForce* ForeignForce(CGameData& db, int32_t id) {
    if (id < 0 || id >= 6) return nullptr;
    CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

template <const FieldSpec& F>
void ClearTie(CPerson& other, int32_t officer) {
    for (int k = 0; k < F.count; ++k)
        if (other.Get(F, k) == officer) other.Set(F, -1, k);
}

void ClearTies(CPerson& other, int32_t officer) {
    ClearTie<PersonField::spouses>(other, officer);
    ClearTie<PersonField::liked>(other, officer);
    ClearTie<PersonField::disliked>(other, officer);
}

// The foreign city of the tribe special officer's foreign district, -1 when none.
int32_t ForeignCityOfDistrict(CGameData& db, int32_t foreignDistrict) {
    for (uint32_t c = 0; c < 6; ++c) {
        const CForeignerCity* city = db.GetForeignerCityElement().GetForeignerCity(c);
        if (city && city->Get(ForeignerCityField::foreignDistrict) == foreignDistrict) return static_cast<int32_t>(c);
    }
    return -1;
}

// The heir takes his posts: viceroy of his district and foreign district,
// governor of his city and foreign city.
void TakePosts(CGameData& db, CPerson& heir) {
    const int32_t id = heir.GetId();
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(heir.Get(PersonField::district)));
    if (d && d->IsValid()) d->Set(DistrictField::viceroy, id);
    const int32_t fd = heir.Get(PersonField::foreignDistrict);
    if (fd >= 0 && fd < 6)
        if (CForeignerDistrict* x = db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(fd)))
            x->Set(ForeignerDistrictField::viceroy, id);
    if (CCity* c = FindCity(db, GetOfficerCityId(db, id))) SetCityGovernor(*c, id);
    const int32_t fc = GetOfficerForeignCityId(db, id);
    if (fc >= 0 && fc < 6)
        if (CForeignerCity* x = db.GetForeignerCityElement().GetForeignerCity(static_cast<uint32_t>(fc)))
            x->Set(kForeignCityGovernor, id);
}

// Whether the officer could succeed to the force (or, with no force, to the
// foreign tribe) as its candidate lists choose them.
bool IsFitHeir(const CPerson& heir, int32_t force, int32_t foreignForce) {
    if (!heir.IsServing()) return false;
    return force >= 0 ? heir.GetForceId() == force : heir.GetForeignForceId() == foreignForce;
}

}  // namespace

void SetForceRuler(CForce& force, int32_t id) { force.Set(ForceField::ruler, id); }

int32_t ChooseRulerSuccessor(CGameData& db, int32_t officer, int32_t force) {
    // The list lives in a scratch arena released when the choice is made.
    std::array<std::byte, 16384> buffer{};
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
    const auto excluded = ExcludeOnly(officer);
    const int32_t count = ListRulerSuccessors(db, force, excluded, {});
    if (count <= 0) return -1;
    std::pmr::vector<int32_t> candidates(static_cast<std::size_t>(count), -1, &arena);
    ListRulerSuccessors(db, force, excluded, candidates);
    std::pmr::vector<ListItem> items(candidates.size(), ListItem{}, &arena);
    const CPerson* dead = FindPerson(db, officer);
    const int32_t deadDistrict = dead ? dead->Get(PersonField::district) : -1;
    CForce* f = FindForce(db, force);
    for (;;) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            InitListItem(items[i]);
            items[i].record = FindPerson(db, candidates[i]);
        }
        ListSelectionRequest request;
        request.items = std::span<ListItem>(items.data(), items.size());
        request.code = kOfficerList;
        request.selectionMode = kSingleChoice;
        request.selectionLimit = 1;
        const int result = RunListSelection(request);
        int32_t chosen = -1;
        if (result > 0)
            for (std::size_t i = 0; i < items.size() && chosen < 0; ++i)
                if (items[i].selected) chosen = candidates[i];
        // A list that cannot be answered (cancelled) keeps the succession order.
        if (chosen < 0) return candidates.front();
        const CPerson* c = FindPerson(db, chosen);
        if (c && c->Get(PersonField::district) != deadDistrict) {
            if (AskRuleRequestYesNo(db, RuleRequest(kMessageConfirmHeirElsewhere).Tag(RecordKind::Person, chosen, 0))) {
                if (f) f->SetRunTime(0, 1);
                return chosen;
            }
        } else if (AskRuleRequestYesNo(db, RuleRequest(kMessageConfirmHeir).Tag(RecordKind::Person, chosen, 0))) {
            return chosen;
        }
    }
}

void RemoveOfficer(CGameData& db, int32_t officer, int32_t successor, int32_t quiet, int32_t keepRankEffects) {
    if (officer < 0 || officer >= kPersonCount) return;
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    COfficerBatchIndex* index = COfficerBatchIndex::Active(db);
    // His district and its force, as CPerson::IsRuler, IsViceroy and
    // GetForceId find them: with both (an officer of a force, as a rule) the
    // three are read from them, else each asks the officer's own.
    const int32_t me = p->GetId();
    CDistrict* ownDistrict = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p->Get(PersonField::district)));
    const CForce* ownForce =
        ownDistrict ? db.GetForceElement().GetForce(static_cast<uint32_t>(ownDistrict->Get(DistrictField::force))) : nullptr;
    // A viceroy is asked at the time: the district's viceroy may change
    // before his succession (a governor decision the batch settles may
    // choose one).
    auto isViceroyNow = [&] { return ownForce ? ownDistrict->Get(DistrictField::viceroy) == me : p->IsViceroy(); };
    // Whether he rules, asked once: nothing before his succession changes a
    // force's ruler or his district (the governor and viceroy decisions, the
    // sworn-group hand-over and the tie clearing change neither).
    const bool isRuler = ownForce ? ownForce->Get(ForceField::ruler) == me : p->IsRuler();
    // A succession reads the governors: a batch settles the ones it deferred.
    if (index && (isRuler || isViceroyNow())) index->SettleGovernors();
    // 1-2. Nobody keeps a tie to him.
    ReassignSwornGroupHead(db, officer);
    if (index && index->TiesCleared(officer)) {
        // The batch has cleared every tie naming him already.
    } else if (index) {
        for (const int32_t id : index->TieReferrers(officer))
            if (id != officer)
                if (CPerson* other = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id))) ClearTies(*other, officer);
    } else {
        for (int32_t id = 0; id < kPersonCount; ++id) {
            if (id == officer) continue;
            if (CPerson* other = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id))) ClearTies(*other, officer);
        }
    }
    // 3. The ruler's succession.
    const int32_t forceId = ownForce ? ownDistrict->Get(DistrictField::force) : p->GetForceId();
    CForce* force = FindForce(db, forceId);
    // (His foreign force is read only for a ruler: nothing else reads it.)
    const int32_t foreignId = isRuler ? p->GetForeignForceId() : -1;
    CForeignerForce* foreign = isRuler ? ForeignForce(db, foreignId) : nullptr;
    const bool wasRuler = (force || foreign) && isRuler;
    const bool wasViceroy = !wasRuler && isViceroyNow();
    bool failed = false;
    if (wasRuler) {
        // A named heir rules only when he could have been listed as one: a
        // serving officer of the force (of the tribe, without a force) other
        // than the one who leaves. One dead, captured, free or serving another
        // force leaves the succession to its ordinary order.
        if (successor != -1)
            if (const CPerson* named = FindPerson(db, successor);
                named && (successor == officer || !IsFitHeir(*named, force ? forceId : -1, foreignId)))
                successor = -1;
        if (successor == -1) {
            if (force && force->Get(ForceField::isPlayer)) {
                successor = ChooseRulerSuccessor(db, officer, forceId);
            } else {
                const auto excluded = ExcludeOnly(officer);
                std::array<int32_t, 1> first{-1};
                const int32_t n = force ? ListRulerSuccessors(db, forceId, excluded, first)
                                        : ListForeignRulerSuccessors(db, foreignId, excluded, first);
                successor = n > 0 ? first[0] : -1;
                CPerson* heir = db.GetPersonElement().GetPerson(static_cast<uint32_t>(std::max(successor, 0)));
                // A tribe's dead special officer comes back to rule it. His death took
                // him out of the tribe's district: he comes back into it (the district
                // of the ruler he follows), serving in its foreign city.
                const int32_t tribeDistrict = heir && heir->GetForeignForceId() >= 0
                                                  ? heir->Get(PersonField::foreignDistrict)
                                                  : (!force && foreign ? p->Get(PersonField::foreignDistrict) : -1);
                if (successor >= kFirstTribeSpecial && successor <= kLastTribeSpecial && heir && heir->IsDead() &&
                    tribeDistrict >= 0 && tribeDistrict <= 5) {
                    const int32_t fc = ForeignCityOfDistrict(db, tribeDistrict);
                    heir->Set(PersonField::status, 0);
                    heir->Set(PersonField::foreignDistrict, tribeDistrict);
                    SetOfficerStatus(db, successor, 3, fc >= 0 ? PlaceCode::kForeignCity + fc : -1, 1);
                }
            }
            failed = successor < 0;
        }
        CPerson* heir = failed ? nullptr : FindPerson(db, successor);
        if (!heir) failed = true;
        if (!failed) {
            SettleDeferredDistricts(db);  // the ruler and the viceroys change below
            if (force) SetForceRuler(*force, successor);
            if (foreign) foreign->Set(ForceField::ruler, successor);
            if (!quiet) {
                if (force && force->Get(ForceField::isPlayer)) {
                    ShowRuleRequestBySpeaker(db,
                                             RuleRequest(kMessagePlayerHeir)
                                                 .Tag(RecordKind::Person, successor, 0)
                                                 .Tag(RecordKind::Person, officer, 1)
                                                 .Tag(RecordKind::Person, officer, 2),
                                             successor);
                } else {
                    ShowRuleRequest(db, RuleRequest(kMessageRulerSucceeded)
                                            .Tag(RecordKind::Person, successor, 0)
                                            .Tag(RecordKind::Person, officer, 1));
                }
            }
            const int32_t heirForce = heir->GetForceId();
            std::array<int32_t, kOwnedItemRoom> owned{};
            const int32_t n = ListOwnedItems(db, officer, owned);
            for (int32_t i = 0; i < n; ++i) ResetItemOwner(db, -1, heirForce, owned[static_cast<std::size_t>(i)], 0);
            SetPersonRank(db, *heir, p->Get(PersonField::courtRank) == FieldNoneValue(PersonField::courtRank)
                                         ? -1
                                         : p->Get(PersonField::courtRank),
                          keepRankEffects);
            if (force) SetForceRuler(*force, successor);
            if (foreign) foreign->Set(ForceField::ruler, successor);
            if (const CForce* hf = FindForce(db, heirForce)) {
                const std::string name = p->GetFullName();
                RecordRecollection(db, kRecollectionSuccession, heirForce, GetOfficerCityId(db, successor), successor,
                                   hf->Get(ForceField::isPlayer), 0, name.c_str(), nullptr, nullptr);
            }
            TakePosts(db, *heir);
        }
    } else if (wasViceroy) {
        // 4. A viceroy's district finds a successor among its officers.
        const int32_t districtId = p->Get(PersonField::district);
        const auto excluded = ExcludeOnly(officer);
        const int32_t next = PickDistrictSuccessor(db, districtId, excluded);
        const bool tell = !quiet && p->IsInPlayerForce();
        if (CPerson* heir = FindPerson(db, next)) {
            SettleDeferredDistricts(db);  // the viceroy changes below
            if (tell)
                ShowRuleRequest(db, RuleRequest(kMessageViceroySucceeded)
                                        .Tag(RecordKind::Person, next, 0)
                                        .Tag(RecordKind::Person, officer, 1));
            CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(heir->Get(PersonField::district)));
            if (d && d->IsValid()) d->Set(DistrictField::viceroy, next);
            if (CCity* c = FindCity(db, GetOfficerCityId(db, next))) SetCityGovernor(*c, next);
        } else if (tell) {
            ShowRuleRequest(db, RuleRequest(kMessageViceroyNotSucceeded).Tag(RecordKind::Person, officer, 0));
        }
    }
    // A succession reaches far beyond this officer: a running batch indexes anew.
    if (index && (wasRuler || wasViceroy)) index->Rebuild();
    // 5. His unit ends; an army he marches with goes on without him.
    TakeOfficerOutOfArmy(db, officer, quiet || failed ? 1 : 0);
    bool disbanded = false;
    if (CActionUnit* unit = p->GetActionUnit(); unit && unit->InUse()) {
        RuleDisbandActionUnit(db, unit->GetIndex(), quiet || failed ? 1 : 0);
        disbanded = true;
    }
    // 6-7. His own ties, then his death.
    // (Each as its clamping setter would, from the record in hand: the
    // setters look the record up again after every write.)
    if (uint8_t* record = p->Record()) {
        using namespace PersonField;
        for (int k = 0; k < spouses.count; ++k) StoreFieldBits<spouses>(record, ClampFieldValue(spouses, -1), k);
        StoreFieldBits<swornGroup>(record, ClampFieldValue(swornGroup, -1));
        StoreFieldBits<stipend>(record, ClampFieldValue(stipend, 0));
        StoreFieldBits<refusedForce>(record, ClampFieldValue(refusedForce, -1));
    }
    // An officer without a post or a unit dies in the batch's direct steps.
    const bool direct = index && !isRuler && !wasRuler && !wasViceroy && !p->HasActionUnit() &&
                        EndServingOfficerInBatch(db, *index, *p, officer);
    if (!direct) {
        SetOfficerStatus(db, officer, 5, -1, 0);
        ChangeOfficerDistrict(db, officer, -1, 0, 0, -1);
    }
    // A ruler's end may end his force next: the lists are complete before.
    if (wasRuler || wasViceroy) SettleDeferredDistricts(db);
    // A list whose rebuild waits gets the ruler's district first from it.
    // (After the direct steps alone, with no succession or unit before them,
    // nothing since the look-up above has changed a ruler, which is what
    // makes a force valid: the force found there is the one found now.)
    CForce* const now = direct && !disbanded ? force : FindForce(db, forceId);
    if (now && !now->DistrictsStale()) now->PutRulerDistrictFirst();
    // A ruler without an heir does not stay in place dead: his force ends
    // (a foreign tribe is left without a ruler).
    if (wasRuler && failed) {
        if (force && force->IsValid() && force->Get(ForceField::ruler) == officer) EndForce(db, forceId, quiet);
        if (foreign && foreign->Get(ForceField::ruler) == officer) foreign->Set(ForceField::ruler, -1);
        if (index) index->Rebuild();
    }
}
