// The progress window's widgets behind the toolkit's progress window view.
#include "ui/qt/ProgressWindow.h"

#include "translations/ShownText.h"
#include "ui/ControlIds.h"
#include "ui/DialogTemplates.h"
#include "ui/qt/DialogBuilder.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWindow>

#include <algorithm>

namespace korvel {

ProgressWindow::ProgressWindow(QWidget* owner, const QIcon& icon)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(icon);
    controls_ = DialogBuilder(ProgressTemplate()).Build(*this, icon);

    if (owner != nullptr) {
        // Kept above the owner and centred on it, as an owned window is.
        winId();
        if (owner->windowHandle() != nullptr) {
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        move(owner->frameGeometry().center() - rect().center());
    }
}

void ProgressWindow::SetCaption(const std::string& caption)
{
    const QString shown = QString::fromStdString(ShownText(trctx::kStringTable, caption));
    setWindowTitle(shown);
    // The bar is what a screen reader lands on; it says which stage it measures.
    if (QProgressBar* bar = Bar()) {
        bar->setAccessibleName(shown);
    }
}

void ProgressWindow::SetBarRange(int lower, int upper)
{
    if (QProgressBar* bar = Bar()) {
        bar->setRange(lower, upper);
    }
}

void ProgressWindow::SetBarStep(int /*step*/)
{
    // Nothing steps the bar, and Qt's bar has no step of its own.
}

int ProgressWindow::SetBarPos(int pos)
{
    QProgressBar* bar = Bar();
    if (bar == nullptr) {
        return 0;
    }
    const int previous = bar->value();
    // Qt ignores a value outside the range; a bar driven by time must stay at
    // its end once the time has run out.
    bar->setValue(std::clamp(pos, bar->minimum(), std::max(bar->minimum(), bar->maximum())));
    return previous;
}

void ProgressWindow::SetControlText(int id, const std::string& text)
{
    controls_.SetText(id, id == ctl::kProgressMessage ? ShownMessage(text) : text);
    if (id == ctl::kProgressPercent) {
        FitPercent();
    }
}

void ProgressWindow::FitPercent()
{
    // The template's 18 units hold "100%" in the face it was drawn for; digits
    // of a wider face would be cut, so the label grows about its centre.
    QWidget* percent = controls_.Find(ctl::kProgressPercent);
    const DialogControl* control = FindControl(ProgressTemplate(), ctl::kProgressPercent);
    if (percent == nullptr || control == nullptr) {
        return;
    }
    const QRect planned = DialogBuilder(ProgressTemplate()).ControlRect(*control);
    const int needed = percent->fontMetrics()
                           .size(Qt::TextSingleLine, QString::fromStdString(controls_.Text(ctl::kProgressPercent)))
                           .width();
    QRect rect = planned;
    if (needed > planned.width()) {
        rect.setWidth(needed);
        rect.moveCenter(planned.center());
    }
    percent->setGeometry(rect);
}

std::string ProgressWindow::ControlText(int id) const
{
    return controls_.Text(id);
}

void ProgressWindow::done(int /*result*/)
{}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void ProgressWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QProgressBar* ProgressWindow::Bar() const
{
    return qobject_cast<QProgressBar*>(controls_.Find(ctl::kProgressBar));
}

}  // namespace korvel
