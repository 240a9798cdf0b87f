// Saves pictures of the main window, the About box and the progress window so
// that people can look at the layout. Not a test: the `screenshots` target runs
// it under Xvfb and writes the PNGs into the build directory.
#include "platform/Clock.h"
#include "ui/ControlIds.h"
#include "ui/ProgressDialog.h"
#include "ui/StringTable.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/QtToolkit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <string>

namespace korvel {
namespace {

// Lets the window system map and paint what was just shown.
void Settle()
{
    // Runs a local loop for 300 ms so that pending show and paint events are handled before
    // anything is grabbed.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// Drives one scripted pass through the main window and records whether any picture failed to save.
class ScreenshotSession final : public MainWindowEvents {
public:
    ScreenshotSession(QtToolkit& toolkit, Clock& clock, const QDir& directory)
        : toolkit_(toolkit), clock_(clock), directory_(directory)
    {}

    bool OnInitDialog() override
    {
        // A printer after a check: package versions, and "Before" values.
        const char* const versions[] = {"450F12", "450T07", "450F03", "450M02"};
        const char* const checksums[] = {"6CA8", "BEB3", "A789", "0000"};
        // Fills the package, before-version and before-checksum fields of all four kinds before
        // the window is shown.
        for (int kind = 0; kind < 4; ++kind) {
            toolkit_.SetControlText(ctl::kPackageVersion[kind], versions[kind]);
            toolkit_.SetControlText(ctl::kBeforeVersion[kind], versions[kind]);
            toolkit_.SetControlText(ctl::kBeforeChecksum[kind], checksums[kind]);
        }
        return true;
    }

    void OnShowWindow() override
    {
        // The guard means the capture sequence runs only on the first show.
        if (!posted_) {
            posted_ = true;
            toolkit_.PostMessage(1);
        }
    }

    void OnPostedMessage(int) override
    {
        Settle();
        Save(toolkit_.MainWindowWidget()->grab(), "main-window.png");

        // The About box runs modally inside RunAboutBox, so the grab is scheduled on a timer
        // beforehand. The check skips the main window in case the box is not up yet.
        QTimer::singleShot(300, [this] {
            if (QWidget* about = QApplication::activeModalWidget(); about != toolkit_.MainWindowWidget()) {
                Save(about->grab(), "about-box.png");
                about->close();
            }
        });
        toolkit_.RunAboutBox("Firmware update tool for the\nKORVEL QL-7 USB printer.");

        {
            // Scoped so that the progress dialog is destroyed before EndModal ends the run.
            ProgressDialog progress(toolkit_, clock_, str::kUpgrade);
            progress.Create();
            progress.SetRange(0, 100);
            progress.SetPos(0);
            progress.SetMessageById(str::kLoadingData1);
            progress.SetPos(42);
            Settle();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (dynamic_cast<ProgressWindow*>(widget) != nullptr && widget->isVisible()) {
                    Save(widget->grab(), "progress-window.png");
                }
            }
            // grabWindow(0) captures the whole screen rather than a single window.
            Save(QGuiApplication::primaryScreen()->grabWindow(0), "desktop-during-download.png");
        }
        toolkit_.EndModal(0);
    }

    void OnCommand(int) override {}
    void OnSysCommand(unsigned) override {}

    bool failed() const { return failed_; }

private:
    void Save(const QPixmap& picture, const char* name)
    {
        const QString path = directory_.filePath(QString::fromLatin1(name));
        // A null picture or a failed save marks the session as failed, and the remaining pictures
        // are still attempted.
        if (picture.isNull() || !picture.save(path)) {
            std::fprintf(stderr, "screenshots: could not save %s\n", qPrintable(path));
            failed_ = true;
            return;
        }
        std::printf("screenshots: %s\n", qPrintable(path));
    }

    QtToolkit& toolkit_;
    Clock& clock_;
    QDir directory_;
    bool posted_ = false;
    bool failed_ = false;
};

}  // namespace
}  // namespace korvel

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Checked after QApplication is constructed, because the constructor removes Qt's own options
    // from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    QDir directory(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the directory and any missing parents, and succeeds if it already exists.
    if (!directory.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    korvel::QtToolkit toolkit;
    korvel::SystemClock clock;
    korvel::ScreenshotSession session(toolkit, clock, directory);
    toolkit.RunMainWindow(session);
    // The exit status is 1 if any picture could not be saved.
    return session.failed() ? 1 : 0;
}
