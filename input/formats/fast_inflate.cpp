#include "fast_inflate.h"

#include <algorithm>
#include <cstring>

#include <isa-l/igzip_lib.h>

namespace {

constexpr std::size_t kWindow = 32768;
// Input kept past a mark before a new one is taken (a copy of the decoder's
// state, about 85 KiB), and kept from before it: a block header that began
// before the mark lies in these bytes.
constexpr std::size_t kGroup = 256 * 1024;
constexpr std::size_t kCarry = 1024;
constexpr std::size_t kLargestPiece = 8192;
// Pieces given past a mark before a new one is taken, however small they
// are (a file may hold its pixel data in chunks of a byte).
constexpr std::size_t kMarkPieces = 64;
// What ISA-L may have inflated ahead of the output asked of it, and more:
// the output between what was written and the final header is taken from a
// replay, which keeps this much of its last output.
constexpr std::size_t kReplayKept = 256 * 1024;
constexpr std::size_t kScratch = 64 * 1024;

// The final block's header has been read whole.
bool FinalHeaderRead(const inflate_state& s)
{
    return s.bfinal && s.block_state != ISAL_BLOCK_NEW_HDR && s.block_state != ISAL_BLOCK_HDR;
}

}  // namespace

FastInflate::FastInflate()
    : live_(new inflate_state), mark_(new inflate_state), kept_(kCarry + kGroup + kLargestPiece), history_(kWindow)
{
    isal_inflate_init(live_.get());
    live_->crc_flag = ISAL_DEFLATE;  // the zlib header and trailer are zlib's
    live_->hist_bits = 0;            // a 32 KiB window
}

FastInflate::~FastInflate() = default;

void FastInflate::Mark()
{
    *mark_ = *live_;
    markPiece_ = pieces_.size();
    markOut_ = written_;
    marked_ = true;
}

unsigned char* FastInflate::PieceRoom(std::size_t n)
{
    if (!marked_) Mark();
    if (keptEnd_ + n > kept_.size() || pieces_.size() - markPiece_ >= kMarkPieces) {
        const std::size_t carry = std::min(kCarry, keptEnd_);
        std::memmove(kept_.data(), kept_.data() + keptEnd_ - carry, carry);
        keptBase_ += keptEnd_ - carry;
        keptEnd_ = carry;
        // The piece the carried bytes begin in stays: its end is the next one's start.
        std::size_t first = 0;
        while (first + 1 < pieces_.size() && pieces_[first + 1] <= keptBase_) ++first;
        pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(first));
        Mark();
    }
    return kept_.data() + keptEnd_;
}

void FastInflate::TakePiece(std::size_t n)
{
    pieces_.push_back(keptBase_ + keptEnd_);
    live_->next_in = kept_.data() + keptEnd_;
    live_->avail_in = static_cast<std::uint32_t>(n);
    keptEnd_ += n;
}

bool FastInflate::NeedsInput() const { return !found_ && !broken_ && live_->avail_in == 0; }

bool FastInflate::AtHandOver() const { return found_ && written_ == handOut_; }

void FastInflate::Keep(const unsigned char* bytes, std::size_t n)
{
    if (n >= kWindow) {
        std::memcpy(history_.data(), bytes + n - kWindow, kWindow);
        historyNext_ = 0;
    } else {
        const std::size_t first = std::min(n, kWindow - historyNext_);
        std::memcpy(history_.data() + historyNext_, bytes, first);
        std::memcpy(history_.data(), bytes + first, n - first);
        historyNext_ = (historyNext_ + n) % kWindow;
    }
    written_ += n;
}

std::size_t FastInflate::Inflate(unsigned char* out, std::size_t room, bool& damaged)
{
    damaged = false;
    if (found_) {
        // What lies between the output written and the final header, from the replay.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(room, handOut_ - written_));
        const std::size_t from = replay_.size() - static_cast<std::size_t>(replayEnd_ - written_);
        std::memcpy(out, replay_.data() + from, n);
        Keep(out, n);
        return n;
    }
    if (broken_) {
        // Past damage ISA-L's state is no place to go on from: what it
        // inflated before the damage is given from its buffer, then the damage.
        inflate_state& s = *live_;
        const std::size_t n = std::min<std::size_t>(room, static_cast<std::size_t>(s.tmp_out_valid - s.tmp_out_processed));
        std::memcpy(out, s.tmp_out_buffer + s.tmp_out_processed, n);
        s.tmp_out_processed += static_cast<std::int32_t>(n);
        Keep(out, n);
        damaged = n < room;
        return n;
    }
    live_->next_out = out;
    live_->avail_out = static_cast<std::uint32_t>(room);
    const int result = isal_inflate(live_.get());
    broken_ = result < 0;
    std::size_t produced = room - live_->avail_out;
    if (FinalHeaderRead(*live_)) {
        LocateFinalHeader();
        produced = static_cast<std::size_t>(std::min<std::uint64_t>(produced, handOut_ - written_));
        Keep(out, produced);
        return produced;
    }
    Keep(out, produced);
    // ISA-L inflates ahead of what is asked and tells of damage it met
    // there at once; it is damage here only once the output before it is
    // all given and falls short, where zlib would meet it.
    damaged = result < 0 && produced < room;
    return produced;
}

void FastInflate::Feed(inflate_state& s, const unsigned char* in, std::size_t n, bool keep)
{
    s.next_in = const_cast<unsigned char*>(in);
    s.avail_in = static_cast<std::uint32_t>(n);
    for (;;) {
        s.next_out = scratch_.data();
        s.avail_out = static_cast<std::uint32_t>(scratch_.size());
        const int result = isal_inflate(&s);
        const std::size_t produced = scratch_.size() - s.avail_out;
        if (keep) {
            if (replay_.size() + produced > kReplayKept) {
                const std::size_t drop = std::min(replay_.size(), replay_.size() + produced - kReplayKept);
                replay_.erase(replay_.begin(), replay_.begin() + static_cast<std::ptrdiff_t>(drop));
            }
            replay_.insert(replay_.end(), scratch_.data(), scratch_.data() + produced);
            replayEnd_ += produced;
        }
        if (result < 0 || s.avail_out > 0) break;
    }
}

// The pieces since the mark are inflated again, one at a time, to find the
// one in which the final header is read whole, then that piece a byte at a
// time (a binary search) for the byte that completes it. Just before that
// byte the header is either half read, its bits held by the decoder, or
// (a fixed-code header that fits in that byte) not begun.
void FastInflate::LocateFinalHeader()
{
    // Only now: every page touched costs time on a picture read once.
    trial_.reset(new inflate_state);
    before_.reset(new inflate_state);
    scratch_.resize(kScratch);
    auto pieceStart = [&](std::size_t k) { return kept_.data() + (pieces_[k] - keptBase_); };
    auto pieceSize = [&](std::size_t k) {
        const std::uint64_t end = k + 1 < pieces_.size() ? pieces_[k + 1] : keptBase_ + keptEnd_;
        return static_cast<std::size_t>(end - pieces_[k]);
    };
    *trial_ = *mark_;
    std::size_t i = markPiece_;
    for (; i + 1 < pieces_.size(); ++i) {
        *before_ = *trial_;
        Feed(*trial_, pieceStart(i), pieceSize(i), false);
        if (FinalHeaderRead(*trial_)) break;
    }
    if (i + 1 == pieces_.size()) *before_ = *trial_;
    const unsigned char* piece = pieceStart(i);
    std::size_t lo = 1, hi = pieceSize(i);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        *trial_ = *before_;
        Feed(*trial_, piece, mid, false);
        if (FinalHeaderRead(*trial_)) hi = mid;
        else lo = mid + 1;
    }
    // Once more from the mark, keeping the output this time.
    replay_.clear();
    replayEnd_ = markOut_;
    *trial_ = *mark_;
    for (std::size_t k = markPiece_; k < i; ++k) Feed(*trial_, pieceStart(k), pieceSize(k), true);
    Feed(*trial_, piece, lo - 1, true);
    const std::uint64_t byteAfter = pieces_[i] + lo - 1;
    if (trial_->block_state == ISAL_BLOCK_HDR) {
        handBit_ = 8 * byteAfter - static_cast<std::uint64_t>(trial_->read_in_length) -
                   8 * static_cast<std::uint64_t>(trial_->tmp_in_size);
    } else {
        Feed(*trial_, piece + lo - 1, 1, true);
        handBit_ = 8 * (byteAfter + 1) - static_cast<std::uint64_t>(trial_->read_in_length) - 3;
    }
    handOut_ = replayEnd_;
    found_ = true;
}

FastInflate::Point FastInflate::HandOverPoint() const
{
    Point point;
    const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(written_, kWindow));
    point.window.resize(have);
    for (std::size_t k = 0; k < have; ++k) point.window[k] = history_[(historyNext_ + kWindow - have + k) % kWindow];
    std::uint64_t next = handBit_ / 8;
    if (handBit_ % 8) {
        point.primeBits = static_cast<int>(8 - handBit_ % 8);
        point.primeValue = kept_[static_cast<std::size_t>(next - keptBase_)] >> (handBit_ % 8);
        ++next;
    }
    // The rest of the piece being read (all of the first piece when nothing
    // of the deflate data was read yet: it came with the zlib header), then
    // each later piece, which zlib would have asked for when that rest ran out.
    const std::uint64_t end = keptBase_ + keptEnd_;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const std::uint64_t pieceEnd = k + 1 < pieces_.size() ? pieces_[k + 1] : end;
        const bool current = next == 0 ? k == 0 : pieces_[k] < next && next <= pieceEnd;
        if (current) point.pieces.emplace_back(kept_.data() + (next - keptBase_), static_cast<std::size_t>(pieceEnd - next));
        else if (pieces_[k] >= next && !(next == 0 && k == 0))
            point.pieces.emplace_back(kept_.data() + (pieces_[k] - keptBase_), static_cast<std::size_t>(pieceEnd - pieces_[k]));
    }
    return point;
}
