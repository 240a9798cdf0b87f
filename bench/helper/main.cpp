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
            const int trials = std::atoi(argv[2]);
            if (trials < 1) {
                std::fprintf(stderr, "korvel-bench-helper: TRIALS is 1 or more\n");
                return 2;
            }
            QApplication application(argc, argv);
            std::printf("%s\n", korvel::bench::MeasureDataPathJson(trials).c_str());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvel-bench-helper: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: korvel-bench-helper facts | datapath TRIALS\n");
    return 2;
}
