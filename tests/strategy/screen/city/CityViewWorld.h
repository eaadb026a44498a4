// The world of the city view's tests: the main-screen world with the player's city
// on a small fixture map (its layout's ground and points, a building archive) and
// the city view opened on it with every part shown and input on.
#pragma once

#include <memory>

#include "battle/core/BattleResources.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/CityViewRules.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/city/CityMapFixture.h"

class CityViewWorld : public MainScreenWorld {
protected:
    explicit CityViewWorld(int32_t w = kW, int32_t h = kH) : MainScreenWorld(w, h) {}
    void SetUp() override {
        MainScreenWorld::SetUp();
        city = GetPlayerCityId(*db);
        ASSERT_GE(city, 0);
        cityfixture::AddCityLayout(resources, cityview::CityLayoutOf(city));
        cityfixture::AddBuildingArchive(resources);
        SetCityViewResources(&resources);
        SetCityFacilityWindows(nullptr);
    }
    void TearDown() override {
        view.reset();
        SetCityViewResources(nullptr);
        MainScreenWorld::TearDown();
    }
    CTacDomainCity& OpenView() {
        view = std::make_unique<CTacDomainCity>(*db);
        EXPECT_EQ(view->Setup(city, 1, &zngl::GetDefaultAllocator()), 1);
        view->Open();
        view->ShowPartsOf(1, 1, 1, 1, 1);
        view->SetInputWord(1);
        Step(2);
        return *view;
    }

    battle::MemoryBattleResources resources;
    std::unique_ptr<CTacDomainCity> view;
    int32_t city = -1;
};
