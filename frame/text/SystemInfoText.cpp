/*
 * Turns what the platform layer reports about the machine into a fixed-size record or into log
 * lines, and keeps a random node id in the settings. ReadSystemInfo and WriteMachineDescription
 * each query the platform afresh, so neither needs the other to have run. The node id is read from
 * the settings first and made only when no usable one is stored.
 */
#include "frame/text/SystemInfoText.h"

#include "frame/DisplayMode.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "frame/system/Settings.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "platform/SystemInfo.h"
#include "platform/VideoSystem.h"

#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int32_t kOsLinux = 1;
constexpr int32_t kWidth64BitProgram = 3;
constexpr int32_t kWidth32BitSystem = 1;
constexpr const char* kNodeIdValue = "NodeId";
}  // namespace

// Zeroes the whole record, so both texts are empty strings and the kind and width codes read as
// unknown.
void InitSystemInfo(SystemInfoRecord& r) { std::memset(&r, 0, sizeof r); }

int ReadSystemInfo(SystemInfoRecord& r) {
    platform::SystemInfo info;
    bool all = platform::ReadSystemInfo(info);
    CopySjisString(r.processor, sizeof r.processor, info.processor.c_str());
    // With a system name the text is "name / kernel"; without one the kernel stands alone, with no
    // separator in front.
    std::string os = info.osName.empty() ? info.kernel : info.osName + " / " + info.kernel;
    CopySjisString(r.osText, sizeof r.osText, os.c_str());
    r.osKind = kOsLinux;
    r.width = info.pointerBits == 64 ? kWidth64BitProgram : kWidth32BitSystem;
    // The 64-bit size is held at the largest 32-bit value, since a plain cast would wrap a huge
    // size to a small one.
    r.totalMemoryMiB = static_cast<uint32_t>(std::min<uint64_t>(info.totalMemoryMiB, UINT32_MAX));
    r.availableMemoryMiB = static_cast<uint32_t>(std::min<uint64_t>(info.availableMemoryMiB, UINT32_MAX));
    // The record is filled in either case; 0 only tells the caller that some part could not be
    // read.
    return all ? 1 : 0;
}

void WriteMachineDescription() {
    CErrLogFile& log = GetErrLog();
    platform::SystemInfo info;
    // The result is ignored, because a partial description is still worth logging.
    platform::ReadSystemInfo(info);
    platform::IVideoSystem& video = platform::Video();
    log.Writef("Language %s\n", info.language.empty() ? "(unknown)" : info.language.c_str());
    log.Writef("Touch device %s\n", video.HasTouchDevice() ? "present" : "none");
    log.Writef("Processor %s (%u logical)\n", info.processor.c_str(), info.logicalProcessors);
    log.Writef("OS %s, %s, %d-bit program\n", info.osName.c_str(), info.kernel.c_str(), info.pointerBits);
    log.Writef("Memory %llu MiB, available %llu MiB\n", info.totalMemoryMiB, info.availableMemoryMiB);
    log.Writef("Program folder %s\n", platform::ProgramFolder().c_str());
    log.Writef("Documents folder %s\n", platform::DocumentsFolder().c_str());
    log.Writef("Settings folder %s\n", platform::ConfigFolder().c_str());
    for (const char* name : {"WindowSizeX", "WindowSizeY", "ScreenMode", "SoundMode", "MovieMode"}) {
        uint32_t v = 0;
        if (ReadRegistryDword(name, v)) {
            log.Writef("Setting %s %u\n", name, v);
        } else {
            log.Writef("Setting %s (absent)\n", name);
        }
    }
    log.Writef("Video %s\n", video.BackendName());
    std::vector<platform::DisplayInfo> displays = video.Displays();
    for (std::size_t k = 0; k < displays.size(); ++k) {
        const platform::DisplayInfo& d = displays[k];
        log.Writef("Display %u %s %dx%d %dbpp%s\n", static_cast<uint32_t>(k), d.name.c_str(), d.desktopMode.width,
                   d.desktopMode.height, d.desktopMode.bitsPerPixel,
                   static_cast<int32_t>(k) == GetChosenDisplayIndex() ? " (chosen)" : "");
    }
    for (const platform::DisplayMode& m : ListDisplayModes()) {
        log.Writef("Mode %dx%d %dbpp%s\n", m.width, m.height, m.bitsPerPixel,
                   IsUsableDisplayMode(m.width, m.height) ? "" : " (not usable)");
    }
}

void GetMachineNodeId(uint8_t out[6]) {
    std::vector<uint8_t> stored;
    // A stored value of another length counts as absent and is replaced below.
    if (ReadRegistryBinary(kNodeIdValue, stored) && stored.size() == 6) {
        std::memcpy(out, stored.data(), 6);
        return;
    }
    std::random_device rd;
    // Each draw gives one byte, its low eight bits.
    for (int k = 0; k < 6; ++k) out[k] = static_cast<uint8_t>(rd());
    out[0] |= 0x01;  // multicast bit: marks a node id that is not a network address
    WriteRegistryBinary(kNodeIdValue, std::span<const uint8_t>(out, 6));
}

bool CpuHasSse2() {
#if defined(__x86_64__) || defined(_M_X64)
    return true;
#elif defined(__i386__)
    // SSE2 is optional on 32-bit x86, so the running processor is asked.
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}
