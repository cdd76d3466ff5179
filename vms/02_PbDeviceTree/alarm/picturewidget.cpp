/*
 * Builds an events-panel tile in code and lays it out in one row. The row holds a 126 x 70
 * thumbnail with a cloud mark and a duration, a column with the time, the kind and a spare label,
 * and a 32 x 32 play button. durationText, setTimeLabel and setInfoLabel each turn raw text into
 * what is shown. setPicture draws a rounded thumbnail, redrawing only when the size, lock state,
 * file or path changed. The tile filters its own resizes to set its height from its width, and its
 * kind label's resizes to cut the name again. The play button reports m_index through
 * on_playButton_clicked.
 */
#include "picturewidget.h"

#include "toolWidget/widgetsheets.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *label(QWidget *parent, const char *name)
{
    // Each label is parented at once, so the tile's widget tree owns and deletes it.
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

PictureWidget::PictureWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureWidget"));
    resize(390, 120);
    // The width stays between 150 and 390. The 120 height limits are replaced by setFixedHeight at
    // every resize.
    setMinimumSize(150, 120);
    setMaximumSize(390, 120);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Velkor"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PictureWidget_widget"));
    outer->addWidget(m_panel);
    auto *v2 = new QVBoxLayout(m_panel);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(0);
    v2->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("layout"));
    row->setSpacing(10);
    row->setContentsMargins(10, 0, 18, 0);
    v2->addLayout(row);

    auto *thumb = new QWidget(m_panel);
    thumb->setObjectName(QStringLiteral("widget_2"));
    thumb->setFixedSize(126, 70);
    m_pic = label(thumb, "picLabel");
    m_pic->setGeometry(0, 0, 126, 70);
    m_pic->setFixedSize(126, 70);
    m_yun = label(thumb, "yunLabel");
    m_yun->setGeometry(105, 6, 15, 15);
    m_yun->setFixedSize(15, 15);
    m_duration = label(thumb, "durationLabel");
    m_duration->setGeometry(90, 51, 34, 14);
    m_duration->setText(QStringLiteral("00:00"));
    row->addWidget(thumb);

    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(4);
    texts->setContentsMargins(0, 15, 0, 15);
    m_time = label(m_panel, "timeLabel");
    m_info = label(m_panel, "infoLabel");
    // The name takes the room the row leaves it, however long; fitInfo cuts it to that room.
    m_info->setMinimumWidth(1);
    m_info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // This filter lets fitInfo cut the name again each time the layout gives the label new room.
    m_info->installEventFilter(this);
    m_none = label(m_panel, "noneLabel");
    texts->addWidget(m_time);
    texts->addWidget(m_info);
    texts->addWidget(m_none);
    row->addLayout(texts);

    m_play = new QPushButton(m_panel);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setFixedSize(32, 32);
    m_play->setFlat(true);
    m_play->setCursor(Qt::PointingHandCursor);
    showButtonIcon(QStringLiteral(":/image-velkor/alarm_play.png"));
    m_play->setIconSize(QSize(32, 32));
    row->addWidget(m_play);

    // Filtering its own events lets eventFilter fix the height at each resize before the base
    // class handles it.
    installEventFilter(this);
    m_yun->setPixmap(QPixmap(QStringLiteral(":/image-velkor/yunIcon.png")));
    m_time->setFont(velkor::appFont(16));
    m_info->setFont(velkor::appFont(14));
    m_duration->setFont(velkor::appFont(11));
    connect(m_play, &QPushButton::clicked, this, &PictureWidget::playButtonClicked);
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/PictureWidget.qss")}));
}

PictureWidget::~PictureWidget() = default;

QString PictureWidget::durationText(const QString &seconds)
{
    bool ok = false;
    // Only a whole decimal number counts; "12.5" or any other text gives no length.
    const qint64 s = seconds.toLongLong(&ok, 10);
    if (!ok || s <= 0)
        return QString();
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // 90 gives "01:30" and 3725 gives "01:02:05". Padding only widens, so 100 hours or more show
    // three or more digits.
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(two(s / 60), two(s % 60));
    return QStringLiteral("%1:%2:%3").arg(two(s / 3600), two(s % 3600 / 60), two(s % 60));
}

void PictureWidget::setDuration(const QString &seconds)
{
    const QString text = durationText(seconds);
    // No length hides both the duration and the cloud mark. They show again only after a later
    // valid length.
    if (text.isEmpty()) {
        m_duration->hide();
        m_yun->hide();
        return;
    }
    m_duration->setText(text);
    // Hours do not fit the form's width: the label grows to the left, its right edge kept.
    const int right = m_duration->geometry().right();
    const int width = std::max(34, m_duration->fontMetrics().horizontalAdvance(text) + 2);
    m_duration->setGeometry(right - width + 1, m_duration->y(), width, m_duration->height());
    m_duration->show();
    m_yun->show();
}

void PictureWidget::setTimeLabel(const QString &stamp)
{
    const QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
    // An invalid stamp clears the time instead of leaving the previous one.
    m_time->setText(t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString());
}

void PictureWidget::setInfoLabel(const QString &code)
{
    bool ok = false;
    // A code that is not a decimal integer is shown as unknown.
    const int c = code.toInt(&ok, 10);
    if (!ok) {
        showInfo(tr("未知事件"));
        return;
    }
    switch (c) {
    // Several codes share one name, and codes that are not listed fall to default as unknown.
    case 1: case 2: case 8: case 12: showInfo(tr("移动侦测")); break;
    case 3: showInfo(tr("有客来访")); break;
    case 6: showInfo(tr("噪声检测")); break;
    case 7: showInfo(tr("哭声检测")); break;
    case 9: showInfo(tr("呼叫消息")); break;
    case 10: showInfo(tr("有人强拆")); break;
    case 11: showInfo(tr("人形侦测")); break;
    case 14: showInfo(tr("犬吠检测")); break;
    case 17: showInfo(tr("智能车辆侦测")); break;
    case 18: showInfo(tr("智能宠物侦测")); break;
    case 19: showInfo(tr("智能包裹侦测")); break;
    case 20: showInfo(tr("智能人形侦测")); break;
    case 22: showInfo(tr("高温报警")); break;
    case 23: showInfo(tr("低温报警")); break;
    case 24: showInfo(tr("干燥报警")); break;
    case 25: showInfo(tr("潮湿报警")); break;
    case 28: showInfo(tr("遮脸侦测")); break;
    case 29: showInfo(tr("趴睡侦测")); break;
    case 38: showInfo(tr("未检测到脸部")); break;
    case 21: case 27: case 39: case 40: break; // these kinds keep the label as it is
    default: showInfo(tr("未知事件")); break;
    }
}

bool PictureWidget::keepsInfoText(const QString &code)
{
    bool ok = false;
    const int c = code.toInt(&ok, 10);
    // These are the same four codes for which setInfoLabel sets no new name.
    return ok && (c == 21 || c == 27 || c == 39 || c == 40);
}

void PictureWidget::showButtonIcon(const QString &path)
{
    // A new icon relayouts the button: only a change is worth it.
    if (path == m_buttonIcon)
        return;
    m_buttonIcon = path;
    m_play->setIcon(QIcon(path));
}

void PictureWidget::showInfo(const QString &text)
{
    // The whole name is kept so each fitInfo cuts from it, not from text already cut; a label that
    // narrows and widens again gets its full name back.
    m_infoText = text;
    m_info->setToolTip(text);
    fitInfo();
}

// A kind's name wider than the narrow tile is cut with an ellipsis; the tool tip holds it whole.
void PictureWidget::fitInfo()
{
    // Until a layout has given the label its room there is nothing to cut it to.
    if (!m_info->testAttribute(Qt::WA_Resized)) {
        m_info->setText(m_infoText);
        return;
    }
    // The name is cut to the label's inner width, with the ellipsis on the right.
    m_info->setText(m_info->fontMetrics().elidedText(m_infoText, Qt::ElideRight, m_info->contentsRect().width()));
}

void PictureWidget::setIsLock(bool locked)
{
    m_locked = locked;
    // Only locking changes the icon. After setIsLock(false) the lock icon stays until
    // setPlayStatus. m_locked also decides what setPicture draws for an empty path.
    if (locked)
        showButtonIcon(QStringLiteral(":/image-velkor/alarm_lock.png"));
}

QRect PictureWidget::thumbnailSource(QSize picture, QSize thumbnail)
{
    const int pw = picture.width(), ph = picture.height(), w = thumbnail.width(), h = thumbnail.height();
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0)
        return QRect();
    const double rw = double(pw) / w, rh = double(ph) / h;
    int sw = pw, sh = ph;
    // The axis with the larger ratio is cut. For a 1920 x 1080 picture into 126 x 70, rw is about
    // 15.24 and rh about 15.43. The else branch then cuts the height to int(15.24 * 70) = 1066,
    // starting at y = 7.
    if (rw >= rh)
        sw = static_cast<int>(rh * w);
    else
        sh = static_cast<int>(rw * h);
    return QRect((pw - sw) / 2, (ph - sh) / 2, sw, sh);
}

void PictureWidget::setPicture(const QString &path)
{
    m_path = path;
    const QSize size = m_pic->size();
    // A tile filled again with what it already shows keeps its canvas: no second decode.
    QString from = QStringLiteral("%1x%2|").arg(size.width()).arg(size.height());
    if (path.isEmpty()) {
        from += m_locked ? QStringLiteral("locked") : QStringLiteral("empty");
    } else {
        const QFileInfo file(path);
        // The thumbnail size, file size and modification time are all in the key. The same path
        // rewritten with a new picture, or a resized label, is drawn again.
        from += QStringLiteral("%1|%2|%3")
                    .arg(file.size())
                    .arg(file.lastModified().toMSecsSinceEpoch())
                    .arg(path);
    }
    // A null pixmap means nothing has been drawn yet, so a matching key alone does not skip the
    // draw.
    if (from == m_drawnFrom && !m_pic->pixmap(Qt::ReturnByValue).isNull()) {
        m_pic->show();
        return;
    }
    m_drawnFrom = from;
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 7, 7);
    // Clipping to a rounded rectangle with 7-pixel corners rounds both the picture and the black
    // fill.
    p.setClipPath(round);
    if (!path.isEmpty()) {
        qDebug() << "setPicture filePath set empty";
        const QPixmap pic(path);
        if (!pic.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // thumbnailSource picks the centred part with the thumbnail's shape, so the picture is
            // cropped rather than stretched.
            p.drawPixmap(QRect(QPoint(0, 0), size), pic, thumbnailSource(pic.size(), size));
        }
    } else {
        qDebug() << (m_locked ? "setPicture filePath is lock" : "setPicture filePath is empty");
        // Without a path the thumbnail is black. The lock image is centred on it only when the
        // tile is locked and the image loaded.
        p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
        const QPixmap lock(QStringLiteral(":/image-velkor/alarm_pic_lock.png"));
        if (m_locked && !lock.isNull())
            p.drawPixmap((size.width() - lock.width()) / 2, (size.height() - lock.height()) / 2, lock);
    }
    p.end();
    m_pic->setScaledContents(false);
    m_pic->setPixmap(canvas);
    m_pic->show();
}

void PictureWidget::setPlayStatus(bool playing)
{
    showButtonIcon(playing ? QStringLiteral(":/image-velkor/alarm_pause.png")
                           : QStringLiteral(":/image-velkor/alarm_play.png"));
}

void PictureWidget::isWhichTree(bool live)
{
    // The play button shows only when live is false.
    m_play->setVisible(!live);
}

void PictureWidget::playButtonClicked()
{
    emit on_playButton_clicked(m_index);
}

bool PictureWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The label's resize is not consumed: after fitInfo it still goes on to the label.
    if (watched == m_info && event->type() == QEvent::Resize)
        fitInfo();
    if (watched == this && event->type() == QEvent::Resize) {
        // The tile's height follows the panel's width.
        const int width = static_cast<QResizeEvent *>(event)->size().width();
        // Width 390 gives (2340 - 54) / 20 = 114. The event is consumed, so QWidget does not
        // handle it.
        setFixedHeight(heightForTileWidth(width));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
