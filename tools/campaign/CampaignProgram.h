// The program started the way vexorqz starts it, for tools and benchmarks
// that run whole games: headless, on a data folder, with the program's own
// services (rules, events, AI, battle driver, turn steps), then messages and
// pictures sent to the headless services so no window waits for a click, and
// other forces' battles fought unseen (option 2). Settings, saves and the
// single-instance lock live in temporary folders removed at the end.
#pragma once

#include <string>

class IMessageService;
class IPictureService;

class CCampaignProgram {
public:
    CCampaignProgram() = default;
    ~CCampaignProgram();
    CCampaignProgram(const CCampaignProgram&) = delete;
    CCampaignProgram& operator=(const CCampaignProgram&) = delete;

    // False with *error set when the folders, the start-up or the balance table fail.
    bool Start(const std::string& dataFolder, std::string* error);
    // Stops what Start started (also run by the destructor).
    void Stop();

private:
    std::string root_;
    bool started_ = false;
    IMessageService* messages_ = nullptr;
    IPictureService* pictures_ = nullptr;
};
