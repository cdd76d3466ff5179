#pragma once
// Deployment secrets kept out of the source: the file cipher key and the IoT application
// credential. Each comes from its environment variable when set, else from the home folder's
// "rc/security.json" (shipped with the development values). Values are never logged.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace velkor {

using FileKey = std::array<uint32_t, 4>;

// 32 hexadecimal digits, read as four 32-bit words, most significant digit first.
bool parseFileKey(const QString &text, FileKey &key);

// jsonKey's text in a security file's bytes; empty when the bytes are no JSON object or the
// member is missing or not a text.
QString securityValue(const QByteArray &text, const char *jsonKey);

// The value named by envName when that variable is set, else jsonKey of
// rc/security.json (the home's own rc/ folder, else the shipped one); empty when neither has it. Uncached.
QString securitySetting(const char *envName, const char *jsonKey, const QString &home);

// VELKOR_FILE_KEY / "file_key"; false when missing or malformed. Cached per source, cheap
// enough to call for every log line, safe from any thread.
bool fileKey(FileKey &key);

// VELKOR_IOT_AUTHCODE / "iot_authcode"; empty when missing.
QString iotAuthcode();

// Why the file key is not there, for the user: where it was looked for (the security file's
// full path, or the environment variable's name) and what was wrong.
enum class KeyProblem { None, Missing, NoPermission, Unreadable, Invalid };
struct KeyStatus
{
    KeyProblem problem = KeyProblem::None;
    QString where;
    QString systemError; // the system's own words for an unreadable file, else empty
};
KeyStatus fileKeyStatus();

} // namespace velkor
