/*
 * Collects a description of the machine from uname, /proc, the os-release files, sysconf and the
 * locale variables. ReadSystemInfo drives it: ReadSmallFile fetches a text, and the Parse
 * functions, which touch no files themselves, pick values out of it through ForEachLine. A source
 * that yields nothing does not stop the collection; a substitute is tried where there is one, and
 * a false result tells that some main source failed.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// A file that cannot be opened gives an empty string, which the parsers treat like a file without
// the wanted keys.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data;
    char buffer[4096];
    // Files under /proc report no useful size, so reading goes on to the end, with a cap of 1 MiB.
    // The last block is usually short, hence gcount.
    while (in && data.size() < (1u << 20)) {
        in.read(buffer, sizeof buffer);
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return data;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Calls f(key, value) for each "key<sep>value" line.
template <typename F>
void ForEachLine(std::string_view text, char sep, F&& f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        std::size_t at = line.find(sep);
        if (at != std::string_view::npos) {
            if (f(Trim(line.substr(0, at)), Trim(line.substr(at + 1)))) return;
        }
        start = end + 1;
    }
}

// Reads the leading digits and ignores the unit: "16384 kB" gives 16. Fractions of a MiB are
// dropped, and outMiB is untouched on failure.
bool ParseKiB(std::string_view value, uint64_t& outMiB) {
    uint64_t kib = 0;
    std::size_t i = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Keeps kib * 10 + 9 within 64 bits, so no digit can make the next step wrap around.
        if (kib > (UINT64_MAX - 9) / 10) return false;
        kib = kib * 10 + static_cast<uint64_t>(value[i] - '0');
    }
    if (i == 0) return false;
    outMiB = kib / 1024;
    return true;
}

}  // namespace

std::string ParseCpuModel(std::string_view cpuinfo) {
    std::string result;
    std::string fallback;
    ForEachLine(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
        if (value.empty()) return false;
        if (key == "model name") {
            result = std::string(value);
            // The file repeats its block for each processor; the first model name is enough.
            return true;
        }
        // Keeps the first of these but scans on, because a "model name" further down takes
        // precedence.
        if (fallback.empty() && (key == "Hardware" || key == "Processor" || key == "cpu model" || key == "uarch"))
            fallback = std::string(value);
        return false;
    });
    return result.empty() ? fallback : result;
}

bool ParseMemInfo(std::string_view meminfo, uint64_t& totalMiB, uint64_t& availableMiB) {
    bool haveTotal = false, haveAvail = false;
    uint64_t total = 0, avail = 0;
    ForEachLine(meminfo, ':', [&](std::string_view key, std::string_view value) {
        if (key == "MemTotal") haveTotal = ParseKiB(value, total);
        else if (key == "MemAvailable") haveAvail = ParseKiB(value, avail);
        return haveTotal && haveAvail;
    });
    // Both values are required, and the outputs are set together or not at all.
    if (!haveTotal || !haveAvail) return false;
    totalMiB = total;
    availableMiB = avail;
    return true;
}

std::string ParseOsRelease(std::string_view osRelease) {
    std::string pretty, name;
    ForEachLine(osRelease, '=', [&](std::string_view key, std::string_view value) {
        // The length test keeps a lone quote from serving as both its opening and closing mark.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME") pretty = std::string(value);
        else if (key == "NAME") name = std::string(value);
        return false;
    });
    return pretty.empty() ? name : pretty;
}

std::string LanguageFromLocale(std::string_view locale) {
    // The cut comes before the comparison so that "C.UTF-8" is also recognised as "C" and gives no
    // language; "de_DE.UTF-8" gives "de_DE".
    std::size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    return std::string(locale);
}

bool ReadSystemInfo(SystemInfo& out) {
    // Clears values from an earlier call, so a field that cannot be filled shows its default.
    out = SystemInfo{};
    bool all = true;
    utsname uts{};
    const bool haveUts = uname(&uts) == 0;
    if (haveUts) out.kernel = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
    else all = false;

    out.processor = ParseCpuModel(ReadSmallFile("/proc/cpuinfo"));
    if (out.processor.empty()) {
        all = false;
        if (haveUts) out.processor = uts.machine;
    }

    std::string os = ParseOsRelease(ReadSmallFile("/etc/os-release"));
    if (os.empty()) os = ParseOsRelease(ReadSmallFile("/usr/lib/os-release"));
    if (os.empty()) {
        all = false;
        os = haveUts ? uts.sysname : "unknown";
    }
    out.osName = os;

    out.pointerBits = static_cast<int32_t>(sizeof(void*) * 8);
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; 0 then stands for an unknown count.
    out.logicalProcessors = cpus > 0 ? static_cast<uint32_t>(cpus) : 0;

    if (!ParseMemInfo(ReadSmallFile("/proc/meminfo"), out.totalMemoryMiB, out.availableMemoryMiB)) {
        all = false;
        long pages = sysconf(_SC_PHYS_PAGES), avail = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        // The product is in bytes and the shift turns it into MiB: 4194304 pages of 4096 bytes
        // give 16384. Widening before multiplying matters where long has 32 bits.
        if (pages > 0 && size > 0) out.totalMemoryMiB = static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) >> 20;
        if (avail > 0 && size > 0)
            out.availableMemoryMiB = static_cast<uint64_t>(avail) * static_cast<uint64_t>(size) >> 20;
    }

    // The first non-empty variable decides, even when it is "C" and leaves the language empty. A
    // missing locale does not affect the result.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && v[0]) {
            out.language = LanguageFromLocale(v);
            break;
        }
    }
    return all;
}

}  // namespace platform
