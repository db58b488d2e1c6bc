// corvane-art: draws the installer's pictures and writes them, with the
// desktop entry, into a directory. Run by hand; the build never runs it, and
// the files it wrote are committed.
//
//   corvane-art OUTPUT_DIR [--preview FILE.png]

#include "tools/art/ArtPreview.h"
#include "tools/art/ArtRenderer.h"
#include "tools/art/BannerLayers.h"
#include "tools/art/IndexedBmpWriter.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// 64 and 96 are 32 and 48 on a screen of twice the pixels to the point.
constexpr int kAppIconSizes[] = {16, 32, 48, 64, 96, 256};
// The progress frames are written as icon-140 to icon-143, one per frame.
constexpr int kFirstFrameId = 140;
// The frames and the banner are drawn for one size each; "@2x" files beside
// them serve screens of twice the pixels, under the names Qt gives them.
constexpr int kScales[] = {1, 2};

constexpr const char* kDesktopEntry = "[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Veltris Firmware Installer\n"
                                      "GenericName=Firmware Installer\n"
                                      "Comment=Install the firmware release into SKYLARK Series printers\n"
                                      "Exec=corvane\n"
                                      "Icon=corvane\n"
                                      "Terminal=false\n"
                                      "Categories=System;\n"
                                      "Keywords=printer;firmware;update;SKYLARK;Veltris;\n";

bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size)
{
    // Truncation replaces any file left by an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream's failure state persists, so this is false if the open or the write failed, as
    // well as the flush.
    return static_cast<bool>(out.flush());
}

bool WriteBmp(const std::filesystem::path& path, const SIndexedPicture& picture, EBmpStorage storage)
{
    const std::vector<std::uint8_t> bytes = CIndexedBmpWriter::Encode(picture, storage);
    return WriteBytes(path, bytes.data(), bytes.size());
}

std::string ScaledName(const std::string& stem, int scale, const char* extension)
{
    return stem + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + extension;
}

bool WritePng(const std::filesystem::path& path, const CCoverageImage& image)
{
    return image.ToImage().save(QString::fromStdString(path.string()), "PNG");
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Draws the installer's pictures into a directory."};
    std::filesystem::path outputDir;
    std::filesystem::path previewFile;
    app.add_option("output", outputDir, "Directory the pictures are written to")->required();
    app.add_option("--preview", previewFile, "Also write a preview sheet of the written files");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    // The error_code form does not throw; if the directory cannot be made, the writes below fail
    // and are reported instead.
    std::filesystem::create_directories(outputDir, error);

    // With &=, every file is still attempted after a failure, and any single failure makes the
    // exit status 1.
    bool written = true;
    for (const int size : kAppIconSizes)
        written &= WritePng(outputDir / ("icon-128-" + std::to_string(size) + ".png"), CArtRenderer::AppIcon(size));
    for (const int scale : kScales)
    {
        for (int frame = 0; frame < CArtRenderer::kFrameCount; ++frame)
            written &= WritePng(outputDir / ScaledName("icon-" + std::to_string(kFirstFrameId + frame), scale, ".png"),
                                CArtRenderer::ProgressFrame(frame, scale));

        // The banner is rendered once per scale and split into its three layers.
        const CBannerLayers banner(CArtRenderer::Banner(scale));
        // The on-white and colour layers are written as RLE8, while the mask is written
        // uncompressed.
        written &= WriteBmp(outputDir / ScaledName("bitmap-137", scale, ".bmp"), banner.OnWhite(), EBmpStorage::Rle8);
        written &= WriteBmp(outputDir / ScaledName("bitmap-138", scale, ".bmp"), banner.Colour(), EBmpStorage::Rle8);
        written &= WriteBmp(outputDir / ScaledName("bitmap-139", scale, ".bmp"), banner.Mask(),
                            EBmpStorage::Uncompressed);
    }
    // The length excludes the terminating NUL, so the file holds only the text.
    written &= WriteBytes(outputDir / "corvane.desktop", kDesktopEntry, std::char_traits<char>::length(kDesktopEntry));
    if (!written)
    {
        std::fprintf(stderr, "corvane-art: cannot write into %s\n", outputDir.c_str());
        return 1;
    }

    // The preview is made only after every write has succeeded, and it is given the output
    // directory.
    if (!previewFile.empty() && !CArtPreview::Write(outputDir, previewFile))
    {
        std::fprintf(stderr, "corvane-art: cannot make the preview %s\n", previewFile.c_str());
        return 1;
    }
    return 0;
}
