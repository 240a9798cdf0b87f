#include "app/UpdateApp.h"

#include "app/StartupInputs.h"
#include "link/VendorUsbLibrary.h"
#include "platform/ArgumentVector.h"
#include "platform/Clock.h"
#include "platform/PipeIo.h"
#include "platform/SingleInstance.h"
#include "ui/StringTable.h"
#include "ui/qt/QtToolkit.h"
#include "workflow/UpdateDialog.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

namespace korvel {

int UpdateApp::Run(int argc, char** argv)
{
    // Held for the life of the process; a second copy ends without a word.
    const SingleInstance instance(kSingleInstanceName);
    if (!instance.Claimed()) {
        return 0;
    }

    // A printer that goes away mid-write must give a failed transfer, not end us.
    std::signal(SIGPIPE, SIG_IGN);

    // Taken before Qt removes the options it knows ("-reverse", "-style" ...),
    // so that "-frcdlm" counts only as the very first argument.
    const ArgumentVector arguments(argc, argv);
    QApplication application(argc, argv);
    QtToolkit toolkit;

    if (!vendorLibrary_.module && !vendorLibrary_.Bind()) {
        if (vendorLibrary_.module && !vendorLibrary_.module->IsLoaded()) {
            std::fprintf(stderr, "startup: %s\n", vendorLibrary_.module->LastError().c_str());
        }
        toolkit.ShowMessage(str::kNoStringId, MessageOwner::None, caption::kError, kLibraryNotFoundText,
                            MessageIcon::Warning);
        return 1;
    }

    SystemClock clock;
    PosixPipeIo pipes;
    UpdateDialog dialog({.toolkit = toolkit,
                         .clock = clock,
                         .vendorLibrary = vendorLibrary_,
                         .pipes = pipes,
                         .arguments = arguments});
    toolkit.RunMainWindow(dialog);
    return 0;
}

}  // namespace korvel
