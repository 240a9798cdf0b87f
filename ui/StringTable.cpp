#include "ui/StringTable.h"

#include <array>
#include <utility>

namespace korvel {
namespace {

constexpr std::array<std::pair<int, const char*>, 28> kStrings{{
    {101, "&About..."},
    {1000, "Upgrade"},
    {1001, "Initializing..."},
    {1003, "Version Check..."},
    {2000, "Printer is not connected.\nPlease check a cable connection, and turn the printer OFF and then ON."},
    {2001, "Two or more printers are connected.\nPlease connect only one printer."},
    {2002, "It is under printing.\nPlease end printing."},
    {2003, "Printer Error.\nPlease remove an error."},
    {2004, "Failed Version Information!\nPlease turn the printer OFF and then ON."},
    {2005, "DATA in the printer is the newest version."},
    {2006, "This program is not applicable on this printer.\nDATA1(M) : %s / %04X\nDATA2(T) : %s / %04X"},
    {2007, "Failed! Time out Error!\nPlease turn the printer OFF and then ON, and download again."},
    {2008, "Failed!\nPlease turn the printer OFF and then ON, and download again."},
    {2009, "Failed!\nThere is some error in the setting file."},
    {2010, "Failed to read the F/W file. \nFiles in the package might be missing."},
    {2011, "Menu is displayed.\nPlease release the menu mode, and download again."},
    {2020, "Please wait."},
    {2021, "Loading DATA1(M)...\nDo not power off the printer."},
    {2022, "Loading DATA2(T)...\nDo not power off the printer."},
    {2023, "Loading DATA3(F)...\nDo not power off the printer."},
    {2024, "Loading DATA4(M)...\nDo not power off the printer."},
    {2025, "Success!\nThis DATA was downloaded properly on printer."},
    {2026, "\nAnd please restart this application."},
    {2027, "\nAnd please download again."},
    {2028, "\nAnd please download again."},
    {2029, "Download F/W version is changed. Please confirm.\nDownload is started after press the Download button."},
    {2030, "This Firmware is not compatible with this printer."},
    {2031, "Failed!\nPlease turn the printer OFF and then ON,"},
}};

}  // namespace

std::string LoadString(int id)
{
    for (const auto& [stringId, text] : kStrings) {
        if (text != nullptr && stringId == id) {
            return text;
        }
    }
    return {};
}

}  // namespace korvel
