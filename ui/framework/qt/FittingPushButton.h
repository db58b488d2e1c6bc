#pragma once

#include <QPushButton>

// A push button whose label, when wider than the room inside its frame,
// is drawn a little smaller rather than run into the frame: a template laid
// out for a font with narrower glyphs keeps its buttons readable.
class CFittingPushButton : public QPushButton
{
public:
    CFittingPushButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
