// Web pages and documents opened with the desktop's programs.
#pragma once

#include <cstdint>

// Results follow the shell convention the callers know: above 32 = started.
inline constexpr int32_t kShellStarted = 42;
inline constexpr int32_t kShellFileNotFound = 2;   // rejected address or missing file
inline constexpr int32_t kShellNoOpener = 31;      // the opener could not be started

// Opens page 1 or 2 of the program's web-page table in the default browser.
// The addresses are the settings "WebPage1" and "WebPage2" (text); a missing
// or unacceptable address opens nothing. Returns the shell result.
int32_t OpenWebPage(int32_t page);
// Opens the web address kept in the text setting `setting` the same way (an absent, empty or
// unacceptable address opens nothing). Returns the shell result.
int32_t OpenWebAddressSetting(const char* setting);
// Where accepted web addresses go: null, the desktop's browser. Tests install a recording
// opener; returns the previous one.
using WebPageOpener = int32_t (*)(const char* url);
WebPageOpener SetWebPageOpener(WebPageOpener opener);
// When the game runs full screen, minimises the window first (the desktop gets
// its own display mode back); then opens the file (a built game path or a native path) with its
// default program. Returns the shell result.
int32_t OpenDocumentWithShell(const char* path);
// Where documents go (the native path of an existing file): null, the desktop's program. Tests
// install a recording opener; returns the previous one.
using DocumentOpener = int32_t (*)(const char* nativePath);
DocumentOpener SetDocumentOpener(DocumentOpener opener);
