/*
 * Shows officers as picture buttons: a face borrowed from the face cache, then a value line, a
 * corner mark and skill badges drawn over it, and a balloon on request. The button reads the
 * officer from its list item, asks picturerules what to show and where, and paints through
 * picturedraw. Without an officer it gives no face, overlay or balloon. CreatePicture also notes
 * the face it gave and its serial for later queries. The strip and the stack at the end differ in
 * the faces, sizes and extras they give their buttons.
 */
#include "lists/pictures/PersonPictureList.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/Foreigner.h"
#include "data/records/Military.h"
#include "frame/Game.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PictureDrawing.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/FaceCache.h"

using picturerules::MarkKind;

namespace {

constexpr int32_t kValueBandFirst = 642;  // the value line's band, nine parts (image set 52)
constexpr int32_t kHeldBadgeStyle = 0;
constexpr int32_t kLackingBadgeStyle = 4;
// Valid skill ids run from 0 to 19.
constexpr int32_t kSkillCount = 20;

// Whether the running list shows the encyclopedia's rosters (unrevealed officers hidden).
bool EncyclopediaMode() {
    // With no running list the answer is no, and faces are shown as usual.
    const IListContext* c = GetListContextHolder().CurrentContext();
    return c && c->HidesUnrevealedOfficers();
}

}  // namespace

CImageListPersonBtn::CImageListPersonBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                                         int32_t faceVariant, int32_t fastFaceVariant, MarkKind markKind,
                                         PictureSize buttonSize, PictureSize pictureSize, PictureSize fastPictureSize)
    : CImageListBtn(allocator, valueA, valueB, buttonSize.width, buttonSize.height, pictureSize.width,
                    pictureSize.height),
      faceVariant_(faceVariant),
      fastFaceVariant_(fastFaceVariant),
      fastPictureSize_(fastPictureSize),
      markKind_(markKind) {
    // The value line and the badges compare their columns with this to find unused entries.
    noValue_ = -1;
    // The pairs count only together: if either pointer is null, both are cleared and the button
    // shows neither value nor badges. A caller with just one pair must pass {-1, -1} for the
    // other, as the strip does.
    if (!(valueA && valueB)) valueA_ = valueB_ = {-1, -1};
}

void CImageListPersonBtn::CreatePicture(CVexorSurface** out) {
    if (!out) return;
    *out = nullptr;
    // Cleared before the early return, so a button that lost its officer does not go on reporting
    // the face and serial of the previous one.
    lastFace_ = nullptr;
    lastFaceUnknown_ = false;
    lastFaceSerial_ = 0;
    const CPerson* officer = Officer();
    if (!officer || !GetFrameBuffer()) return;
    // The same scroll test picks the size in GetPictureSize; the two must agree, or the face would
    // be measured with the wrong dimensions.
    const int32_t variant = ListScrollsFast() ? fastFaceVariant_ : faceVariant_;
    // An unrevealed officer gets the unknown face even when a face override is set, since the
    // override is read only in the other branch.
    if (EncyclopediaMode() && !IsPersonRevealed(officer->GetId())) {
        *out = picturedraw::UnknownFace(variant, &lastFaceSerial_);
        // Set only when a surface really came back, so the flag never stands beside a null face.
        lastFaceUnknown_ = *out != nullptr;
    } else {
        const int32_t face = faceOverride_ == -1 ? officer->Get(PersonField::face) : faceOverride_;
        *out = picturedraw::CachedFace(face, variant, nullptr, &lastFaceSerial_);
    }
    lastFace_ = *out;
}

void CImageListPersonBtn::GetPictureSize(PictureSize* out) const {
    if (!out) return;
    *out = ListScrollsFast() ? fastPictureSize_ : PictureSize{pictureWidth_, pictureHeight_};
}

void CImageListPersonBtn::ReleasePicture(CVexorSurface** picture) {
    // Only the pointer is dropped. Deleting the surface here would pull it from under the cache
    // and whatever else shows the same face.
    if (picture) *picture = nullptr;
}

void CImageListPersonBtn::DrawOverlay(CVexorSurface** stateImage) {
    if (!stateImage || !*stateImage) return;
    const CPerson* officer = Officer();
    // The value line and the badges read item_ without a test of their own, so they may run only
    // after an officer was found through it.
    if (!officer) return;
    DrawValueLine(*stateImage, *officer);
    DrawMark(*stateImage);
    DrawBadges(*stateImage, *officer);
}

void CImageListPersonBtn::DrawValueLine(CVexorSurface* target, const CPerson& officer) {
    // Only the first entry of pair A names the column drawn here.
    const int32_t column = valueA_[0];
    if (column == noValue_) return;
    {
        // The inner block ends the hold on the image set once the band is drawn, as the texts need
        // no image from it. The band's place depends on whether a badge column is in use, and its
        // nine parts are images 642 to 650.
        picturedraw::HeldImageSet band(52);
        picturedraw::DrawFrame(kValueBandFirst, kValueBandFirst + 8, target,
                               picturerules::ValueBandRect(valueB_[0] != noValue_), BlitOp::BlendAlphaLayer,
                               surfaceAllocator_);
    }
    const ColumnDescriptor* d = GetOfficerColumn(column);
    // A column without a descriptor leaves the band without text.
    if (!d) return;
    const bool enabled = item_->enabled != 0;
    const bool marked = officer.Get(PersonField::injury) != 0;  // the 3-bit name highlight field
    const picturerules::ValueLine line = picturerules::ValueLineFor(column, enabled, marked);
    // Each text is either the column's caption or the officer's value in that column; the rules
    // decide which, and give its place and style.
    for (int32_t k = 0; k < line.count; ++k) {
        const picturerules::ValueLineText& t = line.texts[static_cast<std::size_t>(k)];
        picturedraw::DrawTextIn(target, t.rect, t.caption ? ColumnCaption(d) : ColumnText(d, &officer), t.style, 0);
    }
}

// Works out the mark from the current game data at each call and keeps nothing, so it can be asked
// outside drawing too. Any missing link on the way, such as no unit, no house or no target, ends
// in kNoImage.
int32_t CImageListPersonBtn::MarkImage() const {
    const CPerson* officer = Officer();
    if (!officer) return picturerules::kNoImage;
    CGameData& db = officer->Db();
    switch (markKind_) {
        case MarkKind::kFacility: {
            if (!officer->HasActionUnit()) return picturerules::kNoImage;
            const CActionUnit* unit = officer->GetActionUnit();
            if (!unit) return picturerules::kNoImage;
            // Prefilled with -1 so that an entry the unit does not fill reads as no task. Only the
            // first task counts, and its id is used as a house index.
            std::array<int32_t, 3> tasks{-1, -1, -1};
            if (unit->GetMemberTaskIds(tasks) < 1 || tasks[0] < 0) return picturerules::kNoImage;
            const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(tasks[0]));
            return house ? picturerules::FacilityMarkImage(house->GetHouseKind()) : picturerules::kNoImage;
        }
        case MarkKind::kStipendTrend: {
            // The call needs a place for the step count, but the mark depends only on the returned
            // satisfaction.
            int32_t steps = 0;
            return picturerules::StipendTrendMarkImage(GetStipendSatisfaction(db, *officer, &steps));
        }
        case MarkKind::kRelation: {
            // target_ carries no type, so whoever sets it must give a force for this kind and for
            // kTribeReach; any other record would be misread by the cast.
            const CForce* target = static_cast<const CForce*>(target_);
            if (!target) return picturerules::kNoImage;
            return picturerules::RelationMarkImage(picturerules::ReadRelationFacts(db, *officer, target));
        }
        case MarkKind::kTribeReach: {
            const int32_t tribe = officer->GetForeignForceId();
            // A negative id means the officer belongs to no tribe; it must not reach the unsigned
            // lookup, where -1 would become a huge index.
            CForeignerForce* force =
                tribe >= 0 ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe)) : nullptr;
            if (!force) return picturerules::kNoImage;
            const CForce* target = static_cast<const CForce*>(target_);
            std::array<int32_t, 40> cities{};
            // Unlike kRelation, a missing target does not suppress this mark: it only counts as
            // listing no cities.
            const bool lists = target && ListForeignTribeCities(db, tribe, target->GetId(), cities) > 0;
            return picturerules::TribeReachMarkImage(true, force->CanBeCalled(db), lists);
        }
        default: return picturerules::kNoImage;
    }
}

void CImageListPersonBtn::DrawMark(CVexorSurface* target) {
    if (markKind_ == MarkKind::kNone) return;
    // Held until the function ends, so the set is there when the image is drawn.
    picturedraw::HeldImageSet set(picturerules::MarkImageSet(markKind_));
    const int32_t image = MarkImage();
    if (image != picturerules::kNoImage)
        picturedraw::DrawImage(image, picturerules::MarkRect(markKind_), target, ScaleMode::Bilinear);
}

void CImageListPersonBtn::DrawBadges(CVexorSurface* target, const CPerson& officer) {
    const picturerules::BadgeLayout badges = picturerules::BadgesFor(valueA_[0], valueB_.data(), noValue_);
    // Leaves before the two image sets are taken, so a button without badges does not touch them.
    if (badges.count == 0) return;
    CGameData& db = officer.Db();
    const bool enabled = item_->enabled != 0;
    // Both sets are held across the loop because one officer may have the first skill and lack the
    // second.
    picturedraw::HeldImageSet held(38), lacking(42);
    for (int32_t k = 0; k < badges.count; ++k) {
        const int32_t skill = badges.skill[static_cast<std::size_t>(k)];
        const VxRect& r = badges.rect[static_cast<std::size_t>(k)];
        // The range test guards both the skill query and the record lookup. An id such as -1 or 20
        // still gets its frame, drawn as lacking, but no name.
        const bool known = skill >= 0 && skill < kSkillCount;
        const bool has = known && officer.HasSkill(skill);
        picturedraw::DrawFrame(picturerules::BadgeFrameFirst(has, enabled), picturerules::BadgeFrameLast(has, enabled),
                               target, r, BlitOp::Copy, surfaceAllocator_);
        const CSkill* record = known ? db.GetSkillElement().Get(static_cast<uint32_t>(skill)) : nullptr;
        if (!record) continue;
        std::array<char, 16> name{};
        // The held style needs the skill and an enabled item; on a disabled item a held skill's
        // name is written like a lacking one.
        picturedraw::DrawTextIn(target, r, picturedraw::Terminated(name, record->GetText(SkillField::name)),
                                has && enabled ? kHeldBadgeStyle : kLackingBadgeStyle, 0);
    }
}

// Fills the installed balloon for this button's officer and shows it. Nothing happens without a
// balloon kind, a balloon or an officer, or when the kind has no first subject.
void CImageListPersonBtn::ShowBalloon() {
    CBalloonInfo* balloon = InstalledBalloon();
    const CPerson* officer = Officer();
    if (balloonKind_ == -1 || !balloon || !officer) return;
    const picturerules::BalloonSubjects subjects = picturerules::PersonBalloonSubjects(balloonKind_);
    if (subjects.first == picturerules::BalloonSubject::kNone) return;
    balloon->SetKind(balloonKind_);
    VxRect r = GetAbsoluteRect();
    const BalloonSize size = BalloonKindSize(balloonKind_);
    // Only x is moved to respect the keep-out rectangle, judged by the size this kind of balloon
    // will have; y and the button's size go through unchanged.
    r.x = KeepOutX(keepOutRect_, r.x, r.y, width_, size.w, size.h);
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    const auto subject = [&](picturerules::BalloonSubject s) -> const void* {
        switch (s) {
            case picturerules::BalloonSubject::kOfficer: return officer;
            case picturerules::BalloonSubject::kOfficersForce: return officer->GetForce();
            // The owner's value names the reference city (SetButtonsValue): the card reads
            // that city's record, none when the value names no city.
            case picturerules::BalloonSubject::kValue: return FindCity(officer->Db(), value_);
            case picturerules::BalloonSubject::kTarget: return target_;
            default: return nullptr;
        }
    };
    balloon->SetSubject(subject(subjects.first), 0);
    // Set even when it is null, so the balloon does not keep a second subject from an earlier
    // showing.
    balloon->SetSubject(subject(subjects.second), 1);
    balloon->Refresh();
    // A balloon already on a screen is not added again, only refilled and shown.
    if (!balloon->Screen()) balloon->AddToCurrentScreen();
    balloon->SetVisible(true);
}

// ---- the scrolled officer strip -------------------------------------------------------

namespace {
// Takes the pair as the caller gave it, null included, because the base constructor needs the size
// before the pairs are replaced. With a badge column the button is 96 x 118, otherwise 96 x 96.
VxPoint StripButtonSize(const int32_t* pairB) { return picturerules::PersonButtonSize(pairB); }
}  // namespace

CPersonImageListCtrl::CPersonImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount,
                                           int32_t recordCapacity, ListItem* items, int32_t selectionLimit,
                                           const int32_t* pairA, const int32_t* pairB, int32_t visibleCount,
                                           MarkKind markKind, CView* parent, zngl::IMemoryAllocator* allocator)
    : CImageListCtrl(position, basePriority, itemCount, recordCapacity, items, selectionLimit, pairA, pairB,
                     visibleCount, parent, allocator, StripButtonSize(pairB).x, StripButtonSize(pairB).y),
      markKind_(markKind) {
    // Each missing pair is replaced on its own, so buttons always receive two valid pointers and a
    // strip with only a value column keeps its value line.
    if (!pairA) valuePairA_ = {-1, -1};
    if (!pairB) valuePairB_ = {-1, -1};
    // Called last, when the mark kind and the pairs are set, and from this class because a virtual
    // call made in the base constructor would not reach this CreateButton.
    Create();
}

// Released here while the object is still of this class; in the base destructor its overrides
// would no longer be reached.
CPersonImageListCtrl::~CPersonImageListCtrl() { Release(); }

void CPersonImageListCtrl::CreateButton(int32_t index) {
    // Both face variants and both picture sizes are the same, so fast scrolling changes nothing in
    // the strip's faces.
    SetButton(index, std::make_unique<CImageListPersonBtn>(allocator_, valuePairA_.data(), valuePairB_.data(), 1, 1,
                                                           markKind_, PictureSize{buttonWidth_, buttonHeight_},
                                                           PictureSize{90, 128}, PictureSize{90, 128}));
}

// ---- the officer stack ---------------------------------------------------------------------

CLappedImagePersonList::CLappedImagePersonList(int32_t basePriority, const VxRect& rect, int32_t itemCount,
                                               ListItem* items, int32_t selectionLimit, CView* parent,
                                               zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 1500, items, selectionLimit, 5, parent, allocator, 360, 512, 72,
                       100, 144, 200) {
    Create();
}

CLappedImagePersonList::~CLappedImagePersonList() { Release(); }

void CLappedImagePersonList::CreateButton(int32_t index) {
    VxRect middle{0, 0, buttonWidth_, buttonHeight_};
    // Half of the whole pitch span is the centre of the stack, where the slot is largest, so each
    // button is made at the middle size, 144 x 200, whichever index it has.
    GetSlotRect(pitch_ * SlotSpan() / 2, &middle);
    const int32_t none[2] = {-1, -1};
    // With no columns and no mark the buttons show the face alone. Variant 0 at 360 x 512 is used
    // at rest and variant 1 at 90 x 128 while the list scrolls fast, which leaves far fewer pixels
    // to scale.
    SetButton(index, std::make_unique<CImageListPersonBtn>(allocator_, none, none, 0, 1, MarkKind::kNone,
                                                           PictureSize{middle.w, middle.h}, PictureSize{360, 512},
                                                           PictureSize{90, 128}));
}
