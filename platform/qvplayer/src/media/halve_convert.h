#pragma once
// A 4:2:0 picture shown at exactly half its size, reduced and converted to BGRA in one pass.
#include "av_util.h"

#include <cstdint>

namespace qvemu {
namespace media {

// True for pictures halveToBgra converts as libswscale would: planar 8-bit 4:2:0, limited
// range, BT.601 (or unspecified) colours, at least 2x2.
bool canHalveToBgra(const AVFrame *f);

// Writes the picture at (width / 2) x (height / 2) into dst: each pixel is the mean of its four
// luma samples (rounded as halve420 rounds) with the chroma sample at its place, which the
// source already holds at the output's size.
void halveToBgra(const AVFrame *f, uint8_t *dst, int dstStride);

} // namespace media
} // namespace qvemu
