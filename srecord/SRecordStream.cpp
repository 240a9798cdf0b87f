// The S-record stream checker: one byte at a time, so that chunk boundaries never
// matter, and with a bounded record buffer, so that garbage cannot grow memory.
#include "srecord/SRecordStream.h"

#include <cstdio>
#include <utility>

namespace korvel::srec {
namespace {

// Lines must end in CR LF: a lone LF is refused, and a CR must be followed by an LF.
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';

// Bytes after the count byte that each accepted type needs at least:
// address and checksum.
constexpr std::size_t kHeaderMinCount = 2 + 1;
// An S3 record needs its 4-byte address and a checksum; anything beyond that is data, so a count
// byte of 0x09 carries 9 - 5 = 4 data bytes.
constexpr std::size_t kDataMinCount = 4 + 1;
constexpr std::size_t kTerminationCount = 4 + 1;

// Only upper-case digits count; returning -1 for anything else lets DecodeRecord report lower case
// separately from other bad characters.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Hex2(unsigned value)
{
    char text[8];
    // Masks to the low byte, so the text is always two upper-case digits: 0x1FA prints as FA.
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::string Describe(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Visible characters are quoted; space, control and high bytes are shown in hex so the message
    // stays unambiguous.
    if (byte >= 0x21 && byte <= 0x7E) {
        return std::string("'") + c + "'";
    }
    return "byte 0x" + Hex2(byte);
}

}  // namespace

void SRecordStream::Feed(const std::uint8_t* data, std::size_t size)
{
    if (finished_) {
        Fail("data after the end of the stream");
    }
    // Stops at the first failure, so later bytes are ignored and the earliest error is the one
    // kept.
    for (std::size_t i = 0; i < size && !failed(); ++i) {
        TakeByte(data[i]);
    }
}

void SRecordStream::TakeByte(std::uint8_t byte)
{
    // A CR is valid only as the first half of CR LF; the line counter advances on the LF.
    if (crPending_) {
        if (byte != kLf) {
            Fail("carriage return not followed by line feed");
            return;
        }
        crPending_ = false;
        ++line_;
        return;
    }
    // After S7 only padding and line ends may follow; TakeByteAfterTermination handles them.
    if (sawTermination_) {
        TakeByteAfterTermination(byte);
        return;
    }
    switch (byte) {
    case kCr:
        // A CR with no record text before it is an empty line.
        if (textLength_ == 0) {
            Fail("empty line");
            return;
        }
        EndRecord();
        crPending_ = true;
        return;
    case kLf:
        Fail("line feed without carriage return");
        return;
    case 0:
        // The sender pads its last block with zero bytes; they may directly follow
        // an S7 record that has no line end, and nothing else.
        if (textLength_ != 0) {
            // Ending the pending record first sets sawTermination_ if it is a valid S7, so zeros
            // that follow anything else still fail.
            EndRecord();
        }
        if (!failed() && !sawTermination_) {
            Fail("zero byte before the S7 record");
        }
        return;
    default:
        // The buffer never grows: the character after kMaxRecordChars fails here instead of being
        // stored.
        if (textLength_ == kMaxRecordChars) {
            Fail("record longer than " + std::to_string(kMaxRecordChars) + " characters");
            return;
        }
        text_[textLength_++] = static_cast<char>(byte);
        return;
    }
}

void SRecordStream::TakeByteAfterTermination(std::uint8_t byte)
{
    // Zeros and CRs are ignored after S7, only an LF counts a line, and any other byte fails.
    if (byte == 0 || byte == kCr) {
        return;
    }
    if (byte == kLf) {
        ++line_;
        return;
    }
    Fail("data after the S7 record");
}

void SRecordStream::Finish()
{
    // Repeated calls change nothing, so the first outcome stays.
    if (finished_) {
        return;
    }
    finished_ = true;
    if (failed()) {
        return;
    }
    if (crPending_) {
        Fail("stream ends with a carriage return without line feed");
        return;
    }
    // The last record may lack a line end; it is checked as if one followed.
    if (textLength_ != 0) {
        EndRecord();
        if (failed()) {
            return;
        }
    }
    if (recordCount_ == 0) {
        Fail("no records");
    } else if (!sawTermination_) {
        Fail("no S7 record at the end");
    }
}

void SRecordStream::EndRecord()
{
    const std::size_t length = textLength_;
    // The length is reset before any check, so the next record starts empty whatever this one's
    // outcome.
    textLength_ = 0;
    // Four characters are the fewest that hold 'S', a type, and the two digits of a count byte.
    if (length < 4) {
        Fail("record too short");
        return;
    }
    if (text_[0] != 'S') {
        Fail("record does not start with 'S' but with " + Describe(text_[0]));
        return;
    }
    const char type = text_[1];
    if (type != '0' && type != '3' && type != '7') {
        if (type >= '0' && type <= '9') {
            Fail(std::string("S") + type + " records are not used in this format");
        } else {
            Fail("bad record type " + Describe(type));
        }
        return;
    }
    std::size_t byteCount = 0;
    if (!DecodeRecord(length, byteCount)) {
        return;
    }
    AcceptRecord(type, byteCount);
}

bool SRecordStream::DecodeRecord(std::size_t length, std::size_t& byteCount)
{
    for (std::size_t i = 2; i < length; ++i) {
        const char c = text_[i];
        if (HexValue(c) >= 0) {
            continue;
        }
        if (c >= 'a' && c <= 'f') {
            Fail("lower-case hexadecimal digit " + Describe(c));
        } else {
            Fail("invalid character " + Describe(c));
        }
        return false;
    }
    // Every character is checked before the parity, so a bad character is reported in preference
    // to an odd length.
    if (length % 2 != 0) {
        Fail("odd number of hexadecimal digits");
        return false;
    }
    // byteCount includes the count byte and the checksum. For S30500000000FA, the 12 digits after
    // the type give 6 bytes, and count byte 05 equals 6 - 1. The checksum must be the low byte of
    // the ones' complement of all the other bytes: ~(05+00+00+00+00) & FF = FA.
    byteCount = (length - 2) / 2;
    for (std::size_t i = 0; i < byteCount; ++i) {
        bytes_[i] = static_cast<std::uint8_t>(HexValue(text_[2 + 2 * i]) * 16 + HexValue(text_[3 + 2 * i]));
    }
    const std::size_t declared = bytes_[0];
    if (declared != byteCount - 1) {
        Fail("count byte " + Hex2(static_cast<unsigned>(declared)) + " but " + std::to_string(byteCount - 1)
             + " bytes follow");
        return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < byteCount; ++i) {
        sum += bytes_[i];
    }
    const unsigned expected = ~sum & 0xFFu;
    const unsigned found = bytes_[byteCount - 1];
    if (found != expected) {
        Fail("record checksum " + Hex2(found) + ", expected " + Hex2(expected));
        return false;
    }
    return true;
}

void SRecordStream::AcceptRecord(char type, std::size_t byteCount)
{
    const std::size_t count = byteCount - 1;
    if (type == '0') {
        // S0 is allowed only as the first record, and every later record requires it. S7 moves the
        // stream into its trailing state, so no record can follow it.
        if (recordCount_ != 0) {
            Fail("S0 record after the first record");
            return;
        }
        if (count < kHeaderMinCount) {
            Fail("S0 record without its 2-byte address");
            return;
        }
        sawHeader_ = true;
    } else if (!sawHeader_) {
        Fail(std::string("first record is S") + type + ", not S0");
        return;
    } else if (type == '3') {
        if (count < kDataMinCount) {
            Fail("S3 record without its 4-byte address");
            return;
        }
        // Data bytes sit between the count byte plus 4-byte address and the checksum.
        for (std::size_t i = 1 + 4; i < byteCount - 1; ++i) {
            // dataSum_ is a 16-bit running sum of all data bytes that wraps modulo 65536.
            dataSum_ = static_cast<std::uint16_t>(dataSum_ + bytes_[i]);
        }
        dataByteCount_ += count - kDataMinCount;
    } else {
        if (count != kTerminationCount) {
            Fail("S7 record must hold exactly a 4-byte address");
            return;
        }
        sawTermination_ = true;
    }
    ++recordCount_;
}

void SRecordStream::Fail(std::string text)
{
    // Only the first failure is kept, together with the count of line ends seen when it happened.
    if (failed()) {
        return;
    }
    errorText_ = std::move(text);
    errorLine_ = line_;
}

}  // namespace korvel::srec
