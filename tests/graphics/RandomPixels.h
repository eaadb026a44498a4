// Random pixels for the tests that check one way of drawing against another: alphas come as
// often at 0 and at 255 (the blend rules' edges) as anywhere between, colours anywhere.
#pragma once

#include <cstdint>
#include <random>

inline uint32_t RandomTestPixel(std::mt19937& rng) {
    const uint32_t colour = static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
    const uint32_t pick = static_cast<uint32_t>(rng()) % 4;
    const uint32_t alpha = pick == 0 ? 0u : pick == 1 ? 255u : static_cast<uint32_t>(rng()) & 0xFFu;
    return alpha << 24 | colour;
}
