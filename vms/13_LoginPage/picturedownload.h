#pragma once
// Downloads one preset picture into its slot file.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

namespace presets {

constexpr long kPictureTimeoutMs = 30000;
constexpr qint64 kPictureMaxBytes = 5 * 1024 * 1024;

// GET of an http or https address on a worker thread (30 s). The file is written, through a
// temporary file, only for a 2xx answer of at most kPictureMaxBytes; an error page never
// replaces a picture. done(status, written) runs on the GUI thread unless the guarded object is
// gone; status 0 = no answer (also logged to the platform log).
void downloadPicture(const std::string &url, const QString &path, QPointer<QObject> guard,
                     std::function<void(long status, bool written)> done = nullptr);

} // namespace presets
