#pragma once

#include <QFrame>

#include <array>
#include <cstdint>

class QLineEdit;

// An IPv4 address field as users know it: four fields of 0 to 255 between
// dots. A dot or a third digit moves on to the next field, Backspace at the
// start of a field moves back, a value above 255 becomes 255, and pasting a
// whole address into any field fills all four. The four fields are one tab
// stop. To assistive technology the field is a group, named as the dialog
// names it, of four parts named by their place.
class CIpAddressCtrl : public QFrame
{
public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    // The address with the first field in the most significant byte; blank
    // fields read as 0. Returns how many fields are filled.
    int GetAddress(std::uint32_t& address) const;
    // Fills all four fields.
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    bool IsBlank() const;

    QLineEdit* Field(int index) const { return m_fields[index]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(QObject* field) const;
    void OnEdited(int index);
    bool PasteAddress(const QString& text);
    void MoveTo(int index, bool toEnd);

    std::array<QLineEdit*, 4> m_fields{};
};
