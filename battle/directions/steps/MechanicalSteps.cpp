/*
 * Runs the battle steps that act on a started flag and a clock instead of numbered states. Start
 * copies the request's parameters into the step's fields, and Update adds the tick to the clock,
 * returning 1 while the step goes on and 0 in the tick it ends, after calling Apply. The glide,
 * the pause and the two effect steps lock the camera, so their last tick has to clear that lock.
 * The arrow step takes its point conversion and its end condition from the effect step, so a
 * change to either helper reaches both.
 */
#include "battle/directions/steps/MechanicalSteps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/text/SjisString.h"

namespace battle {

namespace {
constexpr int32_t kArrowSound = 27;
// The arrow kinds of the 3 x 3 screen cells, row by row from the top left.
constexpr int32_t kArrowKinds[3][3] = {{39, 32, 33}, {38, 39, 34}, {37, 36, 35}};
constexpr std::size_t kAdviceNameBytes = 9;

// A null tick adds nothing and a negative one counts as 0, so a step's clock cannot run backwards.
void AddElapsed(uint32_t& total, const int32_t* elapsed) {
    total += elapsed ? static_cast<uint32_t>(std::max(0, *elapsed)) : 0u;
}
}  // namespace

int32_t DirectionArrowKind(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t cw = w / 3, ch = h / 3;
    if (cw <= 0 || ch <= 0) return -1;
    // The first cell (top left first, row by row) whose span holds the point.
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t col = 0; col < 3; ++col) {
            // On a screen 800 wide cw is 266 and the columns start at 0, 266 and 533, covering
            // 0..265, 266..531 and 533..798. The remainder of the division leaves x = 532 and x =
            // 799 in no column, which gives -1.
            const int32_t left = col * w / 3, top = row * h / 3;
            if (x >= left && x <= left + cw - 1 && y >= top && y <= top + ch - 1) return kArrowKinds[row][col];
        }
    return -1;
}

void FormatAdviceAddress(const char (&name)[20], char (&out)[32]) {
    // One byte more than the name, so a name that fills all 20 bytes still ends in a zero for
    // strlen.
    char whole[21] = {};
    std::memcpy(whole, name, 20);
    const std::size_t length = std::strlen(whole);
    char shown[24] = {};
    // A 9-byte name is shown whole. Five double-byte characters (10 bytes) are cut to four, since
    // the ninth byte would be half a character, and the ellipsis follows.
    if (length >= kAdviceNameBytes + 1) {
        CopySjisStringN(shown, sizeof shown, whole, kAdviceNameBytes);
        std::strcat(shown, "\x81\x63");
    } else {
        std::memcpy(shown, whole, length + 1);
    }
    std::snprintf(out, sizeof out, "%s\x93\x61", shown);
}

// --- camera glide ---------------------------------------------------------------------------

void CBtlDirectionCameraMove::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    x = r.param[0];
    y = r.param[1];
    // The clamp turns -5 into 0 and 12000 into 10000; Update's cast to unsigned relies on the
    // value not being negative.
    durationMs = ClampStepDuration(r.param[2]);
    Shown().StartCameraGlide(x, y, durationMs);
    Shown().SetCameraLock(true);
}

// Ends at whichever comes first, the duration running out or the camera reaching the point. A
// duration of 0 therefore ends in the first tick.
int32_t CBtlDirectionCameraMove::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    if (elapsedMs < static_cast<uint32_t>(durationMs) && !Shown().CameraAt(x, y)) return 1;
    Apply();
    RestoreBattleView();
    return 0;
}

void CBtlDirectionCameraMove::Apply() { Shown().ClearCameraLock(); }

// --- zoom, sound ----------------------------------------------------------------------------

void CBtlDirectionCameraZoom::Start(const DirectionRequest& r) {
    CBtlDirectionPlain::Start(r);
    Shown().SetZoom(r.param[0]);
}

// The zoom was already set in Start, so the step ends in its first tick.
int32_t CBtlDirectionCameraZoom::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    Apply();
    return 0;
}

void CBtlDirection2DSE::Start(const DirectionRequest& r) {
    CBtlDirectionPlain::Start(r);
    Shown().PlayBattleSe(r.param[0]);
}

int32_t CBtlDirection2DSE::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    Apply();
    return 0;
}

// --- pause ----------------------------------------------------------------------------------

void CBtlDirectionWait::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    durationMs = ClampStepDuration(r.param[0]);
}

int32_t CBtlDirectionWait::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    if (elapsedMs < static_cast<uint32_t>(durationMs)) {
        // The lock is taken in the first tick only, and not at all when that tick already uses up
        // the pause.
        if (!started) Shown().SetCameraLock(true);
        started = 1;
        return 1;
    }
    Shown().ClearCameraLock();
    Apply();
    return 0;
}

// --- messages -------------------------------------------------------------------------------

void CBtlDirectionMsg::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    // Not clamped like the durations, because this field carries the message id here and an id
    // above 10000 would be changed.
    durationMs = r.param[0];
}

int32_t CBtlDirectionMsg::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    Shown().ShowBattleMessage(MessageId());
    Apply();
    return 0;
}

void CBtlDirectionMsgAdvice::Start(const DirectionRequest& r) {
    CBtlDirectionMsg::Start(r);
    byName = r.param[1];
    ruleNumber = r.param[2];
}

// Replaces the message step's Update without calling it, so the remark goes out through ShowAdvice
// alone.
int32_t CBtlDirectionMsgAdvice::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    if (byName) {
        char name[20] = {};
        // A failed lookup may have left bytes behind; clearing them makes the address the
        // honorific alone.
        if (!Target().PlayerEntryName(name)) std::memset(name, 0, sizeof name);
        char address[32] = {};
        FormatAdviceAddress(name, address);
        Shown().ShowAdvice(MessageId(), ruleNumber, address);
    } else {
        Shown().ShowAdvice(MessageId(), ruleNumber, nullptr);
    }
    Apply();
    return 0;
}

// --- effect ---------------------------------------------------------------------------------

void CBtlDirectionEffect::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    animation = r.param[0];
    x = r.param[1];
    y = r.param[2];
    screenPosition = r.param[3];
    loop = r.param[4];
    waitForEnd = r.param[5];
    durationMs = ClampStepDuration(r.param[6]);
    handle = 0;
    // An animation waited for plays once.
    if (loop && waitForEnd) loop = 0;
}

bool CBtlDirectionEffect::ScreenPoint(int32_t px, int32_t py, bool onScreen, int32_t& sx, int32_t& sy) const {
    if (onScreen) {
        sx = px;
        sy = py;
        return true;
    }
    return Shown().BattlePointToScreen(px, py, sx, sy);
}

// With waitForEnd the duration is ignored: the step lasts as long as an animation runs, up to
// 10000 ms. Otherwise only the clock counts, whether or not anything plays.
bool CBtlDirectionEffect::KeepsRunning(bool anyRunning) const {
    if (waitForEnd) return anyRunning && elapsedMs < static_cast<uint32_t>(kStepLongestWaitMs);
    return elapsedMs < static_cast<uint32_t>(durationMs);
}

int32_t CBtlDirectionEffect::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    if (!started) {
        started = 1;
        int32_t sx = 0, sy = 0;
        // Without a screen position the handle stays 0. A step that waits for the end then
        // finishes in this same tick, while a timed one still holds the camera for its duration.
        if (ScreenPoint(x, y, screenPosition != 0, sx, sy)) handle = Shown().StartStepEffect(animation, sx, sy, loop != 0);
        Shown().SetCameraLock(true);
    }
    if (KeepsRunning(handle != 0 && Shown().EffectPlaying(handle))) return 1;
    if (handle != 0) {
        // A timed step can end while its animation, looping or not, is still playing, so it is
        // stopped here.
        if (Shown().EffectPlaying(handle)) Shown().StopStepEffect(handle);
        handle = 0;
    }
    Shown().ClearCameraLock();
    Apply();
    return 0;
}

// --- direction arrows -----------------------------------------------------------------------

void CBtlDirectionEffectArrow::Start(const DirectionRequest& r) {
    // Goes straight to the base Start, past the effect step's, because the parameters have another
    // layout here: two points first, then the screen bits.
    CBtlDirectionBase::Start(r);
    pointX = {r.param[0], r.param[2]};
    pointY = {r.param[1], r.param[3]};
    screenBits = static_cast<uint8_t>(r.param[4] & 0xFF);
    loop = r.param[5];
    waitForEnd = r.param[6];
    durationMs = ClampStepDuration(r.param[7]);
    handles = {0, 0};
    handle = 0;
    if (waitForEnd) loop = 0;
}

int32_t CBtlDirectionEffectArrow::Update(int32_t* elapsed) {
    AddElapsed(elapsedMs, elapsed);
    const bool first = !started;
    if (first) {
        started = 1;
        Shown().ShowBattleWindows(true);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        // An absent point (a negative coordinate) gets no arrow.
        if (pointX[i] < 0 || pointY[i] < 0) continue;
        // Arrows are started in the first tick only; a point that got none then stays without one.
        if (!first && handles[i] == 0) continue;
        int32_t sx = 0, sy = 0;
        // If a running arrow's point cannot be converted, the arrow is left where it was last
        // placed.
        if (!ScreenPoint(pointX[i], pointY[i], (screenBits >> i) & 1, sx, sy)) continue;
        if (!first) {
            // The arrow follows the map; its kind stays the one first chosen.
            Shown().MoveStepEffect(handles[i], sx, sy);
            continue;
        }
        const int32_t kindAt = DirectionArrowKind(sx, sy, Shown().ScreenWidth(), Shown().ScreenHeight());
        if (kindAt < 0) continue;
        handles[i] = Shown().StartStepEffect(kindAt, sx, sy, loop != 0);
        Shown().PlayBattleSe(kArrowSound);
    }
    if (first) Shown().SetCameraLock(true);
    const bool running = (handles[0] != 0 && Shown().EffectPlaying(handles[0])) ||
                         (handles[1] != 0 && Shown().EffectPlaying(handles[1]));
    if (KeepsRunning(running)) return 1;
    // Both handles are cleared, so neither arrow outlives the step.
    for (int32_t& h : handles) {
        if (h != 0 && Shown().EffectPlaying(h)) Shown().StopStepEffect(h);
        h = 0;
    }
    Shown().ClearCameraLock();
    Apply();
    return 0;
}

}  // namespace battle
