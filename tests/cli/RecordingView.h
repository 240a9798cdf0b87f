// A console view that writes down what it is told, one short line per call,
// so that tests can check the order of a run's events.
#pragma once

#include "cli/views/ConsoleView.h"

#include <string>
#include <vector>

namespace korvel::cli::testing {

// Each overridden call appends one short line to events in call order; Message, Progress,
// ProgressEnded and Columns also keep their full argument in a public field, so tests can check
// details the line leaves out.
class RecordingView final : public ConsoleView {
public:
    void Start(const RunStart& start) override { Add("start download=" + Flag(start.download)); }
    void Message(int messageId, const std::string& caption, const std::string&) override
    {
        messageIds.push_back(messageId);
        Add("message " + std::to_string(messageId) + " " + caption);
    }
    void Progress(const ProgressSnapshot& progress) override
    {
        progressSeen.push_back(progress);
        // A line is added only when the caption differs from the last one seen, so a stream of
        // snapshots for one window gives one "progress" line while progressSeen still gets every
        // snapshot.
        if (progress.caption != lastStage) {
            lastStage = progress.caption;
            Add("progress " + progress.caption);
        }
    }
    void ProgressEnded(const ProgressSnapshot& progress) override
    {
        ended.push_back(progress);
        // Clearing lastStage makes a later window with the same caption log its "progress" line
        // again.
        lastStage.clear();
        Add("ended " + progress.caption + " " + std::to_string(progress.percent) + "%");
    }
    void Check(const CheckReport& check) override
    {
        Add("check ready=" + Flag(check.ready) + " upToDate=" + Flag(check.upToDate));
    }
    void Columns(const std::vector<ColumnRow>& rows) override
    {
        columns = rows;
        Add("columns");
    }
    void Interrupt(InterruptAction action) override
    {
        static const char* const kNames[] = {"warned", "stopping", "already stopping"};
        // The enumerator's integer value indexes kNames, so the table's order must follow
        // InterruptAction's order.
        Add(std::string("interrupt ") + kNames[static_cast<int>(action)]);
    }
    // Log lines go only to logLines and never to events, so they cannot disturb checks on the
    // order of events.
    void LogLine(const std::string& line) override { logLines.push_back(line); }
    void Notice(const std::string& text) override { Add("notice " + text); }
    void Outcome(RunResult result) override { Add("outcome " + std::string(ResultName(result))); }

    // Lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& line : events) {
            // rfind from position 0 can only match at the start, so this is a prefix test:
            // "interrupt" matches "interrupt warned".
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> events;
    std::vector<int> messageIds;
    std::vector<ProgressSnapshot> progressSeen;
    std::vector<ProgressSnapshot> ended;
    std::vector<ColumnRow> columns;
    std::vector<std::string> logLines;

private:
    static std::string Flag(bool value) { return value ? "1" : "0"; }
    void Add(std::string line) { events.push_back(std::move(line)); }

    std::string lastStage;
};

}  // namespace korvel::cli::testing
