// What the compiler the derive runs for offers the generated code, decided by the bridge.
#pragma once

namespace fw {

struct DeriveOptions {
    // The unstable error API: without it no `provide` method is generated, and a backtrace field
    // is plain data.
    bool provide = true;
};

}  // namespace fw
