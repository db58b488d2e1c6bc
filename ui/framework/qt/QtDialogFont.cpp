/*
 * Works out a dialog's two fonts and its base units from its template. Both fonts start as the
 * desktop's general font. For a template with Japanese text, only the metrics font's family
 * changes, and the base units are then measured from the metrics font.
 */
#include "ui/framework/qt/QtDialogFont.h"

#include "ui/framework/DialogTemplate.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>

#include <algorithm>

namespace
{
// Kana, the CJK ideographs and the full-width forms.
bool IsJapanese(wchar_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

QSize BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters' width divided by 26 is twice the average, so adding 1 and halving rounds it:
    // a width of 364 pixels gives 14, then 7.
    const int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return QSize(std::max(width, 1), std::max(metrics.height(), 1));
}

QString JapaneseFamily(const QFont& general, const std::wstring& named)
{
    const QString family = QString::fromStdWString(named);
    // A family counts only if it is listed as supporting Japanese; an empty template name goes
    // straight to the fallback.
    if (!family.isEmpty() && QFontDatabase::families(QFontDatabase::Japanese).contains(family))
        return family;
    // The font Qt falls back to for Japanese text, as fontconfig orders them.
    const QRawFont fallback = QRawFont::fromFont(general, QFontDatabase::Japanese);
    // An empty family leaves the metrics font as the general font.
    return fallback.isValid() ? fallback.familyName() : QString();
}
} // namespace

CQtDialogFont::CQtDialogFont(const CDialogTemplate& dialogTemplate)
    : m_drawing(QFontDatabase::systemFont(QFontDatabase::GeneralFont)), m_metrics(m_drawing)
{
    if (WritesJapanese(dialogTemplate))
        if (const QString family = JapaneseFamily(m_drawing, dialogTemplate.fontName); !family.isEmpty())
            m_metrics.setFamilies({family});
    m_baseUnits = BaseUnitsOf(m_metrics);
}

bool CQtDialogFont::WritesJapanese(const CDialogTemplate& dialogTemplate)
{
    const auto japanese = [](const std::wstring& text) { return std::any_of(text.begin(), text.end(), IsJapanese); };
    return japanese(dialogTemplate.caption) ||
           std::any_of(dialogTemplate.controls.begin(), dialogTemplate.controls.end(),
                       [&](const CControlTemplate& control) { return japanese(control.text); });
}
