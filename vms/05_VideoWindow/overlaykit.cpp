/*
 * Helpers every tile overlay uses to set its widget kind and to build its icon buttons and button
 * bars, plus the press-and-hold wiring of the pads. Each button made here records its icon path in
 * a property, and setButtonIcon keeps that property in step with the shown icon.
 */
#include "overlaykit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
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
    // A frameless tool window that does not take the focus when shown.
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
}

void makeTileOverlay(QWidget *widget)
{
    // Back to a plain child widget, so it clips to and moves with its parent.
    widget->setWindowFlags(Qt::Widget);
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->setFocusPolicy(Qt::NoFocus);
    // Only children that exist now are changed, so callers run this after building their form.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
}

void showOverlay(QWidget *widget)
{
    const bool wasHidden = widget->isHidden();
    widget->show();
    // Raising on every call would reorder siblings and repaint, so only a newly shown overlay is
    // brought to the top.
    if (wasHidden)
        widget->raise();
}

void setButtonIcon(QAbstractButton *button, const QString &icon)
{
    button->setIcon(QIcon(icon));
    // Stored beside the icon so the current state can be read back from the button.
    button->setProperty("iconPath", icon);
}

QPushButton *iconButton(QWidget *parent, const char *objectName, const QString &icon, QSize size,
                        bool pointingHand)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedSize(size);
    // The icon size equals the button size, so the icon fills the button.
    button->setIconSize(size);
    button->setText(QString());
    setButtonIcon(button, icon);
    if (pointingHand)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

QHBoxLayout *buildButtonBar(QWidget *bar, const char *objectName, int initialWidth)
{
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->resize(initialWidth, 50);
    bar->setMinimumSize(0, 50);
    bar->setMaximumSize(458, 50);
    bar->setLayoutDirection(Qt::LeftToRight);
    bar->setStyleSheet(QStringLiteral("QWidget{border-radius:8px}"));
    auto *outer = new QHBoxLayout(bar);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    // The owner sizes the bar to its visible buttons; the row must not hold it wider.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    // The bar holds one inner panel, and the returned row lives in that panel, so buttons added to
    // the row are children of the panel.
    auto *inner = new QWidget(bar);
    inner->setObjectName(QStringLiteral("widget"));
    outer->addWidget(inner);
    auto *row = new QHBoxLayout(inner);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(14);
    row->setContentsMargins(10, 0, 10, 0);
    return row;
}

QPushButton *rowButton(QHBoxLayout *row, const char *objectName, const char *icon)
{
    // The parent is the row's panel, the inner widget that buildButtonBar makes.
    QPushButton *b = iconButton(row->parentWidget(), objectName, QString::fromLatin1(icon), QSize(28, 28));
    b->setStyleSheet(QString::fromLatin1(kIconButtonSheet));
    row->addWidget(b);
    return b;
}

void holdToRepeat(QAbstractButton *button, QTimer *timer, const int *intervalMs,
                  const std::function<void()> &step, const std::function<void()> &release)
{
    // The step runs on the press itself, so a short click still moves once. The interval is read
    // through the pointer at each press, so a changed value applies from the next press. Both
    // connections use the timer as their context and end when the timer is destroyed.
    QObject::connect(button, &QAbstractButton::pressed, timer, [timer, intervalMs, step] {
        step();
        timer->start(*intervalMs);
    });
    QObject::connect(button, &QAbstractButton::released, timer, [timer, release] {
        timer->stop();
        // An empty release function is skipped.
        if (release)
            release();
    });
}

} // namespace overlaykit
