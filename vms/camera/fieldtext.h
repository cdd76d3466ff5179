#pragma once

#include <QString>

#include <cstring>

// A fixed-size text field of a device answer: up to its first NUL, never past its end.
inline QString fieldText(const char *field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}
