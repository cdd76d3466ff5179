#pragma once
// The SDK's own diagnostic lines. Never pass secrets: mask them first (maskSecret).
namespace qvemu {

void sdkLog(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Waits (bounded) until every queued log line has reached the callback.
bool flushLog(int timeoutMs);

} // namespace qvemu
