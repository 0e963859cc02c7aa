/*
 * Moves one message and its descriptors across a local socket, the descriptors as SCM_RIGHTS
 * control data beside the bytes, with both directions sizing their control buffer by the same
 * limit and retrying when a signal interrupts them.
 */
#include "decoder_channel.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

bool SendWithFds(int socket, const void* data, std::size_t size, const int* fds, int count)
{
    // The control buffer below has room for kMostPassedFds, so a larger count would make the
    // memcpy run past it.
    if (count < 0 || count > kMostPassedFds) return false;
    struct iovec part = {const_cast<void*>(data), size};
    // The union gives the byte buffer the alignment that cmsghdr needs.
    union {
        char buffer[CMSG_SPACE(sizeof(int) * kMostPassedFds)];
        struct cmsghdr align;
    } control = {};
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (count > 0) {
        message.msg_control = control.buffer;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        struct cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(header), fds, sizeof(int) * count);
    }
    for (;;) {
        const ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        return sent == static_cast<ssize_t>(size);
    }
}

ssize_t ReceiveWithFds(int socket, void* data, std::size_t size, int* fds, int most, int& count)
{
    struct iovec part = {data, size};
    union {
        char buffer[CMSG_SPACE(sizeof(int) * kMostPassedFds)];
        struct cmsghdr align;
    } control;
    struct msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.buffer;
    message.msg_controllen = sizeof control.buffer;
    count = 0;
    ssize_t got;
    do got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    for (struct cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        // The length counts the header too: with 4-byte ints, CMSG_LEN(12) less CMSG_LEN(0) leaves
        // 12 bytes, so 3 descriptors.
        const int n = static_cast<int>((header->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        for (int i = 0; i < n; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            if (count < most) fds[count++] = fd;
            else ::close(fd);
        }
    }
    // Descriptors already stored in `fds` stay open and counted even when this returns -1, so the
    // caller must close `count` of them on failure too.
    if (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) return -1;
    return got;
}
