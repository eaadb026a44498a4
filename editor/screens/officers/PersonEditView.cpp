/*
 * Builds and runs the officer edit page: three tabbed pages (basic data, personal data, biography)
 * over the record of the officer current in the edit manager. Create makes the views of all pages
 * at once, and CollectContent notes each one's page and resting place, from which ShowPageContent
 * and PlaceSlide decide what is seen and where. The name and biography fields are given the
 * record's own bytes, while the other values are read from the record by Refresh. Changes go
 * through the tie functions or AutoSetOfficer; the candidate lists are then rebuilt where family
 * ties may be affected, and Refresh comes last because the button states depend on the list sizes.
 * Refresh does nothing during a slide, so OnFrame calls it when the slide ends.
 */
#include "editor/screens/officers/PersonEditView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/EnumNames.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/markers/MarkerViews.h"

namespace PF = PersonField;
using namespace person_page;

namespace {

// The page's frame (set 44) and the text buttons' plate.
constexpr int32_t kFrameSet = 44;
constexpr int32_t kFrameFirst = 596;
constexpr int32_t kFrameLast = 604;
// Held from the start of Create until the last step of Release, so the sets outlast the views made
// in between.
constexpr int32_t kPageSets[] = {kFrameSet, 80, 222};
constexpr std::array<int32_t, 6> kTextSkin{350, 351, 352, 352, 350, 351};
constexpr int32_t kTurnSound = 2;
// In the order father, mother, spouse, sworn, the same as candidate lists 0-3; Create gives entry
// i to button kFather + 2 * i.
constexpr int32_t kTieMessages[] = {5233, 5235, 5236, 5237};
// Ends at y 188, four pixels above the portrait button at kTop + 144 = 192. Create adds the page's
// absolute position to it.
constexpr VxRect kPortraitRect{366, 48, 120, 140};

// Layout: tabs on top, then the content of the page below them.
constexpr int32_t kTop = 48;
// Row n starts at kTop + 32 * n and is 28 high, which leaves a gap of 4: row 6 covers 240 to 268
// and row 7 starts at 272.
constexpr int32_t kRow = 32;
constexpr int32_t kRowHeight = 28;
constexpr ValuePanelLayout kNameRow{8, 80, 0, 0, 0, 0, 0};
constexpr ValuePanelLayout kValueRow{8, 96, 0, 110, 260, 0, 0};
constexpr ValuePanelLayout kWideRow{8, 96, 0, 110, 360, 0, 0};
constexpr ValuePanelLayout kCaptionRow{8, 84, 0, 0, 0, 0, 0};
// The markers: the tactic beside its caption, the twenty skills ten to a row.
constexpr char kTacticGlyph = 37, kHeldGlyph = 38, kLackingGlyph = 42;
constexpr int32_t kHeldStyle = 8, kLackingStyle = 9;
constexpr VxRect kTacticMarkerRect{120, kTop + 10 * 32, 220, 28};
// Fills rows 7 and 8 of the basic page, which the value rows leave free below the skill caption.
// Skill 13 is column 3 of the second line: x = 16 + 49 * 3 = 163, y = 48 + 8 * 32 = 304.
VxRect SkillMarkerRect(int32_t k) { return {16 + 49 * (k % 10), kTop + (7 + k / 10) * 32, 48, 28}; }

// Where a value row stands. Its index in the table is the row number that Refresh writes to, so an
// unmade row keeps its entry with page -1 instead of being taken out.
struct RowPlace {
    int page;  // 0 basic, 1 personal
    VxRect rect;
    const char* caption;
    const ValuePanelLayout* layout;
};

// Basic rows 0-21 (rows 8, 17 and 21 belong to the promoted talents' naming and stay unmade).
const RowPlace kBasicPlaces[] = {
    {0, {16, kTop + 0 * kRow, 330, kRowHeight}, SJ("姓"), &kNameRow},
    {0, {16, kTop + 1 * kRow, 330, kRowHeight}, SJ("名"), &kNameRow},
    {0, {16, kTop + 2 * kRow, 330, kRowHeight}, SJ("読み"), &kNameRow},
    {0, {16, kTop + 3 * kRow, 330, kRowHeight}, SJ("字"), &kNameRow},
    {0, {16, kTop + 4 * kRow, 330, kRowHeight}, SJ("読み"), &kNameRow},
    {0, {510, kTop + 0 * kRow, 330, kRowHeight}, SJ("人物"), &kValueRow},
    {0, {510, kTop + 1 * kRow, 330, kRowHeight}, SJ("性別"), &kValueRow},
    {0, {510, kTop + 2 * kRow, 330, kRowHeight}, SJ("音声"), &kValueRow},
    {-1, {}, nullptr, nullptr},
    {0, {510, kTop + 3 * kRow, 330, kRowHeight}, SJ("勇猛"), &kValueRow},
    {0, {510, kTop + 4 * kRow, 330, kRowHeight}, SJ("義理"), &kValueRow},
    {0, {510, kTop + 5 * kRow, 330, kRowHeight}, SJ("能力"), &kValueRow},
    {0, {510, kTop + 6 * kRow, 330, kRowHeight}, SJ("統率"), &kValueRow},
    {0, {510, kTop + 7 * kRow, 330, kRowHeight}, SJ("武力"), &kValueRow},
    {0, {510, kTop + 8 * kRow, 330, kRowHeight}, SJ("知力"), &kValueRow},
    {0, {510, kTop + 9 * kRow, 330, kRowHeight}, SJ("政治"), &kValueRow},
    {0, {16, kTop + 6 * kRow, 330, kRowHeight}, SJ("特技"), &kValueRow},
    {-1, {}, nullptr, nullptr},
    {0, {16, kTop + 9 * kRow, 330, kRowHeight}, SJ("兵科"), &kValueRow},
    {0, {16, kTop + 10 * kRow, 100, kRowHeight}, SJ("戦法"), &kCaptionRow},
    {0, {16, kTop + 11 * kRow, 480, kRowHeight}, "", &kWideRow},
    {-1, {}, nullptr, nullptr},
};

// Row 0 is a heading for the three rows under it and gets no value in Refresh. Row 11 is 104 high
// because the secret plans are written one to a line.
const RowPlace kPersonalPlaces[] = {
    {1, {16, kTop + 0 * kRow, 330, kRowHeight}, SJ("生没"), &kValueRow},
    {1, {16, kTop + 1 * kRow, 330, kRowHeight}, SJ("生年"), &kValueRow},
    {1, {16, kTop + 2 * kRow, 330, kRowHeight}, SJ("没年"), &kValueRow},
    {1, {16, kTop + 3 * kRow, 330, kRowHeight}, SJ("寿命"), &kValueRow},
    {1, {16, kTop + 4 * kRow, 330, kRowHeight}, SJ("父親"), &kValueRow},
    {1, {16, kTop + 5 * kRow, 330, kRowHeight}, SJ("母親"), &kValueRow},
    {1, {16, kTop + 6 * kRow, 330, kRowHeight}, SJ("配偶者"), &kValueRow},
    {1, {16, kTop + 7 * kRow, 330, kRowHeight}, SJ("義兄弟"), &kValueRow},
    {1, {16, kTop + 8 * kRow, 330, kRowHeight}, SJ("相性"), &kValueRow},
    {1, {16, kTop + 9 * kRow, 330, kRowHeight}, SJ("親愛"), &kValueRow},
    {1, {16, kTop + 10 * kRow, 330, kRowHeight}, SJ("嫌悪"), &kValueRow},
    {1, {510, kTop + 8 * kRow + 16, 330, 104}, SJ("秘策"), &kValueRow},
};

// A text button of a page. The id is relative to the page's idBase; CollectContent finds a
// button's page again by looking up its id here.
struct PageButton {
    int32_t id;
    int page;
    VxRect rect;
    const char* caption;
};
// The first entry is also what Button() returns for an id it does not know.
const PageButton kPageButtons[] = {
    {kAutoSet, 0, {16, kTop + 5 * kRow + 2, 160, kRowHeight}, SJ("自動設定")},
    {kPortrait, 0, {366, kTop + 144, 120, kRowHeight}, SJ("顔変更")},
    {kPersonality, 0, {850, kTop + 0 * kRow, 90, kRowHeight}, SJ("変更")},
    {kAbility, 0, {850, kTop + 5 * kRow, 90, kRowHeight}, SJ("変更")},
    {kSkills, 0, {350, kTop + 6 * kRow, 70, kRowHeight}, SJ("変更1")},
    {kBattleSkills, 0, {424, kTop + 6 * kRow, 70, kRowHeight}, SJ("変更2")},
    {kTroopType, 0, {350, kTop + 9 * kRow, 90, kRowHeight}, SJ("変更")},
    {kTactic, 0, {350, kTop + 10 * kRow, 90, kRowHeight}, SJ("変更")},
    {kLifespan, 1, {350, kTop + 0 * kRow, 90, kRowHeight}, SJ("変更")},
    {kFather, 1, {350, kTop + 4 * kRow, 70, kRowHeight}, SJ("変更")},
    {kFatherCancel, 1, {424, kTop + 4 * kRow, 70, kRowHeight}, SJ("取消")},
    {kMother, 1, {350, kTop + 5 * kRow, 70, kRowHeight}, SJ("変更")},
    {kMotherCancel, 1, {424, kTop + 5 * kRow, 70, kRowHeight}, SJ("取消")},
    {kSpouse, 1, {350, kTop + 6 * kRow, 70, kRowHeight}, SJ("変更")},
    {kSpouseCancel, 1, {424, kTop + 6 * kRow, 70, kRowHeight}, SJ("取消")},
    {kSworn, 1, {350, kTop + 7 * kRow, 70, kRowHeight}, SJ("変更")},
    {kSwornCancel, 1, {424, kTop + 7 * kRow, 70, kRowHeight}, SJ("取消")},
    {kLink, 1, {350, kTop + 8 * kRow, 70, kRowHeight}, SJ("変更")},
    {kLinkCancel, 1, {424, kTop + 8 * kRow, 70, kRowHeight}, SJ("取消")},
    {kLiked, 1, {350, kTop + 9 * kRow, 70, kRowHeight}, SJ("変更")},
    {kLikedCancel, 1, {424, kTop + 9 * kRow, 70, kRowHeight}, SJ("取消")},
    {kDisliked, 1, {350, kTop + 10 * kRow, 70, kRowHeight}, SJ("変更")},
    {kDislikedCancel, 1, {424, kTop + 10 * kRow, 70, kRowHeight}, SJ("取消")},
    {kSecretPlans, 1, {850, kTop + 8 * kRow + 16, 90, kRowHeight}, SJ("変更")},
};

// The five name fields: the record text, its capacity and whether it takes a reading.
struct NameSpec {
    // The capacity counts chars without the one extra that Create adds to the span: 4 gives a span
    // of 5 chars, room for two double-byte characters.
    const TextSpec* text;
    int32_t capacity;
    bool reading;
};
// Entry i sits on row i of kBasicPlaces and its order is also the tab order, so both tables must
// be changed together.
const NameSpec kNameSpecs[] = {{&PF::familyName, 4, false},
                               {&PF::givenName, 4, false},
                               {&PF::nameReading, 24, true},
                               {&PF::courtesyName, 4, false},
                               {&PF::courtesyNameReading, 12, true}};

// Empty for no id, a missing record or an invalid one. The sign test must come before the cast,
// which would turn -1 into 4294967295.
std::string NameOf(CGameData& db, int32_t id) {
    if (id < 0) return std::string();
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? std::string(p->GetFullName()) : std::string();
}

// Turns a field's own "none" value into -1, so the result can be compared with officer ids or
// handed to NameOf without knowing the field.
int32_t Tie(const CPerson& p, const FieldSpec& f, int i = 0) { return p.IsNone(f, i) ? -1 : p.Get(f, i); }

std::string Number(int32_t v) { return std::to_string(v); }

}  // namespace

namespace newofficer {

CPersonEditView::~CPersonEditView() { Release(); }

// Looks the record up on every call; null before Create has run or when no officer was current
// then. Callers must test the result.
CPerson* CPersonEditView::Officer() const {
    if (!db_ || officerId_ < 0) return nullptr;
    return db_->GetPersonElement().GetPerson(static_cast<uint32_t>(officerId_));
}

// The officer is taken from the edit manager once, here; a later SetCurrentId does not move an
// open page to another officer. Returns false, with no view made, when there is no such officer.
// May be called again on a page already built, since it releases the old one first.
bool CPersonEditView::Create(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                             const VxRect& rect) {
    Release();
    db_ = &db;
    officerId_ = GetPersonEditManager().CurrentId();
    CPerson* officer = Officer();
    if (!officer) return false;
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    idBase_ = idBase;
    sets_.Hold(kPageSets);
    Setup(allocator_, idBase, parent ? parent->Priority() + 1 : 1, rect, parent);
    const VxPoint origin = GetAbsolutePosition();
    // The rows get this priority plus 1, and the tabs, fields, buttons, markers and portrait plus
    // 2, which keeps the three layers apart from the frame.
    const int32_t priority = Priority();
    if (frame_.CreateSurface(allocator_, origin, priority, {rect.w, rect.h}, this, true)) {
        CVexorSurface* s = frame_.OwnSurface();
        BuildFramedSurface(kFrameFirst, kFrameLast, &s, {0, 0, rect.w, rect.h}, FrameLayout::Auto, allocator_);
        MarkSurfaceWritten(*s);
    }
    // The tabs.
    const char* tabCaptions[] = {SJ("基本"), SJ("個人"), SJ("列伝")};
    // The tab's id carries its page number: OnEvent subtracts idBase and kTabFirst to get the page
    // back.
    for (int i = 0; i < kPages; ++i) {
        CVexorStrButton& tab = tabs_[static_cast<std::size_t>(i)];
        tab.Create(this, idBase + kTabFirst + i, priority + 2, {16 + i * 130, 8, 120, 32}, allocator_);
        tab.SetSkin(kTextSkin, 2);
        tab.SetText(tabCaptions[i]);
    }
    // The name fields over the record's texts, chained for the tab key.
    uint8_t* record = officer->Record();
    for (int i = 0; i < 5; ++i) {
        const NameSpec& n = kNameSpecs[i];
        const RowPlace& place = kBasicPlaces[i];
        CIMEInput& field = names_[static_cast<std::size_t>(i)];
        // The field starts 92 to the right of the row, past its caption, and is 4 higher than the
        // row, so the shift of 2 upwards centres it.
        field.Create(allocator_, idBase + kNameFieldFirst + i, priority + 2, this,
                     {place.rect.x + 92, place.rect.y - 2, 240, kRowHeight + 4}, n.reading ? kEntryModeHalfKana : kEntryModeKana,
                     std::span<char>(reinterpret_cast<char*>(record + n.text->offset), static_cast<std::size_t>(n.capacity) + 1),
                     n.capacity, false, false);
    }
    // Closes the five fields to a ring. Adding 4 modulo 5 steps one back without going negative:
    // field 0 has field 4 before it, and field 4 has field 0 after it.
    for (int i = 0; i < 5; ++i) {
        names_[static_cast<std::size_t>(i)].SetNextField(&names_[static_cast<std::size_t>((i + 1) % 5)]);
        names_[static_cast<std::size_t>(i)].SetPreviousField(&names_[static_cast<std::size_t>((i + 4) % 5)]);
    }
    // The biography of a new officer (the promoted talents have none).
    if (CMakePerson* made = MadeRecordOf(db, officerId_))
        if (CPersonBiography* bio = made->GetBiography())
            biographyMade_ = biography_.Create(
                allocator_, idBase + kBiographyField, priority + 2, this, {16, kTop, rect.w - 32, rect.h - kTop - 16},
                kEntryModeKana,
                std::span<char>(reinterpret_cast<char*>(bio->Record() + PersonBiographyField::text.offset), 1001), 1000,
                true, false);
    // Rows with page -1 are left out, and basicMade_ records which exist; Refresh, CollectContent
    // and Release must ask it before they touch a row.
    for (int i = 0; i < kBasicRows; ++i) {
        const RowPlace& place = kBasicPlaces[i];
        if (place.page < 0) continue;
        basic_[static_cast<std::size_t>(i)].Create(allocator_, place.rect, idBase + 0x100 + i, priority + 1,
                                                   *place.layout, this);
        basic_[static_cast<std::size_t>(i)].SetCaption(place.caption);
        basicMade_[static_cast<std::size_t>(i)] = true;
    }
    // Every personal row is made, so these need no flags like basicMade_.
    for (int i = 0; i < kPersonalRows; ++i) {
        const RowPlace& place = kPersonalPlaces[i];
        personal_[static_cast<std::size_t>(i)].Create(allocator_, place.rect, idBase + 0x200 + i, priority + 1,
                                                      *place.layout, this);
        personal_[static_cast<std::size_t>(i)].SetCaption(place.caption);
    }
    for (const PageButton& place : kPageButtons) {
        // Owned through the raw pointer in buttons_ and deleted in Release; content_ holds the
        // same pointer without owning it.
        auto* b = new CVexorStrNarButton();
        b->Create(this, idBase + place.id, priority + 2, place.rect, allocator_);
        b->SetSkin(kTextSkin, 2);
        b->SetText(place.caption);
        buttons_.push_back({place.id, b});
    }
    // Marker 0 is the tactic, and markers 1-20 are skills 0-19, hence the i - 1 here and the k + 1
    // in Refresh.
    for (int i = 0; i < 21; ++i) {
        auto m = std::make_unique<CMarkerView>();
        const VxRect r = i == 0 ? kTacticMarkerRect : SkillMarkerRect(i - 1);
        // A marker that could not be created leaves its slot null, so each later use tests the
        // pointer.
        if (!m->Create(r, allocator_, idBase + 0x300 + i, priority + 2, i == 0 ? kTacticGlyph : kHeldGlyph, this)) continue;
        if (i > 0) {
            const CSkill* skill = db.GetSkillElement().GetSkill(static_cast<uint32_t>(i - 1));
            m->SetText(skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
            m->SetSkillTip(i - 1);
        }
        markers_[static_cast<std::size_t>(i)] = std::move(m);
    }
    // Uses the ids from kFather on in steps of two, so the change and cancel buttons of the four
    // ties must keep alternating ids. UpdateEnableStates counts the same way.
    for (int i = 0; i < 4; ++i)
        Button(kFather + 2 * i).SetNarrations(GetMessageText(MessageRequest(kTieMessages[i])), nullptr);
    // The ages at each scenario's start, beside the years.
    ageMade_ = ages_.Create(allocator_, {510, kTop, CPersonAgeView::Size().x, CPersonAgeView::Size().y},
                            idBase + 0x280, priority + 1, this);
    // The portrait, like the frame, is a surface placed in absolute coordinates, unlike the rows
    // and buttons, whose places are relative to the page.
    const VxRect p{origin.x + kPortraitRect.x, origin.y + kPortraitRect.y, kPortraitRect.w, kPortraitRect.h};
    portrait_.CreateSurface(allocator_, {p.x, p.y}, priority + 2, {p.w, p.h}, this, true);
    // Must be set before the calls below, because Refresh returns at once while it is false.
    built_ = true;
    // Needs every view to exist and to stand in its resting place, which it stores.
    CollectContent();
    page_ = 0;
    previousPage_ = 0;
    slideLeft_ = 0.0f;
    // Before Refresh, which enables the four tie buttons by the lengths of these lists.
    BuildCandidateLists();
    ShowPageContent();
    Refresh();
    return true;
}

// Takes down what Create built and does nothing on a page that is not built, so Create and the
// destructor may call it at any time. Each child is removed from the page before it is released,
// so the page keeps no pointer to a dead view.
void CPersonEditView::Release() {
    if (!built_) return;
    built_ = false;
    // Holds raw pointers to the views released below, so it goes first.
    content_.clear();
    // Must run while the fields still exist and before biographyMade_ is cleared, otherwise an
    // active biography field would be passed over.
    DeactivateEntries();
    for (CIMEInput& f : names_) {
        RemoveChild(&f);
        f.Release();
    }
    if (biographyMade_) {
        RemoveChild(&biography_);
        biography_.Release();
        biographyMade_ = false;
    }
    for (std::size_t i = 0; i < basic_.size(); ++i)
        if (basicMade_[i]) {
            RemoveChild(&basic_[i]);
            basic_[i].Release();
            basicMade_[i] = false;
        }
    for (CParamView2& r : personal_) {
        RemoveChild(&r);
        r.Release();
    }
    for (auto& [id, b] : buttons_) {
        RemoveChild(b);
        b->Release();
        delete b;
    }
    buttons_.clear();
    for (auto& m : markers_)
        if (m) {
            RemoveChild(m.get());
            m->Release();
            m.reset();
        }
    if (ageMade_) {
        RemoveChild(&ages_);
        ages_.Release();
        ageMade_ = false;
    }
    for (CVexorStrButton& t : tabs_) {
        RemoveChild(&t);
        t.Release();
    }
    frame_.ReleaseSurface();
    portrait_.ReleaseSurface();
    ReleaseSprite();
    sets_.Release();
}

// Finds a button by its id relative to idBase. An unknown id gives the first button rather than an
// error, and the list must not be empty, so it can be used only between the making of the buttons
// and Release.
CVexorStrNarButton& CPersonEditView::Button(int32_t relativeId) {
    for (auto& [id, b] : buttons_)
        if (id == relativeId) return *b;
    return *buttons_.front().second;
}

// Stores each view's present rectangle as its resting place. Run during a slide it would store
// shifted places, and the views would then settle there. The frame, the portrait and the tabs are
// not in the list and do not slide.
void CPersonEditView::CollectContent() {
    content_.clear();
    auto add = [&](CView* v, int page) { content_.push_back({v, page, v->Rect()}); };
    for (CIMEInput& f : names_) add(&f, 0);
    if (biographyMade_) add(&biography_, 2);
    for (std::size_t i = 0; i < basic_.size(); ++i)
        if (basicMade_[i]) add(&basic_[i], 0);
    for (CParamView2& r : personal_) add(&r, 1);
    for (auto& [id, b] : buttons_) {
        int page = 0;
        for (const PageButton& place : kPageButtons)
            if (place.id == id) page = place.page;
        add(b, page);
    }
    for (auto& m : markers_)
        if (m) add(m.get(), 0);
    if (ageMade_) add(&ages_, 1);
}

// Brings visibility in line with the page, the slide and whether the view itself is shown. At rest
// it also puts views back that a slide has moved.
void CPersonEditView::ShowPageContent() {
    const bool shown = IsShown();
    const bool settled = !Sliding();
    if (settled) {
        for (const Content& c : content_) {
            // A slide changes only x, so comparing x is enough to spot a moved view.
            if (c.view->Rect().x != c.base.x) c.view->SetRect(c.base);
            c.view->SetVisible(shown && c.page == page_);
        }
    } else {
        PlaceSlide();
    }
    for (int i = 0; i < kPages; ++i) {
        tabs_[static_cast<std::size_t>(i)].SetVisible(shown);
        // The tab of the current page is disabled, which also marks it as the chosen one.
        tabs_[static_cast<std::size_t>(i)].SetEnabled(i != page_);
    }
    // The portrait does not travel with its page: it is hidden for the length of a slide and
    // returns once the basic page is at rest.
    portrait_.SetVisible(shown && settled && page_ == 0 && portraitShown_);
    frame_.SetVisible(shown && frame_.OwnSurface());
}

// The slide: the old page's content moves out to one side while the new page's comes in from
// the other; what leaves the page's width is not shown.
void CPersonEditView::PlaceSlide() {
    const bool shown = IsShown();
    const int32_t width = Rect().w;
    // Runs from 0 at the start of the slide to 1 at its end, as slideLeft_ falls from
    // kSlideSeconds to 0.
    const float done = 1.0f - slideLeft_ / kSlideSeconds;
    // To a higher page the content moves left, to a lower one right. Halfway from page 0 to 1 on a
    // width of 1000, the old page is shifted by -500 and the new one by +500: a new row at x 16
    // stands at 516.
    const int32_t direction = page_ > previousPage_ ? 1 : -1;
    const int32_t outShift = -direction * static_cast<int32_t>(done * static_cast<float>(width));
    const int32_t inShift = direction * static_cast<int32_t>((1.0f - done) * static_cast<float>(width));
    for (const Content& c : content_) {
        // The third page takes no part, and its views may still be visible from a slide that was
        // cut short.
        const bool moving = c.page == page_ || c.page == previousPage_;
        if (!moving) {
            c.view->SetVisible(false);
            continue;
        }
        const int32_t x = c.base.x + (c.page == page_ ? inShift : outShift);
        c.view->SetRect({x, c.base.y, c.base.w, c.base.h});
        // A view is shown only when it lies wholly within the width. One that crosses the edge
        // vanishes as a whole instead of being cut off.
        c.view->SetVisible(shown && x >= 0 && x + c.base.w <= width);
    }
}

void CPersonEditView::SetVisible(bool on) {
    // The base class goes first, because ShowPageContent reads the new state through IsShown.
    CView::SetVisible(on);
    if (built_) ShowPageContent();
}

// Redraws the face and notes in portraitShown_ whether there was one to draw. ShowPageContent
// reads that flag the next time it runs.
void CPersonEditView::DrawPortrait() {
    const CPerson* p = Officer();
    portraitShown_ = false;
    if (!p || !portrait_.OwnSurface()) return;
    portrait_.OwnSurface()->Clear();
    portraitShown_ = DrawFaceInto(portrait_.OwnSurface(), {0, 0, kPortraitRect.w, kPortraitRect.h}, p->Get(PF::face), 0,
                                  true) != 0;
    MarkSurfaceWritten(*portrait_.OwnSurface());
}

// Writes the record's present values into all views, on hidden pages too, so a page is up to date
// when it is turned to. During a slide it does nothing; OnFrame makes up for it at the end.
void CPersonEditView::Refresh() {
    if (!built_ || Sliding()) return;
    CPerson* p = Officer();
    if (!p) return;
    CGameData& db = *db_;
    for (CIMEInput& f : names_) f.Refresh();
    if (biographyMade_) biography_.Refresh();
    auto setBasic = [&](int row, std::string v) {
        // The text is kept in a member and the row is given a pointer into it, which stays valid
        // until the row's next value. Rows that were not made still keep their text.
        basicValues_[static_cast<std::size_t>(row)] = std::move(v);
        if (basicMade_[static_cast<std::size_t>(row)])
            basic_[static_cast<std::size_t>(row)].SetValueText(basicValues_[static_cast<std::size_t>(row)].c_str());
    };
    // A negative troop type is read as type 0, as the cast would otherwise make it a huge index.
    const CHeika* troop = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(std::max(0, p->Get(PF::troopType))));
    setBasic(18, troop ? std::string(troop->GetText(HeikaField::name)) : std::string());
    setBasic(6, p->Get(PF::sex) == 0 ? SJ("男") : SJ("女"));
    setBasic(7, GetVoiceTypeName(p->Get(PF::voice)));
    // Bravery and righteousness are stored from 0 and shown from 1: a stored 0 reads as 1.
    setBasic(9, Number(p->Get(PF::bravery) + 1));
    setBasic(10, Number(p->Get(PF::honour) + 1));
    const FieldSpec* abilities[] = {&PF::leadership, &PF::war, &PF::intelligence, &PF::politics};
    for (int i = 0; i < 4; ++i) setBasic(12 + i, Number(p->Get(*abilities[i])));
    // The skills the officer holds, by name; each skill's marker tells held from lacking.
    std::string skills;
    for (int32_t k = 0; k < 20; ++k) {
        const bool held = p->GetSkill(k) != 0;
        if (CMarkerView* m = markers_[static_cast<std::size_t>(k + 1)].get()) {
            m->SetMarkGlyph(held ? kHeldGlyph : kLackingGlyph);
            m->SetTextStyle(held ? kHeldStyle : kLackingStyle);
        }
        const CSkill* s = held ? db.GetSkillElement().GetSkill(static_cast<uint32_t>(k)) : nullptr;
        // Reached for a lacking skill too; its marker is already set above, and only its name is
        // left out of the list.
        if (!s) continue;
        if (!skills.empty()) skills += ' ';
        skills += s->GetText(SkillField::name);
    }
    setBasic(16, skills);
    const CTactics* tactic = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(p->Get(PF::tactic)));
    tacticName_ = tactic ? std::string(tactic->GetText(TacticsField::name)) : std::string();
    if (CMarkerView* m = markers_[0].get()) m->SetText(tacticName_.c_str());
    setBasic(20, tactic ? std::string(tactic->GetText(TacticsField::description)) : std::string());
    DrawPortrait();
    // The personal rows.
    auto setPersonal = [&](int row, std::string v) {
        personalValues_[static_cast<std::size_t>(row)] = std::move(v);
        personal_[static_cast<std::size_t>(row)].SetValueText(personalValues_[static_cast<std::size_t>(row)].c_str());
    };
    // The lifespan shown is the plain difference of the years: 160 and 215 give 55.
    const int32_t birth = p->Get(PF::birthYear), death = p->Get(PF::deathYear);
    setPersonal(1, Number(birth));
    setPersonal(2, Number(death));
    setPersonal(3, Number(death - birth));
    if (ageMade_) ages_.SetYears(birth, death);
    setPersonal(4, NameOf(db, Tie(*p, PF::father)));
    setPersonal(5, NameOf(db, Tie(*p, PF::mother)));
    setPersonal(6, NameOf(db, Tie(*p, PF::spouses, 0)));
    // The sworn field holds a group key, which need not be the partner to show, so the name goes
    // through GetSwornPartnerId and not through Tie.
    setPersonal(7, NameOf(db, GetSwornPartnerId(db, *p)));
    // Null for any officer who is not a new one; the compatibility row then stays empty.
    const CMakePerson* made = MadeRecordOf(db, officerId_);
    setPersonal(8, made ? NameOf(db, made->GetAffinityOfficerId()) : std::string());
    setPersonal(9, NameOf(db, Tie(*p, PF::liked, 0)));
    setPersonal(10, NameOf(db, Tie(*p, PF::disliked, 0)));
    std::string plans;
    for (int i = 0; i < PF::hisaku.count; ++i) {
        // The line break depends on the slot, not on a plan being there, so a plan keeps its line:
        // with slot 0 empty, the plan of slot 1 still stands on the second line.
        if (i > 0) plans += '\n';
        const int32_t id = Tie(*p, PF::hisaku, i);
        if (const CHisaku* h = id >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)) : nullptr)
            plans += h->GetText(HisakuField::name);
    }
    setPersonal(11, plans);
    UpdateEnableStates();
}

// A tie can be changed only when its list has a candidate, and cut only when it is set. The counts
// are those of the last BuildCandidateLists, so that has to run before this after any change to
// the family ties.
void CPersonEditView::UpdateEnableStates() {
    CPerson* p = Officer();
    if (!p) return;
    for (int k = 0; k < 4; ++k) Button(kFather + 2 * k).SetEnabled(GetCandidateCount(k) > 0);
    const CMakePerson* made = MadeRecordOf(*db_, officerId_);
    Button(kFatherCancel).SetEnabled(!p->IsNone(PF::father));
    Button(kMotherCancel).SetEnabled(!p->IsNone(PF::mother));
    Button(kSpouseCancel).SetEnabled(!p->IsNone(PF::spouses, 0));
    Button(kSwornCancel).SetEnabled(!p->IsNone(PF::swornGroup));
    Button(kLinkCancel).SetEnabled(made && made->GetAffinityOfficerId() != -1);
    // The compatibility link lives in the created-officer record, so without one there is nothing
    // to change.
    Button(kLink).SetEnabled(made != nullptr);
    Button(kLikedCancel).SetEnabled(!p->IsNone(PF::liked, 0));
    Button(kDislikedCancel).SetEnabled(!p->IsNone(PF::disliked, 0));
    Button(kSecretPlans).SetEnabled(true);
}

// Fills lists 0-3 (father, mother, spouse, sworn) in one pass over all officer ids up to the last
// user-made one. The items point to the officer records themselves. A rebuild empties the lists,
// so no reference to an item may be kept across it.
void CPersonEditView::BuildCandidateLists() {
    for (auto& list : candidates_) list.clear();
    CPerson* x = Officer();
    if (!x) return;
    CGameData& db = *db_;
    for (uint32_t id = 0; id <= static_cast<uint32_t>(kLastUserOfficer); ++id) {
        CPerson* c = db.GetPersonElement().GetPerson(id);
        if (!c || !c->IsValid() || c == x) continue;
        const int32_t cid = c->GetId();
        auto add = [&](int k, bool selected) {
            ListItem item;
            item.record = c;
            InitListItem(item);
            // Set after InitListItem, so the mark stands whatever that call writes to the item.
            item.selected = selected;
            candidates_[static_cast<std::size_t>(k)].push_back(item);
        };
        // Mind the argument order: the father and mother tests take the candidate first, the
        // spouse and sworn tests the edited officer.
        if (IsFatherCandidate(db, *c, *x)) add(0, Tie(*x, PF::father) == cid);
        if (IsMotherCandidate(db, *c, *x)) add(1, Tie(*x, PF::mother) == cid);
        if (IsSpouseCandidate(db, *x, *c)) add(2, Tie(*x, PF::spouses, 0) == cid);
        if (IsSwornCandidate(db, *x, *c)) add(3, Tie(*x, PF::swornGroup) == cid);
    }
}

// Any number outside 0-4 gives list 0. The list is returned by reference, so a caller's changes to
// it last until the next rebuild.
std::vector<ListItem>& CPersonEditView::GetCandidateList(int k) {
    return candidates_[static_cast<std::size_t>(k >= 0 && k <= 4 ? k : 0)];
}

int32_t CPersonEditView::GetCandidateCount(int k) { return static_cast<int32_t>(GetCandidateList(k).size()); }

// Cuts one tie. Father, spouse, sworn and compatibility go through the tie functions because other
// officers or derived values hang on them; the mother and the liked and disliked officers are
// fields of this record alone.
void CPersonEditView::RunCancel(int32_t relativeId) {
    CPerson* p = Officer();
    if (!p) return;
    CGameData& db = *db_;
    switch (relativeId) {
        case kFatherCancel: ClearFather(db, *p); break;
        case kMotherCancel: p->Set(PF::mother, -1); break;
        case kSpouseCancel: SetSpouseTie(db, nullptr, *p); break;
        case kSwornCancel: SetSwornTie(db, *p, nullptr); break;
        case kLinkCancel: SetCompatibilityLink(db, *p, nullptr); break;
        case kLikedCancel:
            // Empties every slot, although the page names only the first officer.
            for (int i = 0; i < PF::liked.count; ++i) p->Set(PF::liked, -1, i);
            break;
        case kDislikedCancel:
            for (int i = 0; i < PF::disliked.count; ++i) p->Set(PF::disliked, -1, i);
            break;
        default: return;
    }
    // A cut family tie can make officers eligible again who conflicted with it. The test relies on
    // the ids: the four family cancels must not lie above kSwornCancel, and the others must.
    if (relativeId <= kSwornCancel) BuildCandidateLists();
    Refresh();
}

void CPersonEditView::DeactivateEntries() {
    for (CIMEInput& f : names_)
        if (f.IsActive()) f.Deactivate();
    if (biographyMade_ && biography_.IsActive()) biography_.Deactivate();
}

bool CPersonEditView::AnyEntryActive() const {
    for (const CIMEInput& f : names_)
        if (f.IsActive()) return true;
    return biographyMade_ && biography_.IsActive();
}

// Ignores a page out of range or already current. Unlike MovePage it does not wait for a running
// slide: a tab clicked meanwhile starts a new slide from the page that was being turned to.
void CPersonEditView::SelectPage(int page, bool slide) {
    if (page < 0 || page >= kPages || page == page_) return;
    previousPage_ = page_;
    page_ = page;
    // An entry left active would go on working on a page no longer in view.
    DeactivateEntries();
    slideLeft_ = slide ? kSlideSeconds : 0.0f;
    ShowPageContent();
    // With a slide the refresh is left to OnFrame, since Refresh would return at once now.
    if (!slide) Refresh();
}

// Turns one page on for 261 and one back for 260. It stops at the first and last page without
// wrapping, and sounds only when the page really changes.
void CPersonEditView::MovePage(int32_t move) {
    if (!IsShown() || Sliding()) return;
    int target = page_;
    if (move == 261 && page_ < kPages - 1) target = page_ + 1;
    if (move == 260 && page_ > 0) target = page_ - 1;
    if (target == page_) return;
    SelectPage(target);
    PlaySound(kTurnSound);
}

void CPersonEditView::OnFrame(uint32_t elapsedMs) {
    CView::OnFrame(elapsedMs);
    if (!Sliding()) return;
    // The slide runs on elapsed time, not on frames, so it lasts equally long at any frame rate:
    // 50 ms take 0.05 off the seconds left.
    slideLeft_ -= static_cast<float>(elapsedMs) / 1000.0f;
    if (slideLeft_ <= 0.0f) {
        // Set to exactly 0 before the two calls, so both see the slide as over: the first puts the
        // views at their stored places, the second fills in values held back meanwhile.
        slideLeft_ = 0.0f;
        ShowPageContent();
        Refresh();
        return;
    }
    PlaceSlide();
}

// Deals with the tabs, the automatic setting, the cancels and a refresh request. Buttons that call
// for a choice, such as the father or the skills, have no branch here; their click is only left in
// lastPressed_, as the full id with idBase.
void CPersonEditView::OnEvent(const ViewNotification& n) {
    if (n.kind != static_cast<int32_t>(ViewNotify::Click)) return;
    lastPressed_ = n.id;
    const int32_t id = n.id - idBase_;
    if (id >= kTabFirst && id < kTabFirst + kPages) {
        SelectPage(id - kTabFirst);
        return;
    }
    if (id == kAutoSet) {
        // The clock value is cut to 32 bits, which does no harm because it serves only as the key
        // of the random draw.
        if (CPerson* p = Officer()) AutoSetOfficer(*db_, *p, static_cast<int32_t>(platform::NowMs()));
        BuildCandidateLists();
        Refresh();
        return;
    }
    if (id == kFatherCancel || id == kMotherCancel || id == kSpouseCancel || id == kSwornCancel ||
        id == kLinkCancel || id == kLikedCancel || id == kDislikedCancel) {
        RunCancel(id);
        return;
    }
    if (id == kRefreshRequest) Refresh();
}

// The frame and the portrait are put on the screen here, ahead of the base class. A surface that
// could not be created is passed over.
void CPersonEditView::AttachSprites() {
    if (frame_.OwnSurface()) frame_.AddToCurrentScreen();
    if (portrait_.OwnSurface()) portrait_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CPersonEditView::DetachSprites() {
    frame_.RemoveFromScreen();
    portrait_.RemoveFromScreen();
    return CView::DetachSprites();
}

}  // namespace newofficer
