#pragma once

#include <string>

// A system library opened when the program first needs it rather than by the
// loader at start-up, so that a window that never uses it does not wait for
// it. It stays loaded for the rest of the run. A library the package depends
// on can still be missing or broken; that is said once on standard error and
// every later use fails like an unreachable device.
class CSharedLibrary
{
public:
    explicit CSharedLibrary(const char* soname);
    CSharedLibrary(const CSharedLibrary&) = delete;
    CSharedLibrary& operator=(const CSharedLibrary&) = delete;

    // Points function at the library's symbol of that name (its own or one of
    // the libraries it depends on); false, and the library counts as not
    // loaded, when there is none.
    template <typename Function>
    bool Find(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(FindSymbol(name));
        return function != nullptr;
    }

    // Whether the library and every symbol asked for so far were found;
    // says what failed on standard error the first time it is false.
    bool IsLoaded();

private:
    void* FindSymbol(const char* name);

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
    bool m_reported = false;
};
