/*
 * The vendor USB interface library of the KORVEL QL-7 printer.
 *
 * Any shared library named libPrnChan.so that exports these five symbols with C
 * linkage can stand behind the update tool. The tool loads it with the standard
 * search (LD_LIBRARY_PATH first, then the tool's RUNPATH, then the system), binds
 * all five names and refuses to start when any one is missing.
 *
 * Contract:
 *  - Handles are POSIX file descriptors owned by the caller, who closes them with
 *    close(2). -1 is the invalid handle.
 *  - The caller sets the identifiers before every count and every open:
 *    SetVenderID, then SetProductID, then the open calls.
 *  - Devices that match the identifiers are numbered from 0 without gaps.
 *  - The host writes the pipe PRNCHAN_WRITE_PIPE ("PIPE00") and reads the pipe
 *    PRNCHAN_READ_PIPE ("PIPE01"). One write(2) on PIPE00 is one USB transfer; one
 *    read(2) on PIPE01 returns at most the bytes of one transfer and never merges
 *    two.
 *  - A device that goes away makes its pipes fail: reads return 0 or -1, writes -1
 *    with EPIPE (the tool ignores SIGPIPE).
 *
 * Optional: PrnChanDescribe. A front end binds it when the library exports it and
 * does without it otherwise. With it comes the choice of one printer: when the
 * environment variable KORVEL_PRINTER holds a location (as PrnChanDescribe writes
 * it), only the device at that location matches, so counts give 0 or 1 and index
 * 0 is that printer. Set the variable before the library is loaded.
 */
#ifndef KORVEL_PRNCHAN_H
#define KORVEL_PRNCHAN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Selects printers by USB vendor id. 0 = failure, anything else = success. */
int SetVenderID(unsigned short vendorId);

/* Selects printers by product id; the tool always passes one entry. The result
 * is ignored. */
int SetProductID(const unsigned short *productIds, int count);

/* Opens the control pipe of the deviceIndex-th matching device. reserved is
 * always 0. Returns a descriptor, or -1 when there is no such device. */
int UsbOpenCont(int deviceIndex, int reserved);

/* Opens the named bulk pipe (PRNCHAN_WRITE_PIPE or PRNCHAN_READ_PIPE) of the
 * deviceIndex-th matching device. Returns a descriptor, or -1. */
int UsbOpenBulk(const char *pipeName, int deviceIndex);

/* Must be exported; the tool never calls it. */
int UsbDeviceIoControl(int handle, unsigned int code,
                       const void *in, unsigned int inSize,
                       void *out, unsigned int outSize,
                       unsigned int *returned);

/* Describes the deviceIndex-th matching device (numbered as UsbOpenCont numbers
 * them, after SetVenderID and SetProductID) as one JSON object on one line, UTF-8,
 * NUL-terminated, in buffer. Returns the length of the text without its NUL; -1
 * when there is no such device; when size is too small, writes nothing and returns
 * the size needed (more than size - 1).
 *
 * Every object has "location" (where the printer is plugged in; it stays the same
 * across the printer's restarts: "usb:1-3.2", "sim:0"), "vid" and "pid" (four
 * upper-case hexadecimal digits), "can_open" (boolean) and "problem" (a sentence
 * for the user, or null); a library may add fields of its own. */
int PrnChanDescribe(int deviceIndex, char *buffer, unsigned int size);

/* The two bulk pipes UsbOpenBulk knows: the host writes commands and data to
 * the first and reads the printer's replies from the second. Nothing else spells
 * these names. */
#define PRNCHAN_WRITE_PIPE "PIPE00"
#define PRNCHAN_READ_PIPE "PIPE01"

/* The environment variable that chooses one printer by its location. */
#define PRNCHAN_PRINTER_VARIABLE "KORVEL_PRINTER"

typedef int (*SetVenderIDFn)(unsigned short);
typedef int (*SetProductIDFn)(const unsigned short *, int);
typedef int (*UsbOpenContFn)(int, int);
typedef int (*UsbOpenBulkFn)(const char *, int);
typedef int (*UsbDeviceIoControlFn)(int, unsigned int, const void *, unsigned int,
                                    void *, unsigned int, unsigned int *);
typedef int (*PrnChanDescribeFn)(int, char *, unsigned int);

#ifdef __cplusplus
}
#endif

#endif /* KORVEL_PRNCHAN_H */
