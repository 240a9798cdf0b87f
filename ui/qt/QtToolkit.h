// The toolkit on Qt Widgets: the main window, the progress windows, the About
// box and the message boxes. A QApplication must exist before it is made.
#pragma once

#include "ui/Toolkit.h"

#include <QIcon>

#include <memory>

class QDialog;
class QTimer;

namespace korvel {

class MainWindow;

class QtToolkit final : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;

    int RunMainWindow(MainWindowEvents& events) override;
    void EndModal(int result) override;
    bool ModalRunEnded() const override;
    void PostMessage(int message) override;

    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;
    void EnableControl(int id, bool enabled) override;
    bool IsControlEnabled(int id) const override;
    void FocusControl(int id) override;

    bool IsMainWindowEnabled() const override;
    void EnableMainWindow(bool enabled) override;

    std::unique_ptr<ProgressWindowView> CreateProgressWindow() override;
    void RunAboutBox(const std::string& detail) override;
    void PumpMessages() override;
    bool WaitForMessages(std::uint32_t maxMs) override;

    // The main window while RunMainWindow runs, otherwise null.
    QDialog* MainWindowWidget() const;
    const QIcon& windowIcon() const { return icon_; }

protected:
    void ShowMessageBox(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                        MessageIcon icon) override;

private:
    QWidget* Control(int id) const;

    QIcon icon_;
    std::unique_ptr<QTimer> idleTimer_;  // ends each sleep of WaitForMessages
    MainWindow* mainWindow_ = nullptr;   // lives on RunMainWindow's stack
    bool running_ = false;
    bool endRequested_ = false;
    int endResult_ = 0;
};

}  // namespace korvel
