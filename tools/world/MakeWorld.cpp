// vexor-mkworld: writes the synthetic world's data files into a folder:
//   QZ/Scenario/Scenario<n>.dat (for scenario 0 also the header-only scenarios 1-8 and 11),
//   QZ/AdjustParam/AdjustParam.dat, DIST.bin, and the
//   battle data resources and the city maps' ground, one file a resource: battle-resources/<id>.bin
// Usage: vexor-mkworld --out FOLDER [--scenario N] [--seed S] [--small CITIES [FORCES]]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/world/BattleMaps.h"
#include "tools/world/CityMaps.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/SampleScenarios.h"
#include "tools/world/World.h"

int main(int argc, char** argv) {
    std::string out;
    // The sample world stands on the force map's geography, with the practice strategist.
    WorldOptions options = SampleWorldOptions();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vexor-mkworld: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") {
            out = next("--out");
        } else if (a == "--scenario") {
            options.scenario = std::atoi(next("--scenario"));
        } else if (a == "--seed") {
            options.seed = static_cast<uint32_t>(std::strtoul(next("--seed"), nullptr, 10));
        } else if (a == "--small") {
            const int cities = std::atoi(next("--small"));
            int forces = cities;
            if (i + 1 < argc && argv[i + 1][0] != '-') forces = std::atoi(argv[++i]);
            const int scenario = options.scenario;
            const uint32_t seed = options.seed;
            options = SmallWorldOptions(cities, forces);
            options.scenario = scenario;
            options.seed = seed;
        } else {
            std::fprintf(stderr, "usage: vexor-mkworld --out FOLDER [--scenario N] [--seed S] [--small CITIES [FORCES]]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "vexor-mkworld: --out FOLDER is required\n");
        return 2;
    }
    if (options.scenario < 0 || options.scenario > 127) {
        std::fprintf(stderr, "vexor-mkworld: scenario number must be 0..127\n");
        return 2;
    }
    if (!WriteWorldFiles(out, options)) {
        std::fprintf(stderr, "vexor-mkworld: could not write the files under %s\n", out.c_str());
        return 1;
    }
    // The further scenarios the scenario choice lists, over the world of scenario 0.
    if (options.scenario == 0 && !WriteSampleScenarios(out, CWorldBuilder(options))) {
        std::fprintf(stderr, "vexor-mkworld: could not write the sample scenarios under %s\n", out.c_str());
        return 1;
    }
    // The battlefields' data and the city maps' ground (the city view opens map codes 50-89).
    auto battle = world::MakeBattleResources();
    for (auto& [id, bytes] : world::MakeCityMapResources())
        if (!battle.emplace(id, std::move(bytes)).second) {
            std::fprintf(stderr, "vexor-mkworld: city map resource %d given twice\n", id);
            return 1;
        }
    for (const auto& [id, bytes] : battle)
        if (!WriteNativeFile(out + "/battle-resources/" + std::to_string(id) + ".bin", bytes)) {
            std::fprintf(stderr, "vexor-mkworld: could not write battle resource %d\n", id);
            return 1;
        }
    std::printf("wrote %zu battle resources under %s/battle-resources\n", battle.size(), out.c_str());
    std::printf("wrote %s, %s, %s\n", ScenarioNativePath(out, options.scenario).c_str(),
                AdjustParamNativePath(out).c_str(), DistNativePath(out).c_str());
    return 0;
}
