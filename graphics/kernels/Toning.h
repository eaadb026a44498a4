// Toning of a run of pixels: every pixel's colour bytes move towards a grey or a warm grey
// of the pixel by an amount (0 none, 255 all of the way) with the alpha blend's weights; the
// alpha byte is kept. The grey is the BT.601 luminance with 16-bit weights; the warm grey is
// that luminance + 20, - 2 and - 41 for red, green and blue, each clamped to 0..255.
//
// ToneRunPlain is the reference, one pixel at a time; ToneRunSse2 does four pixels at once
// and gives the same words bit for bit (its tail runs the plain form); the eight- and
// sixteen-pixel forms below give them again. ToneRun picks the fastest form the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/PixelMath.h"

namespace kernels {

enum class ToneKind : uint8_t { Grey, Sepia };

inline uint32_t ToneLuma(uint32_t p) {
    const uint32_t b = p & 0xFFu, g = (p >> 8) & 0xFFu, r = (p >> 16) & 0xFFu;
    return (19595u * r + 38469u * g + 7471u * b) >> 16;
}

inline uint32_t ToneClampByte(int32_t v) { return v < 0 ? 0u : (v > 255 ? 255u : static_cast<uint32_t>(v)); }

// The colour the pixel moves towards, alpha byte zero.
inline uint32_t ToneTarget(uint32_t p, ToneKind kind) {
    const int32_t y = static_cast<int32_t>(ToneLuma(p));
    if (kind == ToneKind::Grey) return static_cast<uint32_t>(y) * 0x010101u;
    return ToneClampByte(y - 41) | (ToneClampByte(y - 2) << 8) | (ToneClampByte(y + 20) << 16);
}

// Amount is taken as 0..255 (larger counts as 255); 0 or less changes nothing.
inline void ToneRunPlain(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if (pixels == nullptr || amount <= 0) return;
    const uint32_t a = amount > 255 ? 255u : static_cast<uint32_t>(amount);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t mixed = BlendPixel(ToneTarget(p, kind) | (p & 0xFF000000u), p, a);
        pixels[i] = (mixed & 0x00FFFFFFu) | (p & 0xFF000000u);
    }
}

// False where the processor has no SSE2: then it runs the plain form.
bool ToneRunSse2(uint32_t* pixels, std::size_t count, int amount, ToneKind kind);

// Eight pixels at once with AVX2, the same words again by fewer steps (byte shuffles, a
// word blend and saturating byte steps the four-pixel form has not); its tail runs the
// four-pixel form.
// False, with nothing done, where the processor has no AVX2.
bool ToneRunAvx2(uint32_t* pixels, std::size_t count, int amount, ToneKind kind);

// Sixteen pixels at once with AVX-512 (F and BW), the eight-pixel form's steps on four
// 128-bit quarters, so the same words; its tail runs the eight-pixel form.
// False, with nothing done, where the processor has no AVX-512 BW.
bool ToneRunAvx512(uint32_t* pixels, std::size_t count, int amount, ToneKind kind);

// Sixteen pixels at once by byte pairs (a run of them as a pipeline over groups of forty-eight),
// the same words again by fewer steps: with AVX-512 F and BW and the byte-permute (VBMI) and
// dot-product (VNNI) additions. Amounts below 127 take the pair form; larger ones run the
// sixteen-pixel form above. False, with nothing done, where the processor lacks one of them.
bool ToneRunAvx512Pairs(uint32_t* pixels, std::size_t count, int amount, ToneKind kind);

void ToneRun(uint32_t* pixels, std::size_t count, int amount, ToneKind kind);

}  // namespace kernels
