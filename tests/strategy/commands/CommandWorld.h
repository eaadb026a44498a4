// A small synthetic world (or the given one) for the command tests: the world rules installed, a
// recording sound and message service and a rule-request formatter in place for
// the test, restored afterwards, and the first city of force 0.
#pragma once

#include "data/records/House.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "tests/rules/RelinkedWorld.h"
#include "ui/MessageService.h"

class CommandWorld : public RelinkedWorld {
protected:
    explicit CommandWorld(RuleRequestFormatter formatter, WorldOptions options = SmallWorldOptions(6, 3))
        : formatter_(formatter), options_(std::move(options)) {}

    void SetUp() override {
        InstallWorldRules();
        BuildWorld(options_, true);
        oldSound = SetSoundService(&sound);
        oldMessages = SetMessageService(&messages);
        oldFormatter = SetRuleRequestFormatter(formatter_);
        city = Force(0).GetDistricts()[0]->GetCity(0)->Get(CityField::id);
    }
    void TearDown() override {
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        SetRuleRequestFormatter(oldFormatter);
        RelinkedWorld::TearDown();
    }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }

    CRecordingSoundService sound;
    CRecordingMessageService messages;
    ISoundService* oldSound = nullptr;
    IMessageService* oldMessages = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
    int32_t city = -1;

private:
    RuleRequestFormatter formatter_;
    WorldOptions options_;
};
