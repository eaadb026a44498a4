// The full-screen event pictures and the secret-plan card as the rules see
// them. The screens plug in behind IPictureService; without one the headless
// service shows nothing (as in a window-less run).
#pragma once

#include <string>
#include <vector>

// Event pictures 0-9; larger kinds show nothing.
inline constexpr int kEventPictureKinds = 10;

class IPictureService {
public:
    virtual ~IPictureService() = default;
    // The whole sequence: the picture fades in, stays for a moment and fades out.
    virtual void ShowEventPicture(int kind) = 0;
    // The picture fades in and stays until FadeOutEventPicture.
    virtual void FadeInEventPicture(int kind) = 0;
    virtual void FadeOutEventPicture() = 0;
    // The card of a developed secret plan beside the message window, until RemovePlanCard.
    virtual void ShowPlanCard(int plan) = 0;
    virtual void RemovePlanCard() = 0;
};

class CHeadlessPictureService final : public IPictureService {
public:
    void ShowEventPicture(int) override {}
    void FadeInEventPicture(int) override {}
    void FadeOutEventPicture() override {}
    void ShowPlanCard(int) override {}
    void RemovePlanCard() override {}
};

// Records every call (name and argument, -1 for none).
class CRecordingPictureService final : public IPictureService {
public:
    struct Call {
        std::string name;
        int arg = -1;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    void ShowEventPicture(int kind) override { calls.push_back({"ShowEventPicture", kind}); }
    void FadeInEventPicture(int kind) override { calls.push_back({"FadeInEventPicture", kind}); }
    void FadeOutEventPicture() override { calls.push_back({"FadeOutEventPicture", -1}); }
    void ShowPlanCard(int plan) override { calls.push_back({"ShowPlanCard", plan}); }
    void RemovePlanCard() override { calls.push_back({"RemovePlanCard", -1}); }
};

// The service in use (the headless one until another is installed).
IPictureService& GetPictureService();
// Installs a service (null: back to headless); returns the previous one, or
// null when that was the headless one.
IPictureService* SetPictureService(IPictureService* service);

// The calls the rules make; kinds outside 0-9 show nothing and reach no service.
void ShowEventPicture(int kind);
void FadeInEventPicture(int kind);
void FadeOutEventPicture();
void ShowPlanCard(int plan);
void RemovePlanCard();
