// Every text the tool shows, by string id, and the captions and texts that
// stand outside the numbered table.
#pragma once

#include "ui/TranslateNoop.h"

#include <array>
#include <span>
#include <string>

namespace korvel {

namespace str {
inline constexpr int kNoStringId = 0;  // a message text that stands outside the table
inline constexpr int kAboutMenu = 101;
inline constexpr int kNoCaption = 104;  // the table holds no text for it
inline constexpr int kUpgrade = 1000;
inline constexpr int kInitializing = 1001;
inline constexpr int kVersionCheck = 1003;
inline constexpr int kNotConnected = 2000;
inline constexpr int kTwoOrMorePrinters = 2001;
inline constexpr int kUnderPrinting = 2002;
inline constexpr int kPrinterError = 2003;
inline constexpr int kFailedVersionInformation = 2004;
inline constexpr int kNewestVersion = 2005;
inline constexpr int kNotApplicable = 2006;
inline constexpr int kTimeOut = 2007;
inline constexpr int kFailedDownloadAgain = 2008;
inline constexpr int kSettingError = 2009;
inline constexpr int kFirmwareFileMissing = 2010;
inline constexpr int kMenuDisplayed = 2011;
inline constexpr int kPleaseWait = 2020;
inline constexpr int kLoadingData1 = 2021;
inline constexpr int kLoadingData2 = 2022;
inline constexpr int kLoadingData3 = 2023;
inline constexpr int kLoadingData4 = 2024;
// Indexed by the slot of the data kind.
inline constexpr std::array kLoadingDataBySlot{kLoadingData1, kLoadingData2, kLoadingData3, kLoadingData4};
inline constexpr int kSuccess = 2025;
inline constexpr int kAdviceRestart = 2026;
inline constexpr int kAdviceDownloadAgain = 2027;
inline constexpr int kAdviceDownloadAgainUnused = 2028;
inline constexpr int kVersionChanged = 2029;
inline constexpr int kNotCompatible = 2030;
inline constexpr int kFailedTurnOffOn = 2031;
}  // namespace str

// The text of a string id; empty for an id the table does not hold.
std::string LoadString(int id);

struct StringTableEntry {
    int id;
    const char* text;
};

// The whole table, in id order: what a translation of a shown text is made of.
std::span<const StringTableEntry> StringTableEntries();

namespace caption {
inline constexpr const char* kError = KORVEL_TRANSLATE_NOOP("MessageBox", "Error");
inline constexpr const char* kVersionCheck = KORVEL_TRANSLATE_NOOP("MessageBox", "Version Check");
inline constexpr const char* kVersionChanged = KORVEL_TRANSLATE_NOOP("MessageBox", "FW Version Changed.");
inline constexpr const char* kSuccess = KORVEL_TRANSLATE_NOOP("MessageBox", "Success!");
}  // namespace caption

inline constexpr const char* kLibraryNotFoundText = KORVEL_TRANSLATE_NOOP("MessageBox", "PrnChan.dll Not Found");
inline constexpr const char* kMainWindowCaption = KORVEL_TRANSLATE_NOOP("MainWindow", "KORVEL QL-7 Update Tool");

}  // namespace korvel
