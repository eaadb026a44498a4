// The message service over the real message window: every announcement, speech and
// question of the program opens the window, shows its text and closes it again; the
// rule explanations hold it open with their illustration beside it.
#pragma once

#include <cstdint>

#include "graphics/sprite/Sprite.h"
#include "ui/MessageService.h"

class CMesWin;
class CVexorSurface;

// The speaker of a message from an officer record's id field: its low 12 bits read as a
// signed number (all ones, -1, is none; 0x800-0xFFE give other negative ids, which show
// no portrait).
inline int32_t SpeakerIdFromField(uint32_t field) {
    const int32_t raw = static_cast<int32_t>(field & 0xFFFu);
    return raw >= 0x800 ? raw - 0x1000 : raw;
}

class CWindowMessageService final : public IMessageService {
public:
    // An officer's person id (-1 for none); installed by the program, which knows the
    // officer records. Without one every officer speaks without portrait or name.
    using PersonIdFn = int32_t (*)(const CPerson* officer);
    static void SetPersonIdFunction(PersonIdFn fn);

    explicit CWindowMessageService(CMesWin* window);
    ~CWindowMessageService() override;

    void ShowMessage(const char* text, int wait, int durationMs) override;
    void ShowMessageBySpeaker(const char* text, const CPerson* officer) override;
    void ShowMessageByPersonId(int officerId, const char* text) override;
    int AskYesNo(const char* text) override;
    void ShowMessageWithPicture(int picture, const char* text) override;
    int AskYesNoBySpeaker(const char* text, const CPerson* officer) override;
    void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                            int durationMs) override;
    void OpenRuleMessage() override;
    void SayRuleMessage(int number, const char* text, const CPerson* advisor) override;
    void CloseRuleMessage() override;
    int AskTwoChoices(const char* text, const char* first, const char* second) override;
    void ShowNoticeWindow(const char* text) override;

    CMesWin* Window() const { return window_; }
    // The picture resource of the illustration shown now (-1: none).
    int32_t IllustrationResource() const { return illustrationShown_ ? illustrationResource_ : -1; }

private:
    int32_t PersonId(const CPerson* officer) const;
    // Opens the window unless the caller holds it open; true when opened here.
    bool OpenForCall();
    void CloseAfterCall(bool opened);
    bool ShowIllustration(int32_t number);
    void HideIllustration();

    CMesWin* window_;
    CVexorSprite illustration_;
    CVexorSurface* illustrationSurface_ = nullptr;
    int32_t illustrationResource_ = -1;
    bool illustrationShown_ = false;
    bool ruleOpen_ = false;
};
