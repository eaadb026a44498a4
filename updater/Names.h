// The one checker for every name an update package carries.
//
// A record name is relative to the install folder: '\' and '/' separate its
// parts; it may not be empty, absolute ('/' or '\' first, or a drive letter
// "C:"), hold a ".." part or a control byte, be longer than 259 bytes, or lie
// inside the journal folder. Names that must be bare (the install-info and
// program file names) hold no separator at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileOps.h"

namespace updater {

inline constexpr std::string_view kJournalFolderName = ".renovix-journal";

bool IsAcceptableRelativeName(std::string_view name);
bool IsBareName(std::string_view name);
// Splits a name into its parts (Shift-JIS double-byte characters kept whole);
// empty and "." parts are dropped.
std::vector<std::string> SplitNameParts(std::string_view name);

// Resolves an acceptable record name under the install folder: existing parts
// are matched on disk (exactly, else ignoring ASCII letter case), missing ones
// keep their spelling. Returns 0, EPERM for a refused name or a symbolic link
// on the way (the last part included), or the errno of a failed look-up.
int ResolveInstallName(platform::FileOps& files, const std::string& installFolder, std::string_view name,
                       std::string& native);

}  // namespace updater
