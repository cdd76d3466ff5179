#ifndef KES_EXPORT_H
#define KES_EXPORT_H
/* The libraries build with hidden visibility; only names marked KES_API leave the .so. */
#if defined(__GNUC__)
#define KES_API __attribute__((visibility("default")))
#else
#define KES_API
#endif
#endif
