#pragma once

// The busy cursor for the life of the object. Nests: the cursor returns only
// when the outermost one ends.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
