// CActionUnit::Arrive lives with the officer moves it ends in: the members
// enter the target city through SetOfficerStatus or the officer moves.
#include <algorithm>
#include <array>
#include <cstdint>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/OfficerStatus.h"

void CActionUnit::Arrive() {
    CGameData& db = Db();
    const int32_t target = Get(ActionUnitField::target);
    CCity* t = target >= 0 && target < kCityCount ? db.GetCityElement().GetCity(static_cast<uint32_t>(target)) : nullptr;
    if (!t) return;
    CCity* home = db.GetCityElement().GetCity(static_cast<uint32_t>(Get(ActionUnitField::homeCity)));

    // 2.-3. Troops (unless none) and every amount of 0 or more are delivered.
    const int32_t troops = Get(ActionUnitField::troops);
    if (troops >= 0) AddCityTroops(*t, troops);
    std::array<int32_t, kActionUnitAmountKinds> amounts{};
    GetAmounts(amounts);
    for (int k = 0; k < kActionUnitAmountKinds; ++k)
        if (amounts[static_cast<std::size_t>(k)] >= 0) t->AddAmount(k, amounts[static_cast<std::size_t>(k)]);

    // 4. A unit that turns back goes home empty.
    if (Get(ActionUnitField::turnBack) != 0) {
        const int32_t command = GetCommand();
        if (home && (command == kCommandTransport || command == kCommandReturn)) {
            if (troops > 0)
                home->SetPendingTroops(static_cast<int32_t>(
                    std::max<int64_t>(static_cast<int64_t>(home->GetPendingTroops()) - troops, INT32_MIN)));
            for (int k = 0; k < kActionUnitAmountKinds; ++k)
                if (amounts[static_cast<std::size_t>(k)] > 0) home->SubPendingAmount(amounts[static_cast<std::size_t>(k)], k);
        }
        Set(ActionUnitField::troops, 0);
        for (int k = 0; k < kActionUnitAmountKinds; ++k) SetAmount(0, k);
        TurnBack();
        return;
    }

    // 5. The members enter the target city.
    const int32_t targetDistrict = t->Get(CityField::district);
    const int32_t unitDistrict = Get(ActionUnitField::district);
    const bool otherDistrict = targetDistrict != (unitDistrict == 127 ? -1 : unitDistrict);
    for (int i = 0; i < kActionUnitMembers; ++i) {
        CPerson* p = GetMember(i);
        if (!p) continue;
        if (otherDistrict)
            RuleMoveOfficer(db, p->GetStatus(), p->GetId(), targetDistrict, target, 1, 0, 0, -1);
        else
            SetOfficerStatus(db, p->GetId(), p->GetStatus(), target, 1);
    }
    // 6.
    Release();
}
