/*
 * Builds the LAN NVR row: a header with a name field, a hidden rename button, a settings gear and
 * an expand button, over an online-state line. All of it sits in a vertical layout whose first
 * item is the header and whose later items are channel rows. The constructor finds the NVR in the
 * device registry, builds the widgets, fills in the name and state, then wires the clicks and
 * event filters and follows the NVR's connect-status signal.
 */
#include "01_DeviceTree/nvritem.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/lanrowlinks.h"
#include "05_VideoWindow/overlaykit.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/devicetotallist.h"
#include "camera/nvrdevice.h"
#include "toolWidget/labelwithicon.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char *const kUp = ":/image/up.png";

// Every header button is a 28 by 28 icon button made by the overlay kit.
QPushButton *iconButton(QWidget *parent, const char *name, const char *icon)
{
    return overlaykit::iconButton(parent, name, QString::fromLatin1(icon), QSize(28, 28), false);
}

} // namespace

NvrItem::NvrItem(qulonglong deviceId, QWidget *parent)
    : QWidget(parent)
    , m_deviceId(deviceId)
{
    // The id is the registry record's address; the row shows that record's NVR.
    for (const DeviceTotalList::RecordPtr &rec : DeviceTotalList::getInstance()->snapshot())
        if (rec->index() == deviceId && rec->dev_type == 0)
            m_nvr = rec->nvr_item;
    buildForm();
    setStyleSheet(velkor::joinStyleSheets({"./qss/NvrItem.qss"}));
    widgetInit();
    funcInit();
    if (m_nvr) {
        connect(m_nvr, SIGNAL(sendNvrConnectStatus(int)), this, SLOT(setConnectStatus(int)));
        const NV_ResponseUserinfo *users = m_nvr->getNvrUserInfo();
        // When the first user entry's fourth sysconfig value is zero, the settings link made later
        // reports that upgrading is not allowed.
        if (users->users[0].sysconfig[3] == 0)
            m_mayUpdate = false;
    }
}

NvrItem::~NvrItem()
{
    // Cuts the name field's signals to this row first, so they no longer reach it while the row's
    // children are destroyed.
    disconnect(m_nameLabel, nullptr, this, nullptr);
}

void NvrItem::buildForm()
{
    setObjectName("NvrItem");
    resize(413, 357);
    setMinimumWidth(150);
    setMaximumWidth(413);
    setWindowTitle("Velkor");
    setToolTip(QString());

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName("verticalLayout_4");
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(this);
    top->setObjectName("top_widget");
    top->setFixedHeight(100);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setObjectName("verticalLayout_2");
    topLayout->setSpacing(10);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *nvrWidget = new QWidget(top);
    nvrWidget->setObjectName("nvr_wdiget");
    nvrWidget->setMaximumHeight(100);
    auto *grid = new QGridLayout(nvrWidget);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(nvrWidget);
    m_layout->addWidget(top);
    m_layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_top2 = new QWidget(nvrWidget);
    m_top2->setObjectName("top_widget_2");
    m_top2->setAttribute(Qt::WA_StyledBackground);
    m_top2->setMinimumHeight(50);
    auto *header = new QHBoxLayout(m_top2);
    header->setObjectName("horizontalLayout_2");
    header->setSpacing(10);
    const int d = m_top2->style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    header->setContentsMargins(20, d, 20, 0);
    m_nameLabel = new QLineEdit(m_top2);
    m_nameLabel->setObjectName("nameLabel");
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(m_nameLabel);
    header->addItem(new QSpacerItem(20, 27, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_renameBtn = iconButton(m_top2, "renameBtn", ":/image/qline_write.png");
    header->addWidget(m_renameBtn);
    m_funcButton0 = iconButton(m_top2, "funcButton0", ":/image/camera_add.png");
    header->addWidget(m_funcButton0);
    m_funcButton1 = iconButton(m_top2, "funcButton1", ":/image/setting.png");
    header->addWidget(m_funcButton1);
    // The header and the state line sit in grid rows 2 and 3; rows 0 and 1 stay empty.
    grid->addWidget(m_top2, 2, 0, 1, 1);

    auto *w2 = new QWidget(nvrWidget);
    w2->setObjectName("widget2");
    w2->setAttribute(Qt::WA_StyledBackground);
    auto *state = new QHBoxLayout(w2);
    state->setObjectName("horizontalLayout_3");
    state->setContentsMargins(20, 0, 20, 7);
    m_stateLabel = new LabelWithIcon(w2, "text", QString());
    m_stateLabel->setObjectName("stateLabelView");
    state->addWidget(m_stateLabel);
    state->addItem(new QSpacerItem(293, 43, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_displayButton = iconButton(w2, "displayButton", kUp);
    // Matches the initial expanded state of 1, which toggleExpand flips.
    m_displayIcon = kUp;
    state->addWidget(m_displayButton);
    grid->addWidget(w2, 3, 0, 1, 1);
}

void NvrItem::widgetInit()
{
    m_nameLabel->setFrame(false);
    m_nameLabel->setReadOnly(true);
    m_nameLabel->setEnabled(false);
    m_renameBtn->setVisible(false);
    m_renameBtn->setEnabled(false);
    QSizePolicy keep = m_renameBtn->sizePolicy();
    // Keeps the rename button's space while it is hidden, so the header does not shift when
    // hovering shows it.
    keep.setRetainSizeWhenHidden(true);
    m_renameBtn->setSizePolicy(keep);

    QString name = m_nvr ? m_nvr->getName() : QString();
    // An NVR with no name is given "NVR", and that name is also written back to the device object.
    if (name.isEmpty()) {
        name = QStringLiteral("NVR");
        if (m_nvr)
            m_nvr->setName(name);
    }
    m_nameLabel->setText(name);
    m_nameLabel->setCursorPosition(0);
    // Width and elision leave 114 pixels of the row for the buttons; this call also records the
    // full name and the tooltip.
    fitName(114, 114, true);

    // Any nonzero status counts as online here, while setConnectStatus reacts only to 1 and 0.
    const bool online = m_nvr && m_nvr->getNvrConnectStatus() != 0;
    m_stateLabel->SetText(online ? tr("在线") : tr("离线"));
    m_stateLabel->SetIcon(online ? ":/image/green_point.png" : ":/image/ret_point.png");
    m_funcButton0->setVisible(false);
}

void NvrItem::funcInit()
{
    qDebug() << "void NvrItem::funcInit(void)";
    dealwithNvrChange();
    connect(m_displayButton, &QPushButton::clicked, this, &NvrItem::toggleExpand, Qt::DirectConnection);
    connect(m_funcButton1, &QPushButton::clicked, this, &NvrItem::openSettings, Qt::DirectConnection);
    connect(m_renameBtn, &QPushButton::clicked, this, &NvrItem::startRename, Qt::DirectConnection);
    connect(m_nameLabel, &QLineEdit::editingFinished, this, &NvrItem::finishRename, Qt::DirectConnection);
    // Header hover drives the rename button, name-field events restore an emptied name, and the
    // row's own resizes refit the name.
    m_top2->installEventFilter(this);
    m_nameLabel->installEventFilter(this);
    installEventFilter(this);
    m_nameLabel->setCursorPosition(0);
}

void NvrItem::dealwithNvrChange()
{
    qDebug() << "dealwithNvrChange";
    // Keeps only the header at index 0. The expanding spacer from buildForm and any channel rows
    // after it are taken out, and the widgets among them are deleted. This runs from funcInit, so
    // the spacer is gone before the first channel row is added.
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(1);
        if (QWidget *w = item->widget()) {
            w->setParent(nullptr);
            delete w;
        }
        delete item;
    }
}

void NvrItem::addChannelRow(QWidget *row)
{
    m_layout->addWidget(row);
    // A row added while the list is collapsed starts hidden and appears with the next expand.
    row->setVisible(m_expanded == 1);
}

QString NvrItem::GetNameLabelText() const
{
    return m_nameLabel->text();
}
