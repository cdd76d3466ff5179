// Feeds arbitrary bytes to the client-update answer reader and the checks its fields pass.
#include "12_ClientSetting/updateoffer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const velkor::update::Offer offer = velkor::update::parseOffer(bytes);
    // Each byte read gives at most one UTF-16 unit (a byte that is no UTF-8 turns into one
    // replacement character, which takes three bytes again in UTF-8): count units.
    if (offer.versionId.size() > 63 || offer.upgradeUrl.size() > 255 || offer.upgradeRequire.size() > 1
        || offer.des.size() > 2047 || offer.sha256.size() > 64)
        abort();
    if (offer.forced() && offer.upgradeRequire != QLatin1String("Y"))
        abort();
    if (velkor::update::validVersionId(offer.versionId)
        && (offer.versionId.contains('/') || offer.versionId == QLatin1String("..")))
        abort();
    velkor::update::acceptablePackageUrl(offer.upgradeUrl);
    return 0;
}
