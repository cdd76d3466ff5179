/*
 * Runs the sound settings page, where a microphone and a speaker are picked by name. The
 * constructor builds the form, sets the texts and starts listing the devices on worker threads
 * through QtConcurrent. Each QFutureWatcher's finished handler runs on the GUI thread and fills
 * its combo box: item 0 is the default entry, and every later item carries its QAudioDeviceInfo as
 * item data. Picking an item stores only the device name in ConfigInfo, with an empty name meaning
 * the default device. The choice is dropped when client configuration is not allowed.
 */
#include "voiceinfo.h"

#include "12_ClientSetting/audiolist.h"
#include "12_ClientSetting/clientset.h"
#include "config/configinfo.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QComboBox>
#include <QDebug>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using DeviceList = QList<QAudioDeviceInfo>;

// Keeps the list's order, so names.at(i) belongs to list.at(i); the listIndex values used in
// fillBox index into the same list.
QStringList namesOf(const DeviceList &list)
{
    QStringList names;
    for (const QAudioDeviceInfo &device : list)
        names << device.deviceName();
    return names;
}

// Fills a box; true when the stored name matched nothing and is to be emptied.
bool fillBox(QComboBox *box, const DeviceList &list, const QString &defaultText, const QString &stored,
             bool defaultTextTaken)
{
    // The box is cleared first, so filling it again never duplicates entries. fill.texts must hold
    // at least the default text, because first() is read without a check.
    box->clear();
    const velkor::audio::BoxFill fill = velkor::audio::fillBox(namesOf(list), defaultText, stored, defaultTextTaken);
    box->addItem(fill.texts.first());
    // Item i (from 1 up) takes the device at list index listIndex[i - 1]. Example: texts {default,
    // A, B} with listIndex {2, 0} gives item 1 the data of list.at(2) and item 2 the data of
    // list.at(0).
    for (int i = 1; i < fill.texts.size(); ++i)
        box->addItem(fill.texts.at(i), QVariant::fromValue(list.at(fill.listIndex.at(i - 1))));
    box->setCurrentIndex(fill.current);
    return fill.resetStored;
}

// For item 0, which has no data, this gives the name of an empty QAudioDeviceInfo; the slots store
// an empty name for index 0 anyway.
QString deviceNameAt(QComboBox *box, int index)
{
    return box->itemData(index).value<QAudioDeviceInfo>().deviceName();
}

} // namespace

VoiceInfo::VoiceInfo(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VoiceInfo)
{
    qRegisterMetaType<QAudioDeviceInfo>("QAudioDeviceInfo");
    qDebug() << "VoiceInfo";
    ui->setupUi(this);
    initLabels();
    initButtons();
    initComcoBoxs();
    QssManager().applyQssToWidgets({this}, {"./qss/VoiceInfo.qss", "./qss/setting.qss"});
    qDebug() << "VoiceInfo";
}

// ui is a plain struct whose widgets belong to this page, so only the struct is deleted here. The
// audio objects have no parent and must be deleted by hand.
VoiceInfo::~VoiceInfo()
{
    delete ui;
    delete m_audioOutput;
    delete m_audioInput;
}

// Repeats the constructor's three steps. Each run creates new watchers and lists the devices
// again, while UniqueConnection stops the signal connections from piling up.
void VoiceInfo::initUi()
{
    initLabels();
    initButtons();
    initComcoBoxs();
}

void VoiceInfo::initLabels()
{
    ui->VoiceInfo_label->setFont(velkor::appFont(24));
    for (QLabel *label : {ui->VoiceInfo_label_4, ui->VoiceInfo_label_2, ui->VoiceInfo_label_3})
        label->setFont(velkor::appFont(16));
    ui->VoiceInfo_label->setText(tr("声音设置"));
    ui->VoiceInfo_label_4->setText(tr("重启才能生效"));
    ui->VoiceInfo_label_2->setText(tr("麦克风输入"));
    ui->VoiceInfo_label_3->setText(tr("扬声器输出"));
}

void VoiceInfo::initButtons()
{
    ui->VoiceInfo_pushButton->setIcon(QIcon(QStringLiteral(":/image/camera_setting_close.png")));
    // UniqueConnection lets initButtons run more than once without emitting sendCloseClientPage
    // twice per click.
    connect(ui->VoiceInfo_pushButton, &QPushButton::clicked, this, &VoiceInfo::sendCloseClientPage,
            Qt::UniqueConnection);
}

void VoiceInfo::initComcoBoxs()
{
    qDebug() << "initComcoBoxs";
    m_inputBox = ui->VoiceInfo_comboBox;
    m_outputBox = ui->VoiceInfo_comboBox_2;
    // The system's enumeration can take a while; the boxes fill when it is done.
    auto *inputWatcher = new QFutureWatcher<DeviceList>(this);
    auto *outputWatcher = new QFutureWatcher<DeviceList>(this);
    // Both watchers belong to this page, and since this is the lambda's context, the result is
    // handled on the GUI thread and is dropped once the page is gone.
    connect(inputWatcher, &QFutureWatcherBase::finished, this, [this, inputWatcher] {
        const DeviceList list = inputWatcher->result();
        // When the list is empty the box is not touched and keeps whatever it held, with no
        // default entry either.
        if (list.isEmpty())
            qDebug() << "No input devices found.";
        else
            addInputDevice(list);
    });
    connect(outputWatcher, &QFutureWatcherBase::finished, this, [this, outputWatcher] {
        const DeviceList list = outputWatcher->result();
        if (list.isEmpty())
            qDebug() << "No output devices found.";
        else
            addOutputDevice(list);
    });
    // The listing functions are static, so the worker threads read no member of the page.
    inputWatcher->setFuture(QtConcurrent::run(&VoiceInfo::getInputDeviceInfo));
    outputWatcher->setFuture(QtConcurrent::run(&VoiceInfo::getOutputDeviceInfo));
    connect(m_inputBox, QOverload<int>::of(&QComboBox::activated), this, &VoiceInfo::MicroPhoneDeviceChanged,
            Qt::UniqueConnection);
    connect(m_outputBox, QOverload<int>::of(&QComboBox::activated), this, &VoiceInfo::SpeakerDeviceChanged,
            Qt::UniqueConnection);
    qDebug() << "initComcoBoxs";
}

DeviceList VoiceInfo::getInputDeviceInfo()
{
    // The device name is what the duplicates are matched on, because names are also what the
    // settings store.
    return velkor::audio::uniqueDevices(QAudioDeviceInfo::defaultInputDevice(),
                                        QAudioDeviceInfo::availableDevices(QAudio::AudioInput),
                                        [](const QAudioDeviceInfo &d) { return d.deviceName(); });
}

DeviceList VoiceInfo::getOutputDeviceInfo()
{
    return velkor::audio::uniqueDevices(QAudioDeviceInfo::defaultOutputDevice(),
                                        QAudioDeviceInfo::availableDevices(QAudio::AudioOutput),
                                        [](const QAudioDeviceInfo &d) { return d.deviceName(); });
}

void VoiceInfo::addInputDevice(DeviceList list)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    // When the stored name matches no listed device, the setting is emptied, so the next start
    // uses the default device.
    if (fillBox(m_inputBox, list, tr("默认输入设备"), config->getInputDeviceName(), false))
        config->setInputDeviceName(QString());
}

void VoiceInfo::addOutputDevice(DeviceList list)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    if (fillBox(m_outputBox, list, tr("默认输出设备"), config->getOutputDeviceName(), true))
        config->setOutputDeviceName(QString());
    qDebug() << "Output devices loaded into combo box:" << m_outputBox->count();
}

void VoiceInfo::setChoicesEnabled(bool enabled)
{
    m_inputBox->setEnabled(enabled);
    m_outputBox->setEnabled(enabled);
}

void VoiceInfo::MicroPhoneDeviceChanged(int index)
{
    const QString name = deviceNameAt(m_inputBox, index);
    qDebug() << "MicroPhoneDeviceChanged" << name;
    // The name is read and logged before the permission check. Without permission the box still
    // shows the new pick, but the setting keeps its old value.
    if (!ClientSet::clientConfigAllowed())
        return;
    // Index 0 is the default entry and is stored as an empty name.
    ConfigInfo::GetInstance()->setInputDeviceName(index == 0 ? QString() : name);
}

void VoiceInfo::SpeakerDeviceChanged(int index)
{
    const QString name = deviceNameAt(m_outputBox, index);
    qDebug() << "SpeakerDeviceChanged" << name;
    if (!ClientSet::clientConfigAllowed())
        return;
    ConfigInfo::GetInstance()->setOutputDeviceName(index == 0 ? QString() : name);
}
