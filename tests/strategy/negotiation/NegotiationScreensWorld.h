// The world of the negotiation screen tests: the tribe world of the diplomacy tests (two
// forces, the six tribes, force 0 the player's) on the headless widget harness at a
// chosen display size with the sample data's pictures, the window form of the
// negotiation interface installed, plain prices for every tribe deal, and helpers that
// open a dialog as its runner does without the modal wait.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"
#include "tests/ui/WidgetHarness.h"
#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/negotiation/NegotiationPictures.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// The headless window, display and virtual clock of the widget tests, held by a world test.
class NegotiationWidgets final : public WidgetHarness {
public:
    NegotiationWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::ClickNow;
    using WidgetHarness::KeyIn;
    using WidgetHarness::KeyNow;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Pixel;
    using WidgetHarness::Step;
    using WidgetHarness::SetFrameBudget;
    CVexorDisplayManager& Display() { return display_; }
};

class NegotiationScreensWorld : public DiplomacyWorld {
protected:
    void SetUp() override { SetUpAt(1024, 576); }
    void SetUpAt(int32_t w, int32_t h) {
        widgets = std::make_unique<NegotiationWidgets>(w, h);
        DiplomacyWorld::SetUp();
        ASSERT_TRUE(folder.Start(Resources()));
        widgets->Display().SetTopView(&root);
        root.SetRect({0, 0, w, h});
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        window = std::make_unique<CWindowNegotiationPlayerUi>(*db);
        SetNegotiationPlayerUi(window.get());
        envoy = OfficerOf(0);
        ASSERT_GE(envoy, 0);
        PlainTribe();
    }
    // Plain bands: every deal has a price and an amount; the tribe may be called, its area
    // spans the world, force 1 holds a city on force 0's border, and the two forces are at war.
    void PlainTribe() {
        PlainDealBands();
        SetParam(1020, 100);
        Tribe(kTribe).Set(ForeignerField::callBlocked, 0);
        Tribe(kTribe).Set(ForeignerField::requiredValue, 0);
        for (int c = 0; c < 6; ++c) Tribe(kTribe).Set(ForeignerField::cityFlags, 1, c);
        // Force 1 holds a city on force 0's border: a city the tribe may raid.
        for (int c = 0; c < 6; ++c)
            if (City(c).GetForceId() < 0 && City(c).BordersForce(0)) {
                City(c).Set(CityField::district, Person(Ruler(1)).Get(PersonField::district));
                db->RelinkGameData();
                break;
            }
        for (int f : {0, 1}) {
            Force(f).SetAllianceMonths(0, 1 - f);
            Force(f).SetCeasefireMonths(0, 1 - f);
        }
    }
    void TearDown() override {
        window.reset();
        DestroyWorkSurfaces();
        DiplomacyWorld::TearDown();
    }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = [] {
            std::map<int32_t, restools::Bytes> all = restools::MakeSampleResources();
            // The two backdrops, as the sample data holds them.
            const restools::TextureOptions bgr{600, true, vxfmt::kTexFormatBgr888};
            for (const auto& [id, tribe] : {std::pair<int32_t, bool>{restools::kNegotiationHallBackdrop, false},
                                            {restools::kNegotiationCampBackdrop, true}}) {
                const VxPoint size = NegotiationBackdropSize(id);
                const restools::Image picture =
                    restools::DrawNegotiationBackdrop(static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), tribe);
                all[id] = restools::BuildTextureContainer(std::span<const restools::Image>(&picture, 1), bgr);
            }
            return all;
        }();
        return r;
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void Click(const VxRect& r) {
        const VxPoint c = Centre(r);
        widgets->ClickNow(c.x, c.y);
        widgets->Step(2);
    }
    CDistrict& EnvoyDistrict() { return District(Person(envoy).Get(PersonField::district)); }
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question || e.kind == CRecordingMessageService::Kind::SpeakerQuestion)
                out.push_back(e.text.substr(0, e.text.find(' ')));
        return out;
    }
    // Opens the tribe dialog as its runner does, without the modal wait.
    void OpenTribeDialog(CForeignerGaikouKousyouCmdDialog& d) {
        PrepareForeignTribeDialog(d, envoy, kTribe);
        d.Open();
        widgets->Step(2);
    }
    // Opens the force dialog on a step as its runner does, without the modal wait, and lets
    // `frames` frames pass.
    void OpenForceDialog(CGaikouKousyouCmdDialog& d, const NegotiationProposal& p, int32_t frames = 8) {
        CommandDialogShape shape;
        shape.width = kForceNegotiationDialogSize.x;
        shape.height = kForceNegotiationDialogSize.y;
        shape.screenId = NegotiationStepScreenId(p);
        shape.helpTopic = kNegotiationHelpTopic;
        SetUpCommandDialog(d, shape, nullptr, nullptr, kForceNegotiationClientId);
        d.SetButtonKindsForMode(p.mode);
        d.SetParties(p);
        d.Open();
        if (frames > 0) widgets->Step(frames);
    }
    // The step the engine hands the dialog: the player's envoy at force 1.
    NegotiationProposal Step(int32_t mode) {
        NegotiationProposal p;
        p.replyFlag = mode == 1 || mode == 3 ? 1 : 0;
        p.envoy = envoy;
        p.targetForce = 1;
        p.attempts = 1;
        p.mode = mode;
        return p;
    }

    // A step with its terms: the request (kind, value) and the demand; the offer as given.
    NegotiationProposal Step(int32_t mode, int32_t contentKind, int32_t contentValue, int32_t demandKind = 0,
                             int32_t demandValue = 0, int32_t offerKind = 0, int32_t offerValue = 0) {
        NegotiationProposal p = Step(mode);
        p.contentKind = contentKind;
        p.contentValue = contentValue;
        p.demandKind = demandKind;
        p.demandValue = demandValue;
        p.offerKind = offerKind;
        p.offerValue = offerValue;
        return p;
    }

    static constexpr int32_t kTribe = 2;
    std::unique_ptr<NegotiationWidgets> widgets;
    CView root{{0, 0, 1024, 576}, 0, nullptr, nullptr};
    ResourceFolder folder;
    std::unique_ptr<CWindowNegotiationPlayerUi> window;
    int32_t envoy = -1;
};
