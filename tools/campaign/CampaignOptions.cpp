/*
 * Checks the arguments one by one into a local CampaignOptions and copies it to out only once
 * everything has passed, so a refused command line leaves out as it was. The first fault ends the
 * parse, and its reason goes to *error unless error is null.
 */
#include "tools/campaign/CampaignOptions.h"

namespace {

// A decimal number of at most nine digits (no sign, nothing else).
bool ParseNumber(const std::string& text, int32_t& out) {
    // Nine digits reach 999999999 at most, which fits int32_t, so the sum below cannot overflow.
    // Leading zeros count as digits.
    if (text.empty() || text.size() > 9) return false;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

const char* CampaignUsage() {
    return "usage: vexor-campaign --months N --seed S [--data DIR] [--save-after K] [--check] [--blocks]\n"
           "  N 1-12000, S 0-32767, K 1 or more";
}

bool ParseCampaignOptions(const std::vector<std::string>& args, CampaignOptions& out, std::string* error) {
    CampaignOptions o;
    bool haveMonths = false, haveSeed = false;
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moving i on here makes the loop step over the value. The next argument is taken even if
        // it looks like an option: in "--months --seed 5" the value is "--seed", which ParseNumber
        // refuses.
        const auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--months" || a == "--seed" || a == "--save-after") {
            if (!value(v)) return fail(a + " needs a value");
            int32_t n = 0;
            if (!ParseNumber(v, n)) return fail(a + " takes a decimal number, not \"" + v + "\"");
            if (a == "--months") {
                if (n < 1 || n > kMaxCampaignMonths) return fail("--months must be 1-12000, not " + v);
                o.months = n;
                haveMonths = true;
            } else if (a == "--seed") {
                // No lower bound is needed, as ParseNumber takes no minus sign.
                if (n > kMaxCampaignSeed) return fail("--seed must be 0-32767, not " + v);
                o.seed = n;
                haveSeed = true;
            } else {
                // 0 is refused because it stands for no saves in the options; leaving the option
                // out gives that.
                if (n < 1) return fail("--save-after must be 1 or more");
                o.saveAfter = n;
            }
        } else if (a == "--data") {
            if (!value(v) || v.empty()) return fail("--data needs a folder");
            o.dataFolder = v;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--blocks") {
            o.blocks = true;
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    if (!haveMonths) return fail("--months N is required");
    if (!haveSeed) return fail("--seed S is required");
    out = o;
    return true;
}
