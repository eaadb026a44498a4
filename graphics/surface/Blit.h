// Blit requests and their dispatch to the kernel table, plus the image-drawing front ends.
//
// DispatchBlit is the one caller of every blit kernel: it checks the request, copies it into
// the destination's BlitContext, builds the kernel index
//   operator | 0x10 alpha < 255 | 0x20 colour != 0x40404040 | 0x40 depth test | 0x80 depth write
//   | 0x100 constant depth != 0 | 0x200 SSE2 flag | 0x400 bilinear or 0x800 nearest
// and calls BlitKernelTable[index] with the destination surface (an index of 3072 or more, or
// an empty entry, draws nothing). The depth bits are set only when the destination has a depth
// plane and either the constant depth is non-zero or the source has a depth plane.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"

// One blit request. Source rectangle first.
struct BlitParams {
    CVexorSurface* source = nullptr;
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    int32_t destX = 0;
    int32_t destY = 0;
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    uint8_t alpha = 255;               // 255 = opaque (no global alpha)
    uint32_t colour = kNeutralColour;  // colour multiplier
    uint32_t depth = 0;                // constant depth, 0 = none
    uint32_t spare = 0;
    int32_t depthTest = 0;   // non-zero asks for the depth test
    int32_t depthWrite = 0;  // non-zero asks for the depth write
    ScaleMode scaleMode = ScaleMode::OneToOne;
    BlitOp op = BlitOp::Copy;
};

// Fills every field of the request from the arguments and sets the constant depth, the
// spare word and both depth requests to 0. Returns the request.
BlitParams& InitBlitParams(BlitParams& params, CVexorSurface* source, const BlitRect& srcRect,
                           const BlitRect& destRect, uint8_t alpha, uint32_t colour, ScaleMode scaleMode,
                           BlitOp op);

// Draws one request into the destination (see the top of this file). Draws nothing, and
// leaves the destination's context as it was, unless the request names a source, all four
// sizes are non-zero and below 32768 in magnitude, and both surfaces have pixels. An
// operator of 12 to 15 has no kernels; 16 draws as the opaque copy with the alpha bit (what
// a reset sprite carries); any other operator outside 0..16 draws nothing.
void DispatchBlit(const BlitParams& params, CVexorSurface* dest);

// The kernel index DispatchBlit would use for the request, or -1 when it would draw nothing
// before the table look-up. For diagnostics and tests.
int32_t BlitKernelIndex(const BlitParams& params, const CVexorSurface* dest);

// Probes the processor and sets the SSE2 flag that DispatchBlit ORs into every index:
// 0x200 when SSE2 is usable, else 0. Returns true for 0x200. On x86-64 the flag starts at
// 0x200 already (SSE2 is part of the architecture); elsewhere it starts at 0.
bool DetectSse2();
uint32_t GetSse2Flag();
// Forces the flag (tests compare the two halves of the table with it).
void SetSse2Flag(bool enabled);
// Whether a blit that writes every depth word of its rectangle without a test drops the
// deferred depth fills wholly inside it instead of writing them first (on unless a test
// turns it off to draw the plain way).
void SetDeferredFillDrops(bool enabled);

// Draws a source rectangle of one surface into a destination rectangle of another.
void DrawImage(const BlitRect& destRect, const BlitRect& srcRect, CVexorSurface* dest, CVexorSurface* source,
               uint8_t alpha, ScaleMode scaleMode, BlitOp op);
// The same with a colour multiplier (0x40404040 neutral, 0x40202020 half brightness).
void DrawImageTinted(const BlitRect& destRect, const BlitRect& srcRect, CVexorSurface* dest,
                     CVexorSurface* source, uint32_t colour, uint8_t alpha, ScaleMode scaleMode, BlitOp op);
