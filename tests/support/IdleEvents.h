// A main window's events that do nothing: for tests that lay out or show a
// window without running the workflow behind it.
#pragma once

#include "ui/Toolkit.h"

namespace korvel::testing {

class IdleEvents final : public MainWindowEvents {
public:
    bool OnInitDialog() override { return true; }
    void OnShowWindow() override {}
    void OnPostedMessage(int) override {}
    void OnCommand(int) override {}
    void OnSysCommand(unsigned) override {}
};

}  // namespace korvel::testing
