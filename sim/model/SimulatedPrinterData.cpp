// The printer taking in firmware data: the stream of one kind after its start
// command, the faults that strike inside it, and programming the image once whole.
#include "sim/model/SimulatedPrinter.h"

#include "sim/model/ChecksumText.h"

#include <utility>

namespace korvel::sim {

// Checks for a scripted fault before a data write is taken in. It returns an outcome when a fault
// strikes the reception under way, and none otherwise, so the write goes on. It never fires
// without a reception, or once the reception has completed or failed.
std::optional<WriteOutcome> SimulatedPrinter::CheckDataFaults(std::size_t size, TransferEntry& entry)
{
    if (!reception_ || reception_->complete() || reception_->failed()) {
        return std::nullopt;
    }
    auto& faults = scenario_.faults;
    // A trigger strikes when its kind matches and the bytes received so far reach its threshold.
    // For example, afterBytes 4096 fires on the first write made after 4096 or more bytes have
    // arrived. Nothing is fed here, so the count leaves out this write's own bytes.
    const auto strikes = [&](const std::optional<DataTrigger>& trigger) {
        return trigger && trigger->kind == reception_->kind() && reception_->receivedBytes() >= trigger->afterBytes;
    };
    const std::string where =
        KindName(reception_->kind()) + " data after " + std::to_string(reception_->receivedBytes()) + " bytes";
    // Each fault is reset as it fires, so it strikes only once. The faults are tested in order:
    // vanishing, then stalling, then stopping reading. Only the first that matches acts on a
    // write.
    if (strikes(faults.vanishInData)) {
        faults.vanishInData.reset();
        // A vanish logs only an event and unplugs; the write's own entry is not added to the
        // record.
        record_.AddEvent(index_, "vanished in the " + where + " (fault)");
        Unplug();
        return WriteOutcome::Gone;
    }
    if (strikes(faults.stallInData)) {
        faults.stallInData.reset();
        entry.size = size;
        entry.summary = "refused: the data pipe halted in the " + where + " (fault)";
        record_.Add(std::move(entry));
        return WriteOutcome::Stalled;
    }
    if (strikes(faults.stopReadingInData)) {
        faults.stopReadingInData.reset();
        // The one-shot trigger is cleared, but stopReading stays set, so later writes are affected
        // too.
        faults.stopReading = true;
        entry.size = size;
        entry.summary = "not accepted: the printer stopped reading in the " + where + " (fault)";
        record_.Add(std::move(entry));
        return WriteOutcome::NotAccepted;
    }
    return std::nullopt;
}

// Takes in one data write for the reception under way. When there is no reception, the data is
// dropped. Only the first such stray write adds a protocol error, since strayDataReported_ stays
// set after it.
void SimulatedPrinter::HandleData(const std::uint8_t* bytes, std::size_t size, TransferEntry& entry)
{
    if (!reception_) {
        entry.summary = "data discarded: no start command";
        if (!strayDataReported_) {
            strayDataReported_ = true;
            AddError(entry, mode_ == PrinterMode::Download ? "data without a start command"
                                                           : "data without a start command, outside download mode");
        }
        return;
    }
    const std::string name = KindName(reception_->kind());
    // The protocol error was added when the reception failed, so later data is dropped without a
    // new one.
    if (reception_->failed()) {
        entry.summary = name + " data discarded after a bad record";
        return;
    }
    const auto change = reception_->Feed(bytes, size);
    // These are set after Feed, so dataBytes counts this write's bytes.
    entry.dataKind = reception_->kind();
    entry.dataBytes = reception_->receivedBytes();
    entry.summary = name + " data";
    if (change == DataReception::Change::Failed) {
        AddError(entry, "bad S-record in the " + name + " data, " + reception_->errorText());
    } else if (change == DataReception::Change::Completed) {
        Program(entry);
    }
}

// Closes the reception in any state. If the image was neither programmed nor failed, Finish gets
// one last chance to complete it. byCommand decides whether an incomplete image is a protocol
// error or only a note added to the summary.
void SimulatedPrinter::EndReception(TransferEntry& entry, bool byCommand)
{
    if (!reception_) {
        return;
    }
    if (!receptionProgrammed_ && !reception_->failed()) {
        const auto change = reception_->Finish();
        if (change == DataReception::Change::Completed) {
            Program(entry);
        } else if (change == DataReception::Change::Failed) {
            const std::string text = "the " + KindName(reception_->kind()) + " data ended after "
                                     + std::to_string(reception_->receivedBytes()) + " bytes without a whole image, "
                                     + reception_->errorText();
            if (byCommand) {
                AddError(entry, text);
            } else {
                entry.summary += "; " + text;
            }
        }
    }
    // The reception is dropped in every case, so later data needs a new start command.
    reception_.reset();
}

// Marks the reception as programmed, so EndReception does not finish it a second time. It then
// looks up the version by kind and checksum and adds the result to the summary.
void SimulatedPrinter::Program(TransferEntry& entry)
{
    receptionProgrammed_ = true;
    const DataKind kind = reception_->kind();
    const std::uint16_t sum = reception_->dataSum();
    const auto version = catalogue_.Lookup(kind, sum);
    std::string text = KindName(kind) + " image complete: " + std::to_string(reception_->dataByteCount())
                       + " data bytes, checksum " + ChecksumText(sum) + ", "
                       + (version ? "version " + *version : std::string("not a known image"));
    // Only kinds with a firmware slot change the reported version. With wrongVersionsAfterDownload
    // set, the slot keeps the version it held at entry.
    if (const auto slot = SlotOfKind(kind)) {
        const auto index = static_cast<std::size_t>(*slot);
        if (scenario_.faults.wrongVersionsAfterDownload) {
            firmware_[index] = firmwareAtEntry_[index];
            text += "; reports " + firmware_[index].text + " (fault)";
        } else {
            // An image not in the catalogue is stored with empty text and its checksum.
            firmware_[index] = FirmwareVersion{version.value_or(""), sum};
        }
    }
    entry.summary += "; " + text;
}

}  // namespace korvel::sim
