// The vector registers' upper halves between the C library's wide copies and our SSE2 code.
//
// The C library copies and fills with AVX or AVX-512 registers where the processor has them
// and may leave their upper halves holding data. While they do, some processors run every
// legacy SSE2 instruction at a fraction of its speed (each one merges into the wide register).
// SSE2 work that follows a copy - a blit of some size, the sight overlay's rows, the focus
// windows' separation - clears the halves first. Nothing is held in them across a call, so clearing
// changes no result; on processors without AVX (or other compilers) it does nothing.
#pragma once

namespace kernels {

void ClearUpperVectorHalves();

}  // namespace kernels
