// The command world of the command-execution tests: a command action table,
// a recording picture service beside the recording sound and messages, a
// formatter that writes a request as "<id> n<i>=<v>... | <kind>/<slot>=<id>... t<i>=<text>...",
// force 0's ruler and four of its other officers standing in its first city,
// and helpers that queue units, build facilities and set balance parameters.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "rules/core/SmallRules.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/commands/CommandWorld.h"
#include "ui/PictureService.h"

inline std::string FormatTurnRequest(const RuleRequest& request) {
    std::string s = std::to_string(request.messageId);
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (request.numbers[static_cast<std::size_t>(i)] != 0)
            s += " n" + std::to_string(i) + "=" + std::to_string(request.numbers[static_cast<std::size_t>(i)]);
    s += " |";
    for (int i = 0; i < request.tagCount; ++i) {
        const RecordTag& t = request.tags[static_cast<std::size_t>(i)];
        s += " " + std::to_string(static_cast<int>(t.kind)) + "/" + std::to_string(t.slot) + "=" + std::to_string(t.id);
    }
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (const char* text = request.GetText(i); text && *text) s += " t" + std::to_string(i) + "=" + text;
    return s;
}

// The part before the tags.
inline std::string Head(const std::string& text) {
    const std::size_t bar = text.find(" |");
    return bar == std::string::npos ? text : text.substr(0, bar);
}

class TurnWorld : public CommandWorld {
protected:
    explicit TurnWorld(WorldOptions options = SmallWorldOptions(6, 3))
        : CommandWorld(&FormatTurnRequest, std::move(options)) {}

    void SetUp() override {
        CommandWorld::SetUp();
        InstallSmallRules();  // the officer value of facility production
        oldPictures = SetPictureService(&pictures);
        ruler = Force(0).Get(ForceField::ruler);
        // Officers of the first city first, then of force 0's other cities,
        // then free officers taken into its service in the first city.
        for (int pass = 0; pass < 3; ++pass)
            for (int id = 0; id < 1500 && officers.size() < 6; ++id) {
                CPerson& p = Person(id);
                if (std::find(officers.begin(), officers.end(), id) != officers.end()) continue;
                const bool take = pass == 0   ? p.GetForceId() == 0 && p.GetCityId() == city
                                  : pass == 1 ? p.GetForceId() == 0 && p.IsInCity()
                                              : p.IsValid() && p.IsFree() && p.IsInCity();
                if (!take || p.HasActionUnit() || p.IsRuler()) continue;
                if (pass == 2) {
                    p.Set(PersonField::status, 3);
                    p.Set(PersonField::district, Person(ruler).Get(PersonField::district));
                    p.SetLocation(city);
                }
                officers.push_back(id);
                for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
            }
        ASSERT_EQ(officers.size(), 6u);
    }
    void TearDown() override {
        params.Clear();
        SetPictureService(oldPictures);
        CommandWorld::TearDown();
    }

    CActionUnit* Unit(int32_t id) { return db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    // A unit of the kind led by the officer from his district; home city -1: his city.
    int32_t MakeUnit(int32_t kind, int32_t leader, int32_t target, int32_t turns, int32_t home = -1,
                     int32_t house = -1) {
        CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
        if (!unit) return -1;
        const int32_t from = home >= 0 ? home : Person(leader).GetCityId();
        const std::array<int32_t, 5> members{leader, -1, -1, -1, -1};
        const std::array<int32_t, 5> houses{house, -1, -1, -1, -1};
        unit->Setup(kind, members, Person(leader).Get(PersonField::district), from, target, turns, 0, 0, 0, houses, 0, 0,
                    0);
        return unit->GetIndex();
    }
    // The n-th officer of the force who is not its ruler, by id.
    int32_t OfficerOf(int32_t force, int n = 0) {
        for (int id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (p.GetForceId() == force && p.IsInCity() && !p.IsRuler() && !p.HasActionUnit() && n-- == 0) return id;
        }
        return -1;
    }
    int32_t OwnDistrict() { return Person(ruler).Get(PersonField::district); }
    // Another city of force 0, -1 when it has one city only.
    int32_t SecondCity() {
        for (int32_t c = 0; c < 40; ++c)
            if (c != city && db->GetCityElement().GetCity(static_cast<uint32_t>(c)) && City(c).GetForceId() == 0) return c;
        return -1;
    }
    // A built facility of design kind x 5 (level 1) in a slot of the city, with
    // the officer as its worker (-1 none).
    int32_t Facility(int kind, int slot, int32_t worker, int32_t inCity = -1) {
        const int32_t id = (inCity >= 0 ? inCity : city) * 12 + slot;
        db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(5 * kind))->Set(HouseDesignField::houseKind, kind);
        SetFacilityDesign(5 * kind, House(id));
        House(id).Set(HouseField::buildState, 1);
        if (worker >= 0) {
            House(id).SetWorkerId(worker);
            Person(worker).Set(PersonField::house, id);
        }
        return id;
    }
    void SetParam(int index, int32_t value) { params.Set(index, value); }
    std::vector<std::string> Heads() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(Head(e.text));
        return out;
    }

    CommandActionTable table;
    CRecordingPictureService pictures;
    IPictureService* oldPictures = nullptr;
    int32_t ruler = -1;
    std::vector<int32_t> officers;
    ParamScopes params;
};
