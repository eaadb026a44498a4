/*
 * Flattens the linked lists of a game database into vectors of integers, so that two states can be
 * compared by value and the first mismatch named. CaptureDerivedLists does the reading for the two
 * functions after it: RelinkAndCapture reads db before and after relinking it in place, while
 * CaptureRebuiltLists relinks and reads a scratch database. DescribeListDifferences compares two
 * captures list by list. Both must be taken with the same withDistanceRows, or the distance rows
 * differ by their mere presence.
 */
#include "tools/campaign/DerivedLists.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/GameDataHooks.h"

namespace {

// Sorts its own by-value copy, so the caller's vector keeps its order.
std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

DerivedLists CaptureDerivedLists(CGameData& db, bool withDistanceRows) {
    DerivedLists s;
    for (uint32_t f = 0; f < 40; ++f) {
        CForce* force = db.GetForceElement().Slot(f);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < force->GetDistrictCount(); ++i) ids.push_back(force->GetDistricts()[i]->GetId());
        s.forceDistricts.push_back(ids);
        // Rows are appended force by force, so plan p of force f is entry f * kHisakuCount + p of
        // planEffects, and a difference at entry i belongs to force i / kHisakuCount.
        for (int32_t plan = 0; plan < kHisakuCount; ++plan) {
            const HisakuEffect& e = *force->GetHisakuEffect(plan);
            std::vector<int32_t> v{e.sourceCount, e.boosted, e.longestTurns};
            // The clamp keeps the copied range within 40 sources. The raw count stays in the row:
            // with sourceCount 45 the row starts with 45 and then holds 40 sources, so the odd
            // count still shows in a comparison.
            std::vector<int32_t> sources(e.sources.begin(), e.sources.begin() + std::clamp(e.sourceCount, 0, 40));
            for (int32_t src : Sorted(sources)) v.push_back(src);
            s.planEffects.push_back(v);
        }
    }
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        std::vector<int32_t> cities, captured;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) cities.push_back(district->GetCity(i)->GetId());
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) captured.push_back(district->GetCapturedOfficer(i));
        s.districtCities.push_back(Sorted(cities));
        s.captured.push_back(Sorted(captured));
    }
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* city = db.GetCityElement().Slot(c);
        // Roster l of city c becomes entry c * kCityOfficerLists + l; an empty roster still adds
        // an empty row, which keeps that numbering.
        for (int l = 0; l < kCityOfficerLists; ++l) {
            std::vector<int32_t> ids;
            const auto list = static_cast<CityOfficerList>(l);
            for (int32_t i = 0; i < city->GetOfficerCount(list); ++i) ids.push_back(city->GetOfficer(list, i)->GetId());
            s.cityOfficers.push_back(Sorted(ids));
        }
        std::vector<int32_t> goods{city->GetPendingTroops()};
        for (int t = 0; t < kCityAmountKinds; ++t) goods.push_back(city->GetPendingAmount(t));
        s.goodsOnTheRoad.push_back(goods);
        s.routeRows.emplace_back(city->RouteDistanceRow().begin(), city->RouteDistanceRow().end());
        if (withDistanceRows) s.distanceRows.emplace_back(city->DistanceRow().begin(), city->DistanceRow().end());
        s.cutOff.push_back(city->IsCutOff());
    }
    for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) s.houseWorkers.push_back(db.GetHouseElement().Slot(h)->WorkerId());
    for (uint32_t c = 0; c < 6; ++c) {
        CForeignerCity* fc = db.GetForeignerCityElement().Slot(c);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < fc->GetOfficerCount(); ++i) ids.push_back(fc->GetOfficer(i)->GetId());
        s.foreignCityOfficers.push_back(Sorted(ids));
        CForeignerDistrict* fd = db.GetForeignerDistrictElement().Slot(c);
        std::vector<int32_t> cities;
        // A city's position among the six slots, found by comparing pointers, serves as its id. A
        // city that matches no slot adds nothing.
        for (int32_t i = 0; i < fd->GetCityCount(); ++i)
            for (uint32_t k = 0; k < 6; ++k)
                if (fd->GetCity(i) == db.GetForeignerCityElement().Slot(k)) cities.push_back(static_cast<int32_t>(k));
        s.foreignDistrictCities.push_back(Sorted(cities));
    }
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f) {
        CForeignerForce* ff = db.GetForeignerForceElement().Slot(f);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < ff->GetDistrictCount(); ++i)
            for (uint32_t k = 0; k < 6; ++k)
                if (ff->GetDistricts()[i] == db.GetForeignerDistrictElement().Slot(k)) ids.push_back(static_cast<int32_t>(k));
        s.foreignForceDistricts.push_back(ids);
    }
    return s;
}

KeptAndRebuilt RelinkAndCapture(CGameData& db, bool withDistanceRows) {
    KeptAndRebuilt r;
    // The kept values must be read before the relink; read after it, both captures would show the
    // rebuilt ones.
    r.kept = CaptureDerivedLists(db, withDistanceRows);
    db.RelinkGameData();
    r.rebuilt = CaptureDerivedLists(db, withDistanceRows);
    return r;
}

DerivedLists CaptureRebuiltLists(CGameData& db, bool withDistanceRows) {
    auto scratch = std::make_unique<CGameData>();
    scratch->AdoptLoadedGame(db);
    // The copy's reset binds and relinks it; the event manager belongs to the
    // running game and is left alone.
    const GameDataHookFn events = SetGameDataHook(GameDataHook::ResetEventManager, nullptr);
    scratch->ResetGameData();
    // The hook is not part of the scratch database, so the earlier one has to be put back, or
    // later resets of the running game would leave out its event manager.
    SetGameDataHook(GameDataHook::ResetEventManager, events);
    // The result holds plain integers, so it outlives the scratch database, which is freed on
    // return.
    return CaptureDerivedLists(*scratch, withDistanceRows);
}

std::vector<std::string> DescribeListDifferences(const DerivedLists& a, const DerivedLists& b) {
    std::vector<std::string> out;
    const auto nested = [&](const char* name, const std::vector<std::vector<int32_t>>& x,
                            const std::vector<std::vector<int32_t>>& y) {
        if (x == y) return;
        std::size_t i = 0;
        while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
        out.push_back(std::string(name) + " differ at entry " + std::to_string(i));
    };
    // If one list is the start of the other, the index is the shorter length: {5, 7} against {5,
    // 7, 9} differs at entry 2.
    const auto flat = [&](const char* name, const std::vector<int32_t>& x, const std::vector<int32_t>& y) {
        if (x == y) return;
        std::size_t i = 0;
        while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
        out.push_back(std::string(name) + " differ at entry " + std::to_string(i));
    };
    nested("forceDistricts", a.forceDistricts, b.forceDistricts);
    nested("districtCities", a.districtCities, b.districtCities);
    nested("captured", a.captured, b.captured);
    nested("cityOfficers", a.cityOfficers, b.cityOfficers);
    nested("foreignCityOfficers", a.foreignCityOfficers, b.foreignCityOfficers);
    nested("foreignForceDistricts", a.foreignForceDistricts, b.foreignForceDistricts);
    nested("foreignDistrictCities", a.foreignDistrictCities, b.foreignDistrictCities);
    flat("houseWorkers", a.houseWorkers, b.houseWorkers);
    nested("goodsOnTheRoad", a.goodsOnTheRoad, b.goodsOnTheRoad);
    nested("planEffects", a.planEffects, b.planEffects);
    nested("routeRows", a.routeRows, b.routeRows);
    flat("cutOff", a.cutOff, b.cutOff);
    nested("distanceRows", a.distanceRows, b.distanceRows);
    return out;
}
