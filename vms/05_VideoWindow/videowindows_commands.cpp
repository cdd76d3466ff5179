// The per-tile commands the control bars reach (picture and stream, talk and microphone,
// snapshots and recordings) and the speaker slider. They arrive with the tile number of the bar
// that was pressed; until the commands are built they only note the call.
#include "videowindows.h"

#include <QDebug>

void videowindows::videoWindowCameraReversed(int index) { qDebug() << "videoWindowCameraReversed" << index; }
void videowindows::videoWindowDayNightMode(int index) { qDebug() << "videoWindowDayNightMode" << index; }
void videowindows::videoWindowDefinition(int index) { qDebug() << "videoWindowDefinition" << index; }
void videowindows::videoWindowZoom(int index) { qDebug() << "videoWindowZoom" << index; }
void videowindows::videoWindowMiccing(int index) { qDebug() << "videoWindowMiccing" << index; }
void videowindows::videoWindowTalking(int index) { qDebug() << "videoWindowTalking" << index; }
void videowindows::videoWindowPhotoing(int index) { qDebug() << "videoWindowPhotoing" << index; }
void videowindows::videoWindowRecording(int index) { qDebug() << "videoWindowRecording" << index; }
void videowindows::videoWindowAovMode(int index) { qDebug() << "videoWindowAovMode" << index; }
void videowindows::snapShotSuccess(int ret) { qDebug() << "snapShotSuccess" << ret; }
void videowindows::recSuccess(int ret) { qDebug() << "recSuccess" << ret; }
void videowindows::displayAudioSlider() { qDebug() << "displayAudioSlider"; }
