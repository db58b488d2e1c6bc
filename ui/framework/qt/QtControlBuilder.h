#pragma once

#include "ui/framework/DialogTemplate.h"
#include "ui/framework/Rect.h"

#include <QFont>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class CControl;
class QWidget;

// Makes a template's controls as Qt widgets on the dialog's window: placed
// at their rectangles in dialog units, in the template's tab order, in the
// dialog's font. A control that takes the focus and has no text of its own
// is named to assistive technology by the label before it in the template.
class CQtControlBuilder
{
public:
    struct Built
    {
        int id;
        QWidget* widget;
        std::unique_ptr<CControl> control;
    };
    // Where clicks and list choices go: (control ID, notification).
    using CommandSink = std::function<void(int, int)>;

    CQtControlBuilder(QWidget& window, QSize baseUnits, QFont font, CommandSink onCommand);

    std::vector<Built> Build(const CDialogTemplate& dialogTemplate);

    // Dialog units to pixels with these base units.
    static QRect Map(QSize baseUnits, const CRect& rect);

private:
    Built Make(const CControlTemplate& control);

    QWidget& m_window;
    QSize m_baseUnits;
    QFont m_font;
    CommandSink m_onCommand;
};
