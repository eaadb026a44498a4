/*
 * Turns pictures, glyphs and texts held in memory into the byte layouts of the data files, and
 * moves whole files to and from disk. Most builders append a header, reserve a zeroed table,
 * append the payloads and fill in each table slot once its payload's place or size is known. The
 * layers nest: pictures are packed onto sheets, each sheet becomes a texture container, the
 * containers go into an image archive, and that archive can be an entry of a LinkArchiveBuilder.
 * Files are built whole in a Bytes buffer, so offsets are simply the buffer's size at that moment.
 */
#include "tools/resources/ResourceWriters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "graphics/resources/ResourceFormats.h"

namespace restools {

namespace {

// Appends n raw bytes. The source must not lie inside b itself, because the insert may move b's
// storage while it is being read.
void PutBytes(Bytes& b, const void* p, std::size_t n) {
    const uint8_t* s = static_cast<const uint8_t*>(p);
    b.insert(b.end(), s, s + n);
}
// Overwrites four bytes that must already exist. It takes an offset, not a pointer, because every
// append may reallocate the buffer.
void Set32(Bytes& b, std::size_t at, uint32_t v) { vxfmt::StoreU32(b.data() + at, v); }
// Adds zeros up to the next multiple of alignment, and nothing when the size is already one.
// Alignment must not be zero, as it is a divisor.
void PadTo(Bytes& b, std::size_t alignment) {
    while (b.size() % alignment) b.push_back(0);
}

// zlib's default level: the generated archives come out a few per cent larger than at
// the best level in about half the time, which the tests that draw their pictures in
// every process feel. A reader takes any level.
constexpr int kDeflateLevel = 6;

// Returns a zlib stream, or an empty vector on failure. The two can't be confused, since even
// empty input gives a stream of a few bytes.
Bytes Deflate(std::span<const uint8_t> in) {
    uLongf bound = compressBound(static_cast<uLong>(in.size()));
    Bytes out(bound);
    // bound goes in as the capacity of out and comes back as the length really written, which the
    // resize below then cuts to.
    if (compress2(out.data(), &bound, in.data(), static_cast<uLong>(in.size()), kDeflateLevel) != Z_OK) return {};
    out.resize(bound);
    return out;
}

}  // namespace

// ------------------------------------------------------------------------------------
void LinkArchiveBuilder::SetEntry(uint32_t index, Bytes bytes) {
    SetSharedEntry(index, std::make_shared<const Bytes>(std::move(bytes)));
}

void LinkArchiveBuilder::SetSharedEntry(uint32_t index, std::shared_ptr<const Bytes> bytes) {
    // Indexes skipped by the growth hold null pointers, which Build treats like empty entries.
    // Setting an index again replaces its bytes.
    if (index >= entries_.size()) entries_.resize(index + 1);
    entries_[index] = std::move(bytes);
}

Bytes LinkArchiveBuilder::Build(uint32_t blockSize) const {
    Bytes out;
    PutBytes(out, vxfmt::kLinkMagic, 4);
    Put32(out, static_cast<uint32_t>(entries_.size()));
    Put32(out, blockSize);
    Put32(out, vxfmt::kLinkHeaderSize);
    const std::size_t table = out.size();
    // The whole table is reserved before any payload, so its place is fixed. Slots of absent
    // entries are never written and stay at block 0, size 0.
    out.resize(table + entries_.size() * vxfmt::kLinkEntrySize, 0);
    // Entries with the same bytes share one copy.
    std::vector<std::pair<std::size_t, uint32_t>> stored;  // entry index, block
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i] || entries_[i]->empty()) continue;
        const Bytes& bytes = *entries_[i];
        uint32_t block = 0;
        bool shared = false;
        // Only the first holder of each distinct content is in stored. The pointer test comes
        // first, so entries set from one shared buffer match without comparing their bytes.
        for (const auto& [j, b] : stored)
            if (entries_[j] == entries_[i] || *entries_[j] == bytes) {
                block = b;
                shared = true;
                break;
            }
        if (!shared) {
            PadTo(out, blockSize);
            // Positions are kept in blocks, not bytes, hence the padding just before. With 16-byte
            // blocks and three 8-byte slots, header and table end at 40, the padding moves to 48,
            // and the first payload is block 3.
            block = static_cast<uint32_t>(out.size() / blockSize);
            stored.emplace_back(i, block);
            PutBytes(out, bytes.data(), bytes.size());
        }
        Set32(out, table + i * 8, block);
        Set32(out, table + i * 8 + 4, static_cast<uint32_t>(bytes.size()));
    }
    return out;
}

// Lays out the header, the container table, the picture table and then the containers. Here
// offsets are in bytes from the start of this archive, unlike the block numbers of the LINK table,
// so the archive can be nested anywhere without changes.
Bytes BuildImageArchive(const std::vector<Bytes>& containers, const std::vector<PictureRect>& pictures,
                        uint32_t firstImageId, uint32_t flags) {
    Bytes out;
    PutBytes(out, vxfmt::kLinkMagic, 4);
    const uint32_t entryOffset = vxfmt::kImageArchiveHeaderSize;
    // Each container slot takes 8 bytes (offset, size), so with two containers the picture table
    // starts 16 bytes after the header.
    const uint32_t pictureOffset = entryOffset + static_cast<uint32_t>(containers.size()) * 8;
    Put32(out, static_cast<uint32_t>(containers.size()));
    Put32(out, entryOffset);
    Put32(out, static_cast<uint32_t>(pictures.size()));
    Put32(out, pictureOffset);
    Put32(out, firstImageId);
    Put32(out, flags);
    Put32(out, 0);
    // Reserves the container slots as zeros. The picture records must follow at exactly
    // pictureOffset, which the header already names.
    out.resize(pictureOffset, 0);
    for (const PictureRect& p : pictures) {
        Put16(out, p.x);
        Put16(out, p.y);
        Put16(out, p.w);
        Put16(out, p.h);
        Put32(out, p.sheet);
    }
    for (std::size_t i = 0; i < containers.size(); ++i) {
        PadTo(out, 4);
        // The offset is taken after the padding, so it is a multiple of 4 and points at the
        // container's first byte.
        Set32(out, entryOffset + i * 8, static_cast<uint32_t>(out.size()));
        Set32(out, entryOffset + i * 8 + 4, static_cast<uint32_t>(containers[i].size()));
        PutBytes(out, containers[i].data(), containers[i].size());
    }
    return out;
}

// No packing is done: container k holds only picture k, so the sheet index equals the picture
// index. Widths and heights must fit in 16 bits.
Bytes BuildFaceBank(std::span<const Image> pictures, uint32_t firstId, const TextureOptions& options) {
    std::vector<Bytes> containers;
    std::vector<PictureRect> rects;
    containers.reserve(pictures.size());
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const Image& p = pictures[k];
        containers.push_back(BuildTextureContainer(std::span<const Image>(&p, 1), options));
        rects.push_back({0, 0, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), static_cast<uint32_t>(k)});
    }
    return BuildImageArchive(containers, rects, firstId);
}

// A plain list with a count in front and four 32-bit values per record, written in the order
// given. Nothing is sorted or checked for duplicates.
Bytes BuildImageSetDirectory(const std::vector<ImageSetDirRecord>& records) {
    Bytes out;
    PutBytes(out, vxfmt::kImageDirMagic, 4);
    Put32(out, static_cast<uint32_t>(records.size()));
    for (const ImageSetDirRecord& r : records) {
        Put32(out, r.setId);
        Put32(out, r.resourceId);
        Put32(out, r.firstImageId);
        Put32(out, r.imageCount);
    }
    return out;
}

// ------------------------------------------------------------------------------------
Bytes BuildTextureContainer(std::span<const Image> images, const TextureOptions& options) {
    Bytes out;
    PutBytes(out, vxfmt::kTextureMagic, 4);
    char version[8];
    // The version becomes four digits, 600 giving \"0600\". The buffer has room for the
    // terminating zero, but only the digits are written.
    std::snprintf(version, sizeof version, "%04d", options.version);
    PutBytes(out, version, 4);
    Put32(out, static_cast<uint32_t>(images.size()));
    Put32(out, vxfmt::kTextureHeaderSize);
    const std::size_t table = out.size();
    out.resize(table + images.size() * vxfmt::kTextureEntrySize, 0);
    // The write loops below step by fixed amounts of 4, 3 and 1 bytes. These must agree with bpp,
    // which sizes the buffer they fill.
    const uint32_t bpp = vxfmt::TextureBytesPerPixel(options.format);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& img = images[i];
        // Written through a pointer into a sized buffer: the big pictures have millions
        // of pixels, and growing a vector byte by byte is slow in debug builds.
        Bytes raw(img.pixels.size() * bpp);
        uint8_t* w = raw.data();
        const uint32_t* px = img.pixels.data();
        const std::size_t n = img.pixels.size();
        if (options.format == vxfmt::kTexFormatBgra8888) {
            for (std::size_t k = 0; k < n; ++k, w += 4) vxfmt::StoreU32(w, px[k]);
        } else if (options.format == vxfmt::kTexFormatBgr888) {
            for (std::size_t k = 0; k < n; ++k, w += 3) {
                // The low byte is blue, so pixel 0xFF112233 is written as 33 22 11 and its alpha
                // is lost.
                w[0] = static_cast<uint8_t>(px[k]);
                w[1] = static_cast<uint8_t>(px[k] >> 8);
                w[2] = static_cast<uint8_t>(px[k] >> 16);
            }
        } else {
            for (std::size_t k = 0; k < n; ++k) w[k] = static_cast<uint8_t>(px[k] >> 24);
        }
        uint8_t compression = vxfmt::kTexCompressNone;
        Bytes stored;
        if (options.compress && options.version >= vxfmt::kTextureVersionZlib) {
            stored = Deflate(raw);
            // Compression is used only if it succeeded and saves space. Otherwise the flag stays
            // at none and the raw bytes replace whatever Deflate gave.
            if (!stored.empty() && stored.size() < raw.size()) compression = vxfmt::kTexCompressZlib;
        }
        if (compression == vxfmt::kTexCompressNone) stored = std::move(raw);
        // e points into out and is valid only until the next append, so the whole entry is filled
        // before PutBytes. No offset is recorded: payloads follow each other without gaps in table
        // order, and a position is the sum of the stored sizes before it.
        uint8_t* e = out.data() + table + i * vxfmt::kTextureEntrySize;
        vxfmt::StoreU16(e, static_cast<uint16_t>(img.width));
        vxfmt::StoreU16(e + 2, static_cast<uint16_t>(img.height));
        e[4] = options.format;
        e[5] = compression;
        vxfmt::StoreU32(e + 8, static_cast<uint32_t>(stored.size()));
        PutBytes(out, stored.data(), stored.size());
    }
    return out;
}

// Works in two passes: first every picture gets its place, then the sheets are created at their
// final size and the pixels copied. The rectangles keep the order of the input, so picture i stays
// image firstImageId + i.
Bytes BuildImageSet(std::span<const Image> pictures, uint32_t firstImageId, uint32_t maxSheetSide,
                    const TextureOptions& options) {
    // Shelf packing in picture order: fill rows left to right, start a new sheet when a
    // row no longer fits. Sheets are as large as their contents.
    std::vector<PictureRect> rects(pictures.size());
    struct Sheet {
        uint32_t w = 0, h = 0;
    };
    std::vector<Sheet> sheets;
    uint32_t x = 0, y = 0, rowH = 0;
    // True while the last sheet may take more pictures. An oversized picture clears it, so that
    // the next small one doesn't land on that picture's sheet.
    bool open = false;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const uint32_t w = pictures[i].width, h = pictures[i].height;
        if (w > maxSheetSide || h > maxSheetSide) {  // a sheet of its own
            sheets.push_back({w, h});
            rects[i] = {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint32_t>(sheets.size() - 1)};
            open = false;
            continue;
        }
        if (!open) {
            sheets.push_back({});
            x = y = rowH = 0;
            open = true;
        }
        // With a side of 1024, a 600 x 100 picture goes to (0, 0). A 500 x 80 one after it would
        // end at 1100, so it moves to (0, 100), below the tallest picture of the finished row.
        if (x + w > maxSheetSide) {
            x = 0;
            y += rowH;
            rowH = 0;
        }
        if (y + h > maxSheetSide) {
            sheets.push_back({});
            x = y = rowH = 0;
        }
        // Taken after any push_back above, which could move the sheets and leave an earlier
        // reference dangling.
        Sheet& s = sheets.back();
        rects[i] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w),
                    static_cast<uint16_t>(h), static_cast<uint32_t>(sheets.size() - 1)};
        s.w = std::max(s.w, x + w);
        s.h = std::max(s.h, y + h);
        x += w;
        rowH = std::max(rowH, h);
    }
    std::vector<Image> sheetImages;
    // A sheet that holds only pictures of zero size still becomes 1 x 1.
    for (const Sheet& s : sheets) sheetImages.emplace_back(std::max(s.w, 1u), std::max(s.h, 1u), 0u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Image& dst = sheetImages[rects[i].sheet];
        for (uint32_t yy = 0; yy < pictures[i].height; ++yy)
            for (uint32_t xx = 0; xx < pictures[i].width; ++xx)
                dst.At(rects[i].x + xx, rects[i].y + yy) = pictures[i].At(xx, yy);
    }
    std::vector<Bytes> containers;
    for (const Image& img : sheetImages) containers.push_back(BuildTextureContainer(std::span<const Image>(&img, 1), options));
    return BuildImageArchive(containers, rects, firstImageId);
}

// ------------------------------------------------------------------------------------
Bytes BuildBitmapFont(std::span<const FontSizeSource> sizes) {
    // For each size the file holds the codes, padding to 4 bytes, then the glyph bits. Codes and
    // bits are written by walking the same ordered map, so the n-th code belongs to the n-th glyph
    // and the codes ascend.
    Bytes out;
    PutBytes(out, vxfmt::kFontMagic, 8);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(sizes.size()));
    Put32(out, 0);
    const std::size_t table = out.size();
    out.resize(table + sizes.size() * vxfmt::kFontSizeEntrySize, 0);
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const FontSizeSource& src = sizes[s];
        const uint32_t bpp = src.bitsPerPixel, maxValue = (1u << bpp) - 1;
        const uint32_t codeOffset = static_cast<uint32_t>(out.size());
        for (const auto& [code, cov] : src.glyphs) Put16(out, code);
        PadTo(out, 4);
        Bytes raw;
        for (const auto& [code, cov] : src.glyphs) {
            const uint32_t w = vxfmt::FontGlyphWidth(code, src.cellWidth);
            // Rows start on a byte boundary: 10 pixels at 4 bits take 5 bytes, and at 1 bit they
            // take 2 with six bits unused.
            const uint32_t rowBytes = (w * bpp + 7) / 8;
            for (uint32_t y = 0; y < src.cellHeight; ++y) {
                std::vector<uint8_t> row(rowBytes, 0);
                for (uint32_t x = 0; x < w; ++x) {
                    const std::size_t at = std::size_t{y} * w + x;
                    // A glyph with too few coverage bytes is filled up with empty pixels.
                    const uint32_t c = at < cov.size() ? cov[at] : 0;
                    // Scales 0..255 to 0..maxValue with rounding: at 4 bits, 128 gives (1920 +
                    // 127) / 255 = 8, and 255 gives 15.
                    const uint32_t v = (c * maxValue + 127) / 255;
                    const uint32_t bit = x * bpp;
                    // The leftmost pixel takes the highest bits: at 4 bits, pixel 0 is shifted by
                    // 4 and pixel 1 by 0. The depth must be 1, 2, 4 or 8, so that no pixel crosses
                    // a byte.
                    row[bit >> 3] = static_cast<uint8_t>(row[bit >> 3] | (v << (8 - bpp - (bit & 7))));
                }
                raw.insert(raw.end(), row.begin(), row.end());
            }
        }
        // A copy, not a move, because the size of raw is still needed for the entry below.
        Bytes stored = raw;
        uint8_t compression = 0;
        if (src.compress) {
            Bytes z = Deflate(raw);
            if (!z.empty() && z.size() < raw.size()) {
                stored = std::move(z);
                compression = 1;
            }
        }
        const uint32_t dataOffset = static_cast<uint32_t>(out.size());
        PutBytes(out, stored.data(), stored.size());
        uint8_t* e = out.data() + table + s * vxfmt::kFontSizeEntrySize;
        e[0] = src.cellWidth;
        e[1] = src.cellHeight;
        e[2] = src.bitsPerPixel;
        e[3] = compression;
        vxfmt::StoreU32(e + 4, static_cast<uint32_t>(src.glyphs.size()));
        vxfmt::StoreU32(e + 8, codeOffset);
        vxfmt::StoreU32(e + 12, dataOffset);
        vxfmt::StoreU32(e + 16, static_cast<uint32_t>(stored.size()));
        vxfmt::StoreU32(e + 20, static_cast<uint32_t>(raw.size()));
    }
    return out;
}

// ------------------------------------------------------------------------------------
Bytes BuildMessageFile(uint32_t fileNumber, const std::vector<std::string>& entries) {
    Bytes out;
    PutBytes(out, vxfmt::kMessageMagic, 4);
    Put16(out, 1);
    Put16(out, fileNumber);
    Put32(out, static_cast<uint32_t>(entries.size()));
    const std::size_t table = out.size();
    // One slot more than there are entries: the last holds the end of the file, so a text's length
    // is the next offset minus its own. For \"ab\" and an empty text the offsets are 24, 26 and
    // 26.
    out.resize(table + (entries.size() + 1) * 4, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Set32(out, table + i * 4, static_cast<uint32_t>(out.size()));
        PutBytes(out, entries[i].data(), entries[i].size());
    }
    Set32(out, table + entries.size() * 4, static_cast<uint32_t>(out.size()));
    return out;
}

std::map<uint32_t, Bytes> BuildMessageFiles(const std::map<uint32_t, std::string>& messages) {
    std::map<uint32_t, std::vector<std::string>> files;
    for (const auto& [id, text] : messages) {
        auto& entries = files[id / vxfmt::kMessagesPerFile];
        const uint32_t entry = id % vxfmt::kMessagesPerFile;
        // Ids without a message become empty texts between their neighbours. A file ends at its
        // highest id in use, and a file number without any message gets no file.
        if (entries.size() <= entry) entries.resize(entry + 1);
        entries[entry] = text;
    }
    std::map<uint32_t, Bytes> out;
    for (const auto& [number, entries] : files) out[number] = BuildMessageFile(number, entries);
    return out;
}

// ------------------------------------------------------------------------------------
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // The error is not looked at here, since a folder that could not be made shows up when the
    // file is opened.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces an older file in one step.
    const fs::path temp = target.string() + ".tmp";
    {
        // The braces around the stream close it before the rename, which Windows refuses for a
        // file still open this way.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // Reuses ec, so the cause of the failed rename is lost; the caller learns only that it
        // failed.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// If the file can't be opened, out keeps its former contents. An empty file succeeds and leaves
// out empty.
bool ReadWholeFile(const std::string& path, Bytes& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

}  // namespace restools
