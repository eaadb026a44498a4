// The gallery pages of the record picture lists over the standard sample world, laid out
// in rows at the window's size (a list that fits no row is left out and names no region):
//   "picture-lists": the officer strip with a value column, two badges and relation marks
//   toward a target force (one officer greyed); the officer stack halfway through a glide;
//   the city, facility-type (with their costs) and item strips; the plan, unit and force
//   stacks;
//   "picture-lists-cards": the collaboration strip, the card parts strip, the user-card
//   strip and stack and the record-card strip, with the stand-in cards.
#include <optional>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/Person.h"
#include "frame/Callback.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "lists/ListReferences.h"
#include "lists/pictures/CardPictureLists.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/resources/SamplePictureListArt.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// A named namespace: the gallery builds its pages as one unit.
namespace picture_lists_page {

// Shows the kinds of record picture lists on two pages that share one class and differ by a flag.
// Building sets up the display services, fills item vectors from a sample world and from made-up
// online records, describes each list as an entry with a name, a size and a function that makes
// it, and then packs the page's entries into rows on a captioned backdrop. The lists get plain
// pointers into the item vectors, so these are filled before the first list is made and must not
// be resized until the lists are gone.
constexpr uint32_t kBackground = 0xFF1A1E26u;
constexpr int32_t kGap = 8;
constexpr int32_t kCaptionHeight = 20;

// The officer stack, stopped halfway between two of its pictures.
class CFrozenPersonStack final : public CLappedImagePersonList {
public:
    using CLappedImagePersonList::CLappedImagePersonList;
    // Stops the list's view timer, then gives position and target one value, so that no distance
    // is left to glide, and lays the pictures out anew.
    void FreezeHalfway(int32_t item) {
        if (CVexorDisplayManager* d = GetDisplayManager()) d->StopViewTimer(kTimerId, this);
        scrollPos_ = scrollTarget_ = firstSlot_ * pitch_ + pitch_ / 2 - pitch_ * item - pitch_ / 2;
        Relayout();
    }
};

// Standalone online records over bytes of the page's own.
template <class T, std::size_t N>
struct NetRecord {
    // The object works on the bytes beside it, so a copy of the whole struct would still refer to
    // the bytes of its source. The page therefore keeps the records in fixed arrays and never
    // copies them.
    NetRecord() { object.SetRecord(bytes.data()); }
    // Neither writer checks the range: here the offset plus four must fit in N. memcpy allows an
    // offset that is not aligned.
    void PutInt(std::size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    // The closing zero isn't copied; it comes from the zero-filled array, so a text must leave a
    // byte free after it. A name of five letters at offset 4 fills bytes 4 to 8, and byte 9 ends
    // it.
    void PutText(std::size_t at, const char* text) { std::memcpy(bytes.data() + at, text, std::strlen(text)); }
    std::array<uint8_t, N> bytes{};
    T object;
};

class PictureListsPage final : public IGalleryPage {
public:
    // cards: the page of the collaboration strip and the online card lists.
    PictureListsPage(zngl::IMemoryAllocator* a, bool cards) : allocator_(a), cards_(cards) {}
    // The lists go first, while the root view, the items and the world they use are still there.
    // The reference scope over the world closes before the world itself is destroyed. This also
    // takes down what a Build that returned false had already set up.
    ~PictureListsPage() override {
        lists_.clear();
        backdrop_.ReleaseSurface();
        words_.reset();
        GetListContextHolder().SetCurrentContext(nullptr);
        SetFrameBuffer(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        rules_.reset();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        if (!faces_.Initialise(allocator_)) return false;
        // The face buffer is registered by address, so the destructor has to withdraw it before
        // faces_ is destroyed.
        SetFrameBuffer(&faces_);
        if (!BuildWorld()) return false;
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.AddToCurrentScreen();
        backdrop_.OwnSurface()->FillRect({0, 0, width, height}, kBackground, 0);
        // BuildRows reads the officer count, so the world has to be complete by now. PlaceAll
        // makes the lists and draws their captions, so the backdrop is marked as written only
        // after it.
        BuildRows();
        PlaceAll();
        MarkSurfaceWritten(*backdrop_.OwnSurface());
        return !regions_.empty();
    }

    std::vector<GalleryRegion> Regions() const override { return regions_; }

private:
    // A list the page places: its name, its size, and how to make it at a point.
    struct Entry {
        // Serves as caption and region name, and is also the key by which PageEntries finds the
        // entry.
        const char* name;
        // Decides the fit test and the region, while a stack takes its rectangle from numbers in
        // its own make function, so the two must be changed together.
        VxPoint size;
        std::function<std::unique_ptr<CImageListBase>(VxPoint at)> make;
        std::function<void(CImageListBase&)> after;
    };

    // For five officers of 96 by 118: (96 + 2) * 5 + 94 = 584 wide and 118 + 30 = 148 high.
    static VxPoint StripSize(int32_t bw, int32_t bh, int32_t visible) { return {(bw + 2) * visible + 94, bh + 30}; }
    // Four pictures, three gaps and a margin on each side: the record cards give 4 * 248 + 3 * 4 +
    // 2 * 20 = 1044 by 390 + 6 + 24 = 420.
    static VxPoint FourSize(int32_t bw, int32_t bh, int32_t spacing, int32_t side, int32_t top) {
        return {4 * bw + 3 * spacing + 2 * side, bh + top + 24};
    }

    // Collects the sample rows once the world is built, balanced and reset. The officers are the
    // valid ones with an id below 360 that belong to any force. Only an empty officer vector
    // counts as a failure here; the other lists may come out empty.
    bool BuildWorld() {
        rules_.emplace();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        world_.ResetGameData();
        ListReferences words = GetListReferences();
        words.database = &world_;
        words_ = std::make_unique<ListReferenceScope>(words);
        // Officers of force 0 and force 1's allies and truces, for the relation marks.
        for (uint32_t id = 0; id < 360; ++id)
            if (const CPerson* p = world_.GetPersonElement().GetPerson(id); p && p->IsValid() && p->GetForceId() >= 0)
                officers_.push_back({p});
        for (uint32_t c = 0; c < 40; ++c)
            if (const CCity* city = world_.GetCityElement().GetCity(c); city && city->IsValid()) cities_.push_back({city});
        for (uint32_t d = 0; d < 40; ++d)
            if (const CHouseDesign* h = world_.GetHouseDesignElement().GetHouseDesign(d); h && h->Get(HouseDesignField::level) == 1)
                designs_.push_back({h});
        for (uint32_t i = 0; i < 30; ++i)
            if (const CItem* item = world_.GetItemElement().GetItem(i)) items_.push_back({item});
        for (uint32_t f = 0; f < 12; ++f)
            if (const CForce* force = world_.GetForceElement().GetForce(f); force && force->IsValid()) forces_.push_back({force});
        for (uint32_t p = 0; p < 60; ++p)
            if (const CHisaku* plan = world_.GetHisakuElement().GetHisaku(p)) plans_.push_back({plan});
        // Units are looked up under the officer's own id, so the officers must be collected before
        // this; an officer without a unit record adds none.
        for (const ListItem& o : officers_)
            if (const CButai* u = world_.GetButaiElement().GetButai(static_cast<uint32_t>(static_cast<const CPerson*>(o.record)->GetId())))
                units_.push_back({u});
        if (officers_.size() > 3) officers_[2].enabled = 0;  // one greyed officer
        target_ = world_.GetForceElement().GetForce(1);
        // The value 12 goes in at index 1, which is also the id of the force the officer strip
        // takes as its target, so the relation marks have an alliance to show.
        if (CForce* own = world_.GetForceElement().GetForce(0)) {
            own->Set(ForceField::allianceMonths, 12, 1);
        }
        // The online records: invented players and cards.
        const char* names[] = {"Aoba", "Kiri", "Sora", "Hoshi", "Nagi", "Tsuki"};
        for (int i = 0; i < 6; ++i) {
            auto& card = userCards_[static_cast<std::size_t>(i)];
            card.PutInt(12, 1000 + 250 * i);
            const uint16_t id = static_cast<uint16_t>(10 + i * 7);
            std::memcpy(card.bytes.data() + 16, &id, 2);
            auto& row = ranking_[static_cast<std::size_t>(i)];
            row.PutText(0, names[i]);
            row.PutInt(140, 20000 - 1500 * i);
            row.PutInt(160, i < 3 ? i + 1 : (i == 3 ? 48 : 150 + i));
            auto& parts = parts_[static_cast<std::size_t>(i)];
            parts.PutInt(0, 300 + i);
            // Takes the names in reverse, from names[5] down to names[0]; as there are six, part i
            // never shares its name with ranking row i.
            parts.PutText(4, names[5 - i]);
        }
        // Each item points at the object inside its NetRecord, so these loops must go by
        // reference: a loop by value would leave pointers to dead copies. The arrays are members
        // and stay in place as long as the page.
        for (auto& c : userCards_) userCardItems_.push_back({&c.object});
        for (auto& r : ranking_) rankingItems_.push_back({&r.object});
        for (auto& p : parts_) partsItems_.push_back({&p.object});
        return !officers_.empty();
    }

    void BuildRows() {
        zngl::IMemoryAllocator* a = allocator_;
        CView* root = root_.get();
        const int32_t n = static_cast<int32_t>(officers_.size());
        // Both pages describe all the entries, but a list is made only when PlaceAll calls its
        // function. The functions hold raw pointers to the page and its root view, so they are
        // tied to the life of the page.
        rows_ = {
            {"officer strip", StripSize(96, 118, 5),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 // Static, so that the arrays outlive the call should the list keep the pointers;
                 // the same holds for the arrays of the other strips. The -1 leaves the second
                 // value place empty, and the badges are 117 and 120.
                 static const int32_t value[2] = {15, -1}, badges[2] = {116 + 1, 116 + 4};
                 return std::make_unique<CPersonImageListCtrl>(at, 100, n, 1500, officers_.data(), 3, value, badges, 5,
                                                               picturerules::MarkKind::kRelation, root, a);
             },
             [this](CImageListBase& l) { l.SetButtonsTarget(target_); }},
            {"officer stack", {220, 300},
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CFrozenPersonStack>(200, VxRect{at.x, at.y, 220, 300}, n, officers_.data(), 1,
                                                             root, a);
             },
             [](CImageListBase& l) { static_cast<CFrozenPersonStack&>(l).FreezeHalfway(3); }},
            {"city strip", StripSize(96, 96, 9),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 static const int32_t pair[2] = {0, -1}, none[2] = {-1, -1};
                 return std::make_unique<CCityImageListCtrl>(at, 300, static_cast<int32_t>(cities_.size()), cities_.data(),
                                                             pair, none, root, a);
             },
             nullptr},
            {"facility strip", StripSize(88, 88, 8),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 static const int32_t pair[2] = {0, 2}, none[2] = {-1, -1};
                 return std::make_unique<CHouseDesignImageListCtrl>(at, 400, static_cast<int32_t>(designs_.size()),
                                                                    designs_.data(), pair, none, root, a);
             },
             [this](CImageListBase& l) { l.SetButtonsTarget(world_.GetForceElement().GetForce(0)); }},
            {"item strip", StripSize(136, 136, 4),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 static const int32_t pair[2] = {0, -1}, none[2] = {-1, -1};
                 return std::make_unique<CItemImageListCtrl>(at, 500, static_cast<int32_t>(items_.size()), items_.data(), 1,
                                                             pair, none, 4, root, a);
             },
             nullptr},
            {"plan stack", {240, 340},
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CLappedImageHisakuList>(600, VxRect{at.x, at.y, 240, 340},
                                                                 static_cast<int32_t>(plans_.size()), plans_.data(), 1, root, a);
             },
             nullptr},
            {"unit stack", {200, 300},
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CLappedImageUnitList>(700, VxRect{at.x, at.y, 200, 300},
                                                               static_cast<int32_t>(units_.size()), units_.data(), 1, root, a);
             },
             nullptr},
            {"force stack", {200, 300},
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CLappedImageForceList>(800, VxRect{at.x, at.y, 200, 300},
                                                                static_cast<int32_t>(forces_.size()), forces_.data(), 1, root, a);
             },
             nullptr},
            {"collaboration strip", StripSize(186, 262, 5),
             [=](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 static const int32_t ids[] = {0, 3, 5, 7, 9, 11, 2};
                 return std::make_unique<CCollaboImageListCtrl>(at, 900, ids, nullptr, nullptr, 2,
                                                                static_cast<int32_t>(restools::kSampleCollaborationBase),
                                                                static_cast<int32_t>(restools::kSampleCollaborationSet), root, a);
             },
             nullptr},
            {"user card strip", FourSize(250, 342, 0, 20, 6),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 auto l = std::make_unique<CNetUserCardImageListCtrl>(at, 1000, userCardItems_.data(), nullptr, nullptr,
                                                                      root, a, 20, 6);
                 // The constructor got the array but no count, so the number of cards arrives
                 // here, along with the same array.
                 l->SetItems(static_cast<int32_t>(userCardItems_.size()), userCardItems_.data());
                 return l;
             },
             nullptr},
            {"record card strip", FourSize(248, 390, 4, 20, 6),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CRecordCardImageListCtrl>(at, 1100, static_cast<int32_t>(rankingItems_.size()),
                                                                   rankingItems_.data(), nullptr, nullptr, root, a, 20, 6);
             },
             nullptr},
            {"card stack", {200, 300},
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CLappedImageNetUserCardList>(1200, VxRect{at.x, at.y, 200, 300},
                                                                      static_cast<int32_t>(userCardItems_.size()),
                                                                      userCardItems_.data(), 1, root, a);
             },
             nullptr},
            {"parts strip", FourSize(156, 260, 4, 20, 6),
             [=, this](VxPoint at) -> std::unique_ptr<CImageListBase> {
                 return std::make_unique<CRecordCardPartsImageListCtrl>(at, 1300, static_cast<int32_t>(partsItems_.size()),
                                                                        partsItems_.data(), nullptr, nullptr, 0, 0, root, a,
                                                                        20, 6);
             },
             nullptr},
        };
    }

    // The lists of the page, in the order they are placed.
    std::vector<Entry*> PageEntries() {
        // A name here without an equal in rows_ adds nothing and raises no error, so an entry must
        // be renamed in both places.
        static const char* const kStrategic[] = {"officer strip", "officer stack", "city strip",  "facility strip",
                                                 "item strip",    "plan stack",  "unit stack",    "force stack"};
        // This order decides the packing and differs from rows_: the parts strip comes second,
        // where it can share a row with the collaboration strip. In a window 1920 wide the next x
        // is 8 + 1034 + 8 = 1050, and 1050 + 676 + 8 = 1734 still fits.
        static const char* const kCards[] = {"collaboration strip", "parts strip", "user card strip", "card stack",
                                             "record card strip"};
        std::vector<Entry*> out;
        const auto add = [&](const char* name) {
            for (Entry& e : rows_)
                if (std::strcmp(e.name, name) == 0) out.push_back(&e);
        };
        if (cards_)
            for (const char* n : kCards) add(n);
        else
            for (const char* n : kStrategic) add(n);
        return out;
    }

    // Shelves: each list goes right of the last one on its row when it fits, else starts a
    // row under the tallest one so far; a list that fits no more rows is left out.
    void PlaceAll() {
        int32_t x = kGap, y = kGap, rowHeight = 0;
        for (Entry* e : PageEntries()) {
            const int32_t w = e->size.x, h = e->size.y + kCaptionHeight;
            int32_t px = x, py = y;
            if (px + w + kGap > width_) {  // a new row
                px = kGap;
                py = y + rowHeight + kGap;
            }
            // In a window of 1920 by 1080 the card page's second row starts at 328 and is 392
            // high, so the record card strip would begin at 328 + 392 + 8 = 728; 728 + 440 + 8 =
            // 1176 exceeds 1080 and it is dropped. x, y and rowHeight stay as they were, so a
            // smaller list after it can still join the current row.
            if (px + w + kGap > width_ || py + h + kGap > height_) continue;  // fits no row: left out
            // The row moves on only now that the list is known to fit, and its height starts again
            // from 0.
            if (py != y) {
                y = py;
                rowHeight = 0;
            }
            Caption(px, py, e->name);
            // The list starts below its caption, whose 20 pixels count in h but not in the region.
            const VxPoint at{px, py + kCaptionHeight};
            std::unique_ptr<CImageListBase> list = e->make(at);
            if (!list) continue;
            if (e->after) e->after(*list);
            regions_.push_back({e->name, {at.x, at.y, e->size.x, e->size.y}});
            lists_.push_back(std::move(list));
            x = px + w + kGap;
            rowHeight = std::max(rowHeight, h);
        }
    }

    void Caption(int32_t x, int32_t y, const char* text) {
        CTextArea area;
        area.InitOnSurface(backdrop_.OwnSurface());
        area.ApplyTextStyle(7);
        area.SetFontSize(0);
        area.DrawTextAt(x, y, text, 0);
    }

    zngl::IMemoryAllocator* allocator_;
    bool cards_ = false;
    int32_t width_ = 0, height_ = 0;
    // Declared ahead of the backdrop that hangs under it, so it is destroyed later.
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    CVexorFrameBuffer faces_;
    CGameData world_;
    const CForce* target_ = nullptr;
    std::vector<ListItem> officers_, cities_, designs_, items_, forces_, plans_, units_;
    std::array<NetRecord<CNetUserCard, 24>, 6> userCards_;
    std::array<NetRecord<CNetRanking, 176>, 6> ranking_;
    std::array<NetRecord<CNetParts, 41>, 6> parts_;
    std::vector<ListItem> userCardItems_, rankingItems_, partsItems_;
    std::vector<Entry> rows_;
    std::vector<std::unique_ptr<CImageListBase>> lists_;
    std::vector<GalleryRegion> regions_;
    std::unique_ptr<ListReferenceScope> words_;
    // Optional because the scope opens in BuildWorld, not with the page, and closes at a set point
    // in the destructor, after the lists and references are gone.
    std::optional<CWorldRulesScope> rules_;
};

}  // namespace picture_lists_page

// The flag only picks which entries are placed; the world and the online records are built for
// either page.
std::unique_ptr<IGalleryPage> MakePictureListsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<picture_lists_page::PictureListsPage>(allocator, false);
}

std::unique_ptr<IGalleryPage> MakeCardPictureListsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<picture_lists_page::PictureListsPage>(allocator, true);
}
