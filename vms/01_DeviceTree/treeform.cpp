/*
 * Builds a device tree's widgets into a TreeForm: a fixed-width panel with a header label, and a
 * stacked widget whose first page holds a search bar over a scroll area and whose second page
 * holds the alarm panel. The scroll layout starts with the bind hint and ends with a spacer, and
 * the cloud and LAN row lists are created on it, so rows land between the two. applySearch and
 * clearSearch act on a built form: the typed text filters both row lists, each with its own
 * visibility flag.
 */
#include "01_DeviceTree/treeform.h"

#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/lanrowlist.h"
#include "01_DeviceTree/yunbind.h"
#include "02_PbDeviceTree/pbdetectpage.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

TreeForm buildTreeForm(QWidget *tree, const TreeFormNames &names, bool liveTree, const QString &sheet)
{
    TreeForm f;
    // The width is pinned at 338; only the height comes from the names.
    tree->resize(338, names.height);
    tree->setMinimumWidth(338);
    tree->setMaximumWidth(338);
    tree->setWindowTitle("Velkor");

    auto *outer = new QVBoxLayout(tree);
    outer->setObjectName("verticalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);

    // The header has no layout, so the device label is placed by fixed geometry at 32,17.
    f.header = new QWidget(tree);
    f.header->setObjectName(names.header);
    f.header->setAttribute(Qt::WA_StyledBackground);
    f.header->setFixedHeight(70);
    outer->addWidget(f.header);
    f.devicesBtn = new QLabel(f.header);
    f.devicesBtn->setObjectName("devicesBtn");
    f.devicesBtn->setGeometry(32, 17, 200, 34);
    f.devicesBtn->setFixedSize(200, 34);
    f.devicesBtn->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    f.devicesBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // Page 0 is the device page and page 1 the detect page; page 0 is made current below.
    f.stackedWidget = new QStackedWidget(tree);
    f.stackedWidget->setObjectName("stackedWidget");
    outer->addWidget(f.stackedWidget);

    f.devicePage = new QWidget;
    f.devicePage->setObjectName("devicePage");
    auto *pageLayout = new QVBoxLayout(f.devicePage);
    pageLayout->setObjectName("verticalLayout_2");
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    f.searchBar = new QWidget(f.devicePage);
    f.searchBar->setObjectName(names.searchBar);
    f.searchBar->setAttribute(Qt::WA_StyledBackground);
    f.searchBar->setFixedHeight(42);
    auto *barLayout = new QHBoxLayout(f.searchBar);
    barLayout->setObjectName("horizontalLayout");
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(10, 0, 10, 0);
    f.searchBox = new QWidget(f.searchBar);
    f.searchBox->setObjectName(names.searchBox);
    f.searchBox->setAttribute(Qt::WA_StyledBackground);
    barLayout->addWidget(f.searchBox);
    auto *boxLayout = new QHBoxLayout(f.searchBox);
    boxLayout->setObjectName(names.searchLayout);
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(14, 0, 8, 0);
    f.lineEdit = new QLineEdit(f.searchBox);
    f.lineEdit->setObjectName("lineEdit");
    f.lineEdit->setMinimumHeight(42);
    boxLayout->addWidget(f.lineEdit);
    f.clearButton = new QPushButton(f.searchBox);
    f.clearButton->setObjectName("deletaLineEditTextBtn");
    f.clearButton->setFixedSize(24, 24);
    f.clearButton->setCursor(Qt::PointingHandCursor);
    f.clearButton->setFlat(true);
    boxLayout->addWidget(f.clearButton);
    pageLayout->addWidget(f.searchBar);

    f.scrollArea = new QScrollArea(f.devicePage);
    f.scrollArea->setObjectName("scrollArea");
    f.scrollArea->setWidgetResizable(true);
    // The contents widget has no parent here; setWidget below hands it to the scroll area.
    f.contents = new QWidget;
    f.contents->setObjectName("scrollAreaWidgetContents");
    f.contents->setAttribute(Qt::WA_StyledBackground);
    f.scrollAreaLayout = new QVBoxLayout(f.contents);
    f.scrollAreaLayout->setObjectName("scrollAreaLayout");
    f.scrollAreaLayout->setSpacing(10);
    f.scrollAreaLayout->setContentsMargins(10, 13, 10, 10);
    // The spacer stays the layout's last item; LanRowList::place inserts rows above it.
    f.spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    f.scrollAreaLayout->addItem(f.spacer);
    f.scrollArea->setWidget(f.contents);
    pageLayout->addWidget(f.scrollArea);
    f.stackedWidget->addWidget(f.devicePage);

    f.detectPage = new QWidget;
    f.detectPage->setObjectName("detectPage");
    auto *detectLayout = new QVBoxLayout(f.detectPage);
    detectLayout->setObjectName("verticalLayout_5");
    detectLayout->setSpacing(0);
    detectLayout->setContentsMargins(0, 0, 0, 0);
    // The tree's alarm events panel: a tool window of its own, owned here, shown by no one yet.
    f.detectPanel = new pbDetectPage(f.detectPage);
    f.detectPanel->setObjectName("widget_3");
    f.detectPanel->hide();
    f.stackedWidget->addWidget(f.detectPage);
    f.stackedWidget->setCurrentIndex(0);

    f.searchBar->hide();
    f.hint = new YunBind(tree);
    f.hint->hide();
    // Index 0 puts the hidden hint above the spacer and ahead of any row.
    f.scrollAreaLayout->insertWidget(0, f.hint);
    f.clearButton->setIcon(QIcon(":/image/lineedit_text_delete.png"));
    f.clearButton->setIconSize(QSize(24, 24));
    f.clearButton->setVisible(false);
    f.scrollArea->setFrameShape(QFrame::NoFrame);
    f.devicesBtn->setWordWrap(true);

    // Both lists share the scroll layout; the cloud list also gets the hint, the spacer and the
    // tree kind.
    f.rows = new CloudRowList(f.scrollAreaLayout, f.hint, f.spacer, liveTree, tree);
    f.lanRows = new LanRowList(f.scrollAreaLayout, tree);
    // The tree's sheet, then its cloud rows' sheets, once for every row.
    tree->setStyleSheet(velkor::joinStyleSheets({sheet}) + cloudrows::treeRowSheets());
    return f;
}

void applySearch(const TreeForm &form, bool cloudShown, bool lanShown)
{
    const QString text = form.lineEdit->text();
    qDebug() << "searchItem" << text;
    // The clear button is visible only while there is text to clear.
    form.clearButton->setVisible(!text.isEmpty());
    // The same text goes to both lists; the LAN list hides rows that do not match and shows
    // matches again only when lanShown is set.
    form.rows->filter(text, cloudShown);
    form.lanRows->filter(text, lanShown);
}

void clearSearch(const TreeForm &form)
{
    // Emptying the field and refocusing it lets a new search be typed at once; the clear button's
    // visibility changes only when applySearch runs.
    form.lineEdit->setText(QString());
    form.lineEdit->setFocus(Qt::OtherFocusReason);
}
