#pragma once

// How the status word is carried in a printer's STATUS value.
enum StatusFormat : int
{
    STATUS_FORMAT_NONE = -2,  // no connection chosen yet
    STATUS_FORMAT_FIXED = -1, // the first eight characters ("USB", "Ethernet1")
    STATUS_FORMAT_TAGGED = 0, // the data of the type-1 entry ("Ethernet2", "Ethernet3")
};
