// Binding the vendor library at start-up, the same for every front end: the
// loader's complaint and the file it chose go to the log, and a library that
// cannot be bound is the "PrnChan.dll Not Found" message.
#pragma once

namespace korvel {

class Toolkit;
class VendorUsbLibrary;

// True when the library is bound (now or before); otherwise the message has been shown.
bool BindVendorLibrary(VendorUsbLibrary& library, Toolkit& toolkit);

}  // namespace korvel
