/*
 * Looks up a cut-in part's redraw by its kind in a table built once and calls it, turning down a
 * kind without an entry or a context without a surface.
 */
#include "battle/screen/steps/StepRedraws.h"

#include "frame/system/Log.h"

namespace battle::screen {

namespace {
StepRedrawTableT MakeTable() {
    // The braces null every entry, so a kind no group fills is caught by the test in
    // RunStepRedraw.
    StepRedrawTableT table{};
    // ---- group registrations ----
    RegisterTacticRedraws(table);
    RegisterFateRedraws(table);
    RegisterFrameRedraws(table);
    // ---- end of group registrations ----
    return table;
}
}  // namespace

const StepRedrawTableT& StepRedrawTable() {
    static const StepRedrawTableT table = MakeTable();
    return table;
}

bool RunStepRedraw(StepRedrawContext& context, const CutInRedrawArgs& args) {
    // The extra last slot is shared by the kinds outside the table: once -1 is logged, 6 stays
    // silent.
    static std::array<bool, kCutInRedrawKinds + 1> logged{};
    const int32_t kind = static_cast<int32_t>(args.kind);
    const bool inside = kind >= 0 && kind < kCutInRedrawKinds;
    const StepRedrawFn fn = inside ? StepRedrawTable()[static_cast<std::size_t>(kind)] : nullptr;
    if (!fn || !context.surface) {
        bool& once = logged[static_cast<std::size_t>(inside ? kind : kCutInRedrawKinds)];
        if (!once) GetErrLog().Writef("battle steps: no drawing for cut-in redraw kind %d\n", kind);
        once = true;
        return false;
    }
    fn(context, args);
    return true;
}

}  // namespace battle::screen
