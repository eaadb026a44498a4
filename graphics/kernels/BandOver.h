// A band's row made and blended over what lies under it in one pass: the band's pixels are
// never written anywhere in between. Two kinds of band row:
//   - lit: a picture row with two light layers blended over it (BlendTwoLayersRun's rule at
//     the light's alpha);
//   - added: an image row with a light layer added over it (AddLayerRunFrom's rule).
// Each band pixel is then blended at the band's global alpha over the pixel under it
// (BlendLayerRunFrom's rule, in the arithmetic variant named by `sse2`). The words written are
// those the two passes give, bit for bit.
//
// The Plain forms are the reference, one pixel at a time through the two passes' own plain
// forms; the others do sixteen pixels at once with AVX-512 (F and BW; the lit forms take a
// run's last fewer than sixteen under a mask, reading and writing nothing past the run) or
// eight with AVX2 and give the same words; LitBandRunOver and AddedBandRunOver take the widest form the processor
// has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/LayerBlend.h"

namespace kernels {

// out[i] = the band pixel b at global alpha g over under[i], where b is picture[i] (picture
// null: a cleared pixel) with first[i] and then second[i] blended over it at alpha light
// (first or second null: no light). out and under are runs that do not overlap; the others
// overlap neither.
inline void LitBandRunOverPlain(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                                const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t b = picture ? picture[i] : 0u;
        if (first && second) BlendTwoLayersRunPlain(&b, &b, first + i, second + i, 1, light);
        BlendLayerRunFromPlain(out + i, under + i, &b, 1, g, sse2);
    }
}
// False, with nothing done, where the processor lacks the instructions.
bool LitBandRunOverAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                          const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2);
bool LitBandRunOverAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                        const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2);
void LitBandRunOver(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                    const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2);

// LitBandRunOver with a light of one colour given as its two layers' alpha bytes: first[i]
// is firstAlpha[i] over colour's colour bytes (its alpha byte is not read), second[i] the same
// from secondAlpha (either null: no light). A light's pixels are a quarter the bytes.
inline void LitBandRunOverFromAlphaPlain(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                         const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                         std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    const bool lit = firstAlpha && secondAlpha;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t first = uint32_t{lit ? firstAlpha[i] : 0u} << 24 | (colour & 0x00FFFFFFu);
        const uint32_t second = uint32_t{lit ? secondAlpha[i] : 0u} << 24 | (colour & 0x00FFFFFFu);
        LitBandRunOverPlain(out + i, under + i, picture ? picture + i : nullptr, lit ? &first : nullptr,
                            lit ? &second : nullptr, 1, light, g, sse2);
    }
}
bool LitBandRunOverFromAlphaAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                   const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                   std::size_t count, uint32_t light, uint32_t g, bool sse2);
bool LitBandRunOverFromAlphaAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                 const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                 std::size_t count, uint32_t light, uint32_t g, bool sse2);
void LitBandRunOverFromAlpha(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint8_t* firstAlpha,
                             const uint8_t* secondAlpha, uint32_t colour, std::size_t count, uint32_t light, uint32_t g,
                             bool sse2);

// LitBandRunOverFromAlpha with a text over the band: each band pixel b (the picture with the
// light over it) has text[i] blended over it at global alpha textAlpha (BlendLayerRunFrom's
// rule, in the arithmetic variant textSse2) before it goes over under[i] (text null: none).
inline void LitTextBandRunOverFromAlphaPlain(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                             const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                             const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                             uint32_t light, uint32_t g, bool sse2) {
    const bool lit = firstAlpha && secondAlpha;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t b = picture ? picture[i] : 0u;
        if (lit) {
            const uint32_t first = uint32_t{firstAlpha[i]} << 24 | (colour & 0x00FFFFFFu);
            const uint32_t second = uint32_t{secondAlpha[i]} << 24 | (colour & 0x00FFFFFFu);
            BlendTwoLayersRunPlain(&b, &b, &first, &second, 1, light);
        }
        if (text) BlendLayerRunFromPlain(&b, &b, text + i, 1, textAlpha, textSse2);
        BlendLayerRunFromPlain(out + i, under + i, &b, 1, g, sse2);
    }
}
bool LitTextBandRunOverFromAlphaAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                       const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                       const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                       uint32_t light, uint32_t g, bool sse2);
bool LitTextBandRunOverFromAlphaAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                     const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                     const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                     uint32_t light, uint32_t g, bool sse2);
void LitTextBandRunOverFromAlpha(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                 const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                 const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                 uint32_t light, uint32_t g, bool sse2);

// out[i] = the band pixel b at global alpha g over under[i], where b is layer[i] added over
// image[i] (AddLayerRunFrom in the same arithmetic variant). The runs do not overlap.
inline void AddedBandRunOverPlain(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                                  std::size_t count, uint32_t g, bool sse2) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t b = 0;
        AddLayerRunFromPlain(&b, image + i, layer + i, 1, sse2);
        BlendLayerRunFromPlain(out + i, under + i, &b, 1, g, sse2);
    }
}
bool AddedBandRunOverAvx512(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                            std::size_t count, uint32_t g, bool sse2);
bool AddedBandRunOverAvx2(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                          std::size_t count, uint32_t g, bool sse2);
void AddedBandRunOver(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                      std::size_t count, uint32_t g, bool sse2);

}  // namespace kernels
