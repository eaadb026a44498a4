// A small world for the month-end, turn-loop and event rules: five cities and
// two forces from the world builder, loaded, with recording message, sound
// and force-map services, a readable text for every rule request, and the
// rule operations of other layers replaced by recording fakes. An operation a
// test did not install fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "tests/data/DatabaseFixture.h"
#include "tests/rules/RequestText.h"
#include "tools/world/World.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

inline std::vector<std::string>* g_rules4Calls = nullptr;

// "m5148 P7@0 P1@1 n0=2 n1=3 t0=abc": the message id, the tagged records
// (kind letter, id, slot), the non-zero numbers and the non-empty texts.
inline std::string Rules4RequestText(const RuleRequest& r) {
    return RecordedRequestText(r, [](RecordKind kind) {
        return kind == RecordKind::Person ? 'P' : kind == RecordKind::City ? 'C' : kind == RecordKind::Force ? 'F' : '?';
    });
}

class Rules4World : public DatabaseFixture {
protected:
    CRuleHookScope hookScope;
    CWorldBuilder builder{SmallWorldOptions(5, 2)};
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
        g_rules4Calls = &calls;
        builder.Build(*db);
        db->ResetGameData();
        SetRuleHooks(RuleHooks{});
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        GetRuleHooks().playerForceId = [](CGameData& d) {
            for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
                const CForce* force = d.GetForceElement().GetForce(f);
                if (force->IsValid() && force->Get(ForceField::isPlayer) != 0) return static_cast<int32_t>(f);
            }
            return -1;
        };
        oldMessages = SetMessageService(&messages);
        oldSound = SetSoundService(&sounds);
        oldLists = SetListSelectionService(&lists);
        oldFormatter = SetRuleRequestFormatter(&Rules4RequestText);
    }
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        SetListSelectionService(oldLists);
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        RestoreParams();
        g_rules4Calls = nullptr;
    }

    static void Log(std::string s) { g_rules4Calls->push_back(std::move(s)); }
    std::string Calls() const {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
    // Every text shown or asked, in order, with a kind prefix:
    // "show:" ShowMessage, "say:" by speaker, "sayid:" by officer id, "ask:".
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) {
            const char* kind = e.kind == CRecordingMessageService::Kind::Message   ? "show:"
                               : e.kind == CRecordingMessageService::Kind::Speaker ? "say:"
                               : e.kind == CRecordingMessageService::Kind::SpeakerId ? "sayid:"
                                                                                     : "ask:";
            out.push_back(kind + e.text);
        }
        return out;
    }
    std::vector<int> SoundsPlayed() const { return sounds.SoundsPlayed(); }

    // --- records -----------------------------------------------------------------------
    CActionUnit& Unit(int id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    CHouse& House(int id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    int32_t RulerOf(int force) { return Force(force).Get(ForceField::ruler); }

    // A fresh officer (ids from 100 up are not used by the small world): named,
    // no kin, no relations, no skills, abilities 50, the given status, district
    // and place.
    CPerson& Officer(int id, int status, int district, int location) {
        CPerson& p = Person(id);
        p.Set(PersonField::id, id);
        p.SetText(PersonField::givenName, "Of");
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict, &PersonField::refusedForce})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*f, 50);
        for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics})
            p.Set(*f, 0);
        p.Set(PersonField::status, status);
        p.Set(PersonField::district, district);
        p.Set(PersonField::location, location);
        p.Set(PersonField::birthYear, 160);
        p.Set(PersonField::honour, 0);
        p.Set(PersonField::loyalty, 80);
        return p;
    }
    // Every city's officer lists emptied (tests then list the officers they need).
    void ClearCityLists() {
        for (int c = 0; c < 5; ++c) City(c).ClearOfficerLists();
    }
    // Recording fakes of the roster and captive operations: "+r3:5", "-r3:5", "+c1:5", "-c1:5".
    void InstallListFakes() {
        RuleHooks& h = GetRuleHooks();
        h.addOfficerToCity = [](CPerson& p, CCity& c, int32_t) {
            c.AddOfficerToList(CityOfficerList::Serving, p.GetId());
            Log("+r" + std::to_string(c.GetId()) + ":" + std::to_string(p.GetId()));
        };
        h.removeOfficerFromCity = [](CPerson& p, CCity& c, int32_t) {
            c.RemoveOfficerFromList(CityOfficerList::Serving, p.GetId());
            Log("-r" + std::to_string(c.GetId()) + ":" + std::to_string(p.GetId()));
        };
        h.addCapturedOfficer = [](CDistrict& d, int32_t o) {
            Log("+c" + std::to_string(d.Get(DistrictField::id)) + ":" + std::to_string(o));
        };
        h.removeCapturedOfficer = [](CDistrict& d, int32_t o) {
            Log("-c" + std::to_string(d.Get(DistrictField::id)) + ":" + std::to_string(o));
        };
    }
    // "move:officer:status:district:place" and "disband:unit".
    void InstallMoveFakes() {
        RuleHooks& h = GetRuleHooks();
        h.moveOfficer = [](CGameData&, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                           int32_t disbandQuiet, int32_t noNews, int32_t foreign) {
            Log("move:" + std::to_string(officer) + ":" + std::to_string(status) + ":" + std::to_string(district) +
                ":" + std::to_string(place) + ":" + std::to_string(quiet) + std::to_string(disbandQuiet) +
                std::to_string(noNews) + ":" + std::to_string(foreign));
        };
        h.disbandActionUnit = [](CGameData&, int32_t unit, int32_t) { Log("disband:" + std::to_string(unit)); };
    }
};
