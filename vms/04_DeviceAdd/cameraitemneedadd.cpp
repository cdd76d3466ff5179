/*
 * The row for one device found on the LAN: a title label, a two-by-two grid of caption and value
 * labels, and a flat add button with nothing connected to it. Each setter keeps its value in a
 * member and writes the matching value label. valueLabel finds that label by object name, so the
 * names in the cell table and the names in the setters must agree.
 */
#include "cameraitemneedadd.h"

#include "toolWidget/widgetsheets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CameraItemNeedAdd::CameraItemNeedAdd(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CameraItemNeedAdd");
    setWindowTitle("Velkor");
    resize(720, 256);
    auto *outer = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName("top_widget");
    outer->addWidget(panel);
    auto *row = new QHBoxLayout(panel);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(30, 0, 0, 0);
    m_title = new QLabel(panel);
    m_title->setObjectName("title");
    m_title->setMaximumHeight(40);
    column->addWidget(m_title);
    auto *values = new QWidget(panel);
    values->setObjectName("device_value");
    auto *grid = new QGridLayout(values);
    // Each entry holds the grid row, the cell column, the caption's object name, the untranslated
    // caption text and the value label's object name. QT_TR_NOOP only marks the text; tr in the
    // loop translates it.
    const struct
    {
        int row, column;
        const char *caption, *text, *value;
    } cells[] = {
        {0, 0, "device_model", QT_TR_NOOP("设备型号"), "device_model_value"},
        {0, 1, "ip_addr", QT_TR_NOOP("IP地址"), "ip_addr_value"},
        {1, 0, "port", QT_TR_NOOP("端口号"), "port_value"},
        {1, 1, "serial", QT_TR_NOOP("序列号"), "serial_value"},
    };
    for (const auto &cell : cells) {
        // Each cell is a caption and its value side by side.
        auto *caption = new QLabel(tr(cell.text), values);
        caption->setObjectName(cell.caption);
        auto *value = new QLabel(values);
        value->setObjectName(cell.value);
        value->setMinimumWidth(120);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Cell column c takes grid columns 2c and 2c+1. For example, the serial cell (1,1) puts
        // its caption at grid (1,2) and its value at (1,3).
        grid->addWidget(caption, cell.row, 2 * cell.column);
        grid->addWidget(value, cell.row, 2 * cell.column + 1);
    }
    column->addWidget(values);
    row->addLayout(column);

    auto *add = new QPushButton(panel);
    add->setObjectName("pushButton");
    add->setMaximumSize(28, 28);
    add->setFlat(true);
    add->setIcon(QIcon(":/image/add_device.png"));
    add->setIconSize(QSize(25, 25));
    row->addWidget(add);

    setStyleSheet(velkor::joinStyleSheets({"./qss/CameraItemNeedAdd.qss"}));
}

QLabel *CameraItemNeedAdd::valueLabel(const char *name)
{
    // Searches every descendant by object name and gives null when no label has that name, so
    // every name a setter uses must appear in the cell table.
    return findChild<QLabel *>(name);
}

void CameraItemNeedAdd::setDeviceName(const QString &name)
{
    m_name = name;
    m_title->setText(name);
}

void CameraItemNeedAdd::setDeviceModel(const QString &model)
{
    m_model = model;
    valueLabel("device_model_value")->setText(model);
}

void CameraItemNeedAdd::setDeviceIP(const QString &ip)
{
    m_ip = ip;
    valueLabel("ip_addr_value")->setText(ip);
}

void CameraItemNeedAdd::setDevicePort(int port)
{
    // The port is kept as decimal text, so devicePort() returns "10000" for port 10000.
    m_port = QString::number(port, 10);
    valueLabel("port_value")->setText(m_port);
}

void CameraItemNeedAdd::setDeviceSerial(const QString &serial)
{
    m_serial = serial;
    valueLabel("serial_value")->setText(serial);
}

void CameraItemNeedAdd::setDeviceType(DEVICE_TYPE_E type)
{
    // The kind is only stored; no label shows it.
    m_type = type;
}

void CameraItemNeedAdd::setDeviceIndex(quint64)
{
}
