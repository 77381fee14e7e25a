// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The animation's whole state, set by start-up and then owned by the frame
// loop. One struct so that tests and benchmarks can hold as many as they like.

#include <cstdint>

#include "app/random.hpp"
#include "figure/figure_tables.hpp"
#include "figure/projection.hpp"

namespace flyby {

struct Animation {
    // Fixed after start-up.
    double delayCount = 0;
    Spin spin{};  // spinSign and pi
    RandomGenerator random{};
    FigureTables tables{};

    // The frame loop's.
    float spinAngle = 0;
    float depthStep = 0;
    float figureX = 0;
    float figureY = 0;
    float figureColour = 0;
    ProjectedFigure projected{};
    std::uint64_t frameNumber = 0;
};

}  // namespace flyby
