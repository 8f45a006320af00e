/*
 * Gives the socket errors their messages: strerror of the saved errno for SystemErr, and one fixed
 * text for HostNotFound.
 */
#include "Connection/Exception.h"

#include <cstring>

SystemErr::SystemErr(int err) : m_err(err) {}

SystemErr::~SystemErr() {}

const char* SystemErr::what() const noexcept { return std::strerror(m_err); }

HostNotFound::HostNotFound(int err) : m_err(err) {}

HostNotFound::~HostNotFound() {}

const char* HostNotFound::what() const noexcept { return "Network error"; }
