// Stepping sockets by hand in the network tests: worker passes with the
// library update, opens expected to succeed, and a scripted socket table.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "online/net/NetInternal.h"
#include "tests/online/NetTestSupport.h"

namespace net_test {

// Runs one worker pass of each handle, then the library update, `passes` times.
inline void Cycle(std::initializer_list<ZnolNetHandle> handles, int passes = 1) {
    for (int i = 0; i < passes; ++i) {
        for (ZnolNetHandle h : handles) znolNetStepWorker(h);
        znolUpdate();
    }
}

inline ZnolNetHandle OpenOk(const ZnolNetSocketParam& p) {
    ZnolNetHandle h{};
    EXPECT_EQ(znolNetOpen(&p, &h), ZNOL_OK);
    return h;
}

// Puts a socket table in place of the system one for one scope.
class ApiScope {
public:
    explicit ApiScope(const platform::SocketApi& api) { znol::SocketSetApi(&api); }
    ~ApiScope() { znol::SocketSetApi(nullptr); }
};

}  // namespace net_test
