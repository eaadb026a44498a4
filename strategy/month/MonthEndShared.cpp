/*
 * Turns the month-end steps' chained messages into rule requests for the message service, and
 * answers their small questions about who holds a city and who is in it.
 */
#include "strategy/month/MonthEndShared.h"

#include <algorithm>

#include "data/GameData.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "ui/MessageService.h"

MonthMessage& MonthMessage::Record(RecordKind kind, int32_t id) {
    const auto k = static_cast<std::size_t>(kind) % slots_.size();
    // Person(7).Force(2).Person(9) tags person slot 0, force slot 0 and person slot 1, so the
    // order of calls must match the message text.
    request_.Tag(kind, id, slots_[k]++);
    return *this;
}

void MonthMessage::Show(CGameData& db) const { ShowRuleRequest(db, request_); }
void MonthMessage::Say(CGameData& db, int32_t speaker) const { ShowRuleRequestBySpeaker(db, request_, speaker); }
void MonthMessage::ShowWithPicture(CGameData& db, int32_t picture) const {
    ShowRuleRequestWithPicture(db, request_, picture);
}
int MonthMessage::Ask(CGameData& db) const { return AskRuleRequestYesNo(db, request_); }
int MonthMessage::AskBy(CGameData& db, int32_t speaker) const {
    return AskRuleRequestYesNoBySpeaker(db, request_, speaker);
}

int32_t ForceOfCity(CGameData& db, int32_t city) {
    if (city < 0 || city >= 40) return -1;
    const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city));
    return c ? c->GetForceId() : -1;
}

bool IsPlayerCity(const MonthEndContext& ctx, int32_t city) {
    // The playerId test comes first because in spectator mode it is -1, which would otherwise
    // match a city without a force.
    return ctx.playerId >= 0 && ForceOfCity(ctx.db, city) == ctx.playerId;
}

std::vector<int32_t> CityOfficerIds(const CCity& city, CityOfficerList list) {
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < city.GetOfficerCount(list); ++k)
        if (const CPerson* p = city.GetOfficer(list, k)) ids.push_back(p->GetId());
    // Sorting by id makes the result independent of the order in which officers joined the list.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool IsQuarterMonth(int32_t month) { return month == 0 || month == 3 || month == 6 || month == 9; }

