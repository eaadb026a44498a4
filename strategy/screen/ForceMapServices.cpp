// The force map's services: what the turn, the AI, the month end and the events show on
// it. The waits run frames; the player's input and the city buttons are off meanwhile and
// given back afterwards, also when the program closes during the wait.
#include <algorithm>
#include <set>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/SafeAllocators.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/MapPresentation.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/ScreenPanels.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr uint32_t kPhaseMs = 200;
// ShowCityTints passes over this value just as it does 0: the city is neither tinted nor blinked.
constexpr uint32_t kNoTintMarker = 0x1000000u;
// Effect kinds already logged as having no track; it lives as long as the program, so each kind is
// reported once.
std::set<int32_t> g_missingKinds;

bool ValidCity(int city) { return city >= 0 && city < kForceMapCities; }

}  // namespace

// Starts an effect at a display point, or returns null when there is no manager, no data or
// nothing to play. The range check stands before the track look-up because kind is used as an
// index, and the insert stands last so that a kind is remembered only when its track really is
// empty.
CEffectAnime* PlayMapEffect(int32_t kind, VxPoint at) {
    CEffectAnimeManager* m = GetEffectAnimeManager();
    if (!m || !m->HasData()) return nullptr;
    CEffectAnime* e = m->Play(kind, at, 0, false, 0);
    if (!e && kind >= 0 && kind < kEffectKindCount && m->Data().tracks[static_cast<std::size_t>(kind)].frames.empty() &&
        g_missingKinds.insert(kind).second)
        GetErrLog().Writef("effect kind %d has no track; it plays nothing\n", kind);
    return e;
}

// Turns the global function's 0 into true, meaning that the time has passed and the caller may go
// on. The leading :: is needed, as the plain name would call this member again.
bool CForceMap::RunFramesFor(uint32_t ms) { return ::RunFramesFor(ms) == 0; }

// Switches the three buttons of each city together and returns the state from before. Callers hand
// that value back afterwards, so nested waits work: an inner wait that finds the buttons already
// off leaves them off. Before the map is built nothing changes.
bool CForceMap::EnableCityButtons(bool on) {
    const bool before = cityButtonsOn_;
    if (!mapBuilt_) return before;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (CVexorButton* b : {&territories_[i], &emblems_[i], &icons_[i]}) b->SetEnabled(on);
    }
    SetCityButtonsInput(on);
    cityButtonsOn_ = on;
    return before;
}

void CForceMap::HighlightCity(int city) {
    if (!ValidCity(city) || !mapBuilt_) {
        HideTooltipBalloon();
        return;
    }
    SetCityColours(city, LightenTint(OwnTerritoryTint(city)), LightenTint(OwnEmblemTint(city)));
}

// A one-city form of BlinkCities: it sets a single flag and passes the call on.
void CForceMap::BlinkCity(int city, int times, bool restore) {
    if (!ValidCity(city) || !mapBuilt_) {
        HideTooltipBalloon();
        return;
    }
    std::array<uint8_t, kForceMapCities> flags{};
    flags[static_cast<std::size_t>(city)] = 1;
    BlinkCities(flags, times, restore);
}

// Blinks the flagged cities between the lightened and their own colours, 200 ms each, so 3 times
// take about 1.2 seconds. It returns only when the blinking is over.
void CForceMap::BlinkCities(ForceMapFlags flags, int times, bool restore) {
    if (!mapBuilt_) return;
    const int32_t savedInput = inputEnabled_;
    inputEnabled_ = 0;
    const bool buttons = EnableCityButtons(false);
    bool open = true;
    for (int t = 0; t < times && open; ++t) {
        for (int32_t c = 0; c < kForceMapCities; ++c)
            if (flags[static_cast<std::size_t>(c)]) HighlightCity(c);
        open = RunFramesFor(kPhaseMs);
        // Own colours return even when the wait before was cut short, so a stopped blink leaves no
        // city highlighted.
        for (int32_t c = 0; c < kForceMapCities; ++c)
            if (flags[static_cast<std::size_t>(c)]) ApplyOwnColours(c);
        if (open) open = RunFramesFor(kPhaseMs);
    }
    // After at least one round the cities already have their own colours; restore makes a
    // difference when times is 0.
    if (restore || !open)
        for (int32_t c = 0; c < kForceMapCities; ++c)
            if (flags[static_cast<std::size_t>(c)]) ApplyOwnColours(c);
    inputEnabled_ = savedInput;
    EnableCityButtons(buttons);
}

// Opens an effect on one city and returns what EndCityEffect needs to undo it, so the two calls
// belong together with the same city. Without a valid city or a built map it still records the
// state, but leaves input and buttons as they are.
CityEffectState CForceMap::BeginCityEffect(int city) {
    CityEffectState s;
    s.startTime = platform::NowMs();
    if (!ValidCity(city) || !mapBuilt_) {
        HideTooltipBalloon();
        s.savedInput = inputEnabled_;
        s.savedButtons = cityButtonsOn_ ? 1 : 0;
        return s;
    }
    s.savedInput = inputEnabled_;
    inputEnabled_ = 0;
    HideTooltipBalloon();
    s.savedButtons = EnableCityButtons(false) ? 1 : 0;
    HighlightCity(city);
    StepFrame();
    // The clock is read again after the frame that shows the highlight, so that the frame's own
    // duration does not shorten the 200 ms which EndCityEffect guarantees.
    s.startTime = platform::NowMs();
    return s;
}

void CForceMap::EndCityEffect(int city, const CityEffectState& state) {
    if (!ValidCity(city) || !mapBuilt_) {
        HideTooltipBalloon();
        inputEnabled_ = state.savedInput;
        return;
    }
    // Waits only for what is left of the phase: if the caller's work took 150 ms, about 50 ms
    // remain, and after 200 ms or more there is no wait.
    while (platform::NowMs() - state.startTime < kPhaseMs) {
        if (StepFrame() != 0) break;
        platform::SleepMs(1);
    }
    ApplyOwnColours(city);
    inputEnabled_ = state.savedInput;
    EnableCityButtons(state.savedButtons != 0);
}

// Unlike BlinkCities, each round starts with the own colours and ends with the given ones. With
// restore false the given colours therefore stay on the map after the call. Entries equal to
// kForceMapUnchangedColour are left alone in both halves.
void CForceMap::BlinkCityColours(ForceMapColours colours, int times, bool restore) {
    if (!mapBuilt_) return;
    const int32_t savedInput = inputEnabled_;
    inputEnabled_ = 0;
    const bool buttons = EnableCityButtons(false);
    bool open = true;
    const auto given = [&]() {
        for (int32_t c = 0; c < kForceMapCities; ++c) {
            const uint32_t colour = colours[static_cast<std::size_t>(c)];
            if (colour != kForceMapUnchangedColour) SetCityColours(c, colour, colour);
        }
    };
    const auto own = [&]() {
        for (int32_t c = 0; c < kForceMapCities; ++c)
            if (colours[static_cast<std::size_t>(c)] != kForceMapUnchangedColour) ApplyOwnColours(c);
    };
    for (int t = 0; t < times && open; ++t) {
        own();
        open = RunFramesFor(kPhaseMs);
        given();
        if (open) open = RunFramesFor(kPhaseMs);
    }
    // When a wait was cut short, the given colours may just have been set; the own ones are put
    // back whatever restore says.
    if (restore || !open) own();
    inputEnabled_ = savedInput;
    EnableCityButtons(buttons);
}

// Starts the effect on the flagged cities, then blinks those cities while the effects run. With
// wait set it stays until the effect started last has ended, not until each of them has.
void CForceMap::PlayCityEffects(ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset, bool wait,
                                bool restore) {
    if (!mapBuilt_) return;
    CEffectAnime* last = nullptr;
    if (kind != kNoCityEffect)
        for (int32_t c = 0; c < kForceMapCities; ++c)
            if (flags[static_cast<std::size_t>(c)])
                if (CEffectAnime* e = PlayAtCity(kind, c, offset)) last = e;
    BlinkCities(flags, times, restore);
    if (wait && last) {
        // BlinkCities has already given input back, so this second wait has to take it away again.
        const int32_t savedInput = inputEnabled_;
        inputEnabled_ = 0;
        // The kind is compared as well, so the wait also ends when the object has gone on to play
        // a different effect.
        while (last->IsRunning() && last->Kind() == kind)
            if (StepFrame() != 0) break;
        inputEnabled_ = savedInput;
    }
}

// An offset counts from the icon's top-left corner; without one the effect stands at the icon's
// centre, so an icon at (100, 200) of 40 x 30 gives (120, 215).
CEffectAnime* CForceMap::PlayAtCity(int32_t kind, int32_t city, const CityEffectOffset* offset) {
    if (!ValidCity(city)) return nullptr;
    const VxRect& r = iconRects_[static_cast<std::size_t>(city)];
    const VxPoint at = offset ? VxPoint{r.x + offset->x, r.y + offset->y} : VxPoint{r.x + r.w / 2, r.y + r.h / 2};
    return PlayMapEffect(kind, at);
}

void CForceMap::ShowSecretPlanArea(int plan, int user, int target, int flagA, int flagB) {
    ShowSecretPlanAreaOnMap(db_, this, plan, user, target, flagA, flagB);
}

// Tints the cities, starts the effect belonging to each known tint and blinks them nine times,
// about 3.6 seconds. The tints remain afterwards, because the blink ends on the given colours and
// is called without restore. A tint that matches none of the four constants blinks without an
// effect.
void CForceMap::ShowCityTints(ForceMapColours tints, bool effects) {
    if (!mapBuilt_) return;
    std::array<uint32_t, kForceMapCities> blink{};
    blink.fill(kForceMapUnchangedColour);
    bool sound166 = false, sound51 = false;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const uint32_t tint = tints[static_cast<std::size_t>(c)];
        if (tint == 0 || tint == kNoTintMarker) continue;
        blink[static_cast<std::size_t>(c)] = tint;
        SetCityColours(c, tint, tint);
        if (!effects) continue;
        int32_t kind = -1;
        if (tint == kOwnAreaTint) kind = 42;
        else if (tint == kTargetAreaTint) kind = 78, sound166 = true;
        else if (tint == kTargetAreaTintAB) kind = 77, sound51 = true;
        else if (tint == kTargetAreaTintA) kind = 76, sound166 = true;
        if (kind >= 0) PlayAtCity(kind, c, nullptr);
    }
    // The sounds are gathered as flags in the loop, so each plays once however many cities share
    // it.
    if (sound166) PlaySound(166);
    if (sound51) PlaySound(51);
    const bool buttons = cityButtonsOn_;
    BlinkCityColours(blink, 9, false);
    EnableCityButtons(buttons);
}

// Reads the owners afresh from the records and redraws what depends on them. A negative city makes
// the top bar use the current one.
void CForceMap::ReloadOwners(int city) {
    if (!mapBuilt_) return;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        const CCity* rec = FindCity(db_, c);
        const int32_t f = rec ? rec->GetForceId() : -1;
        // A force number whose record is not found counts as no owner, the same as a city without
        // a record.
        owners_[static_cast<std::size_t>(c)] = FindForce(db_, f) ? f : -1;
    }
    // Drops the marks set by MarkCities before the territories are coloured again.
    territoryMarks_.fill(0);
    emblemMarks_.fill(0);
    ColourTerritories();
    RefreshCityMarks();
    DrawTopBar(*this, city < 0 ? currentCity_ : city);
    focus_.SetVisible(cityLayerShown_ && playerTurn_ && !IsSpectatorMode());
}

void CForceMap::Redraw() {
    ColourTerritories();
    RefreshCityMarks();
    RefreshCityPanels();
    tribes_.Update(platform::NowMs());
}

void CForceMap::HighlightTwoSets(ForceMapFlags first, ForceMapFlags second, int effectKind, int a, int b, int c,
                                 int d) {
    std::array<uint8_t, kForceMapCities> both{};
    for (int32_t i = 0; i < kForceMapCities; ++i)
        both[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)] || second[static_cast<std::size_t>(i)];
    const CityEffectOffset* offset = nullptr;
    (void)b;
    // With times 0 this only starts the effects and, if c is set, waits for them; the blinking of
    // both sets together follows in the next call.
    PlayCityEffects(first, effectKind, 0, offset, c != 0, false);
    BlinkCities(both, a, d != 0);
}

// Brings the map up from whatever state it is in: built if needed, opened if closed, then reloaded
// and given one frame. If Setup fails, it returns without drawing.
void CForceMap::EnsureShown(int city) {
    if (!mapBuilt_) {
        if (!Setup(city, 0, &zngl::StrategyAllocator())) return;
    }
    if (!IsOpen()) {
        Open();
        ShowPartsOf(1, 0, 0, 0, 0);
    }
    ReloadOwners(-1);
    StepFrame();
}

void CForceMap::DrawMarch(int fromCity, int toCity) { PlayInvasionEffect(fromCity, toCity); }

void CForceMap::RedrawArmyMarkers() {
    if (mapBuilt_) tribes_.ShowArmyEffects();
}

void CForceMap::AnimateTribeMove(int tribe, int fromCity, int toCity) {
    if (mapBuilt_) tribes_.AnimateMove(tribe, fromCity, toCity);
}

// Copies both colour lists into the map, so the caller's arrays need not outlive the call. The
// marks hold until the next MarkCities or ReloadOwners.
void CForceMap::MarkCities(std::span<const uint32_t, kForceMapCities> first,
                           std::span<const uint32_t, kForceMapCities> second, int) {
    if (!mapBuilt_) return;
    for (int32_t c = 0; c < kForceMapCities; ++c) {
        territoryMarks_[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)];
        emblemMarks_[static_cast<std::size_t>(c)] = second[static_cast<std::size_t>(c)];
        ApplyOwnColours(c);
    }
}
