// Reader of the "F_FONTJ" bitmap font (graphics/resources/ResourceFormats.h, docs/formats/font.md).
// The glyphs are expanded to one coverage byte (0..255) a pixel so that drawing is a
// plain table walk; the program expands each glyph when it is first drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "graphics/resources/FormatError.h"

struct FontGlyph {
    uint32_t offset = 0;   // first coverage byte in FontSizeData::coverage
    uint8_t width = 0;     // pixels: the cell width, twice that for double-byte characters
    uint8_t top = 0;       // first row with ink
    uint8_t bottom = 0;    // one past the last row with ink (top == bottom: blank glyph)
    uint8_t left = 0;      // first column with ink
    uint8_t right = 0;     // one past the last column with ink
    uint32_t runOffset = 0;  // first ink run in FontSizeData::runs
    uint32_t runCount = 0;   // runs of this glyph
};

// A run of inked pixels of one glyph row: row in bits 0-7, first column in bits 8-15,
// length in bits 16-23. Drawing walks the runs and never visits blank pixels.
inline uint32_t MakeInkRun(uint32_t row, uint32_t x, uint32_t length) { return row | (x << 8) | (length << 16); }
inline uint32_t InkRunRow(uint32_t run) { return run & 0xFF; }
inline uint32_t InkRunX(uint32_t run) { return (run >> 8) & 0xFF; }
inline uint32_t InkRunLength(uint32_t run) { return (run >> 16) & 0xFF; }

// Appends the ink runs of a width x height coverage mask; returns how many were added.
uint32_t AppendInkRuns(const uint8_t* mask, uint32_t width, uint32_t height, std::vector<uint32_t>& runs);

// Allocates without value-initializing: the large glyph tables take memory the system
// hands out lazily and fill it glyph by glyph.
template <class T>
struct UninitializedAllocator {
    using value_type = T;
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    friend bool operator==(const UninitializedAllocator&, const UninitializedAllocator&) { return true; }
};

// One font size. Reading a font checks every size and inflates its bitmaps; a glyph is
// expanded to coverage bytes, its inked box and its ink runs the first time Find returns
// it (each glyph has fixed slots in `coverage` and `runs`, so expanding one never moves
// another). Find may be called from any thread.
struct FontSizeData {
    uint32_t cellWidth = 0;   // advance of a single-byte character
    uint32_t cellHeight = 0;  // rows of every glyph
    uint32_t bitsPerPixel = 0;
    std::vector<uint16_t> codes;       // ascending Shift-JIS codes
    std::vector<FontGlyph> glyphs;     // parallel to codes
    std::vector<uint8_t, UninitializedAllocator<uint8_t>> coverage;  // width x cellHeight bytes per glyph
    std::vector<uint32_t, UninitializedAllocator<uint32_t>> runs;    // ink runs: cellHeight x ceil(width / 2) slots per glyph
    std::vector<uint16_t> lookup;      // 65536 entries: glyph index + 1, 0 when the code has no glyph
    std::vector<uint8_t, UninitializedAllocator<uint8_t>> packed;  // the glyph bitmaps as stored (inflated)
    // The glyph bitmaps: `packed`, or the stored bytes in a file buffer that outlives the
    // size (see ParseBitmapFont's borrowFile).
    const uint8_t* packedBase = nullptr;
    std::vector<uint32_t> packedOffset;  // per glyph, into packed
    std::unique_ptr<std::atomic<uint8_t>[]> expanded;  // per glyph: 1 once expanded
    std::unique_ptr<std::mutex> expandLock = std::make_unique<std::mutex>();

    const FontGlyph* Find(uint32_t code) const {
        if (code >= lookup.size() || lookup[code] == 0) return nullptr;
        const uint32_t i = lookup[code] - 1u;
        if (!expanded[i].load(std::memory_order_acquire)) Expand(i);
        return &glyphs[i];
    }
    // Expands every glyph now (readers that walk the whole font).
    void ExpandAll() const;

private:
    void Expand(uint32_t index) const;
};

// Reads a whole font file and checks it. On failure `sizes` is empty. With `expandNow`
// every glyph is expanded at once; without it each is expanded on first use.
// With `borrowFile` the sizes stored unpacked read their bitmaps from `file` itself, which
// must then outlive them (no copy of the glyph data is made).
FormatError ParseBitmapFont(std::span<const uint8_t> file, std::vector<FontSizeData>& sizes, bool expandNow = true,
                            bool borrowFile = false);
