/* A vendor library with no printer behind it. Built once with every symbol and
 * once per symbol left out (OMIT_<name>), to check how the tool binds it; and
 * once with PrnChanDescribe too (DESCRIBE), which describes the printers a test
 * writes into a file. */
#include "korvel/PrnChan.h"

#ifdef DESCRIBE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* What the caller selected: it describes printers only for the KORVEL QL-7's
 * ids, so a caller that forgets to select them sees none. */
static unsigned short selectedVendor;
static unsigned short selectedProduct;
#endif

#ifndef OMIT_SetVenderID
int SetVenderID(unsigned short vendorId)
{
#ifdef DESCRIBE
    selectedVendor = vendorId;
#endif
    (void)vendorId;
    return 1;
}
#endif

#ifndef OMIT_SetProductID
int SetProductID(const unsigned short *productIds, int count)
{
#ifdef DESCRIBE
    selectedProduct = count > 0 ? productIds[0] : 0;
#endif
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

#ifdef DESCRIBE
/* Printer deviceIndex is line deviceIndex of the file STUB_PRNCHAN_DESCRIPTIONS
 * names, as it stands there: a test may write anything, valid or not. */
int PrnChanDescribe(int deviceIndex, char *buffer, unsigned int size)
{
    const char *path = getenv("STUB_PRNCHAN_DESCRIPTIONS");
    FILE *file = NULL;
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length = -1;
    int lineIndex = 0;
    if (selectedVendor != 0x1F0C || selectedProduct != 0x52A7 || path == NULL || deviceIndex < 0) {
        return -1;
    }
    file = fopen(path, "r");
    if (file == NULL) {
        return -1;
    }
    while ((length = getline(&line, &capacity, file)) >= 0 && lineIndex < deviceIndex) {
        ++lineIndex;
    }
    fclose(file);
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = '\0';
    }
    if (length >= 0 && (size_t)length < size) {
        memcpy(buffer, line, (size_t)length + 1);
    }
    free(line);
    return (int)length;
}
#endif
