// The force map as the rules see it (a presentation service, like the message
// window: the main screen implements it). Rules call it only when a map is passed
// in (null when no map is shown, as in a game of AI forces only).
//
// Its services show what happens on the map: switching the city buttons off,
// highlighting and blinking cities, playing effects on them, a secret plan's
// area, city tints, and reloading the owners after cities changed hands.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int kForceMapCities = 40;
inline constexpr uint32_t kForceMapPlainColour = 0x01000000u;
// A per-city colour that leaves the city's part as it is (BlinkCityColours).
inline constexpr uint32_t kForceMapUnchangedColour = 0xFFFFFFFFu;
// The effect kind that plays no animation: the cities only blink.
inline constexpr int kNoCityEffect = 98;

using ForceMapFlags = std::span<const uint8_t, kForceMapCities>;
using ForceMapColours = std::span<const uint32_t, kForceMapCities>;

// What BeginCityEffect saved and EndCityEffect restores.
struct CityEffectState {
    uint32_t startTime = 0;
    int32_t savedInput = 0;
    int32_t savedButtons = 0;
};

// An effect's place inside a city's icon rectangle (PlayCityEffects); without
// one the effect plays at the rectangle's centre.
struct CityEffectOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// What the main screen asks the player's turn to do next, the screen's request
// block: written by the screen when the player asks for something the screen cannot
// do by itself, taken by the turn while it waits for the player.
struct MainScreenRequest {
    int32_t targetCity = -1;    // the city the next screen shows (-1: the current one)
    // The city the turn records as the player's city (-1: the recorded one stays). A
    // screen names only a city of the player here: viewing another force's city leaves
    // the player's own city recorded, in the game and in its saves.
    int32_t rememberCity = -1;
    // Copies of the player force's words of an executed secret plan: plan, target force,
    // user, defender, accepted, countered.
    std::array<int32_t, 6> planResult{-1, -1, -1, -1, -1, -1};
    int32_t displayChange = 0;  // 1: change the display mode
    int32_t battleRequest = 0;  // 1: a battle demonstration of battleKind
    int32_t endTurn = 0;        // 1: the player's turn ends
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    int32_t fullScreen = 0;
    int32_t battleKind = 0;     // 0-2
    int32_t requestFlag = 0;    // 1: the turn acts on the block
};

class IForceMap {
public:
    virtual ~IForceMap() = default;

    // --- the player's turn on the screen (a map without a request block cannot be
    // played: the turn ends at once) ---------------------------------------------------
    // The screen's request block, null when it has none.
    virtual MainScreenRequest* TurnRequest() { return nullptr; }
    // One frame of the screen while the turn waits for the player's request.
    virtual void TickScreen() {}
    // True for the city view, false for the force map.
    virtual bool IsCityScreen() const { return false; }
    // The top bar and the left column for the current city.
    virtual void RefreshCityPanels() {}
    // After a screen change: the city view lays out its facilities and scrolls its map
    // to the city; the force map does nothing.
    virtual void RefreshArrangement() {}
    // After a display change the system-function window opens again on the screen.
    virtual void ReopenSystemWindow() {}

    // Enables or disables every city's buttons; returns whether the territory
    // buttons took input before.
    virtual bool EnableCityButtons(bool on) = 0;
    // Lightens the city's territory and emblem.
    virtual void HighlightCity(int city) = 0;
    // Blinks a city's button (or every flagged city's) the given number of
    // times, 200 ms a phase; restore gives the cities their own colours back.
    virtual void BlinkCity(int city, int times, bool restore) = 0;
    virtual void BlinkCities(ForceMapFlags flags, int times, bool restore) = 0;
    // Holds the player's input and highlights the city; EndCityEffect waits
    // out 200 ms from the start, gives the city its owner's colour and gives
    // input and buttons back.
    virtual CityEffectState BeginCityEffect(int city) = 0;
    virtual void EndCityEffect(int city, const CityEffectState& state) = 0;
    // Blinks every city between its own colours and the given ones
    // (kForceMapUnchangedColour: left alone).
    virtual void BlinkCityColours(ForceMapColours colours, int times, bool restore) = 0;
    // Plays effect animation `kind` (none for kNoCityEffect) at every flagged
    // city, blinks them, and waits for the last effect when asked.
    virtual void PlayCityEffects(ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset, bool wait,
                                 bool restore) = 0;
    // The area of plan record `plan` used by officer `user` against force
    // `target` (ShowSecretPlanAreaOnMap holds the steps).
    virtual void ShowSecretPlanArea(int plan, int user, int target, int flagA, int flagB) = 0;
    // Shows every territory with a tint; with effects, an effect per tint
    // colour; then blinks the tints.
    virtual void ShowCityTints(ForceMapColours tints, bool effects) = 0;
    // Re-reads every city's owner and redraws (the force to show, -1 none).
    virtual void ReloadOwners(int force) = 0;

    virtual void Redraw() = 0;
    // Two city sets at once (a grade change: effect 42 with 3, 0, 1, 1).
    virtual void HighlightTwoSets(ForceMapFlags first, ForceMapFlags second, int effectKind, int a, int b, int c,
                                  int d) = 0;
    // Opens the map on the city when it is closed and shows it.
    virtual void EnsureShown(int city) = 0;
    virtual void RefreshLabels() = 0;
    // An army marches from one city to another.
    virtual void DrawMarch(int fromCity, int toCity) = 0;
    // Redraws the markers of the foreign armies.
    virtual void RedrawArmyMarkers() = 0;
    // A foreign tribe's figure walks from one city to another (the tribe's force
    // changed city in the tribes' monthly cycle).
    virtual void AnimateTribeMove(int tribe, int fromCity, int toCity) = 0;
    // The screen's input-enabled word: 1 while the screen takes the player's input,
    // 0 while it does not (saved and cleared around advisor tips and animations; 1
    // during the spectator's pause, so that the system buttons answer).
    virtual void SetBusy(int busy) = 0;
    // The word as last set (a map without one reads 0).
    virtual int Busy() const { return 0; }
    // After the screen was made again for a new display mode: the configuration opens again
    // on its screen page to finish the edit; non-zero when it asked for yet another mode.
    virtual int32_t ReopenScreenSettings() { return 0; }
    // Marks cities with two tints each, the territory's and the emblem's (0 for an
    // unmarked city), shown until the next ReloadOwners; mode 5 marks the cities of a
    // force that submitted.
    virtual void MarkCities(std::span<const uint32_t, kForceMapCities> first,
                            std::span<const uint32_t, kForceMapCities> second, int mode) = 0;

    // --- a force's turn on the map ----------------------------------------------------
    // The turn force's information panel: date, ruler's name, force colour and level.
    virtual void DrawTurnForcePanel(int force) = 0;
    // The top bar and panels of the main screen; the third and fifth arguments
    // make the buttons usable in spectator mode usable.
    virtual void ShowParts(int show, int a, int b, int c, int d) = 0;
    virtual void FadeInTopScreen() = 0;
    virtual void FadeOutTopScreen() = 0;
    // True (once per request) when the player asked for another display mode
    // from the system window; the turn then has the screen re-created.
    virtual bool TakeDisplayModeRequest() = 0;
};

// Draws nothing. It has no buttons, so EnableCityButtons reports that none
// took input. Test maps derive from it and override what they observe.
class CNullForceMap : public IForceMap {
public:
    bool EnableCityButtons(bool) override { return false; }
    void HighlightCity(int) override {}
    void BlinkCity(int, int, bool) override {}
    void BlinkCities(ForceMapFlags, int, bool) override {}
    CityEffectState BeginCityEffect(int) override { return {}; }
    void EndCityEffect(int, const CityEffectState&) override {}
    void BlinkCityColours(ForceMapColours, int, bool) override {}
    void PlayCityEffects(ForceMapFlags, int, int, const CityEffectOffset*, bool, bool) override {}
    void ShowSecretPlanArea(int, int, int, int, int) override {}
    void ShowCityTints(ForceMapColours, bool) override {}
    void ReloadOwners(int) override {}
    void Redraw() override {}
    void HighlightTwoSets(ForceMapFlags, ForceMapFlags, int, int, int, int, int) override {}
    void EnsureShown(int) override {}
    void RefreshLabels() override {}
    void DrawMarch(int, int) override {}
    void RedrawArmyMarkers() override {}
    void AnimateTribeMove(int, int, int) override {}
    void SetBusy(int) override {}
    void MarkCities(std::span<const uint32_t, kForceMapCities>, std::span<const uint32_t, kForceMapCities>,
                    int) override {}
    void DrawTurnForcePanel(int) override {}
    void ShowParts(int, int, int, int, int) override {}
    void FadeInTopScreen() override {}
    void FadeOutTopScreen() override {}
    bool TakeDisplayModeRequest() override { return false; }
};

// Records every call with its arguments (flags and colours beside them).
class CRecordingForceMap final : public IForceMap {
public:
    struct Call {
        std::string name;
        std::vector<int> args;
        std::array<uint8_t, kForceMapCities> flags{};
        std::array<uint32_t, kForceMapCities> colours{};
    };
    std::vector<Call> calls;
    // The buttons' input as last set (they take input at first).
    bool buttonsOn = true;
    // The first tints in colours (and as flags), the second as a list of their own.
    void MarkCities(std::span<const uint32_t, kForceMapCities> first, std::span<const uint32_t, kForceMapCities> second,
                    int mode) override {
        Call& c = Log("MarkCities", {mode});
        std::copy(first.begin(), first.end(), c.colours.begin());
        for (int i = 0; i < kForceMapCities; ++i) c.flags[static_cast<std::size_t>(i)] = first[i] != 0 ? 1 : 0;
        secondTints.assign(second.begin(), second.end());
    }
    std::vector<uint32_t> secondTints;  // of the last MarkCities
    // The input-enabled word as last set.
    int busy = 0;

    bool EnableCityButtons(bool on) override;
    void HighlightCity(int city) override { Log("HighlightCity", {city}); }
    void BlinkCity(int city, int times, bool restore) override { Log("BlinkCity", {city, times, restore ? 1 : 0}); }
    void BlinkCities(ForceMapFlags flags, int times, bool restore) override;
    CityEffectState BeginCityEffect(int city) override;
    void EndCityEffect(int city, const CityEffectState& state) override;
    void BlinkCityColours(ForceMapColours colours, int times, bool restore) override;
    void PlayCityEffects(ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset, bool wait,
                         bool restore) override;
    void ShowSecretPlanArea(int plan, int user, int target, int flagA, int flagB) override {
        Log("ShowSecretPlanArea", {plan, user, target, flagA, flagB});
    }
    void ShowCityTints(ForceMapColours tints, bool effects) override;
    void ReloadOwners(int force) override { Log("ReloadOwners", {force}); }
    void Redraw() override { Log("Redraw", {}); }
    void HighlightTwoSets(ForceMapFlags first, ForceMapFlags second, int effectKind, int a, int b, int c,
                          int d) override;
    void EnsureShown(int city) override { Log("EnsureShown", {city}); }
    void RefreshLabels() override { Log("RefreshLabels", {}); }
    void DrawMarch(int fromCity, int toCity) override { Log("DrawMarch", {fromCity, toCity}); }
    void RedrawArmyMarkers() override { Log("RedrawArmyMarkers", {}); }
    void AnimateTribeMove(int tribe, int fromCity, int toCity) override {
        Log("AnimateTribeMove", {tribe, fromCity, toCity});
    }
    void SetBusy(int value) override {
        busy = value;
        Log("SetBusy", {value});
    }
    int Busy() const override { return busy; }
    void DrawTurnForcePanel(int force) override { Log("DrawTurnForcePanel", {force}); }
    void ShowParts(int show, int a, int b, int c, int d) override { Log("ShowParts", {show, a, b, c, d}); }
    void FadeInTopScreen() override { Log("FadeInTopScreen", {}); }
    void FadeOutTopScreen() override { Log("FadeOutTopScreen", {}); }
    // Answers true as many times as displayModeRequests says (each answer takes one).
    bool TakeDisplayModeRequest() override {
        Log("TakeDisplayModeRequest", {displayModeRequests});
        if (displayModeRequests <= 0) return false;
        --displayModeRequests;
        return true;
    }
    int displayModeRequests = 0;
    // The names of the calls in order.
    std::vector<std::string> Names() const;

private:
    Call& Log(const char* name, std::vector<int> args);
};

// A shared map that draws nothing (for callers that want a non-null map).
IForceMap& GetNullForceMap();

// The calls of the rules; a null map (none shown, as in a game of AI forces
// only) does nothing. A city outside 0-39 is not highlighted, blinked or
// given an effect.
void EnsureForceMapShown(IForceMap* map, int city);
bool EnableCityButtons(IForceMap* map, bool on);
void HighlightCity(IForceMap* map, int city);
void BlinkCity(IForceMap* map, int city, int times, bool restore = true);
void BlinkCities(IForceMap* map, ForceMapFlags flags, int times, bool restore = true);
CityEffectState BeginCityEffect(IForceMap* map, int city);
void EndCityEffect(IForceMap* map, int city, const CityEffectState& state);
void BlinkCityColours(IForceMap* map, ForceMapColours colours, int times, bool restore);
void PlayCityEffects(IForceMap* map, ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset,
                     bool wait, bool restore);
void ShowCityTints(IForceMap* map, ForceMapColours tints, bool effects = true);
void ReloadOwners(IForceMap* map, int force);
void RefreshLabels(IForceMap* map);
void DrawMarch(IForceMap* map, int fromCity, int toCity);
void RedrawArmyMarkers(IForceMap* map);
void AnimateTribeMove(IForceMap* map, int tribe, int fromCity, int toCity);
