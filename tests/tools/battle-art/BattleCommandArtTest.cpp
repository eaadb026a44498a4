// The battle command windows' pictures as the sample data draws them: the frames of the
// marker strips and the pieces of the number strips lie at the offsets the windows cut
// them at, the digits and the charge bars are drawn where they are read, and every button's
// looks are told apart.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattleCommandArt.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace {

using restools::Image;

class BattleCommandArt : public ::testing::Test {
protected:
    BattleCommandArt() {
        // A painter whose every word is a solid block, so the words show as ink.
        const restools::WordPainter painter = [](Image& img, const char*, uint32_t colour) {
            for (uint32_t y = 4; y < 20 && y < img.height; ++y)
                for (uint32_t x = 2; x < 30 && x < img.width; ++x) img.At(x, y) = colour | 0xFF000000u;
        };
        restools::AddBattleImageSets(sets, painter);
    }
    const Image& Picture(uint32_t setId, uint32_t id) const {
        for (const restools::SampleImageSet& s : sets)
            if (s.setId == setId && id >= s.firstImageId && id - s.firstImageId < s.pictures.size())
                return s.pictures[id - s.firstImageId];
        ADD_FAILURE() << "no picture " << id << " in set " << setId;
        static const Image none(1, 1, 0);
        return none;
    }
    std::vector<restools::SampleImageSet> sets;
};

uint32_t Alpha(uint32_t p) { return p >> 24; }

// Opaque pixels in a box of a picture.
int Opaque(const Image& img, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    int n = 0;
    for (uint32_t y = y0; y < y0 + h && y < img.height; ++y)
        for (uint32_t x = x0; x < x0 + w && x < img.width; ++x) n += Alpha(img.At(x, y)) != 0;
    return n;
}

// Pixels two pictures of one size differ in.
int Differing(const Image& a, const Image& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.width != b.width || a.height != b.height) return 0;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

TEST_F(BattleCommandArt, TheMarkerStripsHoldFifteenFramesEachInItsOwnBand) {
    const struct {
        uint32_t id, w, frameH;
    } strips[] = {{restools::kPlanMarkerFull, 100, 90}, {restools::kPlanMarkerCompact, 76, 68}};
    for (const auto& strip : strips) {
        SCOPED_TRACE(strip.id);
        const Image& img = Picture(196, strip.id);
        ASSERT_EQ(img.width, strip.w);
        ASSERT_EQ(img.height, strip.frameH * 15);
        std::set<uint32_t> centres;
        for (uint32_t k = 0; k < 15; ++k) {
            const uint32_t top = k * strip.frameH;
            // The stamp fills its frame's middle; the frame's corners and the rows where two
            // frames meet stay clear, so no frame bleeds into its neighbour.
            EXPECT_GT(Opaque(img, 0, top, strip.w, strip.frameH), static_cast<int>(strip.w * strip.frameH / 4)) << k;
            EXPECT_EQ(Opaque(img, 0, top, strip.w, 1), 0) << k;
            EXPECT_EQ(Opaque(img, 0, top, 3, 3), 0) << k;
            EXPECT_EQ(Alpha(img.At(strip.w - 1, top + strip.frameH - 1)), 0u) << k;
            // The ring crosses the frame's middle row near its left edge.
            const uint32_t mid = top + strip.frameH / 2 - strip.frameH * 6 / 100;
            EXPECT_GT(Opaque(img, 0, mid, strip.w / 4, 1), 0) << k;
            centres.insert(img.At(strip.w / 2 + strip.w / 5, mid + strip.frameH / 6));
        }
        // Each plan's frame shows the plan's own hue.
        EXPECT_GE(centres.size(), 12u);
    }
}

TEST_F(BattleCommandArt, TheNumberStripsPiecesLieAtTheColumnsTheButtonsCut) {
    for (uint32_t state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        const Image& img = Picture(157, restools::kNumberStrips + state);
        ASSERT_EQ(img.width, 122u);
        ASSERT_EQ(img.height, 104u);
        // The left cap carries the digit's tab over rows 0-18; the middle piece and the right
        // cap carry none.
        EXPECT_EQ(Opaque(img, 10, 4, 20, 14), 20 * 14);
        EXPECT_EQ(Opaque(img, 33, 0, 88, 17), 0);
        // The middle piece tiles: each of its columns is the same.
        for (uint32_t x = 33; x < 90; ++x)
            for (uint32_t y = 0; y < 104; ++y) ASSERT_EQ(img.At(x, y), img.At(32, y)) << x << "," << y;
        // The frame: the rail over the rows, both sides, the foot; clear inside, where the
        // rows show through (a card 56 x 72 at (4, 23)).
        EXPECT_EQ(Opaque(img, 0, 18, 122, 5), 122 * 5);
        EXPECT_EQ(Opaque(img, 0, 95, 122, 9), 122 * 9);
        EXPECT_EQ(Opaque(img, 0, 23, 4, 72), 4 * 72);
        EXPECT_EQ(Opaque(img, 118, 23, 4, 72), 4 * 72);
        EXPECT_EQ(Opaque(img, 5, 24, 112, 70), 0);
    }
    // The three states differ on the rail, the tab and the foot.
    for (auto [x, y] : {std::pair{60u, 20u}, {20u, 2u}, {60u, 99u}}) {
        const uint32_t a = Picture(157, 2734).At(x, y), b = Picture(157, 2735).At(x, y), c = Picture(157, 2736).At(x, y);
        EXPECT_NE(a, b) << x << "," << y;
        EXPECT_NE(b, c) << x << "," << y;
        EXPECT_NE(a, c) << x << "," << y;
    }
}

TEST_F(BattleCommandArt, TheDigitsCellsAreOpaqueAndEachShowsItsOwnDigit) {
    const Image& img = Picture(157, restools::kNumberDigits);
    ASSERT_EQ(img.width, 200u);
    ASSERT_EQ(img.height, 16u);
    std::vector<std::vector<uint32_t>> cells;
    for (uint32_t n = 0; n < 10; ++n) {
        // Copied opaque over the strip's tab, a cell must cover its 20 x 16 whole.
        EXPECT_EQ(Opaque(img, 20 * n, 0, 20, 16), 20 * 16) << n;
        std::vector<uint32_t> cell;
        int light = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 20; ++x) {
                const uint32_t p = img.At(20 * n + x, y);
                cell.push_back(p);
                light += (p & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p >> 16 & 0xFF) > 200;
            }
        EXPECT_GT(light, 12) << n << ": the digit's strokes";
        cells.push_back(std::move(cell));
    }
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = a + 1; b < cells.size(); ++b) EXPECT_NE(cells[a], cells[b]) << a << " and " << b;
    // Cell 0 is number 0, selected with the key 1: its one upright stroke makes it the cell
    // with the fewest lit pixels.
    const auto lit = [&](std::size_t n) {
        int k = 0;
        for (uint32_t p : cells[n]) k += (p & 0xFF) > 200 && (p >> 8 & 0xFF) > 200;
        return k;
    };
    for (std::size_t n = 1; n < 10; ++n) EXPECT_LT(lit(0), lit(n)) << n;
}

TEST_F(BattleCommandArt, TheChargeFillDiffersFromTheFrameOnlyInsideItsRows) {
    const struct {
        uint32_t frame, fill, w, h;
    } bars[] = {{2907, 2908, 120, 108}, {2909, 2910, 92, 84}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.frame);
        const Image& frame = Picture(157, bar.frame);
        const Image& fill = Picture(157, bar.fill);
        ASSERT_EQ(frame.width, bar.w);
        ASSERT_EQ(frame.height, bar.h);
        ASSERT_EQ(fill.width, bar.w);
        ASSERT_EQ(fill.height, bar.h);
        // Both opaque everywhere: drawn over a cleared state, no hole shows.
        EXPECT_EQ(Opaque(frame, 0, 0, bar.w, bar.h), static_cast<int>(bar.w * bar.h));
        EXPECT_EQ(Opaque(fill, 0, 0, bar.w, bar.h), static_cast<int>(bar.w * bar.h));
        int inside = 0;
        for (uint32_t y = 0; y < bar.h; ++y)
            for (uint32_t x = 0; x < bar.w; ++x) {
                const bool rows = y >= 7 && y < bar.h - 7;
                if (!rows) {
                    ASSERT_EQ(frame.At(x, y), fill.At(x, y)) << x << "," << y;
                }
                inside += rows && frame.At(x, y) != fill.At(x, y);
            }
        // Half the fill's rows drawn light the upper half of the trough.
        EXPECT_GT(inside, static_cast<int>((bar.w - 14) * (bar.h - 14) * 3 / 4));
        const uint32_t lit = fill.At(bar.w / 3, 7 + (bar.h - 14) / 2 - 1);
        EXPECT_GT(lit >> 16 & 0xFF, 150u);
        EXPECT_LT(frame.At(bar.w / 3, 7 + (bar.h - 14) / 2 - 1) >> 16 & 0xFF, 80u);
    }
}

TEST_F(BattleCommandArt, EveryPlanKindHasFourLooksAndItsOwnPicture) {
    EXPECT_EQ(restools::PlanButtonPictures(10), 2292u);
    EXPECT_EQ(restools::PlanButtonPictures(19), 2328u);
    EXPECT_EQ(restools::PlanButtonPictures(30), 3869u);
    EXPECT_EQ(restools::PlanButtonPictures(34), 3885u);
    for (int32_t kind : {9, 20, 29, 35, -1}) EXPECT_EQ(restools::PlanButtonPictures(kind), 0u) << kind;
    const int32_t kinds[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 34};
    std::vector<const Image*> normals, pictures;
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        const uint32_t set = kind < 20 ? 139 : 196, first = restools::PlanButtonPictures(kind);
        const Image* looks[4];
        for (uint32_t k = 0; k < 4; ++k) {
            looks[k] = &Picture(set, first + k);
            ASSERT_EQ(looks[k]->width, 120u);
            ASSERT_EQ(looks[k]->height, 108u);
        }
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) EXPECT_GT(Differing(*looks[a], *looks[b]), 500) << a << " and " << b;
        // The disabled look is grey.
        const uint32_t p = looks[3]->At(30, 60);
        EXPECT_EQ(p >> 16 & 0xFF, p & 0xFF);
        EXPECT_EQ(p >> 8 & 0xFF, p & 0xFF);
        normals.push_back(looks[0]);
        // The info panel's picture: 2383 + kind below 20, 2373 + kind above.
        pictures.push_back(&Picture(137, static_cast<uint32_t>(kind < 20 ? 2383 + kind : 2373 + kind)));
        EXPECT_EQ(pictures.back()->width, 150u);
        EXPECT_EQ(pictures.back()->height, 28u);
    }
    for (std::size_t a = 0; a < normals.size(); ++a)
        for (std::size_t b = a + 1; b < normals.size(); ++b) {
            EXPECT_GT(Differing(*normals[a], *normals[b]), 2000) << kinds[a] << " and " << kinds[b];
            EXPECT_GT(Differing(*pictures[a], *pictures[b]), 1000) << kinds[a] << " and " << kinds[b];
        }
    // Without a plan, and the other side's hidden plan: drawn, and unlike any plan's look.
    const Image& none = Picture(157, restools::kPlanButtonNone);
    ASSERT_EQ(none.width, 120u);
    for (const Image* n : normals) EXPECT_GT(Differing(none, *n), 2000);
    const Image& compact = Picture(157, restools::kCompactPlanButton);
    EXPECT_EQ(compact.width, 92u);
    EXPECT_EQ(compact.height, 84u);
    EXPECT_EQ(Opaque(compact, 0, 0, 92, 84), 92 * 84);
}

TEST_F(BattleCommandArt, TheButtonsLooksAreToldApart) {
    const struct {
        uint32_t set, first, count, w, h;
    } buttons[] = {{157, restools::kNextArmyButton, 4, 40, 40},
                   {157, restools::kDelegationButton, 5, 40, 40},
                   {196, restools::kDisplayStyleButton, 5, 65, 52}};
    for (const auto& b : buttons) {
        for (uint32_t i = 0; i < b.count; ++i) {
            const Image& img = Picture(b.set, b.first + i);
            ASSERT_EQ(img.width, b.w) << b.first + i;
            ASSERT_EQ(img.height, b.h) << b.first + i;
            for (uint32_t j = i + 1; j < b.count; ++j)
                EXPECT_GT(Differing(img, Picture(b.set, b.first + j)), 40) << b.first + i << " and " << b.first + j;
        }
        // Round buttons: the corners stay clear, so the pointer there reaches what is below.
        if (b.w == 40) {
            EXPECT_EQ(Opaque(Picture(b.set, b.first), 0, 0, 4, 4), 0) << b.first;
        }
    }
    // The display-style toggle leaves its top 12 rows clear (the delegation button stands
    // over them) and its lamp is lit only while on.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Opaque(Picture(196, 3889 + i), 0, 0, 65, 12), 0) << i;
    const auto lamp = [&](uint32_t id) { return Picture(196, id).At(49, 12 + 22) >> 16 & 0xFF; };
    EXPECT_LT(lamp(3889), 100u);
    EXPECT_GT(lamp(3891), 200u);
    EXPECT_GT(lamp(3892), 200u);
}

TEST_F(BattleCommandArt, TheBackgroundsCarryTheirSocketsWhereTheWindowsPlaceTheirParts) {
    const struct {
        uint32_t id, w, h;
        int32_t top, rowX, gaugeX, gaugeY, nextX;
    } backgrounds[] = {{3857, 536, 155, 19, 118, 31, 123, 480}, {3858, 512, 112, 4, 102, 39, 79, 455}};
    for (const auto& b : backgrounds) {
        SCOPED_TRACE(b.id);
        const Image& img = Picture(196, b.id);
        ASSERT_EQ(img.width, b.w);
        ASSERT_EQ(img.height, b.h);
        // Clipped corners; opaque plate elsewhere.
        EXPECT_EQ(Alpha(img.At(0, 0)), 0u);
        EXPECT_EQ(Alpha(img.At(b.w - 1, b.h - 1)), 0u);
        EXPECT_GT(Opaque(img, 0, 0, b.w, b.h), static_cast<int>(b.w * b.h * 99 / 100));
        // The six row sockets (56 x 72 at x 58 n + x0 on the window's row y) are edged in the
        // side's colour: blue in the player's full window, red in the other side's compact one.
        const bool full = b.id == 3857;
        for (int32_t n = 0; n < 6; ++n) {
            const uint32_t edge = img.At(static_cast<uint32_t>(b.rowX + 58 * n), 30);
            const int32_t red = static_cast<int32_t>(edge >> 16 & 0xFF), blue = static_cast<int32_t>(edge & 0xFF);
            EXPECT_GT(full ? blue - red : red - blue, 20) << n;
            EXPECT_LT(img.At(static_cast<uint32_t>(b.rowX + 58 * n + 28), 30) & 0xFF, 40u) << n << ": the socket is dark";
        }
        // The gauge's seat and the next-army button's round socket are dark wells.
        EXPECT_LT(img.At(static_cast<uint32_t>(b.gaugeX + 170), static_cast<uint32_t>(b.gaugeY - b.top + 12)) & 0xFF, 20u);
        EXPECT_LT(img.At(static_cast<uint32_t>(b.nextX + 20), static_cast<uint32_t>(44 + 20 - b.top)) & 0xFF, 20u);
    }
}

TEST_F(BattleCommandArt, TheOrderAndStatusIconsAreBadgesOfTheirOwn) {
    std::vector<const Image*> icons;
    for (uint32_t id : restools::kOrderIcons157) icons.push_back(&Picture(157, id));
    for (uint32_t id : restools::kStatusIcons195) icons.push_back(&Picture(195, id));
    for (std::size_t a = 0; a < icons.size(); ++a) {
        ASSERT_EQ(icons[a]->width, 20u) << a;
        ASSERT_EQ(icons[a]->height, 16u) << a;
        EXPECT_GT(Opaque(*icons[a], 0, 0, 20, 16), 150) << a;
        for (std::size_t b = a + 1; b < icons.size(); ++b) EXPECT_GT(Differing(*icons[a], *icons[b]), 10) << a << " and " << b;
    }
}

}  // namespace
