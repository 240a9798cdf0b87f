#include "inhibit/LogindInhibitor.h"

#include "platform/LogOutput.h"
#include "platform/UniqueFd.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

namespace korvel {
namespace {

constexpr const char* kWhat = "sleep:shutdown:idle";
constexpr const char* kWhy = "Updating the firmware of the KORVEL QL-7 printer";
constexpr const char* kMode = "block";
// logind answers at once; a bus that does not must not hold up the update.
constexpr int kCallTimeoutMs = 5000;

// A connection of our own for one call: nothing of it outlives the call but
// the descriptor, and each call sees the bus as it is now.
class BusConnection {
public:
    BusConnection() : connection_(QDBusConnection::connectToBus(QDBusConnection::SystemBus, Name())) {}
    ~BusConnection() { QDBusConnection::disconnectFromBus(Name()); }
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    QDBusConnection& get() { return connection_; }

private:
    static QString Name() { return QStringLiteral("korvel-sleep-inhibitor"); }

    QDBusConnection connection_;
};

class FdLock final : public SleepInhibitor::Lock {
public:
    explicit FdLock(UniqueFd fd) : fd_(std::move(fd)) {}
    ~FdLock() override { WriteLogLine("inhibit: released"); }
    FdLock(const FdLock&) = delete;
    FdLock& operator=(const FdLock&) = delete;

private:
    UniqueFd fd_;
};

void LogNoLock(const QString& reason)
{
    WriteLogLine("inhibit: sleep and shutdown are not held off during the update: " + reason.toStdString());
}

}  // namespace

std::unique_ptr<SleepInhibitor::Lock> LogindInhibitor::Inhibit()
{
    BusConnection bus;
    if (!bus.get().isConnected()) {
        LogNoLock("no system bus (" + bus.get().lastError().message() + ")");
        return nullptr;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kWhat) << QString::fromStdString(who_) << QString::fromLatin1(kWhy)
         << QString::fromLatin1(kMode);
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.get().call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        LogNoLock("logind did not grant the lock (" + reply.error().name() + ": " + reply.error().message() + ")");
        return nullptr;
    }
    // Our own copy: the reply's closes with it.
    UniqueFd fd(fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) {
        LogNoLock(QStringLiteral("logind gave no usable descriptor"));
        return nullptr;
    }
    WriteLogLine("inhibit: sleep and shutdown held off until the printer has left download mode");
    return std::make_unique<FdLock>(std::move(fd));
}

}  // namespace korvel
