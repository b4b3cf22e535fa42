#pragma once
// Comparing and printing the outcome reports a test link records, so that a list of them can be checked at once.

#include "TTestLink.h"

#include <ostream>

inline bool operator==(const TActionRecord& a, const TActionRecord& b) {
    return a.Action == b.Action && a.Success == b.Success;
}

inline void PrintTo(const TActionRecord& r, std::ostream* os) {
    *os << "{" << static_cast<int>(r.Action) << ", " << (r.Success ? "true" : "false") << "}";
}
