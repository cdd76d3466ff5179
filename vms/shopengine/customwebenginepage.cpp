#include "shopengine/customwebenginepage.h"

#include "toolWidget/shopcatalog.h"

#include <QDebug>

CustomWebEnginePage::CustomWebEnginePage(QObject *parent)
    : QWebEnginePage(parent)
{
}

CustomWebEnginePage::~CustomWebEnginePage() = default;

bool CustomWebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Subframe requests are accepted without being recorded or logged.
    if (!isMainFrame)
        return true;
    // Recorded before the base class decides, so even a refused main-frame request becomes the
    // last navigation.
    m_currentUrl = url.toString();
    qDebug() << "acceptNavigationRequest:" << velkor::shop::loggable(url);
    return QWebEnginePage::acceptNavigationRequest(url, type, true);
}
