#include "engine/Random.h"

namespace zngl {

namespace {
thread_local uint32_t t_randState = 1;
}

void EngineSrand(uint32_t seed) { t_randState = seed; }

int EngineRand() {
    t_randState = t_randState * 214013u + 2531011u;  // unsigned: wraps mod 2^32
    return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

}  // namespace zngl
