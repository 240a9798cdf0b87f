/*
 * Feed and Finish note whether the S-record stream was already complete or failed, pass it the
 * bytes or the end, and report only a state reached during that call, so each Completed or Failed
 * is reported once. receivedBytes counts every byte fed.
 */
#include "sim/model/DataReception.h"

namespace korvel::sim {

DataReception::Change DataReception::Feed(const std::uint8_t* bytes, std::size_t size)
{
    const bool wasComplete = complete();
    const bool wasFailed = failed();
    receivedBytes_ += size;
    stream_.Feed(bytes, size);
    return ChangeSince(wasComplete, wasFailed);
}

DataReception::Change DataReception::Finish()
{
    const bool wasComplete = complete();
    const bool wasFailed = failed();
    stream_.Finish();
    return ChangeSince(wasComplete, wasFailed);
}

std::string DataReception::errorText() const
{
    return "line " + std::to_string(stream_.errorLine()) + ": " + stream_.errorText();
}

DataReception::Change DataReception::ChangeSince(bool wasComplete, bool wasFailed) const
{
    // Failure wins when both happen in one call.
    if (!wasFailed && failed()) {
        return Change::Failed;
    }
    if (!wasComplete && complete()) {
        return Change::Completed;
    }
    return Change::None;
}

}  // namespace korvel::sim
