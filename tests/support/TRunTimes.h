#pragma once
// Times of day as a run file stores them (Firebird's units of 1/10,000 s), for the rows the tests write.

#include "TFbDatabase.h"

#include <cstdint>

constexpr std::uint32_t At(int H, int M, double S) {
    return static_cast<std::uint32_t>((H * 3600 + M * 60) * FbTicksPerSecond + S * FbTicksPerSecond);
}
