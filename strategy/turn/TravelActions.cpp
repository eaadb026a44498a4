// Moves, returns, transports and diplomatic missions: units that count their
// turns down and act at their target, and the arrival reports they fill.
#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "graphics/text/EnumNames.h"
#include "sound/SoundService.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/CommandActionsShared.h"
#include "strategy/turn/NegotiationOperations.h"

using namespace command_actions;

namespace {

// Serves both as the speaker and as the first person tag of the lines no reporter speaks.
constexpr int32_t kNarrator = 1350;
constexpr int32_t kMessageMissionTargetGone = 10137;

struct ReportLine {
    int sound;
    int32_t message;
    bool byReporter;  // spoken by the reporting officer (else by the narrator, with the city list)
};
// Indexed like the report's records: 0 and 1 are arrivals, 2 and 3 broken-off trips. The even
// entry of each pair is the ruler's record, the odd one everybody else's, so the order here must
// match the choice in Add.
constexpr std::array<ReportLine, 4> kMoveLines = {{{29, 10116, true}, {29, 10117, false}, {22, 10118, true},
                                                   {22, 10124, false}}};
constexpr std::array<ReportLine, 4> kTransportLines = {{{28, 10133, true}, {28, 10134, false}, {22, 10135, true},
                                                        {22, 10136, false}}};

// The city of the unit's target code, null when it names none.
CCity* TargetCity(CGameData& db, const CActionUnit& unit) {
    const int32_t t = TargetOf(unit);
    return t >= 0 && t < kCityCount ? CityOf(db, t) : nullptr;
}

// A null city, the field's none value and a negative number all become -1, so callers can compare
// two districts directly; two cities without a district compare as equal.
int32_t CityDistrict(const CCity* city) {
    if (!city) return -1;
    const int32_t d = city->Get(CityField::district);
    return IsFieldNone(CityField::district, d) || d < 0 ? -1 : d;
}

// The origin: the leader's city (a member stands for his unit's origin).
int32_t OriginCity(const CActionUnit& unit, const CPerson& leader) {
    const int32_t c = leader.GetCityId();
    return c >= 0 ? c : unit.Get(ActionUnitField::homeCity);
}

// The null and range tests come first because GetDistance is called on the target with the origin
// as its argument. A negative distance means no road.
bool NoRoad(const CCity* target, int32_t origin) {
    return !target || origin < 0 || origin >= kCityCount || target->GetDistance(origin) < 0;
}

// The ends of a move or a transport: the leader, the city he sets out from
// and the target city (null when the target code names none).
struct Trip {
    // ExecuteMove and ExecuteTransport unpack this struct by position, so reordering the fields
    // would silently swap leaderId, origin and targetId there.
    CPerson* leader = nullptr;
    int32_t leaderId = -1;
    int32_t origin = -1;
    CCity* target = nullptr;
    int32_t targetId = -1;
};
// A unit without a leader is cancelled; its trip has no leader.
Trip StartTrip(CGameData& db, CActionUnit& unit) {
    Trip trip;
    trip.leader = unit.GetLeader();
    if (!trip.leader) {
        CancelUnit(db, unit);
        return trip;
    }
    trip.leaderId = trip.leader->GetId();
    trip.origin = OriginCity(unit, *trip.leader);
    trip.target = TargetCity(db, unit);
    trip.targetId = trip.target ? trip.target->GetId() : -1;
    return trip;
}

// Troops then the seven amounts, none counting 0.
std::array<int32_t, 8> Loads(const CActionUnit& unit) {
    std::array<int32_t, 8> loads{};
    loads[0] = std::max(0, unit.Get(ActionUnitField::troops));
    // Amount k lands in entry k + 1, behind the troops: amount 2 goes to loads[3]. Add reads the
    // entries back with the same shift.
    for (int k = 0; k < kActionUnitAmountKinds; ++k) loads[static_cast<std::size_t>(k) + 1] = std::max(0, unit.GetAmount(k));
    return loads;
}

}  // namespace

// --- arrival reports ------------------------------------------------------------------------------

void ArrivalReport::Reset() {
    // With -1 here Show says nothing, and the next recorded trip chooses the reporter again.
    officer_ = -1;
    records_.fill(ArrivalRecord{});
}

// Books one officer's trip into one of four records. A trip without a valid city is dropped here,
// so a unit broken off because its target names no city leaves no report. The range test also
// protects the index into seen.
void ArrivalReport::Add(CGameData& db, int32_t officer, int32_t city, bool failed, std::span<const int32_t> loads) {
    const CPerson* p = PersonOf(db, officer);
    if (!p || city < 0 || city >= kCityCount) return;
    // Choosing the record.
    int index = 0;
    if (p->IsRuler())
        index = failed ? 2 : 0;
    else {
        // An officer who is not a ruler joins the leading record only if it is already open and
        // its first city is his own; otherwise he goes to the one after it. For a broken-off trip
        // to city 7, that is record 2 when record 2 starts with city 7, else record 3.
        const int lead = failed ? 2 : 0;
        const ArrivalRecord& head = records_[static_cast<std::size_t>(lead)];
        index = head.inUse && head.cities[0] == city ? lead : lead + 1;
    }
    // The reporter is the ruler of the first officer recorded, and later arrivals do not replace
    // him.
    if (officer_ == -1) officer_ = p->GetRulerId();
    ArrivalRecord& r = records_[static_cast<std::size_t>(index)];
    // Adding to the record.
    int slot = 0;
    // Stops at the city's own slot or at the first free one. Arrivals at cities 5, 9 and 5 give
    // slot 0 city 5 with count 2 and slot 1 city 9 with count 1: two distinct cities, three
    // officers.
    while (slot < 4 && r.cities[static_cast<std::size_t>(slot)] != -1 && r.cities[static_cast<std::size_t>(slot)] != city)
        ++slot;
    uint8_t& seen = r.seen[static_cast<std::size_t>(city)];
    // All four slots hold other cities. The city gets no count of its own, but seen makes it raise
    // distinctCities just once however many officers reach it.
    if (slot == 4) {
        if (!seen) ++r.distinctCities;
        seen = 1;
        ++r.officers;
        return;
    }
    if (r.cities[static_cast<std::size_t>(slot)] == -1) {
        r.cities[static_cast<std::size_t>(slot)] = city;
        seen = 1;
        ++r.distinctCities;
    }
    ++r.counts[static_cast<std::size_t>(slot)];
    ++r.officers;
    // Moves pass no loads, and the size test keeps the eight reads inside the span.
    if (transport_ && loads.size() >= 8) {
        r.troops += loads[0];
        for (std::size_t k = 0; k < 7; ++k) r.amounts[k] += loads[k + 1];
    }
    // The officer who opens the record stays its firstOfficer, whom the narrator's line names.
    if (!r.inUse) {
        r.inUse = 1;
        r.firstOfficer = officer;
    }
}

void ArrivalReport::Show(CGameData& db) const {
    if (officer_ == -1) return;
    const std::array<ReportLine, 4>& lines = transport_ ? kTransportLines : kMoveLines;
    for (std::size_t i = 0; i < 4; ++i) {
        const ArrivalRecord& r = records_[i];
        if (!r.inUse) continue;
        const ReportLine& line = lines[i];
        RuleRequest request(line.message);
        int32_t speaker = officer_;
        if (line.byReporter) {
            request.Tag(RecordKind::Person, officer_, 0).Tag(RecordKind::Person, officer_, 1);
            request.Tag(RecordKind::City, r.cities[0], 0).Number(0, r.counts[0]);
            // Only the ruler's completed transport lists its cargo. With amounts 0, 300, 0, 50, 0,
            // 0, 0 the line gets kinds 2 and the name of kind 1, the first one present. The troop
            // total is capped to fit the request's 32-bit number.
            if (transport_ && i == 0) {
                int32_t kinds = 0;
                int first = -1;
                for (std::size_t k = 0; k < r.amounts.size(); ++k)
                    if (r.amounts[k] >= 1) {
                        if (first < 0) first = static_cast<int>(k);
                        ++kinds;
                    }
                request.Number(1, static_cast<int32_t>(std::min<int64_t>(r.troops, INT32_MAX))).Number(2, kinds);
                if (first >= 0) request.Text(0, GetSpecialTroopName(first));
            }
        } else {
            speaker = kNarrator;
            request.Tag(RecordKind::Person, kNarrator, 0)
                .Tag(RecordKind::Person, officer_, 1)
                .Tag(RecordKind::Person, r.firstOfficer, 2);
            // The line names three cities at most, though a record keeps four; the totals added
            // after the loop cover the rest.
            for (int c = 0; c < 3; ++c) {
                request.Tag(RecordKind::City, r.cities[static_cast<std::size_t>(c)], c);
                request.Number(c, r.counts[static_cast<std::size_t>(c)]);
            }
            request.Number(3, r.distinctCities).Number(4, r.officers);
        }
        PlaySound(line.sound);
        SayById(db, request, speaker);
    }
}

// --- moves, returns and transports ---------------------------------------------------------------------

int32_t ExecuteMove(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap*) {
    const auto [leader, leaderId, origin, target, targetId] = StartTrip(db, unit);
    if (!leader) return kCommandNothing;
    const int32_t fromDistrict = CityDistrict(CityOf(db, origin));
    const int32_t toDistrict = CityDistrict(target);
    // Tested on every run before the countdown, so a road lost on the way breaks the move off at
    // once. A viceroy may only move within his own district.
    if (NoRoad(target, origin) || (leader->IsViceroy() && fromDistrict != toDistrict)) {
        // A broken-off trip is reported by the unit's own district, while an arrival is reported
        // when either end lies in the player ruler's district.
        if (IsPlayerRulerDistrict(db, unit.Get(ActionUnitField::district)))
            table.moveReport.Add(db, leaderId, targetId, true);
        unit.TurnBack();
        return kCommandBrokenOff;
    }
    CountDownDelay(unit);
    // Read after the countdown, so a unit whose count reaches 0 in this call arrives in the same
    // call.
    if (unit.Get(ActionUnitField::turnsLeft) > 0) return kCommandUnderWay;
    if (IsPlayerRulerDistrict(db, fromDistrict) || IsPlayerRulerDistrict(db, toDistrict))
        table.moveReport.Add(db, leaderId, targetId, false);
    unit.Arrive();
    return kCommandDone;
}

int32_t ExecuteReturn(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap*) {
    CPerson* leader = unit.GetLeader();
    if (!leader) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    const int32_t origin = unit.Get(ActionUnitField::homeCity);
    const int32_t target = TargetOf(unit);
    // A return is valid only while the target is still the unit's home city; unlike a move, it
    // needs no road.
    if (target != origin || !CityOf(db, target)) {
        unit.TurnBack();
        return kCommandBrokenOff;
    }
    CountDownDelay(unit);
    if (unit.Get(ActionUnitField::turnsLeft) > 0) return kCommandUnderWay;
    if (IsPlayerRulerDistrict(db, CityDistrict(CityOf(db, origin))))
        table.moveReport.Add(db, leader->GetId(), target, false);
    unit.Arrive();
    return kCommandDone;
}

int32_t ExecuteTransport(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap*) {
    const auto [leader, leaderId, origin, target, targetId] = StartTrip(db, unit);
    if (!leader) return kCommandNothing;
    // Copied out before TurnBack or Arrive changes the unit, so the report has the cargo as it
    // travelled.
    const std::array<int32_t, 8> loads = Loads(unit);
    if (NoRoad(target, origin)) {
        if (IsPlayerRulerDistrict(db, unit.Get(ActionUnitField::district)))
            table.transportReport.Add(db, leaderId, targetId, true, loads);
        unit.TurnBack();
        return kCommandBrokenOff;
    }
    CountDownDelay(unit);
    if (unit.Get(ActionUnitField::turnsLeft) > 0) return kCommandUnderWay;
    const int32_t fromDistrict = CityDistrict(CityOf(db, origin));
    const int32_t toDistrict = CityDistrict(target);
    // A viceroy's transport into another district is not broken off as his move would be: it runs
    // its full time, and the flag is set before Arrive.
    if (leader->IsViceroy() && fromDistrict != toDistrict) unit.Set(ActionUnitField::turnBack, 1);
    if (IsPlayerRulerDistrict(db, fromDistrict) || IsPlayerRulerDistrict(db, toDistrict))
        table.transportReport.Add(db, leaderId, targetId, false, loads);
    unit.Arrive();
    return kCommandDone;
}

// --- diplomatic missions ------------------------------------------------------------------------------

int32_t ExecuteDiplomaticMission(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map) {
    // The target is read as a force first, and a foreign tribe is looked up only when that finds
    // none. A tribe record that is not valid counts as no target.
    const int32_t code = TargetOf(unit);
    const CForce* targetForce = code >= 0 && code < kForceCount ? ForceOf(db, code) : nullptr;
    const int32_t tribe = unit.GetTargetForeignerId();
    const CForeignerForce* foreign =
        targetForce || tribe < 0 ? nullptr : db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe));
    if (foreign && !foreign->IsValid()) foreign = nullptr;
    if (targetForce || foreign) {
        // When arrivalsOnly is set no turn is counted, so only missions with no turns left go on
        // to negotiate.
        if (table.arrivalsOnly == 0) CountDownDelay(unit);
        if (unit.Get(ActionUnitField::turnsLeft) > 0) return kCommandUnderWay;
        if (targetForce)
            NegotiateWithForce(db, unit.GetForceId(), unit, code, map);
        else
            NegotiateWithForeignTribe(db, unit.GetForceId(), unit, tribe, map);
        // The negotiation may have ended the unit already.
        if (unit.InUse()) unit.TurnBack();
        // Done means the negotiation was held, whatever came of it.
        return kCommandDone;
    }
    // Only the player's force is told that the target is gone; other units turn back silently.
    if (IsPlayerForce(unit.GetForce()))
        Show(db, RuleRequest(kMessageMissionTargetGone).Tag(RecordKind::Person, unit.GetMemberId(0), 0));
    unit.TurnBack();
    return kCommandBrokenOff;
}
