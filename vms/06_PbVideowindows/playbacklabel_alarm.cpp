// Alarm clips on the tile's alarm clip page.
#include "playbacklabel.h"

void PlayBackLabel::playVideo(char *, QString, QString, QString, int, int index) { videoIndex = index; }
void PlayBackLabel::setPlayerPlayStatus(bool) {}
void PlayBackLabel::videoSeek(double) {}
void PlayBackLabel::showAlarmImage() {}
void PlayBackLabel::initStdplayer() {}
void PlayBackLabel::unitStdplayer() {}
