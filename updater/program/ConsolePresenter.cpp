/*
 * Prints the dialog's view as plain lines by comparing each new view with the last one, which Show
 * keeps for that purpose. Message and Ask write to the error stream and flush at once, so the text
 * is out before the program goes on or waits for input.
 */
#include "updater/program/ConsolePresenter.h"

#include <cstring>

#include "platform/TextCodec.h"
#include "updater/program/Strings.h"

namespace renovix {

namespace {
// Package texts are Shift-JIS: converted, with control bytes shown as "?".
std::string Printable(const std::string& sjis) {
    // Shift-JIS second bytes start at 0x40, so replacing single bytes below 0x20 cannot split a
    // two-byte character. A line feed or escape byte in a name becomes "?".
    std::string clean;
    for (char c : sjis) clean.push_back((static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c);
    std::string out;
    return platform::TrySjisToUtf8(clean, out) ? out : clean;
}
}  // namespace

ConsolePresenter::ConsolePresenter(std::FILE* out, std::FILE* err, int answer, bool terminal)
    : out_(out), err_(err), answer_(answer), terminal_(terminal) {}

void ConsolePresenter::Show(const DialogView& v) {
    if (first_ || v.status != last_.status) std::fprintf(out_, "%s\n", v.status.c_str());
    if (v.overallShown && (first_ || v.overallText != last_.overallText) && !v.overallText.empty())
        std::fprintf(out_, "  %s\n", v.overallText.c_str());
    if (v.fileShown && (first_ || v.file != last_.file || v.fileText != last_.fileText) && !v.file.empty())
        std::fprintf(out_, "  %s %s\n", Printable(v.file).c_str(), v.fileText.c_str());
    std::fflush(out_);
    last_ = v;
    first_ = false;
}

void ConsolePresenter::Message(const std::string& text, bool error) {
    std::fprintf(err_, "%s%s\n", error ? "error: " : "", NormaliseLineEnds(text).c_str());
    std::fflush(err_);
}

bool ConsolePresenter::Ask(const std::string& text, const std::string& caption) {
    std::fprintf(err_, "%s%s%s [y/n]\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    std::fflush(err_);
    if (answer_ >= 0) {
        std::fprintf(err_, "%s\n", answer_ ? "y" : "n");
        return answer_ == 1;
    }
    if (!terminal_) return false;
    char line[32];
    // End of input counts as No, and only the first character matters: "yes" is a yes, " y" is
    // not.
    if (std::fgets(line, sizeof line, stdin) == nullptr) return false;
    return line[0] == 'y' || line[0] == 'Y';
}

}  // namespace renovix
