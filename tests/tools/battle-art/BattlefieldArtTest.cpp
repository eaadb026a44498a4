// The battlefields' pictures and marker archives of the sample data: every map code's ids,
// their sizes and sharing, what the pictures show where the terrain says, and the marker
// archives against the point tables they go with.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "battle/field/MapView.h"
#include "battle/field/StageMarkers.h"
#include "battle/core/BattleResources.h"
#include "graphics/resources/KindPicture.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattlefieldPictures.h"
#include "tools/resources/battle/MarkerArchives.h"
#include "tools/resources/battle/SoldierSheets.h"
#include "tools/world/BattleMaps.h"

namespace {

using restools::BattlefieldPictureIds;

// The function-local static builds the whole set on the first call and hands every later caller
// the same map. The sharing tests compare the pointers in it, so they need one common build rather
// than a fresh one for each test.
const std::map<int32_t, std::shared_ptr<const restools::Bytes>>& Pictures() {
    static const auto pictures = restools::MakeBattlefieldPictures();
    return pictures;
}

const std::map<int32_t, restools::Bytes>& BattleData() {
    static const auto data = world::MakeBattleResources();
    return data;
}

// The design is drawn once, and CastleArt() is drawn from this same object, so a terrain code read
// here and a pixel read there belong to the same cell.
const world::BattleMapDesign& Castle() {
    static const world::BattleMapDesign d = world::DrawBattleDesign(world::BattleDesign::Castle, -1);
    return d;
}
const restools::BattlefieldArt& CastleArt() {
    static const restools::BattlefieldArt art = restools::DrawBattlefieldArt(Castle());
    return art;
}

// The terrain is stored column by column: cell (cx, cy) is at cx * 256 + cy, so cell (2, 3) is
// entry 515. There is no range check; both coordinates must be 0 to 255.
uint8_t CodeAt(const world::BattleMapDesign& d, int32_t cx, int32_t cy) {
    return d.terrain[static_cast<std::size_t>(cx) * 256 + static_cast<std::size_t>(cy)];
}
// The middle of cell (cx, cy) on the base picture (every sample cell lies on layer 0).
uint16_t BaseAt(const restools::BattlefieldArt& a, int32_t cx, int32_t cy) {
    // A cell covers 12 x 10 pixels below a margin of 64 rows, and + 6 and + 5 move from its corner
    // to its middle. Cell (40, 121) is read at column 486, row 1279 of the 3072-wide picture.
    return a.base[static_cast<std::size_t>(10 * cy + 64 + 5) * 3072 + static_cast<std::size_t>(12 * cx + 6)];
}
// Index into the depth and overlay pictures, which have half the base picture's width and height.
// It works out to row 5 * cy + 33 and column 6 * cx + 3, so cell (110, 66) is read at column 663,
// row 363.
std::size_t HalfAt(int32_t cx, int32_t cy) {
    return static_cast<std::size_t>((10 * cy + 64 + 2) / 2) * 1536 + static_cast<std::size_t>((12 * cx + 6) / 2);
}
// Splits a 16-bit pixel of 5 red, 6 green and 5 blue bits and stretches each part to 0-255, so the
// tests can compare channels of different widths. A red of 16 becomes 16 * 255 / 31 = 131, and a
// full 31 becomes 255.
void Channels(uint16_t v, int& r, int& g, int& b) {
    r = (v >> 11 & 31) * 255 / 31;
    g = (v >> 5 & 63) * 255 / 63;
    b = (v & 31) * 255 / 31;
}

TEST(BattlefieldPictures, EveryBattleMapCodeHasItsFourPicturesAtTheirSizes) {
    std::set<int32_t> ids;
    for (int32_t m = 0; m < 50; ++m) {
        SCOPED_TRACE(m);
        BattlefieldPictureIds p;
        ASSERT_TRUE(restools::GetBattlefieldPictureIds(m, p));
        for (int32_t id : {p.base, p.depth, p.overlay, p.miniMap}) {
            // The set spans all fifty map codes, so an id repeated within one map or between two
            // maps fails here.
            EXPECT_TRUE(ids.insert(id).second) << "id " << id << " named twice";
            // Asserted rather than expected, because the at() calls below throw for an id that is
            // not in the map.
            ASSERT_TRUE(Pictures().count(id)) << id;
        }
        // The base picture has two bytes a pixel. Depth and overlay have four, at half the size
        // each way.
        EXPECT_EQ(Pictures().at(p.base)->size(), 3072u * 2688u * 2u);
        EXPECT_EQ(Pictures().at(p.depth)->size(), 1536u * 1344u * 4u);
        EXPECT_EQ(Pictures().at(p.overlay)->size(), 1536u * 1344u * 4u);
        const restools::Bytes& mini = *Pictures().at(p.miniMap);
        // Unlike the three raw pictures, the mini map is a texture container, so its size can only
        // be checked after decoding it. The reader allocates the surfaces, which
        // DestroySurfaceArray gives back below.
        zngl::CByteArrayInputStream in(mini.data(), 0, mini.size());
        CVexorSurface* s = nullptr;
        int32_t count = 0;
        ASSERT_EQ(ReadTextureContainer(&in, &s, &count, &zngl::GetDefaultAllocator()), 1);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(s[0].width, 192);
        EXPECT_EQ(s[0].height, 192);
        DestroySurfaceArray(s, count);
    }
    // Every id in the set was found in the map and none came twice, so equal sizes mean that the
    // map holds no picture beyond these 200.
    EXPECT_EQ(Pictures().size(), ids.size());
    BattlefieldPictureIds none;
    EXPECT_FALSE(restools::GetBattlefieldPictureIds(-1, none));
    EXPECT_FALSE(restools::GetBattlefieldPictureIds(50, none));
    // A few ids as the map view's table gives them.
    BattlefieldPictureIds p;
    // Fixed numbers catch a table that is consistent in itself, and so passes the loop above, but
    // is shifted against the ids expected here.
    restools::GetBattlefieldPictureIds(0, p);
    EXPECT_EQ(p.base, 749);
    EXPECT_EQ(p.depth, 839);
    EXPECT_EQ(p.overlay, 794);
    EXPECT_EQ(p.miniMap, 1073);
    restools::GetBattlefieldPictureIds(14, p);
    EXPECT_EQ(p.base, 531);
    restools::GetBattlefieldPictureIds(49, p);
    EXPECT_EQ(p.base, 605);
    EXPECT_EQ(p.miniMap, 623);
}

TEST(BattlefieldPictures, TheTerrainOfAMapCodeIsTheBattlesLayout) {
    for (int32_t m = 0; m < 45; ++m) EXPECT_EQ(restools::BattlefieldTerrainNumber(m), battle::GetBattlefieldLayout(m)) << m;
    // The last five codes have their layout number moved up by 27, which keeps their terrains
    // apart from those of the first 45 codes.
    for (int32_t m = 45; m < 50; ++m) EXPECT_EQ(restools::BattlefieldTerrainNumber(m), battle::GetBattlefieldLayout(m) + 27) << m;
    EXPECT_EQ(restools::BattlefieldTerrainNumber(50), 0);
}

// Maps of one design hold one copy of each picture, so the archive stores it once; maps of
// other designs differ.
TEST(BattlefieldPictures, MapsOfOneDesignShareTheirPictures) {
    // The key that decides which maps must share. Terrain 22 is told apart by the second member,
    // so it counts as a design of its own even against terrains for which DesignOfTerrain gives
    // the same value.
    auto designOf = [](int32_t m) {
        const int32_t n = restools::BattlefieldTerrainNumber(m);
        return std::make_pair(static_cast<int>(world::DesignOfTerrain(n)), n == 22);
    };
    for (int32_t a = 0; a < 50; ++a)
        for (int32_t b = a + 1; b < 50; ++b) {
            BattlefieldPictureIds pa, pb;
            restools::GetBattlefieldPictureIds(a, pa);
            restools::GetBattlefieldPictureIds(b, pb);
            const bool same = designOf(a) == designOf(b);
            // This compares the shared pointers, not the bytes: maps of one design must hold the
            // very same object. Equal bytes in two separate copies would fail.
            EXPECT_EQ(Pictures().at(pa.base) == Pictures().at(pb.base), same) << a << " " << b;
            EXPECT_EQ(Pictures().at(pa.overlay) == Pictures().at(pb.overlay), same) << a << " " << b;
            if (!same) {
                // Different pointers could still hold equal pictures, so maps of different designs
                // are compared by content as well.
                EXPECT_NE(*Pictures().at(pa.base), *Pictures().at(pb.base)) << a << " " << b;
            }
        }
    // In one archive the shared pictures take one copy: map codes 9 and 27 (terrain 1) both
    // have base pictures in archive 7, as have 0 and 44 (terrain 2).
    std::map<int32_t, restools::Bytes> none;
    const std::vector<restools::Bytes> archives = restools::BuildArchives(none, Pictures());
    uint64_t distinct = 0;
    std::set<const restools::Bytes*> seen;
    // Archive 7 holds the ids 700 to 799. Adding a size only when its pointer is new counts a
    // picture shared by several ids once.
    for (const auto& [id, bytes] : Pictures())
        if (id >= 700 && id < 800 && seen.insert(bytes.get()).second) distinct += bytes->size();
    // The 16 KiB are room for everything besides the pictures' bytes. One repeated base picture
    // would add 16,515,072 bytes and go far past it.
    EXPECT_LT(archives[7].size(), distinct + 16 * 1024) << "archive 7 holds each distinct picture once";
}

TEST(BattlefieldPictures, TheGroundShowsTheTerrainCodes) {
    const restools::BattlefieldArt& art = CastleArt();
    const world::BattleMapDesign& d = Castle();
    // The counts are checked after the loop, because the checks inside it would also pass if no
    // cell ever had the expected code.
    int walls = 0, grass = 0;
    for (int32_t cx = 70; cx < 190; ++cx)
        for (int32_t cy = 60; cy < 190; ++cy) {
            int r = 0, g = 0, b = 0;
            Channels(BaseAt(art, cx, cy), r, g, b);
            const uint8_t code = CodeAt(d, cx, cy);
            if (code == 26) {
                ++walls;
                EXPECT_LT(std::abs(r - b), 40) << "a wall is grey stone at " << cx << "," << cy;
                // The heights use the same column-by-column index as the terrain, while the depth
                // is read at the half-size point of the cell.
                EXPECT_EQ(art.depth[HalfAt(cx, cy)], static_cast<uint32_t>(1 + d.heights[static_cast<std::size_t>(cx) * 256 + static_cast<std::size_t>(cy)]))
                    << "a wall's depth is 1 + the height where it stands, at " << cx << "," << cy;
            } else if (code == 4 && CodeAt(d, cx, cy - 1) == 4 && CodeAt(d, cx, cy + 1) == 4) {
                bool road = false;
                // A cell is skipped if it or a neighbour to the left or right lies in columns 126
                // to 129, so columns 125 to 130 drop out. Column 125 is caught by k = 1, while
                // column 124 reaches only 125 and is still tested as grass.
                for (int32_t k = -1; k <= 1; ++k) road = road || (cx + k >= 126 && cx + k <= 129);
                if (road) continue;
                ++grass;
                EXPECT_GT(g, r) << "grass is green at " << cx << "," << cy;
                EXPECT_GT(g, b) << "grass is green at " << cx << "," << cy;
                EXPECT_EQ(art.depth[HalfAt(cx, cy)], restools::kOpenGroundDepth) << cx << "," << cy;
                // The top byte of an overlay pixel is its alpha; 0 means that nothing is drawn
                // over the ground there.
                EXPECT_EQ(art.overlay[HalfAt(cx, cy)] >> 24, 0u) << "nothing over open ground at " << cx << "," << cy;
            }
        }
    EXPECT_GT(walls, 200);
    EXPECT_GT(grass, 1000);
}

TEST(BattlefieldPictures, WaterWoodsAndWallTopsAreWhereTheTerrainPutsThem) {
    const world::BattleMapDesign river = world::DrawBattleDesign(world::BattleDesign::River, -1);
    const restools::BattlefieldArt art = restools::DrawBattlefieldArt(river);
    int r = 0, g = 0, b = 0;
    Channels(BaseAt(art, 40, 121), r, g, b);  // the river
    EXPECT_EQ(CodeAt(river, 40, 121), 8);
    // The margin of 40 asks for a clear blue, so a grey with a slight tint does not pass as water.
    EXPECT_GT(b, r + 40);
    EXPECT_GT(b, g);
    // The wood: trees hidden behind and crowns over the figures.
    int crowns = 0, cells = 0;
    for (int32_t cx = 0; cx < 256; ++cx)
        for (int32_t cy = 0; cy < 256; ++cy) {
            if (CodeAt(river, cx, cy) != 7) continue;
            ++cells;
            EXPECT_NE(art.depth[HalfAt(cx, cy)], restools::kOpenGroundDepth);
            // Unlike HalfAt, which reads one point, this visits all 6 x 5 half-size pixels of the
            // cell. The 32 is the 64-row margin halved: cell (10, 20) covers columns 60 to 65 and
            // rows 132 to 136.
            for (int32_t dy = 0; dy < 5; ++dy)
                for (int32_t dx = 0; dx < 6; ++dx) {
                    const uint32_t a = art.overlay[static_cast<std::size_t>(5 * cy + 32 + dy) * 1536 + static_cast<std::size_t>(6 * cx + dx)] >> 24;
                    if (a > 0) {
                        ++crowns;
                        // Only pixels with some alpha get here, so a crown pixel must lie between
                        // 1 and 254: present, but never fully covering.
                        EXPECT_LT(a, 255u) << "crowns let the figures under them show";
                    }
                }
        }
    EXPECT_GT(cells, 50);
    // A cell has 30 overlay pixels, so the wood must average more than 8 crown pixels a cell.
    EXPECT_GT(crowns, cells * 8) << "most of a wood's overlay carries crowns";
    // Wall tops: the castle's northern wall (cells y 66-67) is opaque in the overlay.
    EXPECT_EQ(CastleArt().overlay[HalfAt(110, 66)] >> 24, 255u);
    EXPECT_EQ(CastleArt().overlay[HalfAt(110, 90)] >> 24, 0u) << "inside the castle is open";
}

TEST(BattlefieldPictures, TheMiniMapIsTheWindowOfTheBasePicture) {
    const restools::BattlefieldArt& art = CastleArt();
    ASSERT_EQ(art.miniMap.width, 192u);
    ASSERT_EQ(art.miniMap.height, 192u);
    // The mini map point of a base picture point (x, y): ((x - 304) x 192 / 2508, (y - 580) x 192 / 1653).
    auto miniOf = [](int32_t x, int32_t y) { return std::make_pair((x - 304) * 192 / 2508, (y - 580) * 192 / 1653); };
    // The northern wall's middle is stone grey, the open ground far from it green.
    {
        // The wall is two cells deep, so 10 pixels below the top of cell 66 is the line between
        // them. The base point (1326, 734) gives mini map point (78, 17) after integer division.
        const auto [mx, my] = miniOf(12 * 110 + 6, 10 * 66 + 64 + 10);
        const uint32_t c = art.miniMap.At(static_cast<uint32_t>(mx), static_cast<uint32_t>(my));
        // Mini map pixels carry eight bits a channel, so they are split directly and not through
        // Channels(), which takes the 16-bit base format.
        const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        EXPECT_LT(std::abs(r - b), 50) << mx << "," << my;
        EXPECT_GT(r + g + b, 240);
    }
    {
        // Cell (40, 200) gives base point (480, 2064), which lands on mini map point (13, 172).
        const auto [mx, my] = miniOf(12 * 40, 10 * 200 + 64);
        const uint32_t c = art.miniMap.At(static_cast<uint32_t>(mx), static_cast<uint32_t>(my));
        EXPECT_GT(c >> 8 & 0xFF, c >> 16 & 0xFF) << "green";
    }
}

TEST(BattlefieldPictures, TheGroundColourTableGivesEveryCodeAColour) {
    std::set<uint32_t> colours;
    for (int code = 0; code < 32; ++code) {
        const uint32_t c = restools::TerrainGroundColour(static_cast<uint8_t>(code), 0);
        // Full alpha for all 32 codes means that none of them leaves a hole in the ground.
        EXPECT_EQ(c >> 24, 255u) << code;
        colours.insert(c);
    }
    EXPECT_GE(colours.size(), 10u) << "grass, woods, marsh, water, fords, bridges, camps, forts, gates, walls";
    EXPECT_NE(restools::TerrainGroundColour(4, 0), restools::TerrainGroundColour(4, 2)) << "levels are shaded";
}

// The marker archive of every terrain against the point table that goes with it.
TEST(MarkerArchives, EveryPointHasItsPictureAndDepthImageAtItsMarkerSize) {
    const auto archives = restools::MakeMarkerArchives();
    const auto& battle = BattleData();
    ASSERT_EQ(archives.size(), 32u);
    for (int32_t n = 1; n <= 32; ++n) {
        SCOPED_TRACE(n);
        const int32_t id = restools::MarkerArchiveResource(n);
        ASSERT_TRUE(archives.count(id));
        // Terrains 1 to 27 have their point tables at 1715 to 1741, and terrains 28 to 32 at 599
        // to 603.
        const restools::Bytes& table = battle.at(n <= 27 ? 1714 + n : 598 + (n - 27));
        uint32_t points = 0;
        // The point count is at byte 8 and the 64-byte records start at byte 12. Copying with
        // memcpy avoids reading a number through a pointer that may not be aligned.
        std::memcpy(&points, &table[8], 4);
        const restools::Bytes& a = archives.at(id);
        std::size_t at = 0;
        // Reads four bytes without a range check, so each use must first have made sure that the
        // offset lies inside the archive.
        auto word = [&](std::size_t o) {
            uint32_t v = 0;
            std::memcpy(&v, &a[o], 4);
            return v;
        };
        // Index 0 is the list of pictures and index 1 the list of depth images, in the order they
        // follow each other in the archive. The offsets point at the first pixel, past the width
        // and height.
        std::vector<std::pair<uint32_t, uint32_t>> sizes[2];
        std::vector<std::size_t> offsets[2];
        for (int list = 0; list < 2; ++list) {
            ASSERT_LE(at + 4, a.size());
            const uint32_t count = word(at);
            at += 4;
            ASSERT_EQ(count, points) << "list " << list;
            for (uint32_t k = 0; k < count; ++k) {
                ASSERT_LE(at + 8, a.size());
                const uint32_t w = word(at), h = word(at + 4);
                sizes[list].emplace_back(w, h);
                offsets[list].push_back(at + 8);
                // The 4ull makes the product 64 bits wide. In 32 bits, a broken size such as 65536
                // x 16384 would wrap to 0 and slip past the check on the next line.
                at += 8 + 4ull * w * h;
                ASSERT_LE(at, a.size());
            }
        }
        EXPECT_EQ(at, a.size()) << "nothing after the two lists";
        for (uint32_t k = 0; k < points; ++k) {
            // Record k starts at byte 12 + 64 * k, so record 2 starts at 140. The picture and the
            // depth image are separate indexes into their lists and need not equal k.
            const uint8_t* rec = &table[12 + 64 * k];
            int32_t depthImage = 0, picture = 0, w = 0, h = 0;
            std::memcpy(&depthImage, rec + 0, 4);
            std::memcpy(&w, rec + 32, 4);
            std::memcpy(&h, rec + 40, 4);
            std::memcpy(&picture, rec + 48, 4);
            // The cast turns a negative index into a very large number, so this one comparison
            // refuses both ends before the index is used.
            ASSERT_LT(static_cast<uint32_t>(picture), points);
            ASSERT_LT(static_cast<uint32_t>(depthImage), points);
            EXPECT_EQ(sizes[0][static_cast<std::size_t>(picture)], std::make_pair(static_cast<uint32_t>(w), static_cast<uint32_t>(h))) << k;
            EXPECT_EQ(sizes[1][static_cast<std::size_t>(depthImage)], sizes[0][static_cast<std::size_t>(picture)]) << k;
            // The depth image is set exactly where the picture is not clear.
            const auto [pw, ph] = sizes[0][static_cast<std::size_t>(picture)];
            int opaque = 0;
            for (uint32_t i = 0; i < pw * ph; ++i) {
                const bool seen = word(offsets[0][static_cast<std::size_t>(picture)] + 4 * i) >> 24 != 0;
                // For the depth image the low 24 bits decide and the top byte is ignored, while
                // the picture is judged by its top byte alone.
                const bool deep = (word(offsets[1][static_cast<std::size_t>(depthImage)] + 4 * i) & 0xFFFFFFu) != 0;
                EXPECT_EQ(seen, deep) << "point " << k << " pixel " << i;
                // Stops at the first difference, so a shifted image reports one failure for the
                // point instead of one for each pixel.
                if (seen != deep) break;
                opaque += seen;
            }
            EXPECT_GT(opaque, 40) << "point " << k << " shows something";
        }
    }
}

TEST(MarkerArchives, CampsFortsAndGatesShowTheirStates) {
    const world::BattleMapDesign& d = Castle();
    const restools::MarkerArt art = restools::DrawMarkerArt(d);
    ASSERT_EQ(art.pictures.size(), d.points.size());
    auto differ = [&](std::size_t a, std::size_t b) { return art.pictures[a].pixels != art.pictures[b].pixels; };
    for (std::size_t k = 0; k + 1 < d.points.size(); ++k) {
        const int32_t kind = d.points[k].kind;
        // The variants of one object are neighbouring points, so the next point's picture is the
        // same camp in its other colour. The fort and gate checks below rely on the same order.
        if (kind == 0 || kind == 8) {
            EXPECT_TRUE(differ(k, k + 1)) << "the two colours of a camp, point " << k;
        }
        if (kind == 2 || kind == 5 || kind == 83 || kind == 87) {
            EXPECT_TRUE(differ(k, k + 1)) << "a fort's two colours, point " << k;
            EXPECT_TRUE(differ(k, k + 2)) << "a fort standing and broken, point " << k;
        }
        if (kind == 22 || kind == 25) {
            EXPECT_TRUE(differ(k, k + 1)) << "a gate closed and half open, point " << k;
            EXPECT_TRUE(differ(k + 1, k + 2)) << "a gate half open and open, point " << k;
        }
    }
    // Towers for fort types 0-5 and keeps for 6-8 differ.
    world::BattleMapDesign other = d;
    // Only the fort types change while the points stay the same, so a difference between the two
    // drawings at one index comes from the type.
    for (int32_t& t : other.fortTypes) t = 7;
    const restools::MarkerArt keeps = restools::DrawMarkerArt(other);
    std::size_t firstFort = 0;
    while (firstFort < d.points.size() && d.points[firstFort].kind != 2) ++firstFort;
    ASSERT_LT(firstFort, d.points.size());
    // If the first fort already had type 7, both drawings would show the same thing and the
    // comparison below would mean nothing.
    ASSERT_NE(d.fortTypes[0], 7);
    EXPECT_NE(keeps.pictures[firstFort].pixels, art.pictures[firstFort].pixels);
}

TEST(ArchiveWriter, SharedAndEqualEntriesAreStoredOnce) {
    // The same pointer is set under two ids below and an equal separate copy under a third, so
    // both ways of finding a repeat are tried: by object and by content.
    auto big = std::make_shared<const restools::Bytes>(restools::Bytes(5000, 7));
    restools::LinkArchiveBuilder b;
    b.SetSharedEntry(0, big);
    b.SetSharedEntry(3, big);
    b.SetEntry(5, restools::Bytes(5000, 7));  // equal bytes, another copy
    b.SetEntry(6, restools::Bytes(5000, 8));
    const restools::Bytes out = b.Build(16);
    // The limit is 10,136 bytes: two entries of 5000, a 16-byte start, seven 8-byte slots for ids
    // 0 to 6, and 64 to spare. A third stored copy would need more than 15,000.
    EXPECT_LT(out.size(), 2u * 5000u + 16u + 7u * 8u + 64u) << "two distinct entries stored";
    // The slot of entry i is at byte 16 + 8 * i, offset first and size second, so entry 3 is read
    // at byte 40. Equal pairs mean that two ids point at the same stored bytes.
    auto entry = [&](int i) {
        uint32_t off = 0, size = 0;
        std::memcpy(&off, &out[16 + 8 * i], 4);
        std::memcpy(&size, &out[16 + 8 * i + 4], 4);
        return std::make_pair(off, size);
    };
    EXPECT_EQ(entry(0), entry(3));
    EXPECT_EQ(entry(0), entry(5));
    EXPECT_NE(entry(0).first, entry(6).first);
    EXPECT_EQ(entry(1).second, 0u) << "an entry never set stays absent";
    EXPECT_EQ(entry(6).second, 5000u);
}

// No battle picture takes an id another battle resource or an image set of the sample data
// holds (vexor-mkdata refuses a clash with the rest when it runs).
TEST(BattlefieldPictures, NoIdIsTakenTwice) {
    // A copy, because the soldier table and the marker archives are added to it and the shared
    // battle data must stay as it is for the other tests.
    std::map<int32_t, restools::Bytes> others = BattleData();
    restools::AddSoldierImageTable(others);
    for (auto& [id, bytes] : restools::MakeMarkerArchives()) EXPECT_TRUE(others.emplace(id, bytes).second) << id;
    std::set<int32_t> sets;
    // Rows marked kPictureResourceRow are left out, so only the resources of real image sets are
    // collected here.
    for (const restools::SampleImageRow& r : restools::SampleImageTable())
        if (r.set != restools::kPictureResourceRow) sets.insert(r.resource);
    for (int32_t id : sets) EXPECT_FALSE(others.count(id)) << id;
    for (const auto& [id, bytes] : Pictures()) {
        EXPECT_FALSE(others.count(id)) << id;
        EXPECT_FALSE(sets.count(id)) << id;
    }
}

// ---- the deployment overview ----
const std::map<int32_t, std::shared_ptr<const restools::Bytes>>& Overviews() {
    // Built once and kept, so the pointer comparison between maps of one design looks at the same
    // objects each time.
    static const auto overviews = restools::MakeBattlefieldOverviews();
    return overviews;
}

// The decoded overview picture of a map code, row by row (0xAARRGGBB).
std::vector<uint32_t> DecodedOverview(int32_t mapCode, int32_t& width, int32_t& height) {
    // An empty result tells the caller that the id is unknown or the container did not decode;
    // width and height are then 0.
    std::vector<uint32_t> out;
    width = height = 0;
    const auto it = Overviews().find(battle::GetOverviewPictureResourceId(mapCode));
    if (it == Overviews().end()) return out;
    zngl::CByteArrayInputStream in(it->second->data(), 0, it->second->size());
    CVexorSurface* s = nullptr;
    int32_t count = 0;
    if (ReadTextureContainer(&in, &s, &count, &zngl::GetDefaultAllocator()) != 1) return out;
    width = s[0].width;
    height = s[0].height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) out.push_back(*s[0].PixelAt(x, y));
    // The pixels have been copied out by now, so the surfaces can go before the vector is
    // returned.
    DestroySurfaceArray(s, count);
    return out;
}

TEST(BattlefieldOverviews, EveryBattlefieldHasOnePictureAtItsIdAndTheDemoMapsNone) {
    std::set<int32_t> ids;
    for (int32_t m = 0; m < 45; ++m) {
        const int32_t id = battle::GetOverviewPictureResourceId(m);
        // The range 1742 to 1786 has exactly 45 numbers. With 45 different ids inside it, every
        // number is taken once.
        EXPECT_GE(id, 1742) << m;
        EXPECT_LE(id, 1786) << m;
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " named twice";
        int32_t w = 0, h = 0;
        EXPECT_FALSE(DecodedOverview(m, w, h).empty()) << m;
        EXPECT_EQ(w, 512) << m;
        EXPECT_EQ(h, 354) << m;
    }
    EXPECT_EQ(Overviews().size(), 45u);
    // An id of 0 stands for no overview: the codes from 45 on have none, nor do codes outside the
    // table.
    for (int32_t m : {-1, 45, 49, 50}) EXPECT_EQ(battle::GetOverviewPictureResourceId(m), 0) << m;
    // Maps of one design share one copy; the designs differ.
    EXPECT_EQ(Overviews().at(battle::GetOverviewPictureResourceId(9)), Overviews().at(battle::GetOverviewPictureResourceId(4)))
        << "terrains 1 and 4: two fields";
    EXPECT_NE(*Overviews().at(battle::GetOverviewPictureResourceId(9)), *Overviews().at(battle::GetOverviewPictureResourceId(0)))
        << "a field and a pass";
    EXPECT_NE(*Overviews().at(battle::GetOverviewPictureResourceId(36)), *Overviews().at(battle::GetOverviewPictureResourceId(38)))
        << "the castle upside down and the castle";
}

// Every marker of the stage marker table stands on its object's mark on the picture: a
// tent's canvas on the camps, a tower's stone on the forts; and the ground shows its terrain.
TEST(BattlefieldOverviews, TheMarkersStandOnTheirObjectsMarks) {
    // Holds just the marker table, which is all the reader is given to work from here.
    battle::MemoryBattleResources resources;
    resources.data[battle::kStageMarkerResource] = BattleData().at(battle::kStageMarkerResource);
    // These are compared for exact equality, so a change of either colour in the drawing code must
    // be repeated here.
    const uint32_t canvas = restools::Argb(255, 236, 226, 196), stone = restools::Argb(255, 184, 178, 166);
    for (int32_t m = 0; m < 45; ++m) {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> px = DecodedOverview(m, w, h);
        ASSERT_EQ(px.size(), 512u * 354u) << m;
        battle::StageMarkerRects rects;
        ASSERT_TRUE(battle::ReadStageMarkerRects(resources, battle::GetBattlefieldLayout(m), rects)) << m;
        for (int p = 0; p < 8; ++p) {
            const battle::MarkerRect& r = rects[static_cast<std::size_t>(p)];
            // A position with both coordinates 0 is an unused slot and has no mark to look for.
            if (r.x == 0 && r.y == 0) continue;
            // The rectangle gives the marker's top left corner; 36 right and 32 down is the middle
            // of a 72 x 64 marker frame.
            const uint32_t c = px[static_cast<std::size_t>(r.y + 32) * 512 + static_cast<std::size_t>(r.x + 36)];
            // Positions 0 and 1 are the two camps, and 2 to 7 the forts.
            EXPECT_EQ(c, p < 2 ? canvas : stone) << "map " << m << " position " << p;
        }
    }
}

TEST(BattlefieldOverviews, TheGroundShowsWaterWallsAndGrassWhereTheTerrainHasThem) {
    struct Case {
        int32_t mapCode;
        // A half such as 40.5 is the middle of a cell, while 67.0 is the border between rows 66
        // and 67, the middle of the two-cell wall.
        double cellX, cellY;  // a point inside a broad stretch of one look
        const char* what;
    } cases[] = {
        {1, 40.5, 121.5, "the river (terrain 3)"},
        {0, 40.5, 160.5, "open ground on the pass's lowest level (terrain 2)"},
        {38, 110.5, 67.0, "the castle's north wall (terrain 18)"},
        {9, 60.5, 150.5, "open ground of the field (terrain 1)"},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> px = DecodedOverview(c.mapCode, w, h);
        ASSERT_EQ(px.size(), 512u * 354u) << c.what;
        // The overview has a scale of its own, so the cell is converted by the world helpers and
        // cut down to a whole pixel.
        const int32_t x = static_cast<int32_t>(world::OverviewPixelX(c.cellX));
        const int32_t y = static_cast<int32_t>(world::OverviewPixelY(c.cellY));
        const uint32_t v = px[static_cast<std::size_t>(y) * 512 + static_cast<std::size_t>(x)];
        const int r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
        const std::string what = c.what;
        // The wording of the case picks the check: "river" asks for blue, "wall" for grey and
        // anything else for green. Rewording a case can therefore change what is tested.
        if (what.find("river") != std::string::npos) {
            EXPECT_GT(b, r + 40) << c.what;
            EXPECT_GT(b, g) << c.what;
        } else if (what.find("wall") != std::string::npos) {
            EXPECT_LT(std::abs(r - b), 40) << c.what << " is grey";
            EXPECT_GT(r + g + b, 300) << c.what;
        } else {
            EXPECT_GT(g, r) << c.what << " is green";
            EXPECT_GT(g, b) << c.what << " is green";
        }
    }
}

// No overview takes an id of another resource of the sample data: the image sets, the kind
// pictures, the battle data and the battlefields' other pictures.
TEST(BattlefieldOverviews, NoIdIsTakenTwice) {
    std::set<int32_t> others;
    for (const restools::SampleImageRow& r : restools::SampleImageTable())
        if (r.set != restools::kPictureResourceRow) others.insert(r.resource);
        else for (uint32_t id = r.first; id <= r.last; ++id) others.insert(static_cast<int32_t>(id));
    for (const KindPictureRow& r : KindPictureTable())
        for (int32_t k = 0; k <= r.lastPicture - r.firstPicture; ++k) others.insert(r.firstResource + k);
    for (const auto& [id, bytes] : BattleData()) others.insert(id);
    for (const auto& [id, bytes] : Pictures()) others.insert(id);
    for (const auto& [id, bytes] : Overviews()) EXPECT_FALSE(others.count(id)) << id;
}
// ---- end of the deployment overview ----

}  // namespace
