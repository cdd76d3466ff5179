// The QR image: grey levels 0 and 255 only, and it reads back as the text it was made from.
#define ZX_USE_UTF8 1
#include "13_LoginPage/zxingwriter.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <QImage>

namespace {

// Scales each module to 4×4 pixels and adds a 20-pixel white border before reading it as a QR
// code. A failed read returns a marker that no test text equals.
std::string decode(const QImage &image)
{
    // A quiet zone around the modules and a few pixels per module, as a camera would see it.
    QImage big(image.width() * 4 + 40, image.height() * 4 + 40, QImage::Format_Grayscale8);
    big.fill(255);
    for (int y = 0; y < image.height() * 4; ++y)
        for (int x = 0; x < image.width() * 4; ++x)
            big.scanLine(y + 20)[x + 20] = image.constScanLine(y / 4)[x / 4];
    ZXing::ImageView view(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum,
                          big.bytesPerLine());
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? result.text() : std::string("<unreadable>");
}

} // namespace

TEST(ZXingWriter, ImageIsGreyZeroOrWhiteAndReadsBack)
{
    // The texts cover plain ASCII, non-ASCII letters sent as UTF-8 and a 300-character text.
    for (const QString &text : {QString("vqr-0001-demo"), QString::fromUtf8("qr-é-ß"), QString(300, 'q')}) {
        const QImage image = ZXingWriter().generateQRCode(text);
        ASSERT_FALSE(image.isNull()) << text.toStdString();
        EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(image.width(), image.height());
        bool onlyBlackAndWhite = true;
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uchar v = image.constScanLine(y)[x];
                onlyBlackAndWhite = onlyBlackAndWhite && (v == 0 || v == 255);
                black += v == 0;
            }
        EXPECT_TRUE(onlyBlackAndWhite);
        // At least one black pixel rules out an all-white image passing the grey-level check.
        EXPECT_GT(black, 0);
        EXPECT_EQ(decode(image), text.toStdString());
    }
}

TEST(ZXingWriter, ImageOwnsItsPixels)
{
    // The image keeps its pixels after another one is generated, which shows it does not share the
    // writer's buffers.
    QImage image = ZXingWriter().generateQRCode("owned");
    ASSERT_FALSE(image.isNull());
    const QImage copy = image.copy();
    ZXingWriter().generateQRCode("something else entirely, to reuse freed memory");
    EXPECT_EQ(image, copy);
}

TEST(ZXingWriter, TextTooLongForAQrCodeGivesANullImage)
{
    // 8000 characters are more than a QR code holds, so a null image comes back.
    EXPECT_TRUE(ZXingWriter().generateQRCode(QString(8000, 'x')).isNull());
}
