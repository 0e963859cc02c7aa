// The process that starts the decoders' processes. It is forked first
// thing in main(), while the program has no other thread, and stays that
// way: a process with threads cannot fork safely (another thread may hold
// the allocator's lock, or any other, for ever in the copy), and the
// window, a batch's workers and the decoders' own libraries all start
// threads. It forks a decoder's process of its own, which walls itself in
// as a child of the program would, and keeps it for the next picture of
// the same job while each picture goes well: a picture that fails, crashes,
// runs out of time or memory never hands its process on, nor does one that
// leaves it grown; each process decodes at most PicturesPerDecoder()
// pictures and ends when it has had nothing to do for a while. The
// decoder writes its result straight to the program through a pipe the
// program made, and the server tells the program how its picture ended.
#pragma once

#include <cstddef>
#include <string>

#include "sandboxed_decode.h"

/// A decoder the server started for the program.
struct ServedDecoder {
    int pidfd = -1;  ///< the child, to end it
    int reply = -1;  ///< where the server tells how it ended
};

/// The most pictures one decoder's process decodes: 32, or what
/// MURGLE_DECODER_PICTURES says (1: a fresh process for every picture).
unsigned PicturesPerDecoder();

enum class ServerAnswer { Started, Refused, NoServer };

/// Asks the server to run `job` on the picture in a child whose result and
/// output go to `result` and `output` (write ends, which the caller closes
/// afterwards). Refused: `why` says why the job cannot run (its module is
/// missing, say). NoServer: there is none, or it has gone.
ServerAnswer StartServedDecoder(const DecoderJob& job, const std::string& params, const unsigned char* bytes,
                                std::size_t size, const DecoderLimits& limits, int result, int output,
                                ServedDecoder& started, std::string& why);

/// Once the picture is over. A decoder that handed back its whole result
/// goes back to the server for the next picture (what it still writes on
/// `output` meanwhile is read and dropped), and -1 is returned. Any other
/// is ended, and its wait status returned (-1 when the server cannot say).
int EndServedDecoder(ServedDecoder& decoder, bool handedBack, int output);

/// Whether this process has a server to ask.
bool HasDecoderServer();
