// Feeds arbitrary bytes to the client-update answer reader and the checks its fields pass.
#include "12_ClientSetting/updateoffer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const velkor::update::Offer offer = velkor::update::parseOffer(bytes);
    if (offer.versionId.toUtf8().size() > 63 || offer.upgradeUrl.toUtf8().size() > 255
        || offer.upgradeRequire.toUtf8().size() > 1 || offer.des.toUtf8().size() > 2047 || offer.sha256.size() > 64)
        abort();
    if (offer.forced() && offer.upgradeRequire != QLatin1String("Y"))
        abort();
    if (velkor::update::validVersionId(offer.versionId)
        && (offer.versionId.contains('/') || offer.versionId == QLatin1String("..")))
        abort();
    velkor::update::acceptablePackageUrl(offer.upgradeUrl);
    return 0;
}
