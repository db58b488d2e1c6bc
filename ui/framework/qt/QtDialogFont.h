#pragma once

#include <QFont>
#include <QSize>

struct CDialogTemplate;

/*
 * The font a dialog draws in and the one its dialog units come from. Texts
 * are drawn in the desktop's general font. The units come from the font that
 * draws the template's language: the general font for a Latin layout; for a
 * Japanese layout the font the template names where it is installed with
 * Japanese, otherwise the family fontconfig picks to draw Japanese at the
 * general font's size. A layout made for a Japanese font's metrics is
 * cramped in a Latin font's.
 */
class CQtDialogFont
{
public:
    explicit CQtDialogFont(const CDialogTemplate& dialogTemplate);

    const QFont& DrawingFont() const { return m_drawing; }
    const QFont& MetricsFont() const { return m_metrics; }
    // The platform's base units: the average width of the letters and the
    // character height of the metrics font.
    QSize BaseUnits() const { return m_baseUnits; }

    // Whether any text of the template is written in Japanese.
    static bool WritesJapanese(const CDialogTemplate& dialogTemplate);

private:
    QFont m_drawing;
    QFont m_metrics;
    QSize m_baseUnits;
};
