// The Qt toolkit as the workflow sees it, with the main window really running
// modally on the offscreen platform: event order, ending the run, controls,
// the system menu, message boxes, the About box and the progress window.
#include "ui/qt/QtToolkit.h"

#include "platform/VirtualClock.h"
#include "ui/ControlIds.h"
#include "ui/DialogTemplates.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "ui/qt/AboutBox.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/ProgressWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvel {
namespace {

// Posted once, on the first show of the main window; its delivery runs onStart, so a test's
// actions happen inside the modal run while the window is visible.
constexpr int kStartMessage = 4711;
// Result that the watchdogs force on a run that hangs. It differs from the 0, 5 and 9 that the
// tests end their runs with, so a hang shows up as a wrong result.
constexpr int kTimedOut = -99;

// The main window's events, recorded; a test acts from onInit or from onStart,
// which runs inside the modal run once the window is shown.
class ScriptedEvents final : public MainWindowEvents {
public:
    explicit ScriptedEvents(Toolkit& toolkit) : toolkit_(toolkit) {}

    bool OnInitDialog() override
    {
        // The first test expects this entry ahead of "show", which shows that initialisation comes
        // before the window appears.
        log.push_back("init");
        if (onInit) {
            onInit();
        }
        return true;
    }
    void OnShowWindow() override
    {
        log.push_back("show");
        // started_ makes sure the start message is posted only once, even if the window is shown
        // again later in the run.
        if (!started_) {
            started_ = true;
            toolkit_.PostMessage(kStartMessage);
        }
    }
    void OnPostedMessage(int message) override
    {
        // Every posted message is logged, but only kStartMessage runs onStart. For example, the 77
        // posted from onInit is logged as "posted 77" before "posted 4711", because it was posted
        // first.
        log.push_back("posted " + std::to_string(message));
        if (message == kStartMessage && onStart) {
            onStart();
        }
    }
    // Commands and system commands are only recorded here; the tests compare these vectors after
    // Run returns.
    void OnCommand(int controlId) override { commands.push_back(controlId); }
    void OnSysCommand(unsigned id) override { sysCommands.push_back(id); }

    std::function<void()> onInit;
    std::function<void()> onStart;
    std::vector<std::string> log;
    std::vector<int> commands;
    std::vector<unsigned> sysCommands;

private:
    // The toolkit must outlive this object. The fixture declares toolkit before events, so the
    // toolkit is built first and destroyed last.
    Toolkit& toolkit_;
    bool started_ = false;
};

class QtToolkitTest : public ::testing::Test {
protected:
    // Runs the main window; a run that hangs is ended after a generous time.
    int Run()
    {
        // The watchdog is a local of Run, so it is destroyed when the run returns and cannot fire
        // into a later test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the modal run did not end";
            // Any popup that a failed test left open is closed first, so that it does not survive
            // the run.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            toolkit.EndModal(kTimedOut);
        });
        // At 20 s this fires only on a hang, and Run then returns kTimedOut.
        watchdog.start(20000);
        // Blocks until EndModal is called, either from a hook, by the user action under test, or
        // by the watchdog.
        return toolkit.RunMainWindow(events);
    }

    // Dereferences without a check, so it may only be called while the main window exists. The
    // first test expects the toolkit to report null once the run is over.
    QDialog& Main() { return *toolkit.MainWindowWidget(); }
    // The tests treat the push button found among the main window's children as the download
    // button.
    QPushButton* DownloadButton() { return Main().findChild<QPushButton*>(); }

    // Acts on the first window of type W that becomes modal (or pops up) from
    // now on, once it is up; the caller then opens it.
    template <typename W>
    void WhenUp(std::function<void(W&)> action)
    {
        // Replacing the pointer destroys any earlier responder. Only one WhenUp is armed at a
        // time, and each call in a loop replaces the previous one.
        responder_ = std::make_unique<QTimer>();
        // The timer polls every 5 ms because the window comes up inside a nested loop that the
        // caller starts after WhenUp has returned.
        responder_->setInterval(5);
        QObject::connect(responder_.get(), &QTimer::timeout, [this, action] {
            // Popups such as QMenu are checked first, then modal windows such as QMessageBox or
            // AboutBox.
            QWidget* up = QApplication::activePopupWidget();
            if (up == nullptr) {
                up = QApplication::activeModalWidget();
            }
            // A window of another type fails the cast, and polling goes on until a visible W is
            // up.
            if (auto* window = dynamic_cast<W*>(up); window != nullptr && window->isVisible()) {
                // The timer is stopped before the action runs, so the action runs once even if it
                // spins a nested event loop in which the timer could fire again.
                responder_->stop();
                action(*window);
            }
        });
        responder_->start();
    }

    QtToolkit toolkit;
    ScriptedEvents events{toolkit};
    // The progress dialog runs on this virtual clock, so its timing does not depend on real time.
    VirtualClock clock;

private:
    std::unique_ptr<QTimer> responder_;
};

// ---- The modal run -----------------------------------------------------------

TEST_F(QtToolkitTest, InitialisesBeforeShowingAndDeliversPostedMessagesAfter)
{
    // This runs before the window is shown. The controls already hold their initial text, and any
    // text set or message posted here must last until start.
    events.onInit = [this] {
        ASSERT_NE(toolkit.MainWindowWidget(), nullptr);
        EXPECT_FALSE(Main().isVisible());
        EXPECT_EQ(toolkit.ControlText(ctl::kDownloadButton), "Download");
        EXPECT_EQ(toolkit.ControlText(ctl::kPackageVersion[0]), "");
        toolkit.SetControlText(ctl::kPackageVersion[0], "450F12");
        toolkit.PostMessage(77);
    };
    events.onStart = [this] {
        EXPECT_TRUE(Main().isVisible());
        EXPECT_EQ(toolkit.ControlText(ctl::kPackageVersion[0]), "450F12");
        // The value passed to EndModal becomes Run's return value.
        toolkit.EndModal(5);
    };
    EXPECT_EQ(Run(), 5);
    EXPECT_EQ(events.log, (std::vector<std::string>{"init", "show", "posted 77", "posted 4711"}));
    // Once the run is over, the toolkit no longer exposes a main window.
    EXPECT_EQ(toolkit.MainWindowWidget(), nullptr);
}

TEST_F(QtToolkitTest, EndedDuringInitialisationTheWindowNeverAppears)
{
    // Ending the run during initialisation must return 0, and neither the show nor the posted 77
    // may reach the events.
    events.onInit = [this] {
        toolkit.PostMessage(77);
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
    // Handles any queued events, so that a late delivery of 77 would appear in the log.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.log, std::vector<std::string>{"init"});
}

TEST_F(QtToolkitTest, MainWindowHasCaptionIconAndFixedSize)
{
    events.onStart = [this] {
        EXPECT_EQ(Main().windowTitle(), "KORVEL QL-7 Update Tool");
        EXPECT_FALSE(Main().windowIcon().isNull());
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(Main().minimumSize(), Main().maximumSize());
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

struct UserEnd {
    std::string name;
    std::function<void(QDialog&)> act;
};

// Two ways for the user to close the window. Each must end an enabled window's run with 0, and
// must do nothing while the window is disabled.
const UserEnd kUserEnds[] = {
    {"Escape",
     [](QDialog& window) { QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape); }},
    {"CloseBox", [](QDialog& window) { window.windowHandle()->close(); }},
};

TEST_F(QtToolkitTest, EscapeAndTheCloseBoxEndTheRunWithZero)
{
    // Each way gets its own toolkit and events, because a run cannot be resumed once it has ended
    // and ScriptedEvents posts its start message only once.
    for (const UserEnd& end : kUserEnds) {
        SCOPED_TRACE(end.name);
        QtToolkit runToolkit;
        ScriptedEvents runEvents(runToolkit);
        runEvents.onStart = [&] { end.act(*runToolkit.MainWindowWidget()); };
        // This is a separate watchdog, because the fixture's Run only works on the fixture's own
        // toolkit.
        QTimer::singleShot(20000, [&] { runToolkit.EndModal(kTimedOut); });
        EXPECT_EQ(runToolkit.RunMainWindow(runEvents), 0);
    }
}

TEST_F(QtToolkitTest, NeitherEndsTheRunWhileTheWindowIsDisabled)
{
    events.onStart = [this] {
        toolkit.EnableMainWindow(false);
        for (const UserEnd& end : kUserEnds) {
            end.act(Main());
            // Lets the key or close event be handled before the window's visibility is checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(Main().isVisible()) << end.name;
        }
        toolkit.EnableMainWindow(true);
        toolkit.EndModal(9);
    };
    EXPECT_EQ(Run(), 9);
}

// ---- Controls ------------------------------------------------------------------

TEST_F(QtToolkitTest, DownloadButtonClicksAreCommands)
{
    events.onStart = [this] {
        // Exactly two commands are expected: one from the click and one from Return on the default
        // button. The click on the disabled button must send nothing.
        QTest::mouseClick(DownloadButton(), Qt::LeftButton);
        QTest::keyClick(&Main(), Qt::Key_Return);  // the default button
        toolkit.EnableControl(ctl::kDownloadButton, false);
        QTest::mouseClick(DownloadButton(), Qt::LeftButton);
        toolkit.EndModal(0);
    };
    Run();
    EXPECT_EQ(events.commands, (std::vector<int>{ctl::kDownloadButton, ctl::kDownloadButton}));
}

TEST_F(QtToolkitTest, ControlsKeepTheirOwnEnabledStateUnderTheWindows)
{
    events.onStart = [this] {
        EXPECT_TRUE(toolkit.IsMainWindowEnabled());
        EXPECT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton));

        toolkit.EnableControl(ctl::kDownloadButton, false);
        toolkit.EnableMainWindow(false);
        EXPECT_FALSE(toolkit.IsMainWindowEnabled());
        // With the window disabled, the control reports disabled. After EnableControl(true) it
        // reports its own state again, but the widget stays disabled until the window is enabled.
        EXPECT_FALSE(toolkit.IsControlEnabled(ctl::kDownloadButton));

        toolkit.EnableControl(ctl::kDownloadButton, true);
        EXPECT_TRUE(toolkit.IsControlEnabled(ctl::kDownloadButton)) << "its own state";
        EXPECT_FALSE(DownloadButton()->isEnabled()) << "but the window holds it";
        toolkit.EnableMainWindow(true);
        EXPECT_TRUE(DownloadButton()->isEnabled());

        toolkit.FocusControl(ctl::kDownloadButton);
        EXPECT_EQ(Main().focusWidget(), DownloadButton());
        toolkit.EndModal(0);
    };
    Run();
}

TEST_F(QtToolkitTest, UnknownControlsAndNoWindowAreHarmless)
{
    // Before Run there is no main window. The setters are ignored, and the getters return empty
    // text and false.
    toolkit.SetControlText(ctl::kPackageVersion[0], "x");
    toolkit.EnableControl(ctl::kDownloadButton, false);
    toolkit.FocusControl(ctl::kDownloadButton);
    toolkit.PostMessage(1);
    toolkit.EnableMainWindow(false);
    EXPECT_EQ(toolkit.ControlText(ctl::kPackageVersion[0]), "");
    EXPECT_FALSE(toolkit.IsControlEnabled(ctl::kDownloadButton));
    EXPECT_FALSE(toolkit.IsMainWindowEnabled());

    events.onStart = [this] {
        // The main window has no control with this id, so it behaves as if there were no window.
        toolkit.SetControlText(4242, "x");
        EXPECT_EQ(toolkit.ControlText(4242), "");
        EXPECT_FALSE(toolkit.IsControlEnabled(4242));
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

TEST_F(QtToolkitTest, FieldsShowPrinterTextLiterally)
{
    events.onStart = [this] {
        // Markup and an ampersand, which must appear exactly as typed and not be rendered as rich
        // text.
        const std::string odd = "<b>4&50</b>";
        toolkit.SetControlText(ctl::kBeforeVersion[0], odd);
        EXPECT_EQ(toolkit.ControlText(ctl::kBeforeVersion[0]), odd);
        auto& window = dynamic_cast<MainWindow&>(Main());
        const auto* label = qobject_cast<QLabel*>(window.controls().Find(ctl::kBeforeVersion[0]));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text().toStdString(), odd);
        toolkit.EndModal(0);
    };
    Run();
}

// ---- System menu -------------------------------------------------------------

struct MenuTrigger {
    std::string name;
    std::function<void(QDialog&)> open;
};

TEST_F(QtToolkitTest, ContextMenuEndsWithSeparatorAndAbout)
{
    // Four ways of opening the context menu: a mouse click, a sent event, the Menu key and
    // Shift+F10. Each one must bring up the same menu.
    const MenuTrigger triggers[] = {
        {"RightClick",
         [](QDialog& window) { QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(4, 4)); }},
        {"ContextMenuEvent",
         [](QDialog& window) {
             QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), window.mapToGlobal(QPoint(4, 4)));
             QApplication::sendEvent(&window, &event);
         }},
        {"MenuKey", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Menu); }},
        {"ShiftF10", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    std::vector<std::string> opened;
    events.onStart = [&] {
        for (const MenuTrigger& trigger : triggers) {
            // Armed before the trigger, because the menu may run its own event loop and must be
            // checked while it is up.
            WhenUp<QMenu>([&](QMenu& menu) {
                const QList<QAction*> actions = menu.actions();
                ASSERT_GE(actions.size(), 2);
                // The last two entries must be a separator and then About. Clicking About records
                // one kAboutCommand per trigger, four in all.
                EXPECT_TRUE(actions[actions.size() - 2]->isSeparator()) << trigger.name;
                EXPECT_EQ(actions.back()->text(), "&About...") << trigger.name;
                opened.push_back(trigger.name);
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(actions.back()).center());
            });
            trigger.open(Main());
            QCoreApplication::processEvents();
        }
        toolkit.EndModal(0);
    };
    Run();
    EXPECT_EQ(opened, (std::vector<std::string>{"RightClick", "ContextMenuEvent", "MenuKey", "ShiftF10"}));
    EXPECT_EQ(events.sysCommands, (std::vector<unsigned>(4, ctl::kAboutCommand)));
}

TEST_F(QtToolkitTest, ContextMenuCloseEntryEndsTheRun)
{
    events.onStart = [this] {
        // The first entry is taken to be the close entry: choosing it ends the run with 0 and
        // sends no system command.
        WhenUp<QMenu>([](QMenu& menu) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().front()).center());
        });
        QTest::keyClick(&Main(), Qt::Key_Menu);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(events.sysCommands.empty());
}

// ---- Message boxes and the About box --------------------------------------------

TEST_F(QtToolkitTest, MessageBoxesCarryCaptionTextIconAndOk)
{
    struct Case {
        MessageOwner owner;
        MessageIcon icon;
        bool mainWindowEnabled;
    };
    // Each case pairs an owner with an icon and sets the main window's enabled state before the
    // box opens.
    const Case cases[] = {
        {MessageOwner::MainWindow, MessageIcon::Warning, true},
        {MessageOwner::MainWindow, MessageIcon::Information, true},
        {MessageOwner::None, MessageIcon::Warning, true},
        // A progress window has the owner disabled: the box must still work.
        {MessageOwner::MainWindow, MessageIcon::Warning, false},
    };
    events.onStart = [&] {
        for (const Case& c : cases) {
            toolkit.EnableMainWindow(c.mainWindowEnabled);
            bool answered = false;
            // The box runs modally inside ShowMessage, so it is answered from WhenUp, and
            // ShowMessage returns only after OK is clicked.
            WhenUp<QMessageBox>([&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), "Version Check");
                // The angle brackets and the newline must come through unchanged, which plain text
                // format guarantees.
                EXPECT_EQ(box.text(), "Printer <is> not connected.\nPlease check.");
                EXPECT_EQ(box.textFormat(), Qt::PlainText);
                EXPECT_EQ(box.icon(), c.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information);
                EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
                // MessageOwner::None must give a box with no parent; MainWindow must give the main
                // window as its parent.
                EXPECT_EQ(box.parentWidget(), c.owner == MessageOwner::MainWindow ? &Main() : nullptr);
                EXPECT_TRUE(box.isEnabled());
                answered = true;
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            });
            toolkit.ShowMessage(str::kNotConnected, c.owner, "Version Check",
                                "Printer <is> not connected.\nPlease check.", c.icon);
            EXPECT_TRUE(answered);
        }
        // Re-enabled after the last case, which left the window disabled.
        toolkit.EnableMainWindow(true);
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

TEST_F(QtToolkitTest, AboutBoxRunsModallyOverTheMainWindow)
{
    events.onStart = [this] {
        bool answered = false;
        WhenUp<AboutBox>([&](AboutBox& box) {
            EXPECT_EQ(box.parentWidget(), &Main());
            EXPECT_EQ(box.windowTitle(), "About");
            // The detail control must show the text that was passed to RunAboutBox.
            EXPECT_EQ(box.controls().Text(dlg::kAboutDetail), "Simulated printer build");
            answered = true;
            QTest::keyClick(&box, Qt::Key_Return);  // OK is the default button
        });
        toolkit.RunAboutBox("Simulated printer build");
        EXPECT_TRUE(answered);
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

// ---- Progress window ---------------------------------------------------------

ProgressWindow* VisibleProgressWindow()
{
    // The progress window has no parent widget, so it is looked for among the top-level widgets,
    // and only a visible one counts.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<ProgressWindow*>(widget); window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

TEST_F(QtToolkitTest, ProgressWindowWorksWhileItsOwnerIsDisabled)
{
    events.onStart = [this] {
        // Creating the dialog disables the main window, and destroying it enables the window
        // again.
        auto progress = std::make_unique<ProgressDialog>(toolkit, clock, str::kUpgrade);
        ASSERT_TRUE(progress->Create());
        ProgressWindow* window = VisibleProgressWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(toolkit.IsMainWindowEnabled());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        // Because it has no parent widget, it does not inherit the main window's disabled state.
        // It is tied to the main window only through the transient parent of its window handle.
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), Main().windowHandle());
        EXPECT_EQ(window->windowTitle(), "Upgrade");
        EXPECT_FALSE(window->windowIcon().isNull());

        progress->SetRange(0, 100);
        // Right after SetRange the percent text is " 0 %" with spaces; the first SetPos changes it
        // to "0%".
        EXPECT_EQ(window->ControlText(ctl::kProgressPercent), " 0 %");
        progress->SetPos(0);
        EXPECT_EQ(window->ControlText(ctl::kProgressPercent), "0%");
        progress->SetMessageById(str::kLoadingData1);
        EXPECT_EQ(window->ControlText(ctl::kProgressMessage), "Loading DATA1(M)...\nDo not power off the printer.");
        progress->SetPos(42);
        auto* bar = qobject_cast<QProgressBar*>(window->controls().Find(ctl::kProgressBar));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), 42);
        EXPECT_EQ(window->ControlText(ctl::kProgressPercent), "42%");

        progress.reset();
        EXPECT_TRUE(toolkit.IsMainWindowEnabled());
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

TEST_F(QtToolkitTest, ProgressWindowCannotBeClosedByTheUser)
{
    events.onStart = [this] {
        std::unique_ptr<ProgressWindowView> view = toolkit.CreateProgressWindow();
        auto* window = dynamic_cast<ProgressWindow*>(view.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());

        // None of Escape, Return or keypad Enter may close the window.
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(window->windowHandle()->close());
        EXPECT_FALSE(window->close());
        auto* cancel = qobject_cast<QAbstractButton*>(window->controls().Find(ctl::kProgressCancel));
        ASSERT_NE(cancel, nullptr);
        // The cancel button is hidden, and even a direct click on it must leave the window
        // visible.
        EXPECT_TRUE(cancel->isHidden());
        cancel->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->isVisible());

        view.reset();  // only its owner code destroys it
        toolkit.EndModal(0);
    };
    EXPECT_EQ(Run(), 0);
}

TEST_F(QtToolkitTest, ProgressBarPinsPositionsToItsRange)
{
    // Built directly, without running the main window.
    ProgressWindow window(nullptr, toolkit.windowIcon());
    window.SetBarRange(0, 100);
    struct Case {
        int pos;
        int shown;
    };
    int previous = 0;
    // SetBarPos returns the position shown before the call. 150 is pinned to 100 and -3 to 0, so
    // the following calls return 100 and 0, not the values that were requested.
    for (const Case& c : {Case{42, 42}, Case{150, 100}, Case{-3, 0}, Case{100, 100}}) {
        EXPECT_EQ(window.SetBarPos(c.pos), previous);
        previous = c.shown;
        EXPECT_EQ(qobject_cast<QProgressBar*>(window.controls().Find(ctl::kProgressBar))->value(), c.shown) << c.pos;
    }
}

}  // namespace
}  // namespace korvel
