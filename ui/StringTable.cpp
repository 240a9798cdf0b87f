/*
 * Holds the tool's shown texts as a fixed table of string id and English source text, and answers
 * lookups by a linear scan. LoadString returns one text or an empty string, while
 * StringTableEntries hands out the whole table for translation. The texts stay in English here
 * because the marking macro expands to the text itself.
 */
#include "ui/StringTable.h"

#include "ui/TranslateNoop.h"

#include <array>

namespace korvel {
namespace {

// Twenty-eight entries in ascending id order, as StringTableEntries promises; 2027 and 2028 share
// one text, ids such as 104 or 1002 have no entry, and 2006 carries printf-style placeholders left
// unfilled here.
constexpr std::array<StringTableEntry, 28> kStrings{{
    {101, KORVEL_TRANSLATE_NOOP("StringTable", "&About...")},
    {1000, KORVEL_TRANSLATE_NOOP("StringTable", "Upgrade")},
    {1001, KORVEL_TRANSLATE_NOOP("StringTable", "Initializing...")},
    {1003, KORVEL_TRANSLATE_NOOP("StringTable", "Version Check...")},
    {2000, KORVEL_TRANSLATE_NOOP(
               "StringTable",
               "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON.")},
    {2001,
     KORVEL_TRANSLATE_NOOP("StringTable", "Two or more printers are connected.\nPlease connect only one printer.")},
    {2002, KORVEL_TRANSLATE_NOOP("StringTable", "It is under printing.\nPlease end printing.")},
    {2003, KORVEL_TRANSLATE_NOOP("StringTable", "Printer Error.\nPlease remove an error.")},
    {2004,
     KORVEL_TRANSLATE_NOOP("StringTable", "Failed Version Information!\nPlease turn the printer OFF and then ON.")},
    {2005, KORVEL_TRANSLATE_NOOP("StringTable", "DATA in the printer is the newest version.")},
    {2006,
     KORVEL_TRANSLATE_NOOP(
         "StringTable", "This program is not applicable on this printer.\nDATA1(M) : %s / %04X\nDATA2(T) : %s / %04X")},
    {2007, KORVEL_TRANSLATE_NOOP(
               "StringTable", "Failed! Time out Error!\nPlease turn the printer OFF and then ON, and download again.")},
    {2008,
     KORVEL_TRANSLATE_NOOP("StringTable", "Failed!\nPlease turn the printer OFF and then ON, and download again.")},
    {2009, KORVEL_TRANSLATE_NOOP("StringTable", "Failed!\nThere is some error in the setting file.")},
    {2010,
     KORVEL_TRANSLATE_NOOP("StringTable", "Failed to read the F/W file. \nFiles in the package might be missing.")},
    {2011,
     KORVEL_TRANSLATE_NOOP("StringTable", "Menu is displayed.\nPlease release the menu mode, and download again.")},
    {2020, KORVEL_TRANSLATE_NOOP("StringTable", "Please wait.")},
    {2021, KORVEL_TRANSLATE_NOOP("StringTable", "Loading DATA1(M)...\nDo not power off the printer.")},
    {2022, KORVEL_TRANSLATE_NOOP("StringTable", "Loading DATA2(T)...\nDo not power off the printer.")},
    {2023, KORVEL_TRANSLATE_NOOP("StringTable", "Loading DATA3(F)...\nDo not power off the printer.")},
    {2024, KORVEL_TRANSLATE_NOOP("StringTable", "Loading DATA4(M)...\nDo not power off the printer.")},
    {2025, KORVEL_TRANSLATE_NOOP("StringTable", "Success!\nThis DATA was downloaded properly on printer.")},
    {2026, KORVEL_TRANSLATE_NOOP("StringTable", "\nAnd please restart this application.")},
    {2027, KORVEL_TRANSLATE_NOOP("StringTable", "\nAnd please download again.")},
    {2028, KORVEL_TRANSLATE_NOOP("StringTable", "\nAnd please download again.")},
    {2029,
     KORVEL_TRANSLATE_NOOP(
         "StringTable",
         "Download F/W version is changed. Please confirm.\nDownload is started after press the Download button.")},
    {2030, KORVEL_TRANSLATE_NOOP("StringTable", "This Firmware is not compatible with this printer.")},
    {2031, KORVEL_TRANSLATE_NOOP("StringTable", "Failed!\nPlease turn the printer OFF and then ON,")},
}};

}  // namespace

std::string LoadString(int id)
{
    // The first entry whose id matches wins; an entry with a null text counts as absent, so the
    // scan goes on past it.
    for (const auto& [stringId, text] : kStrings) {
        if (text != nullptr && stringId == id) {
            // Builds a new std::string from the stored text.
            return text;
        }
    }
    // An unknown id, such as str::kNoCaption (104), gives an empty string rather than an error, so
    // a caption loaded from it is blank.
    return {};
}

std::span<const StringTableEntry> StringTableEntries()
{
    // The span views the static array, so it stays valid for the whole run of the program.
    return kStrings;
}

}  // namespace korvel
