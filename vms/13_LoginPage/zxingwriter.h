#pragma once
// Draws the QR code of a QR login as an 8-bit grey image.
#include <QImage>
#include <QString>

#include <ZXing/BarcodeFormat.h>

class ZXingWriter
{
public:
    // The QR code of the text; a null image when the text cannot be encoded (too long).
    QImage generateQRCode(const QString &text);
    // One module per pixel: 0 (black) where the code's bit is set, 255 (white) where it is clear.
    QImage WriteBarcode(const QString &text, ZXing::BarcodeFormat format);
};
