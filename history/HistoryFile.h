// The update history on disk: one JSON object per line, only ever appended.
// One write(2) in append mode per line keeps earlier lines whole; a line cut
// short by a crash is ended before the next one and skipped by readers.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace korvel {

// $XDG_STATE_HOME/korvel-update/history.jsonl, falling back to
// $HOME/.local/state/korvel-update/history.jsonl; empty when neither names an
// absolute folder.
std::string DefaultHistoryPath();

class HistoryFile {
public:
    explicit HistoryFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Appends line and its line break, creating the folders and the file
    // (owner only) when they are missing. False with the reason on failure.
    bool Append(const std::string& line, std::string& error) const;

    struct Records {
        bool missing = false;                         // no history yet
        std::string error;                            // it could not be read
        std::vector<nlohmann::ordered_json> records;  // oldest first
    };
    // The last `count` records; lines that are not a JSON object are skipped.
    Records ReadLast(std::size_t count) const;

private:
    std::string path_;
};

}  // namespace korvel
