// Event source ids and names. Each event source is a pair of files with one
// name: "E", a kind letter of "CFNKSP", then hexadecimal digits, with the
// extensions SEH (the events) and SES (the scene scripts), in "QZ\event\" under
// the program folder or the user data folder.
//
// Id layout (unsigned 32 bits): bits 24-31 the source kind 0-5 ("C" "F" "N" "K"
// "S" "P"), bits 20-23 the scenario digit (15 = every scenario); kind 0: bits
// 0-19 the serial; kinds 1-5: bits 8-19 the group and bits 0-7 the serial.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kNoEventFile = 0xFFFFFFFFu;
// Ids from here on have no name (kind above 5).
inline constexpr uint32_t kEventFileIdEnd = 0x6000000u;
inline constexpr const char* kEventFolder = "QZ\\event\\";

// The id a file name gives, kNoEventFile when the second character is not a
// kind letter (either case). The digits are read from the third character up
// to the extension dot; missing digits count as 0, a character that is not a
// digit or letter counts as 0, a letter as its place in the alphabet plus 10.
uint32_t ParseEventFileName(std::string_view name);
// "E", the letter and the upper-case digits; false (and "E_") for an id
// without a name.
bool BuildEventFileName(uint32_t id, std::string& out);
// The serial number (0 for ids without a name). Variant 0 files are read from
// the program folder, others from the user data folder.
uint32_t GetEventFileVariant(uint32_t id);
int EventFilePathKind(uint32_t id);
// "QZ\event\" + name + "." + extension; false when the name cannot be built.
bool BuildEventFilePath(uint32_t id, const char* extension, std::string& out);
// The search pattern of one source kind: "QZ\event\E" + letter + "?" then, for
// kind 5 (and kinds 1-4 with a selector other than -1), the selector as three
// digits and "*"; otherwise "*"; then "." + extension.
std::string BuildEventFilePattern(int kind, const char* extension, int32_t selector);

// Every event source found in both folders, highest id first, each id once
// (a file found in both folders is one source; its folder follows from the id).
// Kind 5 sources are searched with the selector, kinds 1-4 with none.
std::vector<uint32_t> FindEventFiles(int32_t selector);
