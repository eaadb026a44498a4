// The part of a scripted person that every walk into the game shares: clicks through the
// headless backend's input queue, and the program's waits a person answers without a plan:
// a question (yes or no from his queue of answers, else no), an event's choice of two (the
// second), a waiting text (clicked away), an event scene's texts and its result window.
#pragma once

#include <deque>

#include "events/scene/ResultWindow.h"
#include "events/scene/SkipView.h"
#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"

namespace programwalk {

class ScriptedPerson {
public:
    // Clicks that fell outside the display (a person cannot make them), in this process.
    static int& OffDisplayClicks() {
        static int count = 0;
        return count;
    }
    static void ClickAt(VxPoint p) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!video) return;
        if (const CVexorDisplayManager* d = GetDisplayManager(); d && (p.x < 0 || p.y < 0 || p.x >= d->Width() || p.y >= d->Height()))
            ++OffDisplayClicks();
        const uint32_t now = platform::NowMs();
        platform::Event e;
        e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
        video->InjectEventAt(now, e);
        e.type = platform::EventType::MouseDown, e.button = platform::MouseButton::Left;
        video->InjectEventAt(now, e);
        e.type = platform::EventType::MouseUp;
        video->InjectEventAt(now + 48, e);
    }
    static void Click(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        ClickAt({r.x + r.w / 2, r.y + r.h / 2});
    }
    template <class T>
    static T* FindIn(CView* v) {
        for (; v; v = v->NextSibling()) {
            if (T* t = dynamic_cast<T*>(v); t && v->IsShown()) return t;
            if (T* t = FindIn<T>(v->FirstChild())) return t;
        }
        return nullptr;
    }
    // The shown view of type T the person sees: the modal view or one of its parents, else
    // the first shown one under the modal view, the active window or the top view.
    template <class T>
    static T* FindShown() {
        CVexorDisplayManager* d = GetDisplayManager();
        if (!d) return nullptr;
        for (CView* v = d->ModalView(); v; v = v->Parent())
            if (T* t = dynamic_cast<T*>(v)) return t;
        for (CView* start : {d->ModalView(), d->ActiveWindow(), d->TopView()})
            if (start)
                if (T* t = FindIn<T>(start->FirstChild())) return t;
        return nullptr;
    }
    static CYNWindow* OpenQuestion() {
        CVexorDisplayManager* d = GetDisplayManager();
        if (!d) return nullptr;
        for (CView* v = d->ModalView(); v; v = v->Parent())
            if (auto* q = dynamic_cast<CYNWindow*>(v)) return q;
        for (CView* start : {d->ModalView(), d->ActiveWindow()})
            if (start)
                if (auto* q = FindIn<CYNWindow>(start->FirstChild())) return q;
        return nullptr;
    }
    static bool MessageWaits() {
        const CMesWin* m = GetMessageWindow();
        return m && m->IsWaitingForClick();
    }

    // One frame's answer to whatever waits for the person; true when it acted (or must let
    // the program go on before the next action).
    bool AnswerWaits() {
        if (pause_ > 0) {
            --pause_;
            return true;
        }
        if (CYNWindow* q = OpenQuestion()) {
            if (!q->YesButton().IsShown()) return true;
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            Click(yes ? static_cast<CView&>(q->YesButton()) : q->NoButton());
            return Acted();
        }
        if (CMesWin* m = GetMessageWindow(); m && m->ChoiceButton(1).IsShown()) {
            Click(m->ChoiceButton(1));
            return Acted();
        }
        if (MessageWaits()) {
            Click(*GetMessageWindow());
            return Acted();
        }
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        if (auto* scene = dynamic_cast<CEventSoleWindow*>(modal)) {
            if (scene->PassesInput()) ClickAt({320, 240});
            return Acted();
        }
        if (auto* result = dynamic_cast<CEvResultWin*>(modal)) {
            if (++resultSettle_ < 40 || !result->OkButton().IsShown()) return true;
            resultSettle_ = 0;
            Click(result->OkButton());
            return Acted();
        }
        return false;
    }

    std::deque<bool> answers;  // his answers to the questions, in order (then no)

private:
    bool Acted() {
        pause_ = 8;
        return true;
    }
    int pause_ = 0;
    int resultSettle_ = 0;
};

}  // namespace programwalk
