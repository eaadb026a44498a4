// The council's strategist portraits and the balloon its views show.
#include "battle/core/BattleState.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/council/CouncilRules.h"
#include "battle/screen/council/CouncilScene.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/Balloon.h"

namespace battle::council {

namespace {
constexpr int32_t kStrategistComboImage = 3864;
// An empty portrait's picture: a dark veil.
constexpr uint32_t kEmptyPortraitColour = 0x40000000u;

// With a modal view up, only views beneath it in the parent chain may show a balloon. The walk
// starts at the parent, so the modal view itself is refused. Without a display manager or a modal
// view the answer is yes.
bool ModalViewAllows(const CView& view) {
    CVexorDisplayManager* d = GetDisplayManager();
    const CView* modal = d ? d->ModalView() : nullptr;
    if (!modal) return true;
    for (const CView* v = view.Parent(); v; v = v->Parent())
        if (v == modal) return true;
    return false;
}
}  // namespace

bool CanShowUnitDetails(const CBtlSceneManager& scene) { return scene.state.kind == 0; }

// Returns false, with the balloon untouched, when none is installed or a modal view shuts this one
// out. A null subject moves, refreshes and shows the balloon with the kind and subjects it already
// had.
bool ShowCouncilBalloon(CView& view, int32_t kind, const void* subject) {
    CBalloonInfo* b = InstalledBalloon();
    if (!b || !ModalViewAllows(view)) return false;
    const VxRect r = view.GetAbsoluteRect();
    b->SetTargetRect(r.x, r.y - kCouncilBalloonLift, r.w, r.h);
    if (subject) {
        b->SetKind(kind);
        b->SetSubject(subject, 0);
        // The balloon is shared, so the two further subjects are cleared; otherwise those of an
        // earlier user would stay beside the officer.
        b->SetSubject(nullptr, 1);
        b->SetSubject(nullptr, 2);
    }
    b->Refresh();
    if (!b->Screen()) b->AddToCurrentScreen();
    b->SetVisible(true);
    return true;
}

// ---- the strategist's portrait ---------------------------------------------------------------

CStrategistView::CStrategistView(zngl::IMemoryAllocator* allocator)
    // The face pictures are the 90 x 128 ones of the unit cards, scaled down into the
    // 48 x 60 inside of the portrait: their whole width and the top 112 rows, as on a card.
    : CImageListPersonBtn(allocator, nullptr, nullptr, 1, 1, picturerules::MarkKind::kNone, PictureSize{kWidth, kHeight},
                          PictureSize{kFacePictureW, kFacePictureH}, PictureSize{kFacePictureW, kFacePictureH}),
      markerAllocator_(allocator) {
    SetBalloonKind(-1);  // the view shows its own balloon
}

// Inside a destructor this call resolves to this class's own Release, so the marker goes too. It
// may follow an explicit Release, so Release has to stand being run twice.
CStrategistView::~CStrategistView() { Release(); }

// Keeps plain pointers to the scene and the officer, so both must outlive their use here. False
// means the view itself could not be created; a missing marker picture is only logged and the
// portrait still works.
bool CStrategistView::SetPerson(int32_t id, int32_t priority, const VxRect& rect, CView* parent, const CPerson* officer,
                                CBtlSceneManager& scene) {
    scene_ = &scene;
    if (!Create(id, priority, rect, parent)) return false;
    officer_ = officer;
    item_.record = officer;
    item_.enabled = officer ? 1 : 0;
    if (officer) {
        SetEnabled(true);
        SetInputEnabled(true);
        SetItem(&item_);
        // -1 stands for no combo relation. The result is taken once here, and OnFrame goes by it
        // alone, so a later change needs another SetPerson.
        combo_ = scene.Banners().GetComboRelationForOfficer(officer->GetId()) != -1;
    } else {
        // Without an officer the portrait is an empty veil that takes no input.
        combo_ = false;
        if (CVexorSurface* s = StateImage(0)) {
            s->FillRect({0, 0, s->width, s->height}, kEmptyPortraitColour, 0);
            MarkSurfaceWritten(*s);
        }
        SetEnabled(false);
        SetInputEnabled(false);
    }
    const VxPoint o = GetAbsolutePosition();
    // The marker sits 60 pixels above the portrait and one priority step higher: a portrait at
    // (200, 300) puts it at (200, 240).
    if (!marker_.SetImage({o.x, o.y - 60}, priority + 1, kStrategistComboImage, this, markerAllocator_))
        GetErrLog().Writef("battle council: the strategist's combo marker %d is missing\n", kStrategistComboImage);
    marker_.SetVisible(false);
    blink_ = 0;
    return true;
}

void CStrategistView::Release() {
    marker_.ReleaseSurface();
    officer_ = nullptr;
    CImageListPersonBtn::Release();
}

// Showing and hiding both restart the blink with the marker hidden; for a combo officer OnFrame
// then steps it again while the portrait is shown.
void CStrategistView::SetVisible(bool on) {
    marker_.SetVisible(false);
    blink_ = 0;
    CImageListPersonBtn::SetVisible(on);
}

void CStrategistView::OnFrame(uint32_t elapsedMs) {
    if (combo_ && IsShown()) StepComboMarker(marker_, blink_, kStrategistComboImage, true, GetAbsolutePosition());
    CImageListPersonBtn::OnFrame(elapsedMs);
}

void CStrategistView::OnMouseEnter() {
    // Practice battles show no strategist's card.
    if (scene_ && IsPracticeBattle(scene_->state)) return;
    CImageListPersonBtn::OnMouseEnter();
}

void CStrategistView::OnMouseLeave() {
    if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
    CImageListPersonBtn::OnMouseLeave();
}

// Asks for the balloon on each move, so it takes up the portrait's current rectangle. An empty
// portrait or a practice battle skips it, but the base class still gets the move.
void CStrategistView::OnMouseMove(VxPoint p) {
    if (officer_ && scene_ && !IsPracticeBattle(scene_->state))
        ShowCouncilBalloon(*this, kBalloonStrategistKind, officer_);
    CImageListPersonBtn::OnMouseMove(p);
}

void CStrategistView::AttachSprites() {
    // The surface is absent when the marker picture failed to load, and then there is nothing to
    // add.
    if (marker_.Surface()) marker_.AddToCurrentScreen();
    CImageListPersonBtn::AttachSprites();
}

bool CStrategistView::DetachSprites() {
    marker_.RemoveFromScreen();
    return CImageListPersonBtn::DetachSprites();
}

}  // namespace battle::council
