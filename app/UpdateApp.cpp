#include "app/UpdateApp.h"

#include "app/FrontEndLock.h"
#include "app/InstanceName.h"
#include "app/VendorLibraryStartup.h"
#include "history/HistoryFile.h"
#include "history/UpdateHistory.h"
#include "inhibit/LogindInhibitor.h"
#include "link/VendorUsbLibrary.h"
#include "platform/ArgumentVector.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "translations/Translations.h"
#include "ui/qt/QtToolkit.h"
#include "workflow/StartupInputs.h"
#include "workflow/UpdateDialog.h"

#include <QApplication>
#include <csignal>
#include <memory>

namespace korvel {
namespace {

constexpr const char* kProgram = "korvel-update";

}  // namespace

int UpdateApp::Run(int argc, char** argv)
{
    // Held for the life of the process; a second copy, or one started while
    // the command line drives chosen printers, ends without a word.
    const FrontEndLock lock(kSingleInstanceName, "");
    if (!lock.Held()) {
        return 0;
    }

    // A printer that goes away mid-write must give a failed transfer, not end us.
    std::signal(SIGPIPE, SIG_IGN);

    // Taken before Qt removes the options it knows ("-reverse", "-style" ...),
    // so that "-frcdlm" counts only as the very first argument.
    const ArgumentVector arguments(argc, argv);
    QApplication application(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvel_update.KorvelUpdate"));
    // Before any window: every text a person reads comes in the environment's language.
    const std::unique_ptr<Translations> translations = Translations::FromEnvironment();
    QtToolkit toolkit;

    if (!BindVendorLibrary(vendorLibrary_, toolkit)) {
        return 1;
    }

    SystemClock clock;
    PosixPipeIo pipes;
    LogindInhibitor inhibitor(kProgram);
    UpdateHistory history(kProgram, DefaultHistoryPath());
    UpdateDialog dialog({.toolkit = toolkit,
                         .clock = clock,
                         .vendorLibrary = vendorLibrary_,
                         .pipes = pipes,
                         .forcedDownload = ParseCommandLine(arguments),
                         .sleepInhibitor = inhibitor,
                         .runObserver = history});
    toolkit.RunMainWindow(dialog);
    return 0;
}

}  // namespace korvel
