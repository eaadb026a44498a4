// The pieces the details panels build alike: value panels bound to list columns from a
// table, the title plate and label, the portrait, the command buttons' and tabs' looks,
// and the padded name line.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/surface/Geometry.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/inputs/ValuePanel.h"

class CFontSprite;
class CImageSprite;
class CGameData;
class CVexorStrButton;
class CView;
class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

// One value panel of a panel's table: where it stands, its layout, the list column it
// shows (-1 none) and the pages it belongs to (bit per page).
struct DetailsPanelPlace {
    VxRect rect;
    ValuePanelLayout layout;
    int32_t column = -1;
    uint32_t pages = 1;
};
using ColumnGetter = const ColumnDescriptor* (*)(int32_t column);

// A panel's own sprites into the current sprite screen (those that hold a picture) and out
// of it again: single sprites or arrays of them.
template <class... Sprites>
void AttachOwnSprites(Sprites&... groups) {
    const auto attach = [](auto& s) {
        if (s.OwnSurface()) s.AddToCurrentScreen();
    };
    const auto each = [&](auto& g) {
        if constexpr (requires { g.OwnSurface(); }) attach(g);
        else
            for (auto& s : g) attach(s);
    };
    (each(groups), ...);
}
template <class... Sprites>
void DetachOwnSprites(Sprites&... groups) {
    const auto each = [](auto& g) {
        if constexpr (requires { g.RemoveFromScreen(); }) g.RemoveFromScreen();
        else
            for (auto& s : g) s.RemoveFromScreen();
    };
    (each(groups), ...);
}

// One of a panel's own sprites: where it stands and its priority above the panel's.
struct DetailsSpritePlace {
    VxRect rect;
    int32_t priority;
};

// The value panels of a table, ids base + index + 1.
class CDetailsPanelSet {
public:
    ~CDetailsPanelSet() { Release(); }
    // Creates every panel of the table under the parent and gives the column panels their
    // column's caption.
    void Create(std::span<const DetailsPanelPlace> places, ColumnGetter columns, zngl::IMemoryAllocator* allocator,
                int32_t idBase, int32_t priority, CView* parent);
    // Every column panel's value from its column's text for the record.
    void FillValues(const void* record) const;
    void Release();
    CParamView2* At(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < panels_.size() ? panels_[static_cast<size_t>(i)].get() : nullptr;
    }
    int32_t Count() const { return static_cast<int32_t>(panels_.size()); }
    const DetailsPanelPlace* PanelPlace(int32_t i) const {
        return i >= 0 && static_cast<size_t>(i) < places_.size() ? &places_[static_cast<size_t>(i)] : nullptr;
    }
    // Shows (and enables) a panel, or hides and disables it.
    void ShowPanel(int32_t i, bool on) const;

private:
    std::vector<std::unique_ptr<CParamView2>> panels_;
    std::span<const DetailsPanelPlace> places_;
    ColumnGetter columns_ = nullptr;
};

// Takes a view of the panel out of its parent, releases it and frees it (nothing for none).
template <class View>
void ReleaseChildView(std::unique_ptr<View>& view) {
    if (!view) return;
    if (CView* parent = view->Parent()) parent->RemoveChild(view.get());
    view->Release();
    view.reset();
}

// `text` cut to at most `bytes` bytes on a whole character and padded with blanks to
// `bytes` bytes (Shift-JIS: a double-byte character is never split).
std::string PadToBytes(const char* text, size_t bytes);
// "%s  %s" of the name and the reading, each cut and padded to its width.
std::string DetailsNameLine(const char* name, size_t nameBytes, const char* reading, size_t readingBytes);

// The title plate (images 753-755, set 74) into a sprite of its own at `at` (absolute).
bool MakeTitlePlate(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, CView* parent);
// The title label: the text centred in style 7.
bool MakeTitleLabel(CFontSprite& sprite, zngl::IMemoryAllocator* allocator, const VxRect& absolute, int32_t priority,
                    CView* parent, const char* text);
// An image of the loaded sets stretched into a sprite of its own (the set held meanwhile).
bool MakeImageSprite(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, const VxRect& absolute,
                     int32_t priority, CView* parent, int32_t imageSet, int32_t imageId);
// The portrait sprite's surface cleared; for an officer id that names an officer of the
// database, his face (variant 1) at (3, 3) and the window frame over the whole sprite.
// Answers whether a face was drawn.
bool DrawDetailsPortrait(CImageSprite& sprite, CGameData& db, int32_t officer);

// A biography on a cleared 540 x 252 surface: wrapped into at most 10 lines of at most 50
// bytes, drawn from the top-left of (10, 8, 520, 236) in the normal text colours. Answers
// the number of lines.
int32_t DrawDetailsBiography(CVexorSurface* surface, const char* text);
// The same into the clip rectangle, wrapped at `bytesPerLine` into at most `lines` lines (at
// most 16).
int32_t DrawDetailsBiography(CVexorSurface* surface, const char* text, const VxRect& clip, int bytesPerLine,
                             int lines);

// The command buttons' look: state images 1076-1079 (set 85 held meanwhile), the
// command text styles and a centred caption (none for null).
void StyleCommandButton(CVexorStrButton& button, const char* caption);
// The command button whose state images are the given run (first, +1, +2, +2, +3, +3).
void StyleImageCommandButton(CVexorStrButton& button, int32_t firstImage, int32_t imageSet);
// A command button without a caption that shows its state pictures (the same run) over the
// plate: its word is part of its pictures.
void StylePictureCommandButton(CVexorStrButton& button, int32_t firstImage, int32_t imageSet);
// The page tabs' look: skin 879, a centred caption, the tab text styles, caption offset (3, -3).
void StyleTab(CVexorStrButton& tab, const char* caption);

inline constexpr int32_t kCommandButtonImage = 1076;
inline constexpr int32_t kCommandButtonSet = 85;
inline constexpr int32_t kTabSkin = 879;
inline constexpr int32_t kTabSet = 83;
// Command button `position` of a panel, in client coordinates.
inline constexpr VxRect DetailsCommandRect(int position) { return {44 + 70 * position, 377, 64, 36}; }
inline constexpr VxPoint kDetailsTabsAt{34, -35};
inline constexpr VxPoint kDetailsTabSize{104, 48};
inline constexpr int32_t kDetailsTabPitch = 94;
inline constexpr VxRect kDetailsListRect{32, 42, 116, 320};
inline constexpr VxRect kDetailsRowRect{0, 0, 116, 32};
inline constexpr VxRect kDetailsRowLine{0, 24, 100, 8};
