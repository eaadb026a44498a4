/*
 * Loads the bitmap font, keeps it as the program's one font and makes widened glyph masks on
 * demand. Each load parses into a local list first and replaces the font's state under widenLock_
 * once the parse has succeeded. The parsed sizes may point into the file's bytes, so the font
 * holds the buffer or the mapping for as long as it holds the sizes. The free functions build a
 * complete CBitmapFont before putting it in gFont, so a refused file leaves the earlier font in
 * place.
 */
#include "graphics/text/BitmapFont.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "graphics/resources/ResourceFormats.h"
#include "platform/MappedFile.h"

// Defined here, where platform::MappedFile is complete; the header just declares it, and the
// unique_ptr member needs the full type to destroy it.
CBitmapFont::CBitmapFont() = default;
CBitmapFont::~CBitmapFont() = default;

FormatError CBitmapFont::LoadFromBytes(std::span<const uint8_t> file) {
    // Copies the bytes, so the caller's span need not outlive the call.
    return LoadFromOwnedBytes(FileBytes(file.begin(), file.end()));
}

FormatError CBitmapFont::LoadFromOwnedBytes(FileBytes&& file) {
    std::vector<FontSizeData> sizes;
    // Glyphs expand when first drawn; unpacked bitmaps stay in the kept file.
    const FormatError e = ParseBitmapFont(std::span<const uint8_t>(file.data(), file.size()), sizes, false, true);
    if (e != FormatError::None) return e;
    std::lock_guard<std::mutex> guard(widenLock_);
    // The sizes go first: the old ones may point into the buffer or mapping that the next two
    // lines release.
    sizes_ = std::move(sizes);
    file_ = std::move(file);  // a moved vector keeps its buffer, so the sizes' pointers stay valid
    mapped_.reset();
    ResetWidened();
    return FormatError::None;
}

FormatError CBitmapFont::LoadFromMapping(platform::MappedFile&& file) {
    std::vector<FontSizeData> sizes;
    const FormatError e = ParseBitmapFont(std::span<const uint8_t>(file.Data(), file.Size()), sizes, false, true);
    if (e != FormatError::None) return e;
    std::lock_guard<std::mutex> guard(widenLock_);
    sizes_ = std::move(sizes);
    mapped_ = std::make_unique<platform::MappedFile>(std::move(file));  // the mapping itself does not move
    file_ = {};
    ResetWidened();
    return FormatError::None;
}

void CBitmapFont::ResetWidened() {
    // One slot list per size and radius, made when the first outlined glyph of that size
    // and radius is drawn: most sizes are never outlined, and the lists are long.
    widened_.clear();
    // Masks made for the former sizes are gone by now, so a pointer from GetWidenedMask lasts no
    // longer than the next load.
    widened_.resize(sizes_.size());
}

const FontSizeData* CBitmapFont::GetSize(int fontSize) const {
    if (sizes_.empty()) return nullptr;
    // A negative size also falls back to size 0.
    if (fontSize < 0 || fontSize >= static_cast<int>(sizes_.size())) fontSize = 0;
    return &sizes_[static_cast<std::size_t>(fontSize)];
}

// Both references must be to this font's own objects, not copies: their indices come from their
// addresses. An index below zero turns into a huge size_t, so one comparison covers both ends.
const CBitmapFont::WidenedMask* CBitmapFont::GetWidenedMask(const FontSizeData& size, const FontGlyph& glyph, int radius) {
    if (radius < 1 || radius > kMaxRadius) return nullptr;
    const std::size_t s = static_cast<std::size_t>(&size - sizes_.data());
    if (s >= sizes_.size()) return nullptr;
    const std::size_t g = static_cast<std::size_t>(&glyph - size.glyphs.data());
    if (g >= size.glyphs.size()) return nullptr;
    // Covers the test and the making, so two threads drawing the same glyph make one mask. The
    // result can be read after the lock is released because a filled slot is not replaced until a
    // load.
    std::lock_guard<std::mutex> guard(widenLock_);
    auto& perGlyph = widened_[s][static_cast<std::size_t>(radius - 1)];
    if (perGlyph.empty()) perGlyph.resize(size.glyphs.size());
    auto& slot = perGlyph[g];
    if (!slot) {
        const int w = glyph.width, h = static_cast<int>(size.cellHeight);
        // A glyph 10 wide in a cell 20 high gives a 14 x 24 mask at radius 2.
        const int mw = w + 2 * radius, mh = h + 2 * radius;
        auto mask = std::make_unique<uint8_t[]>(static_cast<std::size_t>(mw) * mh);
        std::memset(mask.get(), 0, static_cast<std::size_t>(mw) * mh);
        const uint8_t* src = size.coverage.data() + glyph.offset;
        // Maximum over the (2r+1) x (2r+1) neighbourhood.
        for (int y = glyph.top; y < glyph.bottom; ++y)
            for (int x = glyph.left; x < glyph.right; ++x) {
                const uint8_t c = src[y * w + x];
                if (!c) continue;
                // Glyph pixel (x, y) spreads over mask columns x to x + 2 radius and the same span
                // of rows, so its centre lies at (x + radius, y + radius). The mask therefore has
                // to be drawn radius pixels left of and above the glyph.
                for (int dy = 0; dy <= 2 * radius; ++dy) {
                    uint8_t* row = mask.get() + static_cast<std::size_t>(y + dy) * mw + x;
                    for (int dx = 0; dx <= 2 * radius; ++dx) row[dx] = std::max(row[dx], c);
                }
            }
        auto widened = std::make_unique<WidenedMask>();
        widened->width = mw;
        // Reads the mask, so it must come before the move below. The slot is filled last, when
        // mask and runs are both complete.
        AppendInkRuns(mask.get(), static_cast<uint32_t>(mw), static_cast<uint32_t>(mh), widened->runs);
        widened->mask = std::move(mask);
        slot = std::move(widened);
    }
    return slot.get();
}

namespace {
std::unique_ptr<CBitmapFont> gFont;
}

CBitmapFont* GetBitmapFont() { return gFont && gFont->IsLoaded() ? gFont.get() : nullptr; }

bool LoadBitmapFontFromBytes(std::span<const uint8_t> file) {
    return LoadBitmapFontFromOwnedBytes(CBitmapFont::FileBytes(file.begin(), file.end()));
}

bool LoadBitmapFontFromOwnedBytes(CBitmapFont::FileBytes&& file) {
    auto font = std::make_unique<CBitmapFont>();
    const FormatError e = font->LoadFromOwnedBytes(std::move(file));
    if (e != FormatError::None) {
        GetErrLog().Writef("font %s refused: %s\n", vxfmt::kFontFilePath, FormatErrorText(e));
        return false;
    }
    // Destroys the former font, and with it every pointer taken from it.
    gFont = std::move(font);
    return true;
}

namespace {
constexpr uint64_t kMaxFontFile = 64ull << 20;
}

bool LoadBitmapFont(zngl::CFileSystem& fs) {
    // Mapped: the start-up reads only the font's tables, the glyphs' pages come when drawn.
    if (std::string native; fs.Resolve(vxfmt::kFontFilePath, zngl::PathMode::Existing, native) == zngl::kFileOk) {
        platform::MappedFile mapped;
        // A file that cannot be mapped, or maps as empty, goes on to the plain read below; one
        // that maps but is refused ends the load.
        if (mapped.Open(native, kMaxFontFile) == 0 && mapped.Size() > 0) {
            auto font = std::make_unique<CBitmapFont>();
            const FormatError e = font->LoadFromMapping(std::move(mapped));
            if (e != FormatError::None) {
                GetErrLog().Writef("font %s refused: %s\n", vxfmt::kFontFilePath, FormatErrorText(e));
                return false;
            }
            gFont = std::move(font);
            return true;
        }
    }
    zngl::FileHandle h = zngl::kNoFileHandle;
    int error = fs.Open(vxfmt::kFontFilePath, zngl::kFileAccessRead, 0, &h);
    if (error != 0) {
        GetErrLog().Writef("failed(err [%d]) to open %s to read\n", error, vxfmt::kFontFilePath);
        return false;
    }
    const uint64_t size = fs.GetSize(h);
    CBitmapFont::FileBytes bytes;  // not cleared first: the read fills it
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size <= kMaxFontFile) {
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        error = bytes.empty() ? 0 : fs.Read(h, bytes.data(), bytes.size(), &got);
        // A short read counts as an error, as the rest of the buffer would be unset.
        if (error == 0 && got != bytes.size()) error = zngl::kFileIoError;
    } else {
        error = zngl::kFileInvalid;
    }
    // Closed before the error is looked at, so success and failure both release the handle.
    fs.Close(h);
    if (error != 0) {
        GetErrLog().Writef("failed(err [%d]) to open %s to read\n", error, vxfmt::kFontFilePath);
        return false;
    }
    return LoadBitmapFontFromOwnedBytes(std::move(bytes));
}

bool LoadBitmapFont() {
    zngl::CDX9System* system = zngl::GetDX9System();
    zngl::CFileSystem* fs = system ? system->GetFileSystem() : nullptr;
    return fs && LoadBitmapFont(*fs);
}

void UnloadBitmapFont() { gFont.reset(); }
