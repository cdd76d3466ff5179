#pragma once
// The one notice a run shows when the settings store kept a damaged file aside or cannot save.
#include "config/storeevents.h"

class CustomMessageDialog;
class QWidget;

namespace velkor {

// The notice's text in the current language.
QString storeNoticeText(StoreNotice kind);
// Opens the notice box (it deletes itself when closed); null for StoreNotice::None. With a
// parent window the box goes with it, and a modal parent does not block it.
CustomMessageDialog *showStoreNotice(StoreNotice kind, QWidget *parent = nullptr);

} // namespace velkor
