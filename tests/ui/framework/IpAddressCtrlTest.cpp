/*
 * Drives a CIpAddressCtrl placed between two push buttons in a shown window, sending real key
 * clicks and clipboard pastes to whichever widget holds the focus at the time. Results are read
 * back through GetAddress, Field and the application's focus widget. The fixture rebuilds the
 * window for each test, so every test starts from a blank control with the focus in field 0. Typed
 * or pasted text is expected to read as one 32-bit value with the first field in the top byte,
 * together with a count of the fields that were filled.
 */
#include "ui/framework/qt/IpAddressCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The field between two buttons in a shown window, focused in its first field.
class IpAddressCtrlTest : public testing::Test
{
protected:
    // The window is shown and activated, and pending events are processed, before any key is sent;
    // Type sends each key to QApplication::focusWidget, which depends on this window being the
    // active one.
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_before = new QPushButton("before", m_window.get());
        m_field = new CIpAddressCtrl(m_window.get());
        m_after = new QPushButton("after", m_window.get());
        layout->addWidget(m_before);
        layout->addWidget(m_field);
        layout->addWidget(m_after);
        m_window->show();
        m_window->activateWindow();
        m_field->setFocus();
        QApplication::processEvents();
    }

    // Returns the address GetAddress fills in and, when a pointer is given, GetAddress's return
    // value as the filled-field count: 4 for a full address, 2 after typing "1.2", and 0 when
    // nothing was typed.
    std::uint32_t Address(int* filled = nullptr) const
    {
        std::uint32_t address = 0;
        const int count = m_field->GetAddress(address);
        if (filled)
            *filled = count;
        return address;
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }

    // Types as a user does: each key goes to whatever has the focus then.
    void Type(const char* keys) const
    {
        // The focus is looked up again before each key because the control moves it on its own.
        // For example, the dot in "12.34" sends the 3 and the 4 into field 1.
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(Focused(), *key);
    }

    std::unique_ptr<QWidget> m_window;
    QPushButton* m_before = nullptr;
    CIpAddressCtrl* m_field = nullptr;
    QPushButton* m_after = nullptr;
};

TEST_F(IpAddressCtrlTest, TypedAddressesReadAsOneValue)
{
    const struct
    {
        const char* keys;
        std::uint32_t address;
        int filled;
    } cases[] = {
        {"192.168.1.20", 0xC0A80114u, 4},
        {"10.0.0.5", 0x0A000005u, 4},
        {"192168001020", 0xC0A80114u, 4}, // a third digit moves on by itself
        {"300.1.2.3", 0xFF010203u, 4},    // above 255 becomes 255
        {"1.2", 0x01020000u, 2},          // blank fields read as 0
        {"", 0u, 0},
        {"1..2", 0x01020000u, 2},         // a dot in an empty field stays put
        {"a1b.c2", 0x01020000u, 2},       // letters are refused
    };
    for (const auto& c : cases)
    {
        // ClearAddress does not move the focus back, so each case puts the focus in field 0 again
        // before typing.
        m_field->ClearAddress();
        m_field->Field(0)->setFocus();
        Type(c.keys);
        int filled = -1;
        EXPECT_EQ(Address(&filled), c.address) << c.keys;
        EXPECT_EQ(filled, c.filled) << c.keys;
    }
}

TEST_F(IpAddressCtrlTest, BackspaceAtTheStartOfAFieldMovesBack)
{
    // After "12.34" the focus is in field 1, which holds "34". Two backspaces empty that field
    // without leaving it, the third moves to field 0, and the fourth deletes the 2 there, leaving
    // "1".
    Type("12.34");
    ASSERT_EQ(Focused(), m_field->Field(1));
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    EXPECT_EQ(Focused(), m_field->Field(1)) << "still in the second field, now empty";
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    EXPECT_EQ(Focused(), m_field->Field(0));
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    EXPECT_EQ(m_field->Field(0)->text(), "1");
}

TEST_F(IpAddressCtrlTest, PastingAnAddressIntoAnyFieldFillsAllFour)
{
    for (int field = 0; field < 4; ++field)
    {
        m_field->ClearAddress();
        m_field->Field(field)->setFocus();
        // The spaces around the address check that pasted text is trimmed before it is read as a
        // dotted address.
        QApplication::clipboard()->setText(" 192.168.1.20 ");
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Address(), 0xC0A80114u) << "pasted into field " << field;
    }
    m_field->ClearAddress();
    m_field->Field(2)->setFocus();
    // Field 2 holds the third byte, so 999 clamped to 255 reads as 0x0000FF00.
    QApplication::clipboard()->setText("999");
    QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Address(), 0x0000FF00u) << "a single number goes into its field, clamped";
    // The focus is still in field 2 from the previous paste. Three parts do not make a full
    // address, so the earlier value must survive.
    QApplication::clipboard()->setText("1.2.3");
    QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Address(), 0x0000FF00u) << "not an address: nothing changes";
}

TEST_F(IpAddressCtrlTest, SettingFillsAllFourAndTabTreatsTheFieldAsOneStop)
{
    m_field->SetAddress(0x7F000001u);
    EXPECT_EQ(m_field->Field(0)->text(), "127");
    EXPECT_EQ(m_field->Field(3)->text(), "1");
    int filled = 0;
    EXPECT_EQ(Address(&filled), 0x7F000001u);
    EXPECT_EQ(filled, 4);

    // Tab from the button before lands in field 0. A single Tab from any field then reaches the
    // button after, instead of stepping through the four inner fields.
    m_before->setFocus();
    QTest::keyClick(m_before, Qt::Key_Tab);
    EXPECT_EQ(Focused(), m_field->Field(0));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), m_after) << "one Tab leaves the field, from its first field";
    m_field->Field(2)->setFocus();
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), m_after) << "and from an inner one";
}
} // namespace
