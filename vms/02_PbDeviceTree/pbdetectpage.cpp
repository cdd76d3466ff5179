#include "pbdetectpage.h"

#include <QCloseEvent>
#include <QMouseEvent>

pbDetectPage::pbDetectPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pbDetectPage"));
    resize(PANEL_WIDTH, 322);
}

pbDetectPage::~pbDetectPage() = default;

void pbDetectPage::setIsWhichTree(bool live) { m_live = live; }

void pbDetectPage::setPbQvPlayer(QVPlayer *player, QVDevice *device, int)
{
    if (!isVisible())
        return;
    m_player = player;
    m_device = device;
}

void pbDetectPage::setCurPreQvPlayer(QVPlayer *player, QVDevice *device, bool live)
{
    if (!live)
        return;
    m_player = player;
    m_device = device;
}

void pbDetectPage::changeCurQvPlayerTime(QVPlayer *player, QVDevice *device)
{
    if (!device) {
        m_device = nullptr;
        m_player = player;
    }
}

void pbDetectPage::selectDetectDate(const QDate &date) { m_dayText = date.toString(QStringLiteral("yyyyMMdd")); }
void pbDetectPage::clearList() { alertMessageInfoList.clear(); }
void pbDetectPage::refreshDetectPage(QString) {}
void pbDetectPage::TodeleteALLPicLabel() {}
void pbDetectPage::deletePicLabel() {}

void pbDetectPage::toCloseAlarmCurLab(QVDevice *device)
{
    if (device && device == m_device)
        m_device = nullptr;
}

void pbDetectPage::showMoreAlarm() {}
void pbDetectPage::onScrollValueChanged(int) {}
void pbDetectPage::receiveJsonDataCb(int, const QString &, QString) {}
void pbDetectPage::receiveJsonDataCbToAnalysis(int, QString, QString) {}
void pbDetectPage::downLoadUrlPicInfo(QString) {}
void pbDetectPage::checkIsDownloadEnd(QString) {}
void pbDetectPage::ToUnlockPisLab(QString, int, QVDevice *) {}
void pbDetectPage::passwordUpdateToFreshPic(QVPlayer *) {}
void pbDetectPage::toFreshImageList() {}
void pbDetectPage::refreshPicLabel(QString) {}
void pbDetectPage::picClick(int) {}
void pbDetectPage::toGetAuthLoginBox(int) {}
void pbDetectPage::PlayNext() {}
void pbDetectPage::PlayPre() {}
void pbDetectPage::picWidgetPlayStatusChange() {}
void pbDetectPage::picWidgetPlayStatusRestore() { m_playingIndex = -1; }
void pbDetectPage::detectPageHide() {}
void pbDetectPage::onLineEditFocusIn() {}
void pbDetectPage::onLineEditFocusOut() {}
void pbDetectPage::searchPic() {}
void pbDetectPage::deleteLineEditText() {}

Qt::Edges pbDetectPage::edgesAt(const QPoint &) const { return {}; }
Qt::CursorShape pbDetectPage::cursorForEdges(Qt::Edges) { return Qt::ArrowCursor; }
bool pbDetectPage::isWithinOneMinute(const QString &) { return false; }

void pbDetectPage::mousePressEvent(QMouseEvent *event) { QWidget::mousePressEvent(event); }
void pbDetectPage::mouseReleaseEvent(QMouseEvent *event) { QWidget::mouseReleaseEvent(event); }
void pbDetectPage::mouseMoveEvent(QMouseEvent *event) { QWidget::mouseMoveEvent(event); }

void pbDetectPage::closeEvent(QCloseEvent *event)
{
    // The window's own close only hides it; the owner is told.
    event->ignore();
    hide();
    emit pbDetectPageClose();
}
