// Byte layouts of the presentation core's data files, shared by the readers in graphics/
// and the writers in tools/resources/. Every number is little-endian. The pages in
// docs/formats/ describe each layout in full; the readers check every field listed here
// against the real size of what they were given.
//
// This header is light on purpose: constants and a checked little-endian cursor only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vxfmt {

// ---------------------------------------------------------------------------------------
// Little-endian helpers.

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// A read cursor over a byte span. Every read checks the room left; a failed read sets
// the failed flag, returns 0 and moves nothing, and every later read fails too.
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return failed_ ? 0 : bytes_.size() - pos_; }
    bool Failed() const { return failed_; }
    bool Has(std::size_t n) const { return !failed_ && n <= bytes_.size() - pos_; }

    uint8_t U8() {
        if (!Has(1)) return Fail();
        return bytes_[pos_++];
    }
    uint16_t U16() {
        if (!Has(2)) return Fail();
        uint16_t v = LoadU16(bytes_.data() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Has(4)) return Fail();
        uint32_t v = LoadU32(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    // Compares the next n bytes with `magic` and moves past them; false (and failed) on a mismatch.
    bool Expect(const void* magic, std::size_t n) {
        if (!Has(n) || std::memcmp(bytes_.data() + pos_, magic, n) != 0) {
            Fail();
            return false;
        }
        pos_ += n;
        return true;
    }
    // The next n bytes as a span (empty and failed when they are not there).
    std::span<const uint8_t> Bytes(std::size_t n) {
        if (!Has(n)) {
            Fail();
            return {};
        }
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    bool Skip(std::size_t n) {
        if (!Has(n)) {
            Fail();
            return false;
        }
        pos_ += n;
        return true;
    }

private:
    uint8_t Fail() {
        failed_ = true;
        return 0;
    }
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// ---------------------------------------------------------------------------------------
// "LINK" resource archive (top level): header, entry table, entry data.
//   0  "LINK"
//   4  u32 entry count (at most kLinkMaxEntries)
//   8  u32 block size (a power of two from 1 to 65536)
//  12  u32 header size (16; room for later fields)
//  16  entry table: count x {u32 offset in blocks, u32 size in bytes}
// An entry's bytes lie at offset x block size; a size of 0 marks an absent resource.
inline constexpr char kLinkMagic[4] = {'L', 'I', 'N', 'K'};
inline constexpr uint32_t kLinkHeaderSize = 16;
inline constexpr uint32_t kLinkEntrySize = 8;
inline constexpr uint32_t kLinkMaxEntries = 65536;
inline constexpr uint32_t kLinkMaxBlockSize = 65536;

// ---------------------------------------------------------------------------------------
// Nested "LINK" image archive (an image set or an image bank, itself one resource):
//   0  "LINK"
//   4  u32 entry count (texture containers, at most kImageArchiveMaxEntries)
//   8  u32 offset of the entry table
//  12  u32 picture count (at most kImageArchiveMaxPictures)
//  16  u32 offset of the picture table
//  20  u32 first global image id of the pictures
//  24  u32 flags (0)
//  28  u32 reserved (0)
// Entry table: count x {u32 offset, u32 size} of "GT1G" containers, offsets from the
// archive's first byte. Picture table: count x {u16 x, u16 y, u16 width, u16 height,
// u32 sheet}: the picture's rectangle on sheet `sheet`, where the sheets are the surfaces
// of all containers counted in entry order.
inline constexpr uint32_t kImageArchiveHeaderSize = 32;
inline constexpr uint32_t kImageArchiveEntrySize = 8;
inline constexpr uint32_t kImageArchivePictureSize = 12;
inline constexpr uint32_t kImageArchiveMaxEntries = 2000;
inline constexpr uint32_t kImageArchiveMaxPictures = 2000;

// ---------------------------------------------------------------------------------------
// Image-set directory (global resource kImageSetDirectoryResource):
//   0  "IMGD"
//   4  u32 count (at most kImageSetMaxCount)
//   8  count x {u32 set id, u32 resource id, u32 first image id, u32 image count}
inline constexpr char kImageDirMagic[4] = {'I', 'M', 'G', 'D'};
inline constexpr int32_t kImageSetDirectoryResource = 1;
inline constexpr uint32_t kImageDirHeaderSize = 8;
inline constexpr uint32_t kImageDirEntrySize = 16;
inline constexpr uint32_t kImageSetMaxCount = 1024;   // set ids 0..1023
inline constexpr uint32_t kImageIdLimit = 65536;      // global image ids 0..65535

// ---------------------------------------------------------------------------------------
// "GT1G" texture container:
//   0  "GT1G"
//   4  version, four ASCII digits "0200" .. "0600"
//   8  u32 surface count (1 .. kTextureMaxSurfaces)
//  12  u32 header size (16)
//  16  surface table: count x 16 bytes
//        u16 width, u16 height (1 .. kTextureMaxSide)
//        u8 pixel format (kTexFormat...), u8 compression (kTexCompress...)
//        u16 reserved (0)
//        u32 stored size (bytes that follow for this surface)
//        u32 reserved (0)
//  then the stored bytes of every surface, in table order, back to back.
// Versions "0200" to "0500" store raw pixels only; "0600" may compress with zlib.
inline constexpr char kTextureMagic[4] = {'G', 'T', '1', 'G'};
inline constexpr uint32_t kTextureHeaderSize = 16;
inline constexpr uint32_t kTextureEntrySize = 16;
inline constexpr uint32_t kTextureMaxSurfaces = 1024;
inline constexpr uint32_t kTextureMaxSide = 4096;
inline constexpr int kTextureVersionMin = 200;
inline constexpr int kTextureVersionMax = 600;
inline constexpr int kTextureVersionZlib = 600;  // first version that may compress
inline constexpr uint8_t kTexFormatBgra8888 = 0;  // 4 bytes a pixel: blue, green, red, alpha
inline constexpr uint8_t kTexFormatBgr888 = 1;    // 3 bytes a pixel, alpha 255
inline constexpr uint8_t kTexFormatA8 = 2;        // 1 byte a pixel: white with that alpha
inline constexpr uint8_t kTexCompressNone = 0;
inline constexpr uint8_t kTexCompressZlib = 1;

inline uint32_t TextureBytesPerPixel(uint8_t format) {
    return format == kTexFormatBgra8888 ? 4 : format == kTexFormatBgr888 ? 3 : format == kTexFormatA8 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// "F_FONTJ" bitmap font:
//   0  "F_FONTJ\0"
//   8  u16 version (1)
//  10  u16 size count (1 .. kFontMaxSizes): font sizes 0, 1, 2 in this order
//  12  u32 flags (0)
//  16  size table: count x 32 bytes
//        u8 cell width (the advance of a single-byte character), u8 cell height,
//        u8 bits per pixel (1, 2, 4 or 8), u8 compression (0 none, 1 zlib)
//        u32 glyph count (at most kFontMaxGlyphs)
//        u32 offset of the code table (glyph count x u16 Shift-JIS codes, strictly ascending)
//        u32 offset of the glyph data
//        u32 stored size of the glyph data
//        u32 raw size of the glyph data (the sum of every glyph's size)
//        u32 reserved, u32 reserved (0)
// A code below 0x100 is a single-byte character: its glyph is one cell wide. Any other
// code is a double-byte character (lead byte in the high half): two cells wide. A glyph
// is cell height rows, top-down; a row is ceil(width x bpp / 8) bytes, pixels packed from
// the most significant bit; a pixel is a coverage value 0 .. 2^bpp - 1.
inline constexpr char kFontMagic[8] = {'F', '_', 'F', 'O', 'N', 'T', 'J', '\0'};
inline constexpr uint32_t kFontHeaderSize = 16;
inline constexpr uint32_t kFontSizeEntrySize = 32;
inline constexpr uint32_t kFontMaxSizes = 3;
inline constexpr uint32_t kFontMaxGlyphs = 16384;
inline constexpr uint32_t kFontMaxCell = 64;

inline uint32_t FontGlyphWidth(uint32_t code, uint32_t cellWidth) { return code < 0x100 ? cellWidth : cellWidth * 2; }
inline uint32_t FontGlyphBytes(uint32_t code, uint32_t cellWidth, uint32_t cellHeight, uint32_t bpp) {
    return (FontGlyphWidth(code, cellWidth) * bpp + 7) / 8 * cellHeight;
}

// ---------------------------------------------------------------------------------------
// Message file "VXRMSGnn.VXR":
//   0  "VXRM"
//   4  u16 version (1)
//   6  u16 file number nn (0..99; message id = nn x 5000 + entry)
//   8  u32 entry count (at most kMessagesPerFile)
//  12  (count + 1) x u32 offsets from the file's first byte, non-decreasing; the last
//      one is the file's length
//  then the texts: entry i is the bytes [offset i, offset i+1), Shift-JIS without a
//  terminator; an empty entry is a missing message.
inline constexpr char kMessageMagic[4] = {'V', 'X', 'R', 'M'};
inline constexpr uint32_t kMessageHeaderSize = 12;
inline constexpr uint32_t kMessagesPerFile = 5000;
inline constexpr uint32_t kMessageMaxFiles = 100;
inline constexpr uint32_t kMessageMaxLength = 4096;  // longest text of one entry

// ---------------------------------------------------------------------------------------
// The program's 17 top-level archives, in the data folder, and the bounds that map the
// global resource ids 0 .. kResourceIdCount - 1 onto them: archive k holds the ids from
// kLinkArchiveFiles[k].firstId up to the next archive's first id (the last one up to
// kResourceIdCount), entry = id - firstId.
struct LinkArchiveFileInfo {
    const char* path;  // game path, relative to the data folder
    int32_t firstId;
};
inline constexpr int32_t kResourceIdCount = 1811;
inline constexpr int kLinkArchiveCount = 17;
inline constexpr LinkArchiveFileInfo kLinkArchiveFiles[kLinkArchiveCount] = {
    {"Res\\resfiles_00.bin", 0},       {"Res\\resfiles_01.bin", 100},     {"Res\\resfiles_02.bin", 200},
    {"Res\\resfiles_03.bin", 300},     {"Res\\resfiles_04.bin", 400},     {"Res\\resfiles_05.bin", 500},
    {"Res\\resfiles_06.bin", 600},     {"Res\\resfiles_07.bin", 700},     {"Res\\resfiles_08.bin", 800},
    {"Res\\resfiles_09.bin", 900},     {"Res\\resfiles_00_qz.bin", 1000}, {"Res\\resfiles_01_qz.bin", 1150},
    {"Res\\resfiles_02_qz.bin", 1300}, {"Res\\resfiles_03_qz.bin", 1450}, {"Res\\resfiles_04_qz.bin", 1600},
    {"Res\\resfiles_05_qz.bin", 1700}, {"Res\\resfiles_06_qz.bin", 1800},
};

// Archive index and entry of a global resource id; false outside 0 .. kResourceIdCount - 1.
inline bool MapResourceId(int32_t id, int& archive, uint32_t& entry) {
    if (id < 0 || id >= kResourceIdCount) return false;
    int k = kLinkArchiveCount - 1;
    while (kLinkArchiveFiles[k].firstId > id) --k;
    archive = k;
    entry = static_cast<uint32_t>(id - kLinkArchiveFiles[k].firstId);
    return true;
}
inline int32_t ResourceIdLimitOfArchive(int archive) {
    return archive + 1 < kLinkArchiveCount ? kLinkArchiveFiles[archive + 1].firstId : kResourceIdCount;
}

// Other data files, relative to the data folder.
inline constexpr const char* kFontFilePath = "Font\\F_FONTJ.bin";
inline constexpr const char* kMessageFilePattern = "QZ\\Msg\\VXRMSG%02u.VXR";  // printf pattern of the file number

}  // namespace vxfmt
