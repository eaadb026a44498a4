// The gallery page "petitions": the petition screen's first list as the list selection opens
// it over the dimmed screen: the offers of a sample player game (one petition of each
// ability and two that teach a skill), the fourth too dear for the ruler's district and so
// disabled, the first row chosen.
#include <optional>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "frame/Callback.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/ListReferences.h"
#include "lists/columns/PetitionColumns.h"
#include "lists/windows/ListBase.h"
#include "lists/windows/ListLaunchers.h"
#include "strategy/turn/Petitions.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/lists/ListPageStage.h"
#include "tools/gallery/PetitionList.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// A named namespace: the gallery builds its pages as one unit.
namespace petition_page {

// Writes six made-up petitions into the sample world's own records and shows them in a list window
// over a dimmed backdrop. The page builds the world and the backdrop first, then hands the world
// to the petition list, which fills the records, collects a row for each and opens the window on
// them. Rows, list data and window refer to one another by pointer, so the window closes first.
constexpr uint32_t kBackground = 0xFF28323Au, kBand = 0xFF34424Cu;

// The sample offers: invented titles, category, gain or skill, costs, points.
struct SampleOffer {
    const char* name;
    int32_t category, gain, skill, gold, food, points, difficulty;
};
// An offer either raises an ability and has no skill (-1), or teaches a skill and has a gain of 0.
// The fourth costs 60000 gold to land above the limit of 50000 in Open.
const SampleOffer kOffers[] = {
    {SJ("兵法の講義"), 0, 3, -1, 300, 0, 5, 0},
    {SJ("馬上槍の稽古"), 1, 4, -1, 0, 800, 6, 1},
    {SJ("古書の写本"), 2, 2, -1, 500, 0, 4, 0},
    {SJ("治水の図面"), 3, 5, -1, 60000, 0, 9, 2},
    {SJ("築城術の伝授"), 2, 0, 6, 1200, 600, 8, 1},
    {SJ("鉄砲の試し撃ち"), 1, 0, 11, 2000, 0, 7, 2},
};

class PetitionPage final : public IGalleryPage {
public:
    explicit PetitionPage(zngl::IMemoryAllocator* a) : allocator_(a), list_(a) {}
    ~PetitionPage() override { list_.Close(); }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        stage_.BuildWorld(display, width, height);
        if (!stage_.BuildBackdrop(display, width, height, kBackground, kBand, kListWindowPriority)) return false;
        return list_.Open(stage_.World());
    }
    std::vector<GalleryRegion> Regions() const override { return list_.Regions(); }

private:
    zngl::IMemoryAllocator* allocator_;
    // Declared before list_, so the world it holds is destroyed after the list whose rows point
    // into it; it also needs allocator_ to be set first.
    ListPageStage stage_{allocator_};
    SamplePetitionList list_;
};

}  // namespace petition_page

SamplePetitionList::SamplePetitionList(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
SamplePetitionList::~SamplePetitionList() { Close(); }

// Appends to rows_ and so counts on finding it empty. It fails when the world lacks one of the six
// petition records, when the list code has no column set or when the window can't be created.
bool SamplePetitionList::Open(CGameData& world) {
    using petition_page::kOffers;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kOffers)); ++i) {
        CPetition* p = world.GetPetitionElement().GetPetition(static_cast<uint32_t>(i));
        if (!p) return false;
        const petition_page::SampleOffer& o = kOffers[i];
        p->Set(PetitionField::id, i);
        p->SetText(PetitionField::name, o.name);
        p->Set(PetitionField::raisedAbility, o.category);
        p->Set(PetitionField::raiseAmount, o.gain);
        p->Set(PetitionField::learnedSkill, o.skill);
        p->Set(PetitionField::petitionCost, o.gold);
        p->Set(PetitionRecord::foodCost, o.food);
        p->Set(PetitionField::fameGain, o.points);
        p->Set(PetitionField::injuryRisk, o.difficulty);
        p->Set(PetitionField::requiredAbility, o.category);
        p->Set(PetitionField::requiredValue, 60);
        // The row keeps a pointer to the world's record, not a copy. A price under 50000 gold
        // leaves it enabled: 2000 gives 1, 60000 gives 0.
        rows_.push_back({p, o.gold < 50000 ? 1 : 0, 0});
    }
    ListColumnSet set;
    if (!ColumnSetOfCode(kPetitionListCode, &set)) return false;
    data_ = std::make_unique<ListData>();
    // The list data gets the address of the rows, so no row may be added from here on: a growing
    // vector could move them.
    InitListData(*data_, rows_.data(), static_cast<uint32_t>(rows_.size()), 0, 1, 1, true, set.getter,
                 PetitionViews());
    data_->beginPass = set.beginPass;
    CountSelectedListItems(*data_, allocator_);
    window_ = std::make_unique<CListBase>(data_.get());
    if (!window_->ListWindowCreate(allocator_, 0, 1, 1, kListWindowPriority, 0, ListPictureKind::None)) return false;
    // The first row is chosen only now because the choice goes through the window, and the lines
    // are redrawn before it opens.
    window_->SetRowSelected(0, true);
    window_->RedrawLines();
    window_->Open();
    return true;
}

// Also works on a list that was never opened or is already closed, because the window pointer is
// null then.
void SamplePetitionList::Close() {
    if (window_) window_->ListWindowClose();
    window_.reset();
}

std::vector<GalleryRegion> SamplePetitionList::Regions() const {
    std::vector<GalleryRegion> out;
    if (!window_) return out;
    const ListWindowLayout& l = window_->Layout();
    const VxRect list{l.frame.x + l.list.x, l.frame.y + l.list.y, l.list.w, l.list.h};
    out.push_back({"petition header", {list.x, list.y - 32, list.w, 32}});
    out.push_back({"petition rows", list});
    return out;
}

std::unique_ptr<IGalleryPage> MakePetitionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<petition_page::PetitionPage>(allocator);
}
