#pragma once

#include <QImage>
#include <QPixmap>

// The size the platform gives an icon loaded without a size.
constexpr int ICON_DEFAULT_SIZE = 32;

// Bitmap 137, 138 or 139 as stored: 8-bit indexed images. Null when missing.
QImage LoadBitmapResource(unsigned id);
// Icon 128 or 140 to 143 at size x size pixels. Null when missing.
QPixmap LoadIconResource(unsigned id, int size);
