/*
 * Keeps one program-wide pointer to the installed text source, null at first and never deleted
 * here.
 */
#include "rules/sorting/ColumnTexts.h"

namespace {
IColumnTextSource* g_source = nullptr;
}  // namespace

IColumnTextSource* SetColumnTextSource(IColumnTextSource* source) {
    IColumnTextSource* previous = g_source;
    g_source = source;
    return previous;
}

IColumnTextSource* GetColumnTextSource() { return g_source; }
