#include "ui/info/InfoSeams.h"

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

InfoListSelectionRunner SetInfoListSelectionRunner(InfoListSelectionRunner runner) {
    InfoListSelectionRunner previous = g_runner;
    g_runner = runner;
    return previous;
}

int32_t RunInfoListSelection(const ListSelectionArgs& args) {
    return g_runner ? g_runner(args) : RunListSelection(args);
}
