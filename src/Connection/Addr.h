#ifndef CONNECTION_ADDR_H
#define CONNECTION_ADDR_H

#include <netinet/in.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

typedef std::uint16_t PortType;  // port number, host byte order
typedef std::uint32_t HostType;  // IPv4 address, host byte order
typedef sockaddr_in AddrType;

// An IPv4 socket address. Copies share one implementation record.
class Addr {
  public:
    static constexpr HostType ANY = 0;  // 0.0.0.0: every local interface

    Addr(PortType port, HostType host);
    // Resolves `host` (a name or dotted text); throws HostNotFound when it cannot.
    Addr(PortType port, const std::string& host);

    const AddrType& getAddr() const;
    const std::string& getHostName() const;

  private:
    struct AddrImpl {
        AddrType m_addr;
        std::string m_host_name;
    };
    boost::shared_ptr<AddrImpl> m_impl;
};

#endif  // CONNECTION_ADDR_H
