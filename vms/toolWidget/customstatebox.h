#pragma once
// The small window over a tile's top-right corner: humidity and temperature of a cloud camera
// that has the sensors, polled every 10 seconds, and a close button shown while the pointer is
// over the tile.
#include <QString>
#include <QWidget>

#include <map>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVPlayer;

class CustomStateBox : public QWidget
{
    Q_OBJECT
public:
    explicit CustomStateBox(QWidget *parent = nullptr);
    ~CustomStateBox() override;

    void setDisplayMode(bool detail, bool live, QVPlayer *player);
    void setShowState();
    void setHideState();
    void setPreviewState(int, int, int, int) {}
    void setPlaybackState(QString) {}
    void setVisible(bool visible) override;

    // The texts of an answer: humidity as received; temperature (thousandths of a degree Celsius)
    // in Celsius for an account of country "CN", else in Fahrenheit, one decimal.
    static QString temperatureText(const QString &milliCelsius, const char *countryCode);

    bool isPolling() const;
    // Handles one answer of the poll; only code 1001 counts.
    void takeAnswer(int code, const std::map<std::string, std::string> &answer);

signals:
    void toClose();
    void humidityChanged(QString value);
    void temperatureChanged(QString value);

public slots:
    void humidityOrTemperatureTimerout();
    void humidityChangedVoid(QString value);
    void temperatureChangedVoid(QString value);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setSensorsVisible(bool humidity, bool temperature);
    void placeCloseButton();

    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *humidity_icon_label = nullptr;
    QLabel *humidity_value_label = nullptr;
    QLabel *temperature_icon_label = nullptr;
    QLabel *temperature_value_label = nullptr;
    QPushButton *close_pushbutton = nullptr;
    QTimer *pollTimer = nullptr;
    QVPlayer *player = nullptr;
    bool closeShown = false;
};
