/*
 * Turns a training's lessons or an expedition stage's gains into a list of rows and reveals them
 * with a timed animation. Create builds the row data and the sprites up front, with the late parts
 * hidden; OnFrame then advances one clock and hands it to StepTraining or StepStage, as stage_
 * says. Limits are measured from Create and not from the start of a state. Each change of state
 * sets firstTick_ again, so that the next state's opening runs once. Finish drives the same steps
 * with large ticks, and Release undoes Create.
 */
#include "strategy/talent/screens/TrainingResultView.h"

#include <algorithm>
#include <cstdio>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/resources/ImageSet.h"
#include "sound/SoundService.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/screens/ResultScreenParts.h"

namespace {

using namespace talentscreen;

constexpr int32_t kResultImageSet = 188;
constexpr int32_t kTrainingBarImage = 3446;
constexpr int32_t kStageBarImage = 3447;
constexpr int32_t kSuccessMarkImage = 3448;
constexpr int32_t kStageTitleImage = 3449;
// These are parameter numbers and not the limits themselves; StageResultRows looks up the values.
constexpr int32_t kRiseSmallBelowParam = 559;
constexpr int32_t kRiseLargeAboveParam = 560;
constexpr int kRevealSound = 33;
constexpr int kSweepSound = 34;
// Lesson kinds 0-3 name these abilities.
constexpr const char* kLessonAbility[4] = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x90\xAD\x8E\xA1",
                                           "\x92\x6D\x97\xCD"};
constexpr int32_t kOutcomeStyle[2] = {1, 2};  // failure, success
constexpr VxPoint kMarkSize{48, 32};
constexpr int32_t kBarWidth = 244;
constexpr int32_t kTrainingTop = 40;
constexpr int32_t kStageTop = 112;
constexpr int32_t kRowHeight = 28;
// Row r starts at 1600 + 240 * r ms, so the fourth row starts at 2320. Its outcome is fully shown
// by about 2650, well before the sweep state ends at 3600. A longer delay or more rows must keep
// that margin.
constexpr int64_t kSweepStart = 1600;
constexpr int64_t kRowDelay = 240;
constexpr int64_t kSweepEnd = 3600;
constexpr int64_t kMarkFadeMs = 200;
constexpr int64_t kMarksEnd = 4000;

// The format must take one string and then one integer, in that order; output beyond 95 bytes is
// cut.
std::string Format(const char* format, const char* text, int32_t value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, text, value);
    return buffer;
}

// Skill ids run from 0 to 19, the range StageResultRows walks; anything else gives an empty name.
std::string SkillName(CGameData& db, int32_t skill) {
    const CSkill* s = skill >= 0 && skill < 20 ? db.GetSkillElement().GetSkill(static_cast<uint32_t>(skill)) : nullptr;
    return s ? std::string(s->GetText(SkillField::name)) : std::string();
}

// Unlike skills and tactics, a plan must also be valid to give its name.
std::string PlanName(CGameData& db, int32_t plan) {
    const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    return h && h->IsValid() ? std::string(h->GetText(HisakuField::name)) : std::string();
}

std::string TacticName(CGameData& db, int32_t tactic) {
    const CTactics* t = tactic >= 0 ? db.GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic)) : nullptr;
    return t ? std::string(t->GetText(TacticsField::name)) : std::string();
}

// Fills in the label and the plate flag and nothing else; a training row needs its success and
// rate set by the caller afterwards.
TrainingResultRow LearnedRow(std::string name) {
    TrainingResultRow r;
    r.label = std::move(name) + " " + kLearned;
    r.onPlate = true;
    return r;
}

// Clamps before narrowing, since a bare cast would wrap: 300 would become 44 and -5 would become
// 251. Callers can therefore pass a fade that has run past its end.
uint8_t AlphaOf(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

}  // namespace

// flags[i] belongs to lesson i of the GetLessons(true) order. Lessons can be skipped, so a row's
// index may be lower than its lesson's, and flags must be read with the lesson index. An unknown
// training gives no rows.
std::vector<TrainingResultRow> TrainingResultRows(CGameData& db, const CBattekiPerson* candidate, int32_t training,
                                                  const std::array<int32_t, 4>& flags) {
    std::vector<TrainingResultRow> rows;
    const CBattekiTraining* t =
        training >= 0 ? db.GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(training)) : nullptr;
    if (!t) return rows;
    const auto lessons = t->GetLessons(true);
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const TrainingLesson& l = lessons[i];
        // Also keeps the index into kLessonAbility within its four entries.
        if (l.kind < 0 || l.kind > 4) continue;
        TrainingResultRow r;
        r.success = flags[i] != 0 ? 1 : 0;
        if (l.kind <= 3) {
            r.label = Format("%s +%2d", kLessonAbility[l.kind], l.value);
        } else {
            r = LearnedRow(SkillName(db, l.a));
            // LearnedRow has just replaced the whole row, so the success set above is gone and
            // must be set again.
            r.success = flags[i] != 0 ? 1 : 0;
        }
        // The gains are applied after the screen closes, so a skill won in this very training
        // still shows its rate here, while one held before shows the held text.
        const bool held = l.kind == 4 && candidate && candidate->HasSkill(l.a);
        r.rate = held ? std::string(kAlreadyHeld) : Format("%s%3d%%", "  ", l.b);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<TrainingResultRow> StageResultRows(CGameData& db, const TalentGainRecord& gains) {
    std::vector<TrainingResultRow> rows;
    const int32_t small = GetAdjustParamValue(kRiseSmallBelowParam);
    const int32_t large = GetAdjustParamValue(kRiseLargeAboveParam);
    for (std::size_t a = 0; a < 4; ++a) {
        const int32_t g = gains.abilities[a];
        if (g <= 0) continue;
        TrainingResultRow r;
        // Both limits belong to the middle step: with limits of 3 and 6, for example, a gain of 2
        // is small, 3 to 6 are middle and 7 is large.
        r.label = std::string(kAbilityNames[a]) + " " + (g < small ? kRiseSmall : g > large ? kRiseLarge : kRiseMiddle);
        rows.push_back(std::move(r));
    }
    // skills is a flag per skill id, whereas plans and tactics below are lists of ids in which -1
    // marks an empty place.
    for (int32_t s = 0; s < 20; ++s)
        if (gains.skills[static_cast<std::size_t>(s)] != 0) rows.push_back(LearnedRow(SkillName(db, s)));
    for (int32_t p : gains.plans)
        if (p != -1) rows.push_back(LearnedRow(PlanName(db, p)));
    for (int32_t t : gains.tactics)
        if (t != -1) rows.push_back(LearnedRow(TacticName(db, t)));
    // The cut takes rows from the end, so tactics are lost first, then plans, then skills. The
    // order of the loops above is thus also the order of priority.
    if (rows.size() > static_cast<std::size_t>(CBattekiTrainingResultView::kMaxRows))
        rows.resize(static_cast<std::size_t>(CBattekiTrainingResultView::kMaxRows));
    return rows;
}

CBattekiTrainingResultView::~CBattekiTrainingResultView() { Release(); }

// Attaching, detaching, hiding and releasing all walk this list, so a new sprite member must be
// added here to take part in them. The casts give the text sprites the same pointer type as the
// pictures, which the braced list needs.
std::vector<CImageSprite*> CBattekiTrainingResultView::AllSprites() {
    std::vector<CImageSprite*> out{&panel_, &title_, &stageTitle_, &stageName_};
    for (RowSprites& r : rows_)
        for (CImageSprite* s : {static_cast<CImageSprite*>(&r.label), static_cast<CImageSprite*>(&r.rate),
                                static_cast<CImageSprite*>(&r.outcome), &r.mark, &r.bar, &r.plate, &r.separator})
            out.push_back(s);
    return out;
}

bool CBattekiTrainingResultView::Create(CGameData& db, CView* parent, zngl::IMemoryAllocator* a, int32_t id,
                                        int32_t priority, VxPoint pos, const TrainingResultSetup& setup) {
    // Drops the sprites and the image set of an earlier Create, so the view can be built again.
    // This happens even when the null allocator below makes the call fail.
    Release();
    if (!a) return false;
    CView::Setup(a, id, priority, {pos.x, pos.y, kWidth, kHeight}, parent);
    // stage_ and origin_ must both be set before the first RowRect call, which reads them to
    // choose the layout and the offset.
    stage_ = setup.stage != nullptr;
    state_ = kWaiting;
    clock_ = 0;
    firstTick_ = true;
    CBattekiPerson* candidate =
        setup.slot >= 0 ? db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(setup.slot)) : nullptr;
    rowData_ = stage_ ? StageResultRows(db, *setup.stage) : TrainingResultRows(db, candidate, setup.training, setup.flags);
    // Taken after Setup, which gives the view its parent and position. Sprites are placed from
    // this stored point, including later by the animation steps.
    origin_ = GetAbsolutePosition();
    const VxPoint o = origin_;
    const int32_t p = priority;
    // The bars, marks and the stage title show the set's own pictures: it stays held while they do.
    setHeld_ = LoadImageSet(kResultImageSet) == 1;
    CImageSetHold separators;  // the separator's run while the rows are built
    separators.Hold({kSeparatorSet});
    // Needed while the panel and plates are built; the result is kept so that the release at the
    // end matches a load that succeeded.
    const bool panelHeld = LoadImageSet(kPanelSet) == 1;
    FramedOrStandIn(panel_, a, o, p, {kWidth, kHeight}, kPanelFirst, kPanelLast, this, "effect list");
    // The title: the training's name, or the region of the city the officer stands in.
    titleText_.clear();
    if (!stage_) {
        if (const CBattekiTraining* t = setup.training >= 0 ? db.GetBattekiTrainingElement().GetBattekiTraining(
                                                                  static_cast<uint32_t>(setup.training))
                                                            : nullptr)
            titleText_ = std::string(t->GetText(BattekiTrainingField::name));
    } else if (candidate) {
        if (const CPerson* officer = CandidateOfficer(db, *candidate)) {
            const int32_t region = OfficerRegion(db, *officer);
            if (region >= 0) titleText_ = GetRegionName(region);
        }
    }
    MakeTextSprite(title_, a, {o.x + 10, o.y + 8}, p + 2, {kWidth - 20, 24}, this, titleText_, 0, 2);
    if (stage_) {
        stageTitleRect_ = {o.x + 10, o.y + 36, kWidth - 20, 40};
        ImageOrStandIn(stageTitle_, a, {stageTitleRect_.x, stageTitleRect_.y}, p + 3, {stageTitleRect_.w, stageTitleRect_.h},
                       kStageTitleImage, this, "effect list");
        stageTitle_.SetVisible(false);
        const CBattekiExpedition* e = setup.expedition >= 0 ? db.GetBattekiExpeditionElement().GetBattekiExpedition(
                                                                  static_cast<uint32_t>(setup.expedition))
                                                            : nullptr;
        if (e) MakeTextSprite(stageName_, a, {o.x + 10, o.y + 80}, p + 2, {kWidth - 20, 24}, this,
                              std::string(e->GetText(BattekiExpeditionField::name)), 0, 2);
    }
    // rows_[i] and rowData_[i] describe the same row; the animation steps rely on this pairing.
    for (std::size_t i = 0; i < rowData_.size(); ++i) {
        const TrainingResultRow& row = rowData_[i];
        RowSprites& r = rows_[i];
        const VxRect at = RowRect(static_cast<int32_t>(i));
        if (row.onPlate) {
            // The name on its plate: the skill, plan or tactic plate run of the widget art.
            FramedOrStandIn(r.plate, a, {at.x, at.y}, p + 1, {at.w, at.h}, kPlanPlateFirst, kPlanPlateLast, this,
                            "effect list");
        }
        MakeTextSprite(r.label, a, {at.x + 4, at.y}, p + 2, {stage_ ? at.w - 8 : 160, at.h}, this, row.label);
        if (!stage_) {
            MakeTextSprite(r.rate, a, {at.x + 164, at.y}, p + 2, {72, at.h}, this, row.rate);
            MakeTextSprite(r.outcome, a, {at.x + 110, at.y + kRowHeight}, p + 2, {60, 24}, this,
                           row.success == 1 ? kSuccess : kFailure, kOutcomeStyle[row.success == 1 ? 1 : 0], 2);
            r.outcome.SetVisible(false);
            // A failed row gets no mark picture, and the marks step recognises such rows by their
            // empty surface.
            if (row.success == 1) {
                ImageOrStandIn(r.mark, a, {at.x + 180, at.y + kRowHeight - 6}, p + 3, kMarkSize, kSuccessMarkImage,
                               this, "effect list");
                r.mark.SetVisible(false);
            }
            FramedOrStandIn(r.separator, a, {at.x, at.y + kTrainingPitch - 6}, p + 1, {at.w, 4}, kSeparatorFirst,
                            kSeparatorLast, this, "effect list");
        } else {
            // Plates and labels come in after the bars.
            r.plate.SetVisible(false);
            r.label.SetVisible(false);
        }
        ImageOrStandIn(r.bar, a, {o.x + 4, at.y - 2}, p + 4, {kBarWidth, stage_ ? kStagePitch - 4 : kTrainingPitch - 4},
                       stage_ ? kStageBarImage : kTrainingBarImage, this, "effect list");
        // Bars are built at full width but hidden; the steps show them through SetBar.
        r.bar.SetVisible(false);
        r.soundPlayed = false;
    }
    if (panelHeld) ReleaseImageSet(kPanelSet);
    // Set last, because OnFrame leaves the animation alone until then.
    built_ = true;
    return true;
}

// Training rows start at 40, below a title that ends at 32. Stage rows start at 112, because the
// title picture and the expedition's name take the space down to 104.
VxRect CBattekiTrainingResultView::RowRect(int32_t i) const {
    const int32_t top = stage_ ? kStageTop + kStagePitch * i : kTrainingTop + kTrainingPitch * i;
    return {origin_.x + 6, origin_.y + top, kWidth - 12, stage_ ? kStagePitch - 6 : kRowHeight};
}

void CBattekiTrainingResultView::SetBar(int32_t row, int32_t x, int32_t width, uint8_t alpha) {
    CImageSprite& bar = rows_[static_cast<std::size_t>(row)].bar;
    if (!bar.Surface()) return;
    const VxRect r = bar.Rect();
    const int32_t w = std::clamp(width, 0, kBarWidth);
    // The source is cut to the same width as the target, so the picture is uncovered from its left
    // edge instead of being squeezed. A width of 0 hides the bar.
    bar.SetSourceRect({bar.SourceRect().x, bar.SourceRect().y, w, bar.SourceRect().h});
    bar.SetRect({x, r.y, w, r.h});
    bar.SetAlpha(alpha);
    bar.SetVisible(w > 0);
}

void CBattekiTrainingResultView::StepTraining() {
    const int32_t n = RowCount();
    if (state_ == kSweeping) {
        if (firstTick_) {
            firstTick_ = false;
            for (int32_t r = 0; r < n; ++r) SetBar(r, origin_.x + 4, 0, 255);
        }
        // Tested before the rows move, so one long frame that jumps past the limit still leaves
        // every outcome shown and every bar gone. The marks then start on the next call.
        if (clock_ > kSweepEnd) {
            for (int32_t r = 0; r < n; ++r) {
                SetBar(r, origin_.x + 4, 0, 255);
                rows_[static_cast<std::size_t>(r)].outcome.SetVisible(true);
                rows_[static_cast<std::size_t>(r)].outcome.SetAlpha(255);
            }
            state_ = kMarks;
            firstTick_ = true;
            return;
        }
        for (int32_t r = 0; r < n; ++r) {
            RowSprites& row = rows_[static_cast<std::size_t>(r)];
            // t is the row's own time. Row 2 starts at 2080 ms; at 2165 ms t is 85 and its bar is
            // 244 * 85 / 170 = 122 wide.
            const int64_t t = clock_ - kRowDelay * r - kSweepStart;
            if (t < 0) continue;
            const int32_t left = origin_.x + 4;
            if (t < 170) {
                // The flag is set for failed rows too, but the sound is for successes. A frame
                // that skips the first 170 ms of a row skips its sound.
                if (!row.soundPlayed && rowData_[static_cast<std::size_t>(r)].success == 1) PlaySound(kSweepSound);
                row.soundPlayed = true;
                SetBar(r, left, static_cast<int32_t>(kBarWidth * t / 170), 255);
            } else if (t < 340) {
                // The bar now shrinks towards the right. At t = 204 it is 195 wide and starts 49 *
                // 95 / 100 = 46 further right, so its right edge has moved in by just 3.
                const int32_t w = static_cast<int32_t>(kBarWidth * (340 - t) / 170);
                SetBar(r, left + (kBarWidth - w) * 95 / 100, w, 255);
            } else {
                SetBar(r, left, 0, 255);
            }
            if (t >= 250) {
                // The outcome comes in while the bar leaves.
                if (t <= 330) SetBar(r, left, 0, 255);
                row.outcome.SetVisible(true);
                // Fades in over 80 ms: t = 290 gives 40 * 255 / 80 = 127.
                row.outcome.SetAlpha(AlphaOf(t > 330 ? 255 : (t - 250) * 255 / 80));
            }
        }
    } else if (state_ == kMarks) {
        if (firstTick_) {
            firstTick_ = false;
            for (RowSprites& r : rows_)
                if (r.mark.Surface()) {
                    r.mark.SetVisible(true);
                    r.mark.SetAlpha(0);
                }
        }
        // Full after 200 ms: at 3700 ms the alpha is 127, from 3800 it is 255, and the state then
        // holds until 4000.
        const uint8_t alpha = AlphaOf((clock_ - kSweepEnd) * 255 / kMarkFadeMs);
        for (RowSprites& r : rows_)
            if (r.mark.Surface()) r.mark.SetAlpha(alpha);
        if (clock_ > kMarksEnd) {
            for (RowSprites& r : rows_)
                if (r.mark.Surface()) r.mark.SetAlpha(255);
            state_ = kDone;
        }
    }
}

// The states are tested one after another without else, so a single call with a late clock can run
// from the title to the end. The assignments to state_ and firstTick_ inside each block are what
// carry it on to the next.
void CBattekiTrainingResultView::StepStage() {
    const int32_t n = RowCount();
    if (state_ == kStageTitle) {
        if (firstTick_) {
            firstTick_ = false;
            stageTitle_.SetVisible(true);
            stageTitle_.SetColour(0x00404040u);
            PlaySound(kRevealSound);
        }
        if (clock_ < 2180) {
            // The title shrinks from 120% at 1600 ms to 100% at 1710 ms while its alpha rises from
            // 0 to 64. At 1655 ms the scale is 110 and the alpha 32.
            const int64_t scale = std::max<int64_t>(100, (2260 - clock_) * 20 / 110);
            const int64_t alpha = std::clamp<int64_t>((clock_ - 1600) * 64 / 110, 0, 64);
            // Brightness 64 up to about 160 at 1985 ms and back to 64 at 2180 ms.
            const int64_t bright = clock_ <= 1985 ? 64 + std::max<int64_t>(0, clock_ - 1600) * 96 / 385
                                                  : 160 - (clock_ - 1985) * 96 / 195;
            const int32_t w = static_cast<int32_t>(stageTitleRect_.w * scale / 100);
            const int32_t h = static_cast<int32_t>(stageTitleRect_.h * scale / 100);
            stageTitle_.SetScaleMode(1);
            // Half of the extra size goes to each side, which keeps the centre fixed: at 120% the
            // height is 48 and the top moves up by 4.
            stageTitle_.SetRect({stageTitleRect_.x - (w - stageTitleRect_.w) / 2,
                                 stageTitleRect_.y - (h - stageTitleRect_.h) / 2, w, h});
            const uint32_t b = static_cast<uint32_t>(std::clamp<int64_t>(bright, 0, 255));
            // Alpha goes in the top byte, with one brightness for all three colours. Both approach
            // 64 at 2180 ms, which is the 0x40404040 set below, so the title settles without a
            // jump.
            stageTitle_.SetColour(static_cast<uint32_t>(alpha) << 24 | b << 16 | b << 8 | b);
            return;
        }
        stageTitle_.SetRect(stageTitleRect_);
        stageTitle_.SetColour(0x40404040u);
        state_ = kStageBars;
        firstTick_ = true;
    }
    if (state_ == kStageBars) {
        if (firstTick_) {
            firstTick_ = false;
            for (int32_t r = 0; r < n; ++r) SetBar(r, origin_.x + 4 + kBarWidth / 2, 0, 255);
        }
        // The stage's bars open together, so the first row's flag stands for them all and the
        // sound plays once. An empty list plays none.
        if (clock_ > 2790 && !rows_[0].soundPlayed && n > 0) {
            PlaySound(kSweepSound);
            rows_[0].soundPlayed = true;
        }
        // Each bar opens from its centre between 2760 and 3060 ms. At 2910 ms it is 150 * 244 /
        // 300 = 122 wide and starts 61 right of its final place.
        const int64_t w = clock_ >= 3060 ? kBarWidth : std::max<int64_t>(0, (clock_ - 2760) * kBarWidth / 300);
        for (int32_t r = 0; r < n; ++r)
            SetBar(r, origin_.x + 4 + (kBarWidth - static_cast<int32_t>(w)) / 2, static_cast<int32_t>(w), 255);
        if (clock_ <= 3060) return;
        state_ = kStageReveal;
        firstTick_ = true;
    }
    if (state_ == kStageReveal) {
        if (firstTick_) {
            firstTick_ = false;
            for (int32_t r = 0; r < n; ++r)
                for (CImageSprite* s : {static_cast<CImageSprite*>(&rows_[static_cast<std::size_t>(r)].plate),
                                        static_cast<CImageSprite*>(&rows_[static_cast<std::size_t>(r)].label)})
                    if (s->Surface()) {
                        s->SetVisible(true);
                        s->SetAlpha(0);
                    }
        }
        const bool over = clock_ >= 3580;
        // The bar fades out as the text fades in, with the two alphas adding up to 255: at 3320 ms
        // the bar has 127 and the plate and label 128.
        const uint8_t barAlpha = over ? 0 : AlphaOf((3580 - clock_) * 255 / 520);
        for (int32_t r = 0; r < n; ++r) {
            RowSprites& row = rows_[static_cast<std::size_t>(r)];
            if (over) {
                SetBar(r, origin_.x + 4, 0, 255);
            } else if (row.bar.Surface()) {
                row.bar.SetAlpha(barAlpha);
            }
            row.plate.SetAlpha(static_cast<uint8_t>(255 - barAlpha));
            row.label.SetAlpha(static_cast<uint8_t>(255 - barAlpha));
        }
        if (over) state_ = kDone;
    }
}

void CBattekiTrainingResultView::OnFrame(uint32_t elapsedMs) {
    if (built_ && state_ != kDone) {
        clock_ += elapsedMs;
        if (state_ == kWaiting) {
            if (clock_ > kSweepStart) {
                state_ = stage_ ? kStageTitle : kSweeping;
                firstTick_ = true;
            }
        }
        // A frame that ends the wait also runs the first step at once, with the clock already past
        // the start.
        if (state_ != kWaiting) stage_ ? StepStage() : StepTraining();
    }
    CView::OnFrame(elapsedMs);
}

void CBattekiTrainingResultView::Finish() {
    // Each tick lies beyond every limit. From the waiting state a stage list ends in one call and
    // a training list in two, so eight is a bound on the loop and not a count to reach.
    for (int i = 0; i < 8 && built_ && state_ != kDone; ++i) OnFrame(100000);
}

void CBattekiTrainingResultView::AttachSprites() {
    CView::AttachSprites();
    for (CImageSprite* s : AllSprites()) Attach(*s);
}

bool CBattekiTrainingResultView::DetachSprites() {
    for (CImageSprite* s : AllSprites()) s->RemoveFromScreen();
    return CView::DetachSprites();
}

void CBattekiTrainingResultView::SetVisible(bool on) {
    CView::SetVisible(on);
    if (!on)
        for (CImageSprite* s : AllSprites()) s->SetVisible(false);
    // Shown again, each sprite keeps the visibility its animation step gave it.
}

void CBattekiTrainingResultView::Release() {
    for (CImageSprite* s : AllSprites()) {
        if (s->OwnSurface()) {
            s->ReleaseSurface();
        } else {
            s->RemoveFromScreen();
            s->Reset();
        }
    }
    rowData_.clear();
    built_ = false;
    // The set is released after the sprites that show its pictures have let go of them. Clearing
    // setHeld_ keeps a second Release from releasing the set twice.
    if (setHeld_) ReleaseImageSet(kResultImageSet);
    setHeld_ = false;
    CView::Release();
}
