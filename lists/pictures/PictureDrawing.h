// Drawing steps the record picture buttons share: texts in a rectangle of a state image,
// images by id, framed bands, own picture surfaces and faces from the face cache, and an
// image set held for a scope.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "graphics/Surface.h"
#include "graphics/surface/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}

namespace picturedraw {

// A record text as a terminated Shift-JIS string in the buffer, cut to fit at a whole
// character (a double-byte character is never split).
template <std::size_t N>
const char* Terminated(std::array<char, N>& buffer, std::string_view text) {
    std::size_t n = 0;
    while (n < text.size()) {
        const auto b = static_cast<unsigned char>(text[n]);
        const std::size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (n + len > N - 1 || n + len > text.size()) break;
        n += len;
    }
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = 0;
    return buffer.data();
}

// Holds an image set while it lives (nothing for a negative set id).
class HeldImageSet {
public:
    explicit HeldImageSet(int32_t set);
    ~HeldImageSet();
    HeldImageSet(const HeldImageSet&) = delete;
    HeldImageSet& operator=(const HeldImageSet&) = delete;
    bool Held() const { return held_; }

private:
    int32_t set_ = -1;
    bool held_ = false;
};

// One line of Shift-JIS text centred in the rectangle, in a text style and font size; it
// never leaves the rectangle (a line too long for it stops at a whole character).
// Placement as CTextArea::DrawTextAt (2 centred; 1 right-aligned, centred vertically).
void DrawTextIn(CVexorSurface* target, const VxRect& rect, const char* text, int32_t style, int32_t fontSize = 0,
                int32_t placement = 2);
// The same with a font cell of its own (width x height of a single-byte character).
void DrawTextInCells(CVexorSurface* target, const VxRect& rect, const char* text, int32_t style, VxPoint cell,
                     int32_t placement = 2, bool wrap = false);
// An image of a held set into the rectangle (alpha 255); false when no held set has it
// (logged once per id).
bool DrawImage(int32_t imageId, const VxRect& rect, CVexorSurface* target, ScaleMode scale = ScaleMode::OneToOne,
               BlitOp op = BlitOp::BlendAlphaLayer);
// A run of 3 or 9 images composed over the rectangle of the target.
bool DrawFrame(int32_t firstImage, int32_t lastImage, CVexorSurface* target, const VxRect& rect, BlitOp op,
               zngl::IMemoryAllocator* allocator);
// A cleared surface (null when it cannot be made).
CVexorSurface* MakeSurface(zngl::IMemoryAllocator* allocator, int32_t width, int32_t height);
// A surface of the size holding one image of a held set, scaled (null without the image).
CVexorSurface* MakeImagePicture(zngl::IMemoryAllocator* allocator, int32_t imageId, int32_t width, int32_t height,
                                ScaleMode scale);
// A face from the face cache (not owned: the cache keeps it), null when there is none;
// the picture's size on it and the serial of its pixels (FacePicture::serial) when asked.
CVexorSurface* CachedFace(int32_t face, int32_t variant, VxPoint* size = nullptr, uint64_t* serial = nullptr);
// The unknown face of a variant (0 or 1), null for another variant or without a cache; the
// serial of its pixels when asked.
CVexorSurface* UnknownFace(int32_t variant, uint64_t* serial = nullptr);

}  // namespace picturedraw
