#include "ui/resources/ResourceImages.h"

#include "ui/resources/ResourceIds.h"

#include <QImageReader>
#include <QPixmapCache>

namespace
{
// The pictures are built in and of known formats: the toolkit's own readers
// take them, without loading every image plugin installed to ask it first.
QImage ReadPicture(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
} // namespace

QImage LoadBitmapResource(unsigned id)
{
    return ReadPicture(QStringLiteral(":/art/bitmap-%1.bmp").arg(id), "bmp");
}

QPixmap LoadIconResource(unsigned id, int size)
{
    QString path = QStringLiteral(":/art/icon-%1.png").arg(id);
    if (id == IDR_MAINFRAME)
    {
        // One image per size; decode only the one that serves this size.
        int side = 256;
        for (int stored : {16, 32, 48})
            if (stored >= size)
            {
                side = stored;
                break;
            }
        path = QStringLiteral(":/art/icon-128-%1.png").arg(side);
    }
    // Decoded once however often asked for: the program's icon and the wizard's are one.
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture))
    {
        picture = QPixmap::fromImage(ReadPicture(path, "png"));
        QPixmapCache::insert(path, picture);
    }
    if (picture.isNull() || picture.width() == size)
        return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
