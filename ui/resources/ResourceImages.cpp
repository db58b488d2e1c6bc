#include "ui/resources/ResourceImages.h"

#include "identity/ResourceIds.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>

#include <cmath>
#include <span>

namespace
{
// The pixel sides each icon is stored at, smallest first.
constexpr int kAppIconSides[] = {16, 32, 48, 64, 96, 256};
constexpr int kFrameSide = 48;
constexpr int kFrameSides[] = {kFrameSide, 2 * kFrameSide};

std::span<const int> StoredSides(unsigned id)
{
    if (id == IDR_MAINFRAME)
        return kAppIconSides;
    return kFrameSides;
}

// Sizes other than the first are stored as "@Nx" files, the names Qt gives them.
QString ScaleSuffix(int scale)
{
    return scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
}

QString IconPath(unsigned id, int side)
{
    if (id == IDR_MAINFRAME)
        return QStringLiteral(":/art/icon-128-%1.png").arg(side);
    return QStringLiteral(":/art/icon-%1%2.png").arg(id).arg(ScaleSuffix(side / kFrameSide));
}

// The pictures are built in and of known formats: the toolkit's own readers
// take them, without loading every image plugin installed to ask it first.
QImage ReadPicture(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// One stored image, pixel for pixel. Decoded once however often asked for:
// the program's icon and the wizard's are one.
QPixmap StoredIcon(unsigned id, int side)
{
    const QString path = IconPath(id, side);
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture))
    {
        picture = QPixmap::fromImage(ReadPicture(path, "png"));
        picture.setDevicePixelRatio(1);
        QPixmapCache::insert(path, picture);
    }
    return picture;
}
} // namespace

QImage LoadBitmapResource(unsigned id, int scale)
{
    QImage bitmap = ReadPicture(QStringLiteral(":/art/bitmap-%1%2.bmp").arg(id).arg(ScaleSuffix(scale)), "bmp");
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

QPixmap LoadIconResource(unsigned id, int size)
{
    /*
     * Decode only the one image that serves this size on the sharpest
     * screen; an image smaller than that would be enlarged, and blur.
     */
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int side = static_cast<int>(std::ceil(size * ratio));
    const std::span<const int> sides = StoredSides(id);
    int stored = sides.back();
    for (const int candidate : sides)
        if (candidate >= side)
        {
            stored = candidate;
            break;
        }

    QPixmap picture = StoredIcon(id, stored);
    if (picture.isNull())
        return picture;
    if (picture.width() != side)
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(static_cast<qreal>(side) / size);
    return picture;
}

QIcon LoadIconSet(unsigned id)
{
    QIcon icon;
    for (const int side : StoredSides(id))
        if (const QPixmap picture = StoredIcon(id, side); !picture.isNull())
            icon.addPixmap(picture);
    return icon;
}
