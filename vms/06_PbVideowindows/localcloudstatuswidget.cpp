/*
 * Builds a bar, fixed at 36 pixels high, holding two checkable buttons, local and cloud, inside an
 * inner widget. A click on either becomes localCloudStatusChangeSignal carrying the button's group
 * id: 1 for local, 0 for cloud. setLocalCloudStatus sets both check states from code, and
 * adjustSizeWgt gives both buttons the wider one's width. setVisible resizes the bar before it is
 * shown.
 */
#include "06_PbVideowindows/localcloudstatuswidget.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

localCloudStatusWidget::localCloudStatusWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("localCloudStatusWidget"));
    resize(415, 36);
    setMinimumHeight(36);
    setMaximumHeight(36);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("localCloudStatusWidget1"));
    outer->addWidget(inner);
    auto *row = new QHBoxLayout(inner);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(4);
    row->setContentsMargins(4, 4, 4, 4);
    localBtn = new QPushButton(tr("本地回放"), inner);
    localBtn->setObjectName(QStringLiteral("localBtn"));
    cloudBtn = new QPushButton(tr("云回放"), inner);
    cloudBtn->setObjectName(QStringLiteral("cloudBtn"));
    for (QPushButton *b : {localBtn, cloudBtn}) {
        b->setFixedHeight(28);
        b->setCheckable(true);
        row->addWidget(b);
    }
    // Part of its tile, not a window of its own: it moves, hides and stacks with the tile, so it
    // never floats over another page or a dialog. It never takes the keyboard focus.
    overlaykit::makeTileOverlay(this);
    initUI();
    setStyleSheet(QssManager().mergeQssFiles(QStringLiteral("./qss/localCloudStatusWgt.qss")));
}

localCloudStatusWidget::~localCloudStatusWidget() = default;

void localCloudStatusWidget::initUI()
{
    const QFont font = velkor::appFont(14);
    localBtn->setFont(font);
    cloudBtn->setFont(font);
    // A QButtonGroup is exclusive by default, so a click leaves only the clicked button checked.
    group = new QButtonGroup(this);
    // These ids are the values that localCloudStatusChangeSignal carries.
    group->addButton(localBtn, 1);
    group->addButton(cloudBtn, 0);
    connect(group, &QButtonGroup::idClicked, this, &localCloudStatusWidget::onBtnFunc);
}

void localCloudStatusWidget::setLocalCloudStatus(bool local)
{
    localBtn->setChecked(local);
    cloudBtn->setChecked(!local);
}

void localCloudStatusWidget::adjustSizeWgt()
{
    localBtn->adjustSize();
    cloudBtn->adjustSize();
    // Button widths of 80 and 96, for example, leave both buttons 96 wide.
    if (localBtn->width() <= cloudBtn->width())
        localBtn->setFixedWidth(cloudBtn->width());
    else
        cloudBtn->setFixedWidth(localBtn->width());
    adjustSize();
}

void localCloudStatusWidget::setVisible(bool visible)
{
    // Resized before it is shown, so the bar fits the buttons' current text and font.
    if (visible)
        adjustSize();
    QWidget::setVisible(visible);
}

void localCloudStatusWidget::onBtnFunc(int id)
{
    emit localCloudStatusChangeSignal(id);
}
