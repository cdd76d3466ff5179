// The download list's form: outer frame with its shadow, title and close button, the header
// row, the scrolling list and the footer with the open-folder button.
#include "06_PbVideowindows/playbackdownload.h"

#include "toolWidget/qssmanager.h"
#include "toolWidget/panelwindow.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel *placedLabel(QWidget *parent, const char *name, QRect geometry)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

} // namespace

void PlaybackDownload::buildForm()
{
    setObjectName(QStringLiteral("PlaybackDownload"));
    // 1326 by 766 is the outer frame's 1306 by 746 plus the 10-pixel margins on each side, which
    // is the room the shadow's 10-pixel blur round the outer frame needs; the outer frame in turn
    // is the inner 1300 by 740 plus 3 pixels a side.
    setFixedSize(1326, 766);
    // Qt::Window makes it a top-level window even when it has a parent, and it has no system
    // frame, so the mouse handlers do the moving.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // While it is shown, every other window of the application gets no input.
    setWindowModality(Qt::ApplicationModal);
    // Before the children exist, so that each is polished with these sheets even under a page
    // that carries a sheet of its own.
    QssManager().applyQssToWidgets({this}, {QStringLiteral("./qss/PlaybackDownload.qss"),
                                            QStringLiteral("./qss/setting.qss")});

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    outerFrame = new QWidget(this);
    outerFrame->setObjectName(QStringLiteral("PlaybackDownload_widget_4"));
    outerFrame->setFixedSize(1306, 746);
    outer->addWidget(outerFrame);
    auto *inner = new QHBoxLayout(outerFrame);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setContentsMargins(3, 3, 3, 3);
    inner->setSpacing(0);
    innerFrame = new QWidget(outerFrame);
    innerFrame->setObjectName(QStringLiteral("PlaybackDownload_widget"));
    innerFrame->setFixedSize(1300, 740);
    inner->addWidget(innerFrame);

    // Centred in the 1300-wide inner frame: 550 plus half of 200 is 650.
    title = placedLabel(innerFrame, "PlaybackDownload_label", QRect(550, 10, 200, 27));
    title->setAlignment(Qt::AlignCenter);
    closeBtn = new QPushButton(innerFrame);
    closeBtn->setObjectName(QStringLiteral("PlaybackDownload_pushButton"));
    closeBtn->setGeometry(1261, 11, 28, 28);
    closeBtn->setFlat(true);
    closeBtn->setIconSize(QSize(28, 28));
    // The button's own sheet supplies its image, apart from the qss files applied to the window.
    closeBtn->setStyleSheet(QStringLiteral("background-image: url(:/image/download_close.png);"));

    header = new QWidget(innerFrame);
    header->setObjectName(QStringLiteral("PlaybackDownload_widget_2"));
    // The header takes rows 50 to 96, the scroll area 98 to 679 and the footer 680 to 739, which
    // ends at the inner frame's 740.
    header->setGeometry(0, 50, 1300, 47);
    nameHeader = placedLabel(header, "PlaybackDownload_label_2", QRect(30, 11, 60, 27));
    startHeader = placedLabel(header, "PlaybackDownload_label_3", QRect(442, 11, 120, 27));
    endHeader = placedLabel(header, "PlaybackDownload_label_4", QRect(727, 11, 120, 27));
    progressHeader = placedLabel(header, "PlaybackDownload_label_7", QRect(970, 10, 200, 27));
    operationHeader = placedLabel(header, "PlaybackDownload_label_8", QRect(1200, 10, 100, 27));

    scrollArea = new QScrollArea(innerFrame);
    scrollArea->setObjectName(QStringLiteral("PlaybackDownload_scrollArea"));
    scrollArea->setGeometry(0, 98, 1300, 582);
    // The contents widget follows the scroll area's size until the rows need more height, and then
    // the area scrolls.
    scrollArea->setWidgetResizable(true);
    // No parent here; setWidget below gives it to the scroll area.
    contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 1298, 580);
    listLayout = new QVBoxLayout(contents);
    listLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // The expanding spacer stays the layout's last item and pushes the rows to the top;
    // getCurrVideoCount counts it too.
    listLayout->addItem(new QSpacerItem(20, 577, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(contents);

    footer = new QWidget(innerFrame);
    footer->setObjectName(QStringLiteral("PlaybackDownload_widget_3"));
    footer->setGeometry(0, 680, 1300, 60);
    openBtn = new QPushButton(footer);
    openBtn->setObjectName(QStringLiteral("PlaybackDownload_pushButton_2"));
    // Right-aligned like the close button: 1040 plus 250 ends at 1290, 10 pixels in from the edge.
    openBtn->setGeometry(1040, 10, 250, 42);
}

void PlaybackDownload::initUi()
{
    // The texts are set here and not in buildForm, through tr, so they go through the translation
    // lookup.
    title->setText(tr("下载"));
    nameHeader->setText(tr("名称"));
    startHeader->setText(tr("开始"));
    endHeader->setText(tr("结束"));
    progressHeader->setText(tr("下载进度"));
    operationHeader->setText(tr("操作"));
    openBtn->setText(tr("打开下载文件夹"));
    // Closing only hides the window through closeDownloadWidget; the window and its unfinished
    // rows stay.
    connect(closeBtn, &QPushButton::clicked, this, &PlaybackDownload::closeDownloadWidget);
    connect(openBtn, &QPushButton::clicked, this, &PlaybackDownload::openDownLoadDir);
    shadow = new QGraphicsDropShadowEffect(this);
    // Zero offset with a 10-pixel blur gives an even glow on all four sides, at about half opacity
    // from alpha 127.
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(38, 78, 119, 127));
    shadow->setBlurRadius(10);
    outerFrame->setGraphicsEffect(shadow);
    velkor::setPanelWindow(this, outerFrame);
}
