// The three sample blocks, shaped like the package's real ones: DATA1 with a
// 3-byte header, 29-byte records and nine shorter ones over seven address runs;
// DATA2 as one 2 MB run without a final line end; DATA4 as a main run plus a
// 16-byte trailer at the top of its area.
#include "package/tools/SampleBlockLayout.h"

namespace korvel::tools {

const std::vector<SampleBlockLayout>& PackageSampleLayouts()
{
    static const std::vector<SampleBlockLayout> layouts = {
        {"DATA1.mot",
         0,
         {'S', 'M', 'P'},
         29,
         {
             // Sections as (full records) * 29 + (bytes of the shorter record).
             {0x080000, {2000 * 29 + 12, 3000 * 29 + 8}},
             {0x0C0000, {8000 * 29 + 20}},
             {0x100000, {6000 * 29 + 4}},
             {0x140000, {9000 * 29 + 16, 1000 * 29 + 9}},
             {0x1A0000, {5000 * 29 + 11}},
             {0x1E0000, {3932 * 29 + 6}},
             {0x270000, {2259 * 29 + 17}},  // up to and including 27FFF7
         },
         true,
         0x4B31A7C5},
        {"DATA2.mot", 1, {}, 16, {{0x500000, {0x200000}}}, false, 0x9E3779B9},
        {"DATA4.mot", 3, {}, 16, {{0x2C0000, {0x1E2C0}}, {0x2FFFF0, {16}}}, true, 0x2545F491},
    };
    return layouts;
}

}  // namespace korvel::tools
