// The duel window's timed sequences: the opening that introduces both
// leaders and asks about automatic play, the kind lamps, every resolved
// round's presentation (the played cards fold, both plays are revealed, the
// round's winner and the life bar), the closing with the result, and the
// waiting step that keeps effects and the lamps' pulse running. Each sequence
// runs to its end inside its call, one frame per waiting step; none changes
// the duel's rules. The movie area plays the single-combat movie of the
// leaders' pair when the program's opener gives one, each step waiting for its
// scene; otherwise it shows the pair's still and result pictures.
#include <algorithm>
#include <cstdlib>

#include "battle/screen/duel/DuelWindow.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace battle::screen {

namespace {

// The opening's texts: side A's and side B's lines, the automatic-play question.
constexpr int32_t kLineA = 5912, kLineB = 5913, kAskAutoPlay = 5911;
constexpr uint32_t kBandOpenMs = 1000, kFoldMs = 150, kCardPauseMs = 500, kSlideMs = 300, kFlipMs = 150;
constexpr int32_t kSlide = 200;
// Effects advance by the time since the previous step, never by more than this.
constexpr uint32_t kLongestEffectStep = 300;
constexpr int32_t kEffectOverPanel = 2;
// The neutral colour multiplier and the newly lit lamps' brighter one.
constexpr uint32_t kNeutral = 0x40404040u;

uint32_t Level(int32_t l) {
    const uint32_t c = static_cast<uint32_t>(std::clamp(l, 0, 255));
    return 0x40000000u | c << 16 | c << 8 | c;
}

std::string Text(int32_t message) {
    return RuleRequestText(GetGameData(), RuleRequest(message));
}

// Duel voice kinds: side A's and side B's introduction, the winner's closing line, the
// gaining side's line while the life bar moves.
constexpr int32_t kVoiceIntroA = 5, kVoiceIntroB = 6, kVoiceWinner = 4, kVoiceGain = 0;

// The leader's duel line of a kind (nothing without his record).
void SayDuelLine(const DuelLeaderShown& l, int32_t kind) {
    if (l.officer < 0 || l.officer >= 1500) return;
    const CPerson* p = GetGameData().GetPersonElement().GetPerson(static_cast<uint32_t>(l.officer));
    if (p) PlayOfficerDuelVoice(p, kind, p->Get(PersonField::face));
}

}  // namespace

int32_t CDuelWindow::RunFor(uint32_t ms, const std::function<void(uint32_t)>& step) {
    // Nothing of the window reacts while a sequence plays.
    const bool input = HasFlag(kViewInput);
    SetInputEnabled(false);
    const uint32_t start = platform::NowMs();
    int32_t quit = 0;
    for (;;) {
        const uint32_t t = std::min(platform::NowMs() - start, ms);
        step(t);
        if (t >= ms) break;
        if (Tick(true)) {
            quit = 1;
            break;
        }
    }
    SetInputEnabled(input);
    return quit;
}

// ---- the movie --------------------------------------------------------------------------------

void CDuelWindow::OpenMovie() {
    if (movie_ || pairIndex_ < 0 || !HasDuelMovieOpener()) return;
    DuelMovieRequest r;
    r.movieIndex = DuelMovieIndex(pairIndex_);
    const VxPoint o = Origin();
    const VxRect& area = kDuelLayout[kLayMovie].rect;
    r.area = {o.x + area.x, o.y + area.y, area.w, area.h};
    r.fighters = {setup_.leader[Idx(sideA_)].officer, setup_.leader[Idx(sideB_)].officer};
    r.partners = {r.fighters[1], r.fighters[0]};
    // Null when movies are off or the file does not open (the opener logs the latter).
    movie_ = OpenDuelMovie(r);
    // The movie plays over the area: its still stays hidden under it.
    if (movie_) layout_[Idx(kLayMovie)].SetVisible(false);
}

void CDuelWindow::DropMovie(const char* why) {
    if (!movie_) return;
    GetErrLog().Writef("duel window: the movie is given up (%s), the still pictures show\n", why);
    movie_.reset();
    layout_[Idx(kLayMovie)].SetVisible(shownStill_ >= 0);
}

int32_t CDuelWindow::AwaitScene(int32_t scene) {
    if (quitting_) return 1;
    if (!movie_ || scene < 0) return 0;
    movie_->PlayScene(scene);
    // Nothing of the window reacts while the scene plays.
    const bool input = HasFlag(kViewInput);
    SetInputEnabled(false);
    const uint32_t start = platform::NowMs();
    int32_t quit = 0;
    while (movie_ && !movie_->SceneDone(scene)) {
        if (platform::NowMs() - start >= kDuelMovieWaitMs) {
            DropMovie("a scene ran past the longest wait");
            break;
        }
        if (Tick(true)) {
            quit = 1;
            break;
        }
    }
    SetInputEnabled(input);
    return quit;
}

void CDuelWindow::ShowStill(int32_t resource) {
    shownStill_ = DrawResourcePicture(layout_[Idx(kLayMovie)], resource) ? resource : -1;
}

bool CDuelWindow::DrawResourcePicture(CImageSprite& sprite, int32_t resource) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return false;
    s->Clear();
    CVexorSurface* picture = nullptr;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    if (resource >= 0 && LoadSurfaceFromResource(resource, &picture, a, s->width, s->height) == 1 && picture) {
        s->CopyScaled({0, 0, s->width, s->height}, picture, {0, 0, picture->width, picture->height});
    } else if (resource >= 0) {
        GetErrLog().Writef("duel window: picture %d cannot be read, a plain stand-in shows\n", resource);
        s->FillRect({0, 0, s->width, s->height}, 0xFF302820u, 0);
    }
    DeleteSurface(picture);
    MarkSurfaceWritten(*s);
    return resource >= 0;
}

// ---- the opening ----------------------------------------------------------------------------

int32_t CDuelWindow::RunOpening() {
    if (!built_) return setup_.autoPlay;
    // Each leader says his line, side A first.
    for (int32_t role = 0; role < 2 && !quitting_; ++role) {
        const DuelLeaderShown& l = setup_.leader[Idx(role == 0 ? sideA_ : sideB_)];
        SayDuelLine(l, role == 0 ? kVoiceIntroA : kVoiceIntroB);
        const std::string line = Text(role == 0 ? kLineA : kLineB);
        if (l.officer >= 0 && !line.empty()) ShowMessageByPersonId(l.officer, line.c_str());
    }
    // The player may hand his plays to the computer.
    if (setup_.hasPlayerSlots && !setup_.online && setup_.autoPlay) {
        const std::string ask = Text(kAskAutoPlay);
        setup_.autoPlay = AskYesNo(ask.c_str()) ? 1 : 0;
    }
    SetMoveButtonImages();
    OpenMovie();
    PlayIntro();
    SlideInPortraits();
    FadeInControls();
    return setup_.autoPlay;
}

void CDuelWindow::SetMoveButtonImages() {
    for (int32_t m = 0; m < 2; ++m) {
        const int32_t base = kDuelMoveImage[Idx(m)];
        if (setup_.autoPlay)
            MoveButton(0, m).SetImages({base + 4, base + 4, base + 2, base + 2, base + 5, base + 5});
        else
            MoveButton(0, m).SetImages({base, base + 1, base + 2, base + 2, base + 3, base + 3});
    }
}

void CDuelWindow::PlayIntro() {
    // The band opens about its middle line to its full height.
    CImageSprite& band = layout_[Idx(kLayBand)];
    const VxPoint o = Origin();
    const VxRect full = kDuelLayout[kLayBand].rect;
    const VxRect src = band.SourceRect();
    band.SetVisible(true);
    RunFor(kBandOpenMs, [&](uint32_t t) {
        const int32_t h = std::max(1, static_cast<int32_t>(int64_t{full.h} * t / kBandOpenMs));
        const int32_t top = (full.h - h) / 2;
        band.SetSourceRect({src.x, src.y + top * src.h / std::max(1, full.h), src.w, std::max(1, h * src.h / std::max(1, full.h))});
        band.SetRect({o.x + full.x, o.y + full.y + top, full.w, h});
    });
    band.SetSourceRect(src);
    band.SetRect({o.x + full.x, o.y + full.y, full.w, full.h});
    AwaitScene(kSegIntro);
}

void CDuelWindow::SlideInPortraits() {
    // With the movie the portraits slide in from the window's edges while it introduces
    // the leaders; without one both stand at their places at once.
    const VxPoint o = Origin();
    if (movie_) {
        for (int32_t role = 0; role < 2; ++role) layout_[Idx(kLayFaceA + role)].SetVisible(true);
        RunFor(kSlideMs, [&](uint32_t t) {
            const int32_t d = kSlide - kSlide * static_cast<int32_t>(t) / static_cast<int32_t>(kSlideMs);
            for (int32_t role = 0; role < 2; ++role) {
                const VxRect& r = kDuelLayout[Idx(kLayFaceA + role)].rect;
                CImageSprite& face = layout_[Idx(kLayFaceA + role)];
                face.SetRect({o.x + r.x + (role == 0 ? -d : d), o.y + r.y, r.w, r.h});
                face.SetAlpha(static_cast<uint8_t>(255 * t / kSlideMs));
            }
        });
        AwaitScene(kSegPortraits);
    }
    for (int32_t role = 0; role < 2; ++role) {
        const VxRect& r = kDuelLayout[Idx(kLayFaceA + role)].rect;
        CImageSprite& face = layout_[Idx(kLayFaceA + role)];
        face.SetRect({o.x + r.x, o.y + r.y, r.w, r.h});
        face.SetAlpha(255);
        face.SetVisible(true);
    }
    for (int32_t i = kLayPlateA; i <= kLayPlateFrameB; ++i) layout_[Idx(i)].SetVisible(true);
}

void CDuelWindow::FadeInControls() {
    AwaitScene(kSegControls);
    for (int32_t i = 0; i < kDuelLayoutCount; ++i) {
        if (i == kLayLifeMarker) continue;
        // The playing movie covers its area.
        if (i == kLayMovie && movie_) continue;
        // The play panels show once there is a play.
        if (i >= kLayPlayA && i <= kLayMoveB) continue;
        layout_[Idx(i)].SetAlpha(255);
        layout_[Idx(i)].SetVisible(true);
    }
    gauges_[0].SetVisible(true);
    gauges_[1].SetVisible(true);
    gauges_[2].SetVisible(setup_.online && !setup_.autoPlay);
    confirm_.SetVisible(true);
    for (int32_t m = 0; m < 2; ++m) MoveButton(0, m).SetVisible(true);
    for (int32_t role = 0; role < 2; ++role)
        for (CImageSprite& s : baseLamps_[Idx(role)]) s.SetVisible(!lampsGone_[Idx(role)]);
    for (CImageSprite& s : longTicks_) s.SetVisible(true);
    for (CImageSprite& s : shortTicks_) s.SetVisible(true);
    for (CImageSprite& s : movePlaces_) s.SetVisible(true);
}

// ---- the kind lamps -------------------------------------------------------------------------

void CDuelWindow::UpdateKindLamps(bool stopOnly) {
    if (!built_) return;
    // A role whose bonus glowed since the last round start loses its lamps for good.
    for (int32_t role = 0; role < 2; ++role) {
        if (!bonusShowing_[Idx(role)]) continue;
        bonusShowing_[Idx(role)] = false;
        CEffectAnime*& e = bonusEffect_[Idx(role)];
        if (e) ReleaseEffectAnime(e);
        e = nullptr;
        if (lampSoundChannel_ >= 0 && IsSoundChannelPlaying(lampSoundChannel_)) StopSoundChannel(lampSoundChannel_, 200);
        lampSoundChannel_ = -1;
        lampsGone_[Idx(role)] = true;
        for (int32_t k = 0; k < 3; ++k) {
            LitLamp(role, k).SetVisible(false);
            BaseLamp(role, k).SetVisible(false);
        }
    }
    if (stopOnly) return;
    const KindLampUpdate u = ComputeKindLampUpdate(kindUsed_, lamps_);
    if (!u.anything) return;
    const VxPoint o = Origin();
    for (int32_t i = 0; i < u.effectCount; ++i) {
        const LampEffect& fx = u.effects[Idx(i)];
        SetEffectAnimePriority(fx.priority);
        PlayEffectAnime(fx.kind, {o.x + fx.x, o.y + fx.y});
    }
    for (int32_t i = 0; i < u.soundCount; ++i) PlaySound(u.sounds[Idx(i)]);
    for (int32_t role = 0; role < 2; ++role)
        if (u.completes[Idx(role)])
            for (int32_t k = 0; k < 3; ++k) {
                LitLamp(role, k).ChangeImage(kLampBonus[k]);
                BaseLamp(role, k).ChangeImage(kLampBonus[k]);
            }
    // The lamps that lit grow bright and fade back; the base lamps under them swell and vanish.
    auto grows = [&](int32_t role, int32_t k) {
        return u.completes[Idx(role)] || u.newlyLit[Idx(role)][Idx(k)];
    };
    RunFor(kLampGrowMs, [&](uint32_t t) {
        const LampLook g = LampGrowthAt(t);
        for (int32_t role = 0; role < 2; ++role)
            for (int32_t k = 0; k < 3; ++k) {
                if (u.newlyLit[Idx(role)][Idx(k)]) {
                    LitLamp(role, k).SetColour(Level(NewlyLitLevel(t)));
                    LitLamp(role, k).SetVisible(true);
                }
                if (!grows(role, k)) continue;
                CImageSprite& base = BaseLamp(role, k);
                const LampRect r = GrownLampRect(role, k, g.scale1000);
                base.SetPriority(0x30004);
                base.SetColour(Level(g.level));
                base.SetAlpha(g.alpha);
                base.SetRect({o.x + r.x, o.y + r.y, r.w, r.h});
            }
    });
    for (int32_t role = 0; role < 2; ++role) {
        if (lamps_.bonusLit[Idx(role)]) continue;
        for (int32_t k = 0; k < 3; ++k) {
            if (u.newlyLit[Idx(role)][Idx(k)]) LitLamp(role, k).SetColour(kNeutral);
            CImageSprite& base = BaseLamp(role, k);
            base.SetPriority(0x30002);
            base.SetColour(kNeutral);
            base.SetAlpha(255);
            base.SetRect({o.x + kLampX[Idx(role * 3 + k)], o.y + kLampY, kLampSize, kLampSize});
        }
    }
    ApplyKindLampUpdate(u, lamps_);
    bool completed = false;
    for (int32_t role = 0; role < 2; ++role) {
        if (!u.completes[Idx(role)]) continue;
        completed = true;
        const LampEffect glow = BonusGlowEffect(role);
        SetEffectAnimePriority(glow.priority);
        bonusEffect_[Idx(role)] = PlayEffectAnime(glow.kind, {o.x + glow.x, o.y + glow.y}, 0, true);
        bonusShowing_[Idx(role)] = true;
        pulseStart_[Idx(role)] = platform::NowMs();
    }
    if (completed) lampSoundChannel_ = PlaySound(kSoundBonusGlow);
}

void CDuelWindow::UpdateBlinking(uint32_t nowMs) {
    const VxPoint o = Origin();
    for (int32_t role = 0; role < 2; ++role) {
        if (!bonusShowing_[Idx(role)]) continue;
        const LampLook l = LampPulseAt(nowMs - pulseStart_[Idx(role)]);
        for (int32_t k = 0; k < 3; ++k) {
            CImageSprite& base = BaseLamp(role, k);
            const LampRect r = GrownLampRect(role, k, l.scale1000);
            base.SetPriority(0x30004);
            base.SetColour(kNeutral);
            base.SetAlpha(l.alpha);
            base.SetRect({o.x + r.x, o.y + r.y, r.w, r.h});
        }
    }
}

// ---- the exchange ----------------------------------------------------------------------------

void CDuelWindow::PresentExchange(const SingleCombatPlay& a, const SingleCombatPlay& b, int32_t lifeA, int32_t changeA,
                                  int32_t changeB) {
    if (!built_ || quitting_) return;
    AnimatePlayedCards();
    DrawPlaySummaries();
    // The movie plays the exchange's outcome before the plays are revealed, and its
    // reaction while the life bar moves.
    int32_t reaction = -1;
    if (movie_) {
        const int32_t code = GetExchangeOutcomeCode(a, b, changeA, changeB);
        if (AwaitScene(OutcomeMovieSegment(code))) return;
        reaction = OutcomeReactionSegment(code);
    }
    RevealPlays(a, b);
    ShowRoundWinner(changeA == changeB ? -1 : changeA > changeB ? 0 : 1);
    if (movie_ && reaction >= 0) movie_->PlayScene(reaction);
    AnimateLifeBar(lifeA);
}

void CDuelWindow::AnimatePlayedCards() {
    std::array<VxRect, kDuelHandSize> rects{};
    std::array<bool, kDuelHandSize> played{};
    for (int32_t i = 0; i < kDuelHandSize; ++i) {
        CDuelCardButton& c = CardButton(0, i);
        played[Idx(i)] = c.HasFlag(kViewShown) && c.HasFlag(kViewChecked);
        rects[Idx(i)] = c.Rect();
    }
    // Fold shut towards the middle line, turn to the card's back, open again.
    auto fold = [&](uint32_t t, bool closing) {
        for (int32_t i = 0; i < kDuelHandSize; ++i) {
            if (!played[Idx(i)]) continue;
            const VxRect& r = rects[Idx(i)];
            const int32_t tt = static_cast<int32_t>(closing ? t : kFoldMs - t);
            const int32_t shift = std::min(r.w / 2, tt * (r.w / 2) / static_cast<int32_t>(kFoldMs));
            CardButton(0, i).SetRect({r.x + shift, r.y, std::max(1, r.w - r.w * tt / static_cast<int32_t>(kFoldMs)), r.h});
        }
    };
    if (RunFor(kFoldMs, [&](uint32_t t) { fold(t, true); })) return;
    for (int32_t i = 0; i < kDuelHandSize; ++i)
        if (played[Idx(i)]) {
            CardButton(0, i).SetAllStates(kDuelBlankCard);
            CardButton(0, i).SetText("");
        }
    if (RunFor(kFoldMs, [&](uint32_t t) { fold(t, false); })) return;
    for (int32_t i = 0; i < kDuelHandSize; ++i) CardButton(0, i).SetRect(rects[Idx(i)]);
    if (RunFor(kCardPauseMs, [](uint32_t) {})) return;
    // Side A's row keeps its unplayed cards, moved up to the front; side B's as last shown.
    std::array<DuelHand, 2> rows{DuelHand{}, handCopy_[1]};
    int32_t n = 0;
    for (int32_t i = 0; i < kDuelHandSize; ++i)
        if (!played[Idx(i)]) rows[0][Idx(n++)] = handCopy_[0][Idx(i)];
    ShowHands(rows, false);
}

void CDuelWindow::DrawPlaySummaries() {
    const VxPoint o = Origin();
    for (int32_t role = 0; role < 2; ++role) {
        CImageSprite& panel = layout_[Idx(kLayPlayA + role)];
        if (CVexorSurface* s = panel.OwnSurface()) {
            s->Clear();
            VxRect r;
            if (CVexorSurface* pic = FindWidgetImage(kDuelBlankCard, &r))
                s->CopyScaled({0, 0, s->width, s->height}, pic, {r.x, r.y, r.w, r.h});
            else
                s->FillRect({0, 0, s->width, s->height}, 0xFF504030u, 0);
            MarkSurfaceWritten(*s);
        }
        panel.SetVisible(true);
        layout_[Idx(kLayMoveA + role)].SetVisible(false);
    }
    RunFor(kSlideMs, [&](uint32_t t) {
        const int32_t d = kSlide - kSlide * static_cast<int32_t>(t) / static_cast<int32_t>(kSlideMs);
        const uint8_t alpha = static_cast<uint8_t>(255 * t / kSlideMs);
        for (int32_t role = 0; role < 2; ++role) {
            const VxRect& r = kDuelLayout[Idx(kLayPlayA + role)].rect;
            CImageSprite& panel = layout_[Idx(kLayPlayA + role)];
            panel.SetRect({o.x + r.x + (role == 0 ? -d : d), o.y + r.y, r.w, r.h});
            panel.SetAlpha(alpha);
        }
    });
}

void CDuelWindow::RevealPlays(const SingleCombatPlay& a, const SingleCombatPlay& b) {
    PlaySound(ClashSound(platform::NowMs()));
    const VxPoint o = Origin();
    auto width = [&](uint32_t t, bool closing) {
        for (int32_t role = 0; role < 2; ++role) {
            const VxRect& r = kDuelLayout[Idx(kLayPlayA + role)].rect;
            const int32_t w = static_cast<int32_t>(int64_t{r.w} * (closing ? kFlipMs - t : t) / kFlipMs);
            layout_[Idx(kLayPlayA + role)].SetRect({o.x + r.x + (r.w - w) / 2, o.y + r.y, std::max(1, w), r.h});
        }
    };
    if (RunFor(kFlipMs, [&](uint32_t t) { width(t, true); })) return;
    DrawPlayPanel(a, 0);
    DrawPlayPanel(b, 1);
    RunFor(kFlipMs, [&](uint32_t t) { width(t, false); });
}

void CDuelWindow::ShowRoundWinner(int32_t winner) {
    if (winner != 0 && winner != 1) return;
    const int32_t loser = 1 - winner;
    const VxPoint o = Origin();
    CImageSprite& win = layout_[Idx(kLayPlayA + winner)];
    CImageSprite& lose = layout_[Idx(kLayPlayA + loser)];
    CImageSprite& loseMove = layout_[Idx(kLayMoveA + loser)];
    const VxRect wr = kDuelLayout[Idx(kLayPlayA + winner)].rect;
    const VxRect lr = kDuelLayout[Idx(kLayPlayA + loser)].rect;
    SetEffectAnimePriority(lose.Priority() + kEffectOverPanel);
    PlayEffectAnime(kEffectRoundWinner, {o.x + lr.x + lr.w / 2, o.y + lr.y + lr.h / 2});
    PlaySound(kSoundRoundWinner);
    RunFor(kRoundWinnerGrowMs, [&](uint32_t t) {
        const int32_t w = wr.w + wr.w * static_cast<int32_t>(t) / (2 * static_cast<int32_t>(kRoundWinnerGrowMs));
        const int32_t h = wr.h + wr.h * static_cast<int32_t>(t) / (2 * static_cast<int32_t>(kRoundWinnerGrowMs));
        win.SetRect({o.x + wr.x - (w - wr.w) / 2, o.y + wr.y - (h - wr.h) / 2, w, h});
        const uint8_t alpha = static_cast<uint8_t>(255 - 255 * t / kRoundWinnerGrowMs);
        lose.SetAlpha(alpha);
        loseMove.SetAlpha(alpha);
    });
    win.SetRect({o.x + wr.x, o.y + wr.y, wr.w, wr.h});
    lose.SetAlpha(0);
    loseMove.SetAlpha(0);
}

void CDuelWindow::AnimateLifeBar(int32_t newLifeA) {
    gauges_[1].SetValue(kDuelLifeMax);
    const LifeBarMotion m = MakeLifeBarMotion(gauges_[0].Value(), newLifeA);
    CImageSprite& marker = layout_[Idx(kLayLifeMarker)];
    const VxPoint o = Origin();
    const VxRect bar = kDuelLifeRect, mr = kDuelLayout[kLayLifeMarker].rect;
    if (m.sounded) {
        // The side that gains says its line, unless the movie speaks for it.
        const int32_t gainer = m.to > m.from ? sideA_ : sideB_;
        if (!movie_) SayDuelLine(setup_.leader[Idx(gainer)], kVoiceGain);
        PlaySound(kLifeBarSound);
        marker.SetVisible(true);
    }
    RunFor(m.lengthMs, [&](uint32_t t) {
        const LifeBarFrame f = LifeBarAt(m, t);
        gauges_[0].SetValue(f.bar);
        if (!m.sounded) return;
        const int32_t x = bar.x + bar.w * f.marker / kDuelLifeMax;
        marker.SetRect({o.x + x - mr.w / 2, o.y + mr.y, mr.w, mr.h});
        marker.SetAlpha(f.markerAlpha);
    });
    gauges_[0].SetValue(m.to);
    marker.SetVisible(false);
}

// ---- the closing ------------------------------------------------------------------------------

void CDuelWindow::RunClosing(const std::array<int32_t, 2>& lives) {
    if (!built_ || quitting_) return;
    const std::array<int32_t, 2> byRole{lives[Idx(sideA_)], lives[Idx(sideB_)]};
    gauges_[0].SetValue(ClampDuelLife(byRole[0]));
    SepiaLoserPortrait(byRole);
    PlayKnockdownSegment(byRole);
    if (quitting_) return;
    ShowResult(byRole);
}

void CDuelWindow::SepiaLoserPortrait(const std::array<int32_t, 2>& byRole) {
    const DuelClosing c = MakeDuelClosing(byRole[0], byRole[1], pairIndex_);
    if (c.sepiaRole < 0) return;
    if (CVexorSurface* s = layout_[Idx(kLayFaceA + c.sepiaRole)].OwnSurface()) {
        s->Sepia(255);
        MarkSurfaceWritten(*s);
    }
}

void CDuelWindow::PlayKnockdownSegment(const std::array<int32_t, 2>& byRole) {
    const DuelClosing c = MakeDuelClosing(byRole[0], byRole[1], pairIndex_);
    if (c.knockdownSegment >= 0) AwaitScene(c.knockdownSegment);
}

void CDuelWindow::ShowResult(const std::array<int32_t, 2>& byRole) {
    const DuelClosing c = MakeDuelClosing(byRole[0], byRole[1], pairIndex_);
    if (!movie_) {
        if (c.resultPicture >= 0) ShowStill(c.resultPicture);
        layout_[Idx(kLayMovie)].SetVisible(c.resultPicture >= 0);
    }
    if (c.silenceMusic) {
        SetBgmVolume(0);
        PlaySound(kSoundAWon);
    }
    if (c.winnerRole >= 0) SayDuelLine(setup_.leader[Idx(c.winnerRole == 0 ? sideA_ : sideB_)], kVoiceWinner);
    // The movie's result scene, or the still for a fixed time (also when the movie was
    // given up during the scene).
    if (movie_) {
        AwaitScene(c.resultSegment);
        return;
    }
    RunFor(kClosingStillMs, [](uint32_t) {});
}

// ---- the waiting step -------------------------------------------------------------------------

int32_t CDuelWindow::Tick(bool runFrame) {
    const uint32_t now = platform::NowMs();
    const uint32_t dt = ticked_ ? now - lastTickMs_ : 0;
    ticked_ = true;
    lastTickMs_ = now;
    if (dt <= kLongestEffectStep) UpdateEffectAnimes(dt);
    UpdateBlinking(now);
    if (!runFrame) return 0;
    return StepAndWatch();
}

}  // namespace battle::screen
