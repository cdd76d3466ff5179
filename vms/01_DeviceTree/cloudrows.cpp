/*
 * Shared helpers for cloud device rows. They read and write a platform record's name and status
 * under the device-list lock, find records and NVR channel records by pointer or serial, and fit
 * and elide name fields. They also scope row style sheets to tree rows, cache pictures, and draw
 * pictures through layout items instead of widgets. PictureSlot reserves space in a host's layout
 * and paints inside SlotHost's paintEvent. Spinner turns a waiting picture on a label, and one
 * shared SpinnerClock ticks only while some spinner's label is shown. The record helpers lock the
 * recursive deviceListMutex, so a caller that already holds it can still call them.
 */
#include "01_DeviceTree/cloudrows.h"

#include "qvplayer.h"
#include "toolWidget/widgetsheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSize>
#include <QWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <mutex>

namespace cloudrows {

// Maps the platform's status text to a row state: "online" gives 1, "dormancy" 2 and "connecting"
// 3. A null pointer or any other text gives 0.
int stateFromStatus(const char *status)
{
    if (!status)
        return 0;
    if (std::strcmp(status, "online") == 0)
        return 1;
    if (std::strcmp(status, "dormancy") == 0)
        return 2;
    if (std::strcmp(status, "connecting") == 0)
        return 3;
    return 0;
}

// Keeps only the URL's last path part, and only when it ends in ".png". For example,
// ".../a/cam12.png" with folder F gives "F/cam12.png". A null URL or one without such a name
// returns the folder itself.
QString iconFilePath(const QString &folder, const char *iconUrl)
{
    // \z: the end of the text itself, not a line's.
    static const QRegularExpression pngName(QStringLiteral("/([^/]+\\.png)\\z"));
    const QRegularExpressionMatch match = pngName.match(QString::fromUtf8(iconUrl ? iconUrl : ""));
    if (!match.hasMatch())
        return folder;
    const QString name = match.captured(1);
    // The capture cannot hold "/"; a leading dot or a backslash is not a device picture either.
    if (name.startsWith('.') || name.contains('\\'))
        return folder;
    return folder + "/" + name;
}

// The width is the text's advance plus the text and contents margins, capped at rowWidth - 170,
// plus 2. For example, an advance of 120 with 6 pixels of margins in a 413-wide row gives min(126,
// 243) + 2 = 128.
void fitFieldWidth(QLineEdit *field, int rowWidth)
{
    const QMargins m = field->textMargins() + field->contentsMargins();
    const int advance = QFontMetrics(field->font()).horizontalAdvance(field->text());
    field->setFixedWidth(qMin(advance + m.left() + m.right(), rowWidth - 170) + 2);
}

QString elided(const QLineEdit *field, const QString &text, int width)
{
    return QFontMetrics(field->font()).elidedText(text, Qt::ElideRight, width);
}

// The order matters. The width is fitted to the full text and the tooltip keeps the full text;
// only then is the shown text elided to rowWidth - elideMargin. The returned full text is what
// NameField restores later.
QString fitField(QLineEdit *field, const QString &text, int rowWidth, int elideMargin)
{
    field->setText(text);
    fitFieldWidth(field, rowWidth);
    const QString full = field->text();
    field->setToolTip(full);
    field->setText(elided(field, full, rowWidth - elideMargin));
    return full;
}

// Both char arrays are read up to their first NUL or their whole size, so a full array without a
// terminator is not read past. An empty name falls back to the serial.
QString recordName(const QVDevice *record)
{
    if (!record)
        return QString();
    const QString name = QString::fromUtf8(record->deviceName, int(strnlen(record->deviceName, sizeof record->deviceName)));
    if (!name.isEmpty())
        return name;
    return QString::fromUtf8(record->snNum, int(strnlen(record->snNum, sizeof record->snNum)));
}

// The name is encoded piece by piece, with a surrogate pair kept as one piece. It stops before the
// bytes would pass sizeof deviceName - 1, so at least one NUL always stays. A 3-byte character
// that does not fit is dropped whole. The encoding happens before the lock is taken, so the lock
// covers only the copy.
void writeRecordName(QVDevice *record, const QString &name)
{
    if (!record)
        return;
    // Cut on a character boundary so the field never ends in half a character.
    QByteArray bytes;
    for (int i = 0; i < name.size();) {
        const int len = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        const QByteArray piece = name.mid(i, len).toUtf8();
        if (bytes.size() + piece.size() > int(sizeof record->deviceName) - 1)
            break;
        bytes += piece;
        i += len;
    }
    std::lock_guard<std::recursive_mutex> lock(getQVHttpReqInterface()->deviceListMutex);
    // Zeroing first clears the tail left by a longer old name.
    std::memset(record->deviceName, 0, sizeof record->deviceName);
    std::memcpy(record->deviceName, bytes.constData(), size_t(bytes.size()));
}

void markConnecting(QVDevice *record)
{
    if (!record)
        return;
    std::lock_guard<std::recursive_mutex> lock(getQVHttpReqInterface()->deviceListMutex);
    // snprintf cuts the text to the field and always ends it with a NUL.
    std::snprintf(record->statusText, sizeof record->statusText, "%s", "connecting");
}

bool markConnectingWhenEmpty(QVDevice *record)
{
    // The check and the write happen under one lock, and markConnecting takes the recursive lock
    // again inside. The result is true only when an empty status was set.
    std::lock_guard<std::recursive_mutex> lock(getQVHttpReqInterface()->deviceListMutex);
    if (!record || record->statusText[0] != '\0')
        return false;
    markConnecting(record);
    return true;
}

// Finds the record by address, first in the device lists and then in the NVR channel tables; the
// first match decides. A device-list entry counts when present is nonzero, and a channel when its
// state is nonzero. Every count is clamped to its array's capacity before the loops use it.
bool isListedRecord(const QVDevice *record)
{
    if (!record)
        return false;
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; ++l) {
        const int n = qBound(0, int(http->deviceNum[l]), int(QV_DEVICE_LIST_CAPACITY));
        for (int i = 0; i < n; ++i)
            if (&http->deviceList[l][i] == record)
                return http->deviceList[l][i].present != 0;
    }
    const int tables = qBound(0, int(http->nvrChannelNum), int(QV_NVR_TABLE_CAPACITY));
    for (int t = 0; t < tables; ++t) {
        const QVNvrChannelTable &table = http->nvrChannels[t];
        const int n = qBound(0, int(table.channelNum), int(QV_NVR_CHANNEL_CAPACITY));
        for (int c = 0; c < n; ++c)
            if (&table.channels[c].device == record)
                return table.channels[c].state != 0;
    }
    return false;
}

// The serial is compared over the size of the table's serial field. The first channel whose index
// matches is returned as a pointer into the shared table, not a copy, and the lock is released on
// return. A null or empty serial gives null.
QVChannelRecord *channelRecord(const char *nvrSerial, int channel)
{
    if (!nvrSerial || !nvrSerial[0])
        return nullptr;
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    const int tables = qBound(0, int(http->nvrChannelNum), int(QV_NVR_TABLE_CAPACITY));
    for (int t = 0; t < tables; ++t) {
        QVNvrChannelTable &table = http->nvrChannels[t];
        if (std::strncmp(table.nvrSn, nvrSerial, sizeof table.nvrSn) != 0)
            continue;
        const int n = qBound(0, int(table.channelNum), int(QV_NVR_CHANNEL_CAPACITY));
        for (int c = 0; c < n; ++c)
            if (table.channels[c].index == channel)
                return &table.channels[c];
    }
    return nullptr;
}

// show elides with fitField's default margin; showRenamed uses the margin the caller gives.
void NameField::show(const QString &text, int rowWidth)
{
    m_full = fitField(m_field, text, rowWidth);
}

void NameField::showRenamed(const QString &name, int rowWidth, int elideMargin)
{
    m_full = fitField(m_field, name, rowWidth, elideMargin);
}

// An emptied field gets the whole name back on focus loss or on Return/Enter. With rowResize set,
// a resize of the row sets the field to rowWidth - 168 and elides to rowWidth - 170. For example,
// a 400-wide row gives a 232-pixel field and 230 pixels of text.
void NameField::filterEvent(QObject *watched, QEvent *event, bool rowResize, int rowWidth)
{
    if (watched == m_field) {
        bool restore = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            restore = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (restore && m_field->text().isEmpty())
            show(m_full, rowWidth);
    } else if (rowResize && event->type() == QEvent::Resize) {
        m_field->setFixedWidth(rowWidth - 168);
        m_field->setText(elided(m_field, m_full, rowWidth - 170));
    }
}

// Rewrites every rule so it applies only to a marked row. Each selector becomes two: one below
// row+mark, and one on the selector itself with the mark before its states. For example, row
// "IotItem", mark [treeRow="camera"] and selector "QLabel#a:hover" give IotItem[treeRow="camera"]
// QLabel#a:hover, QLabel#a[treeRow="camera"]:hover.
QString scopedSheet(const QString &sheet, const QString &row, const QString &mark)
{
    QString text = sheet;
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QString out;
    int pos = 0;
    for (;;) {
        const int open = text.indexOf('{', pos);
        const int close = open < 0 ? -1 : text.indexOf('}', open);
        // The loop ends when no complete { } pair is left; any text after the last } is dropped.
        if (close < 0)
            break;
        QStringList scoped;
        for (QString selector : text.mid(pos, open - pos).split(',')) {
            selector = selector.trimmed();
            if (selector.isEmpty())
                continue;
            // Below the row...
            scoped << row + mark + ' ' + selector;
            // ...and the row itself: the mark goes on the selector's last part, before its states.
            int last = selector.lastIndexOf(QRegularExpression(QStringLiteral("[ >]")));
            // The colon is searched for only after the last space or '>'. For "A > B:hover", last
            // is 3, so the mark goes between "A > B" and ":hover".
            int at = selector.indexOf(':', last + 1);
            if (at < 0)
                at = selector.size();
            scoped << selector.left(at) + mark + selector.mid(at);
        }
        if (!scoped.isEmpty())
            out += scoped.join(QStringLiteral(", ")) + text.mid(open, close - open + 1) + '\n';
        pos = close + 1;
    }
    return out;
}

QString treeRowSheets()
{
    // The NVR row's rules first: a channel row's own rules come later and are more specific.
    return scopedSheet(velkor::joinStyleSheets({QStringLiteral("./qss/IOTNvrItem.qss")}), QStringLiteral("IOTNvrItem"),
                       QStringLiteral("[treeRow=\"nvr\"]")) +
           scopedSheet(velkor::joinStyleSheets({QStringLiteral("./qss/IotItem.qss")}), QStringLiteral("IotItem"),
                       QStringLiteral("[treeRow=\"camera\"]")) +
           scopedSheet(velkor::joinStyleSheets({QStringLiteral("./qss/iotItem_nvr.qss")}),
                       QStringLiteral("IOTNvrItem IotItem"), QStringLiteral("[treeRow=\"channel\"]"));
}

void markTreeRow(QWidget *row, const char *kind)
{
    // The scoped rules select on this property, so it must be "nvr", "camera" or "channel" for
    // them to match.
    row->setProperty("treeRow", QString::fromLatin1(kind));
}

QPixmap scaledPicture(const QString &path, const QSize &size)
{
    // The hash is created on the heap and never freed, so it outlives static destruction. The key
    // joins path and size, so each size of a picture is cached apart, for example
    // ":/image/x.png|28x28".
    static auto *shared = new QHash<QString, QPixmap>;
    const QString key = QStringLiteral("%1|%2x%3").arg(path).arg(size.width()).arg(size.height());
    auto it = shared->constFind(key);
    if (it != shared->constEnd())
        return *it;
    // The picture is stretched to exactly the asked size; its aspect ratio is not kept.
    const QPixmap picture = QPixmap(path).scaled(size, Qt::IgnoreAspectRatio);
    // Only the few pictures of the resources are kept; a file may change under its name.
    if (path.startsWith(':'))
        shared->insert(key, picture);
    return picture;
}

// Reads the file on every call. It only shrinks, keeping the aspect ratio, so an 800×600 image in
// a 100×100 size becomes 100×75. A smaller image is left as it is, and an unreadable file gives a
// null pixmap.
QPixmap filePicture(const QString &path, const QSize &size)
{
    QImage image(path);
    if (image.isNull())
        return QPixmap();
    QSize fit = image.size();
    if (fit.width() > size.width() || fit.height() > size.height())
        fit.scale(size, Qt::KeepAspectRatio);
    if (fit != image.size())
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

// Each resource name is turned into a QIcon once; later calls return the stored one.
QIcon sharedIcon(const QString &resource)
{
    // Kept for the whole run, never destroyed after the application (pictures need it).
    static auto *icons = new QHash<QString, QIcon>;
    auto it = icons->find(resource);
    if (it == icons->end())
        it = icons->insert(resource, QIcon(resource));
    return *it;
}

QPixmap sharedIconPixmap(const QString &resource, const QSize &size)
{
    static auto *pictures = new QHash<QString, QPixmap>;
    // Rendered pixmaps are kept per resource and size, with the same key form as scaledPicture.
    const QString key = QStringLiteral("%1|%2x%3").arg(resource).arg(size.width()).arg(size.height());
    auto it = pictures->find(key);
    if (it == pictures->end())
        it = pictures->insert(key, sharedIcon(resource).pixmap(size));
    return *it;
}

// A layout item standing in for a fixed-size picture widget: it takes space in the host's layout
// and draws onto the host instead of being a widget of its own.
PictureSlot::PictureSlot(QWidget *host, const QSize &size, Qt::Alignment alignment)
    : QLayoutItem(alignment)
    , m_host(host)
    , m_size(size)
{
}

QSize PictureSlot::sizeHint() const
{
    // A hidden slot asks for 0×0; because minimum and maximum both return the hint, the slot's
    // size is always fixed.
    return m_shown ? m_size : QSize(0, 0);
}

QSize PictureSlot::minimumSize() const
{
    return sizeHint();
}

QSize PictureSlot::maximumSize() const
{
    return sizeHint();
}

void PictureSlot::setGeometry(const QRect &rect)
{
    // While hidden, a new geometry is not stored, so m_rect keeps the last shown place.
    if (!m_shown)
        return;
    // Placed in its cell as a layout places a fixed-size widget with the same alignment.
    const QSize s = rect.size().boundedTo(m_size);
    const Qt::Alignment a = alignment();
    int x = rect.x(), y = rect.y();
    const Qt::Alignment horizontal = QStyle::visualAlignment(m_host->layoutDirection(), a);
    if (horizontal & Qt::AlignRight)
        x += rect.width() - s.width();
    else if (!(horizontal & Qt::AlignLeft))
        x += (rect.width() - s.width()) / 2;
    if (a & Qt::AlignBottom)
        y += rect.height() - s.height();
    else if (!(a & Qt::AlignTop))
        y += (rect.height() - s.height()) / 2;
    // Placed as a fixed widget would be. For example, a 40×40 cell at (10,5) with a 28×28 centred
    // picture gives (16,11,28,28). A negative coordinate is clipped to 0 and the size shrunk by
    // the overhang. Both the old and the new place are repainted.
    const QRect placed(qMax(x, 0), qMax(y, 0), s.width() + qMin(x, 0), s.height() + qMin(y, 0));
    if (placed == m_rect)
        return;
    m_host->update(m_rect);
    m_rect = placed;
    m_host->update(m_rect);
}

void PictureSlot::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_host->update(m_rect);
    // Invalidating the host's layout makes it read the new size hint, 0×0 or m_size, on its next
    // pass.
    if (QLayout *layout = m_host->layout())
        layout->invalidate();
}

void PictureSlot::setPixmap(const QPixmap &pixmap)
{
    // Putting null over null skips a needless repaint.
    if (pixmap.isNull() && m_pixmap.isNull())
        return;
    m_pixmap = pixmap;
    m_host->update(m_rect);
}

void PictureSlot::paint(QPainter *painter) const
{
    if (!m_shown || m_pixmap.isNull() || m_rect.isEmpty())
        return;
    // Drawn left and vertically centred in its rect, and mirrored for right-to-left hosts.
    m_host->style()->drawItemPixmap(painter, m_rect, QStyle::visualAlignment(m_host->layoutDirection(),
                                                                             Qt::AlignLeft | Qt::AlignVCenter),
                                    m_pixmap);
}

void SlotHost::paintEvent(QPaintEvent *event)
{
    // The host's own painting comes first; then each slot that meets the dirty rect is drawn on
    // top.
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (const PictureSlot *slot : qAsConst(m_slots))
        if (slot->geometry().intersects(event->rect()))
            slot->paint(&painter);
}

namespace {

// Degrees per tick, which gives 360 / 9 = 40 prerotated frames.
const int kSpinnerStep = 9;

const QVector<QPixmap> &spinnerFrames(const QPixmap &picture)
{
    // The frames are made once from the first picture passed in, and every later spinner shares
    // them; the frame index is the angle divided by 9.
    static auto *frames = new QVector<QPixmap>;
    if (frames->isEmpty())
        for (int a = 0; a < 360; a += kSpinnerStep)
            frames->append(picture.transformed(QTransform().rotate(a), Qt::FastTransformation));
    return *frames;
}

} // namespace

// One 25 ms clock for every spinner that turns: a tree of hundreds of rows runs one timer, not one
// per row.
class SpinnerClock : public QObject
{
public:
    // The clock, made with the first spinner that turns; null after the application went.
    static SpinnerClock *instance(bool make = true)
    {
        // The clock is parented to the application. The QPointer turns null when the application
        // deletes it, so instance(false) in later destructors finds no clock.
        static QPointer<SpinnerClock> clock;
        if (!clock && make && QCoreApplication::instance())
            clock = new SpinnerClock(QCoreApplication::instance());
        return clock;
    }
    void add(Spinner *s)
    {
        m_turning.insert(s);
        // The one timer starts with the first turning spinner; remove stops it when the last one
        // leaves.
        if (!m_timer.isActive())
            m_timer.start();
    }
    void remove(Spinner *s)
    {
        m_turning.remove(s);
        if (m_turning.isEmpty())
            m_timer.stop();
    }
    bool has(const Spinner *s) const { return m_turning.contains(const_cast<Spinner *>(s)); }

private:
    explicit SpinnerClock(QObject *parent)
        : QObject(parent)
    {
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Goes over a copy and checks membership again before each step, so a spinner removed
            // during the round is skipped.
            const QList<Spinner *> turning = m_turning.values();
            for (Spinner *s : turning)
                if (m_turning.contains(s))
                    s->step();
        });
    }
    QTimer m_timer;
    QSet<Spinner *> m_turning;
};

Spinner::Spinner(QLabel *label, QObject *owner)
    : QObject(owner)
    , m_label(label)
    , m_picture(":/image/waiting.png")
{
    m_label->setPixmap(m_picture);
    m_label->setFixedSize(m_picture.size());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->installEventFilter(this);
    // The label can be destroyed before the spinner. Clearing m_label turns step into a no-op, and
    // leaving the clock ends the ticks.
    connect(m_label, &QObject::destroyed, this, [this] {
        m_label = nullptr;
        if (SpinnerClock *clock = SpinnerClock::instance(false))
            clock->remove(this);
    });
    // The spinner joins the clock at once only when its label is already visible; later Show and
    // Hide events add and remove it.
    if (m_label->isVisible())
        if (SpinnerClock *clock = SpinnerClock::instance())
            clock->add(this);
}

Spinner::~Spinner()
{
    // instance(false) never creates a clock during teardown.
    if (SpinnerClock *clock = SpinnerClock::instance(false))
        clock->remove(this);
}

bool Spinner::isTurning() const
{
    const SpinnerClock *clock = SpinnerClock::instance(false);
    return clock && clock->has(this);
}

bool Spinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label) {
        // Only a Show event may create the clock; a Hide only removes the spinner. Returning false
        // lets the label handle every event as usual.
        SpinnerClock *clock = SpinnerClock::instance(event->type() == QEvent::Show);
        if (clock && event->type() == QEvent::Show)
            clock->add(this);
        else if (clock && event->type() == QEvent::Hide)
            clock->remove(this);
    }
    return false;
}

void Spinner::step()
{
    // The angle grows on every tick, even when nothing is drawn.
    m_angle += kSpinnerStep;
    // Scrolled out of sight: nothing to draw until it comes back (the next step draws it).
    if (!m_label || m_label->visibleRegion().isEmpty())
        return;
    // The angle grows on; the picture is the unrotated one turned by it, made once.
    const int turn = int(std::fmod(m_angle, 360.0) + 0.5) % 360;
    // A turn on the 9-degree grid uses a prebuilt frame; any other angle rotates the original
    // picture on the spot.
    if (turn % kSpinnerStep == 0)
        m_label->setPixmap(spinnerFrames(m_picture).at(turn / kSpinnerStep));
    else
        m_label->setPixmap(m_picture.transformed(QTransform().rotate(m_angle), Qt::FastTransformation));
    // repaint draws at once instead of queuing an update.
    m_label->repaint();
}

} // namespace cloudrows
