// Shared by the updater benchmarks: a steady clock in seconds and a private folder
// tree (config, state, temporary, game, work, updater) that the settings, state and
// temporary folders point into for the benchmark's life.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/BenchClock.h"

namespace benchsandbox {

using benchclock::Clock;
using benchclock::Seconds;

struct Sandbox {
    std::string root;
    explicit Sandbox(const char* name) {
        static const std::string base = std::filesystem::temp_directory_path().string();  // before any override
        std::string pattern = base + "/" + name + "_XXXXXX";
        root = ::mkdtemp(pattern.data());
        for (const char* d : {"config", "state", "tmp", "game", "work", "updater"})
            std::filesystem::create_directories(root + "/" + d);
        setenv("VEXOR_CONFIG", (root + "/config").c_str(), 1);
        setenv("VEXOR_STATE", (root + "/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/tmp").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    }
    ~Sandbox() { std::filesystem::remove_all(root); }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
};

}  // namespace benchsandbox
