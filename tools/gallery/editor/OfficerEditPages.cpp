// The gallery pages of the new-officer editor's pages, each over a small world's officer:
//   "officer-abilities"    the ability page, the officer's four abilities on the sliders;
//   "officer-personality"  the personality page, a woman's sex, voice, bravery and righteousness;
//   "officer-lifespan"     the birth and death page with its age table;
//   "officer-lifespan-group" the group dialog of the lifespan action, its lifespan fixed;
//   "officer-voice"        the voice choice of a promoted talent;
//   "officer-portrait"     the portrait page on the officer's own portrait, another one hovered;
//   "officer-portrait-dialog" the in-game editor's portrait dialog.
// The regions named for the check: the page's panels, sliders and buttons.
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/screens/officerpages/AbilityEditView.h"
#include "editor/screens/officerpages/BirthDeathEditView.h"
#include "editor/screens/officerpages/FaceEditView.h"
#include "editor/screens/officerpages/PersonalityEditView.h"
#include "editor/screens/officerpages/VoiceSelectDialog.h"
#include "graphics/display/DisplayManager.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {

// Shows one officer editing page or dialog at a time over a small world that the gallery page
// owns. Build prepares the services, the world, a root view and a plain backdrop, then hands over
// to the builder for the requested kind. That builder writes the officer's fields first, creates
// and loads the view or dialog, and notes the rectangles of its parts in regions_. Regions later
// returns those notes clipped to the display. The order of the enumerators matters, because the
// factory at the end casts a plain number to this type.
enum class OfficerPageKind { Abilities, Personality, Lifespan, LifespanGroup, Voice, Portrait, PortraitDialog };

constexpr int32_t kOfficer = 12;
// First control id handed to the views; the personality page subtracts it again to name its button
// regions.
constexpr int32_t kPageIds = 0x2000;
constexpr uint32_t kBackdrop = 0xFF20262C;

class OfficerEditPage final : public IGalleryPage {
public:
    OfficerEditPage(zngl::IMemoryAllocator* a, OfficerPageKind kind) : allocator_(a), kind_(kind) {}
    // Pages and dialogs are released here and not left to the member destructors, because those
    // run after this body, when the services have already stopped. The views also have to go while
    // root_, their parent, still exists. Pointers for the kinds that were not built are null and
    // are passed over.
    ~OfficerEditPage() override {
        abilities_.reset();
        personality_.reset();
        lifespan_.reset();
        portrait_.reset();
        if (portraitDialog_) {
            // A builder can fail part way, so the dialog may exist without being open.
            if (portraitDialog_->IsOpen()) portraitDialog_->Close();
            portraitDialog_.reset();
        }
        if (voice_) {
            voice_->Destroy();
            voice_.reset();
        }
        if (group_) {
            if (group_->IsOpen()) group_->Close();
            group_.reset();
        }
        backdrop_.ReleaseSurface();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        // Set before any builder runs, since Centred uses the size.
        width_ = width;
        height_ = height;
        services_.Start(allocator_);
        BuildSmallPageWorld(world_, SmallWorldOptions(8, 3), [](CGameData&) {});
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.OwnSurface()->FillRect({0, 0, width, height}, kBackdrop, 0);
        // The fill wrote to the surface directly, so the surface is marked as written before the
        // backdrop joins the screen.
        MarkSurfaceWritten(*backdrop_.OwnSurface());
        backdrop_.AddToCurrentScreen();
        // There is no default case: a number cast to a kind outside the enumerators matches
        // nothing and reaches the return false below.
        switch (kind_) {
            case OfficerPageKind::Abilities: return BuildAbilities();
            case OfficerPageKind::Personality: return BuildPersonality();
            case OfficerPageKind::Lifespan: return BuildLifespan();
            case OfficerPageKind::LifespanGroup: return BuildLifespanGroup();
            case OfficerPageKind::Voice: return BuildVoice();
            case OfficerPageKind::Portrait: return BuildPortrait();
            case OfficerPageKind::PortraitDialog: return BuildPortraitDialog();
        }
        return false;
    }

    // The rectangles were copied during Build, so a part that moves afterwards keeps its old
    // region.
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        for (const auto& [name, rect] : regions_) out.push_back({name, ClipToDisplay(rect, width_, height_)});
        return out;
    }

private:
    // A 600 wide page on a 1024 wide display starts at x = 212. A page larger than the display
    // gets a negative corner, such as (800 - 1000) / 2 = -100, and its regions are cut when they
    // are read.
    VxRect Centred(VxPoint size) const { return {(width_ - size.x) / 2, (height_ - size.y) / 2, size.x, size.y}; }
    // Takes the rectangle as it is at this moment, so call it after the view has been created and
    // placed.
    void Add(const std::string& name, const CView& v) { regions_.emplace_back(name, v.GetAbsoluteRect()); }

    bool BuildAbilities() {
        CPerson* p = world_.GetPersonElement().GetPerson(kOfficer);
        if (!p) return false;
        // Four different values, so that sliders or numbers in the wrong order would show. They
        // add up to 276.
        p->Set(PersonField::leadership, 78);
        p->Set(PersonField::war, 91);
        p->Set(PersonField::intelligence, 45);
        p->Set(PersonField::politics, 62);
        abilities_ = std::make_unique<CAbilityEditView>();
        if (!abilities_->Create(world_, allocator_, kPageIds, root_.get(), Centred(CAbilityEditView::Size()))) return false;
        // Hidden while the officer's values are loaded, then shown with them in place.
        abilities_->SetVisible(false);
        abilities_->Load(kOfficer);
        abilities_->SetVisible(true);
        abilities_->AttachSprites();
        Add("heading", abilities_->Panel(CAbilityEditView::kHeadingPanel));
        for (int32_t i = 0; i < CAbilityEditView::kAbilityCount; ++i) {
            // Captions and numbers alternate in the panel list: ability 1 has its caption in panel
            // 2 and its number in panel 3.
            Add("caption " + std::to_string(i), abilities_->Panel(2 * i));
            Add("slider " + std::to_string(i), abilities_->Slider(i));
            Add("number " + std::to_string(i), abilities_->Panel(2 * i + 1));
        }
        Add("sum", abilities_->Panel(CAbilityEditView::kSumPanel));
        // The button pointers may be null; the region is then left out and the page still counts
        // as built.
        if (abilities_->DecideButton()) Add("decide", *abilities_->DecideButton());
        if (abilities_->BackButton()) Add("back", *abilities_->BackButton());
        return true;
    }

    bool BuildPersonality() {
        CPerson* p = world_.GetPersonElement().GetPerson(kOfficer);
        if (!p) return false;
        // The fields are written before Prepare, which is given just the officer's number.
        p->Set(PersonField::sex, 1);
        p->Set(PersonField::voice, 12);
        p->Set(PersonField::bravery, 2);
        p->Set(PersonField::honour, 4);
        personality_ = std::make_unique<CPersonalityEditView>();
        if (!personality_->Create(world_, allocator_, kPageIds, root_.get(), Centred(CPersonalityEditView::Size())))
            return false;
        personality_->Prepare(kOfficer);
        personality_->AttachSprites();
        Add("heading", personality_->Row(CPersonalityEditView::kHeadingRow));
        for (int32_t g = 0; g < CPersonalityEditView::kGroupCount; ++g) {
            Add("caption " + std::to_string(g), personality_->Row(g));
            Add("choices " + std::to_string(g), personality_->Choices(static_cast<CPersonalityEditView::Group>(g)));
        }
        // Regions are named by the button's offset from the base id, so id 0x2005 would become
        // "button 5". Null buttons are skipped.
        for (CVexorStrNarButton* b : {personality_->PlayButton(), personality_->DecideButton(), personality_->BackButton()})
            if (b) Add(std::string("button ") + std::to_string(b->Id() - kPageIds), *b);
        return true;
    }

    // The appearance year follows from the birth: born in 176, the officer appears in 190. An id
    // without an officer is passed over silently.
    void SetYears(int32_t id, int32_t birth, int32_t death) {
        if (CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(id))) {
            p->Set(PersonField::birthYear, birth);
            p->Set(PersonField::appearanceYear, birth + 14);
            p->Set(PersonField::deathYear, death);
        }
    }
    // Shared by the single page and the group dialog, so both report the same region names.
    void AddLifespanRegions(CBirthDeathEditView& page) {
        using R = CBirthDeathEditView;
        // The region name carries the enumerator's value, not its place in this list, so
        // renumbering the rows renames the regions.
        for (R::Row r : {R::kHeadingRow, R::kBirthCaption, R::kLifespanCaption, R::kDeathRow, R::kBirthRow, R::kLifespanRow,
                         R::kHintRow})
            Add("row " + std::to_string(r), page.Panel(r));
        Add("birth slider", page.BirthSlider());
        Add("lifespan slider", page.LifespanSlider());
        Add("ages", page.Ages());
        if (page.DecideButton()) Add("decide", *page.DecideButton());
        if (page.BackButton()) Add("back", *page.BackButton());
    }

    bool BuildLifespan() {
        SetYears(kOfficer, 176, 221);
        lifespan_ = std::make_unique<CBirthDeathEditView>();
        if (!lifespan_->Create(world_, allocator_, kPageIds, root_.get(), Centred(CBirthDeathEditView::Size()), false))
            return false;
        lifespan_->SetVisible(false);
        lifespan_->Load(kOfficer);
        lifespan_->SetVisible(true);
        lifespan_->AttachSprites();
        AddLifespanRegions(*lifespan_);
        return true;
    }

    bool BuildLifespanGroup() {
        // The two members differ in both birth and length of life: 54 years for the first, 45 for
        // the second.
        SetYears(kOfficer, 160, 214);
        SetYears(kOfficer + 1, 185, 230);
        // The list is a field, so it stays alive after Build for as long as the dialog may refer
        // to it.
        members_ = {kOfficer, kOfficer + 1};
        group_ = std::make_unique<CBirthDeathEditDlg>(world_, members_, kOfficer);
        group_->SetButtonFlags(kStartupHelpButton);
        group_->SetButtonKinds(0, 0, 0);
        group_->SetUp(BirthDeathDialogRecord(allocator_));
        group_->Open();
        // Page() is used just after this check, so a dialog that opened without its page ends the
        // build here.
        if (!group_->PageBuilt()) return false;
        AddLifespanRegions(group_->Page());
        return true;
    }

    bool BuildVoice() {
        CPerson* p = world_.GetPersonElement().GetPerson(kOfficer);
        if (!p) return false;
        p->Set(PersonField::voice, 6);
        voice_ = std::make_unique<CBattekiVoiceSelectDlg>(world_, kOfficer);
        voice_->Setup(VoiceSelectDialogRecord(allocator_));
        voice_->SetStyle(0);
        voice_->Open();
        Add("caption", voice_->Caption());
        Add("choices", voice_->Choices());
        // This dialog numbers its buttons from its own base, so that base is subtracted here and
        // not kPageIds.
        for (CVexorStrNarButton* b : {voice_->PlayButton(), voice_->DecideButton(), voice_->BackButton()})
            if (b) Add(std::string("button ") + std::to_string(b->Id() - CBattekiVoiceSelectDlg::kIdBase), *b);
        return true;
    }

    void AddPortraitRegions(CFaceEditView& page) {
        Add("category", page.CategoryButton());
        Add("page 1", page.PageButton(0));
        // The preview is a sprite and not a view, so Add cannot take it and its rectangle is
        // stored directly.
        regions_.emplace_back("preview", page.PreviewSprite().Rect());
        // A negative portrait number marks an empty slot. Names keep the slot number, so with slot
        // 2 empty the list goes from "portrait 1" to "portrait 3".
        for (int32_t i = 0; i < kPortraitSlots; ++i)
            if (page.SlotPortrait(i) >= 0) Add("portrait " + std::to_string(i), page.PortraitButton(i));
    }

    bool BuildPortrait() {
        portrait_ = std::make_unique<CFaceEditView>();
        if (!portrait_->Create(world_, kOfficer, allocator_, kPageIds, root_.get(), Centred(CFaceEditView::Size())))
            return false;
        portrait_->Load();
        portrait_->AttachSprites();
        // Another portrait of the page under the pointer: the preview shows it.
        for (int32_t i = 0; i < kPortraitSlots; ++i) {
            const int32_t id = portrait_->SlotPortrait(i);
            // Skips empty slots and the officer's own portrait; hovering his own would not tell
            // the preview apart from the unhovered state. If no other portrait is found, nothing
            // is hovered and the build still succeeds.
            if (id < 0 || id == world_.GetPersonElement().GetPerson(kOfficer)->Get(PersonField::face)) continue;
            portrait_->OnEvent(ViewNotification::Make(ViewNotify::MouseEnter, portrait_->PortraitButton(i).Id(), 0));
            // One hover is enough; going on would move the preview to later slots.
            break;
        }
        AddPortraitRegions(*portrait_);
        return true;
    }

    bool BuildPortraitDialog() {
        portraitDialog_ = std::make_unique<CFaceEditDlg>(world_, kOfficer);
        portraitDialog_->SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
        portraitDialog_->SetButtonKinds(0, 0, 0);
        portraitDialog_->SetUp(FaceEditDialogRecord(allocator_));
        portraitDialog_->Open();
        if (!portraitDialog_->PageBuilt()) return false;
        AddPortraitRegions(portraitDialog_->Page());
        return true;
    }

    zngl::IMemoryAllocator* allocator_;
    OfficerPageKind kind_;
    // Declared ahead of the world, root view and pages: members are destroyed in reverse order, so
    // the services object goes after them.
    GalleryPageServices services_;
    CGameData world_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    std::unique_ptr<CAbilityEditView> abilities_;
    std::unique_ptr<CPersonalityEditView> personality_;
    std::unique_ptr<CBirthDeathEditView> lifespan_;
    std::unique_ptr<CBirthDeathEditDlg> group_;
    std::vector<int32_t> members_;
    std::unique_ptr<CBattekiVoiceSelectDlg> voice_;
    std::unique_ptr<CFaceEditView> portrait_;
    std::unique_ptr<CFaceEditDlg> portraitDialog_;
    // Region names with absolute rectangles, not yet clipped, in the order they were added.
    std::vector<std::pair<std::string, VxRect>> regions_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

// The number is not checked here: 0 gives the abilities, 4 the voice choice and 6 the portrait
// dialog, while 7 makes a page whose Build returns false.
std::unique_ptr<IGalleryPage> MakeOfficerEditPage(zngl::IMemoryAllocator* allocator, int32_t kind) {
    return std::make_unique<OfficerEditPage>(allocator, static_cast<OfficerPageKind>(kind));
}
