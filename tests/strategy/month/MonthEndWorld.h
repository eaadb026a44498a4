// The month-end world: a synthetic world built and reset with the program's
// rules installed, force 0 played by the player, and recording message,
// sound, picture, event-scene and force-map services with a formatter that
// writes a request as "m10009 P1350@0 P3@1 n0=1 n1=2 t0=..." (kind letter,
// id, slot; non-zero numbers; non-empty texts).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "events/flow/EventManager.h"
#include "events/script/EventScene.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/CommandDialogService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "tests/data/DatabaseFixture.h"
#include "tests/rules/RequestText.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"
#include "ui/MonthEndChoices.h"
#include "ui/PictureService.h"

inline char MonthTagLetter(RecordKind kind) {
    switch (kind) {
        case RecordKind::Person: return 'P';
        case RecordKind::City: return 'C';
        case RecordKind::Force: return 'F';
        case RecordKind::District: return 'D';
        case RecordKind::Technology: return 'T';
        case RecordKind::Hisaku: return 'H';
        case RecordKind::Item: return 'I';
        default: return '?';
    }
}

inline std::string MonthRequestText(const RuleRequest& r) { return RecordedRequestText(r, MonthTagLetter); }

class MonthEndWorld : public DatabaseFixture {
protected:
    virtual WorldOptions Options() const { return SmallWorldOptions(6, 3); }

    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(Options());
        builder.Build(*db);
        // The world's balance parameters for this test; the previous values come back afterwards.
        for (int i = 0; i < kAdjustParamCount; ++i) {
            oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
            RawParam(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        }
        // Nobody else enters the game at a year start unless a test says so.
        for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id)
            if (CPerson* p = db->GetPersonElement().GetPerson(id); p && p->IsNotYetAppeared())
                p->Set(PersonField::appearanceYear, 353);
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        db->ResetGameData();
        GetGame().SetGameState(0);
        oldMessages = SetMessageService(&messages);
        oldSound = SetSoundService(&sound);
        oldPictures = SetPictureService(&pictures);
        oldChoices = SetMonthEndChoices(&choices);
        oldDialogs = SetCommandDialogService(&dialogs);
        oldScene = GetEventInterface().SetScene(&scene);
        oldFormatter = SetRuleRequestFormatter(&MonthRequestText);
    }
    void TearDown() override {
        SetRuleRequestFormatter(oldFormatter);
        GetEventInterface().SetScene(oldScene);
        SetCommandDialogService(oldDialogs);
        SetMonthEndChoices(oldChoices);
        SetPictureService(oldPictures);
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        GetGame().SetGameState(0);
        DatabaseFixture::TearDown();
        for (int i = 0; i < kAdjustParamCount; ++i) RawParam(i, oldParams[static_cast<std::size_t>(i)]);
    }

    // The month counter such that the current month is `month` in a year
    // `years` after the start (the start year's month 0 is counter 0).
    void SetCalendar(int32_t years, int32_t month) {
        db->SetProgress(ProgressField::monthCounter, years * 12 + month);
    }
    MonthEndContext Context() {
        MonthEndContext ctx{*db, &map, nullptr, -1};
        ctx.player = Force(0).IsValid() && Force(0).Get(ForceField::isPlayer) ? &Force(0) : nullptr;
        ctx.playerId = ctx.player ? 0 : -1;
        return ctx;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    // The message ids shown, in order.
    std::vector<int> MessageIds() const {
        std::vector<int> out;
        for (const auto& e : messages.entries)
            if (e.text.size() > 1 && e.text[0] == 'm') out.push_back(std::stoi(e.text.substr(1)));
        return out;
    }
    bool Shown(int id) const {
        const std::vector<int> ids = MessageIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    int32_t Ruler(int force) { return Force(force).Get(ForceField::ruler); }

    std::array<int32_t, kAdjustParamCount> oldParams{};
    CRecordingMessageService messages;
    CRecordingSoundService sound;
    CRecordingPictureService pictures;
    CScriptedMonthEndChoices choices;
    CScriptedCommandDialogService dialogs;
    CRecordingEventScene scene;
    CRecordingForceMap map;
    IMessageService* oldMessages = nullptr;
    ISoundService* oldSound = nullptr;
    IPictureService* oldPictures = nullptr;
    IMonthEndChoices* oldChoices = nullptr;
    ICommandDialogService* oldDialogs = nullptr;
    IEventScene* oldScene = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
};
