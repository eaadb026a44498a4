// The battlefields and the city maps of the sample data set, opened where the program
// opens them: through the program's own battle resources (its archives, as the start-up
// leaves them), each map's view and then its pictures. Every map the data set holds
// shows its own pictures: none stands in for a missing or unreadable base picture and no
// depth or overlay plane is left empty.
#include <gtest/gtest.h>

#include <string>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/MapPictures.h"
#include "engine/MemoryAllocator.h"
#include "frame/Startup.h"
#include "tests/app/ProgramFolders.h"

namespace {

// The map codes: the battlefields (0-49) and the city maps (50-89).
constexpr int32_t kLastMapCode = 89;
constexpr int32_t kFirstCityMap = 50;

TEST(SampleMapPictures, EveryMapOfTheDataSetShowsItsOwnPictures) {
    const auto root = programwalk::StartProgramInFolders("vexor-map-pictures");
    ASSERT_EQ(RunStartup(), 0);
    int32_t battlefields = 0, cities = 0;
    for (int32_t code = 0; code <= kLastMapCode; ++code) {
        battle::MapView view;
        view.SetMapViewSize(1024, 576);  // before the opening: a city's layer is made to the view
        if (view.OpenMapView(0, nullptr, code, battle::GetBattleResources()) != 1) continue;  // not in the data set
        SCOPED_TRACE("map " + std::to_string(code));
        const battle::MapPictureIds ids = battle::GetMapPictureIds(code);
        ASSERT_NE(ids.base, 0);
        battle::BattleMapPictures pictures;
        ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &battle::GetBattleResources()), 1);
        EXPECT_FALSE(pictures.BaseStandIn()) << "base picture " << ids.base;
        EXPECT_FALSE(pictures.DepthMissing()) << "depth picture " << ids.depth;
        if (code < kFirstCityMap) {
            EXPECT_FALSE(pictures.OverlayMissing()) << "overlay picture " << ids.overlay;
            ++battlefields;
        } else {
            EXPECT_TRUE(pictures.IsCity());
            ++cities;
        }
        pictures.Close();
    }
    std::printf("battlefields %d, city maps %d\n", battlefields, cities);
    EXPECT_GT(battlefields, 0) << "the data set holds battlefields";
    EXPECT_GT(cities, 0) << "the data set holds city maps";
    programwalk::StopProgramInFolders(root);
}

}  // namespace
