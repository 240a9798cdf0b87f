// Keeps the computer from sleeping or shutting down while the printer is in
// download mode, where losing power or its host leaves it between versions.
// The workflow only asks; a front end supplies the real lock (logind over
// D-Bus) and tests a recording fake.
#pragma once

#include <memory>

namespace korvel {

class SleepInhibitor {
public:
    // Holds the lock for as long as it exists.
    class Lock {
    public:
        virtual ~Lock() = default;
    };

    virtual ~SleepInhibitor() = default;

    // Null when no lock can be had: the update goes on without one, and the
    // implementation has logged why.
    virtual std::unique_ptr<Lock> Inhibit() = 0;
};

// Asks no one and holds nothing.
SleepInhibitor& NoSleepInhibitor();

}  // namespace korvel
