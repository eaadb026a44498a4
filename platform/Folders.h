// The folders of the program and of its user. Paths are UTF-8 with '/'
// separators and no trailing separator. Environment overrides are read on
// every call, so tests can point them at temporary folders.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable ("" when it cannot be found).
std::string ExecutableFolder();

// Program/data folder: the --data command-line option (see SetProgramFolderOverride),
// else the environment variable VEXOR_DATA, else the executable's folder.
std::string ProgramFolder();
// Set from the command line; an empty text removes the override.
void SetProgramFolderOverride(std::string_view folder);

// The user's documents folder: VEXOR_DOCUMENTS, else the XDG documents folder
// (XDG_DOCUMENTS_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, with $HOME expanded),
// else $HOME/Documents. "" when no home folder is known.
std::string DocumentsFolder();

// Per-user configuration: VEXOR_CONFIG, else $XDG_CONFIG_HOME/vexorqz, else
// $HOME/.config/vexorqz. "" when none can be named.
std::string ConfigFolder();

// Per-user state (logs when the program folder is read-only): VEXOR_STATE,
// else $XDG_STATE_HOME/vexorqz, else $HOME/.local/state/vexorqz.
std::string StateFolder();

// Folder for the single-instance lock: $XDG_RUNTIME_DIR/vexorqz when that is
// set, else the config folder.
std::string RuntimeFolder();

// Creates a folder and any missing parents (mode 0755 before umask).
// True when the folder exists afterwards.
bool CreateDirectories(std::string_view path);

// Joins two path parts with one '/'.
std::string JoinPath(std::string_view a, std::string_view b);

}  // namespace platform
