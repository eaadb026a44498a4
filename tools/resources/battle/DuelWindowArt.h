// The duel window's pictures in the sample data: set 87 (the life bar, its background,
// the choosing countdown, the wide band, the cards of the three kinds in their looks, the
// blank card, the marks over the opponent's cards, the round number and its label, the
// life bar's travelling marker) and set 208 (the centre mark, the scale ticks, the upper
// and lower panels, the kind lamps, the strike and counter buttons and the bonus lamps), and
// set 82 (the movie area's frame).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kDuelSet87First = 1174, kDuelSet87Last = 1217;
inline constexpr uint32_t kDuelSet208First = 3894, kDuelSet208Last = 3925;
// The movie area's nine-part frame (set 82, resource 172).
inline constexpr uint32_t kDuelMovieFrameSet = 82, kDuelMovieFrameFirst = 807, kDuelMovieFrameLast = 815;
// The cards of kind 0, 1, 2 start here: normal, hovered, pressed, disabled, the play panel's picture.
inline constexpr uint32_t kDuelCardPictures[3] = {1181, 1186, 1191};
// The strike and counter buttons: normal, hovered, pressed, disabled, inactive, inactive disabled.
inline constexpr uint32_t kDuelMovePictures[2] = {3911, 3917};

void AddDuelWindowImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
