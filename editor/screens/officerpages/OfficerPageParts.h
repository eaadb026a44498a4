// What the officer edit pages share: their control ids (numbered from the id base the host
// gives), the framed page surface, their text buttons, and the officer record a page works on.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/view/View.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CPerson;
namespace zngl {
class IMemoryAllocator;
}

namespace officerpages {

// Control ids relative to a page's id base.
inline constexpr int32_t kFirstSliderId = 4096;  // sliders and portrait buttons
inline constexpr int32_t kDecideId = 4352;       // "決定"
inline constexpr int32_t kBackId = 4353;         // "戻る"
inline constexpr int32_t kPlayId = 4354;         // "再生"
inline constexpr int32_t kFirstGroupId = 4608;   // radio groups and the pull-down
// Ids of the page's panels and other passive parts, well away from the controls.
inline constexpr int32_t kFirstPanelId = 6144;

// The page frame: images 735-743 of image set 70.
inline constexpr int32_t kPageFrameSet = 70;
inline constexpr int32_t kPageFrameFirst = 735, kPageFrameLast = 743;
// The heading bar (images 744-746, set 71) and the column edge under it (666-668, set 56).
inline constexpr int32_t kHeadingSet = 71;
inline constexpr int32_t kHeadingFirst = 744, kHeadingLast = 746;
inline constexpr int32_t kEdgeSet = 56;
inline constexpr int32_t kEdgeFirst = 666, kEdgeLast = 668;
// The skin of the pages' text buttons.
inline constexpr int32_t kPageButtonSkin = 362;
// A plain stand-in where a frame picture is missing.
inline constexpr uint32_t kStandInColour = 0xFF302820;

// The officer's record, or null for -1, an id outside the table or an unused slot.
CPerson* OfficerRecord(CGameData& db, int32_t officer);

// A surface of the size with the nine-part frame of images first..last drawn over it (the set
// is held for the drawing); a missing picture is logged and the surface filled plainly.
// Draws into the sprite's own surface, made at the page's place.
bool BuildFramedSprite(CImageSprite& sprite, CView& owner, zngl::IMemoryAllocator* allocator, const VxRect& local,
                       int32_t priority, int32_t imageSet, int32_t first, int32_t last);

// A page's framed backdrop, each part in a surface of its own: the page frame over `local`
// (images 735-743), the heading bar (744-746) and the column edge under it (666-668) one
// priority above. It is shown, hidden and attached with its page, and released with it.
struct PageBackdrop {
    CImageSprite frame;
    CImageSprite heading;
    CImageSprite edge;

    void Build(CView& owner, zngl::IMemoryAllocator* allocator, const VxRect& local, int32_t priority,
               const VxRect& headingRect, const VxRect& edgeRect);
    void SetVisible(bool on);
    void AttachSprites();
    void Release();
};

// A text button with the pages' skin; `back` gives it the cancel sound. Null when it cannot
// be made. The caller holds the shared image sets 6-9 (PageButtonSets).
std::unique_ptr<CVexorStrNarButton> MakePageButton(CView* parent, int32_t id, int32_t priority, const VxRect& rect,
                                                   const char* caption, bool back, zngl::IMemoryAllocator* allocator);

// The shared button sets (6-9), held while a page lives.
class PageButtonSets {
public:
    PageButtonSets() = default;
    ~PageButtonSets() { Release(); }
    PageButtonSets(const PageButtonSets&) = delete;
    PageButtonSets& operator=(const PageButtonSets&) = delete;
    void Hold();
    void Release();

private:
    bool held_ = false;
};

// Takes a child out of its owner: unlinked, released and forgotten by the display.
void DropChild(CView& owner, CView& child);

}  // namespace officerpages
