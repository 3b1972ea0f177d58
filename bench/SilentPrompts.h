#pragma once
// Prompts for the benchmarks: every question is answered No, messages go to standard error.
#include "document/UserPrompts.h"

#include <cstdio>
#include <string>

namespace zephyrum {

struct SilentPrompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return false; }
    void message(const std::string &text, Icon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void status(const std::string &) override {}
};

} // namespace zephyrum
