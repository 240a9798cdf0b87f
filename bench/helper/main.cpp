// The benchmark harness's helper (bench/run drives it):
//   korvel-bench-helper facts                   the package's fixed waits and bytes
//   korvel-bench-helper datapath TRIALS         the data path against a raw writer
// Each prints one JSON object on standard output.
#include "DataPath.h"
#include "PackageFacts.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "facts" && argc == 2) {
            std::printf("%s\n", korvel::bench::PackageFactsJson().c_str());
            return 0;
        }
        if (command == "datapath" && argc == 3) {
            char* end = nullptr;
            const long trials = std::strtol(argv[2], &end, 10);
            if (*end != '\0' || trials < 1 || trials > 1000) {
                std::fprintf(stderr, "korvel-bench-helper: TRIALS is a number from 1 to 1000\n");
                return 2;
            }
            QApplication application(argc, argv);
            std::printf("%s\n", korvel::bench::MeasureDataPathJson(static_cast<int>(trials)).c_str());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvel-bench-helper: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: korvel-bench-helper facts | datapath TRIALS\n");
    return 2;
}
