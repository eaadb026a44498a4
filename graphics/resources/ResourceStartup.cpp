/*
 * Thin adapters that tie the resource services to the frame's start-up sequence: each start
 * function passes on the success flag of what it starts, and one stop function tears it all down,
 * the archive manager last.
 */
#include "graphics/resources/ResourceStartup.h"

#include "frame/Startup.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"

bool StartResourceArchives() { return OpenResourceArchiveManager(); }
bool StartImageSets() { return InitImageSetManager(); }
bool StartPreloadCache() { return InitPreloadCache(); }

bool StartTextServices() {
    // Kept in a local so that the font is loaded even when the store did not start.
    const bool store = InitMessageStore();
    LoadBitmapFont();  // logs its own failure
    return store;
}

void StopResourceServices() {
    UnloadBitmapFont();
    ShutdownMessageStore();
    ShutdownPreloadCache();
    ShutdownImageSetManager();
    CloseResourceArchiveManager();
}

void InstallResourceStartupSteps() {
    // The captureless lambdas drop the callback's context argument, which is registered as null.
    SetStartupStep(StartupStep::ResourceArchives, [](void*) { return StartResourceArchives(); }, nullptr);
    SetStartupStep(StartupStep::ImageSets, [](void*) { return StartImageSets(); }, nullptr);
    SetStartupStep(StartupStep::PreloadCache, [](void*) { return StartPreloadCache(); }, nullptr);
    SetStartupStep(StartupStep::MessageStore, [](void*) { return StartTextServices(); }, nullptr);
}
