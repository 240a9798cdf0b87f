// Control ids of the main window's value fields and button, per data kind.
#pragma once

#include <array>

namespace korvel::ctl {

inline constexpr int kDownloadButton = 1000;
inline constexpr int kAboutCommand = 16;
inline constexpr int kPrinterCheckMessage = 0x8000 + 100;  // WM_APP + 100 = 32868

// Indexed by the slot of the data kind, DATA1..DATA4.
inline constexpr std::array kPackageVersion{1005, 1006, 1007, 1020};
inline constexpr std::array kPackageChecksum{1003, 1008, 1011, 1021};
inline constexpr std::array kBeforeVersion{1014, 1016, 1018, 1022};
inline constexpr std::array kBeforeChecksum{1015, 1017, 1019, 1023};
inline constexpr std::array kAfterVersion{1004, 1010, 1012, 1024};
inline constexpr std::array kAfterChecksum{1002, 1009, 1013, 1025};

// Progress window (template 103).
inline constexpr int kProgressMessage = 1005;
inline constexpr int kProgressPercent = 1004;
inline constexpr int kProgressBar = 1003;
inline constexpr int kProgressCancel = 2;

static_assert(kPrinterCheckMessage == 32868);

}  // namespace korvel::ctl
