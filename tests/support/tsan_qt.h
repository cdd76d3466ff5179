#pragma once
// The test application of a ThreadSanitizer build (see tsan_qt.cpp).
#include <QApplication>

#if defined(__SANITIZE_THREAD__)
#define VELKOR_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELKOR_TSAN 1
#endif
#endif

#ifdef VELKOR_TSAN
// Tells the sanitizer that a queued call or a deferred delete sees what its poster wrote, and
// that a blocking queued call's caller sees what the slot wrote.
class TsanApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
#endif
