#include "overlaykit.h"

#include "toolWidget/qssmanager.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace overlaykit {

const char kIconButtonSheet[] =
    "QPushButton:hover{background-color:rgba(127, 125, 127, 0.2);}\n"
    "QPushButton{border-style:none;color:white;background:transparent;border-width:0px;}";

void makeFloating(QWidget *widget)
{
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
}

QString readSheet(const QString &path)
{
    return QssManager().mergeQssFiles(path);
}

void setButtonIcon(QAbstractButton *button, const QString &icon)
{
    button->setIcon(QIcon(icon));
    button->setProperty("iconPath", icon);
}

QPushButton *iconButton(QWidget *parent, const char *objectName, const QString &icon, QSize size,
                        bool pointingHand)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedSize(size);
    button->setIconSize(size);
    button->setText(QString());
    setButtonIcon(button, icon);
    if (pointingHand)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

void holdToRepeat(QAbstractButton *button, QTimer *timer, const int *intervalMs,
                  const std::function<void()> &step, const std::function<void()> &release)
{
    QObject::connect(button, &QAbstractButton::pressed, timer, [timer, intervalMs, step] {
        step();
        timer->start(*intervalMs);
    });
    QObject::connect(button, &QAbstractButton::released, timer, [timer, release] {
        timer->stop();
        if (release)
            release();
    });
}

} // namespace overlaykit
