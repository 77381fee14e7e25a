#pragma once
// What changed between two frames: the smallest box holding every pixel in
// which they differ, found in the same pass that copies the newer frame
// into a buffer of the writer's, so that a writer can send only that and
// keep the frame for the next comparison. The rows are compared a word at
// a time (word_compare.hpp); frames are whole screens (frame_rows.hpp).

#include <cstdint>

#include "platform/graphics_screen.hpp"

namespace flyby::recorder {

// The box of the pixels in which frames `held` and `incoming` differ,
// knowing that they can only differ inside `region` (a box on the screen);
// copies `incoming` into `copy` across `region` on the way.
PixelBox takeChanges(const std::uint8_t* held, const std::uint8_t* incoming, std::uint8_t* copy,
                     const PixelBox& region);

}  // namespace flyby::recorder
