/*
 * Binds the vendor library once for any front end: a module that already exists is taken as bound,
 * and otherwise Bind is tried, with the not-found message shown to the user when it fails.
 */
#include "app/VendorLibraryStartup.h"

#include "link/VendorUsbLibrary.h"
#include "platform/LogOutput.h"
#include "ui/StringTable.h"
#include "ui/Toolkit.h"

namespace korvel {

bool BindVendorLibrary(VendorUsbLibrary& library, Toolkit& toolkit)
{
    if (!library.module && !library.Bind()) {
        // The loader's own error is logged only when Bind left a module behind that failed to
        // load.
        if (library.module && !library.module->IsLoaded()) {
            WriteLogLine("startup: " + library.module->LastError());
        }
        toolkit.ShowMessage(str::kNoStringId, MessageOwner::None, caption::kError, kLibraryNotFoundText,
                            MessageIcon::Warning);
        return false;
    }
    // Which library stands behind the tool: the simulator's, the USB one, another.
    WriteLogLine("startup: vendor library " + library.module->Path());
    return true;
}

}  // namespace korvel
