// The history file: where it lives, appending without losing earlier lines,
// and reading the last records past a line cut by a crash.
#include "HistoryFixture.h"

#include "history/HistoryFile.h"

#include <fstream>
#include <sys/stat.h>

namespace korvel::testing {
namespace {

// Each test gets its own temporary folder, removed again when the fixture is destroyed. `folder`
// is declared after `temporary`, and members are initialised in declaration order, so the path is
// already there when it is copied.
class HistoryFileTest : public ::testing::Test {
protected:
    TemporaryFolder temporary;
    const std::string folder = temporary.path();
};

TEST_F(HistoryFileTest, LivesUnderXdgStateHomeOrElseUnderHome)
{
    // An empty expected path means DefaultHistoryPath finds no place at all: it needs an absolute
    // XDG_STATE_HOME or an absolute HOME.
    const struct {
        const char* name;
        const char* stateHome;  // null: unset
        const char* home;
        std::string path;
    } cases[] = {
        {"XDG_STATE_HOME", "/x/state", "/home/u", "/x/state/korvel-update/history.jsonl"},
        {"no XDG_STATE_HOME", nullptr, "/home/u", "/home/u/.local/state/korvel-update/history.jsonl"},
        {"an empty one", "", "/home/u", "/home/u/.local/state/korvel-update/history.jsonl"},
        {"a relative one is ignored", "state", "/home/u", "/home/u/.local/state/korvel-update/history.jsonl"},
        {"neither", nullptr, nullptr, ""},
        {"a relative HOME", nullptr, "home", ""},
    };
    // Both guards save the variables before the loop changes them and put them back when the test
    // ends, so later tests see the environment unchanged.
    const ScopedEnvironment stateHome("XDG_STATE_HOME");
    const ScopedEnvironment home("HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment::Set("XDG_STATE_HOME", c.stateHome);
        ScopedEnvironment::Set("HOME", c.home);
        EXPECT_EQ(DefaultHistoryPath(), c.path);
    }
}

TEST_F(HistoryFileTest, AppendsLinesToAFileOnlyItsOwnerMayRead)
{
    // None of the folders below the temporary one exist yet, so Append has to create them.
    const HistoryFile file(folder + "/new/folders/history.jsonl");
    std::string error;
    ASSERT_TRUE(file.Append(R"({"n":1})", error)) << error;
    ASSERT_TRUE(file.Append(R"({"n":2})", error)) << error;
    // Each Append adds one whole line ending in a newline, and the second one keeps the first.
    EXPECT_EQ(ReadFile(file.path()), "{\"n\":1}\n{\"n\":2}\n");
    struct stat status {};
    ASSERT_EQ(stat(file.path().c_str(), &status), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST_F(HistoryFileTest, ALineCutByACrashIsSkippedAndEndedBeforeTheNextOne)
{
    const HistoryFile file(folder + "/history.jsonl");
    // The third record has no newline and stops partway through a string, as a crash during a
    // write would leave it.
    WriteFile(file.path(), "{\"n\":1}\n{\"n\":2}\n{\"n\":3,\"te");
    auto read = file.ReadLast(10);
    ASSERT_EQ(read.records.size(), 2U);
    EXPECT_EQ(read.records.back()["n"], 2);

    std::string error;
    // Append first ends the cut line, so the new record starts a line of its own. The cut text
    // itself stays in the file.
    ASSERT_TRUE(file.Append(R"({"n":4})", error)) << error;
    EXPECT_EQ(ReadFile(file.path()), "{\"n\":1}\n{\"n\":2}\n{\"n\":3,\"te\n{\"n\":4}\n");
    read = file.ReadLast(10);
    // The cut line is now a whole line that is not JSON, and it is still skipped, which leaves 1,
    // 2 and 4.
    ASSERT_EQ(read.records.size(), 3U);
    EXPECT_EQ(read.records.back()["n"], 4);
}

TEST_F(HistoryFileTest, ReadsTheLastRecordsOldestFirstSkippingWhatIsNoRecord)
{
    const HistoryFile file(folder + "/history.jsonl");
    // An array, an empty line, plain text and a JSON string are lines but not records. Only the
    // three objects count.
    WriteFile(file.path(), "{\"n\":1}\n[1,2]\n\n{\"n\":2}\nnot json\n{\"n\":3}\n\"text\"\n");
    const struct {
        std::size_t count;
        std::vector<int> numbers;
    } cases[] = {{1, {3}}, {2, {2, 3}}, {3, {1, 2, 3}}, {100, {1, 2, 3}}};
    for (const auto& c : cases) {
        std::vector<int> numbers;
        for (const auto& record : file.ReadLast(c.count).records) {
            numbers.push_back(record["n"].get<int>());
        }
        EXPECT_EQ(numbers, c.numbers) << c.count;
    }
}

TEST_F(HistoryFileTest, NoFileYetIsNoError)
{
    const auto read = HistoryFile(folder + "/none/history.jsonl").ReadLast(10);
    // `missing` set with an empty `error` tells a file that is simply not there yet apart from a
    // failure.
    EXPECT_TRUE(read.missing);
    EXPECT_EQ(read.error, "");
    EXPECT_TRUE(read.records.empty());
}

TEST_F(HistoryFileTest, WhatCannotBeWrittenOrReadSaysWhy)
{
    // A regular file stands where a folder is needed, and a folder stands where the history file
    // should be.
    WriteFile(folder + "/file", "");
    mkdir((folder + "/folder").c_str(), 0700);
    std::string error;
    EXPECT_FALSE(HistoryFile(folder + "/file/korvel-update/history.jsonl").Append("{}", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(HistoryFile(folder + "/folder").Append("{}", error));
    EXPECT_EQ(error, "Is a directory");

    const auto read = HistoryFile(folder + "/folder").ReadLast(10);
    EXPECT_FALSE(read.missing);
    EXPECT_EQ(read.error, "Is a directory");

    // A pipe in its place would hang a plain open or read.
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
    // Both Append and ReadLast refuse anything that is not a regular file before they open it.
    EXPECT_FALSE(HistoryFile(folder + "/pipe").Append("{}", error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_EQ(HistoryFile(folder + "/pipe").ReadLast(10).error, "not a regular file");
}

}  // namespace
}  // namespace korvel::testing
