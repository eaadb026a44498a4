#include "strategy/CommandDialogService.h"

namespace {
CHeadlessCommandDialogService g_headless;
ICommandDialogService* g_service = nullptr;
}  // namespace

ICommandDialogService& GetCommandDialogService() { return g_service ? *g_service : g_headless; }

ICommandDialogService* SetCommandDialogService(ICommandDialogService* service) {
    ICommandDialogService* old = g_service;
    g_service = service;
    return old;
}
