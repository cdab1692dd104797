/*
 * Maps each exception code to a fixed message; any other code shares one generic text.
 */
#include "foundation/KX.h"

const char* KX::what() const noexcept
{
    switch (m_code) {
    case KX_READ_FAILED:
        return "read failed or end of data";
    case KX_WRITE_FAILED:
        return "write failed";
    case KX_BAD_TAG:
        return "unexpected record tag";
    default:
        return "library error";
    }
}
