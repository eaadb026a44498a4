/*
 * Gives the battle's presented steps their pictures, layers, sounds and camera moves. Pictures are
 * parts in a fixed table of slots: BuildCutInPart makes the art and returns a handle,
 * PlaceCutInPart poses it, RedrawCutInPart draws into it, and FreeCutInPart gives it back, with
 * the held image sets going when the last part does. A pushed layer receives the parts built after
 * it, and work surface 1 has to be claimed before a work picture can be decoded into it. Most of
 * the other methods pass a request on to the battle screen, harness or sound services, and do
 * nothing or report false when that service was not supplied.
 */
#include "battle/screen/steps/BattleStepPresentation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/directions/timelines/TacticTimeline.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/setup/BattleSetup.h"
#include "battle/sound/BattleSound.h"
#include "frame/MessagePump.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Input.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
// ---- framing and picture steps ----
#include "battle/scene/BattleHarness.h"
#include "battle/sound/BattleSound.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "ui/widgets/Windows.h"
// ---- end of framing and picture steps ----
// ---- small tactic cut-ins ----
#include "data/records/Military.h"
// ---- end of small tactic cut-ins ----

namespace battle::screen {

namespace {
// A stand-in for missing art: a dark plate with a light frame, so a missing
// picture shows where it would have stood.
constexpr uint32_t kStandInFill = 0xC0302820u;
constexpr uint32_t kStandInEdge = 0xFFB0A080u;
// The size used when the description gives none and the picture has none to offer.
constexpr int32_t kStandInW = 256, kStandInH = 128;
// The largest part surface (the widest band is 1500 wide, the tallest picture 900 high).
constexpr int32_t kPartMaxSide = 2048;
// The rows a band made at the frame makes at a time: a run of them stays in the cache from
// being made to being drawn.
constexpr int32_t kBandRunRows = 16;

void DrawStandIn(CVexorSurface& s) {
    const int32_t w = s.width, h = s.height;
    s.FillRect({0, 0, w, h}, kStandInFill, 0);
    s.FillRect({0, 0, w, 2}, kStandInEdge, 0);
    s.FillRect({0, h - 2, w, 2}, kStandInEdge, 0);
    s.FillRect({0, 0, 2, h}, kStandInEdge, 0);
    s.FillRect({w - 2, 0, 2, h}, kStandInEdge, 0);
}

// The slot number plus one fills the low byte and the generation the bits above it: slot 4 at
// generation 3 gives 3 * 256 + 5 = 773. The plus one keeps the low byte from being 0 for a real
// part, which Find relies on; the byte leaves room for 255 slots.
CutInPart MakeHandle(int32_t index, uint16_t generation) {
    return static_cast<CutInPart>((static_cast<int32_t>(generation) << 8) | (index + 1));
}
}  // namespace

uint32_t PoseColourToMultiplier(uint32_t c) {
    // Scales 0-255 to 0-64, rounded to the nearest: 0xFF becomes 0x40 and 0x80 becomes 0x20. The
    // four channels are scaled apart, so nothing carries from one into the next.
    auto scale = [](uint32_t byte) { return (byte * 0x40u + 127u) / 255u; };
    const uint32_t a = scale((c >> 24) & 0xFF), r = scale((c >> 16) & 0xFF), g = scale((c >> 8) & 0xFF),
                   b = scale(c & 0xFF);
    return b | (g << 8) | (r << 16) | (a << 24);
}

// Used when a work picture's description does not give both sides of its size.
VxPoint WorkPictureSize(int32_t id) {
    if (id == 441) return {1280, 900};
    if (id == 445) return {1500, 448};
    return {1280, 448};
}

BattleStepPresentation::BattleStepPresentation(const StepPresentationParts& parts) : parts_(parts) {}

BattleStepPresentation::~BattleStepPresentation() { ReleaseAll(); }

zngl::IMemoryAllocator* BattleStepPresentation::Allocator() const {
    // Surfaces have to be made with a real allocator, so the default one steps in when none was
    // supplied.
    return parts_.allocator ? parts_.allocator : &zngl::GetDefaultAllocator();
}

// The parts go first, because their sprites point into the work surface and their sources into the
// image sets. The claim on the work surface goes last.
void BattleStepPresentation::ReleaseAll() {
    for (Slot& s : slots_)
        if (s.live) FreeSlot(s);
    DropSets();
    DropRunSurface();
    while (pushed_ > 0) PopCutInLayer();
    ReleaseWorkSurface();
}

// The supplied frame function replaces the drawing here altogether; it is not called in addition.
// Without it and without a display a frame does nothing.
void BattleStepPresentation::StepFrame() {
    if (parts_.frame) {
        parts_.frame();
        return;
    }
    if (GetDisplayManager()) DrawFrame();
}

// ---- layers ------------------------------------------------------------------------------

CVexorSpriteScreen* BattleStepPresentation::Layer() const {
    // The layers kept here win over the display's, so without a display the parts still have a
    // layer to stand on.
    if (!ownLayers_.empty()) return ownLayers_.back().get();
    if (const CVexorDisplayManager* d = GetDisplayManager()) return d->CurrentScreen();
    return nullptr;
}

void BattleStepPresentation::PushCutInLayer() {
    // The display's own stack is used only while ownLayers_ is empty. Once a layer has been kept
    // here later ones follow it, so PopCutInLayer can empty ownLayers_ first and still undo the
    // pushes in reverse order.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && ownLayers_.empty()) {
        if (!d->PushSpriteScreen()) {
            GetErrLog().Writef("battle steps: no room for a cut-in layer; the cut-in draws on the layer below\n");
            // Left without counting, so a matching pop cannot take away a layer that was not
            // pushed here.
            return;
        }
        // The battle stands still under a cut-in: its picture is composed once and kept, and
        // the cut-in's frames draw over it.
        d->KeepPictureBelow(d->CurrentScreen(), INT32_MIN);
    } else {
        ownLayers_.push_back(std::make_unique<CVexorSpriteScreen>(nullptr, ScreenWidth(), ScreenHeight()));
    }
    ++pushed_;
}

void BattleStepPresentation::PopCutInLayer() {
    if (pushed_ <= 0) return;
    // Lowered before the display is asked to keep a picture again, so the test further down counts
    // the layers that are left.
    --pushed_;
    // The parts on the layer leave it first.
    CVexorSpriteScreen* layer = Layer();
    // Only parts on the layer going away are taken off it. They stay live and keep their handles,
    // so their owner still has to free them.
    for (Slot& s : slots_)
        if (s.live && s.sprite.Screen() == layer) s.sprite.RemoveFromScreen();
    if (!ownLayers_.empty()) {
        ownLayers_.pop_back();
        return;
    }
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->PopSpriteScreen();
        // A cut-in layer still pushed below keeps the picture under it again.
        if (pushed_ > 0) d->KeepPictureBelow(d->CurrentScreen(), INT32_MIN);
    }
}

// ---- parts -------------------------------------------------------------------------------

BattleStepPresentation::Slot* BattleStepPresentation::Find(CutInPart part) {
    // A handle of 0 gives index -1 and is turned away by the range check.
    const int32_t index = (part & 0xFF) - 1;
    if (index < 0 || index >= kStepPartCapacity) return nullptr;
    Slot& s = slots_[static_cast<std::size_t>(index)];
    // The generation has to match as well. After slot 4 is freed and built again its handle is
    // 1029 and no longer 773, so an old handle finds nothing instead of moving a stranger's part.
    return s.live && MakeHandle(index, s.generation) == part ? &s : nullptr;
}

const BattleStepPresentation::Slot* BattleStepPresentation::Find(CutInPart part) const {
    return const_cast<BattleStepPresentation*>(this)->Find(part);
}

bool BattleStepPresentation::MakeOwn(Slot& s, int32_t w, int32_t h) {
    // s.w and s.h take the clamped size, so a part may come out smaller than was asked for.
    w = std::clamp(w, 1, kPartMaxSide);
    h = std::clamp(h, 1, kPartMaxSide);
    s.own = NewSurface(Allocator());
    if (!s.own || !s.own->Create(w, h, Allocator())) {
        // A surface that was made but got no pixels is deleted here, so s.own is either usable or
        // null afterwards.
        DeleteSurface(s.own);
        s.own = nullptr;
        return false;
    }
    s.w = w;
    s.h = h;
    return true;
}

void BattleStepPresentation::HoldSet(int32_t set) {
    // A set is loaded once however many parts use it, which matches the single release in
    // DropSets.
    for (int32_t i = 0; i < heldSets_; ++i)
        if (sets_[static_cast<std::size_t>(i)] == set) return;
    if (heldSets_ >= kStepHeldSetCapacity) return;
    // Only a set that did load is recorded, so DropSets never releases one that was not taken
    // here.
    if (LoadImageSet(set)) sets_[static_cast<std::size_t>(heldSets_++)] = set;
}

// Releases in the reverse order of loading and leaves the table empty, so a second call does
// nothing.
void BattleStepPresentation::DropSets() {
    while (heldSets_ > 0) ReleaseImageSet(sets_[static_cast<std::size_t>(--heldSets_)]);
}

bool BattleStepPresentation::MakeArt(Slot& s) {
    const CutInPartDesc& desc = s.desc;
    // A picture of an image set copied into the part's own surface.
    auto copyImage = [&](int32_t set, int32_t id) {
        // Held before the lookup, so the picture is there to be found and stays for later redraws.
        HoldSet(set);
        VxRect rect{};
        CVexorSurface* image = GetImageSurface(id, &rect);
        if (!image || rect.w <= 0 || rect.h <= 0) {
            GetErrLog().Writef("battle steps: image %d of set %d missing, a plain stand-in shows\n", id, set);
            // A missing picture still makes a part, at the wanted size when one was given, so the
            // step goes on. False comes back only when no surface could be made.
            if (!MakeOwn(s, desc.width > 0 ? desc.width : kStandInW, desc.height > 0 ? desc.height : kStandInH))
                return false;
            DrawStandIn(*s.own);
            return true;
        }
        if (!MakeOwn(s, rect.w, rect.h)) return false;
        // The part draws on its own copy and leaves the set's picture as it was. The original is
        // remembered as the source from which a redraw can start afresh.
        s.own->Copy(image, {rect.x, rect.y, rect.w, rect.h}, 0, 0);
        s.source = image;
        s.sourceRect = rect;
        return true;
    };
    switch (desc.art) {
    case CutInArt::SetImage:
        return copyImage(desc.set, desc.id);
    case CutInArt::TacticPicture:
        // The picture's number counts from image 2509: id 3 is image 2512 of set 137.
        return copyImage(137, 2509 + desc.id);
    case CutInArt::Plate:
        if (!copyImage(136, desc.id)) return false;
        DrawPlateTexts(s);
        return true;
    case CutInArt::WorkPicture: {
        const VxPoint size = desc.width > 0 && desc.height > 0 ? VxPoint{desc.width, desc.height} : WorkPictureSize(desc.id);
        CVexorSurface* work = claimed_ ? LoadImageToWorkSurface(size, desc.id) : nullptr;
        if (!work) {
            GetErrLog().Writef("battle steps: picture %d not decoded into the work surface, a plain stand-in shows\n", desc.id);
            if (!MakeOwn(s, size.x, size.y)) return false;
            DrawStandIn(*s.own);
            return true;
        }
        // s.own stays null: the part shows the work surface itself. Redraw and ReleaseWorkSurface
        // know such a part by that.
        s.source = work;
        s.sourceRect = {0, 0, size.x, size.y};
        s.w = size.x;
        s.h = size.y;
        return true;
    }
    case CutInArt::Portrait:
        if (!MakeOwn(s, kPortraitW, kPortraitH)) return false;
        if (!DrawPortrait(s)) {
            // No leader or no face: no portrait (and so no banner).
            DeleteSurface(s.own);
            // Cleared after the delete, since BuildCutInPart also cleans up s.own when the art
            // fails.
            s.own = nullptr;
            return false;
        }
        return true;
    case CutInArt::Blank:
        // A missing side becomes 1, never an empty surface.
        return MakeOwn(s, desc.width > 0 ? desc.width : 1, desc.height > 0 ? desc.height : 1);
    // ---- framing and picture steps ----
    case CutInArt::BlankOfImage: {
        // A cleared surface the size of the image; its set stays held for the redraws.
        HoldSet(desc.set);
        VxRect rect{};
        const CVexorSurface* image = GetImageSurface(desc.id, &rect);
        if (!image || rect.w <= 0 || rect.h <= 0) {
            GetErrLog().Writef("battle steps: image %d of set %d missing, an empty part stands for it\n", desc.id, desc.set);
            // Unlike copyImage this draws no plate: the part is meant to start empty and be filled
            // by redraws.
            return MakeOwn(s, kStandInW, kStandInH);
        }
        return MakeOwn(s, rect.w, rect.h);
    }
    case CutInArt::PosterPicture: {
        // Decoded straight into work surface 2, which nothing else holds across frames.
        CVexorSurface* work = DecodeImageToWorkSurface(1, {desc.width, desc.height}, desc.id);
        if (!work) {
            GetErrLog().Writef("battle steps: picture %d not decoded, a plain stand-in shows\n", desc.id);
            if (!MakeOwn(s, desc.width, desc.height)) return false;
            DrawStandIn(*s.own);
            return true;
        }
        s.source = work;
        s.sourceRect = {0, 0, desc.width, desc.height};
        s.w = desc.width;
        s.h = desc.height;
        return true;
    }
    // ---- end of framing and picture steps ----
    }
    return MakeOwn(s, kStandInW, kStandInH);
}

// Takes the lowest free slot, so slots are used again soon after they are freed; the generation
// tells the parts apart. A part of a higher slot is not newer than one of a lower slot.
CutInPart BattleStepPresentation::BuildCutInPart(const CutInPartDesc& desc) {
    int32_t index = -1;
    for (int32_t i = 0; i < kStepPartCapacity; ++i)
        if (!slots_[static_cast<std::size_t>(i)].live) {
            index = i;
            break;
        }
    if (index < 0) {
        GetErrLog().Writef("battle steps: more than %d cut-in parts at once\n", kStepPartCapacity);
        return kNoCutInPart;
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    // A freed slot keeps its old description, source rectangle and size, so they are all set again
    // before the art is made.
    s.desc = desc;
    s.own = nullptr;
    s.source = nullptr;
    s.sourceRect = {};
    s.w = s.h = 0;
    if (!MakeArt(s)) {
        GetErrLog().Writef("battle steps: no room for a cut-in part of art %d\n", static_cast<int32_t>(desc.art));
        DeleteSurface(s.own);
        s.own = nullptr;
        // The slot was never marked live, so it is free for the next build, and its generation has
        // not moved.
        return kNoCutInPart;
    }
    // Either the part's own surface or the borrowed work surface.
    CVexorSurface* shown = s.own ? s.own : s.source;
    s.sprite.Reset();
    // A priority or op of 0 or less in the description means the default.
    s.sprite.Create(shown, desc.priority > 0 ? desc.priority : kStepPartPriority, nullptr,
                    desc.op > 0 ? desc.op : kSpriteOpAlphaBlend);
    s.sprite.SetRect({0, 0, s.w, s.h});
    s.sprite.SetSourceRect({0, 0, s.w, s.h});
    // Hidden until PlaceCutInPart poses it; otherwise it would show at the top-left corner for a
    // frame.
    s.sprite.SetVisible(false);
    // The part joins the layer on top at this moment and does not move to one pushed later. With
    // no layer it is live but not drawn.
    if (CVexorSpriteScreen* layer = Layer()) s.sprite.AddToScreen(layer);
    s.live = true;
    // Moved on before the handle is made, so the handle carries the new number. It runs to 0x7FFF
    // and then starts again at 0.
    s.generation = static_cast<uint16_t>((s.generation + 1) & 0x7FFF);
    return MakeHandle(index, s.generation);
}

void BattleStepPresentation::CutInPartSize(CutInPart part, int32_t& w, int32_t& h) const {
    const Slot* s = Find(part);
    // A handle that finds nothing reports 0 by 0.
    w = s ? s->w : 0;
    h = s ? s->h : 0;
}

void BattleStepPresentation::PlaceCutInPart(CutInPart part, const CutInPose& pose) {
    Slot* s = Find(part);
    if (!s) return;
    // A source without a positive width and height means the whole part.
    const VxRect src = pose.src.w > 0 && pose.src.h > 0 ? VxRect{pose.src.x, pose.src.y, pose.src.w, pose.src.h}
                                                        : VxRect{0, 0, s->w, s->h};
    // Either side set makes the pose's size count for both, so a width of 100 with a height of 0
    // gives an empty rectangle and the part is hidden below. With both 0 the part shows at its
    // source's size, unscaled.
    const int32_t w = pose.w != 0 || pose.h != 0 ? pose.w : src.w;
    const int32_t h = pose.w != 0 || pose.h != 0 ? pose.h : src.h;
    s->sprite.SetSourceRect(src);
    s->sprite.SetRect({pose.x, pose.y, w, h});
    // Clamped before the cast: 300 would otherwise wrap to 44 and show nearly clear.
    s->sprite.SetAlpha(static_cast<uint8_t>(std::clamp(pose.alpha, 0, 255)));
    // ---- fate steps ----
    s->sprite.SetColour(pose.multiplier != 0 ? pose.multiplier : PoseColourToMultiplier(pose.colour));
    // ---- end of fate steps ----
    s->sprite.SetVisible(pose.shown && w != 0 && h != 0);
    // Placed so that its rows cannot be made at the frame (scaled): the surface holds them.
    if (s->sprite.RowMaker() && !s->sprite.DrawsMadeRows()) Redraw(*s, s->rowsArgs, false);
}

void BattleStepPresentation::RedrawCutInPart(CutInPart part, const CutInRedrawArgs& args) {
    Slot* s = Find(part);
    if (!s) return;
    // Passing true lets a band make its rows at the frame; the redraws that bring a surface up to
    // date pass false to force real drawing.
    Redraw(*s, args, true);
}

bool BattleStepPresentation::MakeRunSurface() {
    // One run surface serves every band: 2048 wide, the widest a part can be, and 16 rows high. It
    // is made when the first band needs it.
    if (run_) return true;
    run_ = NewSurface(Allocator());
    if (run_ && run_->Create(kPartMaxSide, kBandRunRows, Allocator())) return true;
    DeleteSurface(run_);
    run_ = nullptr;
    return false;
}

void BattleStepPresentation::DropRunSurface() {
    DeleteSurface(run_);
    run_ = nullptr;
}

void BattleStepPresentation::CatchUpSurface(Slot& s) {
    // Nothing to do unless the rows are made at the frame and the surface has fallen behind them.
    if (!s.sprite.RowMaker() || !s.surfaceBehind) return;
    Redraw(s, s.rowsArgs, false);
}

void BattleStepPresentation::Redraw(Slot& s_, const CutInRedrawArgs& args, bool madeAtFrame) {
    Slot* s = &s_;
    StepRedrawContext c;
    // A part with its own surface draws from its remembered source into that surface. A part that
    // shows the work surface has no separate source, as target and source would be the same.
    c.surface = s->own ? s->own : s->source;
    c.source = s->own ? s->source : nullptr;
    c.sourceRect = s->sourceRect;
    c.desc = s->desc;
    // A view into sets_, good only during this call, because holding or dropping a set changes
    // what it covers.
    c.imageSets = std::span<const int32_t>(sets_.data(), static_cast<std::size_t>(heldSets_));
    c.screenW = ScreenWidth();
    c.screenH = ScreenHeight();
    // ---- tactic steps ----
    c.db = parts_.db;
    // ---- end of tactic steps ----
    if (s->desc.art == CutInArt::Blank && claimed_) {
        // A band reads the picture decoded into work surface 1.
        c.source = GetWorkSurface(0);
        c.sourceRect = c.source ? VxRect{0, 0, c.source->width, c.source->height} : VxRect{};
    }
    // ---- tactic steps ----
    // Only while a picture is decoded into it: an undecoded work surface holds
    // whatever was drawn there last.
    if (s->desc.art == CutInArt::Blank && c.source && c.source == GetWorkSurface(0)) {
        const bool decoded = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& o) {
            return o.live && o.desc.art == CutInArt::WorkPicture && !o.own && o.source == c.source;
        });
        if (!decoded) {
            // The redraw then runs without a source picture instead of showing leftovers.
            c.source = nullptr;
            c.sourceRect = {};
        }
    }
    // ---- end of tactic steps ----
    // A band shown 1:1 and redrawn tick by tick (the tactic band, the retreat band, the death
    // sweep) makes its rows at the frame, straight over what lies under it.
    const bool tactic = args.kind == CutInRedraw::TacticBand;
    const bool window = args.kind == CutInRedraw::RetreatBand || args.kind == CutInRedraw::DeathSweep;
    // The order of the tests matters: the run surface is made only for a band that could use it,
    // and Take comes last so that the rows receive the request only when everything else fits. If
    // any test fails the band is drawn into its surface below.
    if (madeAtFrame && (tactic || window) && c.surface && !s->sprite.NeedsTargetClip() && MakeRunSurface() &&
        c.surface->width <= run_->width && (tactic ? s->bandRows.Take(c, args) : s->windowRows.Take(c, args))) {
        if (tactic && (args.d & timeline::kTacticRedrawTexts)) MarkSurfaceWritten(*c.surface);
        // Kept so that PlaceCutInPart and CatchUpSurface can draw the same state into the surface
        // later.
        s->rowsArgs = args;
        if (tactic) s->rowsArgs.d &= ~timeline::kTacticRedrawTexts;  // drawn into their rows already
        // From here the surface no longer matches what the frames show, until a redraw with
        // madeAtFrame false.
        s->surfaceBehind = true;
        s->sprite.MakeRowsWith(tactic ? static_cast<const ICutInRows*>(&s->bandRows) : &s->windowRows, run_);
        s->sprite.Invalidate();
        return;
    }
    // The row maker is taken off before the surface is drawn; otherwise the sprite would go on
    // showing rows from the earlier request.
    s->sprite.MakeRowsWith(nullptr, nullptr);
    s->surfaceBehind = false;
    // When the redraw reports nothing drawn, the surface is not marked and the display is not
    // asked to draw again.
    if (RunStepRedraw(c, args)) {
        if (c.surface) MarkSurfaceWritten(*c.surface);
        s->sprite.Invalidate();
    }
}

void BattleStepPresentation::FreeSlot(Slot& s) {
    // Off the screen first, and without its row maker, before the surface is deleted, so the layer
    // cannot draw from freed pixels.
    s.sprite.RemoveFromScreen();
    s.sprite.MakeRowsWith(nullptr, nullptr);
    s.surfaceBehind = false;
    s.sprite.Reset();
    DeleteSurface(s.own);
    s.own = nullptr;
    // Borrowed from an image set, the work surface or the face cache, so it is only forgotten, not
    // deleted.
    s.source = nullptr;
    s.live = false;
}

void BattleStepPresentation::FreeCutInPart(CutInPart part) {
    Slot* s = Find(part);
    if (!s) return;
    FreeSlot(*s);
    // The sets (and the run surface) go with the last part.
    if (LiveParts() == 0) {
        DropSets();
        DropRunSurface();
    }
}

int32_t BattleStepPresentation::LiveParts() const {
    return static_cast<int32_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.live; }));
}

const CVexorSprite* BattleStepPresentation::PartSprite(CutInPart part) const {
    const Slot* s = Find(part);
    return s ? &s->sprite : nullptr;
}

// Although const, this may draw: a band whose rows are made at the frame first has its surface
// brought up to date. The pointer is good only as long as the part lives.
CVexorSurface* BattleStepPresentation::PartSurface(CutInPart part) const {
    const Slot* s = Find(part);
    if (!s) return nullptr;
    // What the frames show of a band whose rows they make, drawn into its surface too.
    const_cast<BattleStepPresentation*>(this)->CatchUpSurface(const_cast<Slot&>(*s));
    return s->own ? s->own : s->source;
}

std::vector<BattleStepPresentation::ShownPart> BattleStepPresentation::ShownParts() const {
    // A part posed with alpha 0 counts as not shown even if its sprite is visible. The list
    // follows slot order, not drawing order.
    std::vector<ShownPart> out;
    for (const Slot& s : slots_)
        if (s.live && s.sprite.IsVisible() && s.sprite.Alpha() > 0) out.push_back({s.desc, s.sprite.CoveredRect()});
    return out;
}
// ---- fate steps ----
bool BattleStepPresentation::CutInImageSize(int32_t set, int32_t id, int32_t& w, int32_t& h) {
    // Held with the parts' sets, which go with the last part; with no part to
    // take it away the set is only looked into.
    const bool hold = LiveParts() > 0;
    // A nonzero result means the set was taken just for this look and has to be given back below.
    const int loaded = hold ? 0 : LoadImageSet(set);
    if (hold) HoldSet(set);
    VxRect rect{};
    const CVexorSurface* image = GetImageSurface(id, &rect);
    // Released before the result is used, which works because the rectangle was already copied and
    // the image pointer is only tested, not read through.
    if (loaded) ReleaseImageSet(set);
    const bool found = image && rect.w > 0 && rect.h > 0;
    w = found ? rect.w : 0;
    h = found ? rect.h : 0;
    if (!found) GetErrLog().Writef("battle steps: image %d of set %d missing\n", id, set);
    return found;
}
// ---- end of fate steps ----

// ---- work surface 1 ----------------------------------------------------------------------

bool BattleStepPresentation::ClaimWorkSurface() {
    // A second claim succeeds without marking the surface again, and a single ReleaseWorkSurface
    // ends both.
    if (claimed_) return true;
    FrameSurfacePool& pool = GetFrameSurfacePool();
    // A surface that is in use is left to its user; the caller goes on without the picture.
    if (!GetWorkSurface(0) || pool.busy[0] != 0) {
        GetErrLog().Writef("battle steps: work surface 1 is busy or missing; the cut-in goes without its picture\n");
        return false;
    }
    pool.busy[0] = 1;
    // Names the pool's entry for ReleaseFrameSurface, which is given this variable by address.
    claimSlot_ = 0;
    claimed_ = true;
    return true;
}

void BattleStepPresentation::ReleaseWorkSurface() {
    if (!claimed_) return;
    // Parts still showing the work surface stop showing it.
    for (Slot& s : slots_)
        if (s.live && !s.own) s.sprite.SetVisible(false);
    // Given back only after the hiding above, since the next user may draw into it at once and
    // those parts would show it.
    ReleaseFrameSurface(GetFrameSurfacePool(), &claimSlot_);
    claimed_ = false;
}

// ---- screen effects ----------------------------------------------------------------------

void BattleStepPresentation::StartScreenEffect(const ScreenEffectRequest& r) {
    CVexorSpriteScreen* layer = Layer();
    if (!layer) return;
    // A negative duration counts as 0, because as an unsigned number it would become a very long
    // one.
    layer->Effect(r.index).Start(static_cast<uint32_t>(std::max(0, r.durationMs)), r.priority,
                                 std::clamp(r.level, 0, 255), r.kind);
}

bool BattleStepPresentation::ScreenEffectRunning(int32_t index) const {
    const CVexorSpriteScreen* layer = Layer();
    // Without a layer nothing runs, so a step that waits for the effect does not wait for ever.
    return layer && layer->Effect(index).IsFading();
}

void BattleStepPresentation::UnwindScreenEffects() {
    CVexorSpriteScreen* layer = Layer();
    if (!layer) return;
    for (int32_t i = 0; i < CVexorSpriteScreen::kEffectCount; ++i) {
        CVexorScreenEffect& e = layer->Effect(i);
        // An effect that is not nested is left alone. The others stop with a fade time of 0, and
        // only on the layer on top.
        if (e.NestCount() <= 0) continue;
        e.Stop(false, 0);
    }
}

// ---- framing and picture steps ----------------------------------------------------------

const CPerson* BattleStepPresentation::ShownLeader(int32_t unit) const {
    // The range check comes before the lookup, so any unit number can be passed, -1 included.
    if (!parts_.harness || !parts_.db || unit < 0 || unit >= kUnitSlots) return nullptr;
    const CUnitFormation* u = parts_.harness->Units().GetActiveUnit(unit);
    if (!u || !u->entry || !IsValidPersonId(u->entry->officer)) return nullptr;
    // A missing leader record plays nothing.
    return parts_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer));
}

void BattleStepPresentation::PlayLeaderVoice(int32_t unit, int32_t kind, int32_t portrait) {
    // The portrait comes from the caller here, while PlayOfficerVoice takes the one in the
    // leader's record.
    if (const CPerson* leader = ShownLeader(unit)) PlayOfficerVoiceByKind(leader, kind, portrait);
}

// ---- officer voices ----
void BattleStepPresentation::PlayOfficerVoice(int32_t unit, int32_t kind) {
    if (const CPerson* leader = ShownLeader(unit)) PlayOfficerVoiceByKind(leader, kind, leader->Get(PersonField::face));
}
// ---- end of officer voices ----

void BattleStepPresentation::FadeOutMusic(int32_t ms) { StopBgm(std::max(0, ms)); }

void BattleStepPresentation::UnwindScreenEffect(int32_t index, int32_t fadeMs) {
    CVexorSpriteScreen* layer = Layer();
    if (!layer || index < 0 || index >= CVexorSpriteScreen::kEffectCount) return;
    CVexorScreenEffect& e = layer->Effect(index);
    if (e.NestCount() > 0) e.Stop(false, static_cast<uint32_t>(std::max(0, fadeMs)));
}

bool BattleStepPresentation::OpenStepNotice(int32_t x, int32_t y, int32_t priority) {
    // One notice at a time: an open one is closed before the next is made.
    CloseStepNotice();
    notice_ = std::make_unique<CNoticeWindow>();
    // The window sits one above the priority it is given.
    const int32_t below = priority - 1;
    if (!notice_->Create({x, y}, &below, Allocator())) {
        GetErrLog().Writef("battle steps: the notice window could not be opened\n");
        // Dropped on failure, so StepNoticeClosed reports true and nobody waits for a window that
        // is not there.
        notice_.reset();
        return false;
    }
    return true;
}

// No notice counts as closed.
bool BattleStepPresentation::StepNoticeClosed() const { return !notice_ || notice_->Closed(); }

void BattleStepPresentation::CloseStepNotice() {
    if (notice_) notice_->Close();
    notice_.reset();
}

int32_t BattleStepPresentation::PlayTrackedSe(int32_t id) {
    CBtlSoundManager* sm = parts_.harness ? parts_.harness->Scene().soundManager.get() : nullptr;
    const CBtlSEObject* o = sm ? sm->PlayOnce(id) : nullptr;
    if (!o) return 0;
    // The object's place in the manager's array, found by pointer difference.
    const int32_t index = static_cast<int32_t>(o - sm->objects);
    // Sound 12 in object 4 gives 12 * 256 + 5 = 3077. The plus one keeps a real handle apart from
    // 0, which means that nothing was played.
    return (id << 8) | (index + 1);
}

bool BattleStepPresentation::SePlaying(int32_t handle) const {
    const CBtlSoundManager* sm = parts_.harness ? parts_.harness->Scene().soundManager.get() : nullptr;
    // Undoes PlayTrackedSe's packing; a handle of 0 gives -1 and reports not playing.
    const int32_t index = (handle & 0xFF) - 1;
    if (!sm || index < 0 || index >= kBattleSeObjects) return false;
    // An object taken over by another sound no longer plays this one.
    const CBtlSEObject& o = sm->objects[index];
    return !o.IsFree() && o.soundId == (handle >> 8);
}

void BattleStepPresentation::StopMusic() { StopBgm(0); }

bool BattleStepPresentation::QuitRequested() const { return IsQuitting(); }
// ---- end of framing and picture steps ----
// ---- small tactic cut-ins ----
void BattleStepPresentation::ShowUnitTacticCutIn(int32_t unit) {
    if (parts_.screen) parts_.screen->PushTacticCutIn(unit);
}

void BattleStepPresentation::ShowUnitMarkers(bool shown) {
    if (parts_.screen) parts_.screen->ShowUnitMarkers(shown);
}

bool BattleStepPresentation::AnyOnScreen(std::span<const int32_t> units) const {
    const int32_t w = ScreenWidth(), h = ScreenHeight();
    // Without a screen size no unit can be on it.
    if (w <= 0 || h <= 0) return false;
    for (int32_t unit : units) {
        int32_t x = 0, y = 0;
        // The outermost pixels do not count: on a screen 1280 wide, x from 1 to 1278 is inside.
        // One unit inside is enough.
        if (UnitScreenPosition(unit, x, y) && x > 0 && x < w - 1 && y > 0 && y < h - 1) return true;
    }
    return false;
}

// The unit's leader and tactic records (false without either).
bool BattleStepPresentation::LeaderTactic(int32_t unit, const CPerson*& leader, const CTactics*& tactic) const {
    const CUnitFormation* u = parts_.harness && unit >= 0 && unit < 32 ? parts_.harness->Units().GetActiveUnit(unit) : nullptr;
    if (!u || !parts_.db || !u->entry || u->entry->officer < 0) return false;
    // The leader may already be set when the result is false for want of a tactic, so callers read
    // both only after true.
    leader = parts_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer));
    const int32_t tacticId = u->GetTacticId();
    tactic = tacticId >= 0 ? parts_.db->GetTacticsElement().GetTactics(static_cast<uint32_t>(tacticId)) : nullptr;
    return leader && tactic;
}

void BattleStepPresentation::PlayTacticVoice(int32_t unit) {
    const CPerson* leader = nullptr;
    const CTactics* tactic = nullptr;
    // The leading :: picks the free function; the plain name would find this method itself.
    if (LeaderTactic(unit, leader, tactic)) ::PlayTacticVoice(*parts_.db, leader, tactic, leader->Get(PersonField::face));
}

namespace {
// Shared by all presentations in the program, not kept per object.
StepMoviePlayer g_moviePlayer = nullptr;
}  // namespace

StepMoviePlayer SetStepMoviePlayer(StepMoviePlayer player) {
    // The former player is handed back so that the caller can put it in again afterwards.
    StepMoviePlayer previous = g_moviePlayer;
    g_moviePlayer = player;
    return previous;
}

std::string SideArmyName(BattleHarness* harness, int32_t side) {
    if (!harness || (side != 0 && side != 1)) return {};
    const BattleSetup* setup = harness->Scene().state.setup;
    if (!setup) return {};
    // The first active unit in slot order that is on the side and has a valid army slot decides
    // the name. Only the lowest bit of the unit's side is compared, so a side of 3 counts as side
    // 1.
    for (int32_t slot = 0; slot < 32; ++slot) {
        const CUnitFormation* u = harness->Units().GetActiveUnit(slot);
        if (!u || (u->side & 1) != side || u->armySlot < 0 || u->armySlot >= kBattleArmySlots) continue;
        // A 20-byte name without a terminator is read as 20 bytes.
        const char* name = setup->slotName[u->armySlot];
        return std::string(name, strnlen(name, kSlotNameBytes));
    }
    return {};
}

bool BattleStepPresentation::PlayStepMovie(const StepMovieRequest& request) {
    if (!g_moviePlayer) {
        GetErrLog().Writef("battle steps: no movie window installed for movie %d\n", request.plan);
        return false;
    }
    // A negative plan has no army to name, so the player gets an empty string.
    const std::string name = request.plan >= 0 ? SideArmyName(parts_.harness, request.side) : std::string();
    return g_moviePlayer(request, name);
}

void BattleStepPresentation::PreloadTacticVoice(int32_t unit) {
    const CPerson* leader = nullptr;
    const CTactics* tactic = nullptr;
    if (LeaderTactic(unit, leader, tactic)) ::PreloadTacticVoice(*parts_.db, leader, tactic, leader->Get(PersonField::face));
}
// ---- end of small tactic cut-ins ----

// ---- the officer banner's contents ------------------------------------------------------

namespace {
const CUnitFormation* ShownUnit(BattleHarness* harness, int32_t unit) {
    // Null without a harness too, so a unit that was found also proves that there is a harness;
    // PlayUnitSe and DrawPlateTexts build on that.
    return harness && unit >= 0 && unit < 32 ? harness->Units().GetActiveUnit(unit) : nullptr;
}
// Both boxes are in the plate's own pixels, as left, top, width and height.
constexpr VxRect kPlateNameBox{51, 26, 240, 48};
constexpr VxRect kPlateForceBox{63, 0, 168, 24};
// The upper sound channels a step fades out before it starts.
constexpr int32_t kFirstStepFadeChannel = 14, kLastStepFadeChannel = 65, kStepFadeMs = 1000;
}  // namespace

bool BattleStepPresentation::DrawPortrait(Slot& s) {
    const CUnitFormation* u = ShownUnit(parts_.harness, s.desc.unit);
    const CPerson* leader = parts_.db && u && u->entry && u->entry->officer >= 0
                                ? parts_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer))
                                : nullptr;
    FacePicture face;
    // The leader is tested first, because the face number is read from the record. A missing
    // leader, a failed load and an empty picture end the same way.
    if (!leader || !LoadFacePicture(leader->Get(PersonField::face), 0, &face) || !face.surface) {
        GetErrLog().Writef("battle steps: unit %d has no leader's face; no portrait\n", s.desc.unit);
        return false;
    }
    // The surface is cleared before the scaled copy so that no old pixels remain under it.
    s.own->Clear();
    s.own->CopyScaled({0, 0, kPortraitW, kPortraitH}, face.surface, {face.rect.x, face.rect.y, face.rect.w, face.rect.h});
    // Remembered for redraws; the face's surface is borrowed and not deleted with the part.
    s.source = face.surface;
    s.sourceRect = face.rect;
    return true;
}

void DrawPlateNameWork(CVexorSurface& work, const char* name) {
    CTextArea text;
    text.InitOnSurface(&work, 0, 0, 0, 0);
    text.SetFontSize(kPlateNameFont);
    text.DrawTextAt(0, 0, name, 2);
}

void BattleStepPresentation::DrawPlateTexts(Slot& s) {
    const CUnitFormation* u = ShownUnit(parts_.harness, s.desc.unit);
    // Without a unit the plate stays as the bare picture, which still counts as success in
    // MakeArt.
    if (!s.own || !u || !u->entry) return;
    // The officer's name, centred at font size 2 on a work surface, blended into its box.
    CVexorSurface* work = NewSurface(Allocator());
    // If the work surface cannot be made the name is left out, but the force's line below is still
    // drawn.
    if (work && work->Create(kPlateNameWorkW, kPlateNameWorkH, Allocator())) {
        DrawPlateNameWork(*work, FormatBattleUnitName(*u->entry));
        // The whole work surface is scaled into the name box, so the name's size on the plate
        // follows from the ratio of the two.
        s.own->BlendScaled({kPlateNameBox.x, kPlateNameBox.y, kPlateNameBox.w, kPlateNameBox.h}, work,
                           {0, 0, kPlateNameWorkW, kPlateNameWorkH}, 255);
    }
    DeleteSurface(work);
    // "%s軍" with the force's 20-byte name, at font size 1 straight on the plate.
    const BattleState& st = parts_.harness->Scene().state;
    if (!st.setup || u->armySlot < 0 || u->armySlot >= kBattleArmySlots) return;
    // One byte longer than the name and filled with zeros, so a name that uses all its bytes still
    // ends in a terminator.
    char force[kSlotNameBytes + 1] = {};
    std::memcpy(force, st.setup->slotName[u->armySlot], kSlotNameBytes);
    char line[kSlotNameBytes + 4] = {};
    // The longest line is 20 bytes of name, 2 of suffix and the terminator, 23 in a buffer of 24.
    std::snprintf(line, sizeof line, "%s\x8c\x52", force);
    CTextArea text;
    // The last two arguments are what is left of the plate beyond the box: on a plate 300 wide,
    // 300 - 63 - 168 = 69 on the right.
    text.InitOnSurface(s.own, kPlateForceBox.x, kPlateForceBox.y, s.w - kPlateForceBox.x - kPlateForceBox.w,
                       s.h - kPlateForceBox.y - kPlateForceBox.h);
    text.SetFontSize(1);
    text.DrawTextCentred(line);
}

// ---- the screen the steps stand on -------------------------------------------------------

void BattleStepPresentation::SilenceForStep() {
    // The battle's own sounds stop at once, while channels 14 to 65 fade out over a second.
    if (parts_.harness && parts_.harness->Scene().soundManager) parts_.harness->Scene().soundManager->StopAll();
    if (ISoundService* sound = GetSoundService())
        for (int32_t channel = kFirstStepFadeChannel; channel <= kLastStepFadeChannel; ++channel)
            sound->StopSoundChannel(channel, kStepFadeMs);
}

// The screen's present size wins, so a change of size is followed; the fixed size serves only when
// there is no screen.
int32_t BattleStepPresentation::ScreenWidth() const { return parts_.screen ? parts_.screen->ScreenSize()[0] : parts_.width; }
int32_t BattleStepPresentation::ScreenHeight() const { return parts_.screen ? parts_.screen->ScreenSize()[1] : parts_.height; }

void BattleStepPresentation::BeginPresentedStep() {
    // Cancelled before the frame is drawn, so that frame already shows the battle without popups.
    if (parts_.screen) parts_.screen->CancelPointerAndPopups();
    StepFrame();
}

void BattleStepPresentation::ResetClickLatch() { ::ResetClickLatch(); }
bool BattleStepPresentation::ConsumeClick() { return ::ConsumeClick(); }

void BattleStepPresentation::RestoreBattleView(bool windows) {
    if (!parts_.screen) return;
    // A drag begun before the step is forgotten whether or not the windows come back; otherwise it
    // could go on from a stale point.
    parts_.screen->Input().ClearDragState();
    if (windows) parts_.screen->ShowBattleWindows(true);
}

void BattleStepPresentation::SetBattleWindowsInput(bool on) {
    if (parts_.screen) parts_.screen->SetBattleWindowsInput(on);
}

void BattleStepPresentation::ActivateBattleWindows() {
    if (parts_.screen) parts_.screen->ShowBattleWindows(true);
}

void BattleStepPresentation::ShowBattleWindows(bool on) {
    if (parts_.screen) parts_.screen->ShowBattleWindows(on);
}

void BattleStepPresentation::StartCameraGlide(int32_t x, int32_t y, int32_t ms) {
    // Refused by the camera while it is locked.
    if (parts_.screen) parts_.screen->Camera().CentreOn({x, y}, ms);
}

void BattleStepPresentation::SetCameraLock(bool on) {
    // While this is set StartCameraGlide is refused, so a step that wants to glide starts the
    // glide first and locks afterwards.
    if (parts_.screen) parts_.screen->Camera().Camera().lock = on ? 1 : 0;
}

bool BattleStepPresentation::CameraGliding() const {
    return parts_.screen && parts_.screen->Camera().Camera().scripted.kind != kCameraIdle;
}

// The point is not looked at: a camera at rest counts as arrived. A glide that was refused
// therefore cannot keep a step waiting.
bool BattleStepPresentation::CameraAt(int32_t, int32_t) const { return !CameraGliding(); }

void BattleStepPresentation::SetZoom(int32_t zoom) {
    // The zoom is set only when it differs, so an unchanged zoom does no work.
    if (parts_.screen && parts_.screen->Camera().Zoom() != zoom) parts_.screen->Camera().SetZoom(zoom);
}

void BattleStepPresentation::PlayBattleSe(int32_t id) {
    if (parts_.harness) battle::PlayBattleSe(parts_.harness->Scene().state, id);
}

void BattleStepPresentation::PlayUnitEffect(int32_t unit, int32_t effect, bool tinted) {
    const CUnitFormation* u = ShownUnit(parts_.harness, unit);
    // Only effects 0 to 96 are passed on.
    if (!u || !parts_.screen || effect < 0 || effect > 96) return;
    parts_.screen->Effects().PlayUnitEffect(effect, *u, tinted);
}

// Through the battle's own sound manager: the sound sounds at the unit whether
// or not the screen's effects could be made.
void BattleStepPresentation::PlayUnitSe(int32_t unit, int32_t id) {
    const CUnitFormation* u = ShownUnit(parts_.harness, unit);
    // The harness needs no test of its own here, as ShownUnit finds no unit without one.
    if (!u || !parts_.harness->Scene().soundManager) return;
    Vec2 at;
    parts_.harness->Scene().soundManager->PlayAt(id, u->GetPosition(at), false);
}

bool BattleStepPresentation::UnitScreenPosition(int32_t unit, int32_t& x, int32_t& y) const {
    const CUnitFormation* u = ShownUnit(parts_.harness, unit);
    if (!u) return false;
    Vec2 at;
    u->GetPosition(at);
    // The unit's position is in battlefield coordinates; the result is in screen pixels.
    return BattlePointToScreen(at.x, at.y, x, y);
}

bool BattleStepPresentation::BattlePointToScreen(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const {
    if (!parts_.harness) return false;
    const Vec2 p = UnitPosToMapPoint(parts_.harness->View(), &parts_.harness->Grid(), {x, y});
    sx = p.x;
    sy = p.y;
    // True means converted, not visible: the point may lie off the screen, which AnyOnScreen tests
    // for itself.
    return true;
}

int32_t BattleStepPresentation::StartStepEffect(int32_t kind, int32_t x, int32_t y, bool loop) {
    // Kinds above 96 and quick battles play nothing.
    if (kind < 0 || kind > 96 || !parts_.screen || !parts_.harness || parts_.harness->Scene().state.quick) return 0;
    // The effects may not have been made even though the screen exists; 0 is then returned as for
    // any effect that was not started.
    if (!parts_.screen->Effects().Created()) return 0;
    // The caller gives screen pixels, which are turned into a battlefield position with the view
    // of this moment. This is the opposite way to BattlePointToScreen.
    return parts_.screen->Effects().StartEffect(kind, ScreenToUnitPos(parts_.harness->View(), {x, y}), loop);
}

int32_t BattleStepPresentation::PlayEffectAt(int32_t x, int32_t y, int32_t effect, uint32_t) {
    // Plays once and returns the handle; the last argument is not used.
    return StartStepEffect(effect, x, y, false);
}

bool BattleStepPresentation::EffectPlaying(int32_t handle) const {
    // A handle of 0, which StartStepEffect returns when nothing was started, is never playing, so
    // waiting on it ends at once.
    return handle != 0 && parts_.screen && parts_.screen->Effects().Created() &&
           parts_.screen->Effects().IsEffectRunning(handle);
}

void BattleStepPresentation::MoveStepEffect(int32_t handle, int32_t x, int32_t y) {
    if (handle != 0 && parts_.screen && parts_.harness && parts_.screen->Effects().Created())
        parts_.screen->Effects().MoveEffect(handle, ScreenToUnitPos(parts_.harness->View(), {x, y}));
}

void BattleStepPresentation::StopStepEffect(int32_t handle) {
    // A handle of 0 is ignored, so the result of a start that played nothing can be passed here as
    // it is.
    if (handle != 0 && parts_.screen && parts_.screen->Effects().Created()) parts_.screen->Effects().ReleaseEffect(handle);
}

void BattleStepPresentation::ShowBattleMessage(int32_t messageId) {
    if (!parts_.db || messageId < 0) return;
    // The text is made complete before it is shown, so the message service receives plain words
    // and no request.
    const std::string text = RuleRequestText(*parts_.db, RuleRequest(messageId));
    GetMessageService().ShowMessage(text.c_str(), 1, 0);
}

void BattleStepPresentation::ShowAdvice(int32_t messageId, int32_t ruleNumber, const char* address) {
    if (!parts_.db || messageId < 0) return;
    RuleRequest r(messageId);
    const CPerson* advisor = nullptr;
    if (parts_.harness) {
        const BattleState& st = parts_.harness->Scene().state;
        const int32_t side = GetPlayerSide(st);
        // A practice battle's remarks are the hint adviser's, spoken to the
        // advised officer (no adviser: no face); other battles' the strategist's.
        const bool practice = IsPracticeBattle(st);
        // A negative number means that nobody speaks: the text is still shown, but without an
        // adviser and without the officer's name put in.
        const int32_t officer = practice                                      ? st.hintAdviser
                                : st.setup && (side == 0 || side == 1) ? st.setup->strategist[side]
                                                                        : -1;
        if (officer >= 0) advisor = parts_.db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
        // Slot 0 takes the speaking officer only when the caller gave no form of address, because
        // the address goes into the same slot below. Slot 1 is for the advised officer of a
        // practice battle.
        if (!address && officer >= 0) r.Tag(RecordKind::Person, officer, 0);
        if (practice && st.hintAdvised >= 0) r.Tag(RecordKind::Person, st.hintAdvised, 1);
    }
    if (address) r.Text(0, address);
    const std::string text = RuleRequestText(*parts_.db, r);
    IMessageService& m = GetMessageService();
    // Opened, spoken and closed within one call, so a rule message made here is not left open for
    // the next one.
    m.OpenRuleMessage();
    m.SayRuleMessage(ruleNumber, text.c_str(), advisor);
    m.CloseRuleMessage();
}

}  // namespace battle::screen
