// The framework's invalid-argument exception: raised for an index outside its array and for
// arguments a caller must never pass. The message loop reports it with its generic failure box.
#pragma once

#include <stdexcept>

class CInvalidArgException : public std::invalid_argument {
public:
    CInvalidArgException() : std::invalid_argument("invalid argument") {}
    explicit CInvalidArgException(const char* what) : std::invalid_argument(what) {}
};
