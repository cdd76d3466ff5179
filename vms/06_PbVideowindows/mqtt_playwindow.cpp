/*
 * Defines the page's members with bodies that do no work of their own. The constructor only passes
 * the parent to QWidget, and most handlers return at once. changeTime and backToPbpage only emit
 * their signals. getWidgetHeight reports the video area's height, and the event filter hands every
 * event to QWidget.
 */
#include "mqtt_playwindow.h"

MqttPlayWindow::MqttPlayWindow(QWidget *parent) : QWidget(parent) {}
MqttPlayWindow::~MqttPlayWindow() = default;

void MqttPlayWindow::playVideo(char *, QString, QString, QString, int) {}
void MqttPlayWindow::playVideo(char *, QString, QString, QString) {}
void MqttPlayWindow::setMultiFlag(bool, int, QVDevice *) {}
void MqttPlayWindow::changeTime(QDate time) { emit changetime(time); }
void MqttPlayWindow::stopVideoPlay() {}
// With no video area built, this gives the page's own height.
int MqttPlayWindow::getWidgetHeight() { return videoArea ? videoArea->height() : height(); }
void MqttPlayWindow::setMaxPlay() {}
void MqttPlayWindow::backToPbpage() { emit backToPbpageSignal(); }
void MqttPlayWindow::setPlayerPause() {}
void MqttPlayWindow::showAudioSlider() {}
void MqttPlayWindow::showCustomCalender() {}
void MqttPlayWindow::changeVolumeValue(int) {}
void MqttPlayWindow::videoSeek(int) {}
void MqttPlayWindow::selectDetectDate(QDate const &) {}
void MqttPlayWindow::showPlayImage() {}
void MqttPlayWindow::changeVolumeIcon(int) {}
void MqttPlayWindow::videoPlayEnd_cb_void(int) {}
void MqttPlayWindow::getVideoPosition_cb_void(double) {}
void MqttPlayWindow::getVideoMediaInfo_cb_void(double) {}
void MqttPlayWindow::videoPlayEnd_cb(int) {}
void MqttPlayWindow::getVideoPosition_cb(double) {}
void MqttPlayWindow::getVideoMediaInfo_cb(int, int, double, double) {}
void MqttPlayWindow::videoRender_cb(int) {}
void MqttPlayWindow::initCallback() {}
// Every event goes to QWidget's filter, which filters nothing out.
bool MqttPlayWindow::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void MqttPlayWindow::buildForm() {}
void MqttPlayWindow::buildOwned() {}
void MqttPlayWindow::connectAll() {}
void MqttPlayWindow::restartClip() {}
void MqttPlayWindow::placeInset() {}
// Returning false leaves every event to the normal handling.
bool MqttPlayWindow::sliderDrag(QObject *, QEvent *) { return false; }
