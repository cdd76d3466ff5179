// When the client's tests share one process (ctest starts each on its own), a test that switched
// the interface language hands the next one the source texts again.
#include "toolWidget/languagetranslator.h"

#include <gtest/gtest.h>

namespace {

class BetweenTests : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override
    {
        LanguageTranslator *language = LanguageTranslator::GetInstance();
        const QTranslator &installed = language->currentTranslator();
        if (!installed.isEmpty() && !installed.language().startsWith(QLatin1String("zh")))
            language->startWith(0, {});
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new BetweenTests);
    return true;
}();

} // namespace
