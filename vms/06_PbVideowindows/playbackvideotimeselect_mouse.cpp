// The timeline under the mouse and under playback: drag or click to pick a time, frame times
// to follow the picture.
#include "playbackvideotimeselect.h"

#include "customselection.h"
#include "timelinemath.h"

#include <QDebug>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

void PlayBackVideoTimeSelect::mousePressEvent(QMouseEvent *event)
{
    if (!m_dayTable)
        return;
    m_pressed = true;
    m_dragging = true;
    m_dragRef = event->globalPos();
    m_pressPos = event->globalPos();
    m_pressLocalPos = event->pos();
    m_valueAtPress = scrollValue();
    m_textAtPress = m_marker->getTimerStr();
}

void PlayBackVideoTimeSelect::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragRef.isNull())
        return;
    const QPoint now = event->globalPos();
    const int delta = m_dragRef.x() - now.x();
    const int v = scrollValue(), max = m_scrollArea->horizontalScrollBar()->maximum();
    // At either end of the content the view jumps by one day into the other copy of the day.
    if (v == max) {
        setScrollValue(qint64(max) + delta - m_daySpan);
    } else if (v != 0) {
        setScrollValue(qint64(v) + delta);
        m_dragRef = now;
    } else {
        setScrollValue(qint64(delta) + m_daySpan);
    }
    m_stack->setCurrentIndex(0);
    setTimeText(timeline::timeAt(scrollValue() + viewWidth() / 2, m_daySpan));
    m_marker->setTimeStr(m_timeText);
    m_marker->update();
}

void PlayBackVideoTimeSelect::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dayTable)
        return;
    m_pressed = false;
    m_dragRef = QPoint(0, 0);
    // Seeking to or past the end of the latest record is refused.
    const quint32 latestEnd = m_dayCount > 0 ? quint32(m_dayTable[0].end - m_day) : 0;
    quint32 s = 0;
    if (event->globalPos() == m_pressPos) {
        const qint64 n = qint64(scrollValue()) + m_pressLocalPos.x() - width() / 2;
        s = quint32(timeline::timeAt(n + viewWidth() / 2, m_daySpan));
        if (s >= latestEnd) {
            m_dragging = false;
            m_skipNextUpdate = 1;
            return;
        }
        setScrollValue(n);
        m_stack->setCurrentIndex(0);
    } else {
        s = quint32(timeline::timeAt(scrollValue() + viewWidth() / 2, m_daySpan));
        if (s >= latestEnd) {
            m_dragging = false;
            m_skipNextUpdate = 1;
            setScrollValue(m_valueAtPress);
            m_timeText = m_textAtPress;
            m_marker->setTimeStr(m_textAtPress);
            return;
        }
    }
    m_selectedSecond = int(s);
    setTimeText(s);
    m_lastShownSecond = s;
    m_marker->setTimeStr(m_timeText);
    m_marker->update();
    qDebug() << "come in startPlayVideo";
    emit sendCurrVideoStartTime(m_day + s);
    m_dragging = false;
    m_skipNextUpdate = 1;
}

void PlayBackVideoTimeSelect::getPlayingVideoTime(unsigned int currTime)
{
    if (m_dragging || m_skipNextUpdate == 1) {
        m_skipNextUpdate = 0;
        qDebug() << "is_next_frame" << m_skipNextUpdate;
        return;
    }
    const qint64 d = qint64(currTime) - qint64(m_day);
    const qint64 h = m_daySpan;
    const qint64 x = (d * h) / 86400;
    const int half = viewWidth() / 2;
    qint64 v = 0;
    if (currTime == unsigned(m_spanStart)) {
        // A span's first frame goes to the second copy, unless the first one already scrolled
        // or the second copy cannot bring it under the marker (late in the day).
        const int max = m_scrollArea->horizontalScrollBar()->maximum();
        const bool secondFits = x + h - half <= max;
        v = (m_lastPlaybackValue != 0 || !secondFits) && x >= half ? x - half : x + h - half;
    } else {
        if (currTime > unsigned(m_spanEnd))
            return;
        v = x >= half ? x - half : x + h - half;
    }
    setScrollValue(v);
    m_lastPlaybackValue = scrollValue();
    setTimeText(d);
    m_marker->setTimeStr(m_timeText);
    m_lastShownSecond = unsigned(d);
    m_marker->update();
    m_stack->setCurrentIndex(0);
    emit sendCurrPlayingTime(&m_timeText);
}
