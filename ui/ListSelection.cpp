#include "ui/ListSelection.h"

namespace {
CHeadlessListSelectionService g_headless;
IListSelectionService* g_service = nullptr;
}  // namespace

IListSelectionService& GetListSelectionService() { return g_service ? *g_service : g_headless; }

IListSelectionService* SetListSelectionService(IListSelectionService* service) {
    IListSelectionService* old = g_service;
    g_service = service;
    return old;
}

int RunListSelection(const ListSelectionRequest& request) { return GetListSelectionService().Run(request); }
