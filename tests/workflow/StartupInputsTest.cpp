// The start-up inputs: the "Sales.txt" marker looked up in the working directory,
// and the "-frcdlm" switch only as the very first argument.
#include "workflow/StartupInputs.h"

#include "platform/ArgumentVector.h"
#include "platform/FileStatus.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvel {
namespace {

using korvel::testing::CaseName;
using korvel::testing::PrintTo;

// Checks the two start-up inputs. WorkingDirectoryTest moves the process into a fresh temporary
// directory for each test and restores the previous one afterwards, so the relative marker name
// resolves inside it. The command-line table feeds ParseCommandLine argument vectors that differ
// from the switch in position, case, length or spacing.
class WorkingDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        // The process id in the name keeps concurrent test processes from sharing the directory.
        directory_ = std::filesystem::temp_directory_path() / ("korvel-cwd-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        std::filesystem::current_path(directory_);
    }
    void TearDown() override
    {
        // The old directory is restored before the removal, so later tests never run in a deleted
        // directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

TEST_F(WorkingDirectoryTest, MarkerFileIsLookedUpInTheWorkingDirectory)
{
    EXPECT_FALSE(FileExists(kSalesMarkerFile));
    // The temporary stream creates an empty file and closes at the end of the statement.
    std::ofstream(directory_ / kSalesMarkerFile) << "";
    EXPECT_TRUE(FileExists(kSalesMarkerFile));
}

TEST_F(WorkingDirectoryTest, DirectoryNamedLikeTheMarkerCounts)
{
    // Only existence is checked, so a directory of that name is enough.
    std::filesystem::create_directory(directory_ / kSalesMarkerFile);
    EXPECT_TRUE(FileExists(kSalesMarkerFile));
}

struct CommandLineCase {
    std::string name;
    std::vector<std::string> arguments;
    bool forced;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, OnlyAnExactFirstArgumentSetsTheSwitch)
{
    EXPECT_EQ(ParseCommandLine(ArgumentVector(GetParam().arguments)), GetParam().forced);
}

// Matching is exact and looks only at the first argument after the program name; the empty vector
// lacks even the program name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(CommandLineCase{"Switch", {"korvel-update", "-frcdlm"}, true},
                      CommandLineCase{"SwitchThenMore", {"korvel-update", "-frcdlm", "more", "args"}, true},
                      CommandLineCase{"NoArguments", {"korvel-update"}, false},
                      CommandLineCase{"EmptyVector", {}, false},
                      CommandLineCase{"UpperCase", {"korvel-update", "-FRCDLM"}, false},
                      CommandLineCase{"CharacterAppended", {"korvel-update", "-frcdlmx"}, false},
                      CommandLineCase{"CharacterMissing", {"korvel-update", "-frcdl"}, false},
                      CommandLineCase{"SecondArgument", {"korvel-update", "other", "-frcdlm"}, false},
                      CommandLineCase{"LeadingBlank", {"korvel-update", " -frcdlm"}, false}),
    CaseName());

}  // namespace
}  // namespace korvel
