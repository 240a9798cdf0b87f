// The progress window (template 103): a modeless dialog over the main window
// that the user cannot close; only the code that made it destroys it.
#pragma once

#include "ui/Toolkit.h"
#include "ui/qt/DialogControls.h"

#include <QDialog>

class QIcon;
class QProgressBar;

namespace korvel {

class ProgressWindow final : public QDialog, public ProgressWindowView {
public:
    // owner may be null; the window stays above it but is not its child, so
    // disabling the owner leaves this window working.
    ProgressWindow(QWidget* owner, const QIcon& icon);

    void SetCaption(const std::string& caption) override;
    void SetBarRange(int lower, int upper) override;
    void SetBarStep(int step) override;
    int SetBarPos(int pos) override;
    void SetControlText(int id, const std::string& text) override;
    std::string ControlText(int id) const override;

    // Enter, Esc, the hidden Cancel button and close requests all end here.
    void done(int result) override;

    const DialogControls& controls() const { return controls_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QProgressBar* Bar() const;
    void FitPercent();

    DialogControls controls_;
};

}  // namespace korvel
