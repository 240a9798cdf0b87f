// Build-time program: writes the sample firmware blocks into the folder given as
// its argument. Their data sums are the package's set-1 checksums, so that a
// printer fed with them reports what the package expects.
#include "package/PackageTable.h"
#include "package/tools/SampleBlockBuilder.h"
#include "package/tools/SampleBlockLayout.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

std::uint16_t PackageChecksum(int kind)
{
    const std::string& text = korvel::BuiltInPackageTable().sets[0].checksum.at(kind);
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 16);
    if (text.size() != 4 || used != 4) {
        throw std::invalid_argument("package checksum \"" + text + "\" is not four hex digits");
    }
    return static_cast<std::uint16_t>(value);
}

// Written beside the target and renamed, so that an interrupted run leaves no
// half-written block behind.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const auto& layout : korvel::tools::PackageSampleLayouts()) {
            WriteFile(folder / layout.fileName, korvel::tools::BuildSampleBlock(layout, PackageChecksum(layout.kind)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
