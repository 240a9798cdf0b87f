/* A vendor library with no printer behind it. Built once with every symbol and
 * once per symbol left out (OMIT_<name>), to check how the tool binds it. */
#include "korvel/PrnChan.h"

#ifndef OMIT_SetVenderID
int SetVenderID(unsigned short vendorId)
{
    (void)vendorId;
    return 1;
}
#endif

#ifndef OMIT_SetProductID
int SetProductID(const unsigned short *productIds, int count)
{
    (void)productIds;
    (void)count;
    return 1;
}
#endif

#ifndef OMIT_UsbOpenCont
int UsbOpenCont(int deviceIndex, int reserved)
{
    (void)deviceIndex;
    (void)reserved;
    return -1;
}
#endif

#ifndef OMIT_UsbOpenBulk
int UsbOpenBulk(const char *pipeName, int deviceIndex)
{
    (void)pipeName;
    (void)deviceIndex;
    return -1;
}
#endif

#ifndef OMIT_UsbDeviceIoControl
/* The signature is the vendor ABI's, so returned stays a pointer to non-const. */
int UsbDeviceIoControl(int handle, unsigned int code, const void *in, unsigned int inSize, void *out,
                       unsigned int outSize, unsigned int *returned) /* NOLINT(readability-non-const-parameter) */
{
    (void)handle;
    (void)code;
    (void)in;
    (void)inSize;
    (void)out;
    (void)outSize;
    (void)returned;
    return 0;
}
#endif
