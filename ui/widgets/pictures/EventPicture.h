// Event pictures: ten full-screen pictures that mark moments of the strategic game
// (a completed research, a new officer, a deserter and the like). A picture fades in
// over the screen, waits for a click, a key or two seconds, and fades out again. The
// caller holds the picture (its sprite and surface) across the calls.
#pragma once

#include <cstdint>

#include "graphics/sprite/Sprite.h"
#include "ui/PictureService.h"

class CVexorSurface;

inline constexpr int32_t kEventPictureResources[kEventPictureKinds] = {1358, 1359, 1360, 1363, 1364,
                                                                      1365, 1356, 1371, 1373, 1556};
inline constexpr int32_t kEventPicturePriority = 0x10000FFF;
inline constexpr uint32_t kEventPictureWaitMs = 2000;

// One shown picture: its sprite and the surface it was decoded into.
struct EventPicture {
    CVexorSprite sprite;
    CVexorSurface* surface = nullptr;
    EventPicture() = default;
    EventPicture(const EventPicture&) = delete;
    EventPicture& operator=(const EventPicture&) = delete;
    ~EventPicture();
    bool Shown() const { return surface != nullptr; }
};

// The picture resource of a kind, -1 outside 0-9.
int32_t EventPictureResource(int32_t kind);
// The whole sequence: fade in, wait (for the buttons' release, a click or key or 2000
// ms, the release again), fade out. A kind outside 0-9 or a missing picture shows
// nothing and does not wait (the missing picture is logged). A shown picture fades
// out first. Every loop ends when the program quits.
void ShowEventPicture(int32_t kind, EventPicture& picture);
// The first half: the picture fades in and stays. False when nothing is shown.
bool FadeInEventPicture(int32_t kind, EventPicture& picture);
// Fades a shown picture out and frees it.
void FadeOutEventPicture(EventPicture& picture);

// The picture service over the event pictures (the plan card stays headless until the
// command dialogs show it).
class CWindowPictureService final : public IPictureService {
public:
    void ShowEventPicture(int kind) override;
    void FadeInEventPicture(int kind) override;
    void FadeOutEventPicture() override;
    void ShowPlanCard(int) override {}
    void RemovePlanCard() override {}
    const EventPicture& Picture() const { return picture_; }

private:
    EventPicture picture_;
};
