// GLib and umockdev keep type data and their worker's state for the life of the
// process; LeakSanitizer is told so here rather than by an environment variable.
// libusb loses the URB array of a transfer that a device never gives back once
// the device is closed (only its completion frees it); the fault cases make
// such a device on purpose. Our own share of such a transfer is still checked:
// it is allocated outside libusb.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libumockdev\n"
           "leak:libusb-1.0.so\n";
}
