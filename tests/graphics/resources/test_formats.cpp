// Round trips of the resource writers and readers, and damaged files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "engine/FileSystem.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/FontFormat.h"
#include "graphics/resources/LinkArchiveFormat.h"
#include "graphics/messages/MessageFileFormat.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/resources/TextureFormat.h"
#include "tools/resources/ResourceWriters.h"

using restools::Bytes;
using restools::Image;

namespace {

// The terminating zero is left out, so Str("first") gives 5 bytes, the size the archive test
// expects back. A zero inside the literal would end the copy early.
Bytes Str(const char* s) { return Bytes(s, s + std::strlen(s)); }

// The products wrap modulo 2^32, which is defined for uint32_t, so the same seed and size give the
// same picture on each run. The formula fills all 32 bits, the top byte included, so a reader that
// drops or swaps a channel shows up in the comparison.
Image Pattern(uint32_t w, uint32_t h, uint32_t seed) {
    Image img(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = (seed * 2654435761u) ^ (x * 73856093u) ^ (y * 19349663u);
    return img;
}

}  // namespace

// Entries 1, 2 and 4 are never set, so the parser has to report them as gaps of size 0 while the
// later entries keep their numbers. The expected data is fixed, and only its placement changes
// with the block size.
TEST(ResourcesLinkArchive, RoundTripKeepsEveryEntryAndAbsentOnes) {
    restools::LinkArchiveBuilder b;
    b.SetEntry(0, Str("first"));
    b.SetEntry(3, Str("fourth entry"));
    b.SetEntry(5, Bytes(1000, 0xAB));
    for (uint32_t blockSize : {1u, 16u, 2048u}) {
        const Bytes file = b.Build(blockSize);
        std::vector<LinkEntry> entries;
        ASSERT_EQ(ParseLinkArchive(file, entries), FormatError::None) << blockSize;
        // The count follows from the highest index that was set, not from the number of SetEntry
        // calls: index 5 gives 6 entries although only three hold data.
        ASSERT_EQ(entries.size(), 6u);
        EXPECT_EQ(entries[0].size, 5u);
        EXPECT_EQ(std::memcmp(file.data() + entries[0].offset, "first", 5), 0);
        EXPECT_EQ(entries[1].size, 0u);  // absent
        EXPECT_EQ(entries[2].size, 0u);
        EXPECT_EQ(std::memcmp(file.data() + entries[3].offset, "fourth entry", 12), 0);
        EXPECT_EQ(entries[5].size, 1000u);
        // With block size 1 this holds for any offset; the runs with 16 and 2048 are the ones that
        // prove alignment. The last byte, at offset + 999, is read next to show that the 1000
        // bytes lie in one piece from that start.
        EXPECT_EQ(entries[5].offset % blockSize, 0u);
        EXPECT_EQ(file[entries[5].offset + 999], 0xAB);
    }
}

// The damage offsets rest on the layout the builder writes: the entry count at byte 4, the block
// size at 8, then from byte 16 one pair of offset and size per entry, 8 bytes each. Entry 1
// therefore has its offset at byte 24 and its size at 28.
TEST(ResourcesLinkArchive, DamagedArchivesAreRefused) {
    restools::LinkArchiveBuilder b;
    b.SetEntry(0, Str("abc"));
    b.SetEntry(1, Bytes(64, 7));
    const Bytes good = b.Build(16);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        FormatError expected;
    };
    // Several cases differ only in which check must catch them. A count of 0x7FFFFFFF is over the
    // limit and gives BadCount, while 60000 is a permitted count whose table of 60000 * 8 = 480000
    // bytes runs past the file, hence Truncated. The size 0xFFFFFFF0 tests overflow: added in 32
    // bits to an offset of 16 or more it wraps to offset - 16, which would look like a place
    // inside the file.
    const Case cases[] = {
        {"empty file", [](Bytes& f) { f.clear(); }, FormatError::Truncated},
        {"header cut", [](Bytes& f) { f.resize(10); }, FormatError::Truncated},
        {"table cut", [](Bytes& f) { f.resize(20); }, FormatError::Truncated},
        {"data cut", [](Bytes& f) { f.resize(f.size() - 1); }, FormatError::BadOffset},
        {"bad magic", [](Bytes& f) { f[0] = 'X'; }, FormatError::BadMagic},
        {"huge count", [](Bytes& f) { vxfmt::StoreU32(f.data() + 4, 0x7FFFFFFF); }, FormatError::BadCount},
        {"count past file", [](Bytes& f) { vxfmt::StoreU32(f.data() + 4, 60000); }, FormatError::Truncated},
        {"block size 0", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 0); }, FormatError::BadSize},
        {"block size 3", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 3); }, FormatError::BadSize},
        {"offset into table", [](Bytes& f) { vxfmt::StoreU32(f.data() + 16, 0); }, FormatError::BadOffset},
        {"offset past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 16, 0xFFFFFFFF); }, FormatError::BadOffset},
        {"size past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 28, 0xFFFFFFF0); }, FormatError::BadOffset},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damages from adding up, so the expected error comes
        // from one change alone.
        Bytes f = good;
        c.damage(f);
        std::vector<LinkEntry> entries;
        EXPECT_EQ(ParseLinkArchive(f, entries), c.expected) << c.what;
        // A refusal has to leave no partly filled list: even when entry 0 is good and entry 1 is
        // bad, the caller gets nothing to use.
        EXPECT_TRUE(entries.empty()) << c.what;
    }
}

TEST(ResourcesLinkArchive, ResourceIdsMapOntoSeventeenArchivesAtTheBounds) {
    int archive = -1;
    uint32_t entry = 0;
    // Valid ids run from 0 to 1810; -1 and 1811 are the nearest values outside on either side.
    EXPECT_FALSE(vxfmt::MapResourceId(-1, archive, entry));
    EXPECT_FALSE(vxfmt::MapResourceId(1811, archive, entry));
    ASSERT_TRUE(vxfmt::MapResourceId(0, archive, entry));
    EXPECT_EQ(archive, 0);
    EXPECT_EQ(entry, 0u);
    ASSERT_TRUE(vxfmt::MapResourceId(1810, archive, entry));
    EXPECT_EQ(archive, 16);
    // The entry is the id minus the first id of its archive, so entry 10 for id 1810 means that
    // archive 16 starts at 1800.
    EXPECT_EQ(entry, 10u);
    // Every bound: the first id of archive k maps to its entry 0, the id before it to the
    // last entry of archive k - 1.
    for (int k = 1; k < vxfmt::kLinkArchiveCount; ++k) {
        // The bounds come from the table itself, so the loop tests that mapping and table agree.
        // It starts at k = 1 because each step also looks at archive k - 1.
        const int32_t first = vxfmt::kLinkArchiveFiles[k].firstId;
        ASSERT_TRUE(vxfmt::MapResourceId(first, archive, entry));
        EXPECT_EQ(archive, k);
        EXPECT_EQ(entry, 0u);
        ASSERT_TRUE(vxfmt::MapResourceId(first - 1, archive, entry));
        EXPECT_EQ(archive, k - 1);
        // This also proves that the ranges join without a gap: the id just below one archive's
        // first belongs to the archive before it.
        EXPECT_EQ(entry, static_cast<uint32_t>(first - 1 - vxfmt::kLinkArchiveFiles[k - 1].firstId));
    }
    EXPECT_STREQ(vxfmt::kLinkArchiveFiles[15].path, "Res\\resfiles_05_qz.bin");
}

TEST(ResourcesTexture, RoundTripOfEveryFormatAndVersion) {
    // Widths below, at and past a multiple of four: the three-byte format widens four pixels at a time.
    const Image images[] = {Pattern(3, 5, 1), Pattern(64, 2, 2), Image(40, 40, 0xFF102030u), Pattern(7, 3, 3),
                            Pattern(9, 2, 4)};
    constexpr std::size_t kImages = std::size(images);
    struct Case {
        int version;
        bool compress;
        uint8_t format;
    };
    // Version 500 appears only without compression because the reader refuses zlib data under that
    // version, as the damaged container test shows. Version 200 with compression asked for must
    // still come back pixel for pixel.
    for (const Case& c : {Case{600, true, 0}, Case{600, false, 0}, Case{200, true, 0}, Case{500, false, 1},
                          Case{600, true, 1}, Case{600, true, 2}}) {
        const Bytes file = restools::BuildTextureContainer(images, {c.version, c.compress, c.format});
        std::vector<DecodedTexture> out;
        std::size_t consumed = 0;
        ASSERT_EQ(DecodeTextureContainer(file, out, &consumed), FormatError::None) << c.version << " " << int(c.format);
        // The reader must account for the whole file, with no bytes left over after the last
        // surface.
        EXPECT_EQ(consumed, file.size());
        ASSERT_EQ(out.size(), kImages);
        for (std::size_t i = 0; i < kImages; ++i) {
            ASSERT_EQ(out[i].width, images[i].width);
            ASSERT_EQ(out[i].height, images[i].height);
            for (std::size_t p = 0; p < out[i].pixels.size(); ++p) {
                uint32_t want = images[i].pixels[p];
                // Formats 1 and 2 lose part of the pixel, and the reader fills the lost part with
                // ones. A pixel 0x12345678 comes back as 0xFF345678 from format 1, which keeps the
                // colour and turns opaque, and as 0x12FFFFFF from format 2, which keeps the top
                // byte over white.
                if (c.format == 1) want |= 0xFF000000u;
                if (c.format == 2) want |= 0x00FFFFFFu;
                ASSERT_EQ(out[i].pixels[p], want) << "surface " << i << " pixel " << p;
            }
        }
    }
    // The flat picture compresses; the noisy ones stay raw.
    const Bytes flat = restools::BuildTextureContainer(std::span<const Image>(&images[2], 1));
    // The surface table starts at byte 16, and byte 5 of a surface's record tells how its pixels
    // are stored.
    EXPECT_EQ(flat[16 + 5], vxfmt::kTexCompressZlib);
    // The raw picture takes 40 * 40 * 4 = 6400 bytes, so the whole container, headers included,
    // has to stay under a quarter of that.
    EXPECT_LT(flat.size(), 40u * 40u);
}

TEST(ResourcesTexture, DamagedContainersAreRefused) {
    const Image images[] = {Image(40, 40, 0xFF102030u), Pattern(4, 4, 9)};
    const Bytes good = restools::BuildTextureContainer(images);
    // The zlib cases below need a compressed surface 0. If the writer stored it raw, "corrupt
    // zlib" would merely change a pixel and "zlib in version 0500" would have nothing to refuse,
    // so the test stops here instead of failing in a misleading way.
    ASSERT_EQ(good[16 + 5], vxfmt::kTexCompressZlib);  // surface 0 compressed
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        FormatError expected;
    };
    // Records are 16 bytes long, so surface 0 is described at byte 16, surface 1 at 32, and the
    // pixel data begins at 48. A count of 1000 is within the limit but needs 16000 bytes of table,
    // hence Truncated and not BadCount. Surface 1 is raw with 4 * 4 * 4 = 64 bytes, so a stored
    // size of 63 contradicts its dimensions.
    const Case cases[] = {
        {"empty", [](Bytes& f) { f.clear(); }, FormatError::Truncated},
        {"bad magic", [](Bytes& f) { f[3] = 'X'; }, FormatError::BadMagic},
        {"version 0100", [](Bytes& f) { std::memcpy(f.data() + 4, "0100", 4); }, FormatError::BadVersion},
        {"version 0700", [](Bytes& f) { std::memcpy(f.data() + 4, "0700", 4); }, FormatError::BadVersion},
        {"version letters", [](Bytes& f) { std::memcpy(f.data() + 4, "06a0", 4); }, FormatError::BadVersion},
        {"zlib in version 0500", [](Bytes& f) { std::memcpy(f.data() + 4, "0500", 4); }, FormatError::BadData},
        {"count 0", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 0); }, FormatError::BadCount},
        {"count huge", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 100000); }, FormatError::BadCount},
        {"count past table", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 1000); }, FormatError::Truncated},
        {"width 0", [](Bytes& f) { vxfmt::StoreU16(f.data() + 16, 0); }, FormatError::BadSize},
        {"width 5000", [](Bytes& f) { vxfmt::StoreU16(f.data() + 16, 5000); }, FormatError::BadSize},
        {"unknown format", [](Bytes& f) { f[16 + 4] = 9; }, FormatError::BadData},
        {"raw size mismatch", [](Bytes& f) { vxfmt::StoreU32(f.data() + 32 + 8, 63); }, FormatError::BadSize},
        {"tiny stream for a huge surface",
         [](Bytes& f) {
             // A side of 4096 is accepted, unlike 5000, so the size check does not stop this case.
             // The surface now claims 4096 * 4096 * 4 bytes, 64 MiB, while the stream behind it
             // unpacks to 6400, and the mismatch must end as BadData.
             vxfmt::StoreU16(f.data() + 16, 4096);
             vxfmt::StoreU16(f.data() + 18, 4096);
         },
         FormatError::BadData},
        {"corrupt zlib", [](Bytes& f) { f[48 + 4] ^= 0xFF; }, FormatError::BadData},
        {"cut in the pixels", [](Bytes& f) { f.resize(f.size() - 3); }, FormatError::Truncated},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        c.damage(f);
        std::vector<DecodedTexture> out;
        EXPECT_EQ(DecodeTextureContainer(f, out), c.expected) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// Where a picture lands is up to the packer. The test fixes no positions, only that the rectangle
// the index gives for picture i holds the pixels of picture i, so the packing may change without
// touching it.
TEST(ResourcesImageArchive, ImageSetRoundTripPacksPicturesOntoSheets) {
    std::vector<Image> pictures = {Pattern(100, 30, 1), Pattern(50, 50, 2), Pattern(300, 10, 3), Pattern(20, 400, 4)};
    const Bytes set = restools::BuildImageSet(pictures, 700, 256);
    ImageArchiveIndex index;
    ASSERT_EQ(ParseImageArchive(set, set.size(), index), FormatError::None);
    EXPECT_EQ(index.firstImageId, 700u);
    ASSERT_EQ(index.pictures.size(), 4u);
    // Decode every sheet and compare each picture's pixels.
    std::vector<DecodedTexture> sheets;
    // Sheet numbers run on across containers: p.sheet counts the surfaces of all containers joined
    // in file order. Sorting the containers or decoding them in another order would make the
    // numbers point at wrong sheets.
    for (const LinkEntry& e : index.containers) {
        std::vector<DecodedTexture> part;
        ASSERT_EQ(DecodeTextureContainer(std::span<const uint8_t>(set).subspan(e.offset, e.size), part),
                  FormatError::None);
        for (auto& s : part) sheets.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const ImagePicture& p = index.pictures[i];
        // These are assertions and not expectations because the pixel loop below indexes with the
        // values; a wrong sheet or rectangle has to stop the test before it reads outside a
        // vector.
        ASSERT_LT(p.sheet, sheets.size());
        ASSERT_EQ(p.w, pictures[i].width);
        ASSERT_EQ(p.h, pictures[i].height);
        const DecodedTexture& s = sheets[p.sheet];
        ASSERT_LE(p.x + p.w, s.width);
        ASSERT_LE(p.y + p.h, s.height);
        for (uint32_t y = 0; y < p.h; ++y)
            for (uint32_t x = 0; x < p.w; ++x)
                ASSERT_EQ(s.pixels[(p.y + y) * s.width + p.x + x], pictures[i].At(x, y)) << i;
    }
}

// The bytes changed below are the entry count at 4, the entry table offset at 8, the picture count
// at 12, the picture table offset at 16 and the first image id at 20. The first container record
// follows at 32, with its size in the second word, at 36.
TEST(ResourcesImageArchive, DamagedImageArchivesAreRefused) {
    const Bytes good = restools::BuildImageSet(std::vector<Image>{Pattern(8, 8, 1), Pattern(4, 4, 2)}, 10);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        FormatError expected;
    };
    // "ids past the limit" is about the range and not the first id alone: with two pictures, a
    // start of 65535 makes the second id 65536. The two changes at byte 36 are told apart by the
    // error: a size reaching past the file is BadOffset, a size of 0 is BadSize.
    const Case cases[] = {
        {"header cut", [](Bytes& f) { f.resize(20); }, FormatError::Truncated},
        {"bad magic", [](Bytes& f) { f[0] = 'l'; }, FormatError::BadMagic},
        {"entry count huge", [](Bytes& f) { vxfmt::StoreU32(f.data() + 4, 5000); }, FormatError::BadCount},
        {"picture count huge", [](Bytes& f) { vxfmt::StoreU32(f.data() + 12, 2001); }, FormatError::BadCount},
        {"ids past the limit", [](Bytes& f) { vxfmt::StoreU32(f.data() + 20, 65535); }, FormatError::BadCount},
        {"entry table in header", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 4); }, FormatError::BadOffset},
        {"picture table past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 16, 0x7FFFFFF0); }, FormatError::BadOffset},
        {"container past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 32 + 4, 0x100000); }, FormatError::BadOffset},
        {"container size 0", [](Bytes& f) { vxfmt::StoreU32(f.data() + 32 + 4, 0); }, FormatError::BadSize},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        c.damage(f);
        ImageArchiveIndex index;
        EXPECT_EQ(ParseImageArchive(f, f.size(), index), c.expected) << c.what;
    }
}

TEST(ResourcesImageArchive, DirectoryRoundTripAndRefusals) {
    // The four numbers are set id, resource id, first image id and image count, in that order, as
    // the checks on the second entry show.
    const Bytes good = restools::BuildImageSetDirectory({{53, 1053, 651, 9}, {80, 1080, 783, 9}});
    std::vector<ImageSetDirEntry> entries;
    ASSERT_EQ(ParseImageSetDirectory(good, entries), FormatError::None);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].setId, 80u);
    EXPECT_EQ(entries[1].resourceId, 1080u);
    EXPECT_EQ(entries[1].firstImageId, 783u);
    EXPECT_EQ(entries[1].imageCount, 9u);

    // The image ranges of the two records do not overlap, so it is the repeated set id 5 alone
    // that causes the refusal.
    EXPECT_EQ(ParseImageSetDirectory(restools::BuildImageSetDirectory({{5, 1, 0, 1}, {5, 2, 10, 1}}), entries),
              FormatError::BadCount);  // one set twice
    // Set ids have to stay below 1024, so this is the first value outside.
    EXPECT_EQ(ParseImageSetDirectory(restools::BuildImageSetDirectory({{1024, 1, 0, 1}}), entries), FormatError::BadCount);
    // 65000 + 600 = 65600 ends above 65536, though each number alone would fit into 16 bits.
    EXPECT_EQ(ParseImageSetDirectory(restools::BuildImageSetDirectory({{1, 1, 65000, 600}}), entries), FormatError::BadSize);
    Bytes cut = good;
    cut.resize(cut.size() - 1);
    EXPECT_EQ(ParseImageSetDirectory(cut, entries), FormatError::Truncated);
    // The same vector held two entries after the first parse, so a refusal clears old results and
    // does not just refrain from adding new ones.
    EXPECT_TRUE(entries.empty());
}

TEST(ResourcesFont, RoundTripKeepsCoverageAtTheStoredDepth) {
    restools::FontSizeSource size;
    size.cellWidth = 4;
    size.cellHeight = 3;
    size.bitsPerPixel = 4;
    // Coverage runs row by row, 4 * 3 = 12 values. Each is a multiple of 17 because 4 bits hold 16
    // levels and 255 / 15 = 17, so 34 is stored as 2 and read back as 34; a value such as 40 could
    // not come back unchanged.
    size.glyphs[0x41] = {0, 255, 0, 17, 34, 51, 68, 85, 102, 119, 136, 153};
    // A two-byte code takes a glyph of twice the cell width, here 8 by 3. Only row 1, column 7 is
    // inked, which pins the bounds exactly: top 1, bottom 2 and left 7. Bottom is exclusive.
    std::vector<uint8_t> wide(8 * 3, 0);
    wide[8 * 1 + 7] = 255;
    size.glyphs[0x889F] = wide;
    restools::FontSizeSource mono = size;
    mono.bitsPerPixel = 1;
    mono.compress = false;
    const restools::FontSizeSource sizes[] = {size, mono};
    const Bytes file = restools::BuildBitmapFont(sizes);
    std::vector<FontSizeData> out;
    ASSERT_EQ(ParseBitmapFont(file, out), FormatError::None);
    ASSERT_EQ(out.size(), 2u);
    const FontGlyph* a = out[0].Find(0x41);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);
    const uint8_t* cov = out[0].coverage.data() + a->offset;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cov[i], size.glyphs[0x41][i]) << i;  // multiples of 17 survive 4 bits
    EXPECT_EQ(a->left, 0);
    // The right bound is exclusive as well: column 3 is inked in the first row (17), which gives
    // 4.
    EXPECT_EQ(a->right, 4);
    const FontGlyph* k = out[0].Find(0x889F);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->width, 8);
    EXPECT_EQ(k->top, 1);
    EXPECT_EQ(k->bottom, 2);
    EXPECT_EQ(k->left, 7);
    EXPECT_EQ(out[0].Find(0x42), nullptr);
    EXPECT_EQ(out[0].Find(0x10000), nullptr);
    // 1 bit: values at or above half become full.
    const uint8_t* m = out[1].coverage.data() + out[1].Find(0x41)->offset;
    EXPECT_EQ(m[1], 255);
    EXPECT_EQ(m[3], 0);
    // Entry 11 was 153, above half of 255, and becomes full; entry 3 was 17 and becomes empty.
    EXPECT_EQ(m[11], 255);
}

TEST(ResourcesFont, GlyphsExpandedOnFirstUseMatchTheWholeExpansion) {
    // Glyphs with gaps in their rows (several ink runs), a blank one and a full one, at
    // two depths; the program reads the font lazily, the tools and the fuzz target whole.
    std::vector<restools::FontSizeSource> sizes(2);
    // Size 0 is compressed at 4 bits and size 1 is stored unpacked at 8, so the lazy path is
    // tested for both kinds of storage.
    for (int s = 0; s < 2; ++s) {
        restools::FontSizeSource& size = sizes[static_cast<std::size_t>(s)];
        size.cellWidth = 5;
        size.cellHeight = 4;
        size.bitsPerPixel = s == 0 ? 4 : 8;
        size.compress = s == 0;
        for (uint16_t c = 0x41; c < 0x48; ++c) {
            std::vector<uint8_t> g(20, 0);
            // For code 0x41 this picks i = 0 and 3 in the first row and 5 and 8 in the second, so
            // rows have gaps. The value can itself be 0, as at i = 15 where (15 + 65) % 16 is 0,
            // and such a pixel counts as blank. Multiples of 17 again survive the 4-bit size.
            for (std::size_t i = 0; i < g.size(); ++i)
                if ((i * (c - 0x40) + i / 5) % 3 == 0) g[i] = static_cast<uint8_t>(17 * ((i + c) % 16));
            size.glyphs[c] = g;
        }
        std::vector<uint8_t> stripes(20, 0);
        // Rows are 5 wide, an odd number, so the stripes shift from row to row: indices 0, 2, 4
        // ink three columns of row 0, and 6 and 8 ink columns 1 and 3 of row 1.
        for (std::size_t i = 0; i < stripes.size(); i += 2) stripes[i] = 255;
        size.glyphs[0x43] = stripes;  // two or three runs in every row
        size.glyphs[0x20] = std::vector<uint8_t>(20, 0);
        size.glyphs[0x82A0] = std::vector<uint8_t>(40, 255);
    }
    const Bytes file = restools::BuildBitmapFont(sizes);
    std::vector<FontSizeData> whole, lazy;
    ASSERT_EQ(ParseBitmapFont(file, whole), FormatError::None);
    // The third argument leaves glyphs unexpanded; Find then expands a glyph when it is first
    // asked for.
    ASSERT_EQ(ParseBitmapFont(file, lazy, false), FormatError::None);
    ASSERT_EQ(whole.size(), lazy.size());
    for (std::size_t s = 0; s < whole.size(); ++s) {
        // Backwards, so that no glyph is expanded in file order by accident.
        for (std::size_t k = whole[s].codes.size(); k-- > 0;) {
            const uint16_t code = whole[s].codes[k];
            const FontGlyph* w = whole[s].Find(code);
            // Find has to come before any read of the lazy size's coverage or runs, since it is
            // what puts the glyph's data there.
            const FontGlyph* l = lazy[s].Find(code);
            ASSERT_NE(w, nullptr);
            ASSERT_NE(l, nullptr);
            // The offsets are left out of this comparison on purpose. Each side is read through
            // its own offset below, so the two may lay out their glyphs differently as long as the
            // contents match.
            EXPECT_EQ(std::tie(w->width, w->top, w->bottom, w->left, w->right, w->runCount),
                      std::tie(l->width, l->top, l->bottom, l->left, l->right, l->runCount))
                << s << " " << code;
            const std::size_t bytes = std::size_t{w->width} * whole[s].cellHeight;
            EXPECT_TRUE(std::equal(whole[s].coverage.data() + w->offset, whole[s].coverage.data() + w->offset + bytes,
                                   lazy[s].coverage.data() + l->offset))
                << s << " " << code;
            EXPECT_TRUE(std::equal(whole[s].runs.data() + w->runOffset, whole[s].runs.data() + w->runOffset + w->runCount,
                                   lazy[s].runs.data() + l->runOffset))
                << s << " " << code;
            // The runs are those of the coverage (walked by the widened masks' own routine).
            std::vector<uint32_t> runs;
            // The routine appends, so the vector must start empty for each glyph; otherwise the
            // runs of earlier glyphs would be compared too.
            AppendInkRuns(lazy[s].coverage.data() + l->offset, l->width, lazy[s].cellHeight, runs);
            EXPECT_EQ(runs, std::vector<uint32_t>(lazy[s].runs.data() + l->runOffset,
                                                  lazy[s].runs.data() + l->runOffset + l->runCount))
                << s << " " << code;
        }
    }
    EXPECT_EQ(lazy[0].Find(0x43)->runCount, 10u) << "3, 2, 3 and 2 runs in the rows";
    const uint8_t* stripes = lazy[1].coverage.data() + lazy[1].Find(0x43)->offset;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(stripes[i], i % 2 == 0 ? 255 : 0) << i;
}

TEST(ResourcesFont, DamagedFontsAreRefused) {
    restools::FontSizeSource size;
    size.cellWidth = 4;
    size.cellHeight = 4;
    for (uint16_t c = 0x41; c < 0x50; ++c) size.glyphs[c] = std::vector<uint8_t>(16, 200);
    const Bytes good = restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1));
    std::vector<FontSizeData> out;
    ASSERT_EQ(ParseBitmapFont(good, out), FormatError::None);
    // The place of the code table is read from the built file, so the two cases that change codes
    // keep working if the writer moves the table. Codes take 2 bytes each, so codeOffset + 2 is
    // the second one.
    const uint32_t codeOffset = vxfmt::LoadU32(good.data() + 16 + 8);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        FormatError expected;
    };
    // Byte 8 holds the version, byte 10 the number of sizes, and the first size's record starts at
    // 16. "codes not ascending" writes 0x41 over the second code, giving 0x41 twice in a row, so
    // equal neighbours are refused as well as falling ones. "corrupt zlib" finds the packed data
    // through the offset stored at byte 28.
    const Case cases[] = {
        {"cut header", [](Bytes& f) { f.resize(12); }, FormatError::Truncated},
        {"bad magic", [](Bytes& f) { f[2] = 'X'; }, FormatError::BadMagic},
        {"version 2", [](Bytes& f) { f[8] = 2; }, FormatError::BadVersion},
        {"no sizes", [](Bytes& f) { f[10] = 0; }, FormatError::BadCount},
        {"four sizes", [](Bytes& f) { f[10] = 4; }, FormatError::BadCount},
        {"cell 0", [](Bytes& f) { f[16] = 0; }, FormatError::BadSize},
        {"bpp 3", [](Bytes& f) { f[18] = 3; }, FormatError::BadData},
        {"glyph count huge", [](Bytes& f) { vxfmt::StoreU32(f.data() + 20, 20000); }, FormatError::BadCount},
        {"codes past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 24, 0x7FFFFF00); }, FormatError::BadOffset},
        {"codes not ascending", [codeOffset](Bytes& f) { vxfmt::StoreU16(f.data() + codeOffset + 2, 0x41); }, FormatError::BadData},
        {"code not a character", [codeOffset](Bytes& f) { vxfmt::StoreU16(f.data() + codeOffset, 0x10); }, FormatError::BadData},
        {"raw size wrong", [](Bytes& f) { vxfmt::StoreU32(f.data() + 36, 7); }, FormatError::BadSize},
        {"data past end", [](Bytes& f) { vxfmt::StoreU32(f.data() + 32, 0x100000); }, FormatError::BadOffset},
        {"corrupt zlib", [](Bytes& f) { f[vxfmt::LoadU32(f.data() + 28) + 3] ^= 0x55; }, FormatError::BadData},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        c.damage(f);
        EXPECT_EQ(ParseBitmapFont(f, out), c.expected) << c.what;
        // The vector still holds the good font when the first case runs, so this shows that a
        // refused font also clears what was there.
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// The program's font from its data folder (mapped): the glyphs read as from the same
// bytes in memory, the stored-unpacked size straight from the file; a damaged or missing
// file is refused and the font loaded before stays.
TEST(ResourcesFont, TheProgramsFontLoadsFromItsFolderAsFromBytes) {
    restools::FontSizeSource packed;
    packed.cellWidth = 4;
    packed.cellHeight = 3;
    packed.glyphs[0x41] = {0, 255, 0, 17, 34, 51, 68, 85, 102, 119, 136, 153};
    restools::FontSizeSource plain = packed;
    plain.bitsPerPixel = 8;
    plain.compress = false;
    // Code 0x42 exists only in the unpacked size. It serves twice: as an absent glyph in size 0
    // and, in size 1, as one that is not asked for until the file has been deleted.
    plain.glyphs[0x42] = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 201};
    const restools::FontSizeSource sizes[] = {packed, plain};
    const Bytes file = restools::BuildBitmapFont(sizes);
    // The random number keeps test runs at the same time from sharing a folder and overwriting
    // each other's font.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vexor-font-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir / "Font");
    // The stream is closed when the lambda returns, so the bytes have been handed over before
    // LoadBitmapFont opens the file. Each call replaces the former contents under the same name.
    auto write = [&](const Bytes& bytes) {
        std::ofstream out(dir / "Font" / "F_FONTJ.bin", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(file);
    zngl::CFileSystem fs;
    ASSERT_EQ(fs.Mount("program", dir.string()), 0);
    ASSERT_TRUE(LoadBitmapFont(fs));
    CBitmapFont* font = GetBitmapFont();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetSizeCount(), 2);
    // The bytes are copied out, so results can be compared without depending on the font's own
    // storage. A missing glyph gives an empty vector. Find is called first because it may be what
    // expands the glyph.
    auto coverage = [](const FontSizeData& size, uint32_t code) {
        const FontGlyph* g = size.Find(code);
        return g ? std::vector<uint8_t>(size.coverage.data() + g->offset,
                                        size.coverage.data() + g->offset + std::size_t{g->width} * size.cellHeight)
                 : std::vector<uint8_t>{};
    };
    std::vector<FontSizeData> expected;
    ASSERT_EQ(ParseBitmapFont(file, expected), FormatError::None);
    // Size 1's 0x42 is first expanded after the file's name is gone (below).
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(coverage(*font->GetSize(s), 0x41), coverage(expected[static_cast<std::size_t>(s)], 0x41)) << s;
    EXPECT_TRUE(coverage(*font->GetSize(0), 0x42).empty());

    // Only the magic changes and the length stays the same, so the glyph data keeps its place and
    // contents while the font loaded earlier is still in use.
    Bytes damaged = file;
    damaged[2] = 'X';
    write(damaged);
    EXPECT_FALSE(LoadBitmapFont(fs));
    EXPECT_EQ(GetBitmapFont(), font) << "the font loaded before stays";
    std::filesystem::remove(dir / "Font" / "F_FONTJ.bin");
    EXPECT_FALSE(LoadBitmapFont(fs));
    EXPECT_EQ(GetBitmapFont(), font);
    EXPECT_EQ(coverage(*font->GetSize(1), 0x42), coverage(expected[1], 0x42)) << "the mapping outlives the file's name";
    // Without this check the comparison above would also succeed if both sides lacked the glyph
    // and returned empty vectors.
    EXPECT_FALSE(coverage(*font->GetSize(1), 0x42).empty());
    // The font is released before its folder is removed, and the pointer in font must not be used
    // after this.
    UnloadBitmapFont();
    std::filesystem::remove_all(dir);
}

TEST(ResourcesMessages, FileRoundTripAndRefusals) {
    const Bytes file = restools::BuildMessageFile(2, {"abc", "", "\x82\xa0"});
    MessageFileIndex index;
    ASSERT_EQ(ParseMessageFile(file, 2, index), FormatError::None);
    ASSERT_EQ(index.Count(), 3u);
    // Text i lies between offsets[i] and offsets[i + 1], counted from the start of the file, so
    // three texts need four offsets. Here they are 28, 31, 31 and 33, the header and table taking
    // the first 28 bytes.
    EXPECT_EQ(index.offsets[1] - index.offsets[0], 3u);
    EXPECT_EQ(index.offsets[2], index.offsets[1]);  // empty entry
    EXPECT_EQ(std::memcmp(file.data() + index.offsets[2], "\x82\xa0", 2), 0);
    EXPECT_EQ(ParseMessageFile(file, 3, index), FormatError::BadData);  // wrong number for the name

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        FormatError expected;
    };
    // The offsets sit at bytes 12, 16, 20 and 24, and the rules tested are that the first one
    // points right behind the table, none is lower than the one before, and the last one equals
    // the file size. So 20 after 28, 32 in place of 33 and 29 in place of 28 are all BadOffset. A
    // count of 4000 is allowed but needs 4001 * 4 bytes of offsets, hence Truncated.
    const Case cases[] = {
        {"cut header", [](Bytes& f) { f.resize(8); }, FormatError::Truncated},
        {"bad magic", [](Bytes& f) { f[0] = 'v'; }, FormatError::BadMagic},
        {"version 9", [](Bytes& f) { f[4] = 9; }, FormatError::BadVersion},
        {"count huge", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 5001); }, FormatError::BadCount},
        {"count past file", [](Bytes& f) { vxfmt::StoreU32(f.data() + 8, 4000); }, FormatError::Truncated},
        {"offsets decreasing", [](Bytes& f) { vxfmt::StoreU32(f.data() + 16, 20); }, FormatError::BadOffset},
        {"last offset short", [](Bytes& f) { vxfmt::StoreU32(f.data() + 24, vxfmt::LoadU32(f.data() + 24) - 1); }, FormatError::BadOffset},
        {"text cut", [](Bytes& f) { f.pop_back(); }, FormatError::BadOffset},
        {"gap before texts", [](Bytes& f) { vxfmt::StoreU32(f.data() + 12, vxfmt::LoadU32(f.data() + 12) + 1); }, FormatError::BadOffset},
    };
    for (const Case& c : cases) {
        Bytes f = file;
        c.damage(f);
        // Passing -1 asks for no particular file number, so the error comes from the damage and
        // not from a wrong name.
        EXPECT_EQ(ParseMessageFile(f, -1, index), c.expected) << c.what;
        EXPECT_EQ(index.Count(), 0u) << c.what;
    }
}

TEST(ResourcesMessages, SourceCompilerEscapesTagsAndErrors) {
    std::map<uint32_t, std::string> messages;
    std::vector<restools::SourceError> errors;
    // The source is UTF-8, with an id, a blank or tab and the text on each line; comments and
    // empty lines are skipped. Of the tags, {c41} and its kind become escape sequences, while {P0}
    // and other placeholders stay as written to be filled in later. The doubled brace also passes
    // through unchanged, and the \r of the first message's line end must not reach its text.
    const char* source =
        "# comment\n"
        "\n"
        "5000 あ\\nい{c41}う{c}\r\n"
        "5001\t{P0}は{C1:51}へ{#2}{$3}{?4:a|{P0}|c}{{\n"
        "10001 {z}{g1}{h12}{d2}x\n";
    ASSERT_TRUE(restools::CompileMessageSource(source, messages, errors)) << (errors.empty() ? "" : errors[0].text);
    EXPECT_EQ(messages.at(5000), "\x82\xa0\n\x82\xa2\x1b[41x\x82\xa4\x1b[0x");
    EXPECT_EQ(messages.at(5001), "{P0}\x82\xcd{C1:51}\x82\xd6{#2}{$3}{?4:a|{P0}|c}{{");
    EXPECT_EQ(messages.at(10001), "\x1b[z\x1b[1g\x1b[12h\x1b[2dx");

    // "5000 again" is refused only because messages still holds 5000 from the successful compile:
    // ids have to be unique across calls that fill the same map. The other lines are wrong by
    // themselves.
    const struct {
        const char* line;
        const char* why;
    } bad[] = {
        {"abc text", "no id"},          {"5002", "no text"},          {"5003 {P9}", "slot 9"},
        {"5004 {p0}", "lower-case kind"}, {"5005 {P0:200}", "code 200"}, {"5006 {?0:a|b", "open variant"},
        {"5007 {P0", "open tag"},       {"5008 \\q", "bad escape"},   {"5009 {c123}", "three digits"},
        {"5000 again", "id twice"},     {"600000 x", "id too large"}, {"5010 \xE2\x98\x83", "not in cp932"},
    };
    for (const auto& b : bad) {
        std::vector<restools::SourceError> errs;
        EXPECT_FALSE(restools::CompileMessageSource(b.line, messages, errs)) << b.why;
        ASSERT_EQ(errs.size(), 1u) << b.why;
        EXPECT_EQ(errs[0].line, 1) << b.why;
    }
    // Files by number: ids 5000, 5001 in file 1, 10001 in file 2.
    const auto files = restools::BuildMessageFiles(messages);
    ASSERT_EQ(files.size(), 2u);
    MessageFileIndex index;
    ASSERT_EQ(ParseMessageFile(files.at(1), 1, index), FormatError::None);
    EXPECT_EQ(index.Count(), 2u);
    ASSERT_EQ(ParseMessageFile(files.at(2), 2, index), FormatError::None);
    EXPECT_EQ(index.Count(), 2u);
}
