#pragma once
#include <stdexcept>
#include <string>

// The base of every error the suite raises on purpose: a message for the user, nothing else.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class ERangeError : public Exception {
public:
  using Exception::Exception;
};

class EStreamError : public Exception {
public:
  using Exception::Exception;
};

// A file that cannot be created (fmCreate).
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A file that cannot be opened, also because another writer holds it.
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A short transfer in ReadBuffer or WriteBuffer.
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
