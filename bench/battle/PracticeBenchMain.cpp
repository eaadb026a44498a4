// practice_bench: the practice battles' cases, each source a block of its own; the goals of
// every case are listed here, each against one opaque 1920 x 1200 copy timed in the same run.
#include "bench/BenchRatio.h"

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {
                                        // ---- practice set-up (PracticeSetupBench.cpp) ----
                                        {"the practice set-up with the hints' adviser over a full district / "
                                         "one opaque 1920x1200 copy",
                                         "BM_PracticeSetupWithAdviser", 0.2},
                                        // ---- end of practice set-up ----
                                    });
}
