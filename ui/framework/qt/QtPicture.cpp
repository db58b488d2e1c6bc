/*
 * Shows still pictures and animations on a Qt label. A still picture, from a pixel buffer, an icon
 * resource or a pixmap, is kept in m_still. Animate loads its frames and starts the timer, whose
 * ticks step NextFrame through them, and StopAnimation returns to the still. Every route ends in
 * Display, which also fits the label to the picture.
 */
#include "ui/framework/qt/QtPicture.h"

#include "ui/resources/ResourceImages.h"

#include <QImage>
#include <QLabel>
#include <QTimer>

CQtPicture::CQtPicture(QLabel* label) : CQtControl<CPicture>(label), m_label(label), m_timer(new QTimer(label))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    // With the label as context, the connection goes away with the label, and the timer is the
    // label's child.
    QObject::connect(m_timer, &QTimer::timeout, label, [this] { NextFrame(); });
}

void CQtPicture::SetBitmap(const CPixelBuffer& picture)
{
    if (picture.IsNull())
        return;
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x)
            line[x] = 0xFF000000u | picture.At(x, y);
    }
    image.setDevicePixelRatio(picture.scale);
    m_still = QPixmap::fromImage(image);
    Display(m_still);
}

void CQtPicture::SetIcon(const CIconHandle& icon)
{
    m_still = icon.IsNull() ? QPixmap() : LoadIconResource(icon.resource, icon.size);
    // While frames run, the new still waits in m_still until StopAnimation shows it.
    if (!m_timer->isActive())
        Display(m_still);
}

void CQtPicture::Animate(const std::vector<CIconHandle>& frames, unsigned periodMilliseconds)
{
    m_frames.clear();
    for (const CIconHandle& frame : frames)
        m_frames.push_back(LoadIconResource(frame.resource, frame.size));
    m_frame = 0;
    if (m_frames.empty())
        return;
    Display(m_frames.front());
    m_timer->start(int(periodMilliseconds));
}

void CQtPicture::StopAnimation()
{
    m_timer->stop();
    m_frames.clear();
    Display(m_still);
}

void CQtPicture::SetPixmap(const QPixmap& picture)
{
    m_still = picture;
    Display(m_still);
}

QPixmap CQtPicture::Shown() const
{
    return m_label->pixmap();
}

void CQtPicture::Display(const QPixmap& picture)
{
    m_label->setPixmap(picture);
    if (!picture.isNull())
        m_label->resize(picture.deviceIndependentSize().toSize());
}

void CQtPicture::NextFrame()
{
    if (m_frames.empty())
        return;
    m_frame = (m_frame + 1) % m_frames.size();
    Display(m_frames[m_frame]);
}
