#include "audiolist.h"

namespace velkor::audio {

BoxFill fillBox(const QStringList &names, const QString &defaultText, const QString &stored, bool defaultTextTaken)
{
    BoxFill fill;
    fill.texts << defaultText;
    QStringList added;
    bool matched = false;
    // Element 0 is the default device, which the default entry stands for.
    for (int i = 1; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (added.contains(name) || (defaultTextTaken && name == defaultText))
            continue;
        added << name;
        fill.texts << name;
        fill.listIndex << i;
        // The entry's own index: a skipped element must not shift the selection.
        if (!matched && name == stored) {
            fill.current = fill.texts.size() - 1;
            matched = true;
        }
    }
    fill.resetStored = !matched;
    return fill;
}

} // namespace velkor::audio
