/*
 * Tests the TCP socket wrapper and its Socket base against real kernel descriptors. Construction
 * opens a stream socket with close-on-exec set, and close or destruction releases the descriptor
 * and resets it to 0. Failed connect, bind and open calls surface as exceptions that carry errno
 * and its strerror text. FixedSocket hands the base class a chosen descriptor through the doOpen
 * hook, which reaches its edge cases without a real socket.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "Connection/Exception.h"
#include "Connection/Socket.h"
#include "Connection/TCPSocket.h"
#include "support/Loopback.h"

namespace {

// fcntl with F_GETFD returns -1 for a descriptor this process does not hold, so this tells whether
// a close really released it.
bool isOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

Addr loopbackAddr(std::uint16_t port) { return Addr(port, HostType(0x7F000001u)); }

TEST(TCPSocketTest, IsOpenAndCloseOnExecOnceConstructed) {
    TCPSocket socket;
    EXPECT_TRUE(socket.isOpen());
    EXPECT_FALSE(socket.isConnected());
    // The class uses 0 as its "holds nothing" value, so an open socket must report a positive
    // descriptor.
    ASSERT_GT(socket.getFD(), 0);
    // F_GETFD returns the descriptor flags; masking keeps only the close-on-exec bit.
    EXPECT_EQ(fcntl(socket.getFD(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    int type = 0;
    socklen_t length = sizeof(type);
    // SO_TYPE confirms the kernel object behind the descriptor is a stream socket.
    ASSERT_EQ(getsockopt(socket.getFD(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, SOCK_STREAM);
}

TEST(TCPSocketTest, SetCloseOnExecTurnsTheFlagOffAndOn) {
    TCPSocket socket;
    EXPECT_NE(socket.setCloseOnExec(false), -1);
    EXPECT_EQ(fcntl(socket.getFD(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(socket.setCloseOnExec(true), -1);
    EXPECT_EQ(fcntl(socket.getFD(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

TEST(TCPSocketTest, CloseReleasesTheDescriptorAndIsHarmlessTwice) {
    TCPSocket socket;
    const int fd = socket.getFD();
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.getFD(), 0);
    EXPECT_FALSE(isOpenDescriptor(fd));
    // After the first close the stored descriptor is 0, and a second close must treat that as
    // nothing held rather than closing descriptor 0.
    socket.close();
    EXPECT_EQ(socket.getFD(), 0);
    EXPECT_TRUE(isOpenDescriptor(0)) << "closing twice must not close descriptor 0";
}

TEST(TCPSocketTest, DestructorReleasesTheDescriptor) {
    // Declared outside the block so the number outlives the socket and can be probed after its
    // destructor has run.
    int fd = -1;
    {
        TCPSocket socket;
        fd = socket.getFD();
        ASSERT_TRUE(isOpenDescriptor(fd));
    }
    EXPECT_FALSE(isOpenDescriptor(fd));
}

TEST(TCPSocketTest, ConnectsToAListeningPeer) {
    loopback::Listener listener;
    ASSERT_TRUE(listener.valid());
    TCPSocket socket;
    socket.connect(loopbackAddr(listener.port()));
    EXPECT_TRUE(socket.isConnected());
    socket.close();
    EXPECT_FALSE(socket.isConnected());
}

TEST(TCPSocketTest, RefusedConnectThrowsConnectErrWithErrno) {
    loopback::Listener notListening(false);
    ASSERT_TRUE(notListening.valid());
    TCPSocket socket;
    try {
        // The port is expected to refuse, so connect must throw ConnectErr whose code is
        // ECONNREFUSED and whose text matches strerror.
        socket.connect(loopbackAddr(notListening.port()));
        FAIL() << "connect to a port nobody listens on succeeded";
    } catch (const ConnectErr& e) {
        EXPECT_EQ(e.err(), ECONNREFUSED);
        EXPECT_STREQ(e.what(), std::strerror(ECONNREFUSED));
    }
    EXPECT_FALSE(socket.isConnected());
}

TEST(TCPSocketTest, BindToATakenPortThrowsBindErrWithErrno) {
    loopback::Listener taken;
    ASSERT_TRUE(taken.valid());
    TCPSocket socket;
    try {
        // The listener already holds this address, so bind must fail with EADDRINUSE.
        socket.bind(loopbackAddr(taken.port()));
        FAIL() << "bound to a port already in use";
    } catch (const BindErr& e) {
        EXPECT_EQ(e.err(), EADDRINUSE);
        EXPECT_STREQ(e.what(), std::strerror(EADDRINUSE));
    }
}

// A socket whose descriptor is chosen by the test.
class FixedSocket : public Socket {
  public:
    explicit FixedSocket(int fd) : fd_(fd) {}
    using Socket::m_connected;

  protected:
    // Socket::open gets its descriptor through this hook, so returning fd_ lets a test pick any
    // number with no socket behind it.
    void doOpen(int& fd) override { fd = fd_; }

  private:
    int fd_;
};

TEST(SocketTest, CloseOnANeverOpenedSocketOnlyClearsConnected) {
    FixedSocket socket(0);
    // Written directly through the using-declaration, giving a connected flag on a socket that
    // never opened.
    socket.m_connected = true;
    socket.close();
    EXPECT_FALSE(socket.isConnected());
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.getFD(), 0);
    EXPECT_TRUE(isOpenDescriptor(0)) << "a socket that holds nothing must not close descriptor 0";
}

TEST(SocketTest, OpenThatCannotSetCloseOnExecThrowsAndHoldsNothing) {
    // fcntl on this number fails with EBADF, so open must throw OpenErr and leave the stored
    // descriptor at 0.
    const int unused = 1000000;  // far above any descriptor this process holds
    FixedSocket socket(unused);
    try {
        socket.open();
        FAIL() << "open succeeded on a descriptor that does not exist";
    } catch (const OpenErr& e) {
        EXPECT_EQ(e.err(), EBADF);
    }
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.getFD(), 0);
}

TEST(ExceptionTest, EachCarriesItsCodeAndText) {
    EXPECT_EQ(HostNotFound(2).err(), 2);
    // Unlike the other three, HostNotFound keeps its code but reports the fixed text "Network
    // error" instead of strerror's.
    EXPECT_STREQ(HostNotFound(2).what(), "Network error");
    EXPECT_EQ(OpenErr(EMFILE).err(), EMFILE);
    EXPECT_STREQ(OpenErr(EMFILE).what(), std::strerror(EMFILE));
    EXPECT_EQ(BindErr(EACCES).err(), EACCES);
    EXPECT_STREQ(BindErr(EACCES).what(), std::strerror(EACCES));
    EXPECT_EQ(ConnectErr(ETIMEDOUT).err(), ETIMEDOUT);
    EXPECT_STREQ(ConnectErr(ETIMEDOUT).what(), std::strerror(ETIMEDOUT));
    const std::exception& base = ConnectErr(ECONNREFUSED);
    // what() is reached through a std::exception reference, so the errno text comes from the
    // override.
    EXPECT_STREQ(base.what(), std::strerror(ECONNREFUSED));
}

}  // namespace
