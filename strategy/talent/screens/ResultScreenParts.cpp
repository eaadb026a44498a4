/*
 * Builds the sprites the talent result screens are put together from, and draws a plain plate
 * where a picture cannot be had. Each maker places its sprite in display coordinates but draws in
 * the surface's own, starting at (0, 0). The two picture makers fall back to DrawStandIn after
 * LogMissing has noted the gap, so a screen can go on without its images.
 */
#include "strategy/talent/screens/ResultScreenParts.h"

#include <set>
#include <utility>

#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace talentscreen {

namespace {

constexpr uint32_t kStandInEdge = 0xff8090a0u;
constexpr uint32_t kStandInPlate = 0xff202830u;

// A missing picture is logged once per screen and id.
void LogMissing(const char* who, int32_t image) {
    // The set lives as long as the program, so opening a screen again does not repeat its line.
    // The name is stored as a string, so equal names match by text and not by address.
    static std::set<std::pair<std::string, int32_t>> logged;
    if (logged.insert({who, image}).second)
        GetErrLog().Writef("%s: picture %d missing; a plain stand-in is shown\n", who, image);
}

void DrawStandIn(CVexorSurface& s, const char* label, bool filled = true) {
    // The edge colour fills everything first and the inner fill then leaves a rim one pixel wide:
    // a 240 x 200 plate keeps 238 x 198 inside.
    s.FillRect({0, 0, s.width, s.height}, kStandInEdge, 0);
    s.FillRect({1, 1, s.width - 2, s.height - 2}, filled ? kStandInPlate : 0u, 0);
    if (label && *label) {
        CTextArea area;
        area.InitOnSurface(&s);
        area.SetClipRect({0, 0, s.width, s.height});
        area.SetFontSize(0);
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, label, 2);
    }
    MarkSurfaceWritten(s);
}

}  // namespace

// Text longer than size is cut by the clip, not wrapped or shrunk by this code.
bool MakeTextSprite(CFontSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, CView* parent, const std::string& text, int style, int placement) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent)) return false;
    CTextArea area;
    area.InitOnSurface(sprite.OwnSurface());
    area.SetClipRect({0, 0, size.x, size.y});
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text.c_str(), placement);
    MarkSurfaceWritten(*sprite.OwnSurface());
    return true;
}

void ImageOrStandIn(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, int32_t image, CView* parent, const char* who, const char* label,
                    bool filled) {
    if (GetImageSurface(image) && sprite.SetImage(at, priority, image, parent, allocator)) return;
    LogMissing(who, image);
    if (sprite.CreateSurface(allocator, at, priority, size, parent, true)) DrawStandIn(*sprite.OwnSurface(), label, filled);
}

void FramedOrStandIn(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                     VxPoint size, int32_t first, int32_t last, CView* parent, const char* who) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent, true)) return;
    CVexorSurface* s = sprite.OwnSurface();
    if (BuildFramedSurface(first, last, &s, {0, 0, size.x, size.y}, FrameLayout::Auto, allocator) == 1) {
        MarkSurfaceWritten(*s);
        return;
    }
    LogMissing(who, first);
    DrawStandIn(*s, nullptr);
}

// Nothing is cleared first, so the line goes on top of what the surface already shows.
void DrawCentredText(CVexorSurface& surface, const std::string& text, int style) {
    CTextArea area;
    area.InitOnSurface(&surface);
    area.SetClipRect({0, 0, surface.width, surface.height});
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text.c_str(), 2);
    MarkSurfaceWritten(surface);
}

void Attach(CImageSprite& sprite) {
    // A sprite whose surface could not be made has no source and is left out.
    if (sprite.Surface()) sprite.AddToCurrentScreen();
}

}  // namespace talentscreen
