#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The size the platform gives an icon loaded without a size.
constexpr int ICON_DEFAULT_SIZE = 32;

// Bitmap 137, 138 or 139 as stored: 8-bit indexed images. Scale 2 gives the
// same picture drawn with twice the pixels, carrying a device pixel ratio of
// 2 so that it takes the room of scale 1. Null when missing.
QImage LoadBitmapResource(unsigned id, int scale = 1);
// Icon 128 or 140 to 143 at size x size device-independent pixels, with as
// many pixels as the screen of the highest device pixel ratio shows: drawn
// from the smallest stored image that has them. Null when missing.
QPixmap LoadIconResource(unsigned id, int size);
// Icon 128 or 140 to 143 with every stored size, for Qt to choose from where
// it knows the size and screen (a window icon). Null when missing.
QIcon LoadIconSet(unsigned id);
