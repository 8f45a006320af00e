#ifndef CONNECTION_EXCEPTION_H
#define CONNECTION_EXCEPTION_H

#include <exception>

// Failures of the socket layer; each carries the errno (h_errno for host look-ups) of the call.

// Base of the three errno-carrying failures: what() is strerror of the saved value.
class SystemErr : public std::exception {
  public:
    explicit SystemErr(int err);
    virtual ~SystemErr();
    virtual const char* what() const noexcept override;
    int err() const { return m_err; }

  protected:
    int m_err;
};

// A host name could not be resolved; holds h_errno.
class HostNotFound : public std::exception {
  public:
    explicit HostNotFound(int err);
    virtual ~HostNotFound();
    virtual const char* what() const noexcept override;
    int err() const { return m_err; }

  protected:
    int m_err;
};

// Creating a socket or marking it close-on-exec failed.
class OpenErr : public SystemErr {
  public:
    explicit OpenErr(int err) : SystemErr(err) {}
};

// Binding a socket to a local address failed.
class BindErr : public SystemErr {
  public:
    explicit BindErr(int err) : SystemErr(err) {}
};

// Connecting a socket to the server failed.
class ConnectErr : public SystemErr {
  public:
    explicit ConnectErr(int err) : SystemErr(err) {}
};

#endif  // CONNECTION_EXCEPTION_H
