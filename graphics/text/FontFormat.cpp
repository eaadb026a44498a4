/*
 * Turns the bytes of a bitmap font file into FontSizeData tables, one per size. ParseBitmapFont
 * checks the header and hands a shared cursor to ParseSize for each entry. ParseSize validates the
 * codes, obtains the packed bitmaps and reserves fixed slots per glyph. Expand later fills those
 * slots with coverage bytes, an ink box and ink runs, either through ExpandAll or on the first
 * Find of a glyph. The per-glyph `expanded` flag, set last, tells readers in other threads that
 * the slots are complete.
 */
#include "graphics/text/FontFormat.h"

#include <cstring>

#include "graphics/resources/Inflate.h"
#include "graphics/resources/ResourceFormats.h"

namespace {


// Single bytes pass in 0x20-0x7E and 0xA1-0xDF. A double-byte code has its lead in the high byte,
// so 0x8140 passes while 0x817F fails on its trail.
bool IsValidCode(uint32_t code) {
    if (code < 0x100) return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0xA0) && code <= 0xDF;
    const uint32_t lead = code >> 8, trail = code & 0xFF;
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return leadOk && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

// The cursor must stand at this size's entry. The reads take 4 + 20 + 8 = 32 bytes and leave it at
// the next entry, so their order is the file layout.
FormatError ParseSize(std::span<const uint8_t> file, vxfmt::ByteCursor& c, FontSizeData& size, bool borrowFile) {
    size.cellWidth = c.U8();
    size.cellHeight = c.U8();
    const uint32_t bpp = c.U8();
    const uint32_t compression = c.U8();
    const uint32_t count = c.U32();
    const uint32_t codeOffset = c.U32();
    const uint32_t dataOffset = c.U32();
    const uint32_t storedSize = c.U32();
    const uint32_t rawSize = c.U32();
    c.Skip(8);
    if (c.Failed()) return FormatError::Truncated;
    // Double-byte glyphs are two cells wide, so the doubled width has to stay within the limit.
    if (size.cellWidth == 0 || size.cellHeight == 0 || size.cellWidth * 2 > vxfmt::kFontMaxCell ||
        size.cellHeight > vxfmt::kFontMaxCell)
        return FormatError::BadSize;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8) return FormatError::BadData;
    if (compression > 1) return FormatError::BadData;
    if (count > vxfmt::kFontMaxGlyphs) return FormatError::BadCount;
    // The sums are made in 64 bits because a 32-bit offset plus a length could wrap and pass the
    // test.
    if (uint64_t{codeOffset} + uint64_t{count} * 2 > file.size()) return FormatError::BadOffset;
    if (uint64_t{dataOffset} + storedSize > file.size()) return FormatError::BadOffset;
    if (codeOffset < vxfmt::kFontHeaderSize || dataOffset < vxfmt::kFontHeaderSize) return FormatError::BadOffset;

    // Codes: strictly ascending and valid; the raw size must be their glyph sizes' sum.
    size.codes.resize(count);
    uint64_t expectedRaw = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = vxfmt::LoadU16(file.data() + codeOffset + 2 * i);
        if (!IsValidCode(code)) return FormatError::BadData;
        // Strict order also rejects duplicates, so each code owns exactly one lookup entry.
        if (i > 0 && code <= size.codes[i - 1]) return FormatError::BadData;
        size.codes[i] = static_cast<uint16_t>(code);
        expectedRaw += vxfmt::FontGlyphBytes(code, size.cellWidth, size.cellHeight, bpp);
    }
    // Expand reads packed rows without bounds checks; this equality is what keeps its offsets
    // inside the bitmap data.
    if (expectedRaw != rawSize) return FormatError::BadSize;

    const uint8_t* stored = file.data() + dataOffset;
    if (compression == 0) {
        if (storedSize != rawSize) return FormatError::BadSize;
        if (borrowFile) {
            // No copy is made here: the file buffer must stay alive and unmoved as long as this
            // size may still expand glyphs.
            size.packedBase = stored;
        } else {
            size.packed.assign(stored, stored + rawSize);
            size.packedBase = size.packed.data();
        }
    } else {
        // Deflate gains at most about 1032 to 1, so an impossible raw size is refused before
        // memory is reserved for it. Ten stored bytes may claim at most 10 * 1032 + 64 = 10384.
        if (storedSize == 0 || uint64_t{storedSize} * 1032 + 64 < rawSize) return FormatError::BadData;
        size.packed.resize(rawSize);
        if (!InflateExact(std::span<const uint8_t>(stored, storedSize), size.packed.data(), rawSize)) return FormatError::BadData;
        // The pointer refers to the vector's heap block, so it stays right when the FontSizeData
        // is moved, but not if `packed` is resized afterwards.
        size.packedBase = size.packed.data();
    }

    // Fixed slots of every glyph: its packed bits, its coverage bytes and room for its ink
    // runs (at most one run per two pixels of a row). Filled when the glyph is expanded.
    size.bitsPerPixel = bpp;
    size.glyphs.resize(count);
    size.packedOffset.resize(count);
    // Three running totals place the glyphs. A glyph 10 wide and 20 high at 2 bits takes 3 bytes a
    // row, so 60 packed bytes, 200 coverage bytes and 5 * 20 = 100 run slots.
    uint64_t in = 0, out = 0, runSlots = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t w = vxfmt::FontGlyphWidth(size.codes[i], size.cellWidth);
        FontGlyph& g = size.glyphs[i];
        g.offset = static_cast<uint32_t>(out);
        g.width = static_cast<uint8_t>(w);
        g.runOffset = static_cast<uint32_t>(runSlots);
        size.packedOffset[i] = static_cast<uint32_t>(in);
        in += uint64_t{(w * bpp + 7) / 8} * size.cellHeight;
        out += uint64_t{w} * size.cellHeight;
        // Rounded up because ink can start and end a row: 5 pixels alternating from ink hold 3
        // runs.
        runSlots += uint64_t{(w + 1) / 2} * size.cellHeight;
    }
    // The allocator leaves these bytes unset, so neither table may be read for a glyph before its
    // flag is 1.
    size.coverage.resize(static_cast<std::size_t>(out));
    size.runs.resize(static_cast<std::size_t>(runSlots));
    size.expanded = std::make_unique<std::atomic<uint8_t>[]>(count);
    for (uint32_t i = 0; i < count; ++i) size.expanded[i].store(0, std::memory_order_relaxed);
    size.lookup.assign(65536, 0);
    // The stored value is index + 1, since 0 means no glyph. At most 158 single-byte and 60 * 188
    // double-byte codes pass IsValidCode, so it fits 16 bits.
    for (uint32_t i = 0; i < count; ++i) size.lookup[size.codes[i]] = static_cast<uint16_t>(i + 1);
    return FormatError::None;
}

}  // namespace

void FontSizeData::Expand(uint32_t index) const {
    std::lock_guard<std::mutex> guard(*expandLock);
    // Another thread may have expanded the glyph while this one waited for the lock. The mutex
    // already orders the memory, so a relaxed load is enough.
    if (expanded[index].load(std::memory_order_relaxed)) return;
    // The slots belong to this glyph alone; writing them under the lock through a cast is
    // safe because no reader looks at them before `expanded` says so.
    auto& self = const_cast<FontSizeData&>(*this);
    FontGlyph& g = self.glyphs[index];
    const uint32_t w = g.width, bpp = bitsPerPixel;
    const uint32_t rowBytes = (w * bpp + 7) / 8;
    const uint32_t maxValue = (1u << bpp) - 1;
    const uint8_t* src = packedBase + packedOffset[index];
    uint8_t* cov = self.coverage.data() + g.offset;
    // The box starts inside out, so the first inked pixel sets all four edges.
    uint32_t top = cellHeight, bottom = 0, left = w, right = 0;
    for (uint32_t y = 0; y < cellHeight; ++y) {
        const uint8_t* row = src + std::size_t{y} * rowBytes;
        uint8_t* dst = cov + std::size_t{y} * w;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t bit = x * bpp;
            // Pixels are packed from the high bit down. At 2 bits, x = 5 gives bit 10: byte 1,
            // shifted right by 8 - 2 - 2 = 4. Depths of 1, 2, 4 or 8 never straddle a byte.
            const uint32_t v = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & maxValue;
            // Scales to the full range: 2-bit values 0-3 become 0, 85, 170 and 255.
            const uint8_t c = static_cast<uint8_t>(v * 255 / maxValue);
            dst[x] = c;
            if (c) {
                if (y < top) top = y;
                if (y + 1 > bottom) bottom = y + 1;
                if (x < left) left = x;
                if (x + 1 > right) right = x + 1;
            }
        }
    }
    // A blank glyph still has the inside-out box; it becomes an empty one at zero.
    if (bottom == 0) top = bottom = left = right = 0;
    g.top = static_cast<uint8_t>(top);
    g.bottom = static_cast<uint8_t>(bottom);
    g.left = static_cast<uint8_t>(left);
    g.right = static_cast<uint8_t>(right);
    uint32_t* runOut = self.runs.data() + g.runOffset;
    uint32_t n = 0;
    for (uint32_t y = 0; y < cellHeight; ++y) {
        const uint8_t* row = cov + std::size_t{y} * w;
        uint32_t x = 0;
        while (x < w) {
            while (x < w && row[x] == 0) ++x;
            const uint32_t start = x;
            while (x < w && row[x] != 0) ++x;
            if (x > start) runOut[n++] = MakeInkRun(y, start, x - start);
        }
    }
    g.runCount = n;
    // This must come last. The release pairs with the acquire load in Find, so a reader that sees
    // 1 also sees the coverage, box and runs written above.
    expanded[index].store(1, std::memory_order_release);
}

void FontSizeData::ExpandAll() const {
    for (uint32_t i = 0; i < glyphs.size(); ++i)
        if (!expanded[i].load(std::memory_order_acquire)) Expand(i);
}

// Scans rows as Expand does, but appends after whatever `runs` already holds. Rows, columns and
// lengths must stay below 256, as MakeInkRun does not mask them. A row 1 of 0 0 9 9 0 5 gives
// 0x020201 and 0x010501.
uint32_t AppendInkRuns(const uint8_t* mask, uint32_t width, uint32_t height, std::vector<uint32_t>& runs) {
    uint32_t added = 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = mask + std::size_t{y} * width;
        uint32_t x = 0;
        while (x < width) {
            while (x < width && row[x] == 0) ++x;
            const uint32_t start = x;
            while (x < width && row[x] != 0) ++x;
            if (x > start) {
                runs.push_back(MakeInkRun(y, start, x - start));
                ++added;
            }
        }
    }
    return added;
}

FormatError ParseBitmapFont(std::span<const uint8_t> file, std::vector<FontSizeData>& sizes, bool expandNow,
                            bool borrowFile) {
    // Cleared before the first check, so an early return cannot leave an older font in place.
    sizes.clear();
    vxfmt::ByteCursor c(file);
    if (file.size() < vxfmt::kFontHeaderSize) return FormatError::Truncated;
    if (!c.Expect(vxfmt::kFontMagic, 8)) return FormatError::BadMagic;
    if (c.U16() != 1) return FormatError::BadVersion;
    const uint32_t count = c.U16();
    // Read only to move the cursor on to the size table.
    c.U32();
    if (count == 0 || count > vxfmt::kFontMaxSizes) return FormatError::BadCount;
    if (!c.Has(uint64_t{count} * vxfmt::kFontSizeEntrySize)) return FormatError::Truncated;
    sizes.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (FormatError e = ParseSize(file, c, sizes[i], borrowFile); e != FormatError::None) {
            // One bad size drops those already parsed: the caller gets the whole font or nothing.
            sizes.clear();
            return e;
        }
    }
    if (expandNow)
        for (const FontSizeData& s : sizes) s.ExpandAll();
    return FormatError::None;
}
