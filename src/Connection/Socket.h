#ifndef CONNECTION_SOCKET_H
#define CONNECTION_SOCKET_H

#include "Connection/Addr.h"

// Owner of one socket descriptor; the kind of socket is chosen by the derived class.
class Socket {
  public:
    Socket();
    virtual ~Socket();

    // Creates the descriptor (through doOpen) and marks it close-on-exec; throws OpenErr.
    void open();
    void bind(const Addr& addr);     // throws BindErr
    void connect(const Addr& addr);  // throws ConnectErr
    // Releases the descriptor if one is held; never throws, harmless when repeated.
    void close();
    int setCloseOnExec(bool on);

    int getFD() const { return m_socket; }
    bool isOpen() const { return m_open; }
    bool isConnected() const { return m_connected; }

  protected:
    virtual void doOpen(int& fd) = 0;

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int m_socket;
    bool m_open;
    bool m_connected;
};

#endif  // CONNECTION_SOCKET_H
