// Numbers every part of the sound library shares: gain, pan and pitch in the
// units of the mixer (hundredths of a decibel, frequency factors), the two
// kinds of ramp and the players' random generator.
#pragma once

#include <cstdint>

namespace znsl {

inline constexpr int kVolumeSilent = -10000;
inline constexpr int kPanLeft = -10000;
inline constexpr int kPanRight = 10000;
inline constexpr int kPitchUnity = 4096;  // frequency factor of an unchanged rate

// Linear gain to hundredths of a decibel: -10000 at or below 0.00001, else
// 2000 x log10(g) truncated towards zero and limited to -10000..0.
int GainToVolume(double gain);
// Hundredths of a decibel back to a linear gain (10^(v / 2000)).
double VolumeToGain(int volume);

// Constant-power pan: p in -1..1 gives the mixer pan and the attenuation that
// is added to the voice's volume.
struct PanValue {
    int pan = 0;
    int attenuation = 0;
};
PanValue PanToMixer(double p);

// Pitch in octaves (limited to -2..1) to the frequency factor 2^pitch x 4096.
int PitchToFactor(double octaves);
// Rate x factor / 4096.
inline uint32_t ScaledRate(uint32_t rate, uint32_t factor) {
    return static_cast<uint32_t>((static_cast<uint64_t>(rate) * factor) >> 12);
}

// A linear ramp over milliseconds of the program clock.
struct LinearRamp {
    uint32_t duration = 0;
    uint32_t start = 0;
    float from = 1.0f;
    float to = 1.0f;
    float value = 1.0f;
    bool startPending = false;

    void Set(float fromValue, float toValue, uint32_t ms);
    void Jump(float v) { Set(v, v, 0); }
    // Advances to tick t; true when the value changed.
    bool Evaluate(uint32_t t);
    // Holds the ramp where it is (a paused stream): the rest runs after the next evaluation.
    void Freeze(uint32_t t);
    bool Running() const { return duration != 0; }
};

// Fade curves: 1 linear, 2 sine, 3 square, 4 S-curve; anything else is linear.
double FadeCurve(int kind, double x);

// A fade with a curve; the elapsed time accumulates the step lengths.
struct CurvedRamp {
    float startGain = 1.0f;
    float endGain = 1.0f;
    uint32_t duration = 0;
    uint32_t elapsed = 0;
    int curve = 1;
    float value = 1.0f;

    void Set(float from, float to, uint32_t ms, int curveKind);
    // Adds `stepMs` to the elapsed time; true when the value changed.
    bool Step(uint32_t stepMs);
    bool Running() const { return duration != 0; }
};

// The players' random generator: seed x 214013 + 2531011, bits 16..30.
class ZnslRandom {
public:
    explicit ZnslRandom(uint32_t seed = 1) : seed_(seed) {}
    int Next();                     // 0..32767
    int Int(int lo, int hi);        // lo..hi
    double Fraction();              // 0..1 (32767 gives 1)
    double Range(double a, double b);

private:
    uint32_t seed_;
};

}  // namespace znsl
