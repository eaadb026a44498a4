// Small formatters and frame hooks that several strategy tests share.
#pragma once

#include <cstdlib>
#include <string>

#include "rules/core/RuleRequest.h"
#include "strategy/commands/CommandReason.h"

// A frame hook that never asks to stop.
inline int NoFrame() { return 0; }

// The message id of a refusal whose text is the bare id (FormatId below).
inline int ReasonId(const CommandReason& reason) { return std::atoi(reason.text.data()); }

// Rule requests as their bare message id: "123".
inline std::string FormatId(const RuleRequest& r) { return std::to_string(r.messageId); }

// Rule requests as "message 123".
inline std::string FormatMessageText(const RuleRequest& r) { return "message " + std::to_string(r.messageId); }
