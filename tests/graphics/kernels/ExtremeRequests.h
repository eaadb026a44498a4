// Requests at the limits, run on page-guarded surfaces: shared by the kernel tests that
// check a set of kernels against the reference model for requests no caller should send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/graphics/kernels/KernelTestSupport.h"

struct ExtremeRequest {
    const char* what;
    int32_t dx, dy, dw, dh, sx, sy, sw, sh;
    bool same;  // the source is the destination surface
};

// For each page-guard mode, two guarded 20 x 7 surfaces (with depth planes where
// `withDepth`); for each request both are filled by `fill`, the request takes its flag
// values from `values` and its positions from the table, and `check` runs the kernel
// against the model. Stops at the first fatal failure.
template <class Requests, class FillFn, class ValuesFn, class CheckFn>
void ForEachGuardedRequest(uint32_t index, bool withDepth, const Requests& reqs, std::mt19937& rng, FillFn fill,
                           ValuesFn values, CheckFn check) {
    for (auto mode : {GuardedAllocator::PageGuard::AfterEnd, GuardedAllocator::PageGuard::BeforeStart}) {
        GuardedAllocator alloc;
        alloc.SetPageGuard(mode);
        CVexorSurface dst, src;
        ASSERT_TRUE(dst.CreateBuffer(&alloc, 20, 7, withDepth));
        ASSERT_TRUE(src.CreateBuffer(&alloc, 20, 7, withDepth));
        for (const ExtremeRequest& q : reqs) {
            SCOPED_TRACE(q.what);
            fill(dst, rng);
            fill(src, rng);
            RefRequest r = values(index, rng);
            r.dx = q.dx, r.dy = q.dy, r.dw = q.dw, r.dh = q.dh;
            r.sx = q.sx, r.sy = q.sy, r.sw = q.sw, r.sh = q.sh;
            check(index, r, dst, q.same ? dst : src);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}
