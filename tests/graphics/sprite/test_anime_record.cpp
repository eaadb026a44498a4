// Animation image records: the reader refuses every broken count, offset and size and
// leaves the table alone; the frame lookup wraps by the clip's last end time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/InputStream.h"
#include "graphics/sprite/AnimeRecord.h"
#include "graphics/sprite/AnimeTable.h"
#include "tools/resources/AnimeRecordWriter.h"

namespace {

using restools::AnimeRecordFrame;
using Clips = std::vector<std::vector<std::vector<AnimeRecordFrame>>>;

// 2 rows x 3 columns; clip (r, c) has c + 1 frames of 100 ms, x = 10 r + c.
Clips SampleClips() {
    Clips clips(2, std::vector<std::vector<AnimeRecordFrame>>(3));
    // Source y grows by 40 a frame, so a test can tell from the rectangle alone which frame it was
    // given.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            for (int f = 0; f <= c; ++f)
                clips[r][c].push_back({static_cast<uint32_t>(100 * (f + 1)), static_cast<int16_t>(10 * r + c),
                                       static_cast<int16_t>(f * 40), 30, 40, static_cast<int16_t>(-f), 38});
    return clips;
}

// Overwrites four bytes, lowest first, whatever the byte order of the host: 257 is stored as 01 01
// 00 00. The vector does not grow, so at + 3 must lie inside it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Stores only the low 16 bits, so a changed row count at byte 8 leaves the column count at byte 10
// as it was.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(AnimeRecord, ReadsEveryClip) {
    const std::vector<uint8_t> bytes = restools::BuildAnimeRecord(SampleClips());
    CAnimeTable table;
    ASSERT_EQ(ParseAnimeImageRecord(bytes, table), FormatError::None);
    EXPECT_EQ(table.RowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const auto clip = table.Clip(r, c);
            // Must stop the test on a mismatch, since back() on an empty clip is undefined.
            ASSERT_EQ(clip.size(), static_cast<size_t>(c + 1));
            // The last frame of column c has index c, so clip (1, 2) ends with x = 12, y = 80 and
            // anchor x = -2.
            EXPECT_EQ(clip.back().source.x, 10 * r + c);
            EXPECT_EQ(clip.back().source.y, c * 40);
            EXPECT_EQ(clip.back().hotSpot.x, -c);
            EXPECT_EQ(clip.back().hotSpot.y, 38);
        }
    EXPECT_TRUE(table.Clip(0, 3).empty());  // beyond the record's columns
    // Through a stream, from its position.
    std::vector<uint8_t> prefixed(5, 0xEE);
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    zngl::CByteArrayInputStream stream(prefixed.data(), 0, prefixed.size());
    // Steps over the five filler bytes; a reader that started at the beginning of the buffer would
    // meet 0xEE instead of the record's magic.
    ASSERT_TRUE(stream.Skip(5));
    CAnimeTable loaded;
    ASSERT_TRUE(LoadAnimeImageRecord(stream, loaded));
    EXPECT_EQ(loaded.Clip(1, 2).size(), 3u);
    FreeAnimeImageRecord(loaded);
    EXPECT_EQ(loaded.RowCount(), 0);
}

TEST(AnimeRecord, RefusesBrokenRecordsAndKeepsTheTable) {
    const std::vector<uint8_t> good = restools::BuildAnimeRecord(SampleClips());
    // The clip table follows a 16-byte header that holds the version at byte 4, rows at 8, columns
    // at 10 and the total length at 12.
    const size_t table0 = 16;                       // clip (0, 0)
    // Six clips take 8 bytes each, a 32-bit offset and then a 32-bit frame count, so the first
    // frame starts at 16 + 48 = 64.
    const size_t frames0 = 16 + 6 * 8;              // first frame of clip (0, 0)
    const size_t clip01 = table0 + 8;               // clip (0, 1)
    // A frame takes 16 bytes. Clip (0, 0) has one and clip (0, 1) starts right after it, so its
    // second frame is at 64 + 32 = 96.
    const size_t frame011 = frames0 + 16 * 2;       // second frame of clip (0, 1)
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> breakIt;
        FormatError want;
    };
    // The stored total must equal the length exactly: one more is Truncated, one less BadSize. 64
    // rows by 12 columns are allowed counts, but their table needs 6144 bytes, more than the
    // record has. The offset length - 16 leaves room for one frame where clip (0, 1) needs two.
    // The huge offset guards the bounds check itself: 0xFFFFFFF0 + 32 wraps to 16 in 32 bits and
    // would look valid.
    const Case cases[] = {
        {"short header", [](auto& b) { b.resize(15); }, FormatError::Truncated},
        {"magic", [](auto& b) { b[0] = 'X'; }, FormatError::BadMagic},
        {"version", [](auto& b) { Put32(b, 4, 2); }, FormatError::BadVersion},
        {"no rows", [](auto& b) { Put16(b, 8, 0); }, FormatError::BadCount},
        {"65 rows", [](auto& b) { Put16(b, 8, 65); }, FormatError::BadCount},
        {"no columns", [](auto& b) { Put16(b, 10, 0); }, FormatError::BadCount},
        {"13 columns", [](auto& b) { Put16(b, 10, 13); }, FormatError::BadCount},
        {"total above length", [](auto& b) { Put32(b, 12, static_cast<uint32_t>(b.size() + 1)); }, FormatError::Truncated},
        {"total below length", [](auto& b) { Put32(b, 12, static_cast<uint32_t>(b.size() - 1)); }, FormatError::BadSize},
        {"cut and total kept", [](auto& b) { b.pop_back(); }, FormatError::Truncated},
        {"table past the end", [](auto& b) { Put16(b, 8, 64); Put16(b, 10, 12); }, FormatError::Truncated},
        {"frame count 0", [=](auto& b) { Put32(b, table0 + 4, 0); }, FormatError::BadCount},
        {"frame count 257", [=](auto& b) { Put32(b, table0 + 4, 257); }, FormatError::BadCount},
        {"offset inside the table", [=](auto& b) { Put32(b, table0, 16); }, FormatError::BadOffset},
        {"offset past the end", [=](auto& b) { Put32(b, clip01, static_cast<uint32_t>(b.size())); }, FormatError::BadOffset},
        {"frames past the end", [=](auto& b) { Put32(b, clip01, static_cast<uint32_t>(b.size() - 16)); }, FormatError::BadOffset},
        {"count past the end", [=](auto& b) { Put32(b, clip01 + 4, 200); }, FormatError::BadOffset},
        {"huge offset", [=](auto& b) { Put32(b, clip01, 0xFFFFFFF0u); }, FormatError::BadOffset},
        {"first end 0", [=](auto& b) { Put32(b, frames0, 0); }, FormatError::BadData},
        {"end times not rising", [=](auto& b) { Put32(b, frame011, 100); }, FormatError::BadData},
        {"empty width", [=](auto& b) { Put16(b, frames0 + 8, 0); }, FormatError::BadData},
        {"empty height", [=](auto& b) { Put16(b, frames0 + 10, 0); }, FormatError::BadData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one breakage cannot hide behind another.
        std::vector<uint8_t> bytes = good;
        c.breakIt(bytes);
        CAnimeTable table;
        // The table starts with contents the record does not have, one row and an end time of 50
        // where the sample's are multiples of 100, so even a partial overwrite of this clip would
        // show.
        table.SetRowCount(1);
        ASSERT_TRUE(table.SetClip(0, 0, {{50, {1, 2, 3, 4}, {}}}));
        EXPECT_EQ(ParseAnimeImageRecord(bytes, table), c.want);
        EXPECT_EQ(table.RowCount(), 1);
        ASSERT_EQ(table.Clip(0, 0).size(), 1u);
        EXPECT_EQ(table.Clip(0, 0)[0].endMs, 50u);
        zngl::CByteArrayInputStream stream(bytes.data(), 0, bytes.size());
        // The stream loader gives only success or failure, and it must leave the table alone just
        // as the parser does.
        EXPECT_FALSE(LoadAnimeImageRecord(stream, table));
        EXPECT_EQ(table.Clip(0, 0)[0].endMs, 50u);
    }
}

// An end time still belongs to its own frame here: time 100 gives frame 0, whereas
// CAnimeTable::FrameIndexAt already gives frame 1 at 100.
TEST(AnimeRecord, FrameLookupWrapsAtTheLastEndTime) {
    CAnimeTable table;
    ASSERT_EQ(ParseAnimeImageRecord(restools::BuildAnimeRecord(SampleClips()), table), FormatError::None);
    // Clip (1, 2): frames end at 100, 200, 300; frame f has source y 40 f and anchor x -f.
    struct Case { int column, row; uint32_t time; bool ok; int32_t y; };
    // The time is first taken modulo the last end time, then the first frame whose end is not
    // below it is chosen: 450 becomes 150, past 100 but within 200, so frame 1 with y = 40. The
    // cases name the column before the row. Column 3, row 2 and column -1 have no clip and fail.
    const Case cases[] = {
        {2, 1, 0, true, 0},     {2, 1, 99, true, 0},   {2, 1, 100, true, 0},  // end time at least the time
        {2, 1, 101, true, 40},  {2, 1, 299, true, 80}, {2, 1, 300, true, 0},  // 300 wraps to 0
        {2, 1, 301, true, 0},   {2, 1, 450, true, 40}, {2, 1, 0xFFFFFFFFu, true, 40},  // 4294967295 mod 300 = 195
        {0, 0, 12345, true, 0}, {3, 0, 0, false, 0},   {0, 2, 0, false, 0},   {-1, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row) + "@" + std::to_string(c.time));
        // No sample frame contains -7, so a failed lookup that wrote to its outputs would be
        // noticed.
        VxRect src{-7, -7, -7, -7};
        VxPoint anchor{-7, -7};
        EXPECT_EQ(GetAnimFrameRect(table, c.column, c.row, c.time, src, anchor), c.ok);
        if (c.ok) {
            EXPECT_EQ(src.x, 10 * c.row + c.column);
            EXPECT_EQ(src.y, c.y);
            // Frame f has y = 40 f and anchor x = -f, so this proves that the rectangle and the
            // anchor came from the same frame.
            EXPECT_EQ(anchor.x, -src.y / 40);
        } else {
            EXPECT_EQ(src.x, -7);
            EXPECT_EQ(anchor.y, -7);
        }
    }
}

}  // namespace
