// vexor-mkmovies: writes the sample movies below a program folder (--out DIR), or one
// movie of a given size and length (--one FILE --size WxH --ms N [--no-audio]
// [--title T] [--segments MS:LABEL,MS:LABEL,...] [--scene caption|gate|gate-dusk]).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/movies/MovieWriter.h"
#include "tools/movies/SampleMovies.h"

// Reads the whole command line before writing anything, so a bad argument leaves no file behind.
// Returns 0 when done, 1 when a movie could not be written and 2 for bad arguments.
int main(int argc, char** argv) {
    std::string out, one;
    movietools::MovieDesign design;
    design.title = "SAMPLE";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends in
        // the usage message; a final "--ms" does so.
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) out = argv[++i];
        else if (a == "--one" && hasValue) one = argv[++i];
        else if (a == "--size" && hasValue) {
            // Both numbers must be read: "320x240" gives 2, "320" gives 1 and is refused. The
            // index has already moved on, so the message shows the value, not the option.
            if (std::sscanf(argv[++i], "%dx%d", &design.width, &design.height) != 2) {
                std::fprintf(stderr, "vexor-mkmovies: bad size %s\n", argv[i]);
                return 2;
            }
        } else if (a == "--ms" && hasValue) design.lengthMs = std::atoi(argv[++i]);
        else if (a == "--no-audio") design.audio = false;
        else if (a == "--title" && hasValue) design.title = argv[++i];
        else if (a == "--scene" && hasValue) {
            const std::string scene = argv[++i];
            if (scene == "gate") design.scene = movietools::MovieScene::Gate;
            else if (scene == "gate-dusk") design.scene = movietools::MovieScene::GateDusk;
            else if (scene != "caption") {
                std::fprintf(stderr, "vexor-mkmovies: bad scene %s\n", scene.c_str());
                return 2;
            }
        }
        else if (a == "--segments" && hasValue) {
            std::string list = argv[++i];
            size_t at = 0;
            // Cuts the list at its commas. For "0:A,1500:B" the first item is "0:A" and at moves
            // to 4; the second finds no comma, ends at the list's end, and at then passes the size
            // and stops the loop.
            while (at < list.size()) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                const std::string item = list.substr(at, comma - at);
                const size_t colon = item.find(':');
                if (colon == std::string::npos) {
                    std::fprintf(stderr, "vexor-mkmovies: bad segment %s\n", item.c_str());
                    return 2;
                }
                // Only the first colon divides the item, so a label may hold more of them: "0:A:B"
                // gives the label "A:B".
                design.segments.push_back({std::atoi(item.substr(0, colon).c_str()), item.substr(colon + 1)});
                at = comma + 1;
            }
        }
        else {
            std::fprintf(stderr, "usage: vexor-mkmovies --out DIR | --one FILE [--size WxH] [--ms N] [--no-audio] [--title T] [--segments MS:LABEL,...] [--scene caption|gate|gate-dusk]\n");
            return 2;
        }
    }
    std::string error;
    // When both are given, --one wins and --out is ignored.
    if (!one.empty()) {
        if (!movietools::WriteMovie(one, design, &error)) {
            std::fprintf(stderr, "vexor-mkmovies: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "vexor-mkmovies: --out or --one is needed\n");
        return 2;
    }
    uintmax_t total = 0;
    for (const movietools::SampleMovie& m : movietools::SampleMovieTable()) {
        const std::filesystem::path path = std::filesystem::path(out) / m.relativePath;
        std::error_code ec;
        // A failure here is not reported by itself; it shows when WriteMovie cannot create its
        // file in the folder.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!movietools::WriteMovie(path.string(), m.design, &error)) {
            std::fprintf(stderr, "vexor-mkmovies: %s\n", error.c_str());
            return 1;
        }
        total += std::filesystem::file_size(path, ec);
    }
    std::printf("vexor-mkmovies: %ju bytes of sample movies in %s\n", total, out.c_str());
    return 0;
}
