// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/pc98_keys.hpp"

#include <atomic>

namespace flyby::pc98 {

namespace {
std::atomic<unsigned> breakCount{0};
}

void recordBreakRequest() { breakCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace flyby::pc98
