#include "frame/system/Shell.h"

#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "platform/Shell.h"
#include "platform/Window.h"

#include <string>

namespace {

constexpr const char* kPageSettings[] = {"WebPage1", "WebPage2"};
WebPageOpenerFn g_webOpener = nullptr;

int32_t ToShellCode(platform::ShellResult r) {
    switch (r) {
        case platform::ShellResult::Started: return kShellStarted;
        case platform::ShellResult::Rejected: return kShellFileNotFound;
        default: return kShellNoOpener;
    }
}

}  // namespace

int32_t OpenWebPage(int32_t page) {
    if (page < 1 || page > 2) return kShellFileNotFound;
    std::string url;
    if (!ReadRegistryString(kPageSettings[page - 1], url) || url.empty()) {
        GetErrLog().Writef("web page %d has no address (setting %s)\n", page, kPageSettings[page - 1]);
        return kShellFileNotFound;
    }
    if (!platform::IsAcceptableWebAddress(url)) {
        GetErrLog().Writef("web page %d has an address that is not opened (setting %s)\n", page, kPageSettings[page - 1]);
        return kShellFileNotFound;
    }
    if (g_webOpener) return g_webOpener(url.c_str());
    return ToShellCode(platform::OpenWebPage(url));
}

WebPageOpenerFn SetWebPageOpener(WebPageOpenerFn fn) {
    const WebPageOpenerFn previous = g_webOpener;
    g_webOpener = fn;
    return previous;
}

int32_t OpenDocumentWithShell(const char* path) {
    if (!path || !*path) return kShellFileNotFound;
    if (platform::IWindow* w = GetMainWindow()) {
        // Minimising a full-screen window gives the desktop its own mode back;
        // restoring the window returns to full screen.
        if (w->Mode() == platform::ScreenMode::FullScreen) w->Minimize();
    }
    return ToShellCode(platform::OpenDocument(ToNativePath(path)));
}
