/*
 * Turns each TransferEntry into one line of JSON and appends it to an optional record file.
 * EntryJson builds the object field by field, passing every string through Quoted.
 * RecordFile::Open must succeed before Write does anything, and each line is flushed as soon as it
 * is written.
 */
#include "sim/daemon/RecordFile.h"

#include "sim/model/KindNames.h"

#include <cerrno>
#include <cstring>

namespace korvel::sim {
namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

}  // namespace

std::string EntryJson(const TransferEntry& entry)
{
    std::string json = "{\"time_ms\":" + std::to_string(entry.timeMs) + ",\"printer\":" + std::to_string(entry.printer);
    if (entry.IsEvent()) {
        json += ",\"type\":\"event\"";
    } else {
        json += ",\"type\":\"transfer\",\"pipe\":" + Quoted(entry.pipe) + ",\"size\":" + std::to_string(entry.size);
    }
    json += ",\"summary\":" + Quoted(entry.summary);
    if (!entry.bytes.empty()) {
        json += ",\"bytes\":" + Quoted(entry.bytes);
    }
    // data_kind and data_bytes appear together, and only when a kind is set.
    if (entry.dataKind) {
        json += ",\"data_kind\":" + Quoted(KindName(*entry.dataKind))
                + ",\"data_bytes\":" + std::to_string(entry.dataBytes);
    }
    if (!entry.protocolError.empty()) {
        json += ",\"protocol_error\":" + Quoted(entry.protocolError);
    }
    return json + "}";
}

bool RecordFile::Open(const std::string& path, std::string& error)
{
    // The glibc "e" mode flag opens the file close-on-exec.
    file_.reset(std::fopen(path.c_str(), "we"));
    if (!file_) {
        error = "cannot write the record file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void RecordFile::Write(const TransferEntry& entry)
{
    if (!file_) {
        return;
    }
    const std::string line = EntryJson(entry) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fflush(file_.get());
}

}  // namespace korvel::sim
