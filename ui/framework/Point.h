#pragma once

// A position in pixels, relative to the screen or a window as its user says.
struct CPoint
{
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};
