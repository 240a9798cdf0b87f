#include "TestBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace korvel::testing {
namespace {

std::string Record(char type, const std::vector<std::uint8_t>& body)
{
    // body: address bytes followed by data bytes.
    const auto count = static_cast<std::uint8_t>(body.size() + 1);
    unsigned sum = count;
    std::string text = std::string("S") + type;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", count);
    text += hex;
    for (const std::uint8_t byte : body) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
        sum += byte;
    }
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(~sum & 0xFFU));
    return text + hex;
}

std::vector<std::uint8_t> Address32(std::uint32_t address)
{
    return {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
            static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

}  // namespace

std::string MakeSRecordText(std::uint32_t address, std::size_t dataBytes, std::uint16_t dataSum, bool finalLineEnd)
{
    std::vector<std::uint8_t> data(dataBytes, 0);
    unsigned remaining = dataSum;
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(std::min(remaining, 255U));
        remaining -= byte;
    }
    std::string text = Record('0', {0x00, 0x00}) + "\r\n";
    for (std::size_t offset = 0; offset < data.size(); offset += 16) {
        auto body = Address32(address + static_cast<std::uint32_t>(offset));
        const std::size_t size = std::min<std::size_t>(16, data.size() - offset);
        body.insert(body.end(), data.begin() + static_cast<long>(offset),
                    data.begin() + static_cast<long>(offset + size));
        text += Record('3', body) + "\r\n";
    }
    text += Record('7', Address32(address));
    if (finalLineEnd) {
        text += "\r\n";
    }
    return text;
}

TestBlocks TestBlocks::PackageLike()
{
    TestBlocks blocks;
    blocks.Set(130, MakeSRecordText(0x80000, 1024, 0x6CA8));
    blocks.Set(133, MakeSRecordText(0x500000, 4096, 0xBEB3, false));
    blocks.Set(131, MakeSRecordText(0x2C0000, 512, 0xA789));
    return blocks;
}

void TestBlocks::Set(int id, std::string text)
{
    blocks_[id] = std::vector<std::uint8_t>(text.begin(), text.end());
}

std::span<const std::uint8_t> TestBlocks::Find(const char* type, int id) const
{
    if (std::strcmp(type, kFirmwareBlockType) != 0) {
        return {};
    }
    const auto found = blocks_.find(id);
    if (found == blocks_.end()) {
        return {};
    }
    return found->second;
}

}  // namespace korvel::testing
