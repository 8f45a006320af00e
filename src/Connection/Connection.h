#ifndef CONNECTION_CONNECTION_H
#define CONNECTION_CONNECTION_H

#include <string>

#include "Connection/TCPSocket.h"

// The link to the simulator server. Every message, in both directions, is one frame: a 4-byte
// big-endian payload length followed by the payload text.
class Connection {
  public:
    static constexpr unsigned int MAX_ACCEPTABLE_LEN = 16384;  // longest payload kept by receive
    static constexpr int SILENCE_LIMIT_SECONDS = 60;           // server silence that ends the agent

    // Opens the socket at once (throws OpenErr).
    Connection(const std::string& host, unsigned int port);
    virtual ~Connection();

    // Binds and connects; on failure, and for a port outside 1 to 65535, writes one line to
    // standard error, closes the socket and returns false.
    virtual bool init();
    // Writes one frame carrying `msg`; false for an empty message or a failed write.
    virtual bool send(const std::string& msg);
    // Reads one frame into `msg`. True when a frame was read (an over-long one leaves `msg`
    // empty); false, with `msg` empty, when the stream ended or failed.
    virtual bool receive(std::string& msg);
    // Whether more of the server's stream has already arrived, i.e. the next message waits.
    virtual bool waiting();

  protected:
    // Waits until the socket is readable; a silent server ends the process with abort().
    bool selectInput();

    TCPSocket mSocket;
    std::string mHost;
    unsigned int mPort;
    int mSilenceLimitSeconds;  // SILENCE_LIMIT_SECONDS; shortened only by tests
};

#endif  // CONNECTION_CONNECTION_H
