// Replays kept in memory: the paths opened, the bytes of the file being written (the
// last one once closed) and the path and size of each kept file.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "battle/commands/ReplayFile.h"

class MemoryReplaySink final : public IReplaySink {
public:
    int Open(const char* path) override {
        current = path;
        bytes.clear();
        return failOpen ? 2 : 0;
    }
    bool Write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    int Close() override {
        kept.emplace_back(current, bytes.size());
        return 0;
    }
    void Discard() override {}
    bool failOpen = false;
    std::string current, bytes;
    std::vector<std::pair<std::string, std::size_t>> kept;
};
