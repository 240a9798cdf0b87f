/*
 * Runs one reusable libusb bulk transfer whose state the worker's BulkTransfer shares with libusb.
 * Submit stores a share of the state in the state itself, so the state outlives its BulkTransfer
 * while libusb holds the transfer. The callback takes that share, stores status and length, and
 * bumps an eventfd. Collect drains the eventfd and reads the outcome, which readies the next
 * Submit. A BulkTransfer destroyed while in flight leaves a weak reference with StrandedTransfers,
 * whose destructor drops the self-share of every state still alive.
 */
#include "prnchan/usb/BulkTransfer.h"

#include "platform/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korvel::usb {

struct TransferState {
    libusb_transfer* transfer = nullptr;
    std::vector<std::uint8_t> buffer;
    UniqueFd completion;
    // These are atomics because the callback writes them on libusb's event thread while the worker
    // reads them in Collect.
    std::atomic<int> status{LIBUSB_TRANSFER_ERROR};
    std::atomic<int> length{0};
    // Guards heldByLibusb only, which Submit, the callback and StrandedTransfers all touch.
    std::mutex lock;
    // Set from submission to callback: libusb's share of the state.
    std::shared_ptr<TransferState> heldByLibusb;

    // Either allocation may fail. valid() checks both, and the destructor frees only a transfer
    // that was actually allocated.
    explicit TransferState(std::size_t capacity)
        : transfer(libusb_alloc_transfer(0)), buffer(capacity), completion(eventfd(0, EFD_CLOEXEC))
    {}
    ~TransferState()
    {
        if (transfer != nullptr) {
            libusb_free_transfer(transfer);
        }
    }
    TransferState(const TransferState&) = delete;
    TransferState& operator=(const TransferState&) = delete;

    std::shared_ptr<TransferState> TakeLibusbShare()
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Moving out leaves heldByLibusb empty. Of the callback, a refused submit and
        // StrandedTransfers' destructor, only the first to arrive gets the share; the others get
        // null.
        return std::move(heldByLibusb);
    }

    static void LIBUSB_CALL Completed(libusb_transfer* transfer)
    {
        auto* state = static_cast<TransferState*>(transfer->user_data);
        // Taken before the worker is woken, who may submit again at once. When
        // the worker has gone, this is the last share: the state (and the
        // transfer, which libusb allows here) goes as the callback returns.
        const std::shared_ptr<TransferState> share = state->TakeLibusbShare();
        // Status and length are stored before the eventfd write, so a worker woken by that write
        // reads this transfer's outcome.
        state->status.store(transfer->status);
        state->length.store(transfer->actual_length);
        const std::uint64_t one = 1;
        // Adds one to the eventfd counter, which makes completionFd readable.
        [[maybe_unused]] const ssize_t put = ::write(state->completion.get(), &one, sizeof one);
    }
};

StrandedTransfers::~StrandedTransfers()
{
    for (const auto& weak : states_) {
        // The locked pointer keeps the state alive while its self-share is taken. When both go at
        // the end of the step, the state and its transfer are freed.
        if (const std::shared_ptr<TransferState> state = weak.lock()) {
            state->TakeLibusbShare();
        }
    }
}

void StrandedTransfers::Keep(const std::shared_ptr<TransferState>& state)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Expired entries are pruned on each Keep, so the list holds little more than the transfers
    // libusb still owns.
    std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
    states_.push_back(state);
}

std::size_t StrandedTransfers::size()
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Counts only states not yet freed, that is, those whose callback has not run.
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(), [](const auto& weak) { return !weak.expired(); }));
}

BulkTransfer::BulkTransfer(libusb_device_handle* handle, std::uint8_t endpoint, std::size_t capacity,
                           StrandedTransfers& stranded)
    : state_(std::make_shared<TransferState>(capacity)), stranded_(stranded)
{
    // After a failed allocation the transfer stays unfilled, and Submit refuses it through
    // valid().
    if (state_->transfer != nullptr) {
        // Length and timeout start at 0 and are set by Submit. user_data is the raw state pointer,
        // which heldByLibusb keeps alive while the transfer is in flight.
        libusb_fill_bulk_transfer(state_->transfer, handle, endpoint, state_->buffer.data(), 0,
                                  &TransferState::Completed, state_.get(), 0);
    }
}

BulkTransfer::~BulkTransfer()
{
    // When the transfer is idle, state_ is the last share and the transfer is freed with it.
    if (inFlight_) {
        stranded_.Keep(state_);
    }
}

bool BulkTransfer::valid() const
{
    return state_->transfer != nullptr && state_->completion.valid();
}

std::uint8_t* BulkTransfer::data()
{
    return state_->buffer.data();
}

std::size_t BulkTransfer::capacity() const
{
    return state_->buffer.size();
}

int BulkTransfer::completionFd() const
{
    return state_->completion.get();
}

int BulkTransfer::Submit(std::size_t length, unsigned int timeoutMs)
{
    // A second Submit before Collect is refused, because the single libusb transfer can be in
    // flight only once.
    if (!valid() || inFlight_ || length > capacity()) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    state_->transfer->length = static_cast<int>(length);
    state_->transfer->timeout = timeoutMs;
    {
        const std::lock_guard<std::mutex> guard(state_->lock);
        // The share is set before submitting, because the callback may run on the event thread
        // before libusb_submit_transfer returns.
        state_->heldByLibusb = state_;
    }
    const int result = libusb_submit_transfer(state_->transfer);
    if (result != 0) {
        // A refused submission never calls back, so the self-share is dropped here; otherwise the
        // state could never be freed.
        state_->TakeLibusbShare();
    }
    inFlight_ = result == 0;
    return result;
}

void BulkTransfer::Cancel()
{
    // Cancel only asks libusb to stop. The callback still runs with cancelled or the real outcome,
    // and the worker must still Collect it.
    if (inFlight_) {
        // NOT_FOUND means it completed meanwhile; the completion is on its way.
        libusb_cancel_transfer(state_->transfer);
    }
}

BulkTransfer::Result BulkTransfer::Collect()
{
    std::uint64_t count = 0;
    // Reading an eventfd resets its counter to zero, so completionFd stays unreadable until the
    // next callback. Without EFD_NONBLOCK, this read waits for that callback.
    [[maybe_unused]] const ssize_t got = ::read(state_->completion.get(), &count, sizeof count);
    inFlight_ = false;
    return {static_cast<libusb_transfer_status>(state_->status.load()),
            static_cast<std::size_t>(std::max(state_->length.load(), 0))};
}

const char* TransferStatusName(libusb_transfer_status status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return "completed";
    case LIBUSB_TRANSFER_ERROR:
        return "error";
    case LIBUSB_TRANSFER_TIMED_OUT:
        return "timed out";
    case LIBUSB_TRANSFER_CANCELLED:
        return "cancelled";
    case LIBUSB_TRANSFER_STALL:
        return "stall";
    case LIBUSB_TRANSFER_NO_DEVICE:
        return "no device";
    case LIBUSB_TRANSFER_OVERFLOW:
        return "overflow";
    }
    // This is reached for any value outside the listed cases.
    return "unknown status";
}

}  // namespace korvel::usb
