/*
 * Encodes and decodes the simulator's socket messages: requests, replies, and the printer facts
 * carried in a describe reply's text. Writer appends big-endian integers and raw or
 * length-prefixed text to a growing message. Reader walks a byte range with a moving offset, and
 * each read returns false instead of passing the end, so decoders chain reads with && and stop at
 * the first short field. Encoders check or cut values before writing, so every length byte matches
 * its text. Decoders check each field's range, and for requests and facts they also check that no
 * bytes are left over.
 */
#include "sim/wire/SimWire.h"

#include <algorithm>
#include <array>

namespace korvel::sim::wire {
namespace {

// Every request and reply starts with these four bytes; Reader::Magic refuses a message whose
// first four differ.
constexpr std::array<std::uint8_t, 4> kMagic{'K', 'Q', '7', 'S'};

// The faults text ends up in a supporter's terminal and in JSON.
bool IsPrintable(char c)
{
    // Only space through tilde passes; where char is signed, bytes from 0x80 up are negative and
    // fail as well.
    return c >= 0x20 && c <= 0x7E;
}

class Writer {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    // Big-endian, high byte first: 0x1234 is written as 0x12 then 0x34.
    void U16(std::uint16_t value)
    {
        Byte(static_cast<std::uint8_t>(value >> 8));
        Byte(static_cast<std::uint8_t>(value));
    }
    void I32(std::int32_t value)
    {
        // Writing the unsigned bit pattern keeps negative values exact: -2 is written as FF FF FF
        // FE, which Reader::I32 turns back into -2.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            Byte(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    // Callers keep text within 255 bytes.
    void ShortText(const std::string& text)
    {
        // The size is cut to one byte here, so only the caller's 255-byte limit keeps the length
        // byte and the text in step.
        Byte(static_cast<std::uint8_t>(text.size()));
        Text(text);
    }
    Message Take() { return std::move(bytes_); }

private:
    Message bytes_;
};

class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool Byte(std::uint8_t& value)
    {
        // Byte, U16, I32 and Magic all rely on this single end check.
        if (offset_ >= size_) {
            return false;
        }
        value = bytes_[offset_++];
        return true;
    }
    bool U16(std::uint16_t& value)
    {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!Byte(high) || !Byte(low)) {
            return false;
        }
        value = static_cast<std::uint16_t>(high << 8 | low);
        return true;
    }
    bool I32(std::int32_t& value)
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte)) {
                return false;
            }
            bits = bits << 8 | byte;
        }
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    bool Text(std::size_t length, std::string& text)
    {
        // Comparing the remaining space, instead of offset_ + length, means a huge length cannot
        // overflow past the check. Because offset_ never exceeds size_, the subtraction cannot
        // wrap.
        if (size_ - offset_ < length) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(bytes_ + offset_), length);
        offset_ += length;
        return true;
    }
    bool Magic()
    {
        for (const std::uint8_t expected : kMagic) {
            std::uint8_t byte = 0;
            if (!Byte(byte) || byte != expected) {
                return false;
            }
        }
        return true;
    }
    std::size_t left() const { return size_ - offset_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// A length byte and that many bytes, at most limit of them.
bool ShortText(Reader& reader, std::size_t limit, std::string& text)
{
    std::uint8_t length = 0;
    // A length byte above limit fails before any text is read, so a 65-byte location is refused
    // even when all its bytes are present.
    return reader.Byte(length) && length <= limit && reader.Text(length, text);
}

// Which printer: the fields that opens and describes share.
bool DecodeSelection(Reader& reader, Request& request, std::string& error)
{
    // Fields are read in the order EncodeRequest writes them: index, vendor, id count and ids,
    // location flag, location.
    std::uint8_t count = 0;
    if (!reader.I32(request.deviceIndex) || !reader.U16(request.vendorId) || !reader.Byte(count)) {
        error = "request cut short before its product ids";
        return false;
    }
    if (count > kMaxProductIds) {
        error = "request with " + std::to_string(count) + " product ids";
        return false;
    }
    // The vector is resized only after the count passes its check, so it never holds more than
    // kMaxProductIds entries.
    request.productIds.resize(count);
    for (auto& id : request.productIds) {
        if (!reader.U16(id)) {
            error = "request cut short in its product ids";
            return false;
        }
    }
    std::uint8_t located = 0;
    if (!reader.Byte(located) || located > 1) {
        error = "request with a bad location flag";
        return false;
    }
    // emplace creates the location before it is read, so a located request has one even when its
    // length byte is zero.
    if (located == 1 && !ShortText(reader, kMaxLocation, request.location.emplace())) {
        error = "request with a bad location";
        return false;
    }
    return true;
}

bool DecodeSelected(Reader& reader, Request& request, std::string& error)
{
    if (!DecodeSelection(reader, request, error)) {
        return false;
    }
    // Both open types carry a pipe name after the selection; a describe carries none.
    if (request.type != RequestType::Describe && !ShortText(reader, kMaxPipeName, request.pipeName)) {
        error = "open request with a bad pipe name";
        return false;
    }
    // Leftover bytes are refused, so one packet holds exactly one request.
    if (reader.left() != 0) {
        error = "request with trailing bytes";
        return false;
    }
    return true;
}

bool DecodeWords(Reader& reader, Request& request, std::string& error)
{
    std::string rest;
    // Everything left holds the words; an empty rest gives a control request with no words.
    reader.Text(reader.left(), rest);
    if (!rest.empty() && rest.back() != '\0') {
        error = "control request whose last word is not ended";
        return false;
    }
    std::size_t start = 0;
    // Because rest ends in a zero byte, find always succeeds here. For example, "ab\0c\0" gives
    // "ab" and "c", and a lone "\0" gives one empty word.
    while (start < rest.size()) {
        const std::size_t end = rest.find('\0', start);
        request.words.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

}  // namespace

Message EncodeRequest(const Request& request)
{
    Writer writer;
    writer.Text(std::string(kMagic.begin(), kMagic.end()));
    writer.Byte(kVersion);
    writer.Byte(static_cast<std::uint8_t>(request.type));
    if (request.type == RequestType::Control) {
        for (const auto& word : request.words) {
            // A word containing a zero byte would split in two when decoded, so such a request is
            // not encoded at all.
            if (word.find('\0') != std::string::npos) {
                return {};
            }
            writer.Text(word);
            writer.Byte(0);
        }
    } else {
        const bool open = request.type != RequestType::Describe;
        // The limits are checked before anything is written. This keeps ShortText's length byte
        // exact and matches the caps DecodeSelection enforces.
        if (request.productIds.size() > kMaxProductIds || (open && request.pipeName.size() > kMaxPipeName)
            || (request.location && request.location->size() > kMaxLocation)) {
            return {};
        }
        writer.I32(request.deviceIndex);
        writer.U16(request.vendorId);
        writer.Byte(static_cast<std::uint8_t>(request.productIds.size()));
        for (const std::uint16_t id : request.productIds) {
            writer.U16(id);
        }
        writer.Byte(request.location ? 1 : 0);
        if (request.location) {
            writer.ShortText(*request.location);
        }
        if (open) {
            writer.ShortText(request.pipeName);
        }
    }
    Message message = writer.Take();
    // Only control requests can grow past the bound, because the other fields are capped; an
    // oversize message comes back empty, like any request that cannot be encoded.
    return message.size() <= kMaxMessageSize ? message : Message{};
}

std::optional<Request> DecodeRequest(const std::uint8_t* bytes, std::size_t size, std::string& error)
{
    Reader reader(bytes, size);
    std::uint8_t version = 0;
    std::uint8_t type = 0;
    if (!reader.Magic()) {
        error = "not a simulator request";
        return std::nullopt;
    }
    if (!reader.Byte(version) || version != kVersion) {
        error = "request of protocol version " + std::to_string(version) + ", expected " + std::to_string(kVersion);
        return std::nullopt;
    }
    Request request;
    if (!reader.Byte(type)) {
        error = "request without a type";
        return std::nullopt;
    }
    // Casting any byte to the enum is well defined because its underlying type is uint8_t; values
    // outside the four types drop out of the switch to the error below.
    request.type = static_cast<RequestType>(type);
    switch (request.type) {
    case RequestType::OpenControl:
    case RequestType::OpenBulk:
    case RequestType::Describe:
        if (!DecodeSelected(reader, request, error)) {
            return std::nullopt;
        }
        return request;
    case RequestType::Control:
        if (!DecodeWords(reader, request, error)) {
            return std::nullopt;
        }
        return request;
    }
    error = "request of unknown type " + std::to_string(type);
    return std::nullopt;
}

Message EncodeReply(const Reply& reply)
{
    Writer writer;
    writer.Text(std::string(kMagic.begin(), kMagic.end()));
    writer.Byte(reply.ok ? 0 : 1);
    // room is 65536 - 4 - 1 = 65531, so an encoded reply never exceeds kMaxMessageSize; longer
    // text is cut, not refused.
    const std::size_t room = kMaxMessageSize - kMagic.size() - 1;
    writer.Text(reply.text.size() <= room ? reply.text : reply.text.substr(0, room));
    return writer.Take();
}

std::optional<Reply> DecodeReply(const std::uint8_t* bytes, std::size_t size)
{
    Reader reader(bytes, size);
    std::uint8_t status = 0;
    if (!reader.Magic() || !reader.Byte(status)) {
        return std::nullopt;
    }
    Reply reply;
    // Any nonzero status counts as failure. The rest of the packet, possibly empty, is the text,
    // with no length field.
    reply.ok = status == 0;
    reader.Text(reader.left(), reply.text);
    return reply;
}

std::string PrinterLocation(int number)
{
    return "sim:" + std::to_string(number);
}

std::string EncodePrinterFacts(const PrinterFacts& facts)
{
    // Cutting to 255 characters first keeps the length byte exact, and the '?' replacement keeps
    // the text printable, which DecodePrinterFacts requires.
    std::string faults = facts.faults.substr(0, kMaxFaultsText);
    for (char& c : faults) {
        if (!IsPrintable(c)) {
            c = '?';
        }
    }
    Writer writer;
    writer.U16(facts.number);
    writer.U16(facts.vendorId);
    writer.U16(facts.productId);
    writer.Byte(facts.downloadMode ? 1 : 0);
    writer.ShortText(faults);
    const Message bytes = writer.Take();
    // The binary record is returned as a std::string so it can serve as a reply's text; it can
    // hold zero bytes, for example in the high byte of a small number.
    return {bytes.begin(), bytes.end()};
}

std::optional<PrinterFacts> DecodePrinterFacts(const std::string& text)
{
    Reader reader(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    PrinterFacts facts;
    std::uint8_t mode = 0;
    // Mirrors EncodePrinterFacts field by field. It also refuses a mode above 1, leftover bytes,
    // and any unprintable fault character.
    if (!reader.U16(facts.number) || !reader.U16(facts.vendorId) || !reader.U16(facts.productId) || !reader.Byte(mode)
        || mode > 1 || !ShortText(reader, kMaxFaultsText, facts.faults) || reader.left() != 0
        || !std::all_of(facts.faults.begin(), facts.faults.end(), IsPrintable)) {
        return std::nullopt;
    }
    facts.downloadMode = mode == 1;
    return facts;
}

}  // namespace korvel::sim::wire
