// A description of the machine for the log and the online service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct SystemInfo {
    std::string processor;        // "Intel(R) Core(TM) ...", or the architecture
    std::string osName;           // "Debian GNU/Linux 12 (bookworm)"
    std::string kernel;           // "Linux 6.1.0-18-amd64 x86_64"
    int32_t pointerBits = 64;     // bits of this program's pointers
    uint32_t logicalProcessors = 0;
    uint64_t totalMemoryMiB = 0;
    uint64_t availableMemoryMiB = 0;
    std::string language;         // "ja_JP", from the locale environment; "" unknown
};

// Fills `out`; true when every part could be read.
bool ReadSystemInfo(SystemInfo& out);

// Pieces of ReadSystemInfo, open for tests.
// The first "model name" (or "Hardware"/"Processor") of /proc/cpuinfo text.
std::string ParseCpuModel(std::string_view cpuinfo);
// MemTotal and MemAvailable of /proc/meminfo text, in MiB; false when missing.
bool ParseMemInfo(std::string_view meminfo, uint64_t& totalMiB, uint64_t& availableMiB);
// PRETTY_NAME (else NAME) of /etc/os-release text, quotes removed.
std::string ParseOsRelease(std::string_view osRelease);
// "ja_JP.UTF-8" -> "ja_JP"; "C"/"POSIX"/"" -> "".
std::string LanguageFromLocale(std::string_view locale);

}  // namespace platform
