// korvel-update-cli --list on the emulated bus, through the USB library as the
// installed tool loads it: what a technician sees when the tool says "Printer
// is not connected".
#include "UsbBusFixture.h"

#include "tests/support/CaseName.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace korvel::testing {
namespace {

using korvel::testing::PrintTo;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct CliRun {
    int status = -1;
    std::vector<std::string> lines;  // of standard output
    std::string errors;
};

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (ssize_t n = 0; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

// Runs the command line with the USB library first on the search path. It sees
// the bus through umockdev, whose preload and folder it inherits.
// asUser: even as root, file permissions count for it.
CliRun RunCli(const std::vector<std::string>& arguments, bool asUser)
{
    int out[2];
    int err[2];
    // Both pipes are close-on-exec, so after exec the child keeps only the dup2 copies on its
    // standard streams. If either pipe fails, an empty CliRun comes back with status -1 and no
    // lines.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    std::vector<std::string> words = {KORVEL_CLI_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The char pointers point into the strings held by words, which stay alive and in place until
    // execv runs in the child.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Built before fork so the child only hands it to putenv. putenv keeps the pointer rather than
    // a copy, so the string has to live until exec.
    const std::string libraryPath = std::string("LD_LIBRARY_PATH=") + KORVEL_USB_LIB_DIR;

    const pid_t child = fork();
    if (child == 0) {
        // The child's standard output and error go to the write ends, where the parent collects
        // them.
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        putenv(const_cast<char*>(libraryPath.c_str()));
        if (asUser) {
            // Gone from the bounding set, these stay gone across exec, root or not.
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            // Without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, even a root child is held to the
            // mode bits of the device nodes; the PermissionProblem case depends on this.
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips atexit handlers and does not flush the stdio
        // buffers copied by fork, and 127 is the shell's usual status for a program that could not
        // be run.
        _exit(127);
    }
    // The parent closes its write ends; otherwise the pipes would keep a writer and ReadAll would
    // never see end of file.
    close(out[1]);
    close(err[1]);
    CliRun run;
    // Standard output is read to its end before standard error. getline drops the newlines and
    // keeps a last line that has none.
    std::istringstream text(ReadAll(out[0]));
    run.errors = ReadAll(err[0]);
    close(out[0]);
    close(err[0]);
    for (std::string line; std::getline(text, line);) {
        run.lines.push_back(line);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which matches none of the exit statuses the cases
    // expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// asUser runs the tool without the two file-access capabilities, status is the expected exit code,
// and check inspects the output lines.
struct ListCase {
    std::string name;
    std::function<void(EmulatedUsbBus&)> arrange;
    bool asUser = false;
    int status = 0;
    std::function<void(const CliRun&)> check;
};

class ListTest : public UsbBusFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListTest, ListShowsWhatTheLibrarySees)
{
    // The bus is arranged before the tool starts, so the listing finds the devices already
    // present.
    GetParam().arrange(bus);

    const CliRun run = RunCli({"--list"}, GetParam().asUser);

    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    GetParam().check(run);
    // Device 0's kernel-call log must stay empty: the listing may open the printer but may not
    // detach the kernel driver or claim an interface.
    EXPECT_TRUE(bus.KernelCalls(0).empty()) << "listing detached or claimed something";
}

const ListCase kListCases[] = {
    {"OnePrinter", [](EmulatedUsbBus& bus) { bus.AddPrinter(3); }, false, 0,
     [](const CliRun& run) {
         // The printer added on port 3 gives exactly one line, and its location usb:1-3 carries
         // that port.
         EXPECT_THAT(run.lines, ::testing::ElementsAre(
                                    "usb:1-3  1F0C:52A7  /dev/bus/usb/001/002  480 Mbit/s  interface 0 setting 0  "
                                    "endpoints out 01/512 in 82/512  held by usblp, detached while updating  "
                                    "can be opened"));
     }},
    {"TwoPrinters",
     [](EmulatedUsbBus& bus) {
         // The printers are added out of port order, so the check shows the lines come out in port
         // order.
         bus.AddPrinter(4);
         bus.AddPrinter(2);
     },
     false, 0,
     [](const CliRun& run) {
         ASSERT_EQ(run.lines.size(), 2U);
         EXPECT_THAT(run.lines[0], StartsWith("usb:1-2  "));
         EXPECT_THAT(run.lines[1], StartsWith("usb:1-4  "));
     }},
    {"PermissionProblem",
     [](EmulatedUsbBus& bus) {
         bus.AddPrinter(3);
         // Mode 0 on device 0's node gives nobody read or write access. Without the capabilities
         // the open fails with "Permission denied", yet the listing still exits 0.
         bus.SetNodeMode(0, 0);
     },
     true, 0,
     [](const CliRun& run) {
         ASSERT_EQ(run.lines.size(), 1U);
         EXPECT_THAT(run.lines[0], HasSubstr("cannot be opened: Permission denied. Install the udev rule"));
         EXPECT_THAT(run.lines[0], HasSubstr("70-korvel-ql7.rules"));
     }},
    {"OneWayOnlyDevice", [](EmulatedUsbBus& bus) { bus.AddPrinter(3, {}, UsbShape::OneWayOnly); }, false, 0,
     [](const CliRun& run) {
         ASSERT_EQ(run.lines.size(), 1U);
         EXPECT_THAT(run.lines[0], HasSubstr("no interface"));
         EXPECT_THAT(run.lines[0], HasSubstr("one-way"));
     }},
    {"NoPrinterAmongOtherDevices", [](EmulatedUsbBus& bus) { bus.AddForeignDevice(1, 0x046D, 0xC31C); }, false, 4,
     [](const CliRun& run) {
         // Only a device with a different id is present. The tool exits 4 and prints one line that
         // names the wanted id and counts the other device.
         ASSERT_EQ(run.lines.size(), 1U);
         EXPECT_THAT(run.lines[0], StartsWith("No KORVEL QL-7 printer (1F0C:52A7) found"));
         EXPECT_THAT(run.lines[0], HasSubstr("1 other USB device"));
     }},
};

// CaseName is passed as gtest's parameter-name generator.
INSTANTIATE_TEST_SUITE_P(EmulatedBus, ListTest, ::testing::ValuesIn(kListCases), CaseName());

TEST_F(UsbBusFixture, ListAsJsonGivesTheLibrarysObjects)
{
    // The MultiFunction shape is expected to be listed on interface 1, setting 1, not the 0 and 0
    // of the plain printer.
    bus.AddPrinter(3, {}, UsbShape::MultiFunction);

    const CliRun run = RunCli({"--list", "--json"}, false);

    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1U);
    // With --json the single line must be one JSON object; parse throws on invalid text, and the
    // exception fails the test.
    const nlohmann::json object = nlohmann::json::parse(run.lines[0]);
    EXPECT_EQ(object["location"], "usb:1-3");
    EXPECT_EQ(object["interface"], 1);
    EXPECT_EQ(object["setting"], 1);
    EXPECT_TRUE(object["can_open"].get<bool>());
}

}  // namespace
}  // namespace korvel::testing
