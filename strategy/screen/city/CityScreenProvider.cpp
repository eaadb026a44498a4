/*
 * Makes a city view and passes it on only once setup has succeeded; after a failed setup the
 * caller's pointer stays empty and the count of views is unchanged.
 */
#include "strategy/screen/city/CityScreenProvider.h"

#include "frame/system/Log.h"
#include "strategy/screen/city/CityView.h"

bool CWindowedCityScreenProvider::CreateCityView(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) {
    out.reset();
    auto view = std::make_unique<CTacDomainCity>(db);
    if (!view->Setup(city, 1, Allocator())) {
        GetErrLog().Writef("the city view of city %d could not be set up; the turn stays on the force map\n", city);
        return false;
    }
    view->Open();
    view->ShowPartsOf(1, 1, 1, 1, 1);
    ++cityViews_;
    out = std::move(view);
    return true;
}
