// The process that starts the decoders' processes. It is forked first
// thing in main(), while the program has no other thread, and stays that
// way: a process with threads cannot fork safely (another thread may hold
// the allocator's lock, or any other, for ever in the copy), and the
// window, a batch's workers and the decoders' own libraries all start
// threads. For each picture it forks a fresh child of its own, which
// walls itself in and decodes exactly as a child of the program would;
// the child writes its result straight to the program through a pipe the
// program made, and the server tells the program how the child ended.
#pragma once

#include <cstddef>
#include <string>

#include "sandboxed_decode.h"

/// A decoder the server started for the program.
struct ServedDecoder {
    int pidfd = -1;  ///< the child, to end it
    int reply = -1;  ///< where the server tells how it ended
};

enum class ServerAnswer { Started, Refused, NoServer };

/// Asks the server to run `job` on the picture in a child whose result and
/// output go to `result` and `output` (write ends, which the caller closes
/// afterwards). Refused: `why` says why the job cannot run (its module is
/// missing, say). NoServer: there is none, or it has gone.
ServerAnswer StartServedDecoder(const DecoderJob& job, const std::string& params, const unsigned char* bytes,
                                std::size_t size, const DecoderLimits& limits, int result, int output,
                                ServedDecoder& started, std::string& why);

/// Ends the child if it still runs and, when `wanted`, returns its wait
/// status (else, or when the server could not say, -1): a decoder that
/// handed back its result is not waited for.
int EndServedDecoder(ServedDecoder& decoder, bool wanted);

/// Whether this process has a server to ask.
bool HasDecoderServer();
