// Helpers shared by the month-end steps: announcements with their tagged
// records, the player's force and district, and the force-map effects.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/records/City.h"

#include "data/Object.h"
#include "rules/core/RuleRequest.h"
#include "strategy/talent/TalentCommon.h"

class CGameData;
class IForceMap;
struct MonthEndContext;

inline constexpr int32_t kMessenger = 1350;
inline constexpr int32_t kLastOrdinaryOfficer = 1299;

// A message by id with its records in the order given (each kind counts its
// own tag slots; an id of -1 leaves its slot empty), numbers and texts.
class MonthMessage {
public:
    explicit MonthMessage(int32_t id) : request_(id) {}
    MonthMessage& Person(int32_t id) { return Record(RecordKind::Person, id); }
    MonthMessage& City(int32_t id) { return Record(RecordKind::City, id); }
    MonthMessage& Force(int32_t id) { return Record(RecordKind::Force, id); }
    MonthMessage& District(int32_t id) { return Record(RecordKind::District, id); }
    MonthMessage& Technology(int32_t id) { return Record(RecordKind::Technology, id); }
    MonthMessage& Hisaku(int32_t id) { return Record(RecordKind::Hisaku, id); }
    MonthMessage& Item(int32_t id) { return Record(RecordKind::Item, id); }
    MonthMessage& Record(RecordKind kind, int32_t id);
    MonthMessage& Number(int32_t slot, int32_t value) {
        request_.Number(slot, value);
        return *this;
    }
    MonthMessage& Text(int32_t slot, const char* text) {
        request_.Text(slot, text);
        return *this;
    }
    const RuleRequest& Request() const { return request_; }

    // Shown until a click.
    void Show(CGameData& db) const;
    // Spoken by the officer (his portrait beside the text).
    void Say(CGameData& db, int32_t speaker) const;
    // Beside a picture of the message pictures.
    void ShowWithPicture(CGameData& db, int32_t picture) const;
    // 1 for yes.
    int Ask(CGameData& db) const;
    // 1 for yes; asked by the officer (his portrait beside the question).
    int AskBy(CGameData& db, int32_t speaker) const;

private:
    RuleRequest request_;
    std::array<int32_t, 64> slots_{};
};

// The force of a city (-1 none).
int32_t ForceOfCity(CGameData& db, int32_t city);
// Whether the city is held by the player's force.
bool IsPlayerCity(const MonthEndContext& ctx, int32_t city);
// The ids of a city's officer list in ascending order: the order a loaded
// game rebuilds, so a saved game replays the same month end.
std::vector<int32_t> CityOfficerIds(const CCity& city, CityOfficerList list);
// A quarter month: 0, 3, 6 or 9.
bool IsQuarterMonth(int32_t month);

