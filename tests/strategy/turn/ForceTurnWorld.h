// The world of the force-turn tests: the month-end world (the program's rules,
// the AI manager, recording services) with every force computer-run, a frame
// step that counts, and a screen provider that makes recording maps.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "strategy/AiWorkRecord.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "tests/strategy/month/MonthEndWorld.h"
#include "tests/rules/SaveBodyBytes.h"
#include "ui/SpectatorMode.h"

// Makes recording maps and keeps a pointer to the last it made (the holder
// owns them; a test reads only the one the holder still has). While
// displayModeChanges remain, each new map asks for one change.
class CRecordingScreenProvider final : public IMonthScreenProvider {
public:
    bool CreateForceMap(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        if (failAfter >= 0 && made >= failAfter) return false;
        auto map = std::make_unique<CRecordingForceMap>();
        if (displayModeChanges > 0) {
            map->displayModeRequests = 1;
            --displayModeChanges;
        }
        ++made;
        cities.push_back(city);
        last = map.get();
        out = std::move(map);
        return true;
    }
    bool RecreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override {
        ++recreated;
        return CreateForceMap(db, city, out);
    }
    int made = 0;
    int recreated = 0;
    int displayModeChanges = 0;
    int failAfter = -1;  // the provider fails once this many maps were made
    std::vector<int32_t> cities;
    CRecordingForceMap* last = nullptr;
};

class ForceTurnWorld : public MonthEndWorld {
protected:
    void SetUp() override {
        MonthEndWorld::SetUp();
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
        manager = GetStrategyAiManager();
        ASSERT_NE(manager, nullptr);
        oldFrame = manager->SetFrameStep(&CountFrame);
        Frames() = 0;
        db->SetProgress(ProgressField::monthCounter, 24);
    }
    void TearDown() override {
        manager->SetFrameStep(oldFrame);
        SetSpectatorMode(false);
        MonthEndWorld::TearDown();
    }

    static int& Frames() {
        static int frames = 0;
        return frames;
    }
    static int CountFrame() {
        ++Frames();
        return 0;
    }

    // The save body as bytes, and back (with a relink).
    std::vector<uint8_t> SaveBody() { return SaveBodyBytes(*db); }
    void RestoreBody(const std::vector<uint8_t>& body) { ASSERT_TRUE(RestoreSaveBody(*db, body)); }

    StrategyAiManager* manager = nullptr;
    AiFrameStepFn oldFrame = nullptr;
    CHeadlessMonthScreenProvider headless;
};
