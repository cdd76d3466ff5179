// Saving the alarm clip last played.
#include "playbacklabel.h"

void PlayBackLabel::downloadAlarmVideo() {}
void PlayBackLabel::downloadAlarmVideoFinish(int) {}
