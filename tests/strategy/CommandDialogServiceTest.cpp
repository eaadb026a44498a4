// The recruitment dialog seam: the headless answer, the scripted answers and
// their record, and what each form returns.
#include <gtest/gtest.h>

#include "strategy/CommandDialogService.h"

namespace {

RecruitmentDialogRecord Record() { return {3, 250, 17, "city-a", "city-b"}; }

class CommandDialogSeam : public ::testing::Test {
protected:
    void TearDown() override { SetCommandDialogService(old); }
    ICommandDialogService* old = SetCommandDialogService(nullptr);
};

TEST_F(CommandDialogSeam, WithoutAPlayerTheOfficerIsLeft) {
    RecruitmentDialogRecord record = Record();
    EXPECT_EQ(RunRecruitmentDialog(record, RecruitmentDialogForm::Choice), 0);
    EXPECT_EQ(record.officer, -1);
    EXPECT_EQ(record.recruiter, 3);
    // The notice form only tells: 1, and the officer stays.
    record = Record();
    EXPECT_EQ(RunRecruitmentDialog(record, RecruitmentDialogForm::Notice), 1);
    EXPECT_EQ(record.officer, 250);
}

TEST_F(CommandDialogSeam, ScriptedAnswersAreTakenInTurnAndEveryCallIsRecorded) {
    CScriptedCommandDialogService scripted;
    scripted.answers = {1, 0, 7, 0};
    SetCommandDialogService(&scripted);
    struct Case {
        RecruitmentDialogForm form;
        int result;
        int32_t officerAfter;
    };
    const Case cases[] = {
        {RecruitmentDialogForm::Choice, 1, 250},  // take
        {RecruitmentDialogForm::Choice, 0, -1},   // leave
        {RecruitmentDialogForm::Choice, 1, 250},  // any other answer takes
        {RecruitmentDialogForm::Notice, 1, 250},  // a notice ignores the answer
        {RecruitmentDialogForm::Choice, 0, -1},   // the queue is empty: the default
    };
    for (const Case& c : cases) {
        RecruitmentDialogRecord record = Record();
        EXPECT_EQ(RunRecruitmentDialog(record, c.form), c.result);
        EXPECT_EQ(record.officer, c.officerAfter);
    }
    ASSERT_EQ(scripted.calls.size(), 5u);
    EXPECT_EQ(scripted.calls[3].form, RecruitmentDialogForm::Notice);
    for (const auto& call : scripted.calls) {
        EXPECT_EQ(call.record.recruiter, 3);
        EXPECT_EQ(call.record.officer, 250);  // as the dialog was shown
        EXPECT_EQ(call.record.facility, 17);
        EXPECT_EQ(call.record.recruiterCity, "city-a");
        EXPECT_EQ(call.record.officerCity, "city-b");
    }
    EXPECT_EQ(&GetCommandDialogService(), &scripted);
    SetCommandDialogService(nullptr);
    EXPECT_NE(&GetCommandDialogService(), &scripted);
}

}  // namespace
