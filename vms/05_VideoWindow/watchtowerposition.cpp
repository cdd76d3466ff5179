/*
 * Implements a frameless, application-modal dialog that edits a camera's watch-position setting.
 * The constructor builds the form, sets fonts and installs two empty list models. setQVPlayer
 * reads the camera's stored setting and preset list and hands them to showSetting. showSetting
 * fills both combos, sets the switch and selects the stored entries. OK calls
 * sendSetWatchTowerPositionVoid, which emits the new setting as compact JSON, and then closes;
 * cancel and the title close button close without emitting. OK is enabled only while a preset is
 * selected, and because WA_DeleteOnClose is set, every close deletes the dialog.
 */
#include "watchtowerposition.h"

#include "10_CameraSetting/slidebutton.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/widgetsheets.h"

#include "qvplayer.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <memory>

namespace {
// Waiting times of the rows 0 to 4; row 0 also stands for anything not listed.
const int kWaitTimes[] = {5, 10, 15, 30, 60};

// Only rows 1 to 4 are searched, so every other value maps to row 0, which shows 5 s. For example,
// 30 gives row 3, while 20 or -1 gives row 0.
int rowOfTime(int seconds)
{
    for (int row = 1; row < 5; ++row)
        if (kWaitTimes[row] == seconds)
            return row;
    return 0;
}

// Four leading spaces, then the number and the unit: rowText(15, "s") gives "    15s" and
// rowText(3) gives "    3".
QString rowText(int number, const char *unit = "")
{
    return QStringLiteral("    %1%2").arg(number).arg(QLatin1String(unit));
}
} // namespace

WatchTowerPosition::WatchTowerPosition(QWidget *parent)
    : QWidget(parent)
{
    // buildForm creates the widgets that initLabels and initComboBox dereference, so it must run
    // first.
    buildForm();
    initLabels();
    initComboBox();
    // Qt::Window makes this a top-level window even when it has a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    // With delete-on-close, callers must not use the dialog pointer after any of the three close
    // paths.
    setAttribute(Qt::WA_DeleteOnClose);
    velkor::applyStyleSheets({this}, {QStringLiteral("./qss/WatchTowerPosition.qss"), QStringLiteral("./qss/setting.qss")});
    for (QComboBox *combo : {m_waitTime, m_preset}) {
        // Each combo gets its own style object parented to it, so the style is deleted with the
        // combo. If the factory returns null, the combo keeps its default style.
        QStyle *style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style) {
            style->setParent(combo);
            combo->setStyle(style);
        }
    }
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The signal is emitted before close(), so receivers handle it while the dialog is still
        // alive.
        sendSetWatchTowerPositionVoid();
        close();
    });
    connect(m_preset, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { updateConfirm(); });
    // The preset model is still empty here, so the index is -1 and OK starts disabled.
    updateConfirm();
}

WatchTowerPosition::~WatchTowerPosition() = default;

void WatchTowerPosition::buildForm()
{
    setObjectName(QStringLiteral("WatchTowerPosition"));
    resize(500, 467);
    setMinimumSize(500, 467);
    // The width can grow from 500 to 796; the height is fixed at 467.
    setMaximumSize(796, 467);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("WatchTowerPosition_out_widget"));
    outer->addWidget(card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    cardLayout->setSpacing(0);
    cardLayout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QWidget(card);
    titleBar->setObjectName(QStringLiteral("WatchTowerPosition_widget_5"));
    titleBar->setFixedHeight(50);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(50, 0, 20, 0);
    titleRow->addStretch();
    m_title = new QLabel(tr("守望位"), titleBar);
    m_title->setObjectName(QStringLiteral("WatchTowerPosition_label"));
    m_title->setMinimumSize(54, 25);
    m_title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    m_close = new QPushButton(titleBar);
    m_close->setObjectName(QStringLiteral("WatchTowerPosition_closeBtn"));
    m_close->setFixedSize(30, 30);
    m_close->setFlat(true);
    m_close->setIconSize(QSize(24, 24));
    titleRow->addWidget(m_close);
    cardLayout->addWidget(titleBar);

    auto *body = new QWidget(card);
    body->setObjectName(QStringLiteral("WatchTowerPosition_top_widget"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setObjectName(QStringLiteral("verticalLayout"));
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *middle = new QWidget(body);
    middle->setObjectName(QStringLiteral("WatchTowerPosition_widget"));
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    middleLayout->setSpacing(0);
    middleLayout->setContentsMargins(100, 0, 100, 0);
    auto *fields = new QWidget(middle);
    fields->setObjectName(QStringLiteral("WatchTowerPosition_widget_4"));
    middleLayout->addWidget(fields);
    bodyLayout->addWidget(middle);
    cardLayout->addWidget(body, 1);

    // The captions, switch and combos sit at fixed positions in the fields widget with no layout.
    // Their y values of 40, 72, 119, 151, 213 and 245 stack them top to bottom, 300 px wide.
    auto caption = [fields](const char *name, const QString &text, int y) {
        auto *l = new QLabel(text, fields);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(0, y, 300, 16);
        return l;
    };
    m_captions[0] = caption("WatchTowerPosition_label_3", tr("守望位"), 40);
    m_slider = new SlideButton(fields);
    m_slider->setObjectName(QStringLiteral("WatchTowerPosition_sliderbtn"));
    m_slider->setGeometry(0, 72, 44, 27);
    m_captions[1] = caption("WatchTowerPosition_label_2", tr("等待时间"), 119);
    m_waitTime = new QComboBox(fields);
    m_waitTime->setObjectName(QStringLiteral("WatchTowerPosition_waitTime_comboBox"));
    m_waitTime->setGeometry(0, 151, 300, 42);
    m_captions[2] = caption("WatchTowerPosition_label_4", tr("预置点编号"), 213);
    m_preset = new QComboBox(fields);
    m_preset->setObjectName(QStringLiteral("WatchTowerPosition_presetPoint_comboBox"));
    m_preset->setGeometry(0, 245, 300, 42);

    auto *buttons = new QWidget(card);
    buttons->setObjectName(QStringLiteral("WatchTowerPosition_widget_2"));
    buttons->setFixedHeight(94);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(14);
    buttonRow->setContentsMargins(294, 0, 40, 0);
    m_cancel = new QPushButton(tr("取消"), buttons);
    m_cancel->setObjectName(QStringLiteral("WatchTowerPosition_cal_btn"));
    m_cancel->setMinimumSize(76, 34);
    m_ok = new QPushButton(tr("确定"), buttons);
    m_ok->setObjectName(QStringLiteral("WatchTowerPosition_ok_btn"));
    m_ok->setMinimumSize(76, 34);
    buttonRow->addWidget(m_cancel);
    buttonRow->addWidget(m_ok);
    cardLayout->addWidget(buttons);
}

void WatchTowerPosition::initLabels()
{
    m_close->setIcon(QIcon(QStringLiteral(":/image/camera_setting_close.png")));
    m_title->setFont(velkor::appFont(18));
    // This reads all three m_captions entries, which only buildForm fills.
    for (QLabel *caption : m_captions)
        caption->setFont(velkor::appFont(16));
}

void WatchTowerPosition::initComboBox()
{
    // The views and models are parented to the dialog and deleted with it. showSetting fills these
    // models directly.
    m_waitTimeView = new QListView(this);
    m_waitTimeView->setObjectName(QStringLiteral("waitTimeListView"));
    m_waitTimeModel = new QStandardItemModel(this);
    m_waitTime->setView(m_waitTimeView);
    m_waitTime->setModel(m_waitTimeModel);
    m_presetView = new QListView(this);
    m_presetView->setObjectName(QStringLiteral("presetPointListView"));
    m_presetModel = new QStandardItemModel(this);
    m_preset->setView(m_presetView);
    m_preset->setModel(m_presetModel);
}

void WatchTowerPosition::setQVPlayer(QVPlayer *player)
{
    // player must not be null, because its device serial is read right away.
    m_player = player;
    QVHttpReq *http = getQVHttpReqInterface();
    // The cached value is JSON text. Empty or unparsable text leaves every field of the parsed
    // Setting at -1.
    const std::string setting = http->getDeviceDpValueFromCache(player->mdevice.snNum, "1310998");
    qDebug() << "WatchTowerPosition setQVPlayer" << setting.c_str();
    const int wtl = http->check_is_wtl(player->mdevice.snNum);
    qDebug() << "check_is_wtl" << wtl;
    // Only bit 0 of check_is_wtl's result decides whether wait times are offered: 3 enables them,
    // 2 does not.
    showSetting(getIotUser()->getPresetPointInfoList(player), QByteArray::fromStdString(setting), (wtl & 1) != 0);
}

WatchTowerPosition::Setting WatchTowerPosition::parseSetting(const QByteArray &settingJson)
{
    Setting s;
    // The deleter frees the parsed tree on every return path. The length is passed so the buffer
    // need not be NUL-terminated. If parsing fails, json is null and all four fields stay -1.
    std::unique_ptr<cJSON, void (*)(cJSON *)> json(cJSON_ParseWithLength(settingJson.constData(), size_t(settingJson.size())),
                                                   cJSON_Delete);
    if (json) {
        cJSON_CopyInt(json.get(), "v_id", 3, &s.vId, -1);
        cJSON_CopyInt(json.get(), "enable", 3, &s.enable, -1);
        cJSON_CopyInt(json.get(), "preset_no", 3, &s.presetNo, -1);
        cJSON_CopyInt(json.get(), "time", 3, &s.time, -1);
        qDebug() << "v_id" << s.vId << "enable" << s.enable << "preset_no" << s.presetNo << "time" << s.time;
    }
    return s;
}

void WatchTowerPosition::showSetting(const QList<presetPointInfo> *presets, const QByteArray &settingJson,
                                     bool waitTimeSupported)
{
    // The caller's list is kept by pointer, not copied, and the dialog does not delete it.
    m_presets = presets;
    // Clearing first stops repeated calls from adding duplicate rows.
    m_presetModel->clear();
    if (presets) {
        for (const presetPointInfo &point : *presets) {
            // Only points numbered 1 to 6 are offered, and each row stores its number under
            // Qt::UserRole.
            if (point.idx < 1 || point.idx > 6)
                continue;
            auto *item = new QStandardItem(rowText(point.idx));
            item->setData(point.idx, Qt::UserRole);
            m_presetModel->appendRow(item);
        }
    }

    const Setting setting = parseSetting(settingJson);
    m_vId = setting.vId;
    m_enable = setting.enable;
    m_presetNo = setting.presetNo;
    m_time = setting.time;
    // Any nonzero enable turns the switch on, including -1 for a missing field. It can still be
    // turned off below.
    m_slider->slideBtnrestore(m_enable != 0);

    m_waitTimeModel->clear();
    if (waitTimeSupported)
        for (int seconds : kWaitTimes)
            m_waitTimeModel->appendRow(new QStandardItem(rowText(seconds, "s")));
    // With no wait-time rows the combo shows no selection. Otherwise the stored time picks the
    // row; for example, 60 selects row 4.
    m_waitTime->setCurrentIndex(m_waitTimeModel->rowCount() ? rowOfTime(m_time) : -1);

    // The switch shows on only while the stored preset still exists.
    const int wanted = m_presetNo + 1;
    int found = -1;
    for (int row = 0; row < m_presetModel->rowCount() && found < 0; ++row)
        if (m_presetModel->item(row)->data(Qt::UserRole).toInt() == wanted)
            found = row;
    if (found >= 0)
        m_preset->setCurrentIndex(found);
    else
        m_slider->slideBtnrestore(false);
    // This runs after the selection so OK reflects the final preset index.
    updateConfirm();
}

void WatchTowerPosition::updateConfirm()
{
    // Without a preset there is nothing valid to return to.
    m_ok->setEnabled(m_preset->currentIndex() >= 0);
}

void WatchTowerPosition::sendSetWatchTowerPositionVoid()
{
    const int row = m_preset->currentIndex();
    // Nothing is emitted without a selected preset, which matches OK being disabled in that state.
    if (row < 0)
        return;
    // Converts back to the stored numbering: point 4 is sent as preset_no 3.
    const int presetNo = m_presetModel->item(row)->data(Qt::UserRole).toInt() - 1;
    const int waitRow = m_waitTime->currentIndex();
    // Rows 1 to 4 send their own seconds, and row 0 or no selection sends 5. For example, row 2
    // sends 15.
    const int seconds = waitRow >= 1 && waitRow <= 4 ? kWaitTimes[waitRow] : 5;

    cJSON *json = cJSON_CreateObject();
    // v_id repeats the value read from the cache, which is -1 if the field was absent.
    cJSON_AddNumberToObject(json, "v_id", m_vId);
    cJSON_AddNumberToObject(json, "enable", m_slider->checked() ? 1 : 0);
    cJSON_AddNumberToObject(json, "preset_no", presetNo);
    cJSON_AddNumberToObject(json, "time", seconds);
    // The text is a separate buffer, so the tree can be deleted first. If printing fails, the text
    // is null and nothing is emitted.
    char *text = cJSON_PrintUnformatted(json);
    cJSON_Delete(json);
    if (!text)
        return;
    emit sendSetWatchTowerPositionSignal(text);
    // The buffer is freed as soon as emit returns.
    cJSON_free(text);
}
