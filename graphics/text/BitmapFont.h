// CBitmapFont: the game's bitmap font "F_FONTJ" in memory, font sizes 0 to 2 (cells
// 10 x 20, 12 x 24 and 16 x 32 in the program's font), with a cache of the widened glyph
// masks that outlined text draws. The program has one font, loaded at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "graphics/text/FontFormat.h"

namespace zngl {
class CFileSystem;
}
namespace platform {
class MappedFile;
}

class CBitmapFont {
public:
    static constexpr int kMaxRadius = 2;

    CBitmapFont();
    ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Replaces the font with the one in `file`; on failure the font stays as it was.
    FormatError LoadFromBytes(std::span<const uint8_t> file);
    // The same with a file buffer the font keeps: glyphs stored unpacked are read from it
    // in place.
    using FileBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;
    FormatError LoadFromOwnedBytes(FileBytes&& file);
    // The same over a mapped file the font keeps: only the pages of the glyphs drawn are
    // ever read from the disk.
    FormatError LoadFromMapping(platform::MappedFile&& file);
    bool IsLoaded() const { return !sizes_.empty(); }

    // The glyphs of a font size 0..2; a size the file lacks falls back to size 0. Null
    // when nothing is loaded.
    const FontSizeData* GetSize(int fontSize) const;
    int GetSizeCount() const { return static_cast<int>(sizes_.size()); }

    // The glyph's coverage widened by `radius` pixels (1 or 2) in every direction: a mask
    // of (width + 2 radius) x (cellHeight + 2 radius) bytes with its ink runs, made on first
    // use and kept.
    struct WidenedMask {
        std::unique_ptr<uint8_t[]> mask;
        int width = 0;
        std::vector<uint32_t> runs;
    };
    const WidenedMask* GetWidenedMask(const FontSizeData& size, const FontGlyph& glyph, int radius);

private:
    void ResetWidened();  // under widenLock_

    std::vector<FontSizeData> sizes_;
    FileBytes file_;  // the file the sizes may read their bitmaps from
    std::unique_ptr<platform::MappedFile> mapped_;  // or the mapped file, when loaded from one
    // Per size, per radius: one mask per glyph (made on demand).
    std::vector<std::array<std::vector<std::unique_ptr<WidenedMask>>, kMaxRadius>> widened_;
    std::mutex widenLock_;
};

// The program's font: null until LoadBitmapFont succeeds.
CBitmapFont* GetBitmapFont();
// Start-up: loads "Font\F_FONTJ.bin" through the engine's file system (or the given one),
// mapped into memory where the system allows it, otherwise read whole. A missing or
// damaged font is logged and leaves text undrawn; returns false then.
bool LoadBitmapFont();
bool LoadBitmapFont(zngl::CFileSystem& fs);
// Installs a font from bytes (tests, tools); false when damaged.
bool LoadBitmapFontFromBytes(std::span<const uint8_t> file);
bool LoadBitmapFontFromOwnedBytes(CBitmapFont::FileBytes&& file);
void UnloadBitmapFont();
