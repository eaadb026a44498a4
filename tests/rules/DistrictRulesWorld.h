// The world of the officer-move, city-transfer, district and succession
// tests: the controlled six-city ring of RulesWorld with three forces, the
// rule operations of this layer installed, recording message, sound and list
// services, and recording fakes for the operations of the neighbouring rules
// (disbanding a unit, treaties, city-technology effects, target cancellation).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/Distances.h"
#include "rules/core/EventEffects.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/Recollection.h"
#include "rules/core/Relink.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "tests/rules/RulesWorldFixture.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"

// Points to the call list of the running test. The fakes capture nothing and Log is static, so
// they reach the list through this pointer; it is null outside SetUp and TearDown.
inline std::vector<std::string>* g_districtWorldCalls = nullptr;

// Tests run the real move and district rules on this world, then read the outcome from three
// places: calls for the faked operations, messages for what was shown, and the id lists below for
// the run-time links.
class DistrictWorld : public RulesWorld {
public:
    CRecordingMessageService messages;
    CRecordingSoundService sound;
    CScriptedListSelectionService lists;
    std::vector<std::string> calls;

    void SetUp() override {
        // The base comes first, because the code below uses its db and then replaces some of the
        // hooks.
        RulesWorld::SetUp();
        g_districtWorldCalls = &calls;
        RuleHooks& hooks = GetRuleHooks();
        InstallOfficerMoveHooks(hooks);
        hooks.addCapturedOfficer = [](CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); };
        hooks.removeCapturedOfficer = [](CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); };
        // Disbanding: the members stand in the unit's city again, the unit is released.
        hooks.disbandActionUnit = [](CGameData& db, int32_t unitId, int32_t quiet) {
            // Called compares whole strings, so a test must repeat this form exactly, such as
            // "disband 3 quiet 1".
            Log("disband " + std::to_string(unitId) + " quiet " + std::to_string(quiet));
            CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId));
            // Members and home city are read from the unit, so this has to happen before Release.
            // Empty places give null and are skipped.
            for (int i = 0; i < 5; ++i)
                if (CPerson* m = unit->GetMember(i)) m->SetLocation(unit->Get(ActionUnitField::homeCity));
            unit->Release();
        };
        hooks.playerForceId = [](CGameData& db) { return GetPlayerForceId(db); };
        hooks.trackUnitCargo = [](CGameData&, const CActionUnit&, int32_t) {};
        InstallDistrictRules();
        previousMessages_ = SetMessageService(&messages);
        previousSound_ = SetSoundService(&sound);
        previousLists_ = SetListSelectionService(&lists);
        // Messages become short codes in place of game text: id 120 with the numbers 5 and 7 gives
        // "m120 n5 n7".
        previousFormatter_ = SetRuleMessageFormatter([](const RuleMessage& m) {
            std::string t = "m" + std::to_string(m.messageId);
            for (int i = 0; i < m.numberCount; ++i) t += " n" + std::to_string(m.numbers[static_cast<std::size_t>(i)]);
            return t;
        });
        // A request is reduced to its id alone, without numbers.
        previousRequestFormatter_ =
            SetRuleRequestFormatter([](const RuleRequest& r) { return "m" + std::to_string(r.messageId); });
        GetGame().SetGameState(GameStateCode::Play);
        DistanceServices distances;
        // Returning false leaves the buffer unfilled, so no distance file is needed.
        distances.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(distances);
        for (int k = 0; k < 100; ++k) {
            CKaisouDataKind& kind = *db->GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
            kind.SetText(KaisouDataKindField::name, "K");
            kind.Set(RecollectionKindField::maxEntries, 30);
        }
        Param(48, 2);
        Param(492, 10);
    }
    // Services and formatters go back first and the base is torn down last, the reverse of SetUp.
    // The distance services are not handled here; distanceScope_ is there for them.
    void TearDown() override {
        SetMessageService(previousMessages_);
        SetSoundService(previousSound_);
        SetListSelectionService(previousLists_);
        SetRuleMessageFormatter(previousFormatter_);
        SetRuleRequestFormatter(previousRequestFormatter_);
        GetGame().SetGameState(GameStateCode::Play);
        g_districtWorldCalls = nullptr;
        RulesWorld::TearDown();
    }
    static void Log(const std::string& s) {
        // Without a running world the entry is dropped.
        if (g_districtWorldCalls) g_districtWorldCalls->push_back(s);
    }
    bool Called(const std::string& s) const {
        for (const std::string& c : calls)
            if (c == s) return true;
        return false;
    }
    // Message ids shown or asked, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& e : messages.entries) t.push_back(e.text);
        return t;
    }
    // The whole text must match, so a message that carries numbers is not found by its id:
    // Shown(120) misses "m120 n5". Use Texts for those.
    bool Shown(int id) const {
        for (const auto& e : messages.entries)
            if (e.text == "m" + std::to_string(id)) return true;
        return false;
    }

    // Rebuilds every run-time list from the records (after a world is set up).
    void Relink() {
        // Needed after a test writes records directly, as such writes do not pass through the
        // rules that keep these lists.
        RebuildDistrictCityLists(*db);
        RebuildDistrictPrisonerLists(*db);
        RebuildOfficerLinks(*db);
        RebuildForceDistrictLists(*db);
        RefreshCityLinks(*db);
    }
    // The ids come in list order, unsorted, so a comparison with a fixed vector also checks the
    // order. The same goes for the four helpers below.
    std::vector<int32_t> Serving(int city) {
        std::vector<int32_t> ids;
        for (int i = 0; i < City(city).GetOfficerCount(CityOfficerList::Serving); ++i)
            ids.push_back(City(city).GetOfficer(CityOfficerList::Serving, i)->GetId());
        return ids;
    }
    std::vector<int32_t> Prisoners(int city) {
        std::vector<int32_t> ids;
        for (int i = 0; i < City(city).GetOfficerCount(CityOfficerList::Prisoners); ++i)
            ids.push_back(City(city).GetOfficer(CityOfficerList::Prisoners, i)->GetId());
        return ids;
    }
    // The prisoners a district holds, whereas Prisoners gives those listed in one city. A rule
    // that moves a prisoner may have to change both.
    std::vector<int32_t> Captured(int district) {
        std::vector<int32_t> ids;
        for (int i = 0; i < District(district).GetCapturedCount(); ++i)
            ids.push_back(District(district).GetCapturedOfficer(i));
        return ids;
    }
    std::vector<int32_t> Cities(int district) {
        std::vector<int32_t> ids;
        for (int i = 0; i < District(district).GetCityCount(); ++i) ids.push_back(District(district).GetCity(i)->GetId());
        return ids;
    }
    std::vector<int32_t> Districts(int force) {
        std::vector<int32_t> ids;
        for (int i = 0; i < Force(force).GetDistrictCount(); ++i) ids.push_back(Force(force).GetDistricts()[i]->GetId());
        return ids;
    }

    // The standard three forces on the ring 0-1-2-3-4-5-0:
    //   force 0: ruler 1 (city 0), district 0 = cities 0, 1; officer 2 in city 1
    //   force 1: ruler 10 (city 2), district 2 = cities 2, 3; officer 11 in city 3
    //   force 2: ruler 20 (city 4), district 4 = cities 4, 5; officer 21 in city 5
    void ThreeForces() {
        // Each row is force, ruler, first city, second city. The first city's number is also the
        // district id, and the second officer is the ruler's id plus one: {1, 10, 2, 3} gives
        // district 2, with officer 11 in city 3.
        const int layout[3][4] = {{0, 1, 0, 1}, {1, 10, 2, 3}, {2, 20, 4, 5}};
        for (const auto& f : layout) {
            const int force = f[0], ruler = f[1], d = f[2];
            CityInDistrict(d, d);
            CityInDistrict(f[3], d);
            Officer(ruler, 3, d, d, 60);
            Officer(ruler + 1, 3, d, f[3], 40);
            MakeForce(force, ruler, d);
            City(d).Set(CityField::governor, ruler);
            City(f[3]).Set(CityField::governor, ruler + 1);
            // Each force gets the relation value 50 towards the two others; its entry for itself
            // is not touched.
            for (int other = 0; other < 3; ++other)
                if (other != force) Force(force).SetRelationValue(50, other);
        }
        // Comes after all three forces are written, so the lists are built from the complete
        // records.
        Relink();
    }

private:
    IMessageService* previousMessages_ = nullptr;
    ISoundService* previousSound_ = nullptr;
    IListSelectionService* previousLists_ = nullptr;
    RuleMessageFormatter previousFormatter_ = nullptr;
    RuleRequestFormatter previousRequestFormatter_ = nullptr;
    // A member, so it is constructed before SetUp installs the distance services.
    CDistanceServiceScope distanceScope_;
};
