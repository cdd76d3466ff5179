/*
 * Builds the sound page's widgets by hand, in the shape of generated form code. setupUi creates
 * each widget as a child of the page, names it, gives it an absolute position and then calls
 * retranslateUi. retranslateUi sets the window title and the close button's shortcut and clears
 * every label, so the visible texts come from VoiceInfo::initLabels afterwards. The object names
 * set here are the ones the page's style sheets and the VoiceInfo class rely on.
 */
#include "voiceinfo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace {

// The widget belongs to parent, which deletes it. The name is taken as Latin-1 text.
template <class T>
T *placed(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *t = new T(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(x, y, w, h);
    return t;
}

} // namespace

namespace Ui {

void VoiceInfo::setupUi(QWidget *w)
{
    // A name the caller already gave is kept, and only an unnamed widget becomes "VoiceInfo".
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("VoiceInfo"));
    w->resize(650, 876);
    w->setMinimumSize(650, 700);
    w->setMaximumSize(650, 876);
    w->setToolTip(QString());
    VoiceInfo_pushButton = placed<QPushButton>(w, "VoiceInfo_pushButton", 595, 26, 30, 30);
    VoiceInfo_pushButton->setFixedSize(30, 30);
    VoiceInfo_pushButton->setFlat(true);
    VoiceInfo_pushButton->setStyleSheet(QString());
    VoiceInfo_pushButton->setIcon(QIcon(QStringLiteral(":/image/camera_setting_close.png")));
    VoiceInfo_pushButton->setIconSize(QSize(24, 24));
    VoiceInfo_label = placed<QLabel>(w, "VoiceInfo_label", 40, 46, 300, 33);
    VoiceInfo_label->setMinimumWidth(96);
    VoiceInfo_label->setMaximumWidth(300);
    VoiceInfo_label_4 = placed<QLabel>(w, "VoiceInfo_label_4", 40, 100, 400, 20);
    VoiceInfo_label_2 = placed<QLabel>(w, "VoiceInfo_label_2", 40, 130, 400, 20);
    VoiceInfo_comboBox = placed<QComboBox>(w, "VoiceInfo_comboBox", 40, 160, 500, 30);
    VoiceInfo_label_3 = placed<QLabel>(w, "VoiceInfo_label_3", 40, 190, 400, 20);
    VoiceInfo_comboBox_2 = placed<QComboBox>(w, "VoiceInfo_comboBox_2", 40, 220, 500, 30);
    // This must follow the creation of every widget, because retranslateUi uses all of them
    // without null checks.
    retranslateUi(w);
    QMetaObject::connectSlotsByName(w);
}

void VoiceInfo::retranslateUi(QWidget *w)
{
    w->setWindowTitle(QStringLiteral("Velkor"));
    VoiceInfo_pushButton->setText(QString());
    VoiceInfo_pushButton->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    for (QLabel *label : {VoiceInfo_label, VoiceInfo_label_4, VoiceInfo_label_2, VoiceInfo_label_3})
        label->setText(QString());
}

} // namespace Ui
