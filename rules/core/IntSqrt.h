// Integer square root of the rule formulas.
#pragma once

#include <cstdint>

// The largest integer whose square is at most a, for a > 0; 0 for a <= 0.
int32_t IntSqrt(int32_t a);
