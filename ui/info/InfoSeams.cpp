/*
 * Keeps three replaceable globals, two interface pointers and one function pointer, each null at
 * the start. Every setter returns the pointer it replaces, so a caller can put the former one
 * back, and nothing here deletes what was installed. RunInfoListSelection goes to the installed
 * runner, or to RunListSelection when there is none.
 */
#include "ui/info/InfoSeams.h"

#include "frame/system/Log.h"
#include "lists/selection/ListSelectionEngine.h"

namespace {

IInfoRegionalMap* g_map = nullptr;
IBattlefieldViewer* g_viewer = nullptr;
InfoListSelectionRunner g_runner = nullptr;

}  // namespace

IInfoRegionalMap* SetInfoRegionalMap(IInfoRegionalMap* map) {
    IInfoRegionalMap* previous = g_map;
    g_map = map;
    return previous;
}
IInfoRegionalMap* GetInfoRegionalMap() { return g_map; }

IBattlefieldViewer* SetBattlefieldViewer(IBattlefieldViewer* viewer) {
    IBattlefieldViewer* previous = g_viewer;
    g_viewer = viewer;
    return previous;
}
IBattlefieldViewer* GetBattlefieldViewer() { return g_viewer; }

void LogMissingInfoSeam(InfoSeam seam) {
    static bool logged[2] = {false, false};
    const int i = seam == InfoSeam::RegionalMap ? 0 : 1;
    // The flags are static, so they outlive the window: UpdateButtons asks for each map button at
    // every opening, yet the log gets one line.
    if (logged[i]) return;
    logged[i] = true;
    GetErrLog().Write(i == 0 ? "information window: no regional map yet; its map buttons are disabled\n"
                             : "battlefield choice: no viewing scene yet; its battlefield buttons are disabled\n");
}

InfoListSelectionRunner SetInfoListSelectionRunner(InfoListSelectionRunner runner) {
    InfoListSelectionRunner previous = g_runner;
    g_runner = runner;
    return previous;
}

int32_t RunInfoListSelection(const ListSelectionArgs& args) {
    return g_runner ? g_runner(args) : RunListSelection(args);
}
