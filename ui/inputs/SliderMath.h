// The slider's arithmetic, apart from its view: the knob offset of a value, the value
// of a knob offset and the steps. Values are unsigned 32-bit; the products are taken in
// 64 bits in the same steps, so the results equal the 32-bit ones wherever those do not
// overflow and ranges up to the keypad's 99,999,999 work.
#pragma once

#include <cstdint>

namespace slider {

inline constexpr int32_t kEndButtonWidth = 90;
inline constexpr int32_t kTrackX = 128;
inline constexpr int32_t kKnobWidth = 20;
inline constexpr int32_t kHeight = 36;

// Track width W - 256 and travel W - 276; a travel below 1 is 0 (a narrow layout).
inline int32_t TrackWidth(int32_t layoutWidth) { return layoutWidth - 256 > 0 ? layoutWidth - 256 : 0; }
inline int32_t Travel(int32_t layoutWidth) { return layoutWidth - 276 > 0 ? layoutWidth - 276 : 0; }

// The drag rounding: 100 for a range of 1000 or more, else 1.
inline uint32_t DragRounding(uint32_t minimum, uint32_t maximum) {
    return maximum > minimum && maximum - minimum >= 1000 ? 100 : 1;
}

// The knob offset of a value: 0 at or below the minimum, the travel at or above the
// maximum, else the share of the range in 1/256 steps. A maximum below the minimum gives 0.
inline int32_t OffsetForValue(uint32_t minimum, uint32_t value, uint32_t maximum, int32_t travel) {
    if (travel < 1 || maximum < minimum || value <= minimum) return 0;
    if (value >= maximum) return travel;
    if (maximum == 0 || maximum == minimum) return 0;
    const uint64_t share = (uint64_t{value - minimum} * 256) / (maximum - minimum);
    return static_cast<int32_t>((share * static_cast<uint64_t>(travel)) >> 8);
}

// The value of a knob offset: the minimum below 1 (and for no travel), the maximum at
// or beyond the travel, else the range share rounded down to the drag rounding.
inline uint32_t ValueForOffset(uint32_t minimum, uint32_t maximum, int32_t offset, int32_t travel) {
    if (travel < 1 || offset < 1 || maximum < minimum) return minimum;
    if (offset >= travel) return maximum;
    const uint32_t range = maximum - minimum;
    const uint32_t r = range > 999 ? 100 : 1;
    const uint64_t share = (uint64_t{static_cast<uint32_t>(offset)} * 256) / static_cast<uint32_t>(travel);
    const uint64_t v = (uint64_t{range} * share) / 256;
    return static_cast<uint32_t>(v / r * r) + minimum;
}

// One step down or up, stopping at the ends.
inline uint32_t StepDown(uint32_t minimum, uint32_t value, uint32_t step) {
    return value <= minimum || value - minimum <= step ? minimum : value - step;
}
inline uint32_t StepUp(uint32_t value, uint32_t maximum, uint32_t step) {
    return value >= maximum || maximum - value <= step ? maximum : value + step;
}

// Raised to the minimum, then lowered to the maximum.
inline uint32_t Clamp(uint32_t minimum, uint32_t value, uint32_t maximum) {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

}  // namespace slider
