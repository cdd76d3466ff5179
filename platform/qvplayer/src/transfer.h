#pragma once
// File transfers of the SDK (asyncDownloadFile / cancelDownloadFile) and the client package the
// emulated cloud publishes for its update answer.
#include <cstddef>
#include <string>

namespace qvemu {

// A deterministic stand-in package: a text header naming the version, then filler bytes.
std::string emulatedPackage(const std::string &versionId, size_t bytes);
std::string sha256Hex(const std::string &bytes);

} // namespace qvemu
