// The world of the details views' tests: the widget harness over one-colour pictures (the
// colour tells which picture a pixel shows: 0xFF000000 | image id) of the sets the views
// hold, and a database of its own holding the standard 40-city world.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "engine/HeapAllocator.h"
#include "engine/MemoryAllocator.h"
#include "rules/core/GameRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/world/World.h"
#include "ui/widgets/Balloon.h"

namespace detailstest {

// The pips' three marks, whose ids lie too close to tell apart by that colour, are pure
// green, blue and red.
inline uint32_t ImageColour(int32_t id) {
    if (id == 1510) return 0xFF00FF00u;
    if (id == 1511) return 0xFF0000FFu;
    if (id == 3434) return 0xFFFF0000u;
    return 0xFF000000u | static_cast<uint32_t>(id);
}

// A presented pixel shows a colour, within 4 in each colour channel (blends round).
inline ::testing::AssertionResult Shows(uint32_t pixel, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
        if (d > 4 || d < -4) return ::testing::AssertionFailure() << std::hex << pixel << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

// The colour of cell c of the troop strip 3855 in these tests.
inline uint32_t TroopCellColour(int32_t cell) { return 0xFF200000u | static_cast<uint32_t>(cell * 8) << 8; }
inline restools::Image TroopStrip() {
    restools::Image strip(360, 20, 0);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 360; ++x) strip.At(x, y) = TroopCellColour(static_cast<int32_t>(x / 20));
    return strip;
}

// The picture size of each id the views draw.
inline VxPoint PictureSize(int32_t id) {
    if (id == 1142) return {200, 145};
    if (id == 1143) return {8, 8};
    if (id >= 1065 && id <= 1067) return {144, 48};
    if (id == 1510 || id == 1511 || id == 3434) return {12, 12};
    if (id == 3442) return {50, 18};
    return {6, 6};
}

class DetailsViewsWorld : public WidgetHarness {
protected:
    DetailsViewsWorld() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        AddRun(85, 1059, 1161);
        AddRun(53, 651, 659);
        AddRun(97, 1510, 1511);
        AddRun(186, 3434, 3442);
        AddRun(79, 774, 782);
        AddRun(52, 642, 650);
        AddRun(22, 410, 418);
        // The troop strip: cell c of 3855 is colour TroopCellColour(c).
        AddRun(195, 3824, 3855);
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        InstallGameRules();
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
    }
    ~DetailsViewsWorld() override {
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(balloon);
    }
    void AddRun(uint32_t set, uint32_t first, uint32_t last) {
        std::vector<restools::Image> pictures;
        for (uint32_t id = first; id <= last; ++id) {
            const VxPoint size = PictureSize(static_cast<int32_t>(id));
            // The frames' middle pieces are clear, so what they surround shows.
            const uint32_t colour = id == 655 || id == 414 || id == 646 ? 0u : ImageColour(static_cast<int32_t>(id));
            if (id == 3855) {
                pictures.push_back(TroopStrip());
                continue;
            }
            pictures.push_back(restools::Image(static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), colour));
        }
        images.AddSet(set, first, std::move(pictures));
    }
    CCity* City(int id) { return db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CForce* Force(int id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CTechnology* Technique(int id) { return db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(id)); }

    CView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    BalloonHolder balloon;
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
};

}  // namespace detailstest
