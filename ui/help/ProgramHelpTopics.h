// The help topics the program's screens open (their dialogs' help buttons and help
// commands). Each has a text of the project's in data-src/messages/help.txt; a test walks
// this table. A screen that opens a new topic adds it here.
#pragma once

#include <cstdint>
#include <span>

std::span<const int32_t> ProgramHelpTopics();
