#pragma once
// What the sound page offers: the device listing and the entries of a device box, over names so
// the rules hold whatever the system's audio devices are.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace velkor::audio {

// The default device first, then each further device whose name is not in the list yet.
template <class Device, class NameOf>
QList<Device> uniqueDevices(const Device &defaultDevice, const QList<Device> &available, NameOf nameOf)
{
    QList<Device> out{defaultDevice};
    for (const Device &device : available) {
        bool known = false;
        for (const Device &have : out)
            known = known || nameOf(have) == nameOf(device);
        if (!known && !(device == defaultDevice))
            out.append(device);
    }
    return out;
}

// A device box's entries: entry 0 is the default entry; entry i > 0 shows the list element
// listIndex[i - 1]. `current` is the entry to select; resetStored says the stored name matched
// no entry and is to be emptied.
struct BoxFill
{
    QStringList texts;
    QVector<int> listIndex;
    int current = 0;
    bool resetStored = false;
};

// `names` are the listing's names (element 0 the default device). With defaultTextTaken a
// device named like the default entry is not offered either.
BoxFill fillBox(const QStringList &names, const QString &defaultText, const QString &stored, bool defaultTextTaken);

} // namespace velkor::audio
