#include "platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Folders.h"

namespace platform {
namespace {

// One process-wide lock: every store's read-modify-write is short.
std::mutex g_storeMutex;
std::atomic<uint32_t> g_tempCounter{0};

constexpr std::string_view kDwordTag = "dword:";
constexpr std::string_view kStringTag = "string:";
constexpr std::string_view kBinaryTag = "binary:";

struct Line {
    std::string raw;       // the line as read (without its newline)
    std::string name;      // empty: not a value line (comment or damaged beyond a name)
    bool valid = false;    // value decoded
    SettingKind kind = SettingKind::Dword;
    std::string value;     // decoded bytes (dword: 4 bytes little-endian)
};

struct FileImage {
    std::vector<Line> lines;
    bool oversize = false;
};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool AcceptableName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '#') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '=') return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool DecodeDword(std::string_view text, uint32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool DecodeString(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // must have been escaped
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 2 >= text.size()) return false;
                int hi = HexDigit(text[i + 1]);
                int lo = HexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return out.size() <= SettingsStore::kMaxValueBytes;
}

std::string EncodeString(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

bool DecodeBinary(std::string_view text, std::string& out) {
    if (text.size() % 2 != 0 || text.size() / 2 > SettingsStore::kMaxValueBytes) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]);
        int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

std::string EncodeBinary(std::span<const uint8_t> value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size() * 2);
    for (uint8_t b : value) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

Line ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::string_view text = line.raw;
    if (text.empty() || text.front() == '#') return line;
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return line;
    std::string_view name = text.substr(0, eq);
    if (!AcceptableName(name)) return line;
    line.name = std::string(name);
    std::string_view rest = text.substr(eq + 1);
    if (rest.substr(0, kDwordTag.size()) == kDwordTag) {
        uint32_t v = 0;
        if (DecodeDword(rest.substr(kDwordTag.size()), v)) {
            line.kind = SettingKind::Dword;
            line.value.assign(reinterpret_cast<const char*>(&v), sizeof v);
            line.valid = true;
        }
    } else if (rest.substr(0, kStringTag.size()) == kStringTag) {
        line.kind = SettingKind::String;
        line.valid = DecodeString(rest.substr(kStringTag.size()), line.value);
    } else if (rest.substr(0, kBinaryTag.size()) == kBinaryTag) {
        line.kind = SettingKind::Binary;
        line.valid = DecodeBinary(rest.substr(kBinaryTag.size()), line.value);
    }
    return line;
}

FileImage LoadFile(const std::string& path) {
    FileImage image;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return image;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return image;
    }
    if (static_cast<uint64_t>(st.st_size) > SettingsStore::kMaxFileBytes) {
        close(fd);
        image.oversize = true;
        return image;
    }
    std::string data;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > SettingsStore::kMaxFileBytes) {  // grew while reading
            close(fd);
            image.oversize = true;
            return image;
        }
    }
    close(fd);
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t nl = data.find('\n', start);
        std::size_t end = nl == std::string::npos ? data.size() : nl;
        std::string raw = data.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.find('\0') != std::string::npos) {
            Line damaged;
            damaged.raw = std::move(raw);
            image.lines.push_back(std::move(damaged));
        } else {
            image.lines.push_back(ParseLine(std::move(raw)));
        }
        start = end + 1;
    }
    return image;
}

// The line that decides a name: the last one that carries it.
const Line* FindValue(const FileImage& image, std::string_view name) {
    const Line* found = nullptr;
    for (const Line& line : image.lines)
        if (!line.name.empty() && SameName(line.name, name)) found = &line;
    return found;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool SaveFile(const std::string& path, const FileImage& image) {
    std::string parent = ParentFolder(path);
    if (!parent.empty() && !CreateDirectories(parent)) return false;
    if (image.oversize) {
        // Keep the unreadable file aside rather than silently dropping it.
        std::string aside = path + ".bad";
        std::rename(path.c_str(), aside.c_str());
    }
    std::string data = "# VexorQZ settings: name=dword:N | name=string:TEXT | name=binary:HEX\n";
    bool first = true;
    for (const Line& line : image.lines) {
        if (first && line.raw == std::string_view(data).substr(0, data.size() - 1)) {
            first = false;
            continue;  // our own header, written again above
        }
        first = false;
        data += line.raw;
        data += '\n';
    }
    std::string temp = path + ".tmp." + std::to_string(getpid()) + "." +
                       std::to_string(g_tempCounter.fetch_add(1, std::memory_order_relaxed));
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// Replaces every line of `name` by `newRaw` at the place of the first one
// (appends when there is none); an empty newRaw only removes.
void ReplaceValue(FileImage& image, std::string_view name, std::string newRaw) {
    std::vector<Line> out;
    out.reserve(image.lines.size() + 1);
    bool placed = false;
    for (Line& line : image.lines) {
        if (!line.name.empty() && SameName(line.name, name)) {
            if (!placed && !newRaw.empty()) out.push_back(ParseLine(newRaw));
            placed = true;
            continue;
        }
        out.push_back(std::move(line));
    }
    if (!placed && !newRaw.empty()) out.push_back(ParseLine(std::move(newRaw)));
    image.lines = std::move(out);
}

// Name as written before (keeps the first writer's case), else as given.
std::string StoredName(const FileImage& image, std::string_view name) {
    for (const Line& line : image.lines)
        if (!line.name.empty() && SameName(line.name, name)) return line.name;
    return std::string(name);
}

std::string SanitiseComponent(std::string_view part) {
    std::string out;
    for (char c : part) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-' || c == ' ';
        out += ok ? c : '_';
    }
    if (out == "." || out == "..") out = "_";
    return out;
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : path_(std::move(filePath)) {}

SettingsStore SettingsStore::ForKey(std::string_view keyPath) {
    std::string folder = ConfigFolder();
    if (folder.empty()) folder = "vexorqz-config";
    std::string path = JoinPath(folder, "registry");
    std::size_t start = 0;
    std::string last;
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = keyPath.size();
        std::string_view part = keyPath.substr(start, end - start);
        if (!part.empty()) {
            if (!last.empty()) path = JoinPath(path, last);
            last = SanitiseComponent(part);
        }
        start = end + 1;
    }
    if (last.empty()) last = "default";
    return SettingsStore(JoinPath(path, last + ".txt"));
}

bool SettingsStore::ReadDword(std::string_view name, uint32_t& out) const {
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    const Line* line = FindValue(image, name);
    if (!line || !line->valid || line->kind != SettingKind::Dword || line->value.size() != 4) return false;
    uint32_t v;
    std::memcpy(&v, line->value.data(), sizeof v);
    out = v;
    return true;
}

bool SettingsStore::ReadString(std::string_view name, std::string& out) const {
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    const Line* line = FindValue(image, name);
    if (!line || !line->valid || line->kind != SettingKind::String) return false;
    out = line->value;
    return true;
}

bool SettingsStore::ReadBinary(std::string_view name, std::vector<uint8_t>& out) const {
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    const Line* line = FindValue(image, name);
    if (!line || !line->valid || line->kind != SettingKind::Binary) return false;
    out.assign(line->value.begin(), line->value.end());
    return true;
}

std::optional<SettingKind> SettingsStore::KindOf(std::string_view name) const {
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    const Line* line = FindValue(image, name);
    if (!line || !line->valid) return std::nullopt;
    return line->kind;
}

bool SettingsStore::WriteDword(std::string_view name, uint32_t value) {
    if (!AcceptableName(name)) return false;
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    std::string raw = StoredName(image, name) + "=" + std::string(kDwordTag) + std::to_string(value);
    ReplaceValue(image, name, std::move(raw));
    return SaveFile(path_, image);
}

bool SettingsStore::WriteString(std::string_view name, std::string_view value) {
    if (!AcceptableName(name) || value.size() > kMaxValueBytes) return false;
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    std::string raw = StoredName(image, name) + "=" + std::string(kStringTag) + EncodeString(value);
    ReplaceValue(image, name, std::move(raw));
    return SaveFile(path_, image);
}

bool SettingsStore::WriteBinary(std::string_view name, std::span<const uint8_t> value) {
    if (!AcceptableName(name) || value.size() > kMaxValueBytes) return false;
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    std::string raw = StoredName(image, name) + "=" + std::string(kBinaryTag) + EncodeBinary(value);
    ReplaceValue(image, name, std::move(raw));
    return SaveFile(path_, image);
}

bool SettingsStore::Delete(std::string_view name) {
    std::lock_guard lock(g_storeMutex);
    FileImage image = LoadFile(path_);
    if (!FindValue(image, name)) return true;
    ReplaceValue(image, name, std::string());
    return SaveFile(path_, image);
}

SettingsStore ProgramSettings() { return SettingsStore::ForKey(kProgramSettingsKey); }

}  // namespace platform
