// vexor-mksound: writes the sample data's sound (banks, voices, music) into a folder.
//   vexor-mksound --out DIR
#include <cstdio>
#include <string>

#include "tools/sound/SampleSound.h"

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: vexor-mksound --out DIR\n");
        return 2;
    }
    std::string error;
    if (!soundtools::WriteSampleSound(out, &error)) {
        std::fprintf(stderr, "vexor-mksound: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
