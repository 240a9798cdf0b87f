// The logind inhibitor over D-Bus. With the logind of python3-dbusmock on a
// private system bus (run-with-logind-mock.sh): the lock is logind's while it
// exists and gone after; a refusal and a missing bus are one log line each.
#include "inhibit/LogindInhibitor.h"

#include "platform/LogOutput.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace korvel {
namespace {

// Set by the run script; without it every fixture test is skipped.
constexpr const char* kLogindMock = "KORVEL_LOGIND_MOCK";
// A socket path that is not there; the no-bus test runs only when DBUS_SYSTEM_BUS_ADDRESS is
// exactly this.
constexpr const char* kNoBusAddress = "unix:path=/nonexistent/korvel-test-bus";

QDBusMessage LogindCall(const QString& interface, const QString& method)
{
    // Addressed to logind's well-known name and object path; the caller picks the interface, which
    // is also how the mock's own control interface is reached.
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"), interface, method);
}

// "what|who|why|mode" of each inhibitor logind holds.
std::vector<std::string> Inhibitors()
{
    const QDBusMessage reply = QDBusConnection::systemBus().call(
        LogindCall(QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
    std::vector<std::string> inhibitors;
    // On an error reply or no arguments, the failure is recorded and an empty list returned, so
    // the comparison that follows fails rather than reading nothing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        ADD_FAILURE() << "ListInhibitors: " << reply.errorMessage().toStdString();
        return inhibitors;
    }
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what;
        QString who;
        QString why;
        QString mode;
        uint user = 0;
        uint process = 0;
        list.beginStructure();
        // Each entry is what, who, why, mode, user id and process id; the two numbers are read to
        // move past them but left out, so the strings do not depend on who runs the test.
        list >> what >> who >> why >> mode >> user >> process;
        list.endStructure();
        inhibitors.push_back((what + "|" + who + "|" + why + "|" + mode).toStdString());
    }
    list.endArray();
    return inhibitors;
}

// logind drops an inhibitor when it sees its descriptor closed, a moment later.
std::vector<std::string> InhibitorsOnceSettled(std::size_t expected)
{
    std::vector<std::string> inhibitors = Inhibitors();
    // Up to 50 retries 20 ms apart, about one second, stopping as soon as the count matches; the
    // last list is returned even if it never does, so the caller's expectation shows it.
    for (int i = 0; i < 50 && inhibitors.size() != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inhibitors = Inhibitors();
    }
    return inhibitors;
}

class LogindInhibitorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (std::getenv(kLogindMock) == nullptr) {
            GTEST_SKIP() << "needs logind on a private bus: run through tests/inhibit/run-with-logind-mock.sh";
        }
    }

    std::vector<std::string> lines;
    // Declared after lines, so the sink is built after the vector and destroyed before it and
    // never writes into a destroyed vector.
    ScopedLogSink log{[this](const std::string& line) { lines.push_back(line); }};
    LogindInhibitor inhibitor{"korvel-test"};
};

TEST_F(LogindInhibitorTest, TheLockIsLogindsForAsLongAsItExists)
{
    // Starting with none held, the one entry seen after Inhibit can only be this lock.
    ASSERT_EQ(Inhibitors(), std::vector<std::string>{});
    std::unique_ptr<SleepInhibitor::Lock> lock = inhibitor.Inhibit();
    ASSERT_NE(lock, nullptr) << ::testing::PrintToString(lines);
    EXPECT_EQ(Inhibitors(),
              std::vector<std::string>{
                  "sleep:shutdown:idle|korvel-test|Updating the firmware of the KORVEL QL-7 printer|block"});
    // Dropping the lock closes its descriptor; logind notices later, hence the settled poll.
    lock.reset();
    EXPECT_EQ(InhibitorsOnceSettled(0), std::vector<std::string>{});
    // Exactly two lines: one when logind grants the lock, one on release.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"inhibit: sleep and shutdown held off until the printer has left download mode",
                                        "inhibit: released"}));
}

TEST_F(LogindInhibitorTest, ARefusalIsOneLogLineAndNoLock)
{
    // The mock's AddMethod replaces Inhibit on the Manager interface with one taking four strings,
    // returning a descriptor, and raising AccessDenied.
    QDBusMessage refuse = LogindCall(QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    refuse << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("Inhibit") << QStringLiteral("ssss")
           << QStringLiteral("h")
           << QStringLiteral(
                  "raise dbus.exceptions.DBusException('No.', name='org.freedesktop.DBus.Error.AccessDenied')");
    ASSERT_EQ(QDBusConnection::systemBus().call(refuse).type(), QDBusMessage::ReplyMessage);

    // A refusal gives no lock and a single log line carrying the D-Bus error name and message.
    EXPECT_EQ(inhibitor.Inhibit(), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "inhibit: sleep and shutdown are not held off during the update: logind did not grant the "
                         "lock (org.freedesktop.DBus.Error.AccessDenied: No.)"});
    EXPECT_EQ(Inhibitors(), std::vector<std::string>{});

    // logind as the template made it, for the tests that follow.
    QDBusConnection::systemBus().call(LogindCall(QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("Reset")));
}

// libdbus reads the bus address once per process: this one runs in its own,
// with DBUS_SYSTEM_BUS_ADDRESS naming a socket that is not there.
TEST(LogindInhibitorWithoutBus, NoSystemBusIsOneLogLineAndNoLock)
{
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (address == nullptr || std::string(address) != kNoBusAddress) {
        GTEST_SKIP() << "needs DBUS_SYSTEM_BUS_ADDRESS=" << kNoBusAddress;
    }
    std::vector<std::string> lines;
    const ScopedLogSink log{[&lines](const std::string& line) { lines.push_back(line); }};
    LogindInhibitor inhibitor("korvel-test");
    EXPECT_EQ(inhibitor.Inhibit(), nullptr);
    // Exactly one line; rfind at position 0 tests only the start, since the text after the
    // parenthesis comes from D-Bus.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].rfind("inhibit: sleep and shutdown are not held off during the update: no system bus (", 0), 0U)
        << lines[0];
}

}  // namespace
}  // namespace korvel
