// CForceMap: the main screen over the map of the 40 cities. Each city is a territory in
// its owner's colour, an emblem and a castle icon, up to three small plates and a troop
// number; the focus marker blinks on the current city; the foreign tribes wander by their
// cities and the player ruler's badge stands in a corner. A click makes a city current; a
// click on the current city asks the month's turn for its city view.
//
// The map is also the stage on which the turn, the AI's turns, the month end and the
// events show what happens: it answers every map service of IForceMap. The services that
// wait run frames meanwhile, keep the player's input off and give input and the city
// buttons back afterwards, also when the program closes during the wait.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/TribeLayer.h"
#include "ui/widgets/controls/DigitStrip.h"

// Effect `kind` at a display point on the program's effect animations (null when none
// plays); a kind without a track is logged once.
CEffectAnime* PlayMapEffect(int32_t kind, VxPoint at);

class CForceMap;
// The force map on screen: the one set up last and not yet released (null when none).
const CForceMap* GetForceMap();
// Puts the focus marker of the force map on screen on the player's city (nothing without a
// force map on screen): the presentations that bring the map to the player's city.
void FocusForceMapOnPlayerCity(CGameData& db);

class CForceMap : public CTacMainBase {
public:
    explicit CForceMap(CGameData& db);
    ~CForceMap() override;

    int32_t Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator) override;
    void ReleaseParts() override;
    void RefreshButtons() override;
    int32_t Tick() override;

    // ---- the map's own operations ----
    // Territories coloured by their owners (the table filled by ReloadOwners).
    void ColourTerritories();
    // Icons, plates, troop numbers and the badge for every city.
    void RefreshCityMarks();
    void PlaceFocusMarker(int32_t city);
    void ShowCityTooltip(int32_t city);
    // The ruler's badge (hidden without a player ruler).
    void DrawRulerBadge();

    // ---- state for the tests and the parts that read it ----
    const VxRect& MapRect() const { return mapRect_; }
    const VxRect& IconRect(int32_t city) const { return iconRects_[static_cast<std::size_t>(city)]; }
    int32_t Owner(int32_t city) const { return owners_[static_cast<std::size_t>(city)]; }
    CVexorButton& Territory(int32_t city) { return territories_[static_cast<std::size_t>(city)]; }
    CVexorButton& Emblem(int32_t city) { return emblems_[static_cast<std::size_t>(city)]; }
    CVexorButton& Icon(int32_t city) { return icons_[static_cast<std::size_t>(city)]; }
    const CVexorSprite& FirstPlate(int32_t city) const { return firstPlates_[static_cast<std::size_t>(city)]; }
    const CVexorSprite& SecondPlate(int32_t city) const { return secondPlates_[static_cast<std::size_t>(city)]; }
    const CVexorSprite& ThirdPlate(int32_t city) const { return thirdPlates_[static_cast<std::size_t>(city)]; }
    const CDigitStrip& TroopNumber(int32_t city) const { return troops_[static_cast<std::size_t>(city)]; }
    const CVexorSprite& FocusMarker() const { return focus_; }
    int32_t FocusFrame() const { return focusFrame_; }
    const CImageSprite& Badge() const { return badge_; }
    CTribeLayer& Tribes() { return tribes_; }
    // The advisor's pointer effect (null when none runs).
    const CEffectAnime* AdvisorPointer() const { return pointer_; }
    bool HasLand() const { return hasLand_; }
    // The land as scaled into the map, and a territory's mask as scaled to its rectangle
    // (null before Setup or without them).
    const CVexorSurface* MapSurface() const { return mapSurface_; }
    const CVexorSurface* TerritorySurface(int32_t city) const {
        return city >= 0 && city < 40 ? territorySurfaces_[static_cast<std::size_t>(city)] : nullptr;
    }

    // ---- the map services ----
    bool EnableCityButtons(bool on) override;
    void HighlightCity(int city) override;
    void BlinkCity(int city, int times, bool restore) override;
    void BlinkCities(ForceMapFlags flags, int times, bool restore) override;
    CityEffectState BeginCityEffect(int city) override;
    void EndCityEffect(int city, const CityEffectState& state) override;
    void BlinkCityColours(ForceMapColours colours, int times, bool restore) override;
    void PlayCityEffects(ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset, bool wait,
                         bool restore) override;
    void ShowSecretPlanArea(int plan, int user, int target, int flagA, int flagB) override;
    void ShowCityTints(ForceMapColours tints, bool effects) override;
    void ReloadOwners(int city) override;
    void Redraw() override;
    void HighlightTwoSets(ForceMapFlags first, ForceMapFlags second, int effectKind, int a, int b, int c,
                          int d) override;
    void EnsureShown(int city) override;
    void RefreshLabels() override { RefreshCityMarks(); }
    void DrawMarch(int fromCity, int toCity) override;
    void RedrawArmyMarkers() override;
    void AnimateTribeMove(int tribe, int fromCity, int toCity) override;
    void MarkCities(std::span<const uint32_t, kForceMapCities> first, std::span<const uint32_t, kForceMapCities> second,
                    int mode) override;

    // ---- view slots ----
    void SetVisible(bool on) override;
    void OnRButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // The territory and emblem colours a city shows now.
    uint32_t TerritoryColour(int32_t city) const;
    uint32_t EmblemColour(int32_t city) const;

protected:
    void OnPartsShown(bool shown) override;

private:
    bool BuildMap();
    bool BuildCity(int32_t city);
    void ReleaseMap();
    // The owner's colours (or the marks) on a city's territory and emblem.
    void ApplyOwnColours(int32_t city);
    void SetCityColours(int32_t city, uint32_t territory, uint32_t emblem);
    uint32_t OwnTerritoryTint(int32_t city) const;
    uint32_t OwnEmblemTint(int32_t city) const;
    // Frames for ms (1 ms rests between them); false when the program is closing.
    bool RunFramesFor(uint32_t ms);
    // Effect `kind` at a city's icon (its centre, or the offset inside it); logged once
    // for a kind without a track.
    CEffectAnime* PlayAtCity(int32_t kind, int32_t city, const CityEffectOffset* offset);
    void ClickCity(int32_t city, VxPoint at, bool rightClick);
    void SetHoverOfCity(int32_t city, bool on);
    void SetCityButtonsInput(bool on);
    void ShowCityLayer(bool on);

    VxRect mapRect_{};
    CVexorSurface* mapSurface_ = nullptr;
    CVexorSprite mapSprite_;
    CVexorSprite spareSprite_;
    CImageSprite corner_;
    std::array<CVexorSurface*, 40> territorySurfaces_{};
    std::array<CVexorButton, 40> territories_{};
    std::array<CVexorButton, 40> emblems_{};
    std::array<CVexorButton, 40> icons_{};
    CVexorSprite focus_;
    std::array<VxRect, 8> focusFrames_{};
    std::array<CVexorSurface*, 8> focusSheets_{};
    int32_t focusFrame_ = 0;
    std::array<CVexorSprite, 40> firstPlates_{};
    std::array<CVexorSprite, 40> secondPlates_{};
    std::array<CVexorSprite, 40> thirdPlates_{};
    std::array<CDigitStrip, 40> troops_{};
    CImageSprite badge_;
    CTribeLayer tribes_;
    std::array<VxRect, 40> iconRects_{};
    std::array<int32_t, 40> owners_{};
    // Marks set by MarkCities until the next ReloadOwners (0: none).
    std::array<uint32_t, 40> territoryMarks_{};
    std::array<uint32_t, 40> emblemMarks_{};
    std::array<uint32_t, 40> territoryShown_{};
    std::array<uint32_t, 40> emblemShown_{};
    CEffectAnime* pointer_ = nullptr;
    bool mapBuilt_ = false;
    bool hasLand_ = false;
    bool cityButtonsOn_ = false;
    bool cityLayerShown_ = false;
    bool digitFontsHeld_ = false;
};
