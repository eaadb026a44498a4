/*
 * Forwards rule operations to whichever functions are installed in one shared table of pointers.
 * When the pointer for a call is null, the call is counted, logged and passed to an optional
 * handler, and a caller that expects a result gets a neutral value. Clearing the sort keys is the
 * exception, since it falls back to a loop over another operation. The table and the handler can
 * each be swapped, and a scope object saves both and puts them back.
 */
#include "data/RuleHooks.h"

#include "data/records/Person.h"
#include "frame/system/Log.h"

namespace {
RuleHooks g_hooks;
MissingRuleHookHandler g_handler = nullptr;
uint32_t g_missing = 0;

// Calls the installed operation, or reports it and gives the neutral value.
template <class R, class Fn, class... Args>
R Call(Fn fn, const char* name, R neutral, Args&&... args) {
    // The cast forwards the arguments unchanged, so references and out pointers reach the
    // installed function as the caller passed them.
    if (fn) return fn(static_cast<Args&&>(args)...);
    ReportMissingRuleHook(name);
    return neutral;
}
template <class Fn, class... Args>
void CallVoid(Fn fn, const char* name, Args&&... args) {
    if (fn) fn(static_cast<Args&&>(args)...);
    else ReportMissingRuleHook(name);
}
}  // namespace

RuleHooks& GetRuleHooks() { return g_hooks; }

// Null pointers in the new set uninstall their operations, as nothing is merged with the old set.
// To replace one operation, change it through GetRuleHooks.
RuleHooks SetRuleHooks(const RuleHooks& hooks) {
    const RuleHooks old = g_hooks;
    g_hooks = hooks;
    return old;
}

MissingRuleHookHandler SetMissingRuleHookHandler(MissingRuleHookHandler handler) {
    const MissingRuleHookHandler old = g_handler;
    g_handler = handler;
    return old;
}

void ReportMissingRuleHook(const char* operation) {
    // Counting and logging come before the handler, so both have happened even if a test handler
    // throws.
    ++g_missing;
    GetErrLog().Writef("rule operation %s is not available\n", operation ? operation : "?");
    if (g_handler) g_handler(operation ? operation : "?");
}

uint32_t CountMissingRuleHooks() { return g_missing; }

void RuleAddOfficerToCity(CPerson& officer, CCity& city, int32_t quiet) {
    CallVoid(g_hooks.addOfficerToCity, "AddOfficerToCity", officer, city, quiet);
}
void RuleRemoveOfficerFromCity(CPerson& officer, CCity& city, int32_t quiet) {
    CallVoid(g_hooks.removeOfficerFromCity, "RemoveOfficerFromCity", officer, city, quiet);
}
void RuleAddPersonToForeignCity(CPerson& person, int32_t foreignCity) {
    CallVoid(g_hooks.addPersonToForeignCity, "AddPersonToForeignCity", person, foreignCity);
}
void RuleRemovePersonFromForeignCity(CPerson& person, int32_t foreignCity) {
    CallVoid(g_hooks.removePersonFromForeignCity, "RemovePersonFromForeignCity", person, foreignCity);
}
void RuleAddCapturedOfficer(CDistrict& district, int32_t officer) {
    CallVoid(g_hooks.addCapturedOfficer, "CDistrict::AddCapturedOfficer", district, officer);
}
void RuleRemoveCapturedOfficer(CDistrict& district, int32_t officer) {
    CallVoid(g_hooks.removeCapturedOfficer, "CDistrict::RemoveCapturedOfficer", district, officer);
}
void RuleMoveOfficer(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                     int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict) {
    CallVoid(g_hooks.moveOfficer, "MoveOfficer", db, status, officer, district, place, quiet, disbandQuiet, noNews,
             foreignDistrict);
}
void RuleTrackUnitCargo(CGameData& db, const CActionUnit& unit, int32_t adding) {
    CallVoid(g_hooks.trackUnitCargo, "TrackUnitCargo", db, unit, adding);
}
void RuleDisbandActionUnit(CGameData& db, int32_t unitId, int32_t quiet) {
    CallVoid(g_hooks.disbandActionUnit, "DisbandActionUnit", db, unitId, quiet);
}
void RuleSetPersonSortKey(CGameData& db, int32_t value, int32_t officer) {
    CallVoid(g_hooks.setPersonSortKey, "SetPersonSortKey", db, value, officer);
}
void RuleClearPersonSortKeys(CGameData& db) {
    // Tested directly because a missing bulk hook is not an error. If setPersonSortKey is missing
    // too, the loop makes one report per person id, raising the count by kPersonCount.
    if (g_hooks.clearPersonSortKeys) {
        g_hooks.clearPersonSortKeys(db);
        return;
    }
    for (int32_t id = 0; id < kPersonCount; ++id) RuleSetPersonSortKey(db, 0, id);
}
void RuleSortPersonList(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
    CallVoid(g_hooks.sortPersonList, "SortPersonList", db, ids, keys);
}
void RuleUpdatePersonDictionary(CGameData& db, int32_t force) {
    CallVoid(g_hooks.updatePersonDictionary, "UpdatePersonDictionary", db, force);
}
int32_t RuleForceTechValue(const CForce& force, int32_t index) {
    return Call<int32_t>(g_hooks.forceTechValue, "CForce::GetTechValue", 0, force, index);
}
int32_t RuleForceLevel(const CForce& force) {
    return Call<int32_t>(g_hooks.forceLevel, "CForce::ComputeLevel", 0, force);
}
int32_t RuleForceCityCount(const CForce& force) {
    return Call<int32_t>(g_hooks.forceCityCount, "CForce::CountCities", 0, force);
}
// The neutral value is -1 rather than 0, since 0 is an index into the force table and would read
// as a real force.
int32_t RulePlayerForceId(CGameData& db) { return Call<int32_t>(g_hooks.playerForceId, "GetPlayerForceId", -1, db); }
int32_t RuleOfficerStatValue(const CPerson& officer, const CHouseDesign& design) {
    return Call<int32_t>(g_hooks.officerStatValue, "GetOfficerStatValue", 0, officer, design);
}
bool RuleCityCanUseTech(const CCity& city, int32_t tech) {
    return Call<bool>(g_hooks.cityCanUseTech, "CCity::CanUseCityTech", false, city, tech);
}
int32_t RuleCityHeadroom(const CCity& city, int32_t kind) {
    return Call<int32_t>(g_hooks.cityHeadroom, "CCity::GetHeadroom", 0, city, kind);
}
bool RuleCityHasActiveFacilityKind(const CCity& city, int32_t kind) {
    return Call<bool>(g_hooks.cityHasActiveFacilityKind, "CCity::HasActiveFacilityKind", false, city, kind);
}
int32_t RuleCityResource(const CCity& city, int32_t type, int32_t* techId, int32_t* maximum) {
    // Call supplies only the return value, so the outputs are filled here first; otherwise a
    // caller would read whatever its variables held. With the hook installed they are left for it
    // to write.
    if (!g_hooks.cityResource) {
        if (techId) *techId = -1;
        if (maximum) *maximum = 0;
    }
    return Call<int32_t>(g_hooks.cityResource, "CCity::GetResource", 0, city, type, techId, maximum);
}
int32_t RuleListCityOfficers(const CCity& city, std::span<int32_t> out, int32_t allowKind6, int32_t excludeKinds7And8,
                             int32_t excludeKind3) {
    // When the hook is missing, out is not written, so the returned count, not the size of out,
    // tells how many entries may be read.
    return Call<int32_t>(g_hooks.listCityOfficers, "ListCityOfficers", 0, city, out, allowKind6, excludeKinds7And8,
                         excludeKind3);
}

// Both are copied by value, so changes made inside the scope do not reach the saved set. Nested
// scopes restore in turn because the inner one ends first. The report count is not saved and keeps
// rising.
CRuleHookScope::CRuleHookScope() : hooks_(g_hooks), handler_(g_handler) {}

CRuleHookScope::~CRuleHookScope() {
    g_hooks = hooks_;
    g_handler = handler_;
}
