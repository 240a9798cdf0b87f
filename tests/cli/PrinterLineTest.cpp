// korvel-update-cli --list: one printer's line, from whatever object the
// vendor library describes it with.
#include "cli/printers/PrinterLine.h"

#include <gtest/gtest.h>

namespace korvel::cli {
namespace {

// Known fields take fixed places: location, vid:pid, device file, speed, interface and setting,
// endpoints with out before in, driver, and last whether the printer opens along with any problem.
// Every other key, or a known key of the wrong type, is added as key=value in the order the keys
// appear, with objects and arrays in their JSON form. A missing or non-string location, vid or pid
// prints as "?".
TEST(PrinterLine, EachPartOfTheDescriptionHasItsPlaceInTheLine)
{
    const struct {
        const char* name;
        const char* description;  // as PrnChanDescribe wrote it
        const char* line;
    } cases[] = {
        {"a printer on USB that can be opened, usblp holding it",
         R"({"location":"usb:1-3.2","vid":"1F0C","pid":"52A7","can_open":true,"problem":null,
             "device_file":"/dev/bus/usb/001/005","speed":"480 Mbit/s","interface":0,"setting":0,
             "endpoints":{"out":{"address":"01","max_packet_size":512},"in":{"address":"82","max_packet_size":512}},
             "driver":"usblp"})",
         "usb:1-3.2  1F0C:52A7  /dev/bus/usb/001/005  480 Mbit/s  interface 0 setting 0  endpoints out 01/512 in "
         "82/512  held by usblp, detached while updating  can be opened"},
        {"no permission: the problem says why and what to do",
         R"({"location":"usb:1-4","vid":"1F0C","pid":"52A7","can_open":false,
             "problem":"Permission denied. Install the udev rule and plug the printer in again.",
             "device_file":"/dev/bus/usb/001/007","speed":"12 Mbit/s","interface":0,"setting":1,
             "endpoints":{"in":{"address":"81","max_packet_size":64},"out":{"address":"02","max_packet_size":64}},
             "driver":null})",
         "usb:1-4  1F0C:52A7  /dev/bus/usb/001/007  12 Mbit/s  interface 0 setting 1  endpoints out 02/64 in 81/64  "
         "no kernel driver  cannot be opened: Permission denied. Install the udev rule and plug the printer in again."},
        {"a one-way device: no interface with both pipes, keys in the order a library sorts them",
         R"({"can_open":false,"device_file":"/dev/bus/usb/002/003","driver":null,"endpoints":null,"interface":null,
             "location":"usb:2-1","pid":"52A7","problem":"The printer offers no pipe to read from.","setting":null,
             "speed":"12 Mbit/s","vid":"1F0C"})",
         "usb:2-1  1F0C:52A7  /dev/bus/usb/002/003  12 Mbit/s  no interface  no kernel driver  "
         "cannot be opened: The printer offers no pipe to read from."},
        {"another driver holds it",
         R"({"location":"usb:3-1","vid":"1F0C","pid":"52A7","can_open":false,"problem":"In use by another program.",
             "speed":null,"driver":"cdc_acm"})",
         "usb:3-1  1F0C:52A7  held by driver cdc_acm  cannot be opened: In use by another program."},
        {"the simulator's own fields, plainly",
         R"({"location":"sim:0","vid":"1F0C","pid":"52A7","can_open":true,"problem":null,
             "socket":"/run/user/1000/korvel-printer.sock","mode":"download","restarts":2,"faults":["stall"]})",
         "sim:0  1F0C:52A7  socket=/run/user/1000/korvel-printer.sock  mode=download  restarts=2  "
         "faults=[\"stall\"]  can be opened"},
        {"texts that would move the cursor or start a line of their own",
         R"({"location":"usb:1-1\u001b[2J","vid":"1F0C\r","pid":"52A7","can_open":false,
             "problem":"first line\nsecond\tline \u009b31m","speed":"caf\u00e9","\u0007bell":"x\u0000y",
             "state":{"a":"\u001b"}})",
         "usb:1-1\\x1B[2J  1F0C\\x0D:52A7  caf\\xC3\\xA9  \\x07bell=x\\x00y  state={\"a\":\"\\u001b\"}  "
         "cannot be opened: first line second\\x09line \\xC2\\x9B31m"},
        {"missing fields, and fields of another type shown as they are",
         R"({"location":5,"vid":null,"can_open":"yes","interface":"0","endpoints":[1],"driver":3,"problem":7})",
         "?  ?:?  location=5  can_open=yes  interface=0  endpoints=[1]  driver=3  problem=7  "
         "cannot tell whether it opens"},
        {"odd endpoints", R"({"location":"usb:1-1","vid":"1F0C","pid":"52A7","can_open":true,"problem":"",
             "endpoints":{"extra":{"max_packet_size":8},"in":null,"bad":"x","out":{"address":1}}})",
         "usb:1-1  1F0C:52A7  endpoints out 1/? in none extra ?/8 bad=x  can be opened"},
        {"a problem beside a printer that opens", R"({"location":"usb:1-1","vid":"1F0C","pid":"52A7",
             "can_open":true,"problem":"Slow link.","setting":0})",
         "usb:1-1  1F0C:52A7  setting=0  can be opened; Slow link."},
    };
    // The descriptions are parsed as ordered_json, so extra keys keep the order written in each
    // case, and the expected line follows that order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Control bytes, tabs and every byte outside printable ASCII, such as the two UTF-8 bytes
        // of an accented letter, appear as \xNN, and newlines become spaces. A value that is a
        // nested object is printed in its dumped JSON form, with that form's own escapes.
        EXPECT_EQ(PrinterLineText(nlohmann::ordered_json::parse(c.description)), c.line);
    }
}

}  // namespace
}  // namespace korvel::cli
