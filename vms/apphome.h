#pragma once
#include <QString>

namespace velkor {

// The folder the client works in: VELKOR_HOME when set (tests, read-only installs), else the
// executable's own folder. Every "./" path of the client is relative to it.
QString homeDirectory();
// Makes homeDirectory() the working directory; false when it cannot be entered.
bool enterHomeDirectory();

} // namespace velkor
