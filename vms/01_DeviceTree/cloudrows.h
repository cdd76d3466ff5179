#pragma once
// Small rules the cloud rows of both device trees share: status text to state, the device
// picture's file, the name field's fitting and the writes into the platform's records.
#include <QIcon>
#include <QLayoutItem>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "qv_records.h"

class QEvent;
class QPainter;
class QPaintEvent;
class QLabel;
class QSize;
class QWidget;
class QLineEdit;
class QTimer;

namespace cloudrows {

// "online" 1, "dormancy" 2, "connecting" 3, any other text 0; exact and case-sensitive.
int stateFromStatus(const char *status);

// The picture of a device: the icon folder joined with the ".png" file name that ends the icon
// URL, or the folder alone (no picture) when the URL ends otherwise or names a hidden file.
QString iconFilePath(const QString &folder, const char *iconUrl);

// Shows `text` in the field and fits it to a row `rowWidth` wide: the field is as wide as its
// text (never more than rowWidth - 170), the tooltip holds the whole text and the field shows
// it elided to rowWidth - elideMargin. Returns the whole text.
QString fitField(QLineEdit *field, const QString &text, int rowWidth, int elideMargin = 170);
// Only the width part of the rule.
void fitFieldWidth(QLineEdit *field, int rowWidth);
// The field's text elided at the right to `width` pixels.
QString elided(const QLineEdit *field, const QString &text, int width);

// The record's display name, or its serial when the name is empty.
QString recordName(const QVDevice *record);
// Writes a new display name into the record: whole UTF-8 characters up to 95 bytes.
void writeRecordName(QVDevice *record, const QString &name);
// Writes "connecting" into the record's status text, under the platform's device-list lock so
// the platform's own status updates never interleave with it.
void markConnecting(QVDevice *record);
// Fills an empty status text with "connecting" (same lock); true when it wrote.
bool markConnectingWhenEmpty(QVDevice *record);

// True when `record` is a record the platform lists now: a present device of one of the 13
// lists, or a channel record of a listed NVR's channel table. Ids from outside (drag payloads)
// are checked with it before they are used as records.
bool isListedRecord(const QVDevice *record);

// The channel record of an NVR's table, looked up by the NVR's serial and the channel number;
// null when the platform lists no such channel.
QVChannelRecord *channelRecord(const char *nvrSerial, int channel);

// Where a cloud row's style sheet lives: on the row itself (a row on its own), or once on the tree
// that holds it (rows of a device tree; a sheet per row would be parsed and kept per row).
enum class RowSheet { Own, Tree };

// The rows' sheets ("./qss/IOTNvrItem.qss", "./qss/IotItem.qss", "./qss/iotItem_nvr.qss"),
// each scoped to the rows it belongs to, for the tree to carry after its own sheet. Within
// a row a row sheet's rule beats the tree's own rules and an NVR row's rule, as the row's
// own sheet did.
QString treeRowSheets();
// Marks a row built for the tree's sheet: `kind` is "nvr", "camera" or "channel".
void markTreeRow(QWidget *row, const char *kind);
// A sheet's rules, each selector limited to `row` (a type selector with the row's mark) and
// the widgets below it; the row itself stays matched as before.
QString scopedSheet(const QString &sheet, const QString &row, const QString &mark);

// A resource or file picture scaled to `size` (aspect ratio ignored), decoded and scaled once
// and shared by every row that shows it.
QPixmap scaledPicture(const QString &path, const QSize &size);

// A picture file as QIcon(path).pixmap(size) shows it (scaled down smoothly to fit, never up),
// read afresh and without leaving a copy in the global pixmap cache.
QPixmap filePicture(const QString &path, const QSize &size);

// One icon per resource picture for every row (copies share the decoded pictures).
QIcon sharedIcon(const QString &resource);
// A resource picture as QIcon::pixmap(size) gives it, made once and shared.
QPixmap sharedIconPixmap(const QString &resource, const QSize &size);

// The name field of a row and the whole name behind its elided text.
class NameField
{
public:
    void attach(QLineEdit *field) { m_field = field; }
    QLineEdit *field() const { return m_field; }
    QString full() const { return m_full; }
    // Shows `text` fitted to the row (the fit rule above) and keeps it as the whole name.
    void show(const QString &text, int rowWidth);
    // A rename announced for the row's device: the same fit, elided to rowWidth - elideMargin.
    void showRenamed(const QString &name, int rowWidth, int elideMargin);
    // Return, Enter or focus loss in an empty field bring the whole name back; a resize of the
    // row refits the field. The event goes on either way.
    void filterEvent(QObject *watched, QEvent *event, bool rowResize, int rowWidth);

private:
    QLineEdit *m_field = nullptr;
    QString m_full;
};

// A fixed-size picture in a row's layout, drawn by the widget that holds the layout instead of
// by a label of its own: it takes the place, alignment and drawing a fixed-size QLabel would
// (a row of a big tree saves a widget for each). Hidden, it takes no room, as a hidden label.
class PictureSlot : public QLayoutItem
{
public:
    PictureSlot(QWidget *host, const QSize &size, Qt::Alignment alignment = {});

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return !m_shown; }
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return m_rect; }

    QSize size() const { return m_size; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);
    // Draws the picture as a label does: at its own size, left and vertically centred, clipped.
    void paint(QPainter *painter) const;

private:
    QWidget *m_host;
    QSize m_size;
    QRect m_rect;
    QPixmap m_pixmap;
    bool m_shown = true;
};

// A plain widget that draws the picture slots of its layout after its own background.
class SlotHost : public QWidget
{
public:
    using QWidget::QWidget;
    void addSlot(PictureSlot *slot) { m_slots.append(slot); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PictureSlot *> m_slots;
};

// The busy spinner of a row: the picture turned 9 degrees further every 25 ms while the spinner
// is shown, drawn only while some of it is in sight. The 40 turned pictures are made once and
// shared; one clock drives every spinner.
class Spinner : public QObject
{
public:
    Spinner(QLabel *label, QObject *owner);
    ~Spinner() override;
    bool isTurning() const;
    double angle() const { return m_angle; }
    void step();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
    QPixmap m_picture;
    double m_angle = 0;
};

} // namespace cloudrows
