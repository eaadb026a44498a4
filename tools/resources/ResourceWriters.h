// Writers of the presentation core's data files: "LINK" archives (top level and nested
// image archives), the image-set directory, "GT1G" texture containers, the "F_FONTJ"
// bitmap font and the "VXRMSG" message files. The layouts are in graphics/resources/ResourceFormats.h
// and docs/formats/. Used by the sample-data builder and by the tests' fixtures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace restools {

using Bytes = std::vector<uint8_t>;

// Appends a little-endian 16- or 32-bit value.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A top-level "LINK" archive: entry i holds resource (first id of the archive + i).
class LinkArchiveBuilder {
public:
    // Grows the table as needed; empty bytes leave the entry absent.
    void SetEntry(uint32_t index, Bytes bytes);
    // The same for bytes held elsewhere (large pictures several entries share without a copy).
    void SetSharedEntry(uint32_t index, std::shared_ptr<const Bytes> bytes);
    uint32_t EntryCount() const { return static_cast<uint32_t>(entries_.size()); }
    void SetEntryCount(uint32_t count) { entries_.resize(count); }
    // blockSize: a power of two from 1 to 65536; each entry starts on a block boundary.
    // Entries with equal bytes are stored once.
    Bytes Build(uint32_t blockSize = 16) const;

private:
    std::vector<std::shared_ptr<const Bytes>> entries_;
};

// One picture of a nested image archive: its rectangle on a sheet.
struct PictureRect {
    uint16_t x = 0, y = 0, w = 0, h = 0;
    uint32_t sheet = 0;
};

// A nested image archive from ready containers and its picture table.
Bytes BuildImageArchive(const std::vector<Bytes>& containers, const std::vector<PictureRect>& pictures,
                        uint32_t firstImageId, uint32_t flags = 0);

struct ImageSetDirRecord {
    uint32_t setId = 0, resourceId = 0, firstImageId = 0, imageCount = 0;
};
Bytes BuildImageSetDirectory(const std::vector<ImageSetDirRecord>& records);

// A picture in memory: 32-bit pixels, bytes blue, green, red, alpha; rows top-down.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(uint32_t w, uint32_t h, uint32_t fill = 0) : width(w), height(h), pixels(std::size_t{w} * h, fill) {}
    uint32_t& At(uint32_t x, uint32_t y) { return pixels[std::size_t{y} * width + x]; }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

struct TextureOptions {
    int version = 600;     // 200 .. 600
    bool compress = true;  // zlib where it pays (version 600 only)
    uint8_t format = 0;    // vxfmt::kTexFormat...: 0 BGRA, 1 BGR (alpha dropped), 2 A8 (alpha only)
};
Bytes BuildTextureContainer(std::span<const Image> images, const TextureOptions& options = {});

// A whole image set: the pictures are packed onto sheets of at most maxSheetSide pixels
// (a picture larger than that gets a sheet of its own), one "GT1G" container per sheet.
Bytes BuildImageSet(std::span<const Image> pictures, uint32_t firstImageId, uint32_t maxSheetSide = 1024,
                    const TextureOptions& options = {});

// A face bank: one "GT1G" container of one surface per picture, picture k on sheet k at
// (0, 0) with its whole size.
Bytes BuildFaceBank(std::span<const Image> pictures, uint32_t firstId, const TextureOptions& options = {});

// One font size: glyphs by Shift-JIS code, each cellHeight rows of coverage bytes
// (0..255), width = cellWidth for codes below 0x100, twice that otherwise.
struct FontSizeSource {
    uint8_t cellWidth = 10;
    uint8_t cellHeight = 20;
    uint8_t bitsPerPixel = 4;
    bool compress = true;
    std::map<uint16_t, std::vector<uint8_t>> glyphs;
};
Bytes BuildBitmapFont(std::span<const FontSizeSource> sizes);

// A message file from its entries (Shift-JIS bytes; an empty text is a missing message).
Bytes BuildMessageFile(uint32_t fileNumber, const std::vector<std::string>& entries);

// Message sources: UTF-8 lines "<id> <text>" (a tab or blanks between), '#' comments and
// empty lines ignored. In the text: \n line feed, \\ backslash, \t tab; {cN} the colour
// escape ESC "[Nx" ({c} = {c0}); {dN} {gN} {hN} {z} the other text escapes; the message
// tags {Xs} {Xs:n} {#s} {$s} {?s:a|b} and {{ are kept as they are (checked for form).
struct SourceError {
    int line = 0;
    std::string text;
};
// Adds the messages of one source to `messages` (id -> Shift-JIS text). False when any
// line is wrong; every wrong line is listed in errors.
bool CompileMessageSource(std::string_view source, std::map<uint32_t, std::string>& messages,
                          std::vector<SourceError>& errors);
// Every message file for the compiled messages: file number -> file bytes.
std::map<uint32_t, Bytes> BuildMessageFiles(const std::map<uint32_t, std::string>& messages);

// UTF-8 -> Shift-JIS (code page 932). False for a text that does not convert.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// Shift-JIS code (one byte below 0x100, else lead x 256 + trail) -> Unicode; 0 when the
// code names no character of code page 932.
uint32_t Cp932CodeToUnicode(uint32_t code);

// Writes the file through a temporary name and a rename, creating missing folders.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);
bool ReadWholeFile(const std::string& path, Bytes& out);

}  // namespace restools
