/*
 * Prepares the data an event script runs on and provides two scenes for it to talk to. Trigger
 * records are filled by kind, and their words reach scripts partly through direct reads and partly
 * through LoadTriggerVariables, which copies them into numbered variables. One scene turns lines
 * and questions into plain message calls; the other logs its calls and answers questions from a
 * prepared queue.
 */
#include "events/script/ScriptState.h"

#include <algorithm>
#include <cstring>

#include "events/script/EventScene.h"
#include "ui/MessageService.h"

// Words 0 to 19 all get a value, so the functions for single kinds call this first and then set
// only what differs.
void InitTriggerRecord(TriggerRecord& r) {
    r.w[0] = 255;
    for (int i = 1; i <= 5; ++i) r.w[static_cast<std::size_t>(i)] = -1;
    for (int i = 6; i <= 14; ++i) r.w[static_cast<std::size_t>(i)] = 0;
    r.w[15] = -1;
    r.w[16] = 3;
    r.w[17] = 4;
    r.w[18] = 2;
    r.w[19] = 2;
}
void InitTriggerRecordKind(TriggerRecord& r, int32_t kind) {
    InitTriggerRecord(r);
    r.w[0] = kind;
}
// Scripts read force as variable 9 and rank as variable 8; step arrives in variable 25 through
// LoadTriggerVariables.
void InitTriggerRecordKind8(TriggerRecord& r, int32_t force, int32_t rank, int32_t step) {
    InitTriggerRecordKind(r, 8);
    r.w[4] = force;
    r.w[5] = rank;
    r.w[14] = step;
}
// Here record is variable 9, officer is variable 10 and value arrives in variable 25.
void InitTriggerRecordKind9(TriggerRecord& r, int32_t record, int32_t officer, int32_t value) {
    InitTriggerRecordKind(r, 9);
    r.w[4] = record;
    r.w[1] = officer;
    r.w[14] = value;
}

// Of the variables only the local ones are cleared; the others keep their values, and so does the
// trigger record.
void ResetScriptState(ScriptState& s) {
    s.working.count = 0;
    s.working.cursor = -1;
    for (auto& reg : s.registers) reg[0] = 0;
    ClearLocalVariables(s);
    s.coalitionTarget = -1;
    s.members.fill(0);
}
// The end is exclusive, so this clears variables 26 to 34.
void ClearLocalVariables(ScriptState& s) { std::fill(s.vars.begin() + 26, s.vars.begin() + 35, 0); }
void LoadTriggerVariables(ScriptState& s) {
    // Trigger words 6 to 14 become variables 17 to 25, so the record has to be filled before this
    // call.
    for (int i = 0; i < 9; ++i) s.vars[static_cast<std::size_t>(17 + i)] = s.trigger.w[static_cast<std::size_t>(6 + i)];
}

std::string_view GetStringRegister(const ScriptState& s, int n) {
    if (n < 0 || n > 9) return {};
    const auto& r = s.registers[static_cast<std::size_t>(n)];
    // The view points into the register itself, so a later write to that register changes what it
    // shows.
    return {r.data(), strnlen(r.data(), r.size())};
}
void SetStringRegister(ScriptState& s, int n, std::string_view text) {
    if (n < 0 || n > 9) return;
    auto& r = s.registers[static_cast<std::size_t>(n)];
    // One byte is kept for the end mark; longer text is cut.
    const std::size_t len = std::min(text.size(), r.size() - 1);
    std::memcpy(r.data(), text.data(), len);
    r[len] = 0;
}

void EventResultList::Add(std::string_view text) {
    // Lines past the capacity are dropped without notice.
    if (count_ >= kLines) return;
    lines_[static_cast<std::size_t>(count_++)] = std::string(text.substr(0, 255));
}

// --- scenes ---------------------------------------------------------------------

void CNullEventScene::ShowLine(int op, int mode, int speaker, int, std::string_view, std::string_view text) {
    const std::string t(text);
    // Only these two commands, with a speaker id from 0 to 1499, name a person; other lines become
    // a plain message.
    if ((op == 17 || op == 103) && speaker >= 0 && speaker < 1500) ShowMessageByPersonId(speaker, t.c_str());
    else ShowMessage(t.c_str(), mode == 0 ? 1 : 0, 0);
}
int CNullEventScene::AskLine(int, int, std::string_view text) { return AskYesNo(std::string(text).c_str()); }
int CNullEventScene::AskChoice(std::span<const std::string>) { return 0; }
void CNullEventScene::ShowChoiceText(std::string_view text) { ShowMessage(std::string(text).c_str(), 1, 0); }

std::vector<std::string> CRecordingEventScene::Texts() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (!c.text.empty()) out.push_back(c.text);
    return out;
}
int CRecordingEventScene::Count(std::string_view name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}
// Yes/no questions and choices draw on the same queue in the order they are asked; once it is
// empty, the answer is 0.
int CRecordingEventScene::Answer() {
    if (answers.empty()) return 0;
    const int a = answers.front();
    answers.pop_front();
    return a;
}
void CRecordingEventScene::ShowResults(std::string_view title, std::span<const std::string> lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    Log("ShowResults", 0, {static_cast<int32_t>(lines.size())}, std::string(title) + "|" + all);
}
void CRecordingEventScene::ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) {
    Log("ShowLine", op, {mode, speaker, listener}, std::string(name) + std::string(text));
}
int CRecordingEventScene::AskLine(int op, int speaker, std::string_view text) {
    Log("AskLine", op, {speaker}, std::string(text));
    return Answer();
}
int CRecordingEventScene::AskChoice(std::span<const std::string> texts) {
    std::string all;
    for (const std::string& t : texts) all += t + "|";
    // The call brings no opcode, so 20 is logged. Texts a and b are joined as a|b|.
    Log("AskChoice", 20, {static_cast<int32_t>(texts.size())}, all);
    return Answer();
}
