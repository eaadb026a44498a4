// CSaveImeDlg: the small dialog of the save slot screen in which the player types the comment
// of a save: a value panel "コメント" with a status line (whether the slot holds a save), a text
// field over the request's comment (at most 80 bytes) and the buttons "決定" and "戻る".
#pragma once

#include <array>
#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/Window.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int32_t kSaveCommentBytes = 80;
inline constexpr int32_t kSaveOccupiedMessage = 5015;
inline constexpr int32_t kSaveEmptyMessage = 5016;
// Wide enough for the status line of an occupied slot of two digits (520 pixels of text).
inline constexpr VxPoint kSaveCommentSize{720, 196};

// What a slot press asks the comment dialog for and gets back.
struct SaveRequest {
    int32_t mode = 1;
    int32_t hasSave = 0;
    int32_t slot = 0;
    std::array<char, 84> comment{};  // at most 80 bytes of text
};
// Copies a comment into the request: at most 80 bytes, cut by whole characters.
void SetRequestComment(SaveRequest& request, const char* text);

class CSaveImeDlg : public CWindow {
public:
    enum : int32_t { kDecideId = 0x101, kBackId = 0x102, kEntryId = 0x103, kPanelId = 0x104 };

    CSaveImeDlg() = default;
    ~CSaveImeDlg() override;

    // Builds the dialog centred on the owner's rectangle (display coordinates) one priority
    // band above it.
    bool Create(zngl::IMemoryAllocator* allocator, const VxRect& ownerRect, int32_t priority, const SaveRequest& request);
    void TearDown();
    // Opens (becoming the modal view), waits, closes; the result word: 1 "決定", 0 "戻る".
    int32_t RunModal();

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    const SaveRequest& Request() const { return request_; }
    int32_t Result() const { return result_; }
    CIMEInput& Entry() { return entry_; }
    CVexorStrButton& DecideButton() { return decide_; }
    CVexorStrButton& BackButton() { return back_; }
    const char* StatusText() const { return status_.data(); }
    const CParamView2& Panel() const { return panel_; }

private:
    void Answer(int32_t result, int32_t sound);

    zngl::IMemoryAllocator* allocator_ = nullptr;
    SaveRequest request_{};
    CImageSprite frame_;
    CParamView2 panel_;
    CIMEInput entry_;
    CVexorStrButton decide_;
    CVexorStrButton back_;
    std::array<char, 256> status_{};
    CView* previousModal_ = nullptr;
    int32_t result_ = 0;
    bool built_ = false;
    CImageSetHold sets_;
};
