/*
 * Gives every control wrapper the calls common to all kinds by acting on its Qt widget through a
 * QPointer, so the pointer reads null once the window has destroyed the widget. Text reaches only
 * labels and buttons. For any other widget, SetText does nothing and GetText returns an empty
 * string.
 */
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <string>

// The common part of a control over a Qt widget, for each of the
// framework's control kinds. The widget belongs to the dialog's window.
template <class Kind> class CQtControl : public Kind
{
public:
    explicit CQtControl(QWidget* widget) : m_widget(widget) {}

    void SetText(const std::wstring& text) override
    {
        if (auto* label = qobject_cast<QLabel*>(m_widget.data()))
            label->setText(QString::fromStdWString(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
            button->setText(QString::fromStdWString(text));
    }
    std::wstring GetText() const override
    {
        if (auto* label = qobject_cast<QLabel*>(m_widget.data()))
            return label->text().toStdWString();
        if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
            return button->text().toStdWString();
        return std::wstring();
    }
    void Enable(bool enabled) override { m_widget->setEnabled(enabled); }
    bool IsEnabled() const override { return m_widget->isEnabled(); }
    void Show(bool shown) override { m_widget->setVisible(shown); }
    void SetFocus() override { m_widget->setFocus(Qt::TabFocusReason); }

    // Null once the widget has been destroyed.
    QWidget* Widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};
