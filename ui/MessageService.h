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
};

// Shows nothing; every question is answered "no".
class CHeadlessMessageService final : public IMessageService {
public:
    void ShowMessage(const char*, int, int) override {}
    void ShowMessageBySpeaker(const char*, const CPerson*) override {}
    void ShowMessageByPersonId(int, const char*) override {}
    int AskYesNo(const char*) override { return 0; }
    void ShowMessageWithPicture(int, const char*) override {}
};

// Records every call; questions take their answers from a queue (then the default).
class CRecordingMessageService final : public IMessageService {
public:
    enum class Kind { Message, Speaker, SpeakerId, Question, Picture };
    struct Entry {
        Kind kind;
        std::string text;
        const CPerson* officer = nullptr;
        int officerId = -1;
        int wait = 0;
        int durationMs = 0;
        int picture = -1;
    };
    std::vector<Entry> entries;
    std::deque<int> answers;
    int defaultAnswer = 0;

    void ShowMessage(const char* text, int wait, int durationMs) override {
        entries.push_back({Kind::Message, text ? text : "", nullptr, -1, wait, durationMs});
    }
    void ShowMessageBySpeaker(const char* text, const CPerson* officer) override {
        entries.push_back({Kind::Speaker, text ? text : "", officer, -1, 1, 0});
    }
    void ShowMessageByPersonId(int officerId, const char* text) override {
        entries.push_back({Kind::SpeakerId, text ? text : "", nullptr, officerId, 1, 0});
    }
    int AskYesNo(const char* text) override {
        entries.push_back({Kind::Question, text ? text : "", nullptr, -1, 1, 0});
        if (answers.empty()) return defaultAnswer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowMessageWithPicture(int picture, const char* text) override {
        entries.push_back({Kind::Picture, text ? text : "", nullptr, -1, 1, 0, picture});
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
