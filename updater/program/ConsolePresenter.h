// The dialog in a terminal: status and percentages on standard output, one
// line per change of a shown value; messages on standard error; questions
// answered by --answer, else from a terminal ("y"/"n"), else No.
#pragma once

#include <cstdio>

#include "updater/program/UpdaterDialog.h"

namespace renovix {

class ConsolePresenter : public IDialogPresenter {
public:
    // answer: 1 yes, 0 no, -1 ask the terminal when there is one.
    ConsolePresenter(std::FILE* out, std::FILE* err, int answer, bool terminal);
    void Show(const DialogView& view) override;
    void Message(const std::string& text, bool error) override;
    bool Ask(const std::string& text, const std::string& caption) override;
    // A fixed answer (--answer), or no terminal to ask: no one answers.
    bool AnswersUnattended() const override { return answer_ >= 0 || !terminal_; }

private:
    std::FILE* out_;
    std::FILE* err_;
    int answer_;
    bool terminal_;
    DialogView last_;
    bool first_ = true;
};

}  // namespace renovix
