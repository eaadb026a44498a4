#include "rules/core/IntSqrt.h"

int32_t IntSqrt(int32_t a) {
    if (a <= 0) return 0;
    // Starting guess: double x and halve b until x is no longer below b.
    int64_t x = 1;
    int64_t b = a;
    if (a > 1) {
        while (x < b) {
            x <<= 1;
            b >>= 1;
        }
    }
    // Newton steps while they keep going down.
    for (;;) {
        const int64_t y = (x + a / x) >> 1;
        if (y >= x) break;
        x = y;
    }
    return static_cast<int32_t>(x);
}
