// Formats Motorola S-records (S0 header, S3 data, S7 termination) with upper-case
// hex and correct record checksums, appending them to a text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvel::tools {

class SRecordWriter {
public:
    explicit SRecordWriter(std::string& out) : out_(out) {}

    void Header(std::span<const std::uint8_t> bytes);                       // S0, address 0000
    void Data(std::uint32_t address, std::span<const std::uint8_t> bytes);  // S3
    void Termination(std::uint32_t startAddress);                           // S7
    void LineEnd() { out_ += "\r\n"; }

private:
    void Record(char type, std::uint32_t address, int addressBytes, std::span<const std::uint8_t> bytes);
    void Byte(std::uint8_t value);

    std::string& out_;
    unsigned sum_ = 0;
};

}  // namespace korvel::tools
