/*
 * Builds the alarm flyout shown by the tray and its exit menu. TrayMessageLeftWidget holds one
 * TrayMessageLabel row per device serial number; setDeviceText counts one more alarm on an
 * existing row and moves it to the bottom, or adds a new row, then resizes the panel and reports
 * the change. Clicking a row's name sends its serial number back, which removes that device's
 * rows, hides the flyout and announces the device; the stop button clears every row.
 * TrayMessageRightWidget is a menu whose single action reports an exit request.
 */
#include "traymessagewidgets.h"

#include "toolWidget/widgetsheets.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TrayMessageLabel::TrayMessageLabel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("TrayMessageLabel");
    setWindowTitle("TrayMessageLabel");
    setFixedSize(174, 30);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget(this);
    row->setObjectName("TrayMessageLabel_widget");
    row->setFixedSize(174, 30);
    outer->addWidget(row);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(10);
    layout->setContentsMargins(6, 0, 6, 0);
    auto *icon = new QLabel(row);
    icon->setObjectName("iconLabel");
    icon->setFixedSize(16, 16);
    icon->setPixmap(QPixmap(":/image-velkor/trayMessage.png").scaled(16, 16, Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation));
    m_name = new QPushButton(row);
    m_name->setObjectName("deviceNameLabel");
    m_name->setFlat(true);
    // The widths fill the row exactly: 6 + 16 + 10 + 109 + 10 + 17 + 6 = 174, the fixed row width.
    m_name->setFixedWidth(109);
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setFont(velkor::appFont(14));
    m_number = new QLabel(row);
    m_number->setObjectName("numLabel");
    m_number->setFixedWidth(17);
    m_number->setFont(velkor::appFont(14));
    layout->addWidget(icon);
    layout->addWidget(m_name);
    layout->addWidget(m_number);
    setAttribute(Qt::WA_TranslucentBackground);
    velkor::applyStyleSheets({this}, {"./qss/TrayMessageLabel.qss"});
    connect(m_name, &QPushButton::clicked, this, &TrayMessageLabel::on_deviceNameLabel_clicked);
}

void TrayMessageLabel::setDeviceNameLabelText(const QString &name, const QString &sn)
{
    m_deviceName = name;
    m_snNum = sn;
    // Each call counts one alarm, so a new row first shows 1; from 100 on the number label shows
    // "99".
    ++m_count;
    m_number->setText(m_count >= 100 ? QStringLiteral("99") : QString::number(m_count));
    // The name is cut with a trailing ellipsis to the row's width in this widget's font.
    m_name->setText(QFontMetrics(font()).elidedText(name, Qt::ElideRight, width()));
}

void TrayMessageLabel::on_deviceNameLabel_clicked()
{
    emit deviceNameLabelClicked(m_snNum);
}

TrayMessageLeftWidget::TrayMessageLeftWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("TrayMessageLeftWidget");
    // Height starts at 48, the header alone; fitHeight adds 40 per row on top.
    setFixedWidth(190);
    resize(190, 48);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setWindowTitle("Velkor");
    setToolTip(QString());
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName("TrayMessageWidget_widget");
    m_panel->setFixedWidth(190);
    outer->addWidget(m_panel);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setObjectName("verticalLayout_2");
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(8, 6, 8, 6);
    auto *header = new QWidget(m_panel);
    header->setObjectName("widget");
    header->setFixedHeight(36);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName("horizontalLayout_2");
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    auto *icon = new QLabel(header);
    icon->setObjectName("icon_label");
    icon->setPixmap(QPixmap(":/image-velkor/trayTitle.png").scaled(20, 20, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
    m_stop = new QPushButton(tr("取消闪烁"), header);
    m_stop->setObjectName("cal_pushButton");
    m_stop->setFlat(true);
    m_stop->setFont(velkor::appFont(14));
    m_stop->setCursor(Qt::PointingHandCursor);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(m_stop);
    m_layout->addWidget(header);

    // A frameless tool window kept above others, so it floats by the tray without a frame of its
    // own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    velkor::applyStyleSheets({this}, {"./qss/TrayMessageLeftWidget.qss"});
    connect(m_stop, &QPushButton::clicked, this, &TrayMessageLeftWidget::onCalClicked);
}

void TrayMessageLeftWidget::fitHeight()
{
    // Example: three rows give 40 * 3 + 48 = 168 pixels.
    setFixedHeight(40 * m_rows.size() + 48);
}

void TrayMessageLeftWidget::setDeviceText(const QString &name, const QString &sn, const QString &)
{
    TrayMessageLabel *row = nullptr;
    // Matched by serial number, not name, so a renamed device still updates its own row and takes
    // the new name.
    for (TrayMessageLabel *r : m_rows) {
        if (r->getDeviceSN() == sn) {
            row = r;
            break;
        }
    }
    if (row) {
        row->setDeviceNameLabelText(name, sn);
        // An existing row is taken out and added again below, so the device that alarmed last sits
        // at the bottom.
        m_rows.removeOne(row);
        m_layout->removeWidget(row);
    } else {
        row = new TrayMessageLabel(m_panel);
        row->setDeviceNameLabelText(name, sn);
        // Only new rows are connected, so each row's click reaches this widget once.
        connect(row, &TrayMessageLabel::deviceNameLabelClicked, this,
                &TrayMessageLeftWidget::deviceAlarmTrayIconClicked);
    }
    m_rows.append(row);
    m_layout->addWidget(row);
    row->show();
    row->raise();
    fitHeight();
    // Sent after fitHeight, so a listener reading the height sees the new value.
    emit widgetHeightChange();
}

void TrayMessageLeftWidget::deviceAlarmTrayIconClicked(QString sn)
{
    // Walks backwards so takeAt does not skip the row that follows a removed one.
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows[i]->getDeviceSN() != sn)
            continue;
        TrayMessageLabel *row = m_rows.takeAt(i);
        m_layout->removeWidget(row);
        // Deferred, because this runs from the row's own click signal.
        row->deleteLater();
    }
    // Flashing stops only once no device is left in the list.
    if (m_rows.isEmpty())
        emit stopFlashing();
    fitHeight();
    repaint();
    hide();
    emit deviceAlarmMessageActive(sn);
}

void TrayMessageLeftWidget::onCalClicked()
{
    for (TrayMessageLabel *row : m_rows) {
        m_layout->removeWidget(row);
        row->deleteLater();
    }
    m_rows.clear();
    setFixedHeight(48);
    hide();
    emit stopFlashing();
    emit widgetHeightChange();
}

TrayMessageRightWidget::TrayMessageRightWidget(QWidget *parent)
    : QMenu(parent)
{
    setObjectName("TrayMessageRightWidget");
    resize(141, 50);
    setMaximumSize(300, 100);
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
    //~ verbatim the product name
    setWindowTitle(tr("Velkor"));
    setTitle(QString());
    m_exit = new QAction(QIcon(":/image-velkor/trayCloseIcon.png"), tr("退出 Velkor"), this);
    m_exit->setFont(f);
    addAction(m_exit);
    connect(m_exit, &QAction::triggered, this, &TrayMessageRightWidget::rightMenuExitBtnClicked);
}

void TrayMessageRightWidget::setVisible(bool visible)
{
    QMenu::setVisible(visible);
}
