// A clean program-frame state for one test: temporary program, documents,
// settings and state folders (through the platform's environment overrides)
// and every global of the frame back at its start.
#pragma once

#include <gtest/gtest.h>

#include "frame/system/Log.h"

#include <cstdint>
#include <string>

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Native folders of this test.
    std::string root, data, docs, config, state;

    // Reads a whole file ("" when missing).
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);
    static bool Exists(const std::string& path);
    // Starts the engine on `data` (and mounts `docs` as "user").
    void StartEngine();
};

// Fixed log clock: 01/02 03:04:05.
LogTime FixedLogTime();
