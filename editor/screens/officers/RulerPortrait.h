// The portrait of a new force's ruler on a plate button: the ruler's 90 x 128 face drawn
// smaller into a surface of the portrait's own (the unknown face for a face without picture),
// a dash where the force has no ruler. The new forces' management shows it as each row's ruler
// button and the placement dialog beside its count of new forces; it draws the face again only
// when the ruler's face changes.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

class CPerson;
class CVexorMarkerButton;
class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

class CRulerPortrait {
public:
    // The face as drawn, and the plate button around it.
    static constexpr VxPoint kFaceSize{66, 94};
    static constexpr VxPoint kPlateSize{74, 102};

    CRulerPortrait() = default;
    ~CRulerPortrait() { Free(); }
    CRulerPortrait(const CRulerPortrait&) = delete;
    CRulerPortrait& operator=(const CRulerPortrait&) = delete;

    // Makes the face's surface afresh (false when it cannot be made: the plate then shows no
    // face, only the dash where there is no ruler).
    bool Make(zngl::IMemoryAllocator* allocator);
    // Takes the face off the button and frees the surface.
    void Detach(CVexorMarkerButton& plate);
    void Free();
    // Shows the ruler's face in the middle of the plate (null: the dash).
    void Show(CVexorMarkerButton& plate, const CPerson* ruler);

    // The face number shown (-1: no ruler) and how it came out: 1 the face's picture, 2 the
    // unknown face, 0 nothing.
    int32_t Face() const { return face_; }
    int Drawn() const { return drawn_; }
    const CVexorSurface* Surface() const { return surface_; }

private:
    CVexorSurface* surface_ = nullptr;
    int32_t face_ = -1;
    int drawn_ = 0;
};
