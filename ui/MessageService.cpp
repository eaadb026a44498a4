/*
 * Forwards the message calls to the installed service, with the headless one standing in while the
 * pointer is null. Each call looks the service up again, so a swap takes effect at once, even
 * between opening and closing a rule message.
 */
#include "ui/MessageService.h"

namespace {
CHeadlessMessageService g_headlessMessages;
// Not owned: an installed service must stay alive until another, or null, replaces it.
IMessageService* g_messages = nullptr;
}  // namespace

IMessageService& GetMessageService() { return g_messages ? *g_messages : g_headlessMessages; }

// Handing the returned pointer back restores the earlier state, null included, so temporary
// installs can nest when undone in reverse order.
IMessageService* SetMessageService(IMessageService* service) {
    IMessageService* old = g_messages;
    g_messages = service;
    return old;
}

void ShowMessage(const char* text, int wait, int durationMs) { GetMessageService().ShowMessage(text, wait, durationMs); }
void ShowMessageBySpeaker(const char* text, const CPerson* officer) {
    GetMessageService().ShowMessageBySpeaker(text, officer);
}
void ShowMessageByPersonId(int officerId, const char* text) { GetMessageService().ShowMessageByPersonId(officerId, text); }
int AskYesNo(const char* text) { return GetMessageService().AskYesNo(text); }
void ShowMessageWithPicture(int picture, const char* text) {
    GetMessageService().ShowMessageWithPicture(picture, text);
}
int AskYesNoBySpeaker(const char* text, const CPerson* officer) {
    return GetMessageService().AskYesNoBySpeaker(text, officer);
}
void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                        int durationMs) {
    GetMessageService().SayInMessageWindow(officer, variant, name, text, wait, durationMs);
}
void OpenRuleMessage() { GetMessageService().OpenRuleMessage(); }
void SayRuleMessage(int number, const char* text, const CPerson* advisor) {
    GetMessageService().SayRuleMessage(number, text, advisor);
}
void CloseRuleMessage() { GetMessageService().CloseRuleMessage(); }
// With the headless service the result is 0, which is also a real choice, so callers cannot tell
// the two apart.
int AskTwoChoices(const char* text, const char* first, const char* second) {
    return GetMessageService().AskTwoChoices(text, first, second);
}
void ShowNoticeWindow(const char* text) { GetMessageService().ShowNoticeWindow(text); }
