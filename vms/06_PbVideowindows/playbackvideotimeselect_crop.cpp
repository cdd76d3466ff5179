// The clip-range frame on the timeline: opening it at gear 2, following gear changes, and turning
// its place into the start and end of a download.
#include "playbackvideotimeselect.h"

#include "10_CameraSetting/customfont.h"
#include "playbackcropframe.h"
#include "timelinemath.h"

#include <QDebug>
#include <QPushButton>
#include <QStackedLayout>

namespace {

// One style sheet is shared by both the finish and cancel buttons.
const char kCropButtonSheet[] =
    "QPushButton{color:#FEA403;border:1px solid #FEA403;background-color:#EFEFEF; border-radius:6px; padding: 3px 13px;}";

// adjustSize fits the button to its text, so placeCropButtons can use its real width.
QPushButton *cropButton(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setStyleSheet(QLatin1String(kCropButtonSheet));
    b->setText(text);
    b->setFont(font);
    b->adjustSize();
    return b;
}

} // namespace

// Forces gear 2, the pair at rulers 2 and 3 with width m_widths[1], and centres on the last shown
// second.
void PlayBackVideoTimeSelect::setDisplaySecondGears()
{
    m_gear = 2;
    m_daySpan = m_widths.at(1) - 1;
    m_content->setMinimumWidth(2 * m_widths.at(1) - 2);
    showGearRulers();
    centreSecond(m_lastShownSecond);
}

// Works as a toggle, and only while a record table is held. If the frame is open it closes it; the
// cancel button is connected back to this slot, so cancel closes too. A widget that still exists
// while not open makes the call do nothing.
void PlayBackVideoTimeSelect::createCropFrame()
{
    if (!m_dayTable)
        return;
    if (m_cropOpen) {
        qDebug() << " come in createCropFrame is_create == true";
        closeCropFrame();
        return;
    }
    if (m_cropWgt) {
        qDebug() << "cropWgt != NULL";
        return;
    }
    m_cropOpen = true;
    // The gear must be 2 before the frame is built, because the frame takes m_daySpan as it is at
    // that moment.
    setDisplaySecondGears();

    m_cropWgt = new QWidget(this);
    m_cropFrame = new PlayBackCropframe(m_cropWgt, m_daySpan);
    m_cropFrame->resize(cropframe::kMaxWidth, cropframe::kHeight);
    m_cropFrame->setObjectName(QStringLiteral("cropFrame"));
    // The frame starts 7 px left of the view centre, near the marker. m_frameX keeps its x for
    // later rescaling.
    m_cropFrame->move(viewWidth() / 2 - 7, 13);
    m_frameX = m_cropFrame->x();

    QFont font;
    CustomFont::GetInstance()->getCurrentFont(&font);
    font.setPixelSize(12);
    m_finishBtn = cropButton(m_cropWgt, "crop_finish_btn", tr("完成"), font);
    m_cancelBtn = cropButton(m_cropWgt, "crop_cancel_btn", tr("取消"), font);
    placeCropButtons();

    m_stack->insertWidget(0, m_cropWgt);
    m_stack->setCurrentWidget(m_cropWgt);

    connect(m_cropFrame, &PlayBackCropframe::changeCurrPos, this, &PlayBackVideoTimeSelect::changeBtnCurrPos);
    connect(m_finishBtn, &QPushButton::clicked, this, &PlayBackVideoTimeSelect::getCurrCropVideoTime);
    connect(m_cancelBtn, &QPushButton::clicked, this, &PlayBackVideoTimeSelect::createCropFrame);
    connect(this, &PlayBackVideoTimeSelect::sendCropFrameSizeValue, m_cropFrame, &PlayBackCropframe::setCropFrameSize);
}

// Puts both buttons 1 px below the frame, 8 px either side of its centre. For a frame at x 100,
// width 200, y 13 and height 40, the buttons sit at y 54, with finish at x 208 and cancel ending
// at x 192.
void PlayBackVideoTimeSelect::placeCropButtons()
{
    const QRect f = m_cropFrame->geometry();
    const int y = f.y() + f.height() + 1;
    m_finishBtn->move(f.x() + f.width() / 2 + 8, y);
    m_cancelBtn->move(f.x() + f.width() / 2 - m_cancelBtn->width() - 8, y);
}

void PlayBackVideoTimeSelect::changeBtnCurrPos()
{
    if (!m_cropFrame)
        return;
    placeCropButtons();
    m_frameX = m_cropFrame->x();
}

// Divides the stored x by the gear's divisor and sends the same divisor to the frame. A divisor of
// 0 leaves the frame where it is and only re-places the buttons.
void PlayBackVideoTimeSelect::changedCurrGearCropSize()
{
    if (!m_cropFrame)
        return;
    const int n = timeline::cropDivisor(m_gear);
    if (n) {
        m_cropFrame->move(m_frameX / n - 7, 16);
        emit sendCropFrameSizeValue(n);
    }
    placeCropButtons();
}

// A width of 0 for the gear keeps the current size. For a QV camera the maximum is also capped to
// the new width.
void PlayBackVideoTimeSelect::resizeCropFrameForGear()
{
    if (!m_cropFrame)
        return;
    const int w = timeline::cropFrameWidth(m_gear);
    if (w) {
        if (m_isQvCamera)
            m_cropFrame->setMaximumSize(w, cropframe::kHeight);
        m_cropFrame->resize(w, cropframe::kHeight);
    }
    m_cropFrame->updateGeometry();
    placeCropButtons();
    qDebug() << "cropFrame->width()" << m_cropFrame->width();
}

// Turns the frame's x and width, the scroll position and the day span into absolute start and end
// times. It emits them for the download, then closes the frame.
void PlayBackVideoTimeSelect::getCurrCropVideoTime()
{
    m_cropOpen = false;
    const QPair<qint64, qint64> range = timeline::cropRange(m_day, m_cropFrame->x(), m_cropFrame->width(),
                                                            scrollValue(), viewWidth(), m_daySpan);
    m_clipStart = int(range.first);
    m_clipEnd = int(range.second);
    qDebug() << "temp_start_time = " << m_clipStart;
    qDebug() << "temp_end_time = " << m_clipEnd;
    emit sendStartDownload(m_clipStart, m_clipEnd);
    closeCropFrame();
    qDebug() << "shifang cropFrame finishBtn cropWgt";
}

// Always clears m_cropOpen, even when no widget exists. All four pointers are nulled so
// getCropWgtIsExist and the null checks elsewhere see the frame as gone.
void PlayBackVideoTimeSelect::closeCropFrame()
{
    m_cropOpen = false;
    if (!m_cropWgt)
        return;
    m_stack->removeWidget(m_cropWgt);
    m_stack->setCurrentIndex(0);
    // The finish button's own click may be what closes it: delete later, after the click returns.
    m_cropWgt->hide();
    m_cropWgt->deleteLater();
    m_cropWgt = nullptr;
    m_cropFrame = nullptr;
    m_finishBtn = nullptr;
    m_cancelBtn = nullptr;
}

void PlayBackVideoTimeSelect::destoryCropWgt()
{
    closeCropFrame();
}
