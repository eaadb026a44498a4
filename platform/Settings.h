// The settings store: named values of three kinds (32-bit number, text, bytes),
// the counterpart of a registry key such as "Software\Marbledun\VexorQZ".
//
// One key is one small text file, one value per line:
//     WindowSizeX=dword:1280
//     DisplayName=string:DISPLAY\x01   (backslash escapes for '\\' and control bytes)
//     TData=binary:0a1b2c3d4e5f6071
// Names match without regard to ASCII case (as registry value names do) and keep
// the case they were first written with. Every read loads the file afresh; every
// write rewrites it through a temporary file and a rename, so readers never see
// half a file. A damaged file or line reads as absent values and never fails a
// read; lines this code does not understand are kept as they are on rewrite.
// All members are safe to call from several threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class SettingKind : uint8_t { Dword, String, Binary };

class SettingsStore {
public:
    // A store kept in the given file (created on the first write, with its folders).
    explicit SettingsStore(std::string filePath);

    // The store of a registry-style key ("Software\Marbledun\VexorQZ") under
    // ConfigFolder()/registry/, e.g. .../registry/Software/Marbledun/VexorQZ.txt.
    static SettingsStore ForKey(std::string_view keyPath);

    // Reads return false when the value is absent, of another kind or damaged;
    // `out` is then left unchanged.
    bool ReadDword(std::string_view name, uint32_t& out) const;
    bool ReadString(std::string_view name, std::string& out) const;
    bool ReadBinary(std::string_view name, std::vector<uint8_t>& out) const;
    std::optional<SettingKind> KindOf(std::string_view name) const;

    // Writes return false when the name is not acceptable (empty, longer than
    // 255 bytes, or holding '=', '#' at its start, control bytes) or when the
    // file cannot be written. A value of another kind under the same name is replaced.
    bool WriteDword(std::string_view name, uint32_t value);
    bool WriteString(std::string_view name, std::string_view value);
    bool WriteBinary(std::string_view name, std::span<const uint8_t> value);
    // Removes a value; true when it is absent afterwards.
    bool Delete(std::string_view name);

    const std::string& FilePath() const { return path_; }

    // Largest file the store reads; a longer file reads as empty.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // Longest text or byte value accepted.
    static constexpr std::size_t kMaxValueBytes = 64u << 10;

private:
    std::string path_;
};

// The program's own key "Software\Marbledun\VexorQZ" (window, sound, movie and
// online settings all live there).
inline constexpr std::string_view kProgramSettingsKey = "Software\\Marbledun\\VexorQZ";
SettingsStore ProgramSettings();

}  // namespace platform
