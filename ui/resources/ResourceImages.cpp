#include "ui/resources/ResourceImages.h"

#include "ui/resources/ResourceIds.h"

#include <QIcon>

QImage LoadBitmapResource(unsigned id)
{
    return QImage(QStringLiteral(":/art/bitmap-%1.bmp").arg(id), "BMP");
}

QPixmap LoadIconResource(unsigned id, int size)
{
    if (id == IDR_MAINFRAME)
    {
        QIcon icon;
        for (int side : {16, 32, 48, 256})
            icon.addFile(QStringLiteral(":/art/icon-128-%1.png").arg(side), QSize(side, side));
        return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
    }
    const QPixmap picture(QStringLiteral(":/art/icon-%1.png").arg(id));
    if (picture.isNull() || picture.width() == size)
        return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
