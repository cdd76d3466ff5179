/*
 * Builds a frameless tool window with a title, a wrapped message and one button, placed in the
 * screen's bottom-right corner. setWidgetTransparent shows it with a five-second countdown on the
 * button plus a hide timer. setWidgetDownloading shows it with the same hide timer but no
 * countdown. When the hide timer fires, the window fades out over one second and then closes,
 * which deletes it. Clicking the button instead emits signalCloseTipSignal and deletes the tip.
 */
#include "customtip.h"

#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QGuiApplication>

namespace {
// The text column: the 320-pixel tip less its margins.
constexpr int kTextWidth = 270;
// The number of seconds shown on the button when the countdown starts, matching the 5000 ms hide
// timer.
constexpr int kCountFrom = 5;
} // namespace

CustomTip::CustomTip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CustomTip");
    setWindowTitle("Velkor");
    setFixedWidth(320);
    setMinimumHeight(260);
    resize(320, 687);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(10, 10, 10, 10);
    m_panel = new QWidget(this);
    m_panel->setObjectName("CustomTip_widget");
    outer->addWidget(m_panel);

    auto *inner = new QVBoxLayout(m_panel);
    inner->setObjectName("verticalLayout_2");
    inner->setSpacing(10);
    inner->setContentsMargins(15, 20, 15, 21);

    m_title = new QLabel(tr("录制成功"), m_panel);
    m_title->setObjectName("CustomTip_label");
    m_title->setFixedHeight(39);
    m_title->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_title);

    m_text = new QLabel(tr("已保存至本地文件/下载/NVR视频"), m_panel);
    m_text->setObjectName("CustomTip_label_2");
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_text->setWordWrap(true);
    inner->addWidget(m_text);

    m_button = new QPushButton(m_panel);
    m_button->setObjectName("CustomTip_pushButton");
    m_button->setMinimumWidth(240);
    inner->addWidget(m_button, 0, Qt::AlignHCenter);
    m_buttonText = tr("我知道了  5s");
    m_button->setText(m_buttonText);

    m_hideTimer = new QTimer(this);
    // Precise, so the fade starts close to the full 5000 ms instead of within a coarse timer's
    // tolerance.
    m_hideTimer->setTimerType(Qt::PreciseTimer);
    connect(m_hideTimer, &QTimer::timeout, this, &CustomTip::hideSteByStep);
    m_countTimer = new QTimer(this);
    connect(m_countTimer, &QTimer::timeout, this, &CustomTip::slotCountMessage);

    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(1000);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);

    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    velkor::addPanelShadow(m_panel, this);
    velkor::setPanelWindow(this, m_panel);

    connect(m_button, &QPushButton::clicked, this, &CustomTip::signalCloseTip);
    velkor::applyStyleSheets({this}, {"./qss/CustomTip.qss", "./qss/setting.qss"});
}

void CustomTip::setText(const QString &title, const QString &text)
{
    m_title->setText(title);
    m_text->setText(text);
    // Measure in the font the style sheet gives the label, not the one it had before polishing.
    m_text->ensurePolished();
    const QFontMetrics fm(m_text->font());
    // Example: a message that wraps to three lines in a font 20 pixels high gives a bounds height
    // of about 60. The label is fixed to that height so its Expanding policy cannot stretch it,
    // and adjustSize then shrinks the window to fit.
    const QRect bounds = fm.boundingRect(QRect(0, 0, kTextWidth, 0), Qt::TextWordWrap, text);
    m_text->setFixedHeight(bounds.height());
    m_text->setAlignment(Qt::AlignCenter);
    m_text->adjustSize();
    adjustSize();
}

void CustomTip::moveToCorner()
{
    // The available area's own offset is left out on purpose: the tip sits at (W - w, H - h).
    QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect avail = scr ? scr->availableGeometry() : QRect();
    // Example: an available area of 1920 by 1040 and a tip of 320 by 300 place the tip at (1600,
    // 740).
    move(avail.width() - width(), avail.height() - height());
}

void CustomTip::showCount(int seconds)
{
    m_buttonText = tr("我知道了 %1s").arg(seconds);
    m_button->setText(m_buttonText);
}

void CustomTip::setWidgetTransparent()
{
    moveToCorner();
    // Both timers restart from zero, so calling this while the tip is already up begins a fresh
    // five-second cycle.
    m_hideTimer->stop();
    m_countTimer->stop();
    m_countdown = kCountFrom;
    showCount(m_countdown);
    show();
    m_hideTimer->start(5000);
    m_countTimer->start(1000);
}

void CustomTip::setWidgetDownloading()
{
    moveToCorner();
    m_hideTimer->stop();
    m_hideTimer->start(5000);
    show();
    // The hide timer restarts but the count timer is not started, so the button keeps this fixed
    // label.
    m_buttonText = tr("点击查看");
    m_button->setText(m_buttonText);
}

void CustomTip::slotCountMessage()
{
    // Post-decrement, so v is the value before this tick. Starting from 5, the ticks at seconds 1
    // to 4 show 4, 3, 2 and 1. The fifth tick sees 1, resets the count to 5, stops the timer and
    // drops the seconds from the label. A value of 0 or below changes nothing.
    const int v = m_countdown--;
    if (v >= 2) {
        showCount(m_countdown);
    } else if (v == 1) {
        m_countdown = kCountFrom;
        m_countTimer->stop();
        m_buttonText = tr("我知道了");
        m_button->setText(m_buttonText);
    }
}

void CustomTip::hideSteByStep()
{
    m_hideTimer->stop();
    qDebug() << " hideSteByStep";
    if (m_fade)
        m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Runs once the 1000 ms fade ends. The tip is the callback's context, so the callback is
    // dropped if the tip is deleted first. Opacity goes back to 1.0 through a 1 ms animation, and
    // then close() deletes the window because WA_DeleteOnClose is set.
    QTimer::singleShot(1000, this, [this] {
        auto *restore = new QPropertyAnimation(this, "windowOpacity", this);
        restore->setDuration(1);
        restore->setStartValue(0.0);
        restore->setEndValue(1.0);
        restore->start(QAbstractAnimation::DeleteWhenStopped);
        close();
    });
}

void CustomTip::signalCloseTip()
{
    // A second click before the deferred delete runs must not report the close again.
    if (m_closing)
        return;
    m_closing = true;
    emit signalCloseTipSignal();
    // deleteLater is used rather than delete because this runs inside the clicked signal of a
    // button that is a child of the tip.
    deleteLater();
}
