// The record file's JSON lines: every field a test reads, and texts escaped so
// that each line stays one valid object.
#include "sim/daemon/RecordFile.h"

#include <gtest/gtest.h>

namespace korvel::sim {
namespace {

TEST(RecordFileTest, TransferLineCarriesPipeSizeSummaryAndData)
{
    TransferEntry entry;
    entry.timeMs = 15230;
    entry.printer = 0;
    entry.pipe = "PIPE00";
    entry.size = 4096;
    entry.summary = "DATA1 data";
    entry.dataKind = kDataKindData1;
    entry.dataBytes = 8192;
    EXPECT_EQ(EntryJson(entry), R"({"time_ms":15230,"printer":0,"type":"transfer","pipe":"PIPE00","size":4096,)"
                                R"("summary":"DATA1 data","data_kind":"DATA1","data_bytes":8192})");
}

TEST(RecordFileTest, EventLineHasNoPipeAndErrorsAreTagged)
{
    TransferEntry entry;
    entry.timeMs = 7;
    entry.printer = -1;
    entry.summary = "open of unknown pipe \"PIPE\\2\"\n";
    entry.protocolError = std::string("bad\x01");
    EXPECT_EQ(EntryJson(entry), R"({"time_ms":7,"printer":-1,"type":"event",)"
                                R"("summary":"open of unknown pipe \"PIPE\\2\"\n","protocol_error":"bad\u0001"})");
}

}  // namespace
}  // namespace korvel::sim
