// Writes each embedded firmware block to OUTPUT-FOLDER/<id>.bin (an empty file for a
// missing block), so that a test can compare them with the files it embedded.
#include "package/EmbeddedBlocks.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    for (const int id : {130, 131, 133}) {
        const auto block = korvel::BuiltInBlocks().Find(korvel::kFirmwareBlockType, id);
        std::ofstream out(std::string(argv[1]) + "/" + std::to_string(id) + ".bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        if (!out) {
            return 1;
        }
        std::printf("%d %zu\n", id, block.size());
    }
    return 0;
}
