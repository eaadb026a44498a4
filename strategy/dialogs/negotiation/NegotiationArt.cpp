/*
 * Draws the shared pieces of the negotiation dialogs and runs their common controls. Pictures and
 * frames that cannot be drawn are replaced by a plain frame, so the layout holds without them.
 * Deal buttons are made in two stages: CNegotiationButtonFrames prepares three frames, then
 * MakeNegotiationButtonStates lays a finished face over them and tints the result for six states.
 * The rest creates and removes the information button, turns Escape into a cancel and opens the
 * information window above a dimmed screen.
 */
#include "strategy/dialogs/negotiation/NegotiationArt.h"

#include <set>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/pictures/PictureDrawing.h"
#include "rules/officers/OfficerLists.h"
#include "ui/info/InfoWindow.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr uint32_t kStandInFill = 0xFF2A2218u;
constexpr uint32_t kStandInEdge = 0xFFB49A60u;
constexpr int32_t kInfoWindowPriorityHere = 0x58000;
constexpr VxPoint kInfoButtonAt{45, 0};

void LogMissing(int32_t image) {
    // Static, so each picture id is logged once per program run, however often it is redrawn.
    static std::set<int32_t> logged;
    if (logged.insert(image).second)
        GetErrLog().Writef("negotiation dialogs: picture %d is missing; a plain frame stands in\n", image);
}

void PlainFrame(CVexorSurface& s, const VxRect& box) {
    s.FillRect(box, kStandInFill, 0);
    s.FillRect({box.x, box.y, box.w, 2}, kStandInEdge, 0);
    // The far edges start 2 pixels inside the box: for y 10 and height 36 the lower edge fills
    // rows 44 and 45.
    s.FillRect({box.x, box.y + box.h - 2, box.w, 2}, kStandInEdge, 0);
    s.FillRect({box.x, box.y, 2, box.h}, kStandInEdge, 0);
    s.FillRect({box.x + box.w - 2, box.y, 2, box.h}, kStandInEdge, 0);
}

CVexorScreenEffect* DimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    // Null without a display manager or current screen; both callers check for it.
    return s ? &s->Effect(kNegotiationInfoEffect) : nullptr;
}

}  // namespace

void DrawNegotiationText(CVexorSurface& s, const VxRect& box, const char* text, int style, int alignment) {
    // Callers pass an empty string for a missing name or grade and rely on this exit.
    if (!text || !*text) return;
    CTextArea area;
    area.InitOnSurface(&s);
    area.SetClipRect(box);
    // The 24-pixel font where the box takes it, the 20-pixel one in lower boxes.
    area.SetFontSize(box.h >= 24 ? 1 : 0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text, alignment);
}

void DrawNegotiationPicture(CVexorSurface& s, const VxRect& box, int32_t image) {
    if (DrawImageById(image, box, &s) != 0) return;
    LogMissing(image);
    PlainFrame(s, box);
}

void DrawNegotiationFrame(CVexorSurface& s, const VxRect& box, int32_t first, int32_t last) {
    CVexorSurface* target = &s;
    if (BuildFramedSurface(first, last, &target, box, FrameLayout::Auto, nullptr) != 0) return;
    // Only the first id of the range is logged; it stands for the whole frame.
    LogMissing(first);
    PlainFrame(s, box);
}

// Falls back in steps: the officer's own face, then the picture for an unknown face, then a flat
// fill. A null officer takes the same path as a face that fails to load.
void DrawNegotiationPortrait(CVexorSurface& s, const VxRect& box, const CPerson* officer) {
    DrawNegotiationFrame(s, box, kNegotiationPlateFrameFirst, kNegotiationPlateFrameLast);
    // Leaves 10 pixels of frame on each side: a 220 x 313 box holds a 200 x 293 face.
    const VxRect inner{box.x + 10, box.y + 10, box.w - 20, box.h - 20};
    FacePicture face;
    const int32_t id = officer ? officer->Get(PersonField::face) : -1;
    if (id >= 0 && LoadFacePicture(id, 0, &face) && face.surface) {
        StretchImage(&s, inner, face.surface, face.rect);
        return;
    }
    if (CVexorSurface* unknown = picturedraw::UnknownFace(0)) {
        StretchImage(&s, inner, unknown, {0, 0, unknown->width, unknown->height});
        return;
    }
    s.FillRect(inner, 0xFF303840u, 0);
}

void DrawNegotiationPlate(CVexorSurface& s, const VxRect& box) {
    DrawNegotiationFrame(s, box, kNegotiationPlateFrameFirst, kNegotiationPlateFrameLast);
}

void DrawNegotiationMarkerBox(CVexorSurface& s, const VxRect& box, const char* label, bool lit) {
    const int32_t first = lit ? kNegotiationSkillLitFirst : kNegotiationSkillUnlitFirst;
    // A frame is nine consecutive pictures, first to first + 8.
    DrawNegotiationFrame(s, box, first, first + 8);
    DrawNegotiationText(s, box, label, lit ? 2 : 0, 2);
}

void DrawNegotiationSkillBox(CVexorSurface& s, const VxRect& box, bool lit) {
    DrawNegotiationMarkerBox(s, box, SJ("弁舌"), lit);
}

void DrawNegotiationButtonFace(CVexorSurface& face, int32_t plateFirst, int32_t plateLast) {
    face.FillRect({0, 0, face.width, face.height}, 0, 0);
    // The plate covers rows 7 to 42 and leaves the rest of the face empty, so the button frame
    // shows through there once the face is blended over it.
    DrawNegotiationFrame(face, {0, 7, face.width, 36}, plateFirst, plateLast);
}

bool CNegotiationButtonFrames::Build(VxPoint size, int32_t first, zngl::IMemoryAllocator* allocator) {
    CImageSetHold held;
    held.Hold(kNegotiationButtonSets);
    for (int32_t i = 0; i < 3; ++i) {
        CVexorSurface& f = frames_[static_cast<std::size_t>(i)];
        // Stops at the first failure and leaves the remaining frames without a surface; the size
        // check in MakeNegotiationButtonStates then uses an empty background for them.
        if (!f.Create(size.x, size.y, allocator)) return false;
        f.FillRect({0, 0, size.x, size.y}, 0, 0);
        // The pictures are consecutive, in the order normal, hovered, pressed that kFrameOfState
        // expects.
        DrawNegotiationPicture(f, {0, 0, size.x, size.y}, first + i);
        MarkSurfaceWritten(f);
    }
    return true;
}

std::array<CVexorSurface*, kButtonStates> MakeNegotiationButtonStates(CVexorSurface& face,
                                                                      const CNegotiationButtonFrames& frames,
                                                                      uint32_t (*tint)(int32_t),
                                                                      zngl::IMemoryAllocator* allocator) {
    // The frame of each state: normal, hovered, pressed, then the normal frame for the
    // checked and the two disabled states.
    static constexpr int32_t kFrameOfState[kButtonStates] = {0, 1, 2, 0, 0, 0};
    std::array<CVexorSurface*, kButtonStates> states{};
    const VxRect whole{0, 0, face.width, face.height};
    CVexorSurface scratch;
    // Without the scratch surface all six entries are returned null; one failed state surface
    // leaves only null entries, so the receiver must accept nulls.
    if (!scratch.Create(face.width, face.height, allocator)) return states;
    for (int32_t n = 0; n < kButtonStates; ++n) {
        // A state that looks like an earlier one (same frame, same tint) shares its picture;
        // the button frees a shared picture once.
        for (int32_t m = 0; m < n && !states[static_cast<std::size_t>(n)]; ++m)
            if (kFrameOfState[m] == kFrameOfState[n] && tint(m) == tint(n))
                states[static_cast<std::size_t>(n)] = states[static_cast<std::size_t>(m)];
        // With TribeDealStateTint, state 3 reuses the picture of 0 and state 5 that of 4, so six
        // states need four surfaces.
        if (states[static_cast<std::size_t>(n)]) continue;
        CVexorSurface* s = NewSurface(allocator);
        if (s && !s->Create(face.width, face.height, allocator)) {
            DeleteSurface(s);
            s = nullptr;
        }
        if (!s) continue;
        const CVexorSurface& frame = frames.Frame(kFrameOfState[n]);
        // The frame is copied only at exactly the face's size. Either branch overwrites the whole
        // scratch surface, so nothing of the previous state remains.
        if (frame.width == face.width && frame.height == face.height)
            scratch.Copy(const_cast<CVexorSurface*>(&frame), whole, 0, 0);
        else
            scratch.FillRect(whole, 0, 0);
        // The face is blended untinted and the tint is applied in the next step to the joined
        // picture, so frame and face darken together.
        scratch.Blit(&face, whole, whole, 0xFF, kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
        s->Blit(&scratch, whole, whole, 0xFF, tint(n), ScaleMode::OneToOne, BlitOp::Copy);
        MarkSurfaceWritten(*s);
        states[static_cast<std::size_t>(n)] = s;
    }
    return states;
}

std::unique_ptr<CVexorStrNarButton> MakeNegotiationInfoButton(CVexorDialog& dialog, int32_t id) {
    auto b = std::make_unique<CVexorStrNarButton>();
    const VxRect plate = dialog.BottomPlateRect();
    const VxRect box = dialog.DialogRect();
    // Centres the button on the height of the standard buttons, which is why half the height
    // difference is added.
    const int32_t y = plate.y + 7 + (kDialogButtonSize.y - kNegotiationInfoButtonSize.y) / 2;
    CImageSetHold sets;
    sets.Hold({85});
    if (!b->Create(&dialog, id, dialog.Record().priority + 2, {box.x + kInfoButtonAt.x, y, kNegotiationInfoButtonSize.x, kNegotiationInfoButtonSize.y},
                   &zngl::GetDefaultAllocator()))
        return b;
    b->SetSkin(kNegotiationInfoButtonImages, 0);
    b->SetTextStyles({2, 2, 2, 2, 2, 2});
    b->SetText(SJ("情報"));
    return b;
}

void ReleaseNegotiationInfoButton(CVexorDialog& dialog, std::unique_ptr<CVexorStrNarButton>& button) {
    if (!button) return;
    button->Release();
    // The dialog and the display manager are told to drop the pointer before reset frees the
    // button; afterwards it would dangle.
    dialog.RemoveChild(button.get());
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(button.get());
    button.reset();
}

bool HandleNegotiationEscape(CVexorDialog& dialog, const ViewNotification& n) {
    if (!n.Is(ViewNotify::Key) || n.id != static_cast<int32_t>(platform::vk::Escape)) return false;
    CVexorNarButton* cancel = dialog.StandardButton(CVexorDialog::kCancel);
    // Escape acts only where the cancel button itself could be clicked. In other cases the key
    // still counts as handled, so callers do not pass it on.
    if (cancel && cancel->IsEnabled() && cancel->IsShown()) {
        PlayWidgetSound(kSoundCancel);
        dialog.OnCancel();
    }
    return true;
}

int32_t NegotiationDimNesting() {
    CVexorScreenEffect* e = DimEffect();
    return e ? e->NestCount() : 0;
}

void RunNegotiationInfoWindow(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t /*force*/) {
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    CVexorScreenEffect* e = DimEffect();
    // One priority below the window, so the dimming covers what lies beneath it but not the window
    // itself.
    if (e) e->Start(0, kInfoWindowPriorityHere - 1, kNegotiationInfoDimLevel, 0);
    {
        // The inner scope destroys the window before the dimming is stopped.
        CInfoWin info(db);
        info.SetUp({a, a, kInfoWindowIdBase, kInfoWindowPriorityHere});
        info.SetCity(GetPlayerCityId(db));
        info.DoModal();
    }
    // Uses the effect fetched before the window ran, so this Stop pairs with the Start above.
    if (e) e->Stop(false, 0);
}
