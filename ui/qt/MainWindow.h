// The main window (template 102) as a Qt dialog. It forwards the window's
// events to the workflow and adds what the workflow expects of a dialog and a
// plain QDialog lacks: the menu with "&About...", posted messages, and no
// closing while a progress window has it disabled.
#pragma once

#include "ui/Toolkit.h"
#include "ui/qt/DialogControls.h"

#include <QDialog>

#include <string>

class QIcon;

namespace korvel {

class MainWindow final : public QDialog {
public:
    MainWindow(MainWindowEvents& events, const QIcon& icon);

    DialogControls& controls() { return controls_; }
    const DialogControls& controls() const { return controls_; }

    // A control's text; a named value field also tells a screen reader its
    // value, which its name (kind and column) would otherwise hide.
    void SetControlText(int id, const std::string& text);

    // Queues the message behind the events already pending for this window.
    void PostToSelf(int message);

    // Escape and the close box end here; ignored while the window is disabled.
    void reject() override;
    void done(int result) override;
    // The modal run has been ended; the handler that is running goes on.
    bool Ended() const { return ended_; }

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowSystemMenu(const QPoint& globalPos);

    MainWindowEvents& events_;
    DialogControls controls_;
    bool ended_ = false;
};

}  // namespace korvel
