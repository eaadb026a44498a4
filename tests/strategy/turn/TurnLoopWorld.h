// The turn-loop world: the month-end world with every force computer-run, a
// turn order of the world's forces, and recording turn steps installed in
// place of the program's. The steps write "player F n l", "ai F", "war1 F"
// and "war2 F" into a shared call list; a test may ask one call to set the
// game-state word or to re-open the month's map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GameProgress.h"
#include "rules/core/Relink.h"
#include "rules/officers/OfficerStatus.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "tests/strategy/month/MonthEndWorld.h"
#include "ui/SpectatorMode.h"

// A map that tells a shared list when it reloads owners and when it goes away,
// by its serial number.
class SerialForceMap final : public CNullForceMap {
public:
    SerialForceMap(int serial, std::vector<std::string>* log) : serial_(serial), log_(log) {}
    ~SerialForceMap() override { Note("deleted"); }
    bool EnableCityButtons(bool) override { return true; }
    void ReloadOwners(int force) override { Note("reload " + std::to_string(force)); }
    void SetBusy(int busy) override { busy_ = busy; }
    int Busy() const override { return busy_; }

private:
    void Note(const std::string& what) { log_->push_back("map" + std::to_string(serial_) + " " + what); }
    int serial_;
    std::vector<std::string>* log_;
    int busy_ = 0;
};

// Makes serial maps (or fails when told), noting the city of every request.
class SerialMapProvider final : public IMonthScreenProvider {
public:
    explicit SerialMapProvider(std::vector<std::string>* log) : log_(log) {}
    bool CreateForceMap(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        log_->push_back("open " + std::to_string(city));
        if (fail) return false;
        out = std::make_unique<SerialForceMap>(++made, log_);
        return true;
    }
    bool fail = false;
    int made = 0;

private:
    std::vector<std::string>* log_;
};

// What the recording steps do.
struct TurnScript {
    std::vector<std::string> calls;
    std::string setWordAt;   // the call after which the word is set
    int32_t word = 0;
    std::string reopenAt;    // the call during which the step re-opens the map
    int32_t reopenCity = 0;
};
inline TurnScript* g_turnScript = nullptr;

inline void TurnCall(const std::string& call, CGameData& db, MonthScreen& screen) {
    TurnScript& s = *g_turnScript;
    s.calls.push_back(call);
    if (call == s.reopenAt) screen.Open(db, s.reopenCity);
    if (call == s.setWordAt) GetGame().SetGameState(s.word);
}
inline int32_t RecordPlayerTurn(CGameData& db, int32_t force, MonthScreen& screen, int32_t newGame,
                                int32_t loadedGame) {
    TurnCall("player " + std::to_string(force) + " " + std::to_string(newGame) + " " + std::to_string(loadedGame), db,
             screen);
    return 1;
}
inline int32_t RecordAiTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    TurnCall("ai " + std::to_string(force), db, screen);
    return 1;
}
inline void RecordFirstWar(CGameData& db, int32_t force, MonthScreen& screen) {
    TurnCall("war1 " + std::to_string(force), db, screen);
}
inline void RecordSecondWar(CGameData& db, int32_t force, MonthScreen& screen) {
    TurnCall("war2 " + std::to_string(force), db, screen);
}

// A turn that takes its force's ruler into a city of another force, where his
// own cities no longer reach him, and a later force's turn that notes the
// cut-off flags of the moved ruler's cities as it finds them.
struct RulerAwayScript {
    int32_t mover = -1;     // the force whose ruler leaves
    int32_t into = -1;      // the city of another force he goes to
    int32_t observer = -1;  // the force whose turn notes the flags
    std::vector<int32_t> cities;  // the mover's cities
    std::vector<int32_t> seen;    // their flags in the observer's turn
};
inline RulerAwayScript* g_rulerAway = nullptr;

inline int32_t RulerAwayTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    RulerAwayScript& r = *g_rulerAway;
    if (force == r.mover) {
        const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
        SetOfficerStatus(db, f->Get(ForceField::ruler), 3, r.into, 1);
    }
    if (force == r.observer)
        for (int32_t c : r.cities) r.seen.push_back(db.GetCityElement().GetCity(static_cast<uint32_t>(c))->IsCutOff());
    return RecordAiTurn(db, force, screen);
}

class TurnLoopWorld : public MonthEndWorld {
protected:
    void SetUp() override {
        MonthEndWorld::SetUp();
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
        oldSteps = GetMonthTurnSteps();
        InstallSteps(true);
        g_turnScript = &script;
        oldSpectator = IsSpectatorMode();
        // Turn order: entry 0 force 0, entry 1 force 1, entry 2 force 2; the rest free.
        for (int e = 0; e < 40; ++e) db->SetProgress(ProgressField::forceOrder, e < 3 ? e : -1, e);
    }
    void TearDown() override {
        g_turnScript = nullptr;
        g_rulerAway = nullptr;
        SetMonthTurnSteps(oldSteps);
        SetSpectatorMode(oldSpectator);
        MonthEndWorld::TearDown();
    }
    void InstallSteps(bool withPlayerTurn) {
        MonthTurnSteps steps;
        steps.playerTurn = withPlayerTurn ? &RecordPlayerTurn : nullptr;
        steps.aiTurn = &RecordAiTurn;
        steps.firstWarPhase = &RecordFirstWar;
        steps.secondWarPhase = &RecordSecondWar;
        SetMonthTurnSteps(steps);
    }
    // The turn order from its first entry (free entries -1).
    void SetTurnOrder(const std::vector<int32_t>& forces) {
        for (int e = 0; e < 40; ++e)
            db->SetProgress(ProgressField::forceOrder, e < static_cast<int>(forces.size()) ? forces[e] : -1, e);
    }
    int32_t RulerCity(int force) { return Person(Ruler(force)).GetCityId(); }
    // Force 2's ruler leaves for a city of force 0 in force 2's turn (the first
    // of the walk); force 0's turn (the last) notes the flags of force 2's cities.
    // The flags start as a load works them out: none of force 2's cities is cut off.
    void SendRulerAway(RulerAwayScript& r) {
        r.mover = 2;
        r.observer = 0;
        for (int c = 0; c < 40; ++c) {
            if (City(c).GetForceId() == 2) r.cities.push_back(c);
            if (City(c).GetForceId() == 0 && r.into < 0) r.into = c;
        }
        ASSERT_FALSE(r.cities.empty());
        ASSERT_GE(r.into, 0);
        RebuildCutOffFlags(*db);
        for (int32_t c : r.cities) ASSERT_EQ(City(c).IsCutOff(), 0) << c;
        g_rulerAway = &r;
        MonthTurnSteps steps = GetMonthTurnSteps();
        steps.aiTurn = &RulerAwayTurn;
        SetMonthTurnSteps(steps);
    }
    // The flags of the cities as a load would work them out, the running game untouched.
    std::vector<int32_t> RebuiltCutOffFlags(const std::vector<int32_t>& cities) {
        std::vector<int32_t> kept, rebuilt;
        for (int c = 0; c < 40; ++c) kept.push_back(City(c).IsCutOff());
        RebuildCutOffFlags(*db);
        for (int32_t c : cities) rebuilt.push_back(City(c).IsCutOff());
        for (int c = 0; c < 40; ++c) City(c).SetCutOff(kept[static_cast<std::size_t>(c)]);
        return rebuilt;
    }

    TurnScript script;
    std::vector<std::string> mapLog;
    SerialMapProvider provider{&mapLog};
    MonthTurnSteps oldSteps;
    bool oldSpectator = false;
};
