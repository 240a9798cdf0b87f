// The version request, the printer's second to answer, and its reply: how the
// check reads the versions and how the download reads them back.
#pragma once

namespace korvel {

class ProgressDialog;
class TimedWaits;
class UsbChannel;
struct PrinterVersions;

bool ExchangeVersions(UsbChannel& channel, PrinterVersions& versions, TimedWaits& waits, ProgressDialog* progress);

}  // namespace korvel
