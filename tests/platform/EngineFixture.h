/*
 * Builds a fresh engine on a headless backend and a manual clock set to one fixed date; the seed
 * defaults to 1.
 */
#pragma once

#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"

#include <memory>

namespace mb::test {

inline std::unique_ptr<Engine> MakeEngine(std::uint64_t seed = 1) {
    return std::make_unique<Engine>(std::make_unique<HeadlessBackend>(),
                                    std::make_unique<ManualClock>(DateTime{2030, 1, 1, 12, 0, 0}), seed);
}

} // namespace mb::test
