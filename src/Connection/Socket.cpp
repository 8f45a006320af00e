/*
 * Manages one socket descriptor's lifetime: open gets it through the derived doOpen, bind and
 * connect throw on failure, and close resets the open and connected flags so it can be repeated.
 */
#include "Connection/Socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "Connection/Exception.h"

Socket::Socket() : m_socket(0), m_open(false), m_connected(false) {}

Socket::~Socket() { close(); }

void Socket::open() {
    doOpen(m_socket);
    m_open = true;
    // m_open is already set, so close releases the new descriptor; errno is saved first because
    // close may overwrite it.
    if (setCloseOnExec(true) < 0) {
        const int err = errno;
        close();
        throw OpenErr(err);
    }
}

void Socket::bind(const Addr& addr) {
    const AddrType& a = addr.getAddr();
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) < 0) {
        throw BindErr(errno);
    }
}

void Socket::connect(const Addr& addr) {
    const AddrType& a = addr.getAddr();
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) < 0) {
        throw ConnectErr(errno);
    }
    m_connected = true;
}

void Socket::close() {
    if (m_open) {
        m_open = false;
        ::close(m_socket);
        m_socket = 0;
    }
    m_connected = false;
}

int Socket::setCloseOnExec(bool on) { return fcntl(m_socket, F_SETFD, on ? FD_CLOEXEC : 0); }
