// The month's screens of a program with a display, with the city view: every
// force map as CWindowedMonthScreenProvider makes it, and the city view the
// player's turn asks for, set up on the city, opened and shown.
#pragma once

#include "strategy/screen/MonthScreenProvider.h"

class CWindowedCityScreenProvider final : public CWindowedMonthScreenProvider {
public:
    using CWindowedMonthScreenProvider::CWindowedMonthScreenProvider;
    // A city view that cannot be set up (its map data missing, no arena) is
    // logged and none is made: the turn stays on the force map (false).
    bool CreateCityView(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override;
    int32_t CityViewsMade() const { return cityViews_; }

private:
    int32_t cityViews_ = 0;
};
