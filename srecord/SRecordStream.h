// Streaming check of Motorola S-record text as it arrives, in pieces of any size:
// record syntax, record checksums, S0 first, S3 data, S7 last, and the 16-bit sum
// of all data bytes. Used by the build-time block checker and the simulated printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvel::srec {

class SRecordStream {
public:
    // Longest record text: type, count byte and up to 255 further bytes in hex.
    static constexpr std::size_t kMaxRecordChars = 2 + 2 * 256;

    // A record may be split across calls. After the first error everything else
    // is ignored, so the error names the first fault.
    void Feed(const std::uint8_t* data, std::size_t size);
    void Feed(std::span<const std::uint8_t> bytes) { Feed(bytes.data(), bytes.size()); }

    // The end of the stream: a last record without CR LF is taken here, and a stream
    // that has not been terminated by S7 fails.
    void Finish();

    bool failed() const { return errorLine_ != 0; }
    std::string errorText() const { return errorText_; }
    std::size_t errorLine() const { return errorLine_; }  // 1-based; 0 without an error
    bool complete() const { return sawHeader_ && sawTermination_ && !failed(); }
    std::uint16_t dataSum() const { return dataSum_; }  // wraps at 16 bits
    std::uint64_t dataByteCount() const { return dataByteCount_; }
    std::size_t recordCount() const { return recordCount_; }

private:
    void TakeByte(std::uint8_t byte);
    void TakeByteAfterTermination(std::uint8_t byte);
    void EndRecord();
    bool DecodeRecord(std::size_t length, std::size_t& byteCount);
    void AcceptRecord(char type, std::size_t byteCount);
    void Fail(std::string text);

    std::array<char, kMaxRecordChars> text_{};
    std::size_t textLength_ = 0;
    std::array<std::uint8_t, 256> bytes_{};  // count byte, address, data, checksum

    std::size_t line_ = 1;
    bool crPending_ = false;
    bool sawHeader_ = false;
    bool sawTermination_ = false;
    bool finished_ = false;

    std::uint16_t dataSum_ = 0;
    std::uint64_t dataByteCount_ = 0;
    std::size_t recordCount_ = 0;

    std::string errorText_;
    std::size_t errorLine_ = 0;
};

}  // namespace korvel::srec
