// Decoding an untrusted picture in a process of its own. The decoders of
// the formats read whole (the picture modules and the toolkit's readers)
// are large libraries that read anything they are given; a crash, a panic
// or a runaway in one of them must cost one picture, not the program or the
// rest of a batch. The child process gets the bytes already in memory,
// gives up what decoding does not need (new files other than fonts,
// sockets, programs, other processes; see the .cpp) under limits of memory
// and processor time, decodes, and hands the result back through a pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

/// How much a decoder may take.
struct DecoderLimits {
    std::uint64_t memoryBytes;  ///< address space it may add to what it starts with
    unsigned seconds;           ///< processor time, and (with a margin) time on the clock
};

#if defined(__SANITIZE_ADDRESS__)
#define MURGLE_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MURGLE_SANITIZER_BUILD 1
#endif
#endif
#ifndef MURGLE_SANITIZER_BUILD
#define MURGLE_SANITIZER_BUILD 0
#endif

/// In a sanitizer build the decoder's process may start programs and
/// processes: the sanitizer starts its symbolizer to match its
/// suppressions and to write a report. Every other wall stands.
constexpr bool kSanitizerBuild = MURGLE_SANITIZER_BUILD;

/// 1 GiB and 10 s, or what MURGLE_DECODER_MEMORY_MIB and
/// MURGLE_DECODER_SECONDS say.
DecoderLimits DefaultDecoderLimits();

/// The child's end of the pipe: the result is written in pieces.
class ResultWriter {
public:
    explicit ResultWriter(int fd) : fd_(fd) {}
    bool Bytes(const void* data, std::size_t size);
    bool Number(std::uint64_t value) { return Bytes(&value, sizeof value); }
    bool Text(const std::string& text) { return Number(text.size()) && Bytes(text.data(), text.size()); }
    /// The picture failed (its decoder refused it, say): the process that
    /// read it decodes no other.
    void Failed() { failed_ = true; }
    bool HasFailed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

/// The parent's end: reads what the child wrote, in the same pieces, giving
/// up at the deadline. Nothing read is trusted beyond its stated bounds.
class ResultReader {
public:
    virtual ~ResultReader() = default;
    virtual bool Bytes(void* data, std::size_t size) = 0;
    bool Number(std::uint64_t& value) { return Bytes(&value, sizeof value); }
    /// A text of at most `most` bytes.
    bool Text(std::string& text, std::size_t most = 4096);
};

/// What a decoder's process does, as two functions of this program or of
/// one of its modules (never closures: the process that starts the
/// decoders is not the caller's, so it knows only what the program's files
/// hold, found again at their place there).
struct DecoderJob {
    /// Run before each decoder starts, in the process that starts it:
    /// opens what the decoder needs (its module), once, so that each child
    /// finds it open. Returns why the job cannot run, or an empty text.
    /// `threadFree`: that process has no other thread and must have none
    /// left when this returns (see WaitForOneThread).
    std::string (*prepare)(const std::string& params, bool threadFree);
    /// Run in the decoder's process: decodes the picture and writes the
    /// result. `params` is what the caller gave, byte for byte.
    void (*decode)(const std::string& params, const unsigned char* bytes, std::size_t size, ResultWriter& out);
};

/// Runs `job` on the picture in a process of its own under `limits` and
/// reads what it wrote with `receive`. Returns an empty text when `receive`
/// took the whole result, else why not, in the user's words: "<decoder>
/// failed", "<decoder> needed more than 1 GiB", "<decoder> took longer than
/// 10 s", or what the job's preparation said. `decoder` names the decoder
/// ("the SVG renderer"). What the decoder writes on its standard output and
/// error is never shown. The process is started by the decoder server when
/// the program has one, which may have it decode earlier pictures of the
/// same job that went well (see decoder_server.h), else forked from the
/// caller for this picture alone.
std::string DecodeInChild(const char* decoder, const DecoderJob& job, const std::string& params,
                          const unsigned char* bytes, std::size_t size,
                          const std::function<bool(ResultReader&)>& receive,
                          const DecoderLimits& limits = DefaultDecoderLimits());

/// A job's parameters as bytes, and back: plain values only.
template <class T>
std::string JobParams(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
template <class T>
bool FromJobParams(const std::string& params, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (params.size() != sizeof value) return false;
    std::memcpy(&value, params.data(), sizeof value);
    return true;
}

/// Starts the decoder server (see decoder_server.h). Call it first thing in
/// main(), before anything starts a thread; in a process that already has
/// threads it starts nothing and the decoders are forked from the caller.
/// Later calls do nothing.
void StartDecoderServer();

/// Waits (up to two seconds) until the threads that this process's other
/// threads have ended; whether one thread is left.
bool WaitForOneThread();

/// Compiles the decoders' system-call filter and file rules in this
/// process, which then forks them. For the server only.
void PrepareDecoderFilter();

/// Sets every signal's handling in this process to the default but that of
/// `ignored`, which are ignored, so that a decoder's process forked from it
/// has only those to set back. For the server only, which runs none of the
/// program's own handlers.
void HandleSignalsForDecoders(std::initializer_list<int> ignored);

/// The decoder's process, from its start to its end: walls itself in,
/// runs the job and ends. For the server and DecodeInChild only.
[[noreturn]] void RunDecoder(int result, int output, const DecoderJob& job, const std::string& params,
                             const unsigned char* bytes, std::size_t size, const DecoderLimits& limits);

/// A decoder's process that the server keeps for `job`: walls itself in
/// as RunDecoder does, then decodes the pictures the server orders on
/// `channel` (see decoder_channel.h) one after another, until the server
/// ends it or a picture fails. Its limits of memory and processor time are
/// set, and set again for each picture, by the server. For the server only.
[[noreturn]] void RunDecoderWorker(int channel, const DecoderJob& job);

/// Whether a decoder's words (its output, or its own reason for failing)
/// say that it ran out of memory, which in its process means its limit.
bool SaysOutOfMemory(const std::string& text);

/// The message for a decoder that ran out of the memory it may take.
std::string OverMemoryMessage(const char* decoder, const DecoderLimits& limits = DefaultDecoderLimits());
