// One line on standard error per step of the check and the download, so that a
// supporter (or a test) can follow what happened.
#pragma once

namespace korvel {

// printf-style; the line starts with the area, e.g. "check:" or "download:".
void LogStep(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korvel
