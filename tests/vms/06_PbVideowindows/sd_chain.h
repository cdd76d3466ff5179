#pragma once
// The playback page's links of the session's SD chain (login, month, day, day times), each pair
// handed to link(signal, slot), so that fixtures make or cut the same list.
#include "13_LoginPage/iotlogin.h"

namespace velkor::test {

template <typename Link>
void forEachSdLink(Link link)
{
    link(&IOTLogin::toQVplayerSDNeedAuthSignal, &IOTLogin::QVplayerSDNeedAuth);
    link(&IOTLogin::qvplayerSDLoginEnd, &IOTLogin::HttpToGetSD);
    link(&IOTLogin::qvplayerSDLoginSuccess, &IOTLogin::QVplayerToGetMonth);
    link(&IOTLogin::searchSdMonthData, &IOTLogin::QVplayerToMonthDataAnalysis);
    link(&IOTLogin::searchSdDayData, &IOTLogin::QVplayerToDayDataAnalysis);
    link(&IOTLogin::searchSdDaySuccess_v1, &IOTLogin::getIotTodayTime_v1);
    link(&IOTLogin::searchSdDaySuccess_v2, &IOTLogin::getIotTodayTime_v2);
    link(&IOTLogin::getIotTodayTimeData_v1, &IOTLogin::getIotTodayTimeDataAnalysis_v1);
    link(&IOTLogin::getIotTodayTimeData_v2, &IOTLogin::getIotTodayTimeDataAnalysis_v2);
}

// Makes the links once however many fixtures ask: a link made twice would hand one answer's text
// to two slots that each free it.
inline void wireSdChain(IOTLogin *session)
{
    forEachSdLink([session](auto signal, auto slot) {
        QObject::connect(session, signal, session, slot, Qt::UniqueConnection);
    });
}

// The session outlives the test: the page's links go and its own auth link stays, so the next
// test starts with one chain.
inline void unwireSdChain(IOTLogin *session)
{
    forEachSdLink([session](auto signal, auto slot) { QObject::disconnect(session, signal, session, slot); });
    QObject::connect(session, &IOTLogin::toQVplayerSDNeedAuthSignal, session, &IOTLogin::QVplayerSDNeedAuth);
}

} // namespace velkor::test
