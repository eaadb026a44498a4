// The collaboration and promotion pages of the option and collaboration menus:
//   collaboration page   a work that shares the game's characters: its picture, its text, a
//                        link button to the work's web page and a button that opens the
//                        character page (a scrolling picture list of the work's characters);
//   mobile-service page  four entries in a two-by-two grid, each with its web address written
//                        out; an entry's picture and address show once its once-only notice
//                        has been shown; the first visit tells the player so, once;
//   book page            a picture, a text and a link button to the book's web page.
// Every web address is a text setting ("CollaboPage1"-"CollaboPage3", "MobilePage1"-
// "MobilePage4", "BookPage"), opened by the desktop's browser (OpenWebAddressSetting); an
// absent one opens nothing.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/Windows.h"

class CCollaboImageListCtrl;

inline constexpr int kCollaboPages = 3;
inline constexpr int kCollaboCharactersMax = 12;
inline constexpr int kMobileEntries = 4;
// The picture of character i is the first character picture + this step x i.
inline constexpr int32_t kCollaboCharacterStep = 4;
inline constexpr int32_t kMobileHelpTopic = 527;
inline constexpr int32_t kMobileTitleIndex = 85;
inline constexpr int32_t kBookTitleIndex = 96;
inline constexpr int32_t kMobileFirstPicture = 1592;
inline constexpr int32_t kBookPicture = 1319;
// The sample data's set of the mobile-service pictures (1592-1595), held by the page beside
// the frame's sets.
inline constexpr int32_t kMobilePictureSet = 231;
// The first visit's notice: message, sound effect.
inline constexpr int32_t kMobileFirstVisitMessage = 5078;
inline constexpr int32_t kMobileFirstVisitSound = 20;
// The ids of the pages' buttons past the dialog's id base: link, character page.
inline constexpr int32_t kCollaboLinkButton = 2;
inline constexpr int32_t kCollaboCharaButton = 3;
inline constexpr int32_t kBookLinkButton = 2;

// What a collaboration page shows.
struct CollaboPageData {
    int32_t imageSet;          // held while the page is shown
    int32_t pageImage;
    int32_t firstCharacterImage;
    const char* linkLabel;     // Shift-JIS
    const char* charaLabel;
    std::array<int32_t, 3> messages;  // caption, caption again (the character page's), page text
    const char* addressSetting;
    std::array<int32_t, kCollaboCharactersMax> characters;
    int characterCount;
    int32_t titleIndex;
};
// Pages 0-2 (the collaboration menu's entries 0, 1 and 2); null outside.
const CollaboPageData* CollaboPage(int page);
// The image ids of a page's character pictures, in list order.
std::vector<int32_t> CollaboCharacterImages(const CollaboPageData& page);
// The settings of the mobile-service entries' and the book's addresses.
const char* MobileAddressSetting(int entry);
inline constexpr const char* kBookAddressSetting = "BookPage";

// ---- the frame the pages share -----------------------------------------------------------------

// A page: a start-up dialog that holds the pages' sets (83, 46 and 88) and its own while open,
// builds its view over the display under its client view, shows, links and detaches the view
// with the frame, and ignores notification kind 9. A subclass builds its view in BuildView.
template <class PageView>
class CStartupPageDialog : public CStartupBaseDialog {
public:
    CStartupPageDialog(int32_t titleIndex, std::initializer_list<int32_t> ownSets)
        : titleIndex_(titleIndex), ownSets_(ownSets) {}
    ~CStartupPageDialog() override {
        if (IsOpen()) Close();
    }
    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override {
        if (!n.Is(ViewNotify::Ignored)) CStartupBaseDialog::OnEvent(n);
    }
    void SetVisible(bool on) override {
        CStartupBaseDialog::SetVisible(on);
        if (viewBuilt_) view_.SetVisible(on);
    }
    void AttachSprites() override {
        CStartupBaseDialog::AttachSprites();
        if (viewBuilt_) view_.AttachSprites();
    }
    bool DetachSprites() override;
    PageView& View() { return view_; }

protected:
    // Builds view_ (BuildPageView gives it the display and the dialog's rectangle).
    virtual bool BuildView() = 0;
    // After the view, before the frame opens (the book page's link button).
    virtual void BuildExtras() {}
    virtual void ReleaseExtras() {}
    template <class... Args>
    bool BuildPageView(Args&&... args);

    PageView view_;
    bool viewBuilt_ = false;

private:
    int32_t titleIndex_;
    std::vector<int32_t> ownSets_;
    CImageSetHold sets_;
};

// ---- the collaboration page ------------------------------------------------------------------

class CStartupCollaboBaseView : public CView {
public:
    CStartupCollaboBaseView() = default;
    ~CStartupCollaboBaseView() override;
    // The page inside `dialog` (display coordinates), buttons at idBase + 2 and + 3.
    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
               const VxRect& dialog, int32_t idBase, const CollaboPageData& data);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void OnEvent(const ViewNotification& n) override;

    CVexorStrNarButton& LinkButton() { return buttons_[0]; }
    CVexorStrNarButton& CharaButton() { return buttons_[1]; }
    const CImageSprite& Picture() const { return picture_; }
    const CImageSprite& Text() const { return text_; }
    // Whether the page's pictures, text and buttons take part (off while the character page runs).
    bool ControlsEnabled() const { return enabled_; }
    const CollaboPageData* Data() const { return data_; }
    int CharacterPageRuns() const { return charaRuns_; }

private:
    void EnableControls(bool on);
    std::array<CImageSprite*, 4> Sprites();

    zngl::IMemoryAllocator* allocator_ = nullptr;
    const CollaboPageData* data_ = nullptr;
    int32_t idBase_ = 0;
    CImageSprite background_;
    CImageSprite picture_;
    CImageSprite frame_;
    CFontSprite text_;
    std::array<CVexorStrNarButton, 2> buttons_;
    CImageSetHold sets_;
    bool built_ = false;
    bool shown_ = true;
    bool enabled_ = true;
    int charaRuns_ = 0;
};

class CStartupCollaboBaseDialog : public CStartupPageDialog<CStartupCollaboBaseView> {
public:
    explicit CStartupCollaboBaseDialog(const CollaboPageData& data);
    const CollaboPageData& Data() const { return data_; }

protected:
    bool BuildView() override;

private:
    const CollaboPageData& data_;
};

// ---- the character page ------------------------------------------------------------------------

class CStartupCollaboBaseCharaView : public CView {
public:
    CStartupCollaboBaseCharaView() = default;
    ~CStartupCollaboBaseCharaView() override;
    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
               const VxRect& dialog, const CollaboPageData& data);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    CCollaboImageListCtrl* List() { return list_.get(); }
    const CImageSprite& Text() const { return text_; }

private:
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CImageSprite frame_;
    CFontSprite text_;
    std::unique_ptr<CCollaboImageListCtrl> list_;
    CImageSetHold sets_;
    bool built_ = false;
};

class CStartupCollaboBaseCharaDialog : public CStartupPageDialog<CStartupCollaboBaseCharaView> {
public:
    explicit CStartupCollaboBaseCharaDialog(const CollaboPageData& data);

protected:
    bool BuildView() override;

private:
    const CollaboPageData& data_;
};

// ---- the mobile-service page ------------------------------------------------------------------

class CStartupCelvantorView : public CView {
public:
    CStartupCelvantorView() = default;
    ~CStartupCelvantorView() override;
    // Building marks the first visit (the once-only notice 0) and reads which entries show.
    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
               const VxRect& dialog);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // The first visit's notice, once: sound, message, system data saved.
    void OnFrameTick();

    bool FirstVisit() const { return firstVisit_; }
    bool EntryVisible(int i) const { return visible_[static_cast<size_t>(i)]; }
    const CImageSprite& EntryPicture(int i) const { return entries_[static_cast<size_t>(i)].picture; }
    const CImageSprite& EntryAddress(int i) const { return entries_[static_cast<size_t>(i)].address; }
    const CImageSprite& EntryFrame(int i) const { return entries_[static_cast<size_t>(i)].frame; }
    const std::string& AddressText(int i) const { return addresses_[static_cast<size_t>(i)]; }
    CParamView2& Description() { return description_; }

private:
    struct Entry {
        CImageSprite frame;
        CImageSprite picture;
        CFontSprite text;     // caption, entry text and "URL"
        CFontSprite address;
    };
    void ApplyVisibility();

    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<Entry, kMobileEntries> entries_;
    std::array<bool, kMobileEntries> visible_{};
    std::array<std::string, kMobileEntries> addresses_;
    CParamView2 description_;
    CImageSetHold sets_;
    bool built_ = false;
    bool shown_ = true;
    bool firstVisit_ = false;
};

class CStartupCelvantorDialog : public CStartupPageDialog<CStartupCelvantorView> {
public:
    CStartupCelvantorDialog();
    void OnFrame(uint32_t elapsedMs) override;

protected:
    bool BuildView() override;
};

// ---- the book page -----------------------------------------------------------------------------

class CStartupFenmarrowView : public CView {
public:
    CStartupFenmarrowView() = default;
    ~CStartupFenmarrowView() override;
    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
               const VxRect& dialog);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    const CImageSprite& Picture() const { return picture_; }
    const CImageSprite& Text() const { return text_; }

private:
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CImageSprite frame_;
    CImageSprite picture_;
    CFontSprite text_;
    bool built_ = false;
};

class CStartupFenmarrowDialog : public CStartupPageDialog<CStartupFenmarrowView> {
public:
    CStartupFenmarrowDialog();
    ~CStartupFenmarrowDialog() override;
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    CVexorStrNarButton& LinkButton() { return link_; }

protected:
    bool BuildView() override;
    void BuildExtras() override;
    void ReleaseExtras() override;

private:
    CVexorStrNarButton link_;
    bool linkBuilt_ = false;
};

// ---- the runners ---------------------------------------------------------------------------

// Each builds its page, runs it until the back button and returns the dialog's result. A null
// allocator: the engine's collaboration allocator.
int32_t RunCollaboPage1(zngl::IMemoryAllocator* allocator = nullptr);
int32_t RunCollaboPage2(zngl::IMemoryAllocator* allocator = nullptr);
int32_t RunCollaboPage3(zngl::IMemoryAllocator* allocator = nullptr);
// Page 0-2 by number (the collaboration menu's entries).
int32_t RunCollaboPage(int page, zngl::IMemoryAllocator* allocator = nullptr);
int32_t RunCelvantorPage(zngl::IMemoryAllocator* allocator = nullptr);
int32_t RunFenmarrowPage(zngl::IMemoryAllocator* allocator = nullptr);
// The character page of a collaboration page (run by the page's character button).
int32_t RunCollaboCharaPage(const CollaboPageData& data, zngl::IMemoryAllocator* allocator);

// ---- the shared frame's template members -------------------------------------------------------

template <class PageView>
void CStartupPageDialog<PageView>::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    std::vector<int32_t> sets{kStartupModalImageSet, 46, kStartupOpenImageSet};
    sets.insert(sets.end(), ownSets_.begin(), ownSets_.end());
    sets_.Hold(sets);
    Create();
    CreateStandardButtons();
    viewBuilt_ = BuildView();
    BuildExtras();
    SetTitleImage(titleIndex_);
    CStartupBaseDialog::Open();
}

template <class PageView>
void CStartupPageDialog<PageView>::Close() {
    if (!IsOpen()) return;
    CStartupBaseDialog::Close();
    sets_.Release();
}

template <class PageView>
bool CStartupPageDialog<PageView>::DetachSprites() {
    if (viewBuilt_) {
        view_.DetachSprites();
        view_.Release();
        viewBuilt_ = false;
    }
    ReleaseExtras();
    DestroyStandardButtons();
    return CStartupBaseDialog::DetachSprites();
}

template <class PageView>
template <class... Args>
bool CStartupPageDialog<PageView>::BuildPageView(Args&&... args) {
    CStartupBaseView* client = Client();
    if (!client) return false;
    const VxPoint d = DisplaySize();
    const VxRect c = client->Rect();
    return view_.Build(DialogAllocator(), record_.clientId + 1, record_.priority + 1, client, {-c.x, -c.y, d.x, d.y},
                       DialogRect(), std::forward<Args>(args)...);
}
