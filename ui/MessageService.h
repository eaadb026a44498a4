// The message window as the rules see it: announcements, speeches and yes/no
// questions. The real window plugs in behind IMessageService; without one the
// headless service shows nothing and answers "no".
#pragma once

#include <deque>
#include <string>
#include <vector>

class CPerson;

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows the text until a click (wait 1, duration 0) or for duration ms.
    virtual void ShowMessage(const char* text, int wait, int durationMs) = 0;
    // The same with the officer's portrait as speaker, waiting for a click.
    virtual void ShowMessageBySpeaker(const char* text, const CPerson* officer) = 0;
    virtual void ShowMessageByPersonId(int officerId, const char* text) = 0;
    // 1 for yes, 0 for no.
    virtual int AskYesNo(const char* text) = 0;
    // The text beside a picture of the message pictures, waiting for a click.
    virtual void ShowMessageWithPicture(int picture, const char* text) = 0;
    // The yes/no question with the officer's portrait: 1 for yes, 0 for no.
    virtual int AskYesNoBySpeaker(const char* text, const CPerson* officer) = 0;
    // Says a text in a window the caller holds open (OpenRuleMessage or the event
    // presentation): officer null for none, portrait variant 0-6, name null for the
    // officer's own; waits for a click (wait 1) or durationMs.
    virtual void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                                    int durationMs) = 0;
    // The rule explanations: the screen dims and the window opens; each message shows
    // the illustration of its number (0-70; other numbers none) beside the advisor's
    // text and waits for a click; closing removes the illustration and the dimming.
    virtual void OpenRuleMessage() = 0;
    virtual void SayRuleMessage(int number, const char* text, const CPerson* advisor) = 0;
    virtual void CloseRuleMessage() = 0;
    // Two captioned choices under the text: 0 or 1 (-1 when the program quits).
    virtual int AskTwoChoices(const char* text, const char* first, const char* second) = 0;
    // The notice plate over the text, closed by its button or Enter.
    virtual void ShowNoticeWindow(const char* text) = 0;
    // False when the service throws every text away unread: callers may then skip
    // composing texts that only go to it. Questions are still asked.
    virtual bool UsesTexts() const { return true; }
};

// Shows nothing; every question is answered "no".
class CHeadlessMessageService final : public IMessageService {
public:
    void ShowMessage(const char*, int, int) override {}
    void ShowMessageBySpeaker(const char*, const CPerson*) override {}
    void ShowMessageByPersonId(int, const char*) override {}
    int AskYesNo(const char*) override { return 0; }
    void ShowMessageWithPicture(int, const char*) override {}
    int AskYesNoBySpeaker(const char*, const CPerson*) override { return 0; }
    void SayInMessageWindow(const CPerson*, int, const char*, const char*, int, int) override {}
    void OpenRuleMessage() override {}
    void SayRuleMessage(int, const char*, const CPerson*) override {}
    void CloseRuleMessage() override {}
    int AskTwoChoices(const char*, const char*, const char*) override { return 0; }
    void ShowNoticeWindow(const char*) override {}
    bool UsesTexts() const override { return false; }
};

// Records every call; questions take their answers from a queue (then the default).
class CRecordingMessageService final : public IMessageService {
public:
    enum class Kind {
        Message, Speaker, SpeakerId, Question, Picture, SpeakerQuestion, Say, RuleOpen, Rule, RuleClose,
        TwoChoices, Notice
    };
    struct Entry {
        Kind kind;
        std::string text;
        const CPerson* officer = nullptr;
        int officerId = -1;
        int wait = 0;
        int durationMs = 0;
        int picture = -1;  // also the rule message number and the portrait variant of Say
        std::string first;   // the two choices' captions, the name of Say
        std::string second;
    };
    std::vector<Entry> entries;
    std::deque<int> answers;
    int defaultAnswer = 0;

    void ShowMessage(const char* text, int wait, int durationMs) override {
        Add(Kind::Message, text ? text : "", nullptr, -1, wait, durationMs);
    }
    void ShowMessageBySpeaker(const char* text, const CPerson* officer) override {
        Add(Kind::Speaker, text ? text : "", officer, -1, 1, 0);
    }
    void ShowMessageByPersonId(int officerId, const char* text) override {
        Add(Kind::SpeakerId, text ? text : "", nullptr, officerId, 1, 0);
    }
    int AskYesNo(const char* text) override {
        Add(Kind::Question, text ? text : "", nullptr, -1, 1, 0);
        return NextAnswer();
    }
    void ShowMessageWithPicture(int picture, const char* text) override {
        Add(Kind::Picture, text ? text : "", nullptr, -1, 1, 0, picture);
    }
    int AskYesNoBySpeaker(const char* text, const CPerson* officer) override {
        Add(Kind::SpeakerQuestion, text ? text : "", officer, -1, 1, 0);
        return NextAnswer();
    }
    void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                            int durationMs) override {
        Add(Kind::Say, text ? text : "", officer, -1, wait, durationMs, variant, name ? name : "");
    }
    void OpenRuleMessage() override { Add(Kind::RuleOpen, "", nullptr, -1, 0, 0); }
    void SayRuleMessage(int number, const char* text, const CPerson* advisor) override {
        Add(Kind::Rule, text ? text : "", advisor, -1, 1, 0, number);
    }
    void CloseRuleMessage() override { Add(Kind::RuleClose, "", nullptr, -1, 0, 0); }
    int AskTwoChoices(const char* text, const char* first, const char* second) override {
        Add(Kind::TwoChoices, text ? text : "", nullptr, -1, 1, 0, -1, first ? first : "",
                           second ? second : "");
        return NextAnswer();
    }
    void ShowNoticeWindow(const char* text) override {
        Add(Kind::Notice, text ? text : "", nullptr, -1, 1, 0);
    }

private:
    void Add(Kind kind, const std::string& text, const CPerson* officer, int officerId, int wait, int durationMs,
             int picture = -1, const std::string& first = {}, const std::string& second = {}) {
        entries.push_back({kind, text, officer, officerId, wait, durationMs, picture, first, second});
    }
    int NextAnswer() {
        if (answers.empty()) return defaultAnswer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The service in use (the headless one until another is installed).
IMessageService& GetMessageService();
// Installs a service (null: back to headless); returns the previous one, or
// null when that was the headless one.
IMessageService* SetMessageService(IMessageService* service);

// The calls the rules make.
void ShowMessage(const char* text, int wait, int durationMs);
void ShowMessageBySpeaker(const char* text, const CPerson* officer);
void ShowMessageByPersonId(int officerId, const char* text);
int AskYesNo(const char* text);
void ShowMessageWithPicture(int picture, const char* text);
int AskYesNoBySpeaker(const char* text, const CPerson* officer);
void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                        int durationMs);
void OpenRuleMessage();
void SayRuleMessage(int number, const char* text, const CPerson* advisor);
void CloseRuleMessage();
int AskTwoChoices(const char* text, const char* first, const char* second);
void ShowNoticeWindow(const char* text);
