/*
 * Turns text into a grey QImage of a barcode with ZXing's MultiFormatWriter; generateQRCode fixes
 * the format to QR code.
 */
#include "zxingwriter.h"

#include <QDebug>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <exception>
#include <vector>

QImage ZXingWriter::generateQRCode(const QString &text)
{
    return WriteBarcode(text, ZXing::BarcodeFormatFromString("QRCode"));
}

QImage ZXingWriter::WriteBarcode(const QString &text, ZXing::BarcodeFormat format)
{
    ZXing::BitMatrix matrix;
    try {
        // 260 by 260 is only the requested size; the image takes the width and height of the
        // returned matrix.
        matrix = ZXing::MultiFormatWriter(format).encode(text.toUtf8().toStdString(), 260, 260);
    } catch (const std::exception &e) {
        qWarning() << "QR encoding refused:" << e.what();
        return QImage();
    }
    const int width = matrix.width();
    const int height = matrix.height();
    if (width <= 0 || height <= 0)
        return QImage();
    std::vector<uchar> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = matrix.get(x, y) ? 0 : 255;
    // copy() detaches the image from the local pixel vector, which is freed on return.
    return QImage(pixels.data(), width, height, width, QImage::Format_Grayscale8).copy();
}
