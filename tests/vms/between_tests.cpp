// When the client's tests share one process (ctest starts each on its own), a test that switched
// the interface language hands the next one the source texts again, and the transient notices a
// test brought up (they close themselves seconds later) are closed, as a next test counts them.
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/languagetranslator.h"

#include <QApplication>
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
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                tip->close();
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new BetweenTests);
    return true;
}();

} // namespace
