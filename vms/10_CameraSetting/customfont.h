#pragma once
// The application typeface, loaded once from the embedded resources; windows take copies of it
// and set their own sizes.
#include <QFont>
#include <QString>

#include <mutex>

class CustomFont : public QFont
{
public:
    static CustomFont *GetInstance();

    void getCurrentFont(QFont *out);
    static bool onLoadFont(const QString &path, QFont *font);

    static const char *const kFontResource;

private:
    CustomFont();

    static CustomFont *m_instance;
    static std::mutex m_mtx;
};
