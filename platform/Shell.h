// Opening a web page or a document with the desktop's default application.
// The address goes to the opener (xdg-open, or the program named by the
// environment variable VEXOR_OPENER) as one argument of a directly started
// process; no shell ever sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class ShellResult : uint8_t {
    Started,   // the opener process was started
    Rejected,  // not an acceptable address or path
    Failed,    // the opener could not be started
};

// An absolute http:// or https:// address with a host: printable ASCII only
// (no spaces, quotes, backslashes or control bytes), at most 2048 bytes.
bool IsAcceptableWebAddress(std::string_view url);
// An existing regular file; returns its absolute path in *absolute.
bool IsAcceptableDocument(std::string_view path, std::string* absolute);

ShellResult OpenWebPage(std::string_view url);
ShellResult OpenDocument(std::string_view path);

// The opener program: VEXOR_OPENER when set, else "xdg-open".
std::string OpenerProgram();

}  // namespace platform
