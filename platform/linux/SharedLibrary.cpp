/*
 * Loads a shared library by soname and looks up its symbols, keeping only the first failure of
 * either in m_error so IsLoaded can report it once and then keep answering false.
 */
#include "platform/linux/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>

// RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
CSharedLibrary::CSharedLibrary(const char* soname) : m_soname(soname)
{
    // Every symbol bound now: a library that cannot serve a call fails here, not in the middle of a transfer.
    m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        // dlerror can return null, so a fixed text stands in.
        const char* error = ::dlerror();
        m_error = error ? error : "cannot be loaded";
    }
}

void* CSharedLibrary::FindSymbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(m_handle, name);
    // Only the first failure is kept, so the message names what broke first.
    if (!symbol && m_error.empty())
    {
        const char* error = ::dlerror();
        m_error = error ? error : std::string(name) + ": no such symbol";
    }
    return symbol;
}

bool CSharedLibrary::IsLoaded()
{
    if (m_error.empty())
        return true;
    if (!m_reported)
        std::fprintf(stderr, "Cannot use %s, so the printers it serves cannot be reached; reinstalling the "
                             "package that provides it may help. (%s)\n",
                     m_soname.c_str(), m_error.c_str());
    m_reported = true;
    return false;
}
