/*
 * Converts gain, pan and pitch into mixer units and advances the two kinds of ramp. Pan goes
 * through GainToVolume, so its truncation and silent floor apply there too. Set arms a ramp and
 * the caller then polls it: LinearRamp measures from an absolute tick, CurvedRamp adds up step
 * lengths, and a zero duration marks either as finished. Nothing here locks, so callers sharing a
 * ramp or generator between threads must serialise access.
 */
#include "sound/znsl/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace znsl {

int GainToVolume(double gain) {
    // The negated test also sends NaN to silence, along with the zero and negative gains log10
    // cannot take.
    if (!(gain > 0.00001)) return kVolumeSilent;
    const double v = std::trunc(2000.0 * std::log10(gain));
    return static_cast<int>(std::clamp(v, static_cast<double>(kVolumeSilent), 0.0));
}

double VolumeToGain(int volume) {
    if (volume <= kVolumeSilent) return 0.0;
    return std::pow(10.0, volume / 2000.0);
}

PanValue PanToMixer(double p) {
    if (p == 0.0) return {0, GainToVolume(std::sin(std::numbers::pi / 4))};
    const double m = std::fabs(p);
    if (!(m < 1.0)) return {p < 0 ? kPanLeft : kPanRight, 0};
    // The angle runs from 45 degrees at the centre to 90 at the side. For p = 0.5 it is 67.5: sin
    // 0.924 gives attenuation -68, cos/sin 0.414 gives -765, so the result is {765, -68}.
    const double a = (m + 1.0) * std::numbers::pi / 4;
    const int pan = GainToVolume(std::cos(a) / std::sin(a));
    return {p < 0 ? pan : -pan, GainToVolume(std::sin(a))};
}

int PitchToFactor(double octaves) {
    if (std::isnan(octaves)) octaves = 0.0;
    const double p = std::clamp(octaves, -2.0, 1.0);
    return static_cast<int>(std::trunc(std::exp2(p) * kPitchUnity));
}

void LinearRamp::Set(float fromValue, float toValue, uint32_t ms) {
    from = fromValue;
    to = toValue;
    duration = fromValue == toValue ? 0 : ms;
    value = duration != 0 ? from : to;
    startPending = true;
}

bool LinearRamp::Evaluate(uint32_t t) {
    if (startPending) {
        start = t;
        startPending = false;
    }
    const float old = value;
    if (duration != 0) {
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
        const uint32_t e = t - start;
        if (e < duration) {
            value = from + (to - from) * static_cast<float>(e) / static_cast<float>(duration);
        } else {
            value = to;
            duration = 0;
        }
    } else {
        value = to;
    }
    return value != old;
}

void LinearRamp::Freeze(uint32_t t) {
    if (startPending || duration == 0) return;
    const uint32_t e = t - start;
    if (e < duration) {
        // The rest becomes a new, shorter ramp: 1 to 0 over 1000 ms, frozen at 250, continues from
        // 0.75 with 750 ms left.
        from = from + (to - from) * static_cast<float>(e) / static_cast<float>(duration);
        value = from;
        duration -= e;
        startPending = true;
    } else {
        value = to;
        duration = 0;
    }
}

double FadeCurve(int kind, double x) {
    switch (kind) {
        case 2: return std::sin(x * std::numbers::pi / 2);
        case 3: return x * x;
        case 4: return (std::sin((x - 0.5) * std::numbers::pi) + 1.0) / 2.0;
        default: return x;
    }
}

void CurvedRamp::Set(float from, float to, uint32_t ms, int curveKind) {
    startGain = from;
    endGain = to;
    duration = ms;
    elapsed = 0;
    curve = curveKind;
    value = ms != 0 ? from : to;
}

bool CurvedRamp::Step(uint32_t stepMs) {
    const float old = value;
    if (duration == 0) {
        value = endGain;
        return value != old;
    }
    elapsed += stepMs;
    if (elapsed >= duration) {
        value = endGain;
        duration = 0;
    } else {
        const double x = static_cast<double>(elapsed) / duration;
        // A falling fade runs the curve backwards, mirroring the rising one: with the square curve
        // both 0 to 1 and 1 to 0 stand at 0.25 halfway.
        if (endGain >= startGain)
            value = static_cast<float>(startGain + FadeCurve(curve, x) * (endGain - startGain));
        else
            value = static_cast<float>(endGain + FadeCurve(curve, 1.0 - x) * (startGain - endGain));
    }
    return value != old;
}

int ZnslRandom::Next() {
    seed_ = seed_ * 214013u + 2531011u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
}

int ZnslRandom::Int(int lo, int hi) {
    const int r = Next();
    // Dividing by 32768 keeps the quotient below 1, so hi is reachable but not exceeded: for 1..6,
    // r = 32767 gives 1 + 5.
    return lo + static_cast<int>(std::trunc(r / 32768.0 * (static_cast<double>(hi) - lo + 1)));
}

double ZnslRandom::Fraction() { return Next() * 1.0000305 / 32768.0; }

double ZnslRandom::Range(double a, double b) { return a + Next() * (b - a) * 1.0000305 / 32768.0; }

}  // namespace znsl
