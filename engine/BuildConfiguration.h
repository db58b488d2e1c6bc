#pragma once

#include <string>
#include <string_view>

// The build configuration: what this installer build is for, read from the
// strings of the program's resource module.
constexpr unsigned IDS_FILE_NAME = 200;
constexpr unsigned IDS_TARGET_VERSION = 201;
constexpr unsigned IDS_SERIES_NAME = 202;
constexpr unsigned IDS_MODEL_NAMES = 203;
constexpr unsigned IDS_IMAGE_MODEL_ID = 204;
constexpr unsigned IDS_PORT_KIND = 205;

// Version numbers are hundredths ("3.00" is 300); negative means not available.
// -1 when the text takes more than 10 bytes in the 8-bit character set.
int VersionFromText(std::wstring_view text);

// "%d.%02d", or "---" for a negative version.
std::wstring FormatVersion(int version);

// The model ID the image must carry (string 204); -1 when missing or too long.
int LoadModelId();

// The connection kind of this build (string 205); 0 when missing or unknown.
int LoadPortType();

// One look-up in the port-type table, ignoring ASCII letter case; 0 when no row matches.
int PortTypeFromName(std::string_view name);

// The table's spelling of a port type ("Ethernet1" ... "USB"); empty for a code not in it.
std::string_view PortTypeName(int portType);
