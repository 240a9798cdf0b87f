// The daemon's record file: one JSON object per line for every transfer and
// event the printers saw, written as it happens so that a test can read it while
// the daemon runs.
//
//   {"time_ms":15230,"printer":0,"type":"transfer","pipe":"PIPE00","size":11,
//    "summary":"version request"}
//   {"time_ms":15400,"printer":0,"type":"transfer","pipe":"PIPE00","size":4096,
//    "summary":"DATA1 data","data_kind":"DATA1","data_bytes":8192}
//   {"time_ms":15500,"printer":0,"type":"transfer",...,"protocol_error":"unknown command 1B 7A"}
//   {"time_ms":15600,"printer":0,"type":"event","summary":"pipes dropped: unplugged"}
#pragma once

#include "sim/model/TransferRecord.h"

#include <cstdio>
#include <memory>
#include <string>

namespace korvel::sim {

std::string EntryJson(const TransferEntry& entry);

class RecordFile {
public:
    // Creates or truncates the file; false with the reason in error.
    bool Open(const std::string& path, std::string& error);
    void Write(const TransferEntry& entry);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace korvel::sim
