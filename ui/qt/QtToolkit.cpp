// The toolkit operations on Qt Widgets.
#include "ui/qt/QtToolkit.h"

#include "translations/ShownText.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/WindowIcon.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace korvel {

// The icon is loaded once and given to every window the toolkit opens.
QtToolkit::QtToolkit() : icon_(LoadWindowIcon())
{}

QtToolkit::~QtToolkit() = default;

int QtToolkit::RunMainWindow(MainWindowEvents& events)
{
    // The window lives in this frame only; mainWindow_ points at it for the length of the run.
    MainWindow window(events, icon_);
    // cppcheck-suppress danglingLifetime ; the Reset below clears it before window goes
    mainWindow_ = &window;
    // Reset on each run so an end requested in an earlier run cannot end this one.
    running_ = false;
    endRequested_ = false;
    endResult_ = 0;

    // Declared after window, so its destructor runs first and clears mainWindow_ on every return,
    // the early one included, before the window is destroyed.
    struct Reset {
        QtToolkit& toolkit;
        ~Reset()
        {
            toolkit.mainWindow_ = nullptr;
            toolkit.running_ = false;
        }
    } reset{*this};

    // An EndModal call from here only records its result, because running_ is still false.
    events.OnInitDialog();
    // Ended during initialisation: the window never appears.
    if (endRequested_) {
        return endResult_;
    }
    running_ = true;
    // Returns the result that was passed to done().
    return window.exec();
}

void QtToolkit::EndModal(int result)
{
    endRequested_ = true;
    endResult_ = result;
    // Before exec starts the request is only stored, to be returned by the check after
    // OnInitDialog.
    if (running_ && mainWindow_ != nullptr) {
        mainWindow_->done(result);
    }
}

bool QtToolkit::ModalRunEnded() const
{
    // Also true when the window ended itself, through the close box, Escape or the Close menu
    // item.
    return endRequested_ || (mainWindow_ != nullptr && mainWindow_->Ended());
}

void QtToolkit::PostMessage(int message)
{
    if (mainWindow_ != nullptr) {
        mainWindow_->PostToSelf(message);
    }
}

QWidget* QtToolkit::Control(int id) const
{
    // Null while no run is active and for an id the window does not have.
    return mainWindow_ == nullptr ? nullptr : mainWindow_->controls().Find(id);
}

void QtToolkit::SetControlText(int id, const std::string& text)
{
    if (mainWindow_ != nullptr) {
        mainWindow_->SetControlText(id, text);
    }
}

std::string QtToolkit::ControlText(int id) const
{
    return mainWindow_ == nullptr ? std::string{} : mainWindow_->controls().Text(id);
}

void QtToolkit::EnableControl(int id, bool enabled)
{
    if (QWidget* control = Control(id)) {
        control->setEnabled(enabled);
    }
}

bool QtToolkit::IsControlEnabled(int id) const
{
    // The control's own state: disabling the whole window does not change it.
    const QWidget* control = Control(id);
    return control != nullptr && control->isEnabledTo(mainWindow_);
}

void QtToolkit::FocusControl(int id)
{
    if (QWidget* control = Control(id)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

bool QtToolkit::IsMainWindowEnabled() const
{
    return mainWindow_ != nullptr && mainWindow_->isEnabled();
}

void QtToolkit::EnableMainWindow(bool enabled)
{
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(enabled);
    }
}

std::unique_ptr<ProgressWindowView> QtToolkit::CreateProgressWindow()
{
    // mainWindow_ may be null outside a run, and ProgressWindow accepts a null owner; the window
    // is shown before the caller takes ownership.
    auto window = std::make_unique<ProgressWindow>(mainWindow_, icon_);
    window->show();
    return window;
}

void QtToolkit::RunAboutBox(const std::string& detail)
{
    AboutBox box(mainWindow_, icon_, detail);
    box.exec();
}

void QtToolkit::PumpMessages()
{
    // Handles what is already queued and returns without waiting.
    QCoreApplication::processEvents();
}

bool QtToolkit::WaitForMessages(std::uint32_t maxMs)
{
    // The timer's own event ends the sleep when nothing else arrives first.
    if (!idleTimer_) {
        idleTimer_ = std::make_unique<QTimer>();
        idleTimer_->setSingleShot(true);
        idleTimer_->setTimerType(Qt::PreciseTimer);
    }
    // QTimer takes an int, so a larger wait such as 4294967295 ms is cut to 2147483647 ms.
    idleTimer_->start(static_cast<int>(std::min<std::uint32_t>(maxMs, std::numeric_limits<int>::max())));
    // Blocks until at least one event arrives; the pending timer makes sure one does.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Stopped so a timer that did not fire cannot wake a later, unrelated wait.
    idleTimer_->stop();
    return true;
}

QDialog* QtToolkit::MainWindowWidget() const
{
    return mainWindow_;
}

void QtToolkit::ShowMessageBox(int /*messageId*/, MessageOwner owner, const std::string& caption,
                               const std::string& text, MessageIcon icon)
{
    // Other owners get no parent window.
    QWidget* parent = owner == MessageOwner::MainWindow ? mainWindow_ : nullptr;
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    QString::fromStdString(ShownText(trctx::kMessageBox, caption)),
                    QString::fromStdString(ShownMessage(text)), QMessageBox::Ok, parent);
    // The text is set to plain text so that Qt does not render a message that looks like markup as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(icon_);
    box.exec();
}

}  // namespace korvel
