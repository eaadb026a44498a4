// The updater's command line. A word starting with "-" is a switch ("/" starts
// a path here): "-w" work folder, "-i" install-info file, "-a" arguments for the
// restarted game, in either letter case. The value is the rest of the word
// after a ":" or "=" directly after the letter, or the next word when the rest
// is empty; double quotes at both ends are trimmed; a later switch replaces an
// earlier one; a plain word is the work folder. Words starting with "--" are
// the program's own options; other switches are ignored.
#pragma once

#include <string>
#include <vector>

namespace renovix {

struct CommandLine {
    std::string workFolder;
    std::string installInfoPath;
    std::string restartArguments;
    bool headless = false;
    std::string dataFolder;
    int answer = -1;  // --answer=yes (1) / no (0); -1 not given
    bool allowUnsigned = false;
    std::string screenshot;
    bool help = false;
    std::string error;  // not empty: a bad command line
};

CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Splits a text into words at blanks; double quotes group; nothing else is special.
std::vector<std::string> SplitArguments(const std::string& text);

}  // namespace renovix
