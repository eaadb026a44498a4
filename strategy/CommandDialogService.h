// The dialogs the turn and the AI's orders open for the player while a
// command is carried out. The recruitment dialog: an officer's recruitment
// succeeded and the player takes the new officer or leaves him (the choice
// form), or only hears of it (the notice form, also at the month end); a step of the
// player's turn may offer an officer whom the player cannot refuse by a right click (the
// turn offer). The plan choice: a fourth
// secret plan was developed and the player names the plan to give up. The
// program's dialog plugs in behind ICommandDialogService; without one the
// headless answer applies.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct RecruitmentDialogRecord {
    int32_t recruiter = -1;
    int32_t officer = -1;  // the recruited officer; -1 once the player leaves him
    int32_t facility = -1;
    std::string recruiterCity;  // Shift-JIS city names shown in the dialog
    std::string officerCity;
    int32_t extra = -1;  // passed through the dialog unchanged
};

enum class RecruitmentDialogForm : int32_t { Choice = 0, Notice = 1, MonthEndNotice = 2, TurnOffer = 3 };
// The notice forms tell of a recruitment; the player takes nothing there.
inline bool IsRecruitmentNotice(RecruitmentDialogForm form) {
    return form == RecruitmentDialogForm::Notice || form == RecruitmentDialogForm::MonthEndNotice;
}

// Answers of the plan choice besides a plan id 0-59.
inline constexpr int kPlanChoiceCancelled = -1;
inline constexpr int kPlanChoiceClosing = -2;

class ICommandDialogService {
public:
    virtual ~ICommandDialogService() = default;
    // Non-zero: take him (choice) or close (notice).
    virtual int RunRecruitmentDialog(const RecruitmentDialogRecord& record, RecruitmentDialogForm form) = 0;
    // The plan to give up (0-59; the new plan itself discards it),
    // kPlanChoiceCancelled, or kPlanChoiceClosing when the program is closing.
    virtual int ChooseDevelopedPlan(int32_t force, int32_t newPlan) = 0;
};

// No player to ask: every recruited officer is left, and a fourth plan is dropped.
class CHeadlessCommandDialogService final : public ICommandDialogService {
public:
    int RunRecruitmentDialog(const RecruitmentDialogRecord&, RecruitmentDialogForm) override { return 0; }
    int ChooseDevelopedPlan(int32_t, int32_t newPlan) override { return newPlan; }
};

// Answers from a queue (then defaultAnswer) and records every call. The plan
// choice answers from its own queue, then "closing" (so no loop waits on an
// answer that never comes).
class CScriptedCommandDialogService final : public ICommandDialogService {
public:
    struct Call {
        RecruitmentDialogForm form;
        RecruitmentDialogRecord record;
    };
    std::deque<int> answers;
    int defaultAnswer = 0;
    std::vector<Call> calls;

    int RunRecruitmentDialog(const RecruitmentDialogRecord& record, RecruitmentDialogForm form) override {
        calls.push_back({form, record});
        if (answers.empty()) return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    struct PlanCall {
        int32_t force;
        int32_t newPlan;
    };
    std::deque<int> planAnswers;
    std::vector<PlanCall> planCalls;

    int ChooseDevelopedPlan(int32_t force, int32_t newPlan) override {
        planCalls.push_back({force, newPlan});
        if (planAnswers.empty()) return kPlanChoiceClosing;
        const int answer = planAnswers.front();
        planAnswers.pop_front();
        return answer;
    }
};

// The service in use; the headless one when none is installed.
ICommandDialogService& GetCommandDialogService();
// Returns the previous service (null when none was installed).
ICommandDialogService* SetCommandDialogService(ICommandDialogService* service);

// Runs the dialog. The choice form and the turn offer return 1 when the player takes
// the officer, else 0 and clear the record's officer; the notice forms return 1.
int RunRecruitmentDialog(RecruitmentDialogRecord& record, RecruitmentDialogForm form);
