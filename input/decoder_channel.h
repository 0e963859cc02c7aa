// The messages between the program, the decoder server and the decoders'
// processes: records over local sequenced-packet sockets, each one message,
// with the descriptors they hand on.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>

/// The most descriptors one message carries.
constexpr int kMostPassedFds = 4;

/// Sends one message with `count` descriptors (copies; the caller keeps
/// its own). Never raises SIGPIPE.
bool SendWithFds(int socket, const void* data, std::size_t size, const int* fds, int count);

/// One message; the descriptors that came with it go to `fds` (up to
/// `most`, the rest closed), closed on exec. Returns its size, 0 at the
/// end, -1 on error or when it did not fit.
ssize_t ReceiveWithFds(int socket, void* data, std::size_t size, int* fds, int most, int& count);

/// A picture for a decoder that the server keeps: the job's parameters
/// follow, and with it come the picture's bytes (a file in memory), the
/// result pipe and the output pipe, in that order.
struct WorkOrder {
    std::uint64_t size;
    std::uint32_t paramsSize;
    std::uint32_t unused;
};
enum { kOrderBytesFd, kOrderResultFd, kOrderOutputFd, kOrderFds };
constexpr std::size_t kMostOrderParams = 4096;

/// The decoder's word that it has done with a picture and is ready for the
/// next, or that the picture failed (its job said so) and it ends.
struct WorkDone {
    std::uint32_t failed;
    std::uint32_t unused;
};
