// The about page's widgets.
#include "aboutinfo.h"

#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// Lays out a page 650 wide whose height may range from 700 to 876: a title row with the close
// button, then a 594-high scroll area whose content is fixed at 778 high, with both scroll bars
// off.
void AboutInfo::initForm()
{
    setObjectName("AboutInfo");
    setWindowTitle("Velkor");
    resize(650, 876);
    setMinimumHeight(700);
    setMaximumHeight(876);
    setFixedWidth(650);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(40, 20, 20, 10);
    m_title = new QLabel(tr("关于软件"), this);
    m_title->setObjectName("AboutInfo_label");
    m_title->setFont(velkor::appFont(24));
    m_close = new QPushButton(this);
    m_close->setObjectName("AboutInfo_pushButton");
    m_close->setFlat(true);
    m_close->setFixedSize(24, 24);
    m_close->setIcon(QIcon(":/image-velkor/white_close.png"));
    m_close->setIconSize(QSize(24, 24));
    //~ verbatim a key sequence
    m_close->setShortcut(QKeySequence(tr("Ctrl+S")));
    top->addWidget(m_title);
    top->addStretch();
    // AlignTop keeps the 24×24 close button at the top of the row rather than centred on the
    // taller title.
    top->addWidget(m_close, 0, Qt::AlignTop);
    outer->addLayout(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("AboutInfo_scrollArea");
    m_scroll->setFixedSize(650, 594);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setEnabled(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName("scrollAreaWidgetContents");
    content->setFixedHeight(778);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(40, 8, 0, 0);
    auto *panel = new QWidget(content);
    panel->setObjectName("AboutInfo_widget_9");
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(16);

    auto *versionRow = new QHBoxLayout;
    m_versionTitle = new QLabel(tr("版本："), panel);
    m_versionTitle->setObjectName("version_label");
    m_versionTitle->setFixedSize(80, 44);
    m_versionTitle->setFont(velkor::appFont(16));
    // The three numbers fill the pattern in order, so the label reads v2.0.8.
    m_version = new QLabel(QStringLiteral("v%1.%2.%3").arg(2).arg(0).arg(8), panel);
    m_version->setObjectName("ver_value_label");
    m_version->setFixedSize(400, 44);
    m_version->setFont(velkor::appFont(16));
    versionRow->addWidget(m_versionTitle);
    versionRow->addWidget(m_version);
    versionRow->addStretch();
    panelLayout->addLayout(versionRow);

    m_licence = new QPushButton(tr("开源软件许可证"), panel);
    m_licence->setObjectName("AboutInfo_pushButton_6");
    m_check = new QPushButton(tr("检查更新"), panel);
    m_check->setObjectName("AboutInfo_pushButton_7");
    for (QPushButton *b : {m_licence, m_check}) {
        b->setFixedHeight(34);
        b->setFont(velkor::appFont(16));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The minimum width is the text's advance plus 40, so each button widens with its
        // translated text while the fixed policy stops it from growing further.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 40);
        panelLayout->addWidget(b, 0, Qt::AlignLeft);
    }
    contentLayout->addWidget(panel);
    contentLayout->addStretch();
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);
    outer->addStretch();
}
