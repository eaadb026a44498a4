// The event result window: the event's title and up to ten result lines on a 524 x 508
// plate centred on the screen, confirmed with its "確認" button or with Enter, Space or
// Escape, the keys that move the message window on.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"

class CVexorSurface;

inline constexpr int32_t kResultWindowId = 4096;
inline constexpr int32_t kResultWindowPriority = 0x80000;
inline constexpr int32_t kResultWindowWidth = 524;
inline constexpr int32_t kResultWindowHeight = 508;
inline constexpr int32_t kResultBackground = 1656;
inline constexpr int32_t kResultButtonSkin = 362;
inline constexpr int32_t kResultDimMs = 1000;
inline constexpr int32_t kResultDimLevel = 178;
inline constexpr VxRect kResultTitleRect{161, 44, 200, 20};
inline constexpr VxRect kResultBodyRect{61, 122, 400, 254};
inline constexpr VxRect kResultButtonRect{211, 437, 100, 36};

class CEvResultWin final : public CWindow {
public:
    ~CEvResultWin() override;
    void SetTitle(std::string_view title);  // cut to 20 bytes on a whole character
    void SetLines(std::span<const std::string> lines);  // ten lines of 200 bytes at most
    // Opens over the screen, waits for the button or its keys (or quitting) and closes. Returns 0.
    int Run();
    // The two halves of Run: open over the screen without waiting, and close.
    bool Show();
    void Finish();
    void OnEvent(const ViewNotification& n) override;
    CVexorStrButton& OkButton() { return ok_; }
    const std::string& Title() const { return title_; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    bool Build();
    void Destroy();
    std::string title_;
    std::vector<std::string> lines_;
    CVexorSurface* plate_ = nullptr;
    CVexorStrButton ok_;
    CView* previousTop_ = nullptr;
    bool built_ = false;
    bool shown_ = false;
};
