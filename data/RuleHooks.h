// Rule operations that the database records and the rules of this layer call
// but that belong to rule modules built above them (city rosters, district
// captive lists, officer moves, action-unit cargo and disbanding, the person
// sort, the encyclopedia step, force and city queries, officer values).
//
// Each operation is one function pointer. The owner installs its function at
// start-up. A call to an operation that has not been installed does not
// pretend: it is reported (an error line in the log, then the missing-hook
// handler, which tests turn into a failure) and the caller receives the
// neutral value stated next to the operation.
#pragma once

#include <cstdint>
#include <span>

class CActionUnit;
class CCity;
class CDistrict;
class CForce;
class CGameData;
class CHouseDesign;
class CPerson;

// One key of a person sort: the key number and its direction.
struct PersonSortKey {
    int32_t key = 0;
    bool ascending = true;
};

struct RuleHooks {
    // --- city rosters (serving officers) and foreign-city rosters ------------
    void (*addOfficerToCity)(CPerson& officer, CCity& city, int32_t quiet) = nullptr;
    void (*removeOfficerFromCity)(CPerson& officer, CCity& city, int32_t quiet) = nullptr;
    void (*addPersonToForeignCity)(CPerson& person, int32_t foreignCity) = nullptr;
    void (*removePersonFromForeignCity)(CPerson& person, int32_t foreignCity) = nullptr;

    // --- a district's list of its officers held captive elsewhere -------------
    void (*addCapturedOfficer)(CDistrict& district, int32_t officer) = nullptr;
    void (*removeCapturedOfficer)(CDistrict& district, int32_t officer) = nullptr;

    // --- officer moves and action units ----------------------------------------
    // status -1 keeps his status; place -1 keeps his place.
    void (*moveOfficer)(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place,
                        int32_t quiet, int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict) = nullptr;
    // The AI's cargo bookkeeping of a unit (adding 1 at set-up, 0 at release).
    void (*trackUnitCargo)(CGameData& db, const CActionUnit& unit, int32_t adding) = nullptr;
    void (*disbandActionUnit)(CGameData& db, int32_t unitId, int32_t quiet) = nullptr;

    // --- person sort ----------------------------------------------------------------
    // The free per-officer sort value that one of the person keys reads.
    void (*setPersonSortKey)(CGameData& db, int32_t value, int32_t officer) = nullptr;
    // Sets every officer's free sort value to 0 at once (the same as
    // setPersonSortKey(0) for each officer; without it that loop runs).
    void (*clearPersonSortKeys)(CGameData& db) = nullptr;
    // Sorts officer ids in place by up to three keys (stable).
    void (*sortPersonList)(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) = nullptr;

    // --- encyclopedia ---------------------------------------------------------------
    void (*updatePersonDictionary)(CGameData& db, int32_t force) = nullptr;

    // --- force queries (neutral value 0) --------------------------------------------
    int32_t (*forceTechValue)(const CForce& force, int32_t index) = nullptr;
    // The force's fame (0-9999).
    int32_t (*forceLevel)(const CForce& force) = nullptr;
    int32_t (*forceCityCount)(const CForce& force) = nullptr;
    // The player-controlled force, -1 for none (neutral value -1).
    int32_t (*playerForceId)(CGameData& db) = nullptr;

    // --- officer values (neutral value 0); the skill test is CPerson::HasSkill --------
    int32_t (*officerStatValue)(const CPerson& officer, const CHouseDesign& design) = nullptr;

    // --- city queries (neutral value 0 / false) ---------------------------------------
    bool (*cityCanUseTech)(const CCity& city, int32_t tech) = nullptr;
    // The room left under the maximum of district gold (0), food (1), city troops (2).
    int32_t (*cityHeadroom)(const CCity& city, int32_t kind) = nullptr;
    // An active top-level facility of the product kind in the city.
    bool (*cityHasActiveFacilityKind)(const CCity& city, int32_t kind) = nullptr;
    // Amount of a city goods type 0-6 with its maximum and the city technology
    // that unlocks its production (-1 none); either out pointer may be null.
    int32_t (*cityResource)(const CCity& city, int32_t type, int32_t* techId, int32_t* maximum) = nullptr;
    // The officers of the city who pass the command eligibility filter (out may
    // be empty to count only); returns the count.
    int32_t (*listCityOfficers)(const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                                int32_t excludeKinds7And8, int32_t excludeKind3) = nullptr;
};

// The operations in use.
RuleHooks& GetRuleHooks();
// Installs a whole set; returns the previous one.
RuleHooks SetRuleHooks(const RuleHooks& hooks);

// What happens when an operation that is not installed is called: the name is
// written to the error log, then the handler runs (tests install one that
// fails the test). Returns the previous handler.
using MissingRuleHookHandler = void (*)(const char* operation);
MissingRuleHookHandler SetMissingRuleHookHandler(MissingRuleHookHandler handler);
void ReportMissingRuleHook(const char* operation);
// Number of missing-operation reports since the program started.
uint32_t CountMissingRuleHooks();

// --- the calls the rules make (each reports a missing operation) -------------------
void RuleAddOfficerToCity(CPerson& officer, CCity& city, int32_t quiet);
void RuleRemoveOfficerFromCity(CPerson& officer, CCity& city, int32_t quiet);
void RuleAddPersonToForeignCity(CPerson& person, int32_t foreignCity);
void RuleRemovePersonFromForeignCity(CPerson& person, int32_t foreignCity);
void RuleAddCapturedOfficer(CDistrict& district, int32_t officer);
void RuleRemoveCapturedOfficer(CDistrict& district, int32_t officer);
void RuleMoveOfficer(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                     int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict);
void RuleTrackUnitCargo(CGameData& db, const CActionUnit& unit, int32_t adding);
void RuleDisbandActionUnit(CGameData& db, int32_t unitId, int32_t quiet);
void RuleSetPersonSortKey(CGameData& db, int32_t value, int32_t officer);
// Every officer's free sort value to 0: the bulk hook when installed, else
// RuleSetPersonSortKey for each officer id.
void RuleClearPersonSortKeys(CGameData& db);
void RuleSortPersonList(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys);
void RuleUpdatePersonDictionary(CGameData& db, int32_t force);
int32_t RuleForceTechValue(const CForce& force, int32_t index);
int32_t RuleForceLevel(const CForce& force);
int32_t RuleForceCityCount(const CForce& force);
int32_t RulePlayerForceId(CGameData& db);
int32_t RuleOfficerStatValue(const CPerson& officer, const CHouseDesign& design);
bool RuleCityCanUseTech(const CCity& city, int32_t tech);
int32_t RuleCityHeadroom(const CCity& city, int32_t kind);
bool RuleCityHasActiveFacilityKind(const CCity& city, int32_t kind);
int32_t RuleCityResource(const CCity& city, int32_t type, int32_t* techId, int32_t* maximum);
int32_t RuleListCityOfficers(const CCity& city, std::span<int32_t> out, int32_t allowKind6, int32_t excludeKinds7And8,
                             int32_t excludeKind3);

// Keeps the operations in use and the missing-hook handler, and puts both back
// when it ends (tests install fakes inside one).
class CRuleHookScope {
public:
    CRuleHookScope();
    ~CRuleHookScope();
    CRuleHookScope(const CRuleHookScope&) = delete;
    CRuleHookScope& operator=(const CRuleHookScope&) = delete;

private:
    RuleHooks hooks_;
    MissingRuleHookHandler handler_;
};
