// vexor-mksoundtables --out FILE.cpp SOURCE...: reads the sound table sources
// (data-src/sound/*.txt) and writes the C++ tables the game is built with. A malformed
// line stops it with "file:line: why" and leaves FILE.cpp as it was.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sound/SoundTableSource.h"

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else sources.push_back(a);
    }
    if (out.empty() || sources.empty()) {
        std::cerr << "usage: vexor-mksoundtables --out FILE.cpp SOURCE...\n";
        return 2;
    }
    soundtools::SoundTableSet set;
    std::string error;
    for (const std::string& s : sources) {
        std::ifstream in(s, std::ios::binary);
        if (!in) {
            std::cerr << s << ": cannot be read\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!soundtools::ReadSoundTableSource(text.str(), s, set, error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    if (!soundtools::CheckSoundTableSet(set, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const std::string temp = out + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << soundtools::WriteSoundTableCpp(set);
        if (!f.flush()) {
            std::cerr << temp << ": cannot be written\n";
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::cerr << out << ": cannot be replaced\n";
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
