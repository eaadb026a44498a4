/*
 * Supplies the city fanfare's presentation and the message window's pictures. Message pictures are
 * copied from the face cache into one shared holder, made on first use and kept until the stop, so
 * each new picture replaces the one handed out before.
 */
#include "app/ProgramPresentations.h"

#include "engine/System.h"
#include "frame/FrameStep.h"
#include "graphics/Surface.h"
#include "ui/PictureService.h"
#include "ui/details/ItemDetails.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

CVexorSurface* g_messagePicture = nullptr;  // the holder the provider hands out
bool g_started = false;
CityTechPresentation g_previousFanfare;

void ShowFanfarePicture(int32_t kind) { FadeInEventPicture(kind); }
void RemoveFanfarePicture() { FadeOutEventPicture(); }
void RunFanfareFrames(int32_t ms) {
    // The check must come before the cast: -1 would become 4294967295 milliseconds.
    if (ms > 0) RunFramesFor(static_cast<uint32_t>(ms));
}

CVexorSurface* MessagePictureHolder() {
    if (g_messagePicture) return g_messagePicture;
    CVexorSurface* s = NewSurface(&zngl::SystemAllocator());
    if (!s) return nullptr;
    if (!s->Create(kMessagePictureWidth, kMessagePictureHeight, &zngl::SystemAllocator())) {
        DeleteSurface(s);
        return nullptr;
    }
    g_messagePicture = s;
    return s;
}

}  // namespace

CityTechPresentation ProgramCityTechPresentation() {
    return CityTechPresentation{&ShowFanfarePicture, &RemoveFanfarePicture, &RunFanfareFrames};
}

bool ProgramMessagePicture(void*, int32_t picture, CVexorSurface** surface, VxRect* rect) {
    if (!surface || !rect || picture < 0 || picture >= kMessagePictureCount) return false;
    FacePicture face;
    if (!LoadFacePicture(picture, kItemPictureVariant, &face) || !face.surface) return false;
    // A bank's empty place holds a 1 x 1 picture: that is no picture either.
    if (face.rect.w <= 1 || face.rect.h <= 1) return false;
    CVexorSurface* holder = MessagePictureHolder();
    if (!holder) return false;
    // The holder still has the last picture in it, and a smaller one would leave its edges
    // showing.
    holder->Clear();
    const int32_t w = face.rect.w < kMessagePictureWidth ? face.rect.w : kMessagePictureWidth;
    const int32_t h = face.rect.h < kMessagePictureHeight - kMessagePictureTop ? face.rect.h
                                                                               : kMessagePictureHeight - kMessagePictureTop;
    // A 200 x 300 picture lands at x = (360 - 200) / 2 = 80. One of 400 x 500 is cut to 360 x 416,
    // keeping its top left part, and lands at x = 0.
    holder->Copy(face.surface, {face.rect.x, face.rect.y, w, h}, (kMessagePictureWidth - w) / 2, kMessagePictureTop);
    MarkSurfaceWritten(*holder);
    *surface = holder;
    *rect = {0, 0, kMessagePictureWidth, kMessagePictureHeight};
    return true;
}

void StartProgramPresentations() {
    // A second start would otherwise store this program's own fanfare as the previous one.
    if (g_started) return;
    g_started = true;
    g_previousFanfare = SetCityTechPresentation(ProgramCityTechPresentation());
    SetMessagePictureProvider(&ProgramMessagePicture, nullptr);
}

void StopProgramPresentations() {
    if (!g_started) return;
    g_started = false;
    // The provider is taken out before its holder is deleted; clearing the pointer afterwards lets
    // a later start make a new holder.
    SetMessagePictureProvider(nullptr, nullptr);
    SetCityTechPresentation(g_previousFanfare);
    DeleteSurface(g_messagePicture);
    g_messagePicture = nullptr;
}
