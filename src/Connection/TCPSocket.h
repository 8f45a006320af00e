#ifndef CONNECTION_TCPSOCKET_H
#define CONNECTION_TCPSOCKET_H

#include "Connection/Socket.h"

// An IPv4 stream socket, open as soon as it is constructed.
class TCPSocket : public Socket {
  public:
    TCPSocket();  // throws OpenErr
    virtual ~TCPSocket();

  protected:
    virtual void doOpen(int& fd) override;
};

#endif  // CONNECTION_TCPSOCKET_H
