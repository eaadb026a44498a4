/*
 * Forwards the rules' picture calls to the installed service, or to a static headless one while
 * none is installed. The service pointer is not owned here, so whoever installs a service must put
 * another or null back before destroying it.
 */
#include "ui/PictureService.h"

namespace {
CHeadlessPictureService g_headlessPictures;
IPictureService* g_pictures = nullptr;
bool IsEventPicture(int kind) { return kind >= 0 && kind < kEventPictureKinds; }
}  // namespace

IPictureService& GetPictureService() { return g_pictures ? *g_pictures : g_headlessPictures; }

IPictureService* SetPictureService(IPictureService* service) {
    IPictureService* old = g_pictures;
    g_pictures = service;
    return old;
}

void ShowEventPicture(int kind) {
    // Kind 10 or -1 stops here, before any service sees it.
    if (IsEventPicture(kind)) GetPictureService().ShowEventPicture(kind);
}
void FadeInEventPicture(int kind) {
    if (IsEventPicture(kind)) GetPictureService().FadeInEventPicture(kind);
}
void FadeOutEventPicture() { GetPictureService().FadeOutEventPicture(); }
void ShowPlanCard(int plan) { GetPictureService().ShowPlanCard(plan); }
void RemovePlanCard() { GetPictureService().RemovePlanCard(); }
