#include "ui/framework/Dialog.h"

#include "ui/framework/ControlAccessibility.h"
#include "ui/framework/IpAddressCtrl.h"
#include "ui/framework/QtDialogClock.h"
#include "ui/framework/ResourceText.h"
#include "ui/framework/SortedComboBox.h"
#include "ui/framework/ThreadedPrinterCalls.h"
#include "ui/resources/ResourceImages.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace
{
// What DoModal returns when the dialog ended without EndDialog.
constexpr int DIALOG_FAILED = -1;

// The platform's base units: the average width of the letters and the
// character height of the font.
QSize BaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return QSize(std::max(width, 1), std::max(metrics.height(), 1));
}

int MulDiv(int value, int numerator, int denominator)
{
    return int((qint64(value) * numerator + denominator / 2) / denominator);
}

// A label's text as read out: without the marker of its mnemonic ("&&" is a plain '&').
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

/*
 * The name assistive technology gives a control that takes the focus and has
 * no text of its own: the text of the label just before it in the template,
 * as the platform derives it, or the template's own name for it where the
 * control before it is no label. Empty when neither says.
 */
QString AccessibleNameOf(const CControlTemplate& control, const CControlTemplate* previous)
{
    const bool takesFocus = control.kind == ControlKind::PushButton || control.kind == ControlKind::DropDownList ||
                            control.kind == ControlKind::IpAddress;
    if (!takesFocus || !control.text.empty())
        return QString();
    if (control.nameString != 0)
        return LoadQString(control.nameString);
    if (previous && previous->kind == ControlKind::StaticText && previous->id == IDC_STATIC)
        return WithoutMnemonic(QString::fromStdWString(previous->text));
    return QString();
}
} // namespace

CDialogClock* CDialog::s_clock = nullptr;
int CDialog::s_callsInFlight = 0;
CPrinterCalls* CDialog::s_printerCalls = nullptr;
std::vector<QPointer<CDialog>> CDialog::s_pendingCloses;

CDialog::CDialog(const CDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_template.styles & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdWString(m_template.caption));
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_baseUnits = BaseUnits(font());
    InstallControlAccessibility();
}

CDialog::~CDialog() = default;

void CDialog::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    OnDestroy();
    hide();
}

CDialogClock& CDialog::Clock()
{
    static CQtDialogClock real;
    return s_clock ? *s_clock : real;
}

CDialogClock* CDialog::SetClock(CDialogClock* clock)
{
    return std::exchange(s_clock, clock);
}

CPrinterCalls& CDialog::PrinterCalls()
{
    static CThreadedPrinterCalls real;
    return s_printerCalls ? *s_printerCalls : real;
}

CPrinterCalls* CDialog::SetPrinterCalls(CPrinterCalls* calls)
{
    return std::exchange(s_printerCalls, calls);
}

QRect CDialog::MapDialogRect(int x, int y, int width, int height) const
{
    const int unitX = m_baseUnits.width();
    const int unitY = m_baseUnits.height();
    return QRect(MulDiv(x, unitX, 4), MulDiv(y, unitY, 8), MulDiv(width, unitX, 4), MulDiv(height, unitY, 8));
}

void CDialog::CreateControls()
{
    m_created = true;
    setFixedSize(MapDialogRect(0, 0, m_template.width, m_template.height).size());
    QWidget* previousStop = nullptr;
    const CControlTemplate* previous = nullptr;
    for (const CControlTemplate& control : m_template.controls)
    {
        QWidget* widget = CreateControl(control);
        if (const QString name = AccessibleNameOf(control, previous); !name.isEmpty())
            widget->setAccessibleName(name);
        previous = &control;
        if (control.id != IDC_STATIC)
            m_controls.emplace(control.id, widget);
        if (control.styles & WS_TABSTOP)
        {
            if (previousStop)
                setTabOrder(previousStop, widget);
            previousStop = widget;
        }
    }
}

QWidget* CDialog::CreateControl(const CControlTemplate& control)
{
    const QRect rect = MapDialogRect(control.x, control.y, control.width, control.height);
    const QString text = QString::fromStdWString(control.text);
    QWidget* widget = nullptr;
    switch (control.kind)
    {
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        button->setDefault(control.styles & BS_DEFPUSHBUTTON);
        connect(button, &QPushButton::clicked, this, [this, id = control.id] { OnCommand(id, BN_CLICKED); });
        widget = button;
        break;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        break;
    }
    case ControlKind::StaticBitmap:
    case ControlKind::StaticIcon: {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QPixmap picture = control.kind == ControlKind::StaticBitmap
                                    ? QPixmap::fromImage(LoadBitmapResource(control.resource))
                                    : LoadIconResource(control.resource, ICON_DEFAULT_SIZE);
        label->setPixmap(picture);
        label->setGeometry(rect.x(), rect.y(), picture.isNull() ? rect.width() : picture.width(),
                           picture.isNull() ? rect.height() : picture.height());
        return label;
    }
    case ControlKind::DropDownList: {
        auto* list = new CSortedComboBox(control.styles & CBS_SORT, this);
        connect(list, qOverload<int>(&QComboBox::activated), this,
                [this, id = control.id](int) { OnCommand(id, CBN_SELCHANGE); });
        // The template's height is the dropped-down list's; the closed box is one line.
        list->setGeometry(rect.x(), rect.y(), rect.width(), list->sizeHint().height());
        list->setFocusPolicy((control.styles & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        return list;
    }
    case ControlKind::IpAddress:
        widget = new CIpAddressCtrl(this);
        break;
    }
    widget->setGeometry(rect);
    if (control.kind == ControlKind::PushButton)
        widget->setFocusPolicy((control.styles & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return widget;
}

int CDialog::DoModal()
{
    if (Initialize())
        exec();
    DestroyWindow();
    return m_endCode;
}

bool CDialog::Open()
{
    if (!Initialize())
        return false;
    show();
    return true;
}

bool CDialog::Initialize()
{
    if (!m_created)
        CreateControls();
    m_ended = false;
    m_endCode = DIALOG_FAILED;
    OnInitDialog();
    return !m_ended;
}

void CDialog::EndDialog(int code)
{
    m_ended = true;
    m_endCode = code;
    QDialog::done(code);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void CDialog::SetDlgItemText(int id, const QString& text)
{
    QWidget* control = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

QString CDialog::GetDlgItemText(int id) const
{
    QWidget* control = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return QString();
}

void CDialog::GotoDlgCtrl(QWidget* control)
{
    if (control)
        control->setFocus(Qt::TabFocusReason);
}

bool CDialog::HasSystemMenu() const
{
    return m_template.styles & DS_SYSMENU;
}

void CDialog::AppendSystemMenuSeparator()
{
    if (!m_systemMenu)
        m_systemMenu = new QMenu(this);
    m_systemMenu->addSeparator();
}

void CDialog::AppendSystemMenuItem(unsigned command, const QString& text)
{
    if (!m_systemMenu)
        m_systemMenu = new QMenu(this);
    QAction* action = m_systemMenu->addAction(text);
    connect(action, &QAction::triggered, this, [this, command] { OnSysCommand(command); });
}

std::uintptr_t CDialog::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    m_pendingTicks.erase(id);
    return Clock().SetTimer(*this, id, milliseconds);
}

void CDialog::KillTimer(std::uintptr_t id)
{
    m_pendingTicks.erase(id);
    Clock().KillTimer(*this, id);
}

void CDialog::DeliverTimer(std::uintptr_t id)
{
    if (m_callDepth > 0)
    {
        m_pendingTicks.insert(id);
        return;
    }
    OnTimer(id);
}

bool CDialog::RunPrinterCall(const std::function<void()>& call)
{
    ++m_callDepth;
    ++s_callsInFlight;
    bool completed = true;
    /*
     * A port that throws must not take the program with it, nor leave the
     * counters raised that hold ticks and close requests back.
     */
    try
    {
        PrinterCalls().Run(call);
    }
    catch (...)
    {
        completed = false;
    }
    --s_callsInFlight;
    if (--m_callDepth == 0 && !m_pendingTicks.empty())
        QTimer::singleShot(0, this, [this] { ApplyPendingTicks(); });
    if (s_callsInFlight == 0 && !s_pendingCloses.empty())
        QTimer::singleShot(0, &DeliverPendingCloses);
    return completed;
}

void CDialog::DeliverPendingCloses()
{
    if (s_callsInFlight > 0)
        return;
    const std::vector<QPointer<CDialog>> closes = std::exchange(s_pendingCloses, {});
    for (const QPointer<CDialog>& dialog : closes)
        if (dialog && !dialog->m_ended)
            dialog->OnCancel();
}

void CDialog::ApplyPendingTicks()
{
    const std::set<std::uintptr_t> ticks = std::exchange(m_pendingTicks, {});
    for (std::uintptr_t id : ticks)
        DeliverTimer(id);
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int id, int notification)
{
    if (notification != BN_CLICKED)
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::OnTimer(std::uintptr_t)
{
}

void CDialog::OnSysCommand(unsigned)
{
}

void CDialog::OnRButtonDblClk(unsigned, QPoint)
{
}

void CDialog::OnDestroy()
{
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's ways to the window menu: the Menu key and Shift+F10.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier))
    {
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    {
        OnCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if ((button->isDefault() || button->hasFocus()) && button->isVisible())
            {
                if (button->isEnabled())
                    button->click();
                return;
            }
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_ended)
        return;
    // A close request behind a running printer call waits, as it would behind a blocked thread.
    if (s_callsInFlight > 0)
    {
        if (std::find(s_pendingCloses.begin(), s_pendingCloses.end(), this) == s_pendingCloses.end())
            s_pendingCloses.emplace_back(this);
        return;
    }
    OnCancel();
}

void CDialog::contextMenuEvent(QContextMenuEvent* event)
{
    ShowSystemMenu(event->globalPos());
}

void CDialog::ShowSystemMenu(QPoint where)
{
    if (m_systemMenu && HasSystemMenu())
        m_systemMenu->exec(where);
}

void CDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return QDialog::mouseDoubleClickEvent(event);
    unsigned flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    OnRButtonDblClk(flags, event->position().toPoint());
}

void CDialog::reject()
{
    OnCancel();
}

void CDialog::accept()
{
    OnOK();
}
