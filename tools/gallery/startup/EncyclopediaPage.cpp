// The officer encyclopedia's gallery page "encyclopedia": the command world's officers 0-899
// (without 750-785) and the visitors, every seventh of them not revealed, two in status 6,
// opened on officer 152 showing his second face. The regions: the list, the tabs, the name
// line, the abilities, the face and the skills.
#include <algorithm>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "frame/Game.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/encyclopedia/PersonDictionary.h"

namespace {

// Build returns false unless the view lands on this officer with the face switch shown, so a
// replacement id must be in the roster and have a second face.
constexpr int32_t kShownOfficer = 152;

class EncyclopediaPage final : public IGalleryPage {
public:
    explicit EncyclopediaPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    // The dialog goes before the edit data, the record and the services it was opened over. The
    // current edit table is cleared before edits_ is released, so the global pointer is not left
    // on released data.
    ~EncyclopediaPage() override {
        if (dialog_) {
            if (dialog_->IsOpen()) dialog_->Close();
            dialog_->DetachSprites();
        }
        dialog_.reset();
        SetCurrentEditPersons(nullptr);
        edits_.Release();
        auto bytes = GetGame().Record().Bytes();
        std::copy(saved_.begin(), saved_.end(), bytes.begin());
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        services_.Start(allocator_, {false, true});
        BuildPlayerCommandWorld(world_);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        // Copied after the world is built and before any officer is revealed, so the destructor
        // puts the record back to this point, not to its state before Build.
        const auto bytes = GetGame().Record().Bytes();
        std::copy(bytes.begin(), bytes.end(), saved_.begin());
        if (edits_.Build(world_)) SetCurrentEditPersons(&edits_);
        // The callers' roster: 0-899 without 750-785, then the visitors, in id order.
        int32_t listed = 0, six = 0;
        // The rules go by listed, the number of valid officers so far, not by id: positions 3, 10,
        // 17 and so on stay unrevealed, and positions 20 and 70 normally get status 6. An invalid
        // id takes no position.
        const auto add = [&](int32_t id) {
            CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (!p || !p->IsValid()) return;
            // The shown officer is tested by id because gaps shift positions: with two invalid ids
            // before 152 he stands at 150, and 150 % 7 is 3, which would leave him unrevealed.
            if (id == kShownOfficer || listed % 7 != 3) RevealPerson(id);
            if (id < 1300 && id != kShownOfficer && listed % 50 == 20 && six < 2) {
                p->Set(PersonField::status, 6);
                ++six;
            }
            items_.push_back({p, 1, 0});
            ++listed;
        };
        for (int32_t id = 0; id < 900; ++id)
            if (id < 750 || id > 785) add(id);
        for (int32_t id = 1300; id <= 1349; ++id) add(id);
        dialog_ = std::make_unique<CPersonDictionaryDialog>(world_);
        DialogCreateRecord r;
        r.allocator = allocator_;
        r.priority = kDictionaryPriority;
        r.width = kDictionarySize.x;
        r.height = kDictionarySize.y;
        r.clientId = kDictionaryDialogId;
        dialog_->SetUp(r);
        // Passed only once the roster is complete, since a later push_back could move the array.
        dialog_->SetList(items_.data(), static_cast<int32_t>(items_.size()), kShownOfficer);
        dialog_->Open();
        CPersonDictionaryView& v = dialog_->View();
        if (!v.IsBuilt() || v.CurrentOfficer() != kShownOfficer || !v.FaceSwitchShown()) return false;
        v.NextFace();
        return v.FaceDrawn();
    }

    std::vector<GalleryRegion> Regions() const override {
        const VxRect area = dialog_->AreaRect(), d = dialog_->DialogRect();
        const auto at = [&](const VxRect& x) {
            // Clipped to the display: with the dialog's corner at x 50 on a display 1024 wide, the
            // face at 780 starts at 830 and ends at 1024 instead of 1040, so it is 194 wide. The
            // size stops at 0 when nothing is left.
            const int32_t x0 = std::max(0, area.x + d.x + x.x), y0 = std::max(0, area.y + d.y + x.y);
            const int32_t x1 = std::min(width_, area.x + d.x + x.x + x.w), y1 = std::min(height_, area.y + d.y + x.y + x.h);
            return VxRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        };
        return {{"list", at({32, 122, 116, 320})},   {"tabs", at({206, 47, 198, 48})},
                {"name line", at({181, 100, 400, 36})}, {"abilities", at({181, 140, 150, 120})},
                {"face", at({780, 134, 210, 298})},    {"skills", at({261, 303, 300, 112})}};
    }

private:
    zngl::IMemoryAllocator* allocator_;
    GalleryPageServices services_;
    CGameData world_;
    // Built on the address of world_ and declared after it, so it is destroyed first.
    std::unique_ptr<ListReferenceScope> words_;
    CEditPersonElement edits_;
    std::array<uint8_t, sysrec::kSize> saved_{};
    std::vector<ListItem> items_;
    std::unique_ptr<CPersonDictionaryDialog> dialog_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeEncyclopediaPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EncyclopediaPage>(allocator);
}
