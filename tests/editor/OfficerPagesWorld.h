// The world of the officer edit page tests: the headless widget harness with the sample data's
// pictures, a small world whose officers the pages edit, a recording message service whose
// questions the test answers, and a host view under which a page is built: it records the
// control ids of the clicks that reach it, as the edit dialog reads them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// The host of a page: the clicks that passed through the page.
class PageHost : public CView {
public:
    using CView::CView;
    void OnEvent(const ViewNotification& n) override {
        if (n.Is(ViewNotify::Click)) clicks.push_back(n.id);
    }
    bool Saw(int32_t id) const {
        for (int32_t c : clicks)
            if (c == id) return true;
        return false;
    }
    std::vector<int32_t> clicks;
};

class OfficerPagesWorld : public WidgetHarness {
protected:

    OfficerPagesWorld() : root({0, 0, kW, kH}, 0, nullptr, nullptr), host({0, 0, kW, kH}, 10, &root, nullptr) {}

    void SetUp() override {
        InstallGameRules();
        CWorldBuilder(SmallWorldOptions(8, 3)).Build(*db);
        db->ResetGameData();
        ASSERT_TRUE(folder.Start(PageResources()));
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        oldMessages = SetMessageService(&messages);
    }
    void TearDown() override {
        SetMessageService(oldMessages);
        DestroyWorkSurfaces();
    }

    // The resources the case's folder holds: the sample data's unless a case needs others.
    virtual const std::map<int32_t, restools::Bytes>& PageResources() { return Resources(); }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    CPerson& Person(int32_t id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // A click on the middle of a view, and two frames for it to be handled.
    void Click(const CView& v) {
        const VxPoint c = Centre(v.GetAbsoluteRect());
        ClickNow(c.x, c.y);
        Step(2);
    }
    // The page's rectangle centred on the display.
    static VxRect Centred(VxPoint size) { return {(kW - size.x) / 2, (kH - size.y) / 2, size.x, size.y}; }
    // Shows a built page as its host does when it turns to it.
    void Show(CView& page) {
        page.SetVisible(true);
        page.AttachSprites();
        Step(2);
    }

    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    CRuleHookScope hookScope;
    ResourceFolder folder;
    CRecordingMessageService messages;
    IMessageService* oldMessages = nullptr;
    CView root;
    PageHost host;
};
