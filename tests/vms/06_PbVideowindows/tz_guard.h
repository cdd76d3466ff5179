#pragma once
// Runs a test body in a given time zone and puts the old one back afterwards.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace pbtest {

class TzGuard
{
public:
    explicit TzGuard(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TzGuard()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace pbtest
