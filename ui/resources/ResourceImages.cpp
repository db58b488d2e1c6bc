#include "ui/resources/ResourceImages.h"

#include "ui/resources/ResourceIds.h"


QImage LoadBitmapResource(unsigned id)
{
    return QImage(QStringLiteral(":/art/bitmap-%1.bmp").arg(id), "BMP");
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
    const QPixmap picture(path);
    if (picture.isNull() || picture.width() == size)
        return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
