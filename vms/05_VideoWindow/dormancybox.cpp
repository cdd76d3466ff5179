/*
 * Builds the sleep panel of a tile: a time label, a separator image and a wake button whose click
 * is passed on as wakeUpSignal. The label's width follows its text, and the box's width follows
 * the label, so longer times widen the panel. setDormancyTime() counts dormancySeconds up by one,
 * setDormancyTime(int) shows a given count, and initDormancyTime resets only the shown text.
 */
#include "dormancybox.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/widgetsheets.h"
#include "windoweventmanager.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>

DormancyBox::DormancyBox(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("DormancyBox"));
    resize(109, 50);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setMinimumSize(10, 50);
    setMaximumSize(458, 50);
    setMouseTracking(false);
    setWindowTitle(QStringLiteral("Velkor"));
    setFlat(false);
    setCheckable(false);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(5);
    horizontalLayout->setContentsMargins(5, 0, 5, 0);
    label_3 = new QLabel(this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setMinimumSize(83, 25);
    label_3->setMaximumSize(83, 25);
    QFont formFont(QStringLiteral("微软雅黑"));
    formFont.setPointSize(16);
    formFont.setWeight(QFont::Normal);
    label_3->setFont(formFont);
    label_3->setTextFormat(Qt::PlainText);
    //~ verbatim a time
    label_3->setText(tr("00:00"));
    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setFixedSize(9, 28);
    label_2->setPixmap(QPixmap(QStringLiteral(":/image/split_line.png")));
    pushButton_11 = overlaykit::iconButton(this, "pushButton_11", QStringLiteral(":/image/wake.png"), QSize(28, 28), false);
    pushButton_11->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
    horizontalLayout->addWidget(label_3);
    horizontalLayout->addWidget(label_2);
    horizontalLayout->addWidget(pushButton_11);

    // Runs after the children exist, because only widgets present at this call lose the keyboard
    // focus.
    overlaykit::makeTileOverlay(this);
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/dormancybox.qss")}));

    // Replaces the font set while building the form; fitLabel measures with this one.
    label_3->setFont(velkor::appFont(16));
    label_3->adjustSize();
    label_3->setToolTip(tr("已休眠时间"));
    label_3->show();
    label_2->show();
    pushButton_11->show();

    // Signal to signal: the click reaches the tile as wakeUpSignal with no handling here.
    connect(pushButton_11, &QPushButton::clicked, this, &DormancyBox::wakeUpSignal);
}

DormancyBox::~DormancyBox() = default;

QString DormancyBox::timeText(int seconds)
{
    // Anything above 359999 s shows the cap, and negative counts show as zero.
    if (seconds > 359999)
        return QStringLiteral("99:59:59");
    const int t = seconds < 0 ? 0 : seconds;
    const QTime minutes(0, (t % 3600) / 60, t % 60);
    // Under an hour only minutes and seconds show: 59 gives "00:59". 3600 gives hours "1", padded
    // to "01:00:00". 36000 needs no pad and gives "10:00:00".
    if (t <= 3599)
        return minutes.toString(QStringLiteral("mm:ss"));
    const QString hours = QString::number(t / 3600);
    return (t < 36000 ? QStringLiteral("0") : QString()) + hours + minutes.toString(QStringLiteral(":mm:ss"));
}

QString DormancyBox::shownText() const
{
    return label_3->text();
}

void DormancyBox::fitLabel()
{
    // The width is the text's pixel advance plus the label's left and right margins, so the label
    // is exactly as wide as the time.
    const QMargins m = label_3->contentsMargins();
    label_3->setFixedWidth(QFontMetrics(label_3->font()).horizontalAdvance(label_3->text()) + m.left() + m.right());
}

void DormancyBox::initDormancyTime()
{
    // Resets only the text; dormancySeconds keeps its count, so the next setDormancyTime()
    // continues from it.
    label_3->setText(QStringLiteral("00:00"));
    fitLabel();
}

void DormancyBox::setDormancyTime()
{
    // The count advances before it is shown, so the first call after zero shows "00:01".
    ++dormancySeconds;
    setDormancyTime(dormancySeconds);
}

void DormancyBox::setDormancyTime(int seconds)
{
    label_3->setText(timeText(seconds));
    fitLabel();
    // The whole box is held 62 px wider than the label, so its width tracks the time text.
    setFixedWidth(label_3->width() + 62);
}

void DormancyBox::setDormancy(bool)
{
    // The argument is not read; the label is refitted 10 px wider than fitLabel makes it.
    const QMargins m = label_3->contentsMargins();
    label_3->setFixedWidth(QFontMetrics(label_3->font()).horizontalAdvance(label_3->text()) + m.left() + m.right() + 10);
}

void DormancyBox::setVisible(bool visible)
{
    // windowShow or windowHide gets the box before its visibility changes.
    if (visible)
        windowShow(this);
    else
        windowHide(this);
    QGroupBox::setVisible(visible);
}

void DormancyBox::showEvent(QShowEvent *event)
{
    // Marks the widget mapped before the base handler runs.
    setAttribute(Qt::WA_Mapped);
    QGroupBox::showEvent(event);
}
