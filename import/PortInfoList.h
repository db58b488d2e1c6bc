#pragma once

#include "import/PortInfo.h"

#include <cstddef>
#include <memory>
#include <vector>

// The imported printers, owned here: pointers to them stay valid as long as
// the list lives, whatever is appended later.
class CPortInfoList
{
public:
    CPortInfoList() = default;
    ~CPortInfoList();
    CPortInfoList(const CPortInfoList&) = delete;
    CPortInfoList& operator=(const CPortInfoList&) = delete;

    // Appends at the end and returns the new entry's index.
    std::size_t Add(std::unique_ptr<CPortInfo> info);

    std::size_t GetSize() const { return m_entries.size(); }
    CPortInfo* GetAt(std::size_t index) const { return m_entries.at(index).get(); }
    CPortInfo* operator[](std::size_t index) const { return GetAt(index); }

private:
    std::vector<std::unique_ptr<CPortInfo>> m_entries;
};
