/*
 * Checks that Addr fills a sockaddr_in from a host name or a numeric host, with AF_INET, the port
 * and address in network byte order, and sin_zero cleared. It also checks that copies and
 * assignments share one record, that an unresolvable name throws HostNotFound, and that port 0
 * with ANY binds to a port the system picks.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>

#include "Connection/Addr.h"
#include "Connection/Exception.h"
#include "Connection/TCPSocket.h"

namespace {

// sin_zero must be all zero bytes; this compares it against a zeroed buffer of the same size.
bool restIsZero(const AddrType& a) {
    const unsigned char zeros[sizeof(a.sin_zero)] = {};
    return std::memcmp(a.sin_zero, zeros, sizeof(zeros)) == 0;
}

TEST(AddrTest, HostNameGivesFamilyPortAndAddressInNetworkOrder) {
    const Addr addr(3100, std::string("127.0.0.1"));
    const AddrType& a = addr.getAddr();
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(a.sin_port, htons(3100));
    EXPECT_EQ(a.sin_addr.s_addr, htonl(0x7F000001u));
    EXPECT_TRUE(restIsZero(a));
    EXPECT_EQ(addr.getHostName(), "127.0.0.1");
}

TEST(AddrTest, NumericHostIsConvertedToNetworkOrder) {
    const Addr addr(65535, HostType(0x7F000001u));
    const AddrType& a = addr.getAddr();
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(a.sin_port, htons(65535));
    EXPECT_EQ(a.sin_addr.s_addr, htonl(0x7F000001u));
    EXPECT_TRUE(restIsZero(a));
    // A host given as a number keeps an empty host name.
    EXPECT_EQ(addr.getHostName(), "");
}

TEST(AddrTest, CopiesShareOneRecord) {
    const Addr original(3100, Addr::ANY);
    const Addr copy(original);
    Addr assigned(1, HostType(1));
    assigned = original;
    EXPECT_EQ(&copy.getAddr(), &original.getAddr());
    EXPECT_EQ(&assigned.getAddr(), &original.getAddr());
}

TEST(AddrTest, UnresolvableNameThrowsHostNotFound) {
    try {
        // The .invalid top-level domain is reserved and never resolves.
        Addr addr(3100, std::string("no-such-host.invalid"));
        FAIL() << "resolved " << inet_ntoa(addr.getAddr().sin_addr);
    } catch (const HostNotFound& e) {
        EXPECT_STREQ(e.what(), "Network error");
    }
}

TEST(AddrTest, AnyWithPortZeroBindsToAPortChosenBySystem) {
    TCPSocket socket;
    // Port 0 asks the kernel for any free port, which getsockname then shows as nonzero.
    socket.bind(Addr(0, Addr::ANY));
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ASSERT_EQ(getsockname(socket.getFD(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    EXPECT_EQ(bound.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_NE(bound.sin_port, 0);
}

}  // namespace
