// The version window of the help sub-window: the program's version, our pictures in three
// boxes and two links to the maker's web pages (the settings "WebPage1" and "WebPage2").
// The version string is compiled in from the build (the project version and, when the
// build knows it, the commit); no file is read for it. A link opens its page in the
// browser through the program's opener (http and https only) and the window stays open;
// "戻る" or a right click (or Escape) closes it. Like the system window it dims the screen
// behind it; the dimming nests, so it fades back only when the outermost window closes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/info/SystemSubWindow.h"

class CGameData;

struct VersionWindowRecord {
    zngl::IMemoryAllocator* allocator = nullptr;
    CGameData* db = nullptr;
    int32_t idBase = 4096;      // back button idBase + 1, the links the next two
    int32_t priority = 0x50000; // buttons one above
};

inline constexpr VxPoint kVersionWindowSize{794, 382};
inline constexpr VxRect kVersionSeparatorRect{46, 302, 702, 8};
inline constexpr std::array<VxRect, 3> kVersionBoxRects{{{43, 52, 352, 206}, {399, 52, 352, 100}, {399, 158, 352, 100}}};
inline constexpr std::array<VxRect, 4> kVersionPictureRects{
    {{69, 65, 300, 152}, {513, 52, 124, 80}, {454, 181, 241, 32}, {137, 269, 520, 24}}};
inline constexpr std::array<int32_t, 4> kVersionPictureIds{3077, 1147, 1146, 3078};
inline constexpr VxRect kVersionTextRect{149, 225, 140, 20};
inline constexpr uint32_t kVersionTextColour = 0xFFF8F8F8u;
inline constexpr int kVersionTextFontSize = 0;  // 10 x 20 cells, the box's height
inline constexpr VxRect kVersionBackRect{342, 313, 110, 36};
inline constexpr std::array<VxRect, 2> kVersionLinkRects{{{425, 120, 300, 20}, {425, 226, 300, 20}}};
// The boxes' frame (set 143) and the pictures' sets.
inline constexpr int32_t kVersionBoxSet = 143;
inline constexpr int32_t kVersionBoxFirst = 1165;
inline constexpr int32_t kVersionBoxLast = 1173;
inline constexpr std::array<int32_t, 2> kVersionPictureSets{85, 170};
inline constexpr int32_t kVersionBackButton = 0;  // then links 1 and 2

// The program's version string (ASCII): the project version, with " <commit>" (seven hex
// digits) when the build knew its commit; drawn in the 10 x 20 font, 14 characters fit.
const char* ProgramVersionString();

class CTacVersionInfo : public CTacKinouSubWin_Help {
public:
    ~CTacVersionInfo() override;
    // Keeps the record and centres the window on the display.
    void Init(const VersionWindowRecord& record);
    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void CreateButtons();
    void ReleaseButtons();

    const VxRect& WindowRect() const { return rect_; }
    CVexorStrNarButton* BackButton() const { return back_[0].get(); }
    CVexorLinkButton* Link(int32_t i) const { return i == 0 || i == 1 ? links_[static_cast<std::size_t>(i)].get() : nullptr; }
    int32_t Result() const { return result_; }
    bool Dims() const { return dimmed_; }

private:
    // Draws the boxes, the pictures and the version text into the window's surface.
    void BuildSurface();
    void DrawVersionText(const char* text);
    void End();

    VersionWindowRecord record_{};
    VxRect rect_{};
    std::array<std::unique_ptr<CVexorStrNarButton>, 1> back_{};
    std::array<std::unique_ptr<CVexorLinkButton>, 2> links_{};
    std::array<std::string, 2> addresses_{};
    bool setsHeld_ = false;
    bool dimmed_ = false;
    int32_t result_ = -1;
};

// Runs the version window and destroys it.
void RunVersionWindow(const VersionWindowRecord& record);
