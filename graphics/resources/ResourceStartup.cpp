#include "graphics/resources/ResourceStartup.h"

#include "engine/MemoryAllocator.h"
#include "frame/Startup.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "graphics/resources/TextureLoader.h"

bool StartResourceArchives() { return OpenResourceArchiveManager(); }
bool StartImageSets() { return InitImageSetManager(); }
bool StartPreloadCache() { return InitPreloadCache(); }

bool StartTextServices() {
    const bool store = InitMessageStore();
    LoadBitmapFont();  // logs its own failure
    return store;
}

namespace {

struct PlaceholderTitle {
    CVexorSurface surface;
    CVexorSprite sprite;
    bool shown = false;
};

PlaceholderTitle& Title() {
    static PlaceholderTitle title;
    return title;
}

}  // namespace

bool ShowPlaceholderTitle(CVexorDisplayManager* display) {
    if (!display) display = GetDisplayManager();
    if (!display || !display->CurrentScreen()) return false;
    HidePlaceholderTitle();
    PlaceholderTitle& t = Title();
    if (!t.surface.Create(display->Width(), display->Height(), &zngl::GetDefaultAllocator())) return false;
    DrawPlaceholderTitle(&t.surface);
    if (!t.sprite.Create(&t.surface, 0, nullptr, kSpriteOpCopy) || !t.sprite.AddToScreen(display->CurrentScreen())) {
        t.surface.Destroy();
        return false;
    }
    t.shown = true;
    return true;
}

void HidePlaceholderTitle() {
    PlaceholderTitle& t = Title();
    if (!t.shown) return;
    t.sprite.RemoveFromScreen();
    t.sprite.SetSurface(nullptr);
    t.surface.Destroy();
    t.shown = false;
}

void StopResourceServices() {
    HidePlaceholderTitle();
    UnloadBitmapFont();
    ShutdownMessageStore();
    ShutdownPreloadCache();
    ShutdownImageSetManager();
    CloseResourceArchiveManager();
}

void InstallResourceStartupSteps() {
    SetStartupStep(StartupStep::ResourceArchives, [](void*) { return StartResourceArchives(); }, nullptr);
    SetStartupStep(StartupStep::ImageSets, [](void*) { return StartImageSets(); }, nullptr);
    SetStartupStep(StartupStep::PreloadCache, [](void*) { return StartPreloadCache(); }, nullptr);
    SetStartupStep(StartupStep::MessageStore, [](void*) { return StartTextServices(); }, nullptr);
}

bool DrawPlaceholderTitle(CVexorSurface* target) {
    if (!target || !target->pixels) return false;
    const int w = target->width, h = target->height;
    const bool picture = LoadPictureOver(498, *target) == 1;
    if (!picture) target->Clear();

    // A framed panel in the middle with the title, the menu and the greeting.
    const int pw = 560, ph = 300;
    const int px = (w - pw) / 2, py = (h - ph) / 2;
    if (LoadImageSet(53)) {
        DrawWindowFrame(target, {px, py, pw, ph});
        ReleaseImageSet(53);
    }
    CTextArea area;
    area.InitOnSurface(target);
    area.SetClipRect({px + 20, py + 16, pw - 40, ph - 32});
    MessageRequest request;
    area.ApplyTextStyle(6);
    area.SetFontSize(1);
    request.Init(5000);
    area.DrawTextAt(0, 0, GetMessageText(request));
    area.ApplyTextStyle(0);
    area.SetFontSize(0);
    for (int i = 0; i < 4; ++i) {
        request.Init(5001 + i);
        area.ApplyTextStyle(i == 0 ? 30 : 0);
        area.DrawTextAt(20, 48 + 28 * i, GetMessageText(request));
    }
    area.ApplyTextStyle(2);
    area.SetLineSpacing(4);
    request.Init(5006);
    area.DrawTextAt(0, 180, GetMessageText(request));
    MarkSurfaceWritten(*target);
    return picture;
}
