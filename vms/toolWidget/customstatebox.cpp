/*
 * Shows a camera tile's humidity and temperature as two icon and value pairs, followed by a close
 * button. setDisplayMode asks the HTTP interface whether the bound player's serial has each
 * sensor. If either sensor exists, it runs one poll at once and then starts a 10-second timer.
 * Each poll sends an IoT config request, and its callback passes the answer to takeAnswer.
 * takeAnswer emits humidityChanged and temperatureChanged, which are connected to this object's
 * own slots that set the label texts and visibility. Hiding the box stops the timer, so polling
 * resumes only when setDisplayMode runs again.
 */
#include "customstatebox.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/widgetsheets.h"
#include "windoweventmanager.h"

#include "qvplayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {
// These two ids are sent together as the id list of every poll request.
const int kHumidityPoint = 2294769;
const int kTemperaturePoint = 2294768;

// A missing entry reads as an empty text.
QString entry(const QVMap &map, const char *key)
{
    auto it = map.find(key);
    // The length is passed explicitly, so the stored bytes need not end in a null.
    return it == map.end() ? QString() : QString::fromUtf8(it->second.data(), int(it->second.size()));
}

const char *serialOf(const QVPlayer *player)
{
    // Without a player, the sensor checks get an empty serial instead of a null pointer.
    return player ? player->mdevice.snNum : "";
}
} // namespace

CustomStateBox::CustomStateBox(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomStateBox"));
    resize(211, 43);
    setMaximumWidth(211);
    setWindowTitle(QStringLiteral("Velkor"));
    setLayoutDirection(Qt::LeftToRight);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 3, 0);
    // Each label is 28 high and is added in call order, so the row reads humidity icon, humidity
    // value, temperature icon, temperature value, then the close button.
    auto label = [this](const char *name, int w) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(w, 28);
        horizontalLayout->addWidget(l);
        return l;
    };
    humidity_icon_label = label("humidity_icon_label", 28);
    humidity_value_label = label("humidity_value_label", 50);
    temperature_icon_label = label("temperature_icon_label", 28);
    temperature_value_label = label("temperature_value_label", 60);
    close_pushbutton = overlaykit::iconButton(this, "close_pushbutton", QStringLiteral(":/image/delete.png"), QSize(28, 28), false);
    close_pushbutton->setFixedSize(42, 42);
    close_pushbutton->setLayoutDirection(Qt::RightToLeft);
    close_pushbutton->setFlat(false);
    close_pushbutton->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
    horizontalLayout->addWidget(close_pushbutton);

    overlaykit::makeTileOverlay(this);
    setAttribute(Qt::WA_TranslucentBackground);
    horizontalLayout->setAlignment(Qt::AlignRight);
    humidity_icon_label->setPixmap(QPixmap(QStringLiteral(":/image-velkor/humidity.png")).scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    temperature_icon_label->setPixmap(QPixmap(QStringLiteral(":/image-velkor/temperature.png")).scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The box only emits toClose; whoever owns the tile decides what closing means.
    connect(close_pushbutton, &QPushButton::clicked, this, &CustomStateBox::toClose);

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    // The timer is not started here; only setDisplayMode starts it, and only for a live detail
    // tile with a sensor.
    pollTimer->setInterval(10000);
    connect(pollTimer, &QTimer::timeout, this, &CustomStateBox::humidityOrTemperatureTimerout);
    // The texts go through public signals before reaching the labels, so any outside listener gets
    // exactly what the labels show.
    connect(this, &CustomStateBox::humidityChanged, this, &CustomStateBox::humidityChangedVoid);
    connect(this, &CustomStateBox::temperatureChanged, this, &CustomStateBox::temperatureChangedVoid);
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/CustomStateBox.qss")}));
}

CustomStateBox::~CustomStateBox() = default;

bool CustomStateBox::isPolling() const
{
    return pollTimer->isActive();
}

void CustomStateBox::setSensorsVisible(bool humidity, bool temperature)
{
    humidity_icon_label->setVisible(humidity);
    humidity_value_label->setVisible(humidity);
    temperature_icon_label->setVisible(temperature);
    temperature_value_label->setVisible(temperature);
}

void CustomStateBox::placeCloseButton()
{
    if (closeShown) {
        close_pushbutton->show();
        return;
    }
    // Keeping the size while hidden holds the button's slot in the layout, so hiding it does not
    // shift the sensor labels sideways.
    QSizePolicy keep = close_pushbutton->sizePolicy();
    if (!keep.retainSizeWhenHidden()) {
        keep.setRetainSizeWhenHidden(true);
        close_pushbutton->setSizePolicy(keep);
    }
    close_pushbutton->hide();
    closeShown = false;
}

void CustomStateBox::setDisplayMode(bool detail, bool live, QVPlayer *qvPlayer)
{
    player = qvPlayer;
    // Any other mode, or no player, hides all four labels and stops polling.
    if (live && detail && player) {
        QVHttpReq *http = getQVHttpReqInterface();
        const int t = http->check_is_temperature(serialOf(player));
        const int h = http->check_is_humidity(serialOf(player));
        // Polling starts only when the timer is idle, so repeated calls neither restart the
        // 10-second period nor send an extra request; the immediate poll fills the values without
        // waiting a full period.
        if (t || h) {
            if (!pollTimer->isActive()) {
                humidityOrTemperatureTimerout();
                pollTimer->start();
            }
            // Only the missing sensor's pair is hidden here; the present one is shown by its
            // answer slot once a non-empty value arrives.
            if (!t) {
                temperature_icon_label->hide();
                temperature_value_label->hide();
            }
            if (!h) {
                humidity_icon_label->hide();
                humidity_value_label->hide();
            }
        } else {
            setSensorsVisible(false, false);
        }
        // Straight to the button's final state: showing it first and hiding it again would
        // repaint the tile under the box on every call, and the tile calls this from its paint.
        placeCloseButton();
        return;
    }
    setSensorsVisible(false, false);
    pollTimer->stop();
    placeCloseButton();
}

void CustomStateBox::humidityOrTemperatureTimerout()
{
    // A tile without a device (or whose device went) has nothing to poll.
    if (!player || !player->mdevice.snNum[0]) {
        // Once stopped here, polling restarts only through setDisplayMode.
        pollTimer->stop();
        return;
    }
    // At most 31 characters, as the record fields hold.
    const char *from = player->nvrSnNum[0] ? player->nvrSnNum : player->mdevice.snNum;
    // strnlen stops at 31 characters, so even a source without a terminating null is read within
    // bounds.
    const std::string target(from, strnlen(from, 31));
    const int ids[2] = {kHumidityPoint, kTemperaturePoint};
    // If the box is destroyed before the answer arrives, the QPointer is null and the answer is
    // dropped.
    QPointer<CustomStateBox> self(this);
    getQVHttpReqInterface()->getIoTDeviceConfig(target.c_str(), ids, 2, 0, player->channel, [self](int code, QVMap map) {
        if (self)
            self->takeAnswer(code, map);
    });
}

QString CustomStateBox::temperatureText(const QString &milliCelsius, const char *countryCode)
{
    // For example, "23450" gives 23.45, shown as "23.5℃" for "CN" and as 23.45 * 9 / 5 + 32 =
    // 74.21, so "74.2℉", otherwise. Text that is not a number reads as 0. A null country code
    // gives Fahrenheit.
    const double celsius = milliCelsius.toInt() / 1000.0;
    if (countryCode && std::strcmp(countryCode, "CN") == 0)
        return QString::number(celsius, 'f', 1) + QStringLiteral("℃");
    return QString::number(celsius * 9 / 5 + 32, 'f', 1) + QStringLiteral("℉");
}

void CustomStateBox::takeAnswer(int code, const QVMap &answer)
{
    // Any other code leaves the labels as they were.
    if (code != 1001)
        return;
    // An empty humidity text is still emitted, and its slot then hides the humidity pair.
    emit humidityChanged(entry(answer, "1009"));
    const QString temperature = entry(answer, "1008");
    // An empty temperature is not converted, since 0 would read as "32.0℉"; it is passed on empty
    // so its pair is hidden.
    emit temperatureChanged(temperature.isEmpty()
                                ? QString()
                                : temperatureText(temperature, getQVHttpReqInterface()->countryCode));
}

void CustomStateBox::humidityChangedVoid(QString value)
{
    // The pair is shown only while the device still reports the sensor and the value is non-empty;
    // "45" becomes "45%".
    const bool show = getQVHttpReqInterface()->check_is_humidity(serialOf(player)) == 1 && !value.isEmpty();
    if (show)
        humidity_value_label->setText(value + QStringLiteral("%"));
    humidity_icon_label->setVisible(show);
    humidity_value_label->setVisible(show);
}

void CustomStateBox::temperatureChangedVoid(QString value)
{
    const bool show = getQVHttpReqInterface()->check_is_temperature(serialOf(player)) != 0 && !value.isEmpty();
    if (show)
        temperature_value_label->setText(value);
    temperature_icon_label->setVisible(show);
    temperature_value_label->setVisible(show);
}

void CustomStateBox::setShowState()
{
    // Recording that the button is shown makes later setDisplayMode calls keep it visible.
    closeShown = true;
    close_pushbutton->show();
}

void CustomStateBox::setHideState()
{
    // Same layout-keeping rule as placeCloseButton, so the sensor labels stay put when the button
    // goes.
    QSizePolicy keep = close_pushbutton->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    close_pushbutton->setSizePolicy(keep);
    closeShown = false;
    close_pushbutton->hide();
}

void CustomStateBox::enterEvent(QEvent *event)
{
    // Only entering shows the button; leaving does nothing here.
    closeShown = true;
    close_pushbutton->show();
    QWidget::enterEvent(event);
}

// The tile's own leave handling decides.
void CustomStateBox::leaveEvent(QEvent *) {}

void CustomStateBox::setVisible(bool visible)
{
    if (visible) {
        windowShow(this);
        QWidget::setVisible(true);
        return;
    }
    // A hidden overlay stops polling: the tile was closed or unbound, and it sets the display
    // mode again whenever it shows the overlay.
    if (pollTimer)
        pollTimer->stop();
    windowHide(this);
    // A child of the tile is cleared by the tile's own repaint; painting it at once here would
    // paint the tile from inside the tile's paint.
    if (isWindow()) {
        repaint();
        update();
    }
    QWidget::setVisible(false);
}

void CustomStateBox::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
