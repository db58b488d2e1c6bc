#pragma once

#include <filesystem>

// A sheet of the written files as the window shows them: the banner blended
// onto light grey and white, the four frames in order, the icon at each size;
// each at its real size and enlarged four times.
class CArtPreview
{
public:
    static bool Write(const std::filesystem::path& artDir, const std::filesystem::path& previewFile);
};
