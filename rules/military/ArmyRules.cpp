// The army operations that move officers (through SetOfficerStatus), draw
// random numbers or announce: they live with the rules they use.
#include <algorithm>
#include <cstdint>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SeededRandom.h"

namespace {

constexpr int32_t kPlanArmyLoss = 22;
constexpr int32_t kMessageArmyLoss = 5170;

// Gives the officer his own status again at the city (back into the city).
void ReturnToCity(CGameData& db, int32_t officer, int32_t city, int32_t arg) {
    // A negative id is stopped before the cast to unsigned, so an empty leader or adjutant field
    // (-1) moves nobody.
    const CPerson* p = officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    if (p) SetOfficerStatus(db, officer, p->GetStatus(), city, arg);
}

// trunc(log10(v)) + 1 for v >= 1: the number of decimal digits.
int32_t DecimalDigits(int64_t v) {
    // Starts at 1 and adds one per division by ten: 250 becomes 25, then 2, which gives 3.
    // Anything below 10 gives 1.
    int32_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

bool IsPlayer(const CForce& f) { return f.Get(ForceField::isPlayer) != 0; }

}  // namespace

// Clears only the army's reference to the unit; the unit's soldiers and the army's leaderId stay
// as they are. With moveLeader 0 the caller has to place the officer himself, as
// TakeOfficerOutOfArmy does.
int32_t CGunzei::RemoveUnitAt(int32_t slot, int32_t arg, int32_t moveLeader) {
    if (slot < 0 || slot >= kArmyUnitSlots) return -1;
    CGameData& db = Db();
    if (moveLeader) {
        const int32_t u = GetUnitId(slot);
        const CButai* unit = u >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(u)) : nullptr;
        if (unit) ReturnToCity(db, unit->Get(ButaiField::leaderId), Get(GunzeiField::cityId), arg);
    }
    Set(GunzeiField::unitIds, -1, slot);
    return slot;
}

void CGunzei::RemoveAdjutant(int32_t moveOfficer) {
    // The officer has to be moved first, because his id is read from the field that the next step
    // clears.
    if (moveOfficer) ReturnToCity(Db(), Get(GunzeiField::adjutantId), Get(GunzeiField::cityId), 0);
    Set(GunzeiField::adjutantId, -1);
}

int32_t CGunzei::RemoveUnit(int32_t unitId, int32_t arg) {
    for (int s = 0; s < kArmyUnitSlots; ++s)
        if (GetUnitId(s) == unitId) return RemoveUnitAt(s, arg, 1);
    return -1;
}

// Officers go back through the army's cityId, which stays set throughout. The army leader gets no
// move of his own: he returns as the leader of one of the units. The goods counters are zeroed
// without reaching a city, so goods worth keeping have to be unloaded beforehand.
void CGunzei::Dissolve() {
    for (int s = 0; s < kArmyUnitSlots; ++s) RemoveUnitAt(s, 0, 1);
    RemoveAdjutant(1);
    Set(GunzeiField::leaderId, -1);
    for (int i = 0; i < GunzeiField::counters.count; ++i) Set(GunzeiField::counters, 0, i);
}

// Takes part of the army's reserve troops while its force is under plan 22 from at least one
// boosted source. k1 to k4 are force ids that only decide whether the player sees the message;
// they do not change the loss.
void CGunzei::ApplyPlan22Loss(int32_t cityId, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    CGameData& db = Db();
    // 1.
    const int32_t d = Get(GunzeiField::districtId);
    const CDistrict* district = d >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    const CForce* f = GetForce();
    const CCity* city = cityId >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    const int32_t m = Get(GunzeiField::reserveTroops);
    if (!district || !f || !city || m == 0) return;
    // 2.
    HisakuEffect effect;
    if (!f->IsUnderHisaku(kPlanArmyLoss, &effect) || effect.sourceCount == 0) return;
    // 3. The boosted appliers; the player's, else the one with most cities, is named.
    CForceElement& forces = db.GetForceElement();
    const CForce* chosen = nullptr;
    int32_t counted = 0;
    for (int32_t i = 0; i < effect.sourceCount; ++i) {
        const CForce* s = forces.GetForce(static_cast<uint32_t>(effect.sources[static_cast<std::size_t>(i)]));
        if (!s || s->Get(ForceField::hisakuBoosted) == 0) continue;
        ++counted;
        // A player's force replaces any earlier choice; another force replaces only a non-player
        // with strictly fewer cities, so the earlier source wins a tie.
        if (!chosen || IsPlayer(*s) || (!IsPlayer(*chosen) && RuleForceCityCount(*s) > RuleForceCityCount(*chosen)))
            chosen = s;
    }
    if (!chosen) return;
    // 4. A loss base of 0 takes nothing (its digit count has no meaning).
    const int64_t l = static_cast<int64_t>(m) * GetAdjustParamValue(844) / 100;
    // Integer division makes small reserves immune: were parameter 844 set to 10, 9 troops would
    // give 0 and lose nothing, while 50 would give 5.
    if (l <= 0) return;
    const int64_t r1 = SeededRandom(db, DecimalDigits(l), m, 0, 0, 0);
    const int64_t r2 = SeededRandom(db, 10, m, 0, 0, 0);
    const int64_t byRate = static_cast<int64_t>(m) * GetAdjustParamValue(848) / 100 + r2;
    // The smaller of the two estimates counts, held between 1 and m. With m 1000, byRate 80 and l
    // + r1 102, the loss is 80.
    const int32_t loss = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(m, std::min(byRate, l + r1)), 1));
    // 5.
    const int32_t player = RulePlayerForceId(db);
    // The loss below applies whether or not this message is shown.
    if (player >= 0 && (IsPlayer(*chosen) || player == k1 || player == k2 || player == k3 || player == k4)) {
        RuleMessage message;
        MakeArmyMessage(kMessageArmyLoss, &message, chosen->Get(ForceField::ruler), f->Get(ForceField::ruler), cityId,
                        counted, loss);
        ShowRuleMessage(db, message);
    }
    // 6.
    SubtractReserveTroops(loss);
}

RuleMessage* MakeArmyMessage(int32_t messageId, RuleMessage* request, int32_t firstPerson, int32_t secondPerson,
                             int32_t city, int32_t firstNumber, int32_t secondNumber) {
    if (!request) return nullptr;
    *request = RuleMessage(messageId);
    // Slots 0 and 1 keep the two persons apart, and the numbers go in the order given: for the
    // army loss, the count of boosted sources, then the soldiers lost.
    request->Tag(RecordKind::Person, firstPerson, 0)
        .Tag(RecordKind::Person, secondPerson, 1)
        .Tag(RecordKind::City, city, 0)
        .Number(firstNumber)
        .Number(secondNumber);
    return request;
}
