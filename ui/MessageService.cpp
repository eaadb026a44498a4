#include "ui/MessageService.h"

namespace {
CHeadlessMessageService g_headless;
IMessageService* g_service = nullptr;
}  // namespace

IMessageService& GetMessageService() { return g_service ? *g_service : g_headless; }

IMessageService* SetMessageService(IMessageService* service) {
    IMessageService* old = g_service;
    g_service = service;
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
