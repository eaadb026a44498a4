// The one checker for every name an update package carries.
//
// Names inside a package are Shift-JIS, like every text of the patch data. A
// name is first decoded to UTF-8 (the form file names have on this system); a
// name that does not decode, or holds a control character, is refused. Every
// other check is made on the decoded text, so the second byte of a double-byte
// character can never pass for a separator and a byte that only looks like a
// separator in another encoding never splits a name:
//
// A record name is relative to the install folder: '\' and '/' separate its
// parts; it may not be empty, absolute ('/' or '\' first, or a drive letter
// "C:"), hold an empty, "." or ".." part, be longer than 259 bytes (as
// stored), or lie inside the journal folder. Names that must be bare (the
// install-info and program file names, a delta's own name) are one part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileOps.h"

namespace updater {

inline constexpr std::string_view kJournalFolderName = ".renovix-journal";

// Decodes a package name to UTF-8: false for an empty, overlong or
// undecodable name or one holding a control character.
bool DecodePackageName(std::string_view sjis, std::string& utf8);
// Splits a decoded name into its parts and checks them as above.
bool SplitRelativeName(std::string_view utf8, std::vector<std::string>& parts);
// Both steps: the decoded parts of an acceptable record name.
bool DecodeRelativeName(std::string_view sjis, std::vector<std::string>& parts);

bool IsAcceptableRelativeName(std::string_view sjis);
bool IsBareName(std::string_view sjis);
// A decoded name that is one acceptable part.
bool IsBareUtf8Name(std::string_view utf8);
// The decoded parts joined with '/' (for the log and messages); "" when refused.
std::string DisplayName(std::string_view sjis);

// Resolves a record name under the install folder, one decoded part after
// the other: a part that exists is taken as it is on disk (exactly, else the
// first name in byte order that differs only in ASCII letter case), a missing
// one and all after it keep their spelling. No existing part may be a
// symbolic link (the last one included) and every existing part before the
// last must be a folder. Returns 0, EPERM for a refused name or a link on the
// way, ENOTDIR, or the errno of a failed look-up.
int ResolveInstallName(platform::FileOps& files, const std::string& installFolder, std::string_view sjis,
                       std::string& native);

}  // namespace updater
