// The bulk of a PNG's zlib stream inflated with ISA-L, which takes a
// fraction of zlib's time, while zlib keeps the last word: the stream is
// handed back to zlib at the header of its final block, so that how its end
// is read (where it ends, a damaged end, data past the picture) is zlib's
// own reading, call for call.
//
// ISA-L starts after the zlib header, at the first block. Each piece of
// input it is given is kept until a newer mark; when the final block's
// header turns up, the pieces since the mark are inflated again from a copy
// of the decoder's state at the mark to find the bit where that header
// starts, and the output up to it. zlib then starts there with the last
// 32 KiB of output as its window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct inflate_state;

class FastInflate {
public:
    FastInflate();
    ~FastInflate();
    FastInflate(const FastInflate&) = delete;
    FastInflate& operator=(const FastInflate&) = delete;

    /// Where the next piece of input (at most `n` bytes) is to be read.
    unsigned char* PieceRoom(std::size_t n);
    /// The `n` bytes read to PieceRoom are the input from now on.
    void TakePiece(std::size_t n);

    /// True when the input given is used up and more output is wanted.
    bool NeedsInput() const;

    /// Inflates up to `room` bytes to `out`, the number written; `damaged`
    /// tells of damage found before the final block's header (from there on
    /// damage is zlib's to find). Output stops at that header.
    std::size_t Inflate(unsigned char* out, std::size_t room, bool& damaged);

    /// True once every byte before the final block's header is written:
    /// the stream is then zlib's, from HandOverPoint().
    bool AtHandOver() const;

    struct Point {
        std::vector<unsigned char> window;  ///< the last output, at most 32 KiB
        int primeBits = 0;                  ///< bits of a byte begun, for inflatePrime
        int primeValue = 0;
        /// The rest of the input given: the rest of the piece the next whole
        /// byte is in (maybe nothing), then each later piece.
        std::vector<std::pair<const unsigned char*, std::size_t>> pieces;
    };
    /// Valid while this object lives and is given no more input.
    Point HandOverPoint() const;

private:
    struct State;
    void Mark();
    void LocateFinalHeader();
    void Feed(inflate_state& s, const unsigned char* in, std::size_t n, bool keep);
    void Keep(const unsigned char* bytes, std::size_t n);

    std::unique_ptr<inflate_state> live_, mark_, trial_, before_;

    std::vector<unsigned char> kept_;  // input since before the mark
    std::size_t keptEnd_ = 0;
    std::uint64_t keptBase_ = 0;          // the stream offset of kept_[0]
    std::vector<std::uint64_t> pieces_;   // stream offsets where the kept pieces start
    std::size_t markPiece_ = 0;           // the first piece given after the mark
    std::uint64_t markOut_ = 0;           // output written before the mark
    bool marked_ = false;

    std::uint64_t written_ = 0;           // output written by Inflate
    std::vector<unsigned char> history_;  // the last 32 KiB written, a ring
    std::size_t historyNext_ = 0;

    std::vector<unsigned char> scratch_;  // replays' output, thrown away
    std::vector<unsigned char> replay_;   // replays' output kept: the last of it
    std::uint64_t replayEnd_ = 0;         // the output offset after replay_

    bool broken_ = false;  // ISA-L met damage
    bool found_ = false;
    std::uint64_t handOut_ = 0;  // output before the final header
    std::uint64_t handBit_ = 0;  // the stream bit where it starts
};
