#pragma once
// 4:2:0 pictures shown smaller than they are, reduced and converted to BGRA in one pass.
#include "av_util.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace qvemu {
namespace media {

// True for pictures halveToBgra converts as libswscale would: planar 8-bit 4:2:0, limited
// range, BT.601 (or unspecified) colours, at least 2x2.
bool canHalveToBgra(const AVFrame *f);

// Writes the picture at (width / 2) x (height / 2) into dst: each pixel is the mean of its four
// luma samples (rounded as halve420 rounds) with the chroma sample at its place, which the
// source already holds at the output's size.
void halveToBgra(const AVFrame *f, uint8_t *dst, int dstStride);

// A picture as canHalveToBgra takes it, reduced to w x h (at most its size, and more than half
// of it: a larger reduction skips samples) by bilinear filtering and converted to BGRA in one
// pass, a row at a time, so nothing of it leaves the cache. Keeps its tables and rows from one
// picture to the next.
class ScaleToBgra
{
public:
    ScaleToBgra();
    ~ScaleToBgra();
    ScaleToBgra(ScaleToBgra &&) noexcept;
    ScaleToBgra &operator=(ScaleToBgra &&) noexcept;
    void run(const AVFrame *f, int w, int h, uint8_t *dst, int dstStride);

private:
    struct Taps;
    QSize from, to;
    std::unique_ptr<Taps> taps;
    std::vector<uint8_t> mixed, lumaRow[2], chromaRow[2];
};

} // namespace media
} // namespace qvemu
