// Arbitrary bytes as the texts shipped under "./rc/": the first byte picks the reader (apps,
// servers, countries, shop addresses, the country text of the login form).
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotlogin.h"
#include "fuzz_common.h"
#include "toolWidget/shopcatalog.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::quiet();
    if (size < 1)
        return 0;
    // The first byte only picks the reader, and the rest is the body. An input of exactly one byte
    // therefore reaches its reader with an empty body.
    const QByteArray body = fuzzing::bytesOf(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        // Each parsed app has to come from at least one byte of the body, so a list longer than
        // the body means entries were made up from nothing.
        if (IOTLogin::parseApps(body).size() > body.size())
            fuzzing::broken("no more apps than bytes");
        break;
    case 1:
        (void)IOTLogin::parseServers(body);
        break;
    case 2: {
        const QList<countryInfo *> countries = IOTLogin::parseCountries(body);
        for (countryInfo *c : countries) {
            if (c->displayText != c->countryName + "(" + c->countryCode + ") +" + c->phoneCode)
                fuzzing::broken("the display text is built from the parts");
            // The parsed countries are heap objects handed to the caller, so each one is deleted
            // once its text has been checked.
            delete c;
        }
        break;
    }
    case 3: {
        // ok starts true, so only a reader that clears it counts as refusing the body.
        bool ok = true;
        const QJsonArray entries = velkor::shop::parseEntries(body, &ok);
        if (!ok && !entries.isEmpty())
            fuzzing::broken("refused entries are empty");
        (void)velkor::shop::addressFor(entries, QStringLiteral("US"));
        break;
    }
    default:
        (void)cloudlogic::splitCountryText(QString::fromUtf8(body));
        break;
    }
    return 0;
}
