/*
 * Builds an alarm picture tile in code: a background widget holding a time label, a picture label,
 * an animated mark and a lock label, each placed by hand. The constructor takes the device number
 * and picture stamp from the path, shows a first 100 x 120 crop of the picture, and installs the
 * tile as its own event filter. From then on each resize sets the height to 6/5 of the width, then
 * either shows the lock once setIsLock was called or redraws the picture and time at the new size.
 * Resize events are consumed there. A left press emits clicked.
 */
#include "picturelabel.h"

#include "toolWidget/widgetsheets.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QString firstCapture(const QString &text, const char *pattern)
{
    // The pattern is compiled on each call. The result is group 1 of the first match, or an empty
    // string when nothing matches.
    const QRegularExpressionMatch m = QRegularExpression(QLatin1String(pattern)).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The centred w x h part of the picture scaled to fill w x h.
QPixmap filled(const QString &path, int w, int h)
{
    const QPixmap pic(path);
    if (pic.isNull() || w <= 0 || h <= 0)
        return QPixmap();
    const QPixmap scaled = pic.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Example: a 200 x 100 picture into 100 x 120 scales by the larger factor, 1.2, to 240 x 120.
    // The copy then starts at x = 70, y = 0.
    return scaled.copy((scaled.width() - w) / 2, (scaled.height() - h) / 2, w, h);
}

} // namespace

PictureLabel::PictureLabel(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("PictureLabel"));
    resize(225, 183);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWindowTitle(QStringLiteral("PictureLabel"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    layout->addWidget(m_widget);
    m_timeLab = new QLabel(m_widget);
    m_timeLab->setObjectName(QStringLiteral("timeLab"));
    m_timeLab->setGeometry(100, 10, 55, 20);
    m_timeLab->setFixedSize(55, 20);
    QFont f = m_timeLab->font();
    f.setPointSize(9);
    m_timeLab->setFont(f);
    m_timeLab->setText(QStringLiteral("00:00"));
    m_picLab = new QLabel(m_widget);
    m_picLab->setObjectName(QStringLiteral("picLab"));
    m_picLab->setGeometry(60, 60, 54, 12);
    m_gifLab = new QLabel(m_widget);
    m_gifLab->setObjectName(QStringLiteral("gifLab"));
    m_gifLab->setGeometry(80, 60, 35, 26);
    m_gifLab->setFixedSize(35, 26);
    m_lockLab = new QLabel(m_widget);
    m_lockLab->setObjectName(QStringLiteral("lockLab"));
    m_lockLab->setGeometry(90, 80, 54, 28);
    m_lockLab->setMinimumSize(28, 28);

    // A path containing "/Alarm/12/" gives device "12". The stamp is the digits of an
    // "/image/<digits>.jpg" name. Either is empty when the path lacks that part.
    m_device = firstCapture(path, "/Alarm/(\\d+)/");
    m_stamp = firstCapture(path, "/image/(\\d+)\\.jpg");
    setStyleSheet(QStringLiteral("background-color: rgba(216,216,216,1);"));
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/PictureLabel.qss")}));

    m_gifLab->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0);"));
    // The movie runs from the start while its label stays hidden; gifLabToShow only shows the
    // label.
    m_movie = new QMovie(QStringLiteral(":/image/AlarmIsRunning.gif"), QByteArray(), this);
    m_movie->setBackgroundColor(Qt::transparent);
    m_gifLab->setMovie(m_movie);
    m_movie->start();
    m_gifLab->hide();

    // An empty path means no picture: the time label is hidden, and later resizes draw nothing
    // unless the tile is locked.
    if (!path.isEmpty()) {
        m_picLab->setPixmap(filled(path, 100, 120));
        m_picLab->setScaledContents(false);
        m_picLab->show();
        m_gifLab->setAlignment(Qt::AlignCenter);
        // Places the mark 41 and 35 pixels in from the right and bottom edges of the current size;
        // each resize repeats this.
        m_gifLab->move(width() - 41, height() - 35);
    } else {
        m_timeLab->hide();
    }
    // Filtering its own events lets eventFilter take each resize before QWidget handles it.
    installEventFilter(this);
}

PictureLabel::~PictureLabel() = default;

void PictureLabel::setIsLock()
{
    // The lock appears at the next resize. update only repaints and does not run eventFilter's
    // resize branch.
    m_locked = true;
    update();
}

void PictureLabel::gifLabToShow()
{
    m_gifLab->show();
}

void PictureLabel::gifLabToHide()
{
    m_gifLab->hide();
}

void PictureLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(event);
}

bool PictureLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::Resize)
        return QWidget::eventFilter(watched, event);
    const int e = static_cast<QResizeEvent *>(event)->size().width();
    // The height is 6/5 of the width in integer steps, so width 225 gives 270. The resize this
    // triggers keeps the same width, so the height settles.
    const int f = 6 * e / 5;
    setFixedHeight(f);
    if (m_locked) {
        m_picLab->hide();
        m_widget->setStyleSheet(QStringLiteral("background-color:rgba(216,216,216,1);"));
        m_lockLab->setPixmap(QPixmap(QStringLiteral(":/image/pic_lock.png")).scaled(28, 28));
        // The 28 x 28 lock is centred on (e/2, 6e/10), the middle of the e x 6e/5 tile. For e =
        // 225 its corner lands at (98, 121).
        m_lockLab->move(e / 2 - 14, 6 * e / 10 - 14);
        m_lockLab->raise();
        return true;
    }
    if (!m_path.isEmpty()) {
        // A transparent canvas of the full tile size stays clear where the picture cannot be
        // loaded. The picture is read from disk again at every resize.
        QPixmap canvas(e, f);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QPixmap part = filled(m_path, e, f);
        if (!part.isNull())
            p.drawPixmap(0, 0, part);
        p.end();
        m_picLab->setPixmap(canvas);
        m_picLab->setFixedSize(e, f);
        m_picLab->move(0, 0);
        m_picLab->setScaledContents(false);
        m_picLab->show();
        // A stamp not in yyyyMMddhhmmss form blanks the time rather than showing a wrong one.
        const QDateTime t = QDateTime::fromString(m_stamp, QStringLiteral("yyyyMMddhhmmss"));
        m_timeLab->setText(t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString());
        m_timeLab->setStyleSheet(QStringLiteral("background-color: transparent;color:#EFEFEF;"));
        m_timeLab->raise();
        m_timeLab->show();
        m_timeLab->move(e - m_timeLab->width() - 3, 2);
        m_gifLab->setAlignment(Qt::AlignCenter);
        m_gifLab->move(width() - 41, height() - 35);
    }
    // Every resize is consumed, locked or not, and also when the path is empty.
    return true;
}
