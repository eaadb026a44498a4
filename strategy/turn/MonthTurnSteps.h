// The month's screen and the steps of a force's turn that the month's turn
// walk calls. The walk owns the screen through a MonthScreen; a step that
// must re-create the screen (a battle tears the strategy phase down, a
// display-mode change) does so through the holder, so nobody keeps a pointer
// to a map that was deleted. The program installs the real turn steps;
// tests install recording ones.
#pragma once

#include <cstdint>
#include <memory>

class CGameData;
class IForceMap;

// Makes the month's force map. The headless provider makes no map by design
// (the turns then run without display and without waits): it answers true
// with a null map. False means the screen could not be made.
class IMonthScreenProvider {
public:
    virtual ~IMonthScreenProvider() = default;
    virtual bool CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) = 0;
    // Makes the map again after the player chose another display mode; the
    // old map is already deleted. The program's provider tears the strategy
    // phase down, changes the mode and sets the phase up again around it;
    // this default only makes a new map.
    virtual bool RecreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
        return CreateForceMap(db, city, out);
    }
    // The force map of the player's own turn (the player-turn flag set: the player's
    // buttons and the city clicks work). This default makes the month's map.
    virtual bool CreatePlayerForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
        return CreateForceMap(db, city, out);
    }
    // The city view of a city for the player's turn (the screen it opens when the
    // player clicks the current city of the force map). This default, as the
    // headless provider's, makes none: true with a null screen, and the turn
    // stays on the force map.
    virtual bool CreateCityView(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
        (void)db, (void)city;
        out.reset();
        return true;
    }
};

// The headless provider: no screen.
class CHeadlessMonthScreenProvider final : public IMonthScreenProvider {
public:
    bool CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override;
};

// The two kinds of main screen the holder may hold.
enum class TurnScreenKind : int32_t { ForceMap, PlayerForceMap, CityView };

// The one owner of the month's force map.
class MonthScreen {
public:
    explicit MonthScreen(IMonthScreenProvider& provider) : provider_(&provider) {}
    MonthScreen(const MonthScreen&) = delete;
    MonthScreen& operator=(const MonthScreen&) = delete;
    // Opens (or re-opens) the map on a city; the previous map is closed first.
    // False when the provider failed; the holder then holds no map.
    bool Open(CGameData& db, int32_t city);
    // Opens the city view of a city in place of the map; false when the
    // provider failed. A provider that makes no city view leaves the holder as
    // it was (the current map kept).
    bool OpenCityView(CGameData& db, int32_t city);
    // Closes and deletes the map (nothing when there is none).
    void Close();
    // Deletes the map and has the provider make it again for a new display
    // mode (RecreateForceMap). False when that failed; the holder then holds
    // no map.
    bool Recreate(CGameData& db, int32_t city);
    // Makes a screen of the kind on the city and only then puts it in place of the
    // current one. False when it could not be made: the current screen stays. A
    // provider that makes no screen of the kind (true with none) leaves the current
    // one too. The kind held is remembered.
    bool Replace(CGameData& db, int32_t city, TurnScreenKind kind);
    // The kind of the screen held (a force map when none was made by Replace).
    TurnScreenKind Kind() const { return kind_; }
    bool HoldsCityView() const { return map_ && kind_ == TurnScreenKind::CityView; }
    // The current map, null when there is none (headless). Valid until the
    // next Open or Close: read it again after any step that may re-create it.
    IForceMap* Map() const { return map_.get(); }

private:
    IMonthScreenProvider* provider_;
    std::unique_ptr<IForceMap> map_;
    TurnScreenKind kind_ = TurnScreenKind::ForceMap;
};

// The steps of one force's turn. A null step is skipped, except the player
// turn: a game with a player-flagged force does not start while it is null.
struct MonthTurnSteps {
    // The player force's turn (the map may be re-created through the holder).
    int32_t (*playerTurn)(CGameData& db, int32_t force, MonthScreen& screen, int32_t newGame,
                          int32_t loadedGame) = nullptr;
    // An AI force's turn: 0 when it did not run (missing force, ruler not
    // serving, game-state word 1 or 2), else 1.
    int32_t (*aiTurn)(CGameData& db, int32_t force, MonthScreen& screen) = nullptr;
    // The two war phases after every force's turn.
    void (*firstWarPhase)(CGameData& db, int32_t force, MonthScreen& screen) = nullptr;
    void (*secondWarPhase)(CGameData& db, int32_t force, MonthScreen& screen) = nullptr;
};

void SetMonthTurnSteps(const MonthTurnSteps& steps);
const MonthTurnSteps& GetMonthTurnSteps();
