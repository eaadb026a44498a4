// The city view's town over its own map and the game: the ground the walkers stand on
// (the map view's heights and projection) and the facts they read (the city's layout, its
// walker count and its facilities' states).
#pragma once

#include <vector>

#include "strategy/screen/ambience/TownLife.h"

class CGameData;
class CTacDomainCity;
namespace battle {
class MapView;
}

class CityTownGround : public ITownGround {
public:
    explicit CityTownGround(const battle::MapView& view) : view_(view) {}
    int32_t CellHeight(int32_t cx, int32_t cy) const override;
    // A cell corner's screen position as the town sees it: the map's, arched where the
    // town shaped a bridge.
    TownPoint CellScreen(int32_t cx, int32_t cy) const override;
    // The map's own depth: an arched bridge is drawn at the depth of the ground it spans.
    int32_t CellDepth(int32_t cx, int32_t cy) const override;
    // Bridge shaping: the corner's new screen position is kept by the town as an offset
    // from the map's (the buildings and markers keep reading the map's projection).
    void SetCell(int32_t cx, int32_t cy, TownPoint screen, int32_t depth) override;
    // The map's position of a world point plus the arch of the cell it lies in (the
    // shaped corners' offsets, mixed by the point's place in the cell); the map's depth.
    TownPoint WorldToScreen(TownPoint world, int32_t height, int32_t& depth) const override;
    // The same from the cell's corners kept in `cell`, read again when the point is in another
    // cell or the map or the shaping changed since.
    TownPoint WorldToScreenInCell(TownPoint world, int32_t height, int32_t& depth, TownGroundCell& cell) const override;

private:
    TownPoint Offset(int32_t cx, int32_t cy) const;
    const battle::MapView& view_;
    std::vector<TownPoint> offsets_;  // 257 x 257 (cx x 257 + cy), empty until a bridge is shaped
    uint32_t shapings_ = 0;           // counts the changes of offsets_
};

// The class of a facility for its residents: 2 work under way, 0 in use, 1 in use of the
// special type, 3 otherwise (empty or under construction).
int32_t TownStateClass(bool hasType, int32_t state, bool special, int32_t workMonths);
// The walker count of a city from the balance values, the rank of its holder's ruler, the
// city's type and its finished facilities.
int32_t CityTownWalkerCount(CGameData& db, int32_t city);

class CityTownFacts : public ITownFacts {
public:
    CityTownFacts(CGameData& db, const CTacDomainCity& view) : db_(db), view_(view) {}
    int32_t Layout(int32_t city) const override;
    int32_t WalkerCount(int32_t city) const override { return CityTownWalkerCount(db_, city); }
    bool IsPlayerCity(int32_t city) const override;
    bool FacilityCell(int32_t facility, TownPoint& cell) const override;
    int32_t FacilityType(int32_t facility) const override;
    int32_t FacilityKind(int32_t facility) const override;
    int32_t StateClass(int32_t facility) const override;

private:
    CGameData& db_;
    const CTacDomainCity& view_;
};
