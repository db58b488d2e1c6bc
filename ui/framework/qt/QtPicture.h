#pragma once

#include "ui/framework/Picture.h"
#include "ui/framework/qt/QtControl.h"

#include <QPixmap>

class QLabel;
class QTimer;

// A picture control over a Qt label, resized to each picture it shows. Its
// animation runs on a timer of the window's thread, so it goes on while the
// window waits for a printer call.
class CQtPicture : public CQtControl<CPicture>
{
public:
    explicit CQtPicture(QLabel* label);

    void SetBitmap(const CPixelBuffer& picture) override;
    void SetIcon(const CIconHandle& icon) override;
    void Animate(const std::vector<CIconHandle>& frames, unsigned periodMilliseconds) override;
    void StopAnimation() override;

    // A picture of the backend's own, as the template's bitmap.
    void SetPixmap(const QPixmap& picture);
    // What the control shows now.
    QPixmap Shown() const;

private:
    void Display(const QPixmap& picture);
    void NextFrame();

    QLabel* m_label;
    QTimer* m_timer;
    QPixmap m_still;
    std::vector<QPixmap> m_frames;
    std::size_t m_frame = 0;
};
