// The sample map's geography: the territory masks tile the land without overlap, and the
// neighbour graph the sample world takes from the same partition is symmetric and
// connected, with at most six neighbours a city.
#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <vector>

#include "strategy/screen/CityGeometry.h"
#include "tools/resources/CityPartition.h"
#include "tools/resources/SampleMap.h"
#include "tools/world/World.h"

namespace {

// Works in two passes over one shared cover array. The first walks the opaque pixels of each
// city's mask and checks that the partition gives those points to that city; the second samples
// the partition and checks that the points it gives to a city were marked in the first.
TEST(SampleMap, TheMasksTileTheLandWithoutOverlap) {
    const restools::CityPartition& part = restools::CityPartition::Reference();
    ASSERT_EQ(part.Width(), citygeo::kMapWidth);
    ASSERT_EQ(part.Height(), citygeo::kMapHeight);
    // One byte for each map point, row by row, kept across all cities, so that a point already set
    // to 1 by an earlier mask is found when a later one reaches it.
    std::vector<uint8_t> cover(static_cast<std::size_t>(part.Width()) * static_cast<std::size_t>(part.Height()), 0);
    for (int32_t c = 0; c < citygeo::kCities; ++c) {
        const citygeo::CityPlace& place = citygeo::kCityPlaces[static_cast<std::size_t>(c)];
        const restools::Image mask = restools::DrawTerritoryMask(c);
        ASSERT_EQ(mask.width, static_cast<uint32_t>(place.w)) << c;
        ASSERT_EQ(mask.height, static_cast<uint32_t>(place.h)) << c;
        int32_t pixels = 0;
        for (uint32_t y = 0; y < mask.height; ++y)
            for (uint32_t x = 0; x < mask.width; ++x) {
                // The top byte of a mask pixel is its alpha; a fully clear pixel lies outside the
                // territory, whatever its colour.
                if ((mask.At(x, y) >> 24) == 0) continue;
                const int32_t rx = place.x + static_cast<int32_t>(x), ry = place.y + static_cast<int32_t>(y);
                ASSERT_EQ(part.CityAt(rx, ry), c) << "city " << c << " at " << rx << "," << ry;
                uint8_t& n = cover[static_cast<std::size_t>(ry) * static_cast<std::size_t>(part.Width()) +
                                   static_cast<std::size_t>(rx)];
                ASSERT_EQ(n, 0) << "two masks at " << rx << "," << ry;
                n = 1;
                ++pixels;
            }
        // The castle site stands on its own cell.
        EXPECT_EQ(part.CityAt(place.ax, place.ay), c);
        // An empty mask would pass the loops above without one check, so a minimum size is asked
        // for as well.
        EXPECT_GT(pixels, 1000) << "city " << c << " has a cell of its own";
    }
    // Every land point (a point of some cell) is covered by its city's mask.
    for (int32_t y = 0; y < part.Height(); y += 7)
        for (int32_t x = 0; x < part.Width(); x += 7)
            if (part.CityAt(x, y) >= 0) {
                // The other direction: a gap in a mask leaves a 0 here, which the first pass
                // cannot notice.
                EXPECT_EQ(cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(part.Width()) + static_cast<std::size_t>(x)], 1)
                    << x << "," << y;
            }
}

TEST(SampleMap, TheNeighbourGraphIsSymmetricConnectedAndAtMostSixWide) {
    const restools::NeighbourTable& table = restools::MapNeighbours();
    // Looks through the whole row, so the slot in which a neighbour stands does not matter.
    const auto has = [&](int32_t a, int32_t b) {
        const auto& row = table[static_cast<std::size_t>(a)];
        return std::find(row.begin(), row.end(), b) != row.end();
    };
    for (int32_t c = 0; c < 40; ++c)
        for (int32_t n : table[static_cast<std::size_t>(c)]) {
            // Negative entries are free slots. They are skipped rather than ending the row, so
            // free slots may stand between neighbours.
            if (n < 0) continue;
            // Fatal, because has() uses n as an index into the table further down.
            ASSERT_LT(n, 40);
            EXPECT_NE(n, c);
            EXPECT_TRUE(has(n, c)) << c << " and " << n;
            // Neighbours share a border of their cells.
            const auto& borders = restools::CityPartition::Reference().Borders();
            // Border pairs are looked up with the smaller city first: 7 and 3 are sought as {3,
            // 7}.
            const std::array<int32_t, 2> pair{std::min(c, n), std::max(c, n)};
            EXPECT_NE(std::find(borders.begin(), borders.end(), pair), borders.end()) << c << " and " << n;
        }
    std::vector<bool> seen(40, false);
    std::queue<int32_t> open;
    open.push(0);
    seen[0] = true;
    while (!open.empty()) {
        const int32_t c = open.front();
        open.pop();
        for (int32_t n : table[static_cast<std::size_t>(c)])
            if (n >= 0 && !seen[static_cast<std::size_t>(n)]) {
                // Marked when queued, not when taken out, so no city enters the queue twice.
                seen[static_cast<std::size_t>(n)] = true;
                open.push(n);
            }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 40);
}

TEST(SampleMap, TheSampleWorldStandsOnTheMapAndTheStandardOneOnTheGrid) {
    const CWorldBuilder onMap(MapWorldOptions());
    for (int32_t c = 0; c < 40; ++c) {
        EXPECT_EQ(onMap.Map().x[static_cast<std::size_t>(c)], citygeo::kCityPlaces[static_cast<std::size_t>(c)].ax);
        EXPECT_EQ(onMap.Map().y[static_cast<std::size_t>(c)], citygeo::kCityPlaces[static_cast<std::size_t>(c)].ay);
        EXPECT_EQ(onMap.Map().neighbours[static_cast<std::size_t>(c)], restools::MapNeighbours()[static_cast<std::size_t>(c)]);
    }
    const CWorldBuilder grid(StandardWorldOptions());
    EXPECT_NE(grid.Map().neighbours, onMap.Map().neighbours);
}

}  // namespace
