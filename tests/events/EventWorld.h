// A small synthetic world with the game rules installed, an event scene that
// records every call, and a script environment over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "events/script/ScriptState.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "tools/events/EventWriter.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

class EventWorld : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
        oldSound = SetSoundService(&sound);
        oldMessages = SetMessageService(&messages);
        env = std::make_unique<ScriptEnv>(ScriptEnv{*db, state, scene, results});
    }
    void TearDown() override {
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
    }
    // Runs a block in a fresh player of the mode; returns the player's result.
    int Run(const ScriptBlock& block, int mode = 0, bool dry = false, bool routing = false) {
        bytes = ToBytes(block.Finished());
        CEventScriptPlayer p(*env, mode);
        p.dryRun = dry;
        p.routing = routing;
        return RunScript(p, bytes);
    }
    static std::vector<uint8_t> ToBytes(const std::vector<uint32_t>& words) {
        std::vector<uint8_t> out;
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return out;
    }
    int32_t VarValue(int n) { return ReadScriptVariable(*env, n); }
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CForce& Force(int id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }

    std::unique_ptr<CGameData> db;
    ScriptState state;
    CRecordingEventScene scene;
    EventResultList results;
    std::unique_ptr<ScriptEnv> env;
    CRecordingSoundService sound;
    CRecordingMessageService messages;
    ISoundService* oldSound = nullptr;
    IMessageService* oldMessages = nullptr;
    std::vector<uint8_t> bytes;
};
