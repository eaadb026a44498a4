/*
 * Shows a city's battlefields: at once for a city with one, through a modal choice window for a
 * city with two. RunBattlefieldView makes that decision; SetUp stores what the window needs, Open
 * builds the buttons and the title from it, and OnEvent turns a click into ShowBattlefield. Both
 * ways lead to ViewSide, which calls the viewer and then refreshes the main screen. Back, a right
 * click and Escape end the window by setting ModalAbort. SetUp has to come before Open, and the
 * city and link pointers must stay valid while the window runs.
 */
#include "ui/info/BattlefieldChoice.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/CellTexts.h"
#include "platform/KeyCodes.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/OfficerLists.h"
#include "ui/info/InfoWindow.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/controls/DigitStrip.h"

namespace {

constexpr int32_t kChoiceButtonX = 37;
constexpr int32_t kChoiceFirstY = 92;
constexpr int32_t kChoiceStep = 40;
constexpr VxPoint kChoiceButtonSize{220, 36};
constexpr std::size_t kMainSideNames = 3;

// An id outside 0 to 39 or a null record gives an empty string rather than null, so the result can
// be appended directly.
const char* CityName(CGameData& db, int32_t id) {
    const CCity* c = id >= 0 && id < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
    return c ? GetRecordName(*c) : "";
}

// The separator is one byte in Shift-JIS, so three names of four bytes take 14 bytes and fit
// whole. Three names of six bytes need 20 and are cut at 16, after the first two-byte character of
// the third.
std::string JoinNames(CGameData& db, const std::vector<int32_t>& cities) {
    std::string joined;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (i) joined += SJ("･");
        joined += CityName(db, cities[i]);
    }
    char cut[kBattlefieldCaptionBytes + 1] = {};
    CopySjisString(cut, sizeof cut, joined.c_str());
    return cut;
}

// A neighbour of the city is held by a force hostile to its holder.
bool HasHostileNeighbour(CGameData& db, const CCity& city) {
    const int32_t holder = city.GetForceId();
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t n = city.Get(CityField::neighbours, k);
        const CCity* other = n >= 0 && n < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(n)) : nullptr;
        if (!other || !other->IsValid()) continue;  // none or no city
        const int32_t owner = other->GetForceId();
        // A neighbour without a holder (below 0) or with the same holder does not count. One
        // hostile neighbour is enough, so the search stops there.
        if (owner >= 0 && owner != holder && ForcesAreHostile(db, holder, owner)) return true;
    }
    return false;
}

// One battlefield view of the city (choice 0 the main battlefield, 1 the second), then
// the main screen's refresh.
void ViewSide(CGameData& db, const CCity& city, int32_t choice, zngl::IMemoryAllocator* viewAllocator,
              IMainScreenLink* link) {
    IBattlefieldViewer* viewer = GetBattlefieldViewer();
    // Without a viewer no scene was shown, so neither the digit fonts nor the main screen's panels
    // are touched.
    if (!viewer) {
        LogMissingInfoSeam(InfoSeam::ViewingScene);
        return;
    }
    const int32_t battlefield = city.Get(choice == 0 ? CityField::battlefieldA : CityField::battlefieldB);
    const bool notPlayer = !CityIsPlayerCity(db, city);
    viewer->ViewBattlefield(viewAllocator, battlefield, notPlayer, HasHostileNeighbour(db, city));
    LoadDigitFonts(viewAllocator ? viewAllocator : &zngl::SystemAllocator());
    if (link) {
        link->RefreshCityPanels();
        link->RefreshCurrentCity();
    }
}

}  // namespace

// The buttons are centred in the 294-pixel window (37 + 220 + 37) and stand 4 pixels apart: button
// 2 gets y 92 + 2 * 40 = 172 and ends at 208.
VxRect BattlefieldButtonRect(int32_t button) {
    return {kChoiceButtonX, kChoiceFirstY + button * kChoiceStep, kChoiceButtonSize.x, kChoiceButtonSize.y};
}

bool HasSecondBattlefield(const CCity& city) {
    return !IsFieldNone(CityField::battlefieldB, city.Get(CityField::battlefieldB));
}

BattlefieldSides BuildBattlefieldSides(CGameData& db, const CCity& city) {
    BattlefieldSides s;
    for (int32_t k = 0; k < 3; ++k)
        if (const int32_t c = city.Get(CityField::approachCities, k); !IsFieldNone(CityField::approachCities, c))
            s.secondCities.push_back(c);
    // The second side has to be complete first, because the main side takes the neighbours it does
    // not name. Neighbours 4, 7, 9, 12, 15 with 7 on the second side give 4, 9, 12; the limit of
    // three drops 15.
    for (int32_t k = 0; k < 6 && s.mainCities.size() < kMainSideNames; ++k) {
        const int32_t c = city.Get(CityField::neighbours, k);
        if (IsFieldNone(CityField::neighbours, c) || std::find(s.secondCities.begin(), s.secondCities.end(), c) != s.secondCities.end()) continue;
        s.mainCities.push_back(c);
    }
    s.captions[0] = JoinNames(db, s.mainCities);
    s.captions[1] = JoinNames(db, s.secondCities);
    return s;
}

CInfoSubWin_BtlFieldConfirm::CInfoSubWin_BtlFieldConfirm(CGameData& db) : db_(db) {}

// The display manager is told to forget the window last, so that it keeps no pointer to a
// destroyed view. DestroyTitle returns at once when DetachSprites has already taken the title
// down.
CInfoSubWin_BtlFieldConfirm::~CInfoSubWin_BtlFieldConfirm() {
    Close();
    DestroyButtons();
    DestroyTitle();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

void CInfoSubWin_BtlFieldConfirm::SetUp(const BattlefieldChoiceParams& params, const CCity* city, IMainScreenLink* link) {
    params_ = params;
    city_ = city;
    link_ = link;
    const VxPoint display = DisplaySize();
    // On a 1280 by 720 display the corner comes to (493, 229).
    rect_ = {(display.x - kBattlefieldChoiceSize.x) / 2, (display.y - kBattlefieldChoiceSize.y) / 2,
             kBattlefieldChoiceSize.x, kBattlefieldChoiceSize.y};
}

void CInfoSubWin_BtlFieldConfirm::Open() {
    OpenFramed(params_.allocator ? params_.allocator : &zngl::SystemAllocator(), params_.idBase, params_.priority,
               rect_, kInfoFrameImageSet, kInfoFrameFirst, kInfoFrameLast);
    CreateButtons();
    // A window opened again keeps a title it still has. If Create fails, the local pointer drops
    // the panel and the window opens without a title. The id, 100 above the base, stays clear of
    // the buttons' ids at 1 to 3 above it.
    if (!title_) {
        auto title = std::make_unique<CParamView2>();
        const ValuePanelLayout layout{0, kBattlefieldTitleRect.w, 2, 0, 0, 0, 0};
        if (title->Create(Allocator(), kBattlefieldTitleRect, params_.idBase + 100, params_.priority + 2, layout, this)) {
            title->SetCaption(SJ("出陣元選択"));
            title_ = std::move(title);
        }
    }
    CWindow::Open();
}

void CInfoSubWin_BtlFieldConfirm::CreateButtons() {
    if (!city_) return;  // nothing to offer without a city
    sides_ = BuildBattlefieldSides(db_, *city_);
    // The flag keeps a second call from acquiring the image sets again; DestroyButtons hands it on
    // for the release.
    if (!setsHeld_) {
        AcquireImageSets6To9(1);
        setsHeld_ = true;
    }
    const bool canView = GetBattlefieldViewer() != nullptr;
    if (!canView) LogMissingInfoSeam(InfoSeam::ViewingScene);
    for (int32_t i = 0; i < kBattlefieldChoiceButtons; ++i) {
        auto& slot = buttons_[static_cast<std::size_t>(i)];
        // A filled slot is kept as it is. A button that could not be made leaves its slot empty,
        // which is why the other methods test for null.
        if (slot) continue;
        const bool back = i == kBattlefieldBackButton;
        auto b = MakeSubWindowButton(this, params_.idBase + 1 + i, params_.priority + 2, BattlefieldButtonRect(i),
                                     kInfoButtonSkin,
                                     back ? SJ("戻る") : sides_.captions[static_cast<std::size_t>(i)].c_str(), back,
                                     Allocator());
        if (!b) continue;
        // Without a viewer the two side buttons are disabled, but back stays enabled so that the
        // window can still be left.
        if (!back && !canView) {
            b->SetDisabledNarration(SJ("今は表示できません"));
            b->SetEnabled(false);
        }
        slot = std::move(b);
    }
}

void CInfoSubWin_BtlFieldConfirm::DestroyButtons() { ReleaseSubWindowButtons(*this, buttons_, setsHeld_); }

void CInfoSubWin_BtlFieldConfirm::DestroyTitle() {
    if (!title_) return;
    // The title must stay alive until the window and the display manager have dropped their
    // pointers to it, so the reset comes last.
    title_->Release();
    RemoveChild(title_.get());
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(title_.get());
    title_.reset();
}

void CInfoSubWin_BtlFieldConfirm::ShowBattlefield(int32_t choice) {
    if (choice == kBattlefieldBackButton) {
        ModalAbort = 1;
        return;
    }
    if (!city_ || choice < 0 || choice > 1) return;
    CVexorDisplayManager* d = GetDisplayManager();
    CView* remembered = d ? d->HoveredView() : nullptr;
    ViewSide(db_, *city_, choice, params_.viewAllocator, link_);
    if (!d) return;
    // The pointer goes back to the view it was over before the scene, when that view is
    // still one of this window's.
    CView* now = d->HoveredView();
    if (remembered && !IsAncestorOf(remembered)) remembered = nullptr;
    // Equal views need no calls. Otherwise the leave goes out before the enter, and with no view
    // to return to the hovered view becomes null.
    if (now != remembered) {
        if (now) now->OnMouseLeave();
        if (remembered) remembered->OnMouseEnter();
        d->SetHoveredViewQuietly(remembered);
    }
}

void CInfoSubWin_BtlFieldConfirm::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Undoes the numbering of CreateButtons: with base 4096, id 4098 is button 1, the second
        // side. The title's id 4196 gives index 99, for which Button returns null, so it is
        // ignored.
        const int32_t i = n.id - params_.idBase - 1;
        CVexorStrNarButton* b = Button(i);
        if (!b || !b->IsEnabled()) return;
        SetVisible(false);
        ShowBattlefield(i);
        // The window is hidden while the choice is carried out and comes back only if it is still
        // open by then.
        if (IsOpen()) SetVisible(true);
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kSoundCancel);
        ModalAbort = 1;
    }
}

void CInfoSubWin_BtlFieldConfirm::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (key == static_cast<int32_t>(platform::vk::Escape)) {
        PlayWidgetSound(kSoundCancel);
        ModalAbort = 1;
        return;
    }
    CTacKinouSubWin_Help::OnKeyDown(key, modifiers);
}

void CInfoSubWin_BtlFieldConfirm::AttachSprites() {
    for (auto& b : buttons_)
        if (b) b->AttachSprites();
    if (title_) title_->AttachSprites();
    CTacKinouSubWin_Help::AttachSprites();
}

bool CInfoSubWin_BtlFieldConfirm::DetachSprites() {
    // The buttons and the title are destroyed here, not just detached, so AttachSprites finds them
    // again only after they have been rebuilt, as Open does.
    DestroyButtons();
    DestroyTitle();
    return CTacKinouSubWin_Help::DetachSprites();
}

void RunBattlefieldView(IMainScreenLink* link, int32_t cityId, zngl::IMemoryAllocator* allocator,
                        zngl::IMemoryAllocator* viewAllocator, CGameData& db) {
    const CCity* city = cityId >= 0 && cityId < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!city || !city->IsValid()) return;
    if (!HasSecondBattlefield(*city)) {
        ViewSide(db, *city, 0, viewAllocator, link);
        return;
    }
    CInfoSubWin_BtlFieldConfirm window(db);
    window.SetUp({allocator, viewAllocator, kInfoWindowIdBase, kInfoWindowPriority}, city, link);
    window.DoModal();
}
