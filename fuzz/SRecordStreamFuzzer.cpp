// The S-record stream parser on any bytes: whatever it gets, the verdict must not
// depend on where the stream was cut into pieces.
#include "FuzzCheck.h"
#include "srecord/SRecordStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using korvel::fuzz::Require;
using korvel::srec::SRecordStream;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SRecordStream whole;
    whole.Feed(data, size);
    whole.Finish();

    // Piece sizes from 1 to about a transfer, drawn from the input itself so
    // that a crash replays the same cuts.
    SRecordStream pieces;
    std::uint32_t state = 2166136261U;
    for (std::size_t i = 0; i < size; ++i) {
        state = (state ^ data[i]) * 16777619U;
    }
    std::size_t offset = 0;
    while (offset < size) {
        state = state * 1103515245U + 12345U;
        const std::size_t piece = std::min<std::size_t>(1 + (state >> 8) % 4200, size - offset);
        pieces.Feed(data + offset, piece);
        offset += piece;
    }
    pieces.Finish();

    Require(whole.failed() == pieces.failed(), "the verdict depends on the pieces");
    Require(whole.errorText() == pieces.errorText(), "the error text depends on the pieces");
    Require(whole.errorLine() == pieces.errorLine(), "the error line depends on the pieces");
    Require(whole.complete() == pieces.complete(), "completeness depends on the pieces");
    Require(whole.dataSum() == pieces.dataSum(), "the data sum depends on the pieces");
    Require(whole.dataByteCount() == pieces.dataByteCount(), "the data count depends on the pieces");
    Require(whole.recordCount() == pieces.recordCount(), "the record count depends on the pieces");
    Require(whole.complete() != whole.failed(), "a finished stream is either complete or failed");

    // Anything fed after the end is an error, never a crash.
    whole.Feed(data, size);
    Require(whole.failed(), "data after the end was accepted");
    return 0;
}
