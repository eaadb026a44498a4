// A six-city world with two forces and the six foreign tribes, the game rules
// installed, force 0 the player's, recording message, sound and map services
// and a formatter that writes a request as "m<id> <kind letter><id>@<slot>...
// n<i>=<v>...". Balance parameters a test sets are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/records/Foreigner.h"
#include "data/GameProgress.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignTribes.h"
#include "tests/rules/RelinkedWorld.h"
#include "ui/MessageService.h"

// Person 5 in slot 0 with 1200 as number 0 under message 11402 gives "m11402 P5@0 n0=1200". Record
// kinds without a letter show as "?". Numbers equal to 0 are left out, so the text cannot tell a
// zero from a slot that was not filled.
inline std::string FormatTribeRequest(const RuleRequest& r) {
    std::string s = "m" + std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i) {
        const RecordTag& t = r.tags[static_cast<std::size_t>(i)];
        const char kind = t.kind == RecordKind::Person ? 'P' : t.kind == RecordKind::City ? 'C'
                          : t.kind == RecordKind::Force ? 'F' : t.kind == RecordKind::Kingdom ? 'N' : '?';
        s += " " + std::string(1, kind) + std::to_string(t.id) + "@" + std::to_string(t.slot);
    }
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.numbers[static_cast<std::size_t>(i)] != 0)
            s += " n" + std::to_string(i) + "=" + std::to_string(r.numbers[static_cast<std::size_t>(i)]);
    return s;
}

// Fixture that swaps the global services for recording ones and keeps the old ones for TearDown.
class TribeWorld : public RelinkedWorld {
protected:
    // Rules are installed before the world is built, and force 0 is marked as the player's
    // afterwards because building creates the records. The invasion table is saved and then
    // emptied, so no invasion from it mixes into a test.
    void SetUp() override {
        InstallWorldRules();
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(6, 2);
        o.foreignTribes = true;
        BuildWorld(o, true);
        Force(0).Set(ForceField::isPlayer, 1);
        oldSound = SetSoundService(&sound);
        oldMessages = SetMessageService(&messages);
        oldFormatter = SetRuleRequestFormatter(&FormatTribeRequest);
        oldTable = GetForeignTribeInvasionTable();
        SetForeignTribeInvasionTable({});
    }
    // The old services must return before the fixture goes, because the registered sound and
    // message recorders are its own members.
    void TearDown() override {
        params.Clear();
        SetForeignTribeInvasionTable(oldTable);
        SetRuleRequestFormatter(oldFormatter);
        SetMessageService(oldMessages);
        SetSoundService(oldSound);
        RelinkedWorld::TearDown();
    }

    // A fresh world with the same services (balance parameters put back).
    void Rebuild() {
        // This also drops parameters a derived SetUp has chosen, so a test that rebuilds has to
        // set them again. The services stay registered; just their records are emptied.
        params.Clear();
        WorldOptions o = SmallWorldOptions(6, 2);
        o.foreignTribes = true;
        BuildWorld(o, true);
        Force(0).Set(ForceField::isPlayer, 1);
        messages.entries.clear();
        sound.calls.clear();
        map.calls.clear();
        SetForeignTribeInvasionTable({});
    }
    // The first city (by id, from `from` on) the force holds, -1 none.
    int32_t CityOf(int force, int from = 0) {
        // Passing the last result plus one as `from` finds the force's next city. The bound of 6
        // matches the world built in SetUp.
        for (int c = from; c < 6; ++c)
            if (City(c).GetForceId() == force) return c;
        return -1;
    }
    void SetParam(int index, int32_t value) { params.Set(index, value); }
    // Both ends are included: 1102 to 1113 sets twelve parameters.
    void SetParams(int first, int last, int32_t value) {
        for (int i = first; i <= last; ++i) SetParam(i, value);
    }
    void SetMonths(int32_t months) { db->SetProgress(ProgressField::monthCounter, months); }

    // The accessors return the live record, so writes through them change the world. The index
    // must name an existing record, since the pointer is followed without a check.
    CForeigner& Tribe(int t) { return *db->GetForeignerElement().GetForeigner(static_cast<uint32_t>(t)); }
    CForeignerForce& ForeignForce(int f) {
        return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f));
    }
    CForeignerGunzei& Army(int a) { return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a)); }
    CForeignerDistrict& ForeignDistrict(int d) {
        return *db->GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(d));
    }
    int32_t TribeRuler(int f) { return ForeignForce(f).Get(ForceField::ruler); }
    // Each tribe keeps a separate standing for each force, so the force serves as the index of the
    // field.
    int32_t Standing(int t, int force) { return Tribe(t).Get(ForeignerField::standing, force); }
    int32_t Value(int city) { return City(city).Get(CityField::publicOrder); }

    // The texts of every message entry, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    // The message ids ("m11326") of the entries.
    std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        // Cuts at the first space, relying on the formatter putting the id first. A text without
        // tags or numbers has no space and is kept whole.
        for (const auto& e : messages.entries) out.push_back(e.text.substr(0, e.text.find(' ')));
        return out;
    }

    CRecordingSoundService sound;
    CRecordingMessageService messages;
    CRecordingForceMap map;
    // These pointers hold what was registered before SetUp and are not owned here.
    ISoundService* oldSound = nullptr;
    IMessageService* oldMessages = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
    ForeignInvasionTable oldTable{};
    // Parameter changes go through this member so that clearing it puts the earlier values back.
    ParamScopes params;
};
