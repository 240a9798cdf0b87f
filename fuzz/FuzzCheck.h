// A property that every input must keep. A broken one aborts, so libFuzzer
// saves the input as a crash like any sanitizer finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace korvel::fuzz {

inline void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace korvel::fuzz
