// The command dialogs' choices as the command logic sees them: the
// recruitment dialog (a found or won officer, taken or left) and the choice
// of the developed plan to give up when a fourth is developed. The dialog
// windows plug in behind ICommandDialogService; without one the headless
// service answers as a player who leaves every officer and keeps the plans he
// has.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What the recruitment dialog shows: who recruits, whom, at which facility,
// and the two city names of its text (Shift-JIS, terminated).
struct RecruitDialogRecord {
    int32_t recruiter = -1;
    int32_t officer = -1;
    int32_t facility = -1;
    std::array<char, 32> cityA{};
    std::array<char, 32> cityB{};
};

enum class RecruitDialogForm : int32_t { Choice = 0, Notice = 1 };

inline constexpr int kPlanChoiceCancelled = -1;
inline constexpr int kPlanChoiceClosing = -2;

class ICommandDialogService {
public:
    virtual ~ICommandDialogService() = default;
    // The choice form returns 1 (take him) or 0 (leave him); the notice form 1.
    virtual int ShowRecruitDialog(const RecruitDialogRecord& record, RecruitDialogForm form) = 0;
    // The plan to give up (0-59; the new plan itself discards it),
    // kPlanChoiceCancelled, or kPlanChoiceClosing when the program is closing.
    virtual int ChooseDevelopedPlan(int32_t force, int32_t newPlan) = 0;
};

class CHeadlessCommandDialogService final : public ICommandDialogService {
public:
    int ShowRecruitDialog(const RecruitDialogRecord&, RecruitDialogForm form) override {
        return form == RecruitDialogForm::Notice ? 1 : 0;
    }
    int ChooseDevelopedPlan(int32_t, int32_t newPlan) override { return newPlan; }
};

// Records every call and answers from its queues; an empty queue answers as
// the headless service does for the recruitment dialog and "closing" for the
// plan choice (so no loop waits on an answer that never comes).
class CScriptedCommandDialogService final : public ICommandDialogService {
public:
    struct Call {
        std::string name;
        std::vector<int32_t> args;
    };
    std::vector<Call> calls;
    std::deque<int> recruitAnswers;
    std::deque<int> planAnswers;

    int ShowRecruitDialog(const RecruitDialogRecord& record, RecruitDialogForm form) override {
        calls.push_back({"ShowRecruitDialog",
                         {record.recruiter, record.officer, record.facility, static_cast<int32_t>(form)}});
        if (form == RecruitDialogForm::Notice) return 1;
        return Take(recruitAnswers, 0);
    }
    int ChooseDevelopedPlan(int32_t force, int32_t newPlan) override {
        calls.push_back({"ChooseDevelopedPlan", {force, newPlan}});
        return Take(planAnswers, kPlanChoiceClosing);
    }

private:
    static int Take(std::deque<int>& queue, int otherwise) {
        if (queue.empty()) return otherwise;
        const int a = queue.front();
        queue.pop_front();
        return a;
    }
};

// The service in use (the headless one until another is installed).
ICommandDialogService& GetCommandDialogService();
// Installs a service (null: back to headless); returns the previous one, or
// null when that was the headless one.
ICommandDialogService* SetCommandDialogService(ICommandDialogService* service);
