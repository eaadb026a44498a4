/*
 * Opens web addresses and documents with the desktop's programs and returns the number codes that
 * callers expect. A page number selects a setting name, the setting supplies the address, and the
 * address is checked before it goes to the installed opener or the platform. Documents go to their
 * own opener or the platform, after a full-screen window is minimised. Both opener pointers are
 * shared state that starts as null, which selects the platform.
 */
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

// Applies to platform results only; the code from an installed opener is returned to the caller
// unchanged.
int32_t ToShellCode(platform::ShellResult r) {
    switch (r) {
        case platform::ShellResult::Started: return kShellStarted;
        case platform::ShellResult::Rejected: return kShellFileNotFound;
        default: return kShellNoOpener;
    }
}

WebPageOpener g_opener = nullptr;
DocumentOpener g_documentOpener = nullptr;

}  // namespace

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
    const DocumentOpener previous = g_documentOpener;
    g_documentOpener = opener;
    return previous;
}

WebPageOpener SetWebPageOpener(WebPageOpener opener) {
    const WebPageOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

int32_t OpenWebAddressSetting(const char* setting) {
    if (!setting || !*setting) return kShellFileNotFound;
    std::string url;
    if (!ReadRegistryString(setting, url) || url.empty()) {
        GetErrLog().Writef("no web address in the setting %s\n", setting);
        return kShellFileNotFound;
    }
    // Checked before the opener is chosen, so an installed opener also receives only accepted
    // addresses.
    if (!platform::IsAcceptableWebAddress(url)) {
        GetErrLog().Writef("the setting %s holds no acceptable web address\n", setting);
        return kShellFileNotFound;
    }
    if (g_opener) return g_opener(url.c_str());
    return ToShellCode(platform::OpenWebPage(url));
}

int32_t OpenWebPage(int32_t page) {
    if (page < 1 || page > 2) return kShellFileNotFound;
    return OpenWebAddressSetting(kPageSettings[page - 1]);
}


int32_t OpenDocumentWithShell(const char* path) {
    if (!path || !*path) return kShellFileNotFound;
    if (platform::IWindow* w = GetMainWindow()) {
        // Minimising a full-screen window gives the desktop its own mode back;
        // restoring the window returns to full screen.
        if (w->Mode() == platform::ScreenMode::FullScreen) w->Minimize();
    }
    const std::string native = ToNativePath(path);
    if (g_documentOpener) {
        if (!platform::IsAcceptableDocument(native, nullptr)) return kShellFileNotFound;
        // The text belongs to the local string, so an opener that needs it after returning must
        // copy it.
        return g_documentOpener(native.c_str());
    }
    return ToShellCode(platform::OpenDocument(native));
}
