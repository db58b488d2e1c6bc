#pragma once

// An icon resource at a size, as the window layer draws it: the backend
// decodes the picture when it shows it.
struct CIconHandle
{
    unsigned resource = 0;
    int size = 0;

    bool IsNull() const { return resource == 0; }

    friend bool operator==(const CIconHandle&, const CIconHandle&) = default;
};
