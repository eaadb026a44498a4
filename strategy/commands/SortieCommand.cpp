#include "strategy/commands/SortieCommand.h"

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "strategy/commands/CommandReason.h"

int32_t CheckShutsujinCommand(CGameData& db, int32_t city, CommandReason* reason) {
    const CCity* c = FindCity(db, city);
    const CDistrict* district = c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
    if (!district) return 0;
    int32_t code = 0;
    if (CheckSortieAllowed(db, -1, city, &code, 0)) return 1;
    static constexpr int32_t kMessages[5] = {-1, 10641, 10642, 10643, 10644};
    if (code < 1 || code > 4) return 0;
    RuleRequest request(kMessages[code]);
    if (code == 3) request.Number(0, ScaleByForceRate(db, 1000, district->GetForceId(), 0, 0));
    if (code == 4) request.Number(0, 1000);
    if (reason) SetCommandReasonText(*reason, RuleRequestText(db, request).c_str());
    return 0;
}
