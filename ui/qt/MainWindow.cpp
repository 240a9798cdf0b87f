// The main window's Qt events turned into the workflow's window events.
#include "ui/qt/MainWindow.h"

#include "translations/ShownText.h"
#include "ui/ControlIds.h"
#include "ui/DialogTemplates.h"
#include "ui/StringTable.h"
#include "ui/qt/DialogBuilder.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>

#include <array>
#include <memory>

namespace korvel {
namespace {

// Offset from QEvent::User so the type lies in the range Qt leaves for application events;
// customEvent recognises posted messages by this type alone.
constexpr auto kPostedMessageType = static_cast<QEvent::Type>(QEvent::User + 100);

// Carries a workflow message number through Qt's event queue, so it arrives in customEvent after
// the events already queued.
class PostedMessageEvent final : public QEvent {
public:
    explicit PostedMessageEvent(int message) : QEvent(kPostedMessageType), message_(message) {}
    int message() const { return message_; }

private:
    int message_;
};

// The printer's own names of its data kinds, never translated.
constexpr std::array<const char*, 4> kKindLabels{"DATA1(M)", "DATA2(T)", "DATA3(F)", "DATA4(M)"};

// A bare field reads as "Static" to a screen reader: each says its kind and column.
void NameValueFields(const DialogControls& controls)
{
    // ids holds one control id per data kind, in the order of kKindLabels, which gives the label
    // its index.
    struct Column {
        const std::array<int, 4>& ids;
        const char* name;
    };
    // QT_TRANSLATE_NOOP only marks the text for extraction; the loop translates it at run time, so
    // a field in the second slot of kPackageVersion is named "DATA2(T) version in the package" in
    // the loaded language.
    const std::array columns{
        Column{ctl::kPackageVersion, QT_TRANSLATE_NOOP("MainWindow", "%1 version in the package")},
        Column{ctl::kPackageChecksum, QT_TRANSLATE_NOOP("MainWindow", "%1 checksum in the package")},
        Column{ctl::kBeforeVersion, QT_TRANSLATE_NOOP("MainWindow", "%1 version in the printer before the update")},
        Column{ctl::kBeforeChecksum, QT_TRANSLATE_NOOP("MainWindow", "%1 checksum in the printer before the update")},
        Column{ctl::kAfterVersion, QT_TRANSLATE_NOOP("MainWindow", "%1 version in the printer after the update")},
        Column{ctl::kAfterChecksum, QT_TRANSLATE_NOOP("MainWindow", "%1 checksum in the printer after the update")},
    };
    for (const Column& column : columns) {
        for (std::size_t kind = 0; kind < column.ids.size(); ++kind) {
            // A field the template lacks is skipped.
            if (QWidget* field = controls.Find(column.ids[kind])) {
                field->setAccessibleName(
                    QCoreApplication::translate("MainWindow", column.name).arg(QLatin1String(kKindLabels[kind])));
            }
        }
    }
    // The button gets a description rather than a name, so its visible label still names it.
    if (QWidget* download = controls.Find(ctl::kDownloadButton)) {
        download->setAccessibleDescription(
            QCoreApplication::translate("MainWindow", "Sends the package's firmware to the printer"));
    }
}

}  // namespace

MainWindow::MainWindow(MainWindowEvents& events, const QIcon& icon) : events_(events)
{
    // Caption and close box, no minimise or maximise box, fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Run modally, but with no parent there is nothing for it to block: a
    // progress window or message box it owns must still take input.
    setWindowModality(Qt::WindowModal);
    setWindowIcon(icon);
    // controls_ must be filled before the fields are named and the buttons connected below.
    controls_ = DialogBuilder(MainWindowTemplate()).Build(*this, icon);
    NameValueFields(controls_);

    for (const DialogControls::Entry& entry : controls_.entries()) {
        auto* button = qobject_cast<QAbstractButton*>(entry.widget.data());
        // Only buttons are connected, and a button without an id is skipped because OnCommand
        // could not tell it from another.
        if (button == nullptr || entry.control->id == kNoControlId) {
            continue;
        }
        const int id = entry.control->id;
        // The id is copied into the lambda because entry changes with each pass; the connection's
        // context is this window, so it goes away with the window.
        connect(button, &QAbstractButton::clicked, this, [this, id] { events_.OnCommand(id); });
    }
}

void MainWindow::SetControlText(int id, const std::string& text)
{
    controls_.SetText(id, text);
    QWidget* field = controls_.Find(id);
    // Only fields named by NameValueFields get their value as a description; the download button
    // is excluded so its fixed description is not replaced by its label text.
    if (field != nullptr && id != ctl::kDownloadButton && !field->accessibleName().isEmpty()) {
        field->setAccessibleDescription(QString::fromStdString(text));
    }
}

void MainWindow::PostToSelf(int message)
{
    // The event queue takes ownership of the event.
    QCoreApplication::postEvent(this, std::make_unique<PostedMessageEvent>(message).release());
}

void MainWindow::reject()
{
    // While a progress window exists the user cannot end the program.
    if (!isEnabled()) {
        // The dialog stays open and its modal run goes on.
        return;
    }
    QDialog::reject();
}

void MainWindow::done(int result)
{
    // Set before the base call so Ended() already reads true while done() and the code after it
    // run.
    ended_ = true;
    QDialog::done(result);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // The base handles the show first; OnShowWindow then runs on every show, not only the first.
    QDialog::showEvent(event);
    events_.OnShowWindow();
}

void MainWindow::customEvent(QEvent* event)
{
    if (event->type() == kPostedMessageType) {
        // The cast holds because PostedMessageEvent is the only event created with this type.
        events_.OnPostedMessage(static_cast<PostedMessageEvent*>(event)->message());
        return;
    }
    QDialog::customEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click anywhere in the window opens the same menu as the keyboard.
    ShowSystemMenu(event->globalPos());
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu;
    // Only Shift alone counts; Ctrl+Shift+F10 goes to the base handler.
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        // Opened from the keyboard, the menu appears at the window's top-left corner.
        ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::ShowSystemMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* closeAction = menu.addAction(QCoreApplication::translate("MainWindow", "&Close"));
    QAction* aboutAction = nullptr;
    const std::string aboutText = LoadString(str::kAboutMenu);
    // The About entry appears only when the string table has text for it; otherwise aboutAction
    // stays null.
    if (!aboutText.empty()) {
        menu.addSeparator();
        aboutAction = menu.addAction(QString::fromStdString(ShownText(trctx::kStringTable, aboutText)));
    }

    QAction* chosen = menu.exec(globalPos);
    // Needed before the comparisons: with no About entry both aboutAction and a dismissed menu's
    // result are null and would match.
    if (chosen == nullptr) {
        return;
    }
    if (chosen == aboutAction) {
        events_.OnSysCommand(ctl::kAboutCommand);
    } else if (chosen == closeAction) {
        // close() reaches reject() through QDialog's close handling, so the disabled-window rule
        // applies here too.
        close();
    }
}

}  // namespace korvel
