#include "01_DeviceTree/cloudrows.h"

#include "qvplayer.h"

#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTransform>

#include <cstring>
#include <mutex>
#include <regex>

namespace cloudrows {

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

QString iconFilePath(const QString &folder, const char *iconUrl)
{
    static const std::regex pngName("/([^/]+\\.png)$", std::regex::ECMAScript);
    std::cmatch match;
    const char *url = iconUrl ? iconUrl : "";
    if (!std::regex_search(url, match, pngName))
        return folder;
    const QString name = QString::fromUtf8(match[1].first, int(match[1].length()));
    // The capture cannot hold "/"; a leading dot or a backslash is not a device picture either.
    if (name.startsWith('.') || name.contains('\\'))
        return folder;
    return folder + "/" + name;
}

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

QString fitField(QLineEdit *field, const QString &text, int rowWidth, int elideMargin)
{
    field->setText(text);
    fitFieldWidth(field, rowWidth);
    const QString full = field->text();
    field->setToolTip(full);
    field->setText(elided(field, full, rowWidth - elideMargin));
    return full;
}

QString recordName(const QVDevice *record)
{
    if (!record)
        return QString();
    const QString name = QString::fromUtf8(record->deviceName, int(strnlen(record->deviceName, sizeof record->deviceName)));
    if (!name.isEmpty())
        return name;
    return QString::fromUtf8(record->snNum, int(strnlen(record->snNum, sizeof record->snNum)));
}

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
    std::memset(record->deviceName, 0, sizeof record->deviceName);
    std::memcpy(record->deviceName, bytes.constData(), size_t(bytes.size()));
}

void markConnecting(QVDevice *record)
{
    if (!record)
        return;
    std::lock_guard<std::recursive_mutex> lock(getQVHttpReqInterface()->deviceListMutex);
    std::snprintf(record->statusText, sizeof record->statusText, "%s", "connecting");
}

bool markConnectingWhenEmpty(QVDevice *record)
{
    std::lock_guard<std::recursive_mutex> lock(getQVHttpReqInterface()->deviceListMutex);
    if (!record || record->statusText[0] != '\0')
        return false;
    markConnecting(record);
    return true;
}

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

void NameField::show(const QString &text, int rowWidth)
{
    m_full = fitField(m_field, text, rowWidth);
}

void NameField::showRenamed(const QString &name, int rowWidth, int elideMargin)
{
    m_full = fitField(m_field, name, rowWidth, elideMargin);
}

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

Spinner::Spinner(QLabel *label, QObject *owner)
    : QObject(owner)
    , m_label(label)
    , m_picture(":/image/waiting.png")
    , m_timer(new QTimer(this))
{
    m_label->setPixmap(m_picture);
    m_label->setFixedSize(m_picture.size());
    m_label->setAlignment(Qt::AlignCenter);
    m_timer->setInterval(25);
    connect(m_timer, &QTimer::timeout, this, [this] { step(); });
    m_timer->start();
}

void Spinner::step()
{
    m_angle += 9;
    m_label->setPixmap(m_picture.transformed(QTransform().rotate(m_angle), Qt::FastTransformation));
    m_label->repaint();
}

} // namespace cloudrows
