// Toning a run of pixels towards grey or warm grey: the four-, eight- and sixteen-pixel forms (the
// last also by byte pairs, pipelined over groups of forty-eight) against the plain one over random surfaces (odd widths, padded pitches, runs starting off a four-pixel
// boundary, every amount), worked values of the plain form, and the surface's own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/Toning.h"

namespace {

using kernels::ToneKind;

const ToneKind kKinds[] = {ToneKind::Grey, ToneKind::Sepia};

std::vector<uint32_t> RandomPixels(std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (auto& p : v) p = static_cast<uint32_t>(rng());
    return v;
}

TEST(ToningTest, FourPixelFormMatchesPlainForEveryAmountAndShape) {
    struct Shape {
        int32_t width, pitch, height;
    };
    // Odd and even widths, padded pitches, runs shorter than four pixels; 47 and 31 leave
    // tails of every kind behind sixteen at once; 48, 96 and 98 run blocks of sixteen with none
    // or a short tail behind; 360 by 361 runs the byte pairs' pipelined groups.
    const Shape shapes[] = {{1, 1, 3},   {3, 3, 2},   {5, 7, 3},   {17, 20, 4}, {33, 33, 5},   {47, 47, 1},
                            {31, 31, 1}, {48, 48, 1}, {96, 96, 1}, {98, 98, 1}, {64, 67, 2}, {360, 361, 2}};
    uint32_t seed = 7;
    for (const Shape& shape : shapes) {
        const std::size_t n = static_cast<std::size_t>(shape.pitch) * static_cast<std::size_t>(shape.height);
        const std::vector<uint32_t> source = RandomPixels(n + 3, ++seed);
        for (ToneKind kind : kKinds) {
            for (int amount = -1; amount <= 256; ++amount) {
                // Start at each of four offsets so that the vector loads fall off alignment.
                for (std::size_t start = 0; start < 4; ++start) {
                    std::vector<uint32_t> plain(source), fast(source), wide(source), wider(source), pairs(source);
                    kernels::ToneRunPlain(plain.data() + start, n, amount, kind);
                    kernels::ToneRunSse2(fast.data() + start, n, amount, kind);
                    ASSERT_EQ(plain, fast) << "width " << shape.width << " pitch " << shape.pitch << " amount "
                                           << amount << " start " << start << " kind "
                                           << static_cast<int>(kind);
                    if (kernels::ToneRunAvx2(wide.data() + start, n, amount, kind)) {
                        ASSERT_EQ(plain, wide) << "eight at once: width " << shape.width << " pitch "
                                               << shape.pitch << " amount " << amount << " start " << start
                                               << " kind " << static_cast<int>(kind);
                    }
                    if (kernels::ToneRunAvx512(wider.data() + start, n, amount, kind)) {
                        ASSERT_EQ(plain, wider) << "sixteen at once: width " << shape.width << " pitch "
                                                << shape.pitch << " amount " << amount << " start " << start
                                                << " kind " << static_cast<int>(kind);
                    }
                    if (kernels::ToneRunAvx512Pairs(pairs.data() + start, n, amount, kind)) {
                        ASSERT_EQ(plain, pairs) << "sixteen by byte pairs: width " << shape.width << " pitch "
                                                << shape.pitch << " amount " << amount << " start " << start
                                                << " kind " << static_cast<int>(kind);
                    }
                }
            }
        }
    }
}

// Every colour triple's extremes and the luminance's rounding edges, each amount.
TEST(ToningTest, FourPixelFormMatchesPlainOnChannelExtremes) {
    std::vector<uint32_t> source;
    const uint32_t bytes[] = {0, 1, 2, 40, 41, 42, 127, 128, 234, 235, 236, 253, 254, 255};
    for (uint32_t r : bytes)
        for (uint32_t g : bytes)
            for (uint32_t b : bytes)
                for (uint32_t a : {0u, 128u, 255u}) source.push_back(a << 24 | r << 16 | g << 8 | b);
    for (ToneKind kind : kKinds) {
        for (int amount = 1; amount <= 255; ++amount) {
            std::vector<uint32_t> plain(source), fast(source), wide(source), wider(source), pairs(source);
            kernels::ToneRunPlain(plain.data(), plain.size(), amount, kind);
            kernels::ToneRunSse2(fast.data(), fast.size(), amount, kind);
            ASSERT_EQ(plain, fast) << "amount " << amount << " kind " << static_cast<int>(kind);
            if (kernels::ToneRunAvx2(wide.data(), wide.size(), amount, kind)) {
                ASSERT_EQ(plain, wide) << "eight at once: amount " << amount << " kind " << static_cast<int>(kind);
            }
            if (kernels::ToneRunAvx512(wider.data(), wider.size(), amount, kind)) {
                ASSERT_EQ(plain, wider) << "sixteen at once: amount " << amount << " kind " << static_cast<int>(kind);
            }
            if (kernels::ToneRunAvx512Pairs(pairs.data(), pairs.size(), amount, kind)) {
                ASSERT_EQ(plain, pairs) << "sixteen by byte pairs: amount " << amount << " kind " << static_cast<int>(kind);
            }
        }
    }
}

// The byte-pair form's steps at every place a run can start against a 64-byte boundary (so that
// the eight-pixel lead-in takes 0 to 15 pixels): runs of single blocks of sixteen with and without
// a tail, and runs long enough for the pipelined groups of forty-eight (four groups, just filling
// and draining the pipeline, then five and more, with blocks and a tail behind), over random pixels
// with the warm grey's clamp edges spread over every block; the words around the run stay as they
// were.
TEST(ToningTest, BytePairStepsMatchPlainAtEveryPlace) {
    std::vector<uint32_t> source = RandomPixels(640, 123);
    // Luminances 0, 1, 40, 41, 235, 236 and 255-ish greys, and pure channels, spread over the run.
    const uint32_t edges[] = {0xFF000000u, 0x00010101u, 0x80282828u, 0x7F292929u, 0x12EBEBEBu, 0x34ECECECu,
                              0xFFFFFFFFu, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xAB00FFFFu, 0x01FFFF00u};
    for (std::size_t k = 0; k < source.size(); k += 7) source[k] = edges[(k / 7) % std::size(edges)];
    constexpr std::size_t kGuard = 4;
    std::vector<uint32_t> storage(source.size() + 64);
    const std::size_t aligned = ((64 - (reinterpret_cast<std::uintptr_t>(storage.data()) & 63)) & 63) / 4;
    for (ToneKind kind : kKinds)
        for (int amount = 1; amount <= 127; ++amount)
            for (std::size_t start = 0; start < 16; ++start)
                for (std::size_t count : {32u, 40u, 63u, 64u, 96u, 111u, 128u, 160u, 192u, 207u, 240u, 255u, 288u,
                                                  431u, 560u}) {
                    uint32_t* run = storage.data() + aligned + kGuard + start;
                    std::copy(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(count + 2 * kGuard),
                              run - kGuard);
                    std::vector<uint32_t> expected(source.begin(),
                                                   source.begin() + static_cast<std::ptrdiff_t>(count + 2 * kGuard));
                    kernels::ToneRunPlain(expected.data() + kGuard, count, amount, kind);
                    if (!kernels::ToneRunAvx512Pairs(run, count, amount, kind)) GTEST_SKIP() << "no AVX-512 VBMI and VNNI";
                    ASSERT_EQ(std::vector<uint32_t>(run - kGuard, run + count + kGuard), expected)
                        << "amount " << amount << " start " << start << " count " << count << " kind "
                        << static_cast<int>(kind);
                }
}

// What ToneRun picks for each amount gives the plain form's words over a portrait's plane, on
// both sides of the amount where the byte-pair form hands over to the wider multiplies.
TEST(ToningTest, FastestFormMatchesPlainOnAPortrait) {
    const std::size_t n = 360 * 512;
    const std::vector<uint32_t> source = RandomPixels(n, 41);
    for (ToneKind kind : kKinds)
        for (int amount : {1, 2, 16, 17, 64, 125, 126, 127, 128, 200, 254, 255}) {
            std::vector<uint32_t> plain(source), best(source);
            kernels::ToneRunPlain(plain.data(), n, amount, kind);
            kernels::ToneRun(best.data(), n, amount, kind);
            ASSERT_EQ(plain, best) << "amount " << amount << " kind " << static_cast<int>(kind);
        }
}

// Every colour of 24 bits (the alpha bytes spread by a hash) through every form at the amounts
// where the forms hand over: the luminance of each colour and each blend a real pixel can meet,
// word for word with the plain form. The run starts one word off a 64-byte boundary and ends
// off a step, so that every form's lead-in, steps and tail take part.
TEST(ToningTest, EveryColourMatchesPlainWhereTheFormsHandOver) {
    const std::size_t n = std::size_t{1} << 24;
    std::vector<uint32_t> source(n + 32);
    const std::size_t start = ((64 - (reinterpret_cast<std::uintptr_t>(source.data()) & 63)) & 63) / 4 + 1;
    const std::size_t count = n + 5;  // the first five colours again at the end
    for (std::size_t i = 0; i < count; ++i) {
        const auto colour = static_cast<uint32_t>(i % n);
        source[start + i] = colour | ((colour * 2654435761u) >> 24) << 24;
    }
    using Form = bool (*)(uint32_t*, std::size_t, int, ToneKind);
    const struct {
        const char* name;
        Form run;
    } forms[] = {{"four", kernels::ToneRunSse2},
                 {"eight", kernels::ToneRunAvx2},
                 {"sixteen", kernels::ToneRunAvx512},
                 {"byte pairs", kernels::ToneRunAvx512Pairs},
                 {"fastest", [](uint32_t* p, std::size_t c, int a, ToneKind k) {
                      kernels::ToneRun(p, c, a, k);
                      return true;
                  }}};
    for (ToneKind kind : kKinds)
        for (int amount : {1, 126, 127, 255}) {
            std::vector<uint32_t> plain(source);
            kernels::ToneRunPlain(plain.data() + start, count, amount, kind);
            for (const auto& form : forms) {
                std::vector<uint32_t> fast(source);
                if (!form.run(fast.data() + start, count, amount, kind)) continue;
                const auto at = std::mismatch(plain.begin(), plain.end(), fast.begin()).first;
                ASSERT_TRUE(at == plain.end())
                    << form.name << ": amount " << amount << " kind " << static_cast<int>(kind) << " pixel "
                    << std::hex << source[static_cast<std::size_t>(at - plain.begin())] << " gives "
                    << fast[static_cast<std::size_t>(at - plain.begin())] << " for " << *at;
            }
        }
}

TEST(ToningTest, WorkedValues) {
    struct Case {
        uint32_t pixel;
        int amount;
        ToneKind kind;
        uint32_t expected;
    };
    // White's luminance is 254 (the weights sum to 65535); pure green's is 149.
    const Case cases[] = {
        {0x80FFFFFFu, 255, ToneKind::Grey, 0x80FEFEFEu},
        {0x1200FF00u, 255, ToneKind::Grey, 0x12959595u},
        {0x1200FF00u, 255, ToneKind::Sepia, 0x12A9936Cu},  // 149 + 20, 149 - 2, 149 - 41
        {0xFF000000u, 255, ToneKind::Sepia, 0xFF140000u},  // black: red 20, green and blue clamped at 0
        {0xFFFFFFFFu, 255, ToneKind::Sepia, 0xFFFFFCD5u},  // red clamped at 255
        {0x00FF0000u, 0, ToneKind::Grey, 0x00FF0000u},
        {0x00FF0000u, -5, ToneKind::Sepia, 0x00FF0000u},
        // Half way: (76 * 129 + 255 * 128) >> 8 = 165 for red, (76 * 129) >> 8 = 38 for the others.
        {0x00FF0000u, 128, ToneKind::Grey, 0x00A52626u},
        {0x00FF0000u, 1000, ToneKind::Grey, 0x004C4C4Cu},
    };
    for (const Case& c : cases) {
        for (int form = 0; form < 2; ++form) {
            uint32_t p = c.pixel;
            if (form == 0) kernels::ToneRunPlain(&p, 1, c.amount, c.kind);
            else {
                // Put the pixel inside a run of four so that the vector path computes it.
                uint32_t run[4] = {c.pixel, c.pixel, c.pixel, c.pixel};
                kernels::ToneRunSse2(run, 4, c.amount, c.kind);
                p = run[2];
            }
            EXPECT_EQ(p, c.expected) << std::hex << c.pixel << " amount " << std::dec << c.amount << " form "
                                     << form;
        }
    }
}

// The surface's calls tone every pixel of the plane, padding columns included, as the plain
// run does.
TEST(ToningTest, SurfaceCallsToneTheWholePlane) {
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(37, 11, &zngl::GetDefaultAllocator()));
    const std::size_t n = static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.height);
    const std::vector<uint32_t> source = RandomPixels(n, 99);
    std::copy(source.begin(), source.end(), surface.pixels);
    std::vector<uint32_t> expected(source);
    kernels::ToneRunPlain(expected.data(), n, 37, ToneKind::Grey);
    kernels::ToneRunPlain(expected.data(), n, 201, ToneKind::Sepia);
    surface.Grayscale(37);
    surface.Sepia(201);
    EXPECT_EQ(std::vector<uint32_t>(surface.pixels, surface.pixels + n), expected);
}

}  // namespace
