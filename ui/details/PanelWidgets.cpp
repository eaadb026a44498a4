/*
 * Builds and draws the parts that details panels share: a table-driven set of value panels, title
 * plates and labels, portraits, biographies and button looks. CDetailsPanelSet creates one panel
 * per table entry, fills them from a record through the list columns, and takes them out of their
 * parent on release. The picture helpers create a sprite's surface, load the image set, draw,
 * release the set and mark the surface as written. The portrait and biography drawers work on a
 * surface that must already exist. The button helpers change the look and caption of buttons the
 * caller owns.
 */
#include "ui/details/PanelWidgets.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/text/SjisString.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextLayout.h"
#include "graphics/Surface.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {
constexpr int32_t kTitlePlateSet = 74, kTitlePlateFirst = 753, kTitlePlateLast = 755;
constexpr int32_t kTitleTextStyle = 7;
constexpr std::array<int32_t, kButtonStates> kCommandTextStyles{39, 41, 42, 40, 41, 42};
constexpr std::array<int32_t, kButtonStates> kTabTextStyles{37, 37, 38, 38, 37, 37};
constexpr VxPoint kPortraitFaceAt{3, 3};
constexpr int32_t kWindowFrameSet = 53;
}  // namespace

void CDetailsPanelSet::Create(std::span<const DetailsPanelPlace> places, ColumnGetter columns,
                              zngl::IMemoryAllocator* allocator, int32_t idBase, int32_t priority, CView* parent) {
    // Panels of an earlier Create leave their parent here; the resize below would otherwise keep
    // them in their slots.
    Release();
    // Only the span is kept, not the entries, so the table must outlive this set, as a static
    // constexpr table does.
    places_ = places;
    columns_ = columns;
    panels_.resize(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        auto p = std::make_unique<CParamView2>();
        // A panel that cannot be created leaves its slot null, so slot i still belongs to
        // places[i]; At then answers null and FillValues passes over it. The id is one above the
        // index: with base 100, entry 0 gets 101.
        if (!p->Create(allocator, places[i].rect, idBase + static_cast<int32_t>(i) + 1, priority, places[i].layout, parent))
            continue;
        if (places[i].column >= 0 && columns_) p->SetCaptionFromObject(columns_(places[i].column));
        panels_[i] = std::move(p);
    }
}

// The record is passed on untyped, so it must be of the type the getter's columns read. Panels
// with column -1 keep whatever their owner wrote into them.
void CDetailsPanelSet::FillValues(const void* record) const {
    if (!columns_) return;
    for (size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i] && places_[i].column >= 0) panels_[i]->SetValueFromObject(columns_(places_[i].column), record);
}

void CDetailsPanelSet::Release() {
    for (auto& p : panels_) {
        if (!p) continue;
        // The parent has to let go of the panel before clear() frees it, or it would keep a
        // dangling child.
        if (CView* parent = p->Parent()) parent->RemoveChild(p.get());
        p->Release();
    }
    panels_.clear();
}

void CDetailsPanelSet::ShowPanel(int32_t i, bool on) const {
    CParamView2* p = At(i);
    if (!p) return;
    p->SetVisible(on);
    p->SetInputEnabled(on);
}

std::string PadToBytes(const char* text, size_t bytes) {
    std::string out;
    const char* s = text ? text : "";
    size_t i = 0;
    while (s[i]) {
        const size_t n = static_cast<size_t>(SjisCharLength(s + i));
        // Stops before the character that would pass the limit. With bytes = 5 and three
        // double-byte characters, two are copied (4 bytes), the third would make 6, and one blank
        // fills the rest.
        if (out.size() + n > bytes) break;
        out.append(s + i, n);
        i += n;
    }
    // The loop keeps out within bytes, so this unsigned subtraction cannot wrap; a null or empty
    // text gives blanks alone.
    out.append(bytes - out.size(), ' ');
    return out;
}

std::string DetailsNameLine(const char* name, size_t nameBytes, const char* reading, size_t readingBytes) {
    return PadToBytes(name, nameBytes) + "  " + PadToBytes(reading, readingBytes);
}

bool MakeTitlePlate(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                    VxPoint size, CView* parent) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent, true)) return false;
    LoadImageSet(kTitlePlateSet);
    CVexorSurface* holder = sprite.OwnSurface();
    BuildFramedSurface(kTitlePlateFirst, kTitlePlateLast, &holder, {0, 0, size.x, size.y}, FrameLayout::Horizontal,
                       allocator);
    ReleaseImageSet(kTitlePlateSet);
    MarkSurfaceWritten(*sprite.OwnSurface());
    sprite.SetOperator(kSpriteOpAlphaBlend);
    return true;
}

bool MakeTitleLabel(CFontSprite& sprite, zngl::IMemoryAllocator* allocator, const VxRect& r, int32_t priority,
                    CView* parent, const char* text) {
    if (!sprite.CreateSurface(allocator, {r.x, r.y}, priority, {r.w, r.h}, parent)) return false;
    SpriteLabel l;
    l.text = text;
    l.alignment = 2;
    l.textStyle = kTitleTextStyle;
    SetSpriteLabel(l, &sprite);
    return true;
}

bool MakeImageSprite(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, const VxRect& r, int32_t priority,
                     CView* parent, int32_t imageSet, int32_t imageId) {
    if (!sprite.CreateSurface(allocator, {r.x, r.y}, priority, {r.w, r.h}, parent, true)) return false;
    LoadImageSet(imageSet);
    DrawImageById(imageId, {0, 0, r.w, r.h}, sprite.OwnSurface());
    ReleaseImageSet(imageSet);
    MarkSurfaceWritten(*sprite.OwnSurface());
    sprite.SetOperator(kSpriteOpAlphaBlend);
    return true;
}

bool DrawDetailsPortrait(CImageSprite& sprite, CGameData& db, int32_t officer) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return false;
    s->Clear();
    bool drawn = false;
    // A negative id means no officer and is caught before the cast, which would turn -1 into
    // 4294967295.
    const CPerson* p = officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    if (p && p->IsValid()) {
        // The window frame first: its plate would dim a face drawn below it.
        LoadImageSet(kWindowFrameSet);
        DrawWindowFrame(s, {0, 0, s->width, s->height});
        ReleaseImageSet(kWindowFrameSet);
        FacePicture face;
        if (LoadFacePicture(p->Get(PersonField::face), 1, &face) && face.surface) {
            const VxRect dest{kPortraitFaceAt.x, kPortraitFaceAt.y, face.rect.w, face.rect.h};
            s->Blit(face.surface, dest, face.rect, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
        }
        drawn = true;
    }
    // Also reached without an officer: the cleared surface then replaces the portrait shown
    // before.
    MarkSurfaceWritten(*s);
    sprite.Invalidate();
    return drawn;
}

int32_t DrawDetailsBiography(CVexorSurface* s, const char* text) {
    return DrawDetailsBiography(s, text, {10, 8, 520, 236}, 50, 10);
}

int32_t DrawDetailsBiography(CVexorSurface* s, const char* text, const VxRect& clip, int bytesPerLine, int maxLines) {
    if (!s) return 0;
    s->Clear();
    constexpr int kRow = 128, kMaxLines = 16;
    std::array<char, kMaxLines * kRow> rows{};
    // The buffer holds 16 rows of 128 bytes, so the line count is clamped to 16. The row size is
    // fixed too: bytesPerLine has to stay below 128 to leave room for a terminator.
    const int lines = WrapTextLines(rows.data(), kRow, text ? text : "", bytesPerLine, std::clamp(maxLines, 0, kMaxLines));
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect(clip);
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    const int lineHeight = area.GetCellHeight() + area.GetLineSpacing();
    for (int i = 0; i < lines; ++i) area.DrawTextAt(0, i * lineHeight, rows.data() + i * kRow, 0);
    MarkSurfaceWritten(*s);
    return lines;
}

void StyleCommandButton(CVexorStrButton& button, const char* caption) {
    StyleImageCommandButton(button, kCommandButtonImage, kCommandButtonSet);
    button.SetText(caption ? caption : "", nullptr, 2);
}

void StyleImageCommandButton(CVexorStrButton& button, int32_t first, int32_t imageSet) {
    LoadImageSet(imageSet);
    // Six button states share four pictures: first = 1076 gives 1076, 1077, 1078, 1078, 1079,
    // 1079.
    SetStrButtonImageIds(&button, {first, first + 1, first + 2, first + 2, first + 3, first + 3}, 0);
    ReleaseImageSet(imageSet);
    button.SetTextStyles(kCommandTextStyles);
}

void StylePictureCommandButton(CVexorStrButton& button, int32_t first, int32_t imageSet) {
    StyleImageCommandButton(button, first, imageSet);
    // The text button's skin is a plain plate for any other image run; this button has no
    // caption, so its pictures (which carry its word) go over the plate in each state.
    LoadImageSet(imageSet);
    button.OverlayBaseImages({first, first + 1, first + 2, first + 2, first + 3, first + 3});
    ReleaseImageSet(imageSet);
}

void StyleTab(CVexorStrButton& tab, const char* caption) {
    LoadImageSet(kTabSet);
    // All six states get the same skin, so the text styles set below are what tells them apart.
    tab.SetSkin({kTabSkin, kTabSkin, kTabSkin, kTabSkin, kTabSkin, kTabSkin}, 0);
    ReleaseImageSet(kTabSet);
    tab.SetTextStyles(kTabTextStyles);
    const VxRect captionRect{3, -3, kDetailsTabSize.x, kDetailsTabSize.y};
    // Centred: the tabs overlap by ten pixels, and a caption at the tab's right end would
    // hide under its neighbour.
    tab.SetText(caption, &captionRect, 2);
}
