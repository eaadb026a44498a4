/*
 * Answers whether a city may send out a sortie or a punitive expedition and, if not, words the
 * reason. Both checks take the same path: the city's district is looked up, a rule from the
 * military checks allows the order or sets a code, and Refuse turns that code into text through a
 * six-entry message table. The two commands differ only in the rule they ask and the table they
 * pass.
 */
#include "strategy/commands/SortieCommand.h"

#include <array>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/sortie/SortieLaunch.h"

namespace {

// The refusal's text for reason codes 1-5 (-1: none); code 3 names 1000 at the force's
// rate and code 4 names 1000.
int32_t Refuse(CGameData& db, const CDistrict& district, int32_t code, const std::array<int32_t, 6>& messages,
               CommandReason* reason) {
    // The code indexes the table directly, so slot 0 is a filler. A slot of -1 ends here with the
    // reason left as it was; the sortie check has that for code 5.
    if (code < 1 || code > 5 || messages[static_cast<std::size_t>(code)] < 0) return 0;
    RuleRequest request(messages[static_cast<std::size_t>(code)]);
    if (code == 3) request.Number(0, ScaleByForceRate(db, 1000, district.GetForceId(), 0, 0));
    if (code == 4) request.Number(0, 1000);
    if (reason) SetCommandReasonText(*reason, RuleRequestText(db, request).c_str());
    return 0;
}

const CDistrict* CityDistrict(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
}

// Any tribe's army counts for the punitive check.
constexpr int32_t kAnyTribe = 6;

}  // namespace

int32_t CheckShutsujinCommand(CGameData& db, int32_t city, CommandReason* reason) {
    const CDistrict* district = CityDistrict(db, city);
    if (!district) return 0;
    int32_t code = 0;
    if (CheckSortieAllowed(db, -1, city, &code, 0)) return 1;
    return Refuse(db, *district, code, {-1, 10641, 10642, 10643, 10644, -1}, reason);
}

int32_t CheckToubatsuCommand(CGameData& db, int32_t city, CommandReason* reason) {
    const CDistrict* district = CityDistrict(db, city);
    if (!district) return 0;
    int32_t code = 0;
    if (CheckForeignSortieAllowed(db, city, &code, kAnyTribe, kSortieIntercept)) return 1;
    return Refuse(db, *district, code, {-1, kPunitiveNoArmy, 10642, 10643, 10644, kPunitiveAlreadySent}, reason);
}
