/*
 * Builds the picture buttons for units, forces, secret plans, facility types, cities, items and
 * collaboration entries, and the lists that hold them. A list's constructor settles its value
 * pairs before it calls Create, and its CreateButton makes the button for one index. A button
 * reads the record behind item_ and turns it into a face or image id, from which CreatePicture
 * supplies a surface. ReleasePicture has to match that source: cached faces are only forgotten,
 * own pictures are deleted. DrawOverlay adds bands and texts to the state image, and ShowBalloon
 * fills the one installed balloon.
 */
#include "lists/pictures/StrategicPictureLists.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "data/GameData.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/pictures/PictureRules.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kBandFirst = 642;     // the name band, nine parts (image set 52)
constexpr int32_t kPlanBarFirst = 636;  // the plan card's bar, three parts (image set 50)
constexpr int32_t kItemPictureVariant = 4;
constexpr int32_t kDisabledStyle = 4;
constexpr int32_t kCaptionStyle = 6;
constexpr int32_t kFacilityStyle = 82;
constexpr const char* kDurationCaption = "\x8A\xFA\x8A\xD4";  // "期間"

// A missing or disabled item replaces whatever style was asked for: 82 stays 82 on an enabled item
// and becomes 4 otherwise.
int32_t StyleOf(const ListItem* item, int32_t style) { return item && item->enabled ? style : kDisabledStyle; }

// The button's own BalloonKind works only as a switch here, with -1 for no balloon; the kind shown
// is the argument. Without a first subject nothing is touched, so a balloon already showing stays
// as it is.
void ShowKindBalloon(const CImageListBtn& button, int32_t kind, const void* first, const void* second) {
    CBalloonInfo* balloon = InstalledBalloon();
    if (button.BalloonKind() == -1 || !balloon || !first) return;
    balloon->SetKind(kind);
    const VxRect r = button.GetAbsoluteRect();
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    balloon->SetSubject(first, 0);
    // The second subject is set even when null, because the balloon is shared and may still carry
    // the one of an earlier button.
    balloon->SetSubject(second, 1);
    balloon->Refresh();
    // An earlier call may already have put the balloon on a screen, so it is added only when it
    // has none.
    if (!balloon->Screen()) balloon->AddToCurrentScreen();
    balloon->SetVisible(true);
}

// Value pair for the lapped lists, whose buttons show the bare picture: with -1 in front, the item
// button's DrawOverlay returns before it draws its band.
constexpr int32_t kNone[2] = {-1, -1};

}  // namespace

// ---- faces -----------------------------------------------------------------------------

CImageListFaceKindBtn::CImageListFaceKindBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA,
                                             const int32_t* valueB, PictureSize buttonSize, PictureSize pictureSize,
                                             PictureSize fastPictureSize)
    : CImageListBtn(allocator, valueA, valueB, buttonSize.width, buttonSize.height, pictureSize.width,
                    pictureSize.height),
      fastPictureSize_(fastPictureSize) {
    // Assigned in the body because an inherited member cannot stand in the initializer list. -1 is
    // the empty mark since 0 is a real column.
    noValue_ = -1;
}

// The surface belongs to the face cache. Which variant is fetched depends on ListScrollsFast, the
// same question GetPictureSize asks, so surface and size must be requested in the same scrolling
// state to fit each other.
void CImageListFaceKindBtn::CreatePicture(CVexorSurface** out) {
    if (!out) return;
    *out = nullptr;
    const int32_t face = FaceOfItem();
    if (face >= 0) *out = picturedraw::CachedFace(face, ListScrollsFast() ? fastFaceVariant_ : faceVariant_);
}

// While the list scrolls fast this answers the smaller size given for the fast variant, for
// example 90 x 128 in place of 360 x 512 in the unit list.
void CImageListFaceKindBtn::GetPictureSize(PictureSize* out) const {
    if (out) *out = ListScrollsFast() ? fastPictureSize_ : PictureSize{pictureWidth_, pictureHeight_};
}

// Only the pointer is cleared. Deleting the surface would pull it from under the cache and every
// other button showing the same face.
void CImageListFaceKindBtn::ReleasePicture(CVexorSurface** picture) {
    if (picture) *picture = nullptr;
}

// Goes from the unit to its leader and on to that officer's face. Each missing link answers -1,
// for which CreatePicture leaves the picture null.
int32_t CImageListUnitBtn::FaceOfItem() const {
    const CButai* unit = RecordOf<PictureRecordKind::kUnit>(item_);
    if (!unit) return -1;
    const int32_t leader = unit->Get(ButaiField::leaderId);
    // Checked while still signed: a leader of -1 would become a huge index in the cast below.
    if (leader < 0 || leader >= static_cast<int32_t>(CPersonElement::kCapacity)) return -1;
    const CPerson* officer = GetGameData().GetPersonElement().Get(static_cast<uint32_t>(leader));
    return officer ? officer->Get(PersonField::face) : -1;
}

// Same path as for units, with the ruler in place of the leader. The officer comes from the
// database the force itself belongs to, not from the global game data.
int32_t CImageListForceBtn::FaceOfItem() const {
    const CForce* force = RecordOf<PictureRecordKind::kForce>(item_);
    if (!force) return -1;
    const int32_t ruler = force->Get(ForceField::ruler);
    if (ruler < 0 || ruler >= static_cast<int32_t>(CPersonElement::kCapacity)) return -1;
    const CPerson* officer = force->Db().GetPersonElement().Get(static_cast<uint32_t>(ruler));
    return officer ? officer->Get(PersonField::face) : -1;
}

// ---- pictures of the button's own --------------------------------------------------------

CImageListOwnPictureBtn::CImageListOwnPictureBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA,
                                                 const int32_t* valueB, PictureSize buttonSize, PictureSize pictureSize,
                                                 int32_t imageSet, ScaleMode scale)
    : CImageListBtn(allocator, valueA, valueB, buttonSize.width, buttonSize.height, pictureSize.width,
                    pictureSize.height),
      imageSet_(imageSet),
      scale_(scale) {
    noValue_ = -1;
    // The pairs count only together. If either pointer is null both become empty, so the overlays
    // that test valueA_[0] draw nothing.
    if (!(valueA && valueB)) valueA_ = valueB_ = {-1, -1};
}

// Makes a new surface owned by the button, to be given back through ReleasePicture. The derived
// class only chooses the image id, and a negative id ends here before any set is loaded.
void CImageListOwnPictureBtn::CreatePicture(CVexorSurface** out) {
    if (!out) return;
    *out = nullptr;
    const int32_t image = ImageOfItem();
    if (image < 0) return;
    // Held just until the function returns. The picture has its own pixels by then, so it outlives
    // the set.
    picturedraw::HeldImageSet set(imageSet_);
    *out = picturedraw::MakeImagePicture(surfaceAllocator_, image, pictureWidth_, pictureHeight_, scale_);
}

// Deletes the surface, as it came from MakeImagePicture, and clears the pointer so that a second
// call does nothing.
void CImageListOwnPictureBtn::ReleasePicture(CVexorSurface** picture) {
    if (!picture) return;
    if (*picture) DeleteSurface(*picture);
    *picture = nullptr;
}

// ---- secret plans ----------------------------------------------------------------------------

CImageListHisakuBtn::CImageListHisakuBtn(zngl::IMemoryAllocator* allocator, PictureSize buttonSize)
    : CImageListOwnPictureBtn(allocator, kNone, kNone, buttonSize, {246, 330}, 213, ScaleMode::OneToOne) {}

// The first record byte chooses the card, so byte 10 shows image 1555 + 10 = 1565. The record
// pointer is checked first, since a plan object can exist without one.
int32_t CImageListHisakuBtn::ImageOfItem() const {
    const CHisaku* plan = RecordOf<PictureRecordKind::kPlan>(item_);
    return plan && plan->Record() ? picturerules::PlanPictureImage(plan->Record()[0]) : picturerules::kNoImage;
}

// Writes name, duration, bar and description over the card. Nothing is drawn without a record, as
// all the texts come from it.
void CImageListHisakuBtn::DrawOverlay(CVexorSurface** stateImage) {
    const CHisaku* plan = RecordOf<PictureRecordKind::kPlan>(item_);
    if (!stateImage || !*stateImage || !plan || !plan->Record()) return;
    CVexorSurface* t = *stateImage;
    // Room for 23 bytes and the terminator. Terminated cuts at a whole character, so at most 11
    // double-byte characters (22 bytes) are kept.
    std::array<char, 24> name{};
    picturedraw::DrawTextInCells(t, {13, 242, 96, 24}, picturedraw::Terminated(name, plan->GetText(HisakuField::name)),
                                 StyleOf(item_, kCaptionStyle), {12, 24});
    // Caption and number depend on the same test, so plans of kind 2 and 3 leave both places
    // empty.
    if (picturerules::PlanShowsDuration(plan->Get(HisakuField::hisakuCategory))) {
        picturedraw::DrawTextIn(t, {153, 246, 40, 20}, kDurationCaption, StyleOf(item_, kCaptionStyle));
        picturedraw::DrawTextIn(t, {213, 246, 20, 20}, FormatNumber(plan->Get(HisakuField::duration)), StyleOf(item_, 0));
    }
    {
        // The braces end the hold on set 50 right after the bar is drawn; the description below
        // needs no images.
        picturedraw::HeldImageSet bar(50);
        picturedraw::DrawFrame(kPlanBarFirst, kPlanBarFirst + 2, t, {13, 266, 220, 10}, BlitOp::BlendAlphaLayer,
                               surfaceAllocator_);
    }
    std::array<char, 72> description{};
    // With 10 x 20 cells the rectangle takes 220 / 10 = 22 single-byte characters across and 40 /
    // 20 = 2 rows. The placement 0 has no effect because wrap is on.
    picturedraw::DrawTextInCells(t, {13, 276, 220, 40}, picturedraw::Terminated(description, plan->GetText(HisakuField::description)),
                                 StyleOf(item_, 0), {10, 20}, 0, true);
}

// ---- facility types --------------------------------------------------------------------------

CImageListHouseDesignBtn::CImageListHouseDesignBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA,
                                                   const int32_t* valueB)
    : CImageListOwnPictureBtn(allocator, valueA, valueB, {88, 88}, {88, 88}, 97, ScaleMode::OneToOne) {}

// The design's kind picks one of images 1403-1410. A kind beyond 7 gives no picture and is
// reported on stderr.
int32_t CImageListHouseDesignBtn::ImageOfItem() const {
    const CHouseDesign* design = RecordOf<PictureRecordKind::kFacilityType>(item_);
    if (!design) return picturerules::kNoImage;
    const int32_t kind = design->Get(HouseDesignField::houseKind);
    const int32_t image = picturerules::FacilityPictureImage(kind);
    if (image == picturerules::kNoImage) {
        // One flag serves all buttons, so only the first such design is reported, however many
        // kinds lack a picture.
        static bool logged = false;
        if (!logged) std::fprintf(stderr, "facility type %d: kind %d has no picture\n", design->GetId(), kind);
        logged = true;
    }
    return image;
}

// Handles two entries of the value pair: 0 draws the text of column 0, 2 the build cost. {0, 2}
// draws both, while {-1, 2} draws nothing because an empty first entry ends the overlay.
void CImageListHouseDesignBtn::DrawOverlay(CVexorSurface** stateImage) {
    const CHouseDesign* design = RecordOf<PictureRecordKind::kFacilityType>(item_);
    if (!stateImage || !*stateImage || !design || valueA_[0] == noValue_) return;
    for (int32_t entry : valueA_) {
        if (entry == noValue_) continue;
        if (entry == 0) {
            picturedraw::DrawTextIn(*stateImage, {14, 7, 60, 20}, ColumnText(GetFacilityKindColumn(0), design),
                                    StyleOf(item_, kFacilityStyle));
        } else if (entry == 2 && target_) {
            // The cost is worked out for the target force, so entry 2 is passed over while no
            // target is set. target_ is read as a CForce, and whoever sets it for this button must
            // supply one.
            const int32_t cost = design->GetBuildCost(static_cast<const CForce*>(target_));
            // Font size 0 and placement 1: the number is right-aligned, so costs of different
            // lengths end at the same edge.
            picturedraw::DrawTextIn(*stateImage, {21, 62, 60, 20}, FormatNumber(cost), StyleOf(item_, kFacilityStyle), 0, 1);
        }
    }
}

void CImageListHouseDesignBtn::ShowBalloon() {
    // The card reads the design in the city the owner gave as the buttons' value; without
    // that city there is no card.
    const CCity* city = value_ >= 0 ? ListDatabase().GetCityElement().GetCity(static_cast<uint32_t>(value_)) : nullptr;
    // A negative value_ looks up no city, and a city that fails IsValid is passed on as null too.
    ShowKindBalloon(*this, 18, RecordOf<PictureRecordKind::kFacilityType>(item_), city && city->IsValid() ? city : nullptr);
}

// ---- cities ------------------------------------------------------------------------------------

CImageListCityBtn::CImageListCityBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB)
    : CImageListOwnPictureBtn(allocator, valueA, valueB, {96, 96}, {96, 96}, 97, ScaleMode::Bilinear) {}

// The city type selects the image; types outside 0-5 give none, and the button then stays without
// a picture.
int32_t CImageListCityBtn::ImageOfItem() const {
    const CCity* city = RecordOf<PictureRecordKind::kCity>(item_);
    return city ? picturerules::CityPictureImage(city->Get(CityField::cityType)) : picturerules::kNoImage;
}

// Draws the band across the bottom of the 96 x 96 button (69 + 27 = 96) and column 0 on top of it.
// The band depends only on the first entry being set, so {3, -1} gives a band without text.
void CImageListCityBtn::DrawOverlay(CVexorSurface** stateImage) {
    const CCity* city = RecordOf<PictureRecordKind::kCity>(item_);
    if (!stateImage || !*stateImage || !city || valueA_[0] == noValue_) return;
    {
        picturedraw::HeldImageSet band(52);
        // The band is the nine images 642-650. It is drawn before the text, which it would
        // otherwise cover.
        picturedraw::DrawFrame(kBandFirst, kBandFirst + 8, *stateImage, {0, 69, 96, 27}, BlitOp::BlendAlphaLayer,
                               surfaceAllocator_);
    }
    for (int32_t entry : valueA_)
        if (entry == 0)
            picturedraw::DrawTextIn(*stateImage, {8, 70, 80, 20}, ColumnText(GetCityColumn(0), city), StyleOf(item_, 0));
}

// Kind 7 takes the city alone. Without a city the helper returns at once.
void CImageListCityBtn::ShowBalloon() { ShowKindBalloon(*this, 7, RecordOf<PictureRecordKind::kCity>(item_), nullptr); }

// ---- items ---------------------------------------------------------------------------------------

CImageListItemBtn::CImageListItemBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                                     PictureSize buttonSize, PictureSize pictureSize)
    : CImageListBtn(allocator, valueA, valueB, buttonSize.width, buttonSize.height, pictureSize.width,
                    pictureSize.height) {
    noValue_ = -1;
    // As with the own pictures, one missing pair empties both and switches the overlay off.
    if (!(valueA && valueB)) valueA_ = valueB_ = {-1, -1};
}

// Item pictures come from the face cache under variant 4, so they are borrowed. The call also
// notes the picture's real size in cachedSize_ for GetPictureSize.
void CImageListItemBtn::CreatePicture(CVexorSurface** out) {
    if (!out) return;
    *out = nullptr;
    const CItem* item = RecordOf<PictureRecordKind::kItem>(item_);
    if (!item) return;
    // The picture id: the signed top ten bits of word 14.
    const int32_t raw = item->Get(ItemField::word14Tail);
    // Undoes the ten-bit sign: 511 stays 511, 512 becomes -512 and 1023 becomes -1. Negative
    // results mean no picture.
    const int32_t picture = raw >= 512 ? raw - 1024 : raw;
    // CachedFace leaves the size alone when it fails, so without this reset the size of the
    // previous item would remain.
    cachedSize_ = {};
    if (picture >= 0) *out = picturedraw::CachedFace(picture, kItemPictureVariant, &cachedSize_);
}

// Meant to be asked after CreatePicture, which fills cachedSize_. A cached picture narrower than
// the nominal one keeps its own size: 136 x 136 is reported as such against a nominal 240 x 240.
// With nothing cached the nominal size is given.
void CImageListItemBtn::GetPictureSize(PictureSize* out) const {
    if (!out) return;
    const bool smaller = cachedSize_.x > 0 && cachedSize_.y > 0 && cachedSize_.x < pictureWidth_;
    *out = smaller ? PictureSize{cachedSize_.x, cachedSize_.y} : PictureSize{pictureWidth_, pictureHeight_};
}

void CImageListItemBtn::ReleasePicture(CVexorSurface** picture) {
    // The face cache keeps the surface, so it must not be deleted here.
    if (picture) *picture = nullptr;
}

// The band ends at 103 + 33 = 136, the height of the buttons CItemImageListCtrl makes. The lapped
// item list uses other sizes but passes empty pairs, so its buttons leave before any drawing.
void CImageListItemBtn::DrawOverlay(CVexorSurface** stateImage) {
    const CItem* item = RecordOf<PictureRecordKind::kItem>(item_);
    if (!stateImage || !*stateImage || !item || valueA_[0] == noValue_) return;
    {
        picturedraw::HeldImageSet band(52);
        picturedraw::DrawFrame(kBandFirst, kBandFirst + 8, *stateImage, {0, 103, 136, 33}, BlitOp::BlendAlphaLayer,
                               surfaceAllocator_);
    }
    // Only entry 0 has a text here; other columns are passed over.
    for (int32_t entry : valueA_)
        if (entry == 0)
            picturedraw::DrawTextIn(*stateImage, {8, 107, 120, 20}, ColumnText(GetItemColumn(0), item), StyleOf(item_, 0));
}

void CImageListItemBtn::ShowBalloon() { ShowKindBalloon(*this, 13, RecordOf<PictureRecordKind::kItem>(item_), nullptr); }

// ---- collaboration entries ----------------------------------------------------------------------

CImageListCollaboBtn::CImageListCollaboBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA,
                                           const int32_t* valueB, int32_t pictureBase, int32_t pictureSet)
    : CImageListOwnPictureBtn(allocator, valueA, valueB, {186, 262}, {186, 262}, pictureSet, ScaleMode::Bilinear),
      pictureBase_(pictureBase) {}

// The record is an entry id in the list's own array, not a game record. Images lie in id order
// from the base: base 500 and id 3 give 503. Negative ids have no picture.
int32_t CImageListCollaboBtn::ImageOfItem() const {
    const int32_t* entry = RecordOf<PictureRecordKind::kCollaboration>(item_);
    return entry && *entry >= 0 ? pictureBase_ + *entry : picturerules::kNoImage;
}

// ---- the lists ----------------------------------------------------------------------------------

namespace {

// The middle slot's size of a stack (its buttons' size).
PictureSize MiddleSlot(const CLappedImageList& list) {
    // Starts from the list's button size, so those numbers stand wherever GetSlotRect leaves the
    // rectangle unwritten.
    VxRect middle{0, 0, list.ButtonWidth(), list.ButtonHeight()};
    // Pitch times span is the length of the whole stack, and half of it is the position of the
    // middle slot.
    list.GetSlotRect(list.Pitch() * list.SlotSpan() / 2, &middle);
    return {middle.w, middle.h};
}

}  // namespace

CLappedImageUnitList::CLappedImageUnitList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                                           int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 1500, items, selectionLimit, 7, parent, allocator, 360, 512, 72,
                       100, 144, 200) {
    // Create is called here and not left to the base constructor, because during base construction
    // a virtual call would not yet reach this class's CreateButton.
    Create();
}
// Release runs while the object is still this class; once the base destructor starts, its
// overrides are out of reach.
CLappedImageUnitList::~CLappedImageUnitList() { Release(); }
// Face buttons take two picture sizes, 360 x 512 at rest and 90 x 128 during fast scrolling, a
// quarter in each direction.
void CLappedImageUnitList::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListUnitBtn>(allocator_, kNone, kNone, MiddleSlot(*this), PictureSize{360, 512},
                                                         PictureSize{90, 128}));
}

CLappedImageForceList::CLappedImageForceList(int32_t basePriority, const VxRect& rect, int32_t itemCount,
                                             ListItem* items, int32_t selectionLimit, CView* parent,
                                             zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 40, items, selectionLimit, 7, parent, allocator, 180, 210, 72, 100,
                       144, 200) {
    Create();
}
CLappedImageForceList::~CLappedImageForceList() { Release(); }
void CLappedImageForceList::CreateButton(int32_t index) {
    // The same two face sizes as for units, although the list itself is laid out with 180 x 210.
    SetButton(index, std::make_unique<CImageListForceBtn>(allocator_, kNone, kNone, MiddleSlot(*this),
                                                          PictureSize{360, 512}, PictureSize{90, 128}));
}

CLappedImageHisakuList::CLappedImageHisakuList(int32_t basePriority, const VxRect& rect, int32_t itemCount,
                                               ListItem* items, int32_t selectionLimit, CView* parent,
                                               zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 60, items, selectionLimit, 5, parent, allocator, 240, 324, 123,
                       165, 246, 330) {
    Create();
}
CLappedImageHisakuList::~CLappedImageHisakuList() { Release(); }
// Only the slot size is passed. The button fixes its picture at 246 x 330 and its value pairs as
// empty.
void CLappedImageHisakuList::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListHisakuBtn>(allocator_, MiddleSlot(*this)));
}

CLappedImageItemList::CLappedImageItemList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                                           int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 300, items, selectionLimit, 7, parent, allocator, 136, 136, 68, 68,
                       144, 144) {
    Create();
}
CLappedImageItemList::~CLappedImageItemList() { Release(); }
void CLappedImageItemList::CreateButton(int32_t index) {
    // The nominal 240 x 240 is an upper size: the button reports a narrower cached picture with
    // its real size.
    SetButton(index, std::make_unique<CImageListItemBtn>(allocator_, kNone, kNone, MiddleSlot(*this), PictureSize{240, 240}));
}

CHouseDesignImageListCtrl::CHouseDesignImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount,
                                                     ListItem* items, const int32_t* pairA, const int32_t* pairB,
                                                     CView* parent, zngl::IMemoryAllocator* allocator)
    : CImageListCtrl(position, basePriority, itemCount, 8, items, 1, pairA, pairB, 8, parent, allocator, 88, 88) {
    // An omitted pair must become -1 and not 0, which would name a real column. This happens
    // before Create, since CreateButton hands the pairs to the buttons.
    if (!pairA) valuePairA_ = {-1, -1};
    if (!pairB) valuePairB_ = {-1, -1};
    Create();
}
CHouseDesignImageListCtrl::~CHouseDesignImageListCtrl() { Release(); }
void CHouseDesignImageListCtrl::CreateButton(int32_t index) {
    // The button gets pointers to the list's pairs, never null, so its own check for missing pairs
    // does not come into play.
    SetButton(index, std::make_unique<CImageListHouseDesignBtn>(allocator_, valuePairA_.data(), valuePairB_.data()));
}

// Shows nine buttons at a time and lets one city be selected. The 96 x 96 passed to the base is
// the size CImageListCityBtn fixes for itself, and the two must stay equal.
CCityImageListCtrl::CCityImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                                       const int32_t* pairA, const int32_t* pairB, CView* parent,
                                       zngl::IMemoryAllocator* allocator)
    : CImageListCtrl(position, basePriority, itemCount, 40, items, 1, pairA, pairB, 9, parent, allocator, 96, 96) {
    if (!pairA) valuePairA_ = {-1, -1};
    if (!pairB) valuePairB_ = {-1, -1};
    Create();
}
CCityImageListCtrl::~CCityImageListCtrl() { Release(); }
void CCityImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListCityBtn>(allocator_, valuePairA_.data(), valuePairB_.data()));
}

// Unlike the facility and city lists, the caller chooses how many items are visible and how many
// may be selected.
CItemImageListCtrl::CItemImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                                       int32_t selectionLimit, const int32_t* pairA, const int32_t* pairB,
                                       int32_t visibleCount, CView* parent, zngl::IMemoryAllocator* allocator)
    : CImageListCtrl(position, basePriority, itemCount, 300, items, selectionLimit, pairA, pairB, visibleCount, parent,
                     allocator, 136, 136) {
    if (!pairA) valuePairA_ = {-1, -1};
    if (!pairB) valuePairB_ = {-1, -1};
    Create();
}
CItemImageListCtrl::~CItemImageListCtrl() { Release(); }
// Buttons are 136 x 136, as told to the base, while pictures may be up to 240 x 240.
void CItemImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListItemBtn>(allocator_, valuePairA_.data(), valuePairB_.data(),
                                                         PictureSize{136, 136}, PictureSize{240, 240}));
}

// The holder base must be constructed before CImageListCtrl, whose arguments read its count and
// item array. The order of the bases in the class declaration decides this, not the order written
// here. The items point into the holder's copy of the ids, so the caller's span need not outlive
// the call.
CCollaboImageListCtrl::CCollaboImageListCtrl(VxPoint position, int32_t basePriority, std::span<const int32_t> entryIds,
                                             const int32_t* pairA, const int32_t* pairB, int32_t selectionLimit,
                                             int32_t pictureBase, int32_t pictureSet, CView* parent,
                                             zngl::IMemoryAllocator* allocator)
    : CollaborationEntriesHolder(entryIds),
      CImageListCtrl(position, basePriority, collaborationEntries.Count(), 0, collaborationEntries.Items(),
                     selectionLimit, pairA, pairB, 5, parent, allocator, 186, 262),
      pictureBase_(pictureBase),
      pictureSet_(pictureSet) {
    // pictureBase_ and pictureSet_ are already set at this point, as CreateButton passes them to
    // each button.
    Create();
}
CCollaboImageListCtrl::~CCollaboImageListCtrl() { Release(); }
// All buttons share one base and one image set; what differs is the entry id each reads from its
// item.
void CCollaboImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListCollaboBtn>(allocator_, valuePairA_.data(), valuePairB_.data(),
                                                            pictureBase_, pictureSet_));
}
