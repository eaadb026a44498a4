/*
 * Sends each list selection to the installed service, or to the headless one, which cancels it,
 * while the pointer is null.
 */
#include "ui/ListSelection.h"

namespace {
CHeadlessListSelectionService g_headlessListSelection;
IListSelectionService* g_listSelection = nullptr;
}  // namespace

IListSelectionService& GetListSelectionService() { return g_listSelection ? *g_listSelection : g_headlessListSelection; }

// Nothing here deletes either service, so the installer keeps ownership.
IListSelectionService* SetListSelectionService(IListSelectionService* service) {
    IListSelectionService* old = g_listSelection;
    g_listSelection = service;
    return old;
}

int RunListSelection(const ListSelectionRequest& request) { return GetListSelectionService().Run(request); }
