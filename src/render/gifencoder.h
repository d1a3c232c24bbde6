#pragma once

#include <QByteArray>
#include <QImage>

// Encodes image as a single-picture GIF89a file. Up to 256 colours (counting one
// index for fully transparent pixels) are kept exactly; more are reduced by
// median cut, so the same picture always gives the same bytes. Pixels with any
// alpha above 0 become opaque. Returns empty bytes for a null image or one
// wider or higher than 65535 pixels.
QByteArray EncodeGif(const QImage& image);
