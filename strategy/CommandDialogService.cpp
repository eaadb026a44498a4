/*
 * Routes the recruitment dialog to the installed service and reduces its answer to 1 or 0. The
 * service pointer isn't owned here, so an installed service must stay alive until it is replaced.
 */
#include "strategy/CommandDialogService.h"

namespace {
ICommandDialogService* g_service = nullptr;
}  // namespace

ICommandDialogService& GetCommandDialogService() {
    static CHeadlessCommandDialogService headless;
    return g_service ? *g_service : headless;
}

ICommandDialogService* SetCommandDialogService(ICommandDialogService* service) {
    ICommandDialogService* old = g_service;
    g_service = service;
    return old;
}

int RunRecruitmentDialog(RecruitmentDialogRecord& record, RecruitmentDialogForm form) {
    const int answer = GetCommandDialogService().RunRecruitmentDialog(record, form);
    // Notices ignore the answer, so the headless 0 doesn't clear the officer here.
    if (IsRecruitmentNotice(form)) return 1;
    if (answer != 0) return 1;
    record.officer = -1;
    return 0;
}
