// The one-pass halving and colour conversion against libswscale converting the halved picture.
#include "media/decoder.h"
#include "media/halve_convert.h"
#include "media/teststream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace qvemu::media;

namespace {

FramePtr picture(int w, int h)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    StreamSpec spec = streamSpec(100, 2);
    spec.width = w;
    spec.height = h;
    drawFrame(spec, 7, f.get());
    return f;
}

} // namespace

TEST(HalveConvert, MatchesLibswscaleOnTheHalvedPicture)
{
    // Even and odd sizes, and widths that leave a tail after the vector loop.
    for (QSize size : {QSize(640, 360), QSize(646, 362), QSize(37, 23)}) {
        FramePtr f = picture(size.width(), size.height());
        ASSERT_TRUE(f);
        ASSERT_TRUE(canHalveToBgra(f.get()));
        const int w = size.width() / 2, h = size.height() / 2;
        QImage ours(w, h, QImage::Format_RGB32);
        halveToBgra(f.get(), ours.bits(), static_cast<int>(ours.bytesPerLine()));

        FramePtr half;
        ASSERT_TRUE(halve420(f.get(), half));
        // The chroma the one pass uses is the source's own, so compare against libswscale
        // converting the halved luma with the source's chroma: both at the output's size.
        FramePtr ref444(av_frame_alloc());
        ref444->format = AV_PIX_FMT_YUV444P;
        ref444->width = w;
        ref444->height = h;
        ASSERT_GE(av_frame_get_buffer(ref444.get(), 0), 0);
        for (int y = 0; y < h; y++) {
            std::memcpy(ref444->data[0] + y * ref444->linesize[0], half->data[0] + y * half->linesize[0], size_t(w));
            for (int p = 1; p <= 2; p++)
                std::memcpy(ref444->data[p] + y * ref444->linesize[p], f->data[p] + y * f->linesize[p], size_t(w));
        }
        QImage theirs = toImage(ref444.get());
        ASSERT_EQ(theirs.size(), ours.size());
        int worst = 0;
        double sum = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                const int d[3] = {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))};
                for (int c : d) {
                    worst = std::max(worst, c);
                    sum += c;
                }
            }
        EXPECT_LE(worst, 3) << size.width() << "x" << size.height();
        EXPECT_LT(sum / (3.0 * w * h), 1.0) << size.width() << "x" << size.height();
    }
}

TEST(HalveConvert, OnlyLimitedRangeBt601Pictures)
{
    FramePtr f = picture(64, 36);
    ASSERT_TRUE(f);
    f->color_range = AVCOL_RANGE_JPEG;
    EXPECT_FALSE(canHalveToBgra(f.get()));
    f->color_range = AVCOL_RANGE_MPEG;
    f->colorspace = AVCOL_SPC_BT709;
    EXPECT_FALSE(canHalveToBgra(f.get()));
    f->colorspace = AVCOL_SPC_SMPTE170M;
    EXPECT_TRUE(canHalveToBgra(f.get()));
}

TEST(HalveConvert, ConverterShowsAHalfSizedTileLikeTheFullConversion)
{
    // The converter's own path for a tile at half the picture's size, against the picture
    // converted at full size and halved by Qt.
    FramePtr f = picture(640, 360);
    ASSERT_TRUE(f);
    FrameConverter conv;
    QImage tile = conv.convert(f.get(), QSize(320, 180));
    ASSERT_EQ(tile.size(), QSize(320, 180));
    QImage full = toImage(f.get()).scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < 180; y++)
        for (int x = 0; x < 320; x++) {
            const QRgb a = tile.pixel(x, y), b = full.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(sum / (3.0 * 320 * 180), 4.0);
}

TEST(HalveConvert, ConverterShowsAnySizeInsideItsImage)
{
    // Grid tiles come in any size, and clips in any width: libswscale's colour conversion
    // writes whole blocks of pixels, which must land inside the image (under ASan a stray
    // block shows as a corrupted heap). Each size converts twice, so the pooled image is reused
    // too. Pictures reduced by less than half are compared with libswscale's bilinear reduction
    // straight into RGB (their chroma sits up to half a pixel apart at odd sizes).
    struct Case
    {
        QSize source, shown;
        double meanDiff; // 0: size only
    };
    const Case cases[] = {
        {{640, 360}, {384, 216}, 2}, {{640, 360}, {383, 215}, 6}, {{640, 360}, {381, 213}, 6},
        {{480, 270}, {377, 211}, 6}, {{640, 360}, {639, 359}, 6}, {{640, 360}, {100, 57}, 0},
        {{646, 362}, {}, 0},         {{37, 23}, {}, 0},           {{18, 10}, {}, 0},
        {{37, 23}, {20, 12}, 0},     {{74, 46}, {40, 24}, 6},     {{1000, 600}, {999, 301}, 6},
        {{640, 360}, {600, 200}, 6},
    };
    for (const Case &c : cases) {
        FramePtr f = picture(c.source.width(), c.source.height());
        ASSERT_TRUE(f);
        const QSize size = c.shown.isEmpty() ? c.source : c.shown;
        SwsPtr ref(sws_getContext(f->width, f->height, AV_PIX_FMT_YUV420P, size.width(), size.height(),
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        ASSERT_TRUE(ref);
        // The reference gets rows with room to spare.
        QImage theirs(size.width() + 16, size.height(), QImage::Format_RGB32);
        uint8_t *dst[4] = {theirs.bits(), nullptr, nullptr, nullptr};
        int stride[4] = {static_cast<int>(theirs.bytesPerLine()), 0, 0, 0};
        sws_scale(ref.get(), f->data, f->linesize, 0, f->height, dst, stride);
        FrameConverter conv;
        for (int pass = 0; pass < 2; pass++) {
            QImage ours = conv.convert(f.get(), c.shown);
            ASSERT_EQ(ours.size(), size);
            if (c.meanDiff <= 0)
                continue;
            double sum = 0;
            for (int y = 0; y < size.height(); y++)
                for (int x = 0; x < size.width(); x++) {
                    const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                    sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                           std::abs(qBlue(a) - qBlue(b));
                }
            EXPECT_LT(sum / (3.0 * size.width() * size.height()), c.meanDiff)
                << c.source.width() << "x" << c.source.height() << " shown " << size.width() << "x" << size.height();
        }
    }
}
