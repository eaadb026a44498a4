#include "tools/resources/negotiation/NegotiationPictures.h"

namespace restools {

void AddNegotiationButtonPictures(std::vector<SampleImageSet>& sets) {
    SampleImageSet* set = nullptr;
    for (SampleImageSet& s : sets)
        if (s.setId == kNegotiationButtonSet) set = &s;
    if (!set) {
        sets.push_back({kNegotiationButtonSet, kNegotiationButtonFirst, {}});
        set = &sets.back();
    }
    if (set->firstImageId > kNegotiationButtonFirst) {
        const uint32_t shift = set->firstImageId - kNegotiationButtonFirst;
        set->pictures.insert(set->pictures.begin(), shift, Image(1, 1, 0));
        set->firstImageId = kNegotiationButtonFirst;
    }
    if (set->pictures.size() < 3) set->pictures.resize(3, Image(1, 1, 0));
    // Lacquered wood in a bronze rim: plain, lit when hovered, sunk when pressed.
    const uint32_t ink = Argb(255, 18, 14, 10);
    set->pictures[0] = MakeFramePicture(150, 64, ink, Argb(235, 70, 46, 30), Argb(255, 196, 150, 84),
                                        Argb(255, 96, 66, 34), 3);
    set->pictures[1] = MakeFramePicture(150, 64, ink, Argb(240, 104, 70, 40), Argb(255, 240, 200, 120),
                                        Argb(255, 130, 92, 46), 3);
    set->pictures[2] = MakeFramePicture(150, 64, ink, Argb(240, 48, 30, 20), Argb(255, 96, 66, 34),
                                        Argb(255, 196, 150, 84), 3);
}

}  // namespace restools
