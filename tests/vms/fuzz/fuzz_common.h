#pragma once
// What the client's fuzz targets share: quiet logging, an exact-size copy of the input, and a
// failure that names the broken promise.
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

// Refusals are logged by the thousand: keep them off the terminal.
inline void quiet()
{
    static const bool once = [] {
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)once;
}

// A deep copy, so a read past the input's end is a heap overflow the sanitizer sees.
inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

[[noreturn]] inline void broken(const char *promise)
{
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace fuzzing
