/*
 * Builds IPv4 socket addresses from a numeric host or by resolving a host name, keeping the result
 * in a record that copies share.
 */
#include "Connection/Addr.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

#include "Connection/Exception.h"

namespace {

AddrType makeAddr(PortType port, HostType hostInNetworkOrder) {
    AddrType addr;
    // Zeroing first clears sin_zero and every field not set below.
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = hostInNetworkOrder;
    return addr;
}

}  // namespace

Addr::Addr(PortType port, HostType host) : m_impl(new AddrImpl) {
    // The numeric host comes in host byte order and is converted here, because makeAddr expects
    // network order.
    m_impl->m_addr = makeAddr(port, htonl(host));
}

Addr::Addr(PortType port, const std::string& host) : m_impl(new AddrImpl) {
    m_impl->m_host_name = host;
    const hostent* entry = gethostbyname(host.c_str());
    // Only an IPv4 result with at least one address is usable.
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_length != 4 ||
        entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
        throw HostNotFound(entry == nullptr ? h_errno : HOST_NOT_FOUND);
    }
    in_addr_t address;
    // Resolved addresses are already in network byte order, so the first one is copied unchanged.
    std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
    m_impl->m_addr = makeAddr(port, address);
}

const AddrType& Addr::getAddr() const { return m_impl->m_addr; }

const std::string& Addr::getHostName() const { return m_impl->m_host_name; }
