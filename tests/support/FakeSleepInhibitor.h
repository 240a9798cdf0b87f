// A sleep inhibitor that counts its locks and tells the test the moment one is
// taken or released, so that a test can line that up with what the printer saw.
#pragma once

#include "workflow/SleepInhibitor.h"

#include <functional>
#include <memory>

namespace korvel::testing {

class FakeSleepInhibitor final : public SleepInhibitor {
public:
    std::unique_ptr<Lock> Inhibit() override
    {
        ++requests;
        if (refuse) {
            return nullptr;
        }
        ++held;
        if (onChange) {
            onChange(true);
        }
        return std::make_unique<FakeLock>(*this);
    }

    // Whether Inhibit gives no lock, as without a system bus.
    bool refuse = false;
    int requests = 0;
    int held = 0;
    // true: taken, false: released.
    std::function<void(bool)> onChange;

private:
    class FakeLock final : public Lock {
    public:
        explicit FakeLock(FakeSleepInhibitor& owner) : owner_(owner) {}
        ~FakeLock() override
        {
            --owner_.held;
            if (owner_.onChange) {
                owner_.onChange(false);
            }
        }
        FakeLock(const FakeLock&) = delete;
        FakeLock& operator=(const FakeLock&) = delete;

    private:
        FakeSleepInhibitor& owner_;
    };
};

}  // namespace korvel::testing
