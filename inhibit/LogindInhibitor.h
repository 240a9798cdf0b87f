// The sleep inhibitor of a desktop: logind's inhibitor lock, taken over the
// system bus with Qt D-Bus. logind holds off sleep, shutdown and idle actions
// for as long as the file descriptor it hands out stays open. Works without a
// QCoreApplication, so the command line can use it too.
#pragma once

#include "workflow/SleepInhibitor.h"

#include <string>

namespace korvel {

class LogindInhibitor final : public SleepInhibitor {
public:
    // who: the program, as `systemd-inhibit --list` shows it.
    explicit LogindInhibitor(std::string who) : who_(std::move(who)) {}

    // No system bus, no logind, or a refusal: one log line and null.
    std::unique_ptr<Lock> Inhibit() override;

private:
    std::string who_;
};

}  // namespace korvel
