// The world of the tests of ending action units and armies, city technology
// changes and treaties: the six-city ring of RulesWorld with the real roster
// and captive-list operations, the real disbanding of action units, recording
// message, sound, list and force-map services, and a readable text for every
// rule request. Helpers place forces, districts, officers, units and armies,
// and compare the run-time lists with a full rebuild.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/RuleHooks.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/Relink.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "tests/rules/RequestText.h"
#include "tests/rules/RulesWorldFixture.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

// "m5038 C3@0 t0=abc n0=2": message id, tagged records (kind letter, id,
// slot), non-zero numbers and non-empty texts.
inline std::string GroupsRequestText(const RuleRequest& r) {
    return RecordedRequestText(r, [](RecordKind kind) {
        switch (kind) {
            case RecordKind::Person: return 'P';
            case RecordKind::City: return 'C';
            case RecordKind::Force: return 'F';
            case RecordKind::District: return 'D';
            case RecordKind::Hisaku: return 'H';
            case RecordKind::Technology: return 'T';
            case RecordKind::CityTech: return 'X';
            default: return '?';
        }
    });
}

inline std::vector<std::string>* g_groupsCalls = nullptr;

class GroupsWorld : public RulesWorld {
public:
    CRecordingMessageService messages;
    CRecordingSoundService sounds;
    CScriptedListSelectionService lists;
    CRecordingForceMap map;
    std::vector<std::string> calls;
    IMessageService* oldMessages = nullptr;
    ISoundService* oldSound = nullptr;
    IListSelectionService* oldLists = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;

    void SetUp() override {
        RulesWorld::SetUp();
        g_groupsCalls = &calls;
        for (int c = 0; c < 6; ++c)
            for (int k = 0; k < kCityAmountKinds; ++k) City(c).SetAmount(k, 0);
        RuleHooks& h = GetRuleHooks();
        h.trackUnitCargo = [](CGameData&, const CActionUnit&, int32_t) {};
        h.addCapturedOfficer = [](CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); };
        h.removeCapturedOfficer = [](CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); };
        InstallActionUnitEndHooks(h);
        oldMessages = SetMessageService(&messages);
        oldSound = SetSoundService(&sounds);
        oldLists = SetListSelectionService(&lists);
        oldFormatter = SetRuleRequestFormatter(&GroupsRequestText);
    }
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        SetListSelectionService(oldLists);
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        g_groupsCalls = nullptr;
        RulesWorld::TearDown();
    }

    static void Log(std::string s) { g_groupsCalls->push_back(std::move(s)); }
    // Every text shown, with "show:" or "say:" (spoken by an officer) in front.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            out.push_back((e.kind == CRecordingMessageService::Kind::Message ? "show:" : "say:") + e.text);
        return out;
    }
    std::vector<int> SoundsPlayed() const { return sounds.SoundsPlayed(); }

    // --- records ---------------------------------------------------------------------------
    CActionUnit& Unit(int id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    CGunzei& Army(int id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CButai& Troop(int id) { return *db->GetButaiElement().GetButai(static_cast<uint32_t>(id)); }

    // Rebuilds every run-time list from the records (after a test placed them).
    void Relink() {
        RebuildDistrictCityLists(*db);
        RebuildForceDistrictLists(*db);
        RebuildOfficerLinks(*db);
        RebuildDistrictPrisonerLists(*db);
    }
    // Force f ruled by officer `ruler` (serving in city `seat`) through district d.
    CForce& Found(int f, int ruler, int d, int seat, bool player = false) {
        Officer(ruler, 3, d, seat);
        CForce& force = MakeForce(f, ruler, d);
        force.Set(ForceField::isPlayer, player ? 1 : 0);
        CityInDistrict(seat, d);
        return force;
    }
    // A second district of force f with viceroy v.
    void ExtraDistrict(int d, int f, int viceroy) {
        District(d).Set(DistrictField::force, f);
        District(d).Set(DistrictField::viceroy, viceroy);
    }
    // An action unit in use: command, members, district, home city, target.
    // Unless told otherwise the lists are rebuilt afterwards (the members now
    // stand in the unit's city).
    CActionUnit& MakeUnit(int id, int command, std::array<int32_t, 5> members, int district, int home,
                          int target = -1, bool relink = true) {
        CActionUnit& u = Unit(id);
        u.Clear();
        u.SetRaw(ActionUnitField::command, static_cast<uint32_t>(command));
        for (int i = 0; i < 5; ++i) u.Set(ActionUnitField::members, members[static_cast<std::size_t>(i)], i);
        u.Set(ActionUnitField::district, district);
        u.Set(ActionUnitField::homeCity, home);
        u.Set(ActionUnitField::target, target);
        for (int32_t m : members)
            if (m >= 0) Person(m).Set(PersonField::location, PlaceCode::kActionUnit + id);
        if (relink) Relink();
        return u;
    }
    // Troop unit of officer o: kind, troops, wounded.
    CButai& MakeTroop(int o, int kind, int troops, int wounded) {
        CButai& b = Troop(o);
        b.Set(ButaiField::leaderId, o);
        b.Set(ButaiField::heikaId, kind);
        b.Set(ButaiField::troops, troops);
        b.Set(ButaiField::wounded, wounded);
        return b;
    }
    // Army a of district d in city c led by the first unit's officer.
    CGunzei& MakeArmy(int a, int d, int c, std::vector<int> unitOfficers, int second = -1) {
        CGunzei& g = Army(a);
        g.Reset();
        g.Set(GunzeiField::leaderId, unitOfficers.empty() ? 0 : unitOfficers.front());
        g.Set(GunzeiField::districtId, d);
        g.Set(GunzeiField::cityId, c);
        for (int o : unitOfficers) g.AddUnit(o);
        g.Set(GunzeiField::adjutantId, second);
        if (second >= 0) Person(second).Set(PersonField::location, PlaceCode::kArmy + a);
        return g;
    }

    // Every officer list of every city and district as the records give them:
    // the lists kept step by step equal a full rebuild.
    struct Lists {
        std::vector<std::vector<int32_t>> lists;
        bool operator==(const Lists&) const = default;
    };
    Lists Capture() {
        Lists s;
        auto sorted = [](std::vector<int32_t> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        for (uint32_t c = 0; c < 40; ++c) {
            CCity& city = City(static_cast<int>(c));
            for (int l = 0; l < kCityOfficerLists; ++l) {
                std::vector<int32_t> ids;
                const auto list = static_cast<CityOfficerList>(l);
                for (int32_t i = 0; i < city.GetOfficerCount(list); ++i) ids.push_back(city.GetOfficer(list, i)->GetId());
                s.lists.push_back(sorted(ids));
            }
        }
        for (uint32_t d = 0; d < 40; ++d) {
            std::vector<int32_t> captured, cities;
            CDistrict& district = District(static_cast<int>(d));
            for (int32_t i = 0; i < district.GetCapturedCount(); ++i) captured.push_back(district.GetCapturedOfficer(i));
            for (int32_t i = 0; i < district.GetCityCount(); ++i) cities.push_back(district.GetCity(i)->GetId());
            s.lists.push_back(sorted(captured));
            s.lists.push_back(sorted(cities));
        }
        return s;
    }
    void ExpectListsMatchRebuild() {
        const Lists kept = Capture();
        Relink();
        const Lists rebuilt = Capture();
        EXPECT_TRUE(kept == rebuilt);
    }
};
