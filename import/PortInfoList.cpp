/*
 * Owns the imported printers through unique pointers. The destructor frees them in insertion order
 * before the vector goes away.
 */
#include "import/PortInfoList.h"

#include <utility>

CPortInfoList::~CPortInfoList()
{
    for (std::unique_ptr<CPortInfo>& entry : m_entries)
        entry.reset();
}

std::size_t CPortInfoList::Add(std::unique_ptr<CPortInfo> info)
{
    m_entries.push_back(std::move(info));
    return m_entries.size() - 1;
}
