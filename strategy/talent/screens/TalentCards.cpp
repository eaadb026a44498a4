/*
 * Supplies what the talent dialogs share: card faces for the button states, extra text buttons on
 * the bottom plate, the modal run and the Escape key. CTalentCardGroup passes each drawn face to
 * MakeTalentCardStates, which composes the normal, overlaid and darkened looks from it.
 * CTalentPlateButtons adds its buttons to a dialog and remembers that dialog, because Release has
 * to detach them from it. Calls that open other screens go through one table of links shared by
 * all dialogs.
 */
#include "strategy/talent/screens/TalentCards.h"

#include <algorithm>
#include <set>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "graphics/view/View.h"
#include "rules/core/RuleRequest.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr int32_t kWindowFrameSet = 53;
constexpr int32_t kWindowFrameFirst = 651;
constexpr int32_t kOverlaySets[] = {22, 23, 24, 25, 26};
constexpr int32_t kOverlayNormal = 410;
constexpr int32_t kOverlayDisabled = 446;
constexpr uint32_t kStandInPanel = 0xFF3A3428u;
constexpr int32_t kStandInBorder = 12;
constexpr uint8_t kDarkenAlpha = 128;
constexpr uint32_t kDarkenColour = 0x00404040u;
constexpr VxPoint kInfoButtonAt{45, 0};
constexpr VxPoint kStatusButtonAt{110, 0};
constexpr VxPoint kInfoButtonSize{64, 36};
constexpr VxPoint kStatusButtonSize{100, 36};

// Draws a nine-part run over the face, keeping what lies inside the run's border.
void DrawBorderRun(CVexorSurface& target, int32_t first) {
    const VxRect whole{0, 0, target.width, target.height};
    VxRect tl{}, br{};
    // The first and ninth pictures are the top left and bottom right corners, and their sizes give
    // the border's thickness. If either is missing, the face is left as it is.
    if (!GetImageSurface(first, &tl) || !GetImageSurface(first + 8, &br)) return;
    // With 12 x 12 corners on a 190 x 268 face this is 12, 12, 166, 244.
    const VxRect inner{tl.w, tl.h, target.width - tl.w - br.w, target.height - tl.h - br.h};
    CVexorSurface kept;
    // If the corners leave no inside, or the spare surface can't be created, the run is still
    // drawn but its middle part is not undone.
    const bool keep = !RectEmpty(inner) && kept.Create(inner.w, inner.h, &zngl::GetDefaultAllocator());
    if (keep) kept.Copy(&target, inner, 0, 0);
    CVexorSurface* holder = &target;
    BuildFramedSurface(first, first + 8, &holder, whole, FrameLayout::Auto, nullptr);
    // The run's middle part has just been drawn over the face; this puts the saved inside back,
    // leaving only the border.
    if (keep) target.Copy(&kept, {0, 0, inner.w, inner.h}, inner.x, inner.y);
}

}  // namespace

std::string TalentMessage(CGameData& db, int32_t messageId) { return RuleRequestText(db, RuleRequest(messageId)); }

void DrawTalentStandInFace(CVexorSurface& face, int32_t missingImage, const std::string& label) {
    static std::set<int32_t> logged;
    // insert reports whether the number is new, so each missing picture is logged once per program
    // run, however often its card is redrawn.
    if (logged.insert(missingImage).second)
        GetErrLog().Writef("talent screens: picture %d is missing; a plain card stands in\n", missingImage);
    const VxRect whole{0, 0, face.width, face.height};
    face.FillRect(whole, kStandInPanel, 0);
    CImageSetHold hold;
    hold.Hold({kWindowFrameSet});
    DrawWindowFrame(&face, whole);
    // The frame's middle may be see-through: the panel inside stays plain.
    face.FillRect({kStandInBorder, kStandInBorder, face.width - 2 * kStandInBorder, face.height - 2 * kStandInBorder},
                  kStandInPanel, 0);
    CTextArea area;
    area.InitOnSurface(&face);
    // A 24 pixel line centred on the face: at a height of 160 it covers rows 68 to 92.
    area.SetClipRect({8, face.height / 2 - 12, face.width - 16, 24});
    area.SetFontSize(1);
    area.ApplyTextStyle(6);
    area.DrawTextAt(0, 0, label.c_str(), 2);
    MarkSurfaceWritten(face);
}

// The face is only read; the results are new surfaces from the allocator. The same pointer stands
// in several states, so whoever frees them must free each surface once. An entry is null when its
// surface could not be made.
std::array<CVexorSurface*, kButtonStates> MakeTalentCardStates(CVexorSurface& face, TalentCardLooks looks,
                                                               zngl::IMemoryAllocator* allocator) {
    std::array<CVexorSurface*, kButtonStates> states{};
    const VxRect whole{0, 0, face.width, face.height};
    CImageSetHold hold;
    // Both holds live until the function returns, because every compose call below draws from
    // these picture sets.
    hold.Hold({kWindowFrameSet});
    CImageSetHold overlays;
    const bool overlaid = looks == TalentCardLooks::Overlaid;
    if (overlaid) overlays.Hold(kOverlaySets);
    // The looks that differ, each composed once into its own surface, which the states of
    // that look share (the button frees a shared surface once): the plain face (states 2
    // and 3, and 0 and 1 without overlays), the overlaid face (0 and 1) and the darkened
    // face (4 and 5).
    enum Look { kPlain, kLit, kDark, kLooks };
    std::array<CVexorSurface*, kLooks> made{};
    auto compose = [&](Look look) {
        CVexorSurface* s = NewSurface(allocator);
        if (s && !s->Create(face.width, face.height, allocator)) {
            DeleteSurface(s);
            s = nullptr;
        }
        if (!s) return;
        s->Copy(&face, whole, 0, 0);
        // The disabled look: the face subtracted from itself at half strength.
        if (look == kDark) s->Blit(&face, whole, whole, kDarkenAlpha, kDarkenColour, ScaleMode::OneToOne, BlitOp::SubtractBlend);
        // The overlay goes on after the darkening, so it isn't darkened itself, and before the
        // window frame, so the frame lies on top.
        if (overlaid && look != kPlain) DrawBorderRun(*s, look == kDark ? kOverlayDisabled : kOverlayNormal);
        // The window frame's middle part is a fill: the face inside the border stays.
        DrawBorderRun(*s, kWindowFrameFirst);
        MarkSurfaceWritten(*s);
        made[look] = s;
    };
    compose(kPlain);
    // Without overlays kLit stays null, which is harmless because the state loop picks it only for
    // overlaid cards.
    if (overlaid) compose(kLit);
    compose(kDark);
    for (int n = 0; n < kButtonStates; ++n) {
        const Look look = n >= 4 ? kDark : (overlaid && n <= 1 ? kLit : kPlain);
        states[static_cast<std::size_t>(n)] = made[look];
    }
    return states;
}

bool CTalentCardGroup::Build(CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority,
                             std::span<const VxRect> places, std::span<const int32_t> ids, TalentCardLooks looks,
                             const std::function<void(int32_t, CVexorSurface&)>& draw) {
    // looks and allocator are captured by value, so the callback does not refer to this call's
    // parameters.
    return CCardButtonGroup::Build(parent, allocator, priority, places, ids, draw, [looks, allocator](CVexorSurface& face) {
        return MakeTalentCardStates(face, looks, allocator);
    });
}

void CTalentPlateButtons::Build(CVexorDialog& dialog, bool withStatus) {
    // Clears the buttons of an earlier Build. It also resets owner_, so the new owner must be
    // stored after it.
    Release();
    owner_ = &dialog;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    const VxRect plate = dialog.BottomPlateRect();
    const VxRect box = dialog.DialogRect();
    // Centred on the standard buttons' row (their top is 7 below the plate's).
    const int32_t y = plate.y + 7 + (kDialogButtonSize.y - kInfoButtonSize.y) / 2;
    CImageSetHold sets;
    sets.Hold({85, kTextButtonPlateSet});
    // Paired with the call that passes 0 at the end; the buttons get their skin between the two.
    AcquireImageSets6To9(1);
    auto make = [&](int32_t id, VxPoint at, VxPoint size, const char* caption) {
        auto b = std::make_unique<CVexorStrButton>();
        if (!b->Create(&dialog, id, dialog.Record().priority + 2, {box.x + at.x, y, size.x, size.y}, a)) return b;
        b->SetSkin(GetButtonSkinImages(kTalentTextButtonSkin), 2);
        b->SetText(caption);
        return b;
    };
    info_ = make(kTalentInfoButtonId, kInfoButtonAt, kInfoButtonSize, SJ("情報"));
    // Without withStatus, status_ stays null, so its users must test it before asking for its id.
    if (withStatus) status_ = make(kTalentStatusButtonId, kStatusButtonAt, kStatusButtonSize, SJ("抜擢武将"));
    AcquireImageSets6To9(0);
}

void CTalentPlateButtons::Release() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto* slot : {&info_, &status_}) {
        // Empty slots are skipped, so Release can run repeatedly and before the first Build.
        if (!*slot) continue;
        (*slot)->Release();
        // The dialog and the display manager must both let go of the view before reset frees it,
        // or they would keep a dangling pointer.
        if (owner_) owner_->RemoveChild(slot->get());
        if (d) d->ForgetView(slot->get());
        slot->reset();
    }
    owner_ = nullptr;
}

TalentScreenLinks DefaultTalentScreenLinks() {
    TalentScreenLinks links;
    links.showCityInfo = [](CGameData& db) { ShowBattekiCityInfo(db); };
    links.showCandidateStatus = [](CGameData& db) {
        // Does nothing when no candidate is active.
        if (const CBattekiPerson* c = FindActiveCandidate(db)) RunBattekiStatusDialog(db, c->Get(BattekiPersonField::slotIndex));
    };
    return links;
}

// The table is created on first use and returned by reference, so a replaced link takes effect in
// every talent dialog from then on. Entries can be emptied too, which is why callers test them
// first.
TalentScreenLinks& GetTalentScreenLinks() {
    static TalentScreenLinks links = DefaultTalentScreenLinks();
    return links;
}

int32_t RunTalentDialog(CStrategyBaseCmdDialog2& dialog, int32_t width, int32_t height, int32_t screenId,
                        int32_t helpTopic, uint32_t style) {
    CommandDialogShape shape;
    shape.width = width;
    shape.height = height;
    shape.screenId = screenId;
    shape.helpTopic = helpTopic;
    SetUpCommandDialog(dialog, shape, nullptr, nullptr, kTalentDialogClientId);
    dialog.SetStyle(style);
    dialog.SetHelpTopic(helpTopic);
    // Blocks until the dialog ends. The shape, style and help topic have to be set before this.
    const int32_t result = dialog.DoModal(nullptr);
    // Takes down the dialog's controls but not the object, which belongs to the caller, who can
    // still read the choice from it.
    dialog.Destroy();
    return result;
}

// Answers whether the event was the Escape key, not whether a cancel took place, so callers can
// stop at true.
bool HandleTalentEscape(CVexorDialog& dialog, const ViewNotification& n) {
    if (!n.Is(ViewNotify::Key) || n.id != static_cast<int32_t>(platform::vk::Escape)) return false;
    CVexorNarButton* cancel = dialog.StandardButton(CVexorDialog::kCancel);
    // With cancel missing or disabled the key is swallowed without effect. Otherwise OnCancel runs
    // as a virtual call, so a dialog that asks before cancelling asks here too.
    if (cancel && cancel->IsEnabled()) {
        PlayWidgetSound(kSoundCancel);
        dialog.OnCancel();
    }
    return true;
}
