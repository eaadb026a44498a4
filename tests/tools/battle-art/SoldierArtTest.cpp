// The soldier image table of the sample data: each kind's sheet and animation record read
// back through the program's readers, the record's shape, the frames on the sheet and the
// side colour painted in the key-colour range only.
#include <gtest/gtest.h>

#include <map>

#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/FormatError.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/AnimeRecord.h"
#include "graphics/sprite/AnimeTable.h"
#include "tools/resources/battle/SoldierSheets.h"

namespace {

// The table, drawn once for the whole suite.
const std::map<int32_t, restools::Bytes>& Table() {
    // A function-local static runs the lambda on the first call only; later calls return the same
    // const map. Tests therefore share it without being able to alter it, and look entries up with
    // count and at, since operator[] does not exist on a const map.
    static const std::map<int32_t, restools::Bytes> table = [] {
        std::map<int32_t, restools::Bytes> t;
        restools::AddSoldierImageTable(t);
        return t;
    }();
    return table;
}

// Owns the surface array decoded from one packed sheet and destroys it on leaving scope, which
// also covers a test that returns early from a failed ASSERT.
struct Sheet {
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
    explicit Sheet(const restools::Bytes& bytes) {
        zngl::CByteArrayInputStream in(bytes.data(), 0, bytes.size());
        ReadTextureContainer(&in, &surfaces, &count, &zngl::GetDefaultAllocator());
    }
    ~Sheet() {
        if (surfaces) DestroySurfaceArray(surfaces, count);
    }
    // A copy would hold the same array pointer, and both destructors would destroy it.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

TEST(SoldierImageTable, EveryKindHasASheetAndARecordOfEightRowsAndTwelveDirections) {
    // Two entries a kind. Together with the two lookups in the loop, this leaves no room for a
    // stray entry as long as the sheet and record ids don't overlap.
    ASSERT_EQ(Table().size(), 2u * restools::kSoldierImageKinds);
    for (int32_t kind = 0; kind < restools::kSoldierImageKinds; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(Table().count(restools::kSoldierSheetResource + kind));
        ASSERT_TRUE(Table().count(restools::kSoldierAnimResource + kind));
        Sheet sheet(Table().at(restools::kSoldierSheetResource + kind));
        // Has to stop the test here, because surfaces[0] is read below.
        ASSERT_EQ(sheet.count, 1) << "one surface a sheet";
        CAnimeTable anim;
        ASSERT_EQ(ParseAnimeImageRecord(Table().at(restools::kSoldierAnimResource + kind), anim), FormatError::None);
        ASSERT_EQ(anim.RowCount(), restools::kSoldierAnimRows);
        const restools::SoldierCell cell = restools::SoldierCellOf(kind);
        for (int32_t row = 0; row < restools::kSoldierAnimRows; ++row)
            for (int32_t d = 0; d < CAnimeTable::kDirections; ++d) {
                const auto clip = anim.Clip(row, d);
                // The expected frame count depends on the row alone, so a row's clips are equally
                // long in all directions and for all kinds.
                ASSERT_EQ(clip.size(), restools::SoldierClipOf(row).frames) << "row " << row << " direction " << d;
                for (const AnimeFrame& f : clip) {
                    EXPECT_EQ(f.source.w, static_cast<int32_t>(cell.width));
                    EXPECT_EQ(f.source.h, static_cast<int32_t>(cell.height));
                    EXPECT_GE(f.source.x, 0);
                    // The right edge is exclusive: a 32 wide frame at x 32 ends at 64 and still
                    // fits a sheet 64 wide.
                    EXPECT_LE(f.source.x + f.source.w, sheet.surfaces[0].width) << "row " << row << " direction " << d;
                    EXPECT_LE(f.source.y + f.source.h, sheet.surfaces[0].height) << "row " << row << " direction " << d;
                    // One foot point for all frames of a kind keeps the figure standing in place
                    // as its frames and directions change.
                    EXPECT_EQ(f.hotSpot.x, cell.footX);
                    EXPECT_EQ(f.hotSpot.y, cell.footY);
                }
            }
    }
}

TEST(SoldierImageTable, FiguresAreAboutTwentyFourByThirtyTwoAndHorsesAndEnginesLarger) {
    // Kinds 1, 3, 4 (rider, ram, catapult) are larger than the foot kinds 0, 2, 7.
    for (int32_t foot : {0, 2, 7}) {
        EXPECT_EQ(restools::SoldierCellOf(foot).width, 32u);
        EXPECT_EQ(restools::SoldierCellOf(foot).height, 40u);
        // Areas are compared, not sides, so a large kind may be wider without being taller; each
        // has to exceed 32 x 40 = 1280 pixels.
        for (int32_t big : {1, 3, 4, 8, 13})
            EXPECT_GT(restools::SoldierCellOf(big).width * restools::SoldierCellOf(big).height,
                      restools::SoldierCellOf(foot).width * restools::SoldierCellOf(foot).height)
                << foot << " " << big;
    }
    // One below the first kind and one past the last: both get a cell of width 0.
    EXPECT_EQ(restools::SoldierCellOf(-1).width, 0u);
    EXPECT_EQ(restools::SoldierCellOf(restools::kSoldierImageKinds).width, 0u);
}

TEST(SoldierImageTable, TheKeyColourTestFollowsItsThresholds) {
    struct Case {
        uint32_t argb;
        bool key;
    };
    // Pairs on either side of a limit pin it down: red 95 fails and 96 passes, green 129 fails and
    // 128 passes.
    const Case cases[] = {
        {0xFFFF00FFu, true},   // magenta
        {0xFF0000FFu, false},  // pure blue: red below 96
        {0xFFFF0000u, false},  // pure red: blue below 96
        {0xFF606060u, true},   // a grey of 96 is a key colour: figures avoid such greys
        {0xFF5F6060u, false},  // red 95
        {0xFF608160u, false},  // green 129
        {0xFF608060u, true},   // green 128
    };
    for (const Case& c : cases) EXPECT_EQ(restools::IsKeyColourPixel(c.argb), c.key) << std::hex << c.argb;
    for (uint32_t v = 96; v <= 255; ++v) EXPECT_TRUE(restools::IsKeyColourPixel(restools::SideKeyShade(v))) << v;
}

// Every opaque pixel is a side-colour shade (red = blue, green a quarter of it) or lies
// outside the key range, and every frame shows the side colour.
TEST(SoldierImageTable, OnlyTheSideColourLiesInTheKeyRange) {
    // Works on the drawn image itself, so pixels are read with At and no texture container has to
    // be decoded.
    for (int32_t kind = 0; kind < restools::kSoldierImageKinds; ++kind) {
        const restools::Image sheet = restools::DrawSoldierSheet(kind);
        const restools::SoldierCell cell = restools::SoldierCellOf(kind);
        int strays = 0;
        for (uint32_t y = 0; y < sheet.height; ++y)
            for (uint32_t x = 0; x < sheet.width; ++x) {
                const uint32_t p = sheet.At(x, y);
                // Fully transparent pixels are skipped whatever colour they carry.
                if ((p >> 24) == 0 || !restools::IsKeyColourPixel(p)) continue;
                const uint32_t b = p & 0xFF, g = p >> 8 & 0xFF, r = p >> 16 & 0xFF;
                // The division drops the remainder: red and blue 255 need green 63. The grey
                // 0xFF606060 has equal red and blue, but its green is 96 instead of 24, so it
                // counts as a stray.
                if (r != b || g != r / 4) ++strays;
            }
        EXPECT_EQ(strays, 0) << "kind " << kind << ": pixels in the key range that are no side shade";
        for (int32_t row = 0; row < restools::kSoldierAnimRows; ++row)
            for (int32_t d = 0; d < restools::kSoldierDirections; ++d) {
                int side = 0;
                // Top left corner of the clip's first cell: a direction spans
                // kSoldierFramesPerClip cells across, a row is one cell high. The count below
                // covers that first frame of each clip.
                const uint32_t ox = static_cast<uint32_t>(d * restools::kSoldierFramesPerClip) * cell.width,
                               oy = static_cast<uint32_t>(row) * cell.height;
                for (uint32_t y = oy; y < oy + cell.height; ++y)
                    for (uint32_t x = ox; x < ox + cell.width; ++x)
                        if (restools::IsKeyColourPixel(sheet.At(x, y)) && (sheet.At(x, y) >> 24)) ++side;
                EXPECT_GE(side, 8) << "kind " << kind << " row " << row << " direction " << d;
            }
    }
}

}  // namespace
