// S-record formatting for the sample firmware generator.
#include "package/tools/SRecordWriter.h"

#include <stdexcept>

namespace korvel::tools {

void SRecordWriter::Header(std::span<const std::uint8_t> bytes)
{
    // S0 carries a 2-byte address, written as 0000.
    Record('0', 0, 2, bytes);
}

void SRecordWriter::Data(std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    Record('3', address, 4, bytes);
}

void SRecordWriter::Termination(std::uint32_t startAddress)
{
    // S7 has no data bytes, only the 4-byte start address.
    Record('7', startAddress, 4, {});
}

void SRecordWriter::Record(char type, std::uint32_t address, int addressBytes, std::span<const std::uint8_t> bytes)
{
    // The count byte covers address, data and checksum.
    const std::size_t count = static_cast<std::size_t>(addressBytes) + bytes.size() + 1;
    // The count must fit in one byte. For example, an S3 record with 29 data bytes counts 4+29+1 =
    // 34, written 22.
    if (count > 0xFF) {
        throw std::length_error("S-record too long");
    }
    out_ += 'S';
    out_ += type;
    // The sum restarts for each record and covers the count byte, but not 'S' or the type
    // character.
    sum_ = 0;
    Byte(static_cast<std::uint8_t>(count));
    // The address is written most significant byte first; with 4 address bytes the shifts are 24,
    // 16, 8 and 0.
    for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8) {
        Byte(static_cast<std::uint8_t>(address >> shift));
    }
    for (const std::uint8_t b : bytes) {
        Byte(b);
    }
    // The record checksum is the one's complement of the low byte of the running sum.
    Byte(static_cast<std::uint8_t>(~sum_));
}

void SRecordWriter::Byte(std::uint8_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    sum_ += value;
    // The high nibble comes first, then the low one.
    out_ += kDigits[value >> 4];
    out_ += kDigits[value & 0x0F];
}

}  // namespace korvel::tools
