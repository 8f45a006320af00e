/*
 * Creates IPv4 stream sockets: the constructor opens one at once, and doOpen first releases any
 * descriptor still held.
 */
#include "Connection/TCPSocket.h"

#include <sys/socket.h>

#include <cerrno>

#include "Connection/Exception.h"

TCPSocket::TCPSocket() : Socket() { open(); }

TCPSocket::~TCPSocket() {}

void TCPSocket::doOpen(int& fd) {
    close();
    const int created = ::socket(AF_INET, SOCK_STREAM, 0);
    if (created < 0) {
        throw OpenErr(errno);
    }
    fd = created;
}
