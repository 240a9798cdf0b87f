// The narrow view of the windowing toolkit that the workflow uses. The Qt
// implementation owns the widgets; tests use a recording fake. No Qt here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korvel {

enum class MessageOwner { MainWindow, None };
enum class MessageIcon { Warning, Information };

// One progress window (template 103) as the toolkit shows it. Destroying the
// object destroys the window.
class ProgressWindowView {
public:
    virtual ~ProgressWindowView() = default;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetBarRange(int lower, int upper) = 0;  // 16-bit values
    virtual void SetBarStep(int step) = 0;
    virtual int SetBarPos(int pos) = 0;  // returns the previous position
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;
};

// Messages and commands of the main window, delivered by the toolkit.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;

    // Controls exist and are empty; false is never returned by this tool.
    virtual bool OnInitDialog() = 0;
    // Every show of the main window.
    virtual void OnShowWindow() = 0;
    // A message posted with Toolkit::PostMessage, delivered from the event queue.
    virtual void OnPostedMessage(int message) = 0;
    // A click on a push button.
    virtual void OnCommand(int controlId) = 0;
    // A system command, such as the "&About..." menu item (16).
    virtual void OnSysCommand(unsigned id) = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Logs "message: <caption>: <text>" to standard error, then shows the box
    // and returns when it is confirmed. Every message box goes through here.
    // messageId is the string-table id of the main text (str::kNoStringId for
    // a text outside the table), so that a front end can tell messages apart
    // without reading their texts. Once the main window's modal run has ended,
    // a box it would own is only logged as not shown: the user has closed the
    // program.
    void ShowMessage(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                     MessageIcon icon);

    // Runs the main window (template 102) modally, delivering its events, and
    // returns the result given to EndModal.
    virtual int RunMainWindow(MainWindowEvents& events) = 0;
    virtual void EndModal(int result) = 0;
    // True once the modal run has been ended, by EndModal or by the user
    // (Escape, the close box), while its handlers are still running.
    virtual bool ModalRunEnded() const { return false; }
    virtual void PostMessage(int message) = 0;

    // Controls of the main window.
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual std::string ControlText(int id) const = 0;
    virtual void EnableControl(int id, bool enabled) = 0;
    virtual bool IsControlEnabled(int id) const = 0;
    virtual void FocusControl(int id) = 0;

    virtual bool IsMainWindowEnabled() const = 0;
    virtual void EnableMainWindow(bool enabled) = 0;

    // Null when the window could not be created.
    virtual std::unique_ptr<ProgressWindowView> CreateProgressWindow() = 0;

    // The About box (template 100); detail is the text of its second block.
    virtual void RunAboutBox(const std::string& detail) = 0;

    // Dispatches every pending event of the thread without waiting.
    virtual void PumpMessages() = 0;
    // Sleeps in the event loop until an event arrives or maxMs have passed, and
    // dispatches what arrived; true when it did. A toolkit without an event loop
    // to sleep in returns false at once, and the caller sleeps on its clock.
    virtual bool WaitForMessages(std::uint32_t /*maxMs*/) { return false; }

protected:
    virtual void ShowMessageBox(int messageId, MessageOwner owner, const std::string& caption, const std::string& text,
                                MessageIcon icon) = 0;
};

// The log line of a message box: line breaks written as the two characters \n,
// other bytes outside printable ASCII as \xNN. Printer text in a message must
// already be escaped (EscapedText); its backslashes pass unchanged.
std::string MessageLogLine(const std::string& caption, const std::string& text);

}  // namespace korvel
