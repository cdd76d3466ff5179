/*
 * Tests two label widgets. The first elides text that does not fit, adding an ellipsis, and keeps
 * the full text as its tooltip. The second shows a text label beside an icon, which can be
 * resized, hidden with an empty path, or set again.
 */
#include "toolWidget/labelwithicon.h"
#include "toolWidget/limitedlineqlabel.h"

#include "home_test.h"

#include <QLabel>

namespace {

using LabelsTest = velkor::test::HomeTest;

TEST_F(LabelsTest, LimitedLabelElidesAndKeepsTheFullTextAsToolTip)
{
    LimitedLineQLabel label;
    // The width set here is what the eliding is measured against. The label is never shown.
    label.resize(80, 20);
    const QString longText = "A very long device name that cannot fit";
    label.setText(longText);
    // U+2026 is the ellipsis character. The shown text minus that character must be a prefix of
    // the full text.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(longText.startsWith(label.text().chopped(1)));
    EXPECT_EQ(label.toolTip(), longText);

    label.setText("Cam");
    EXPECT_EQ(label.text(), "Cam");
    EXPECT_EQ(label.toolTip(), "Cam");

    // A new font shortens the shown text but never brings back what was cut.
    label.setText(longText);
    const QString shortened = label.text();
    QFont small = label.font();
    small.setPixelSize(6);
    label.setFont(small);
    // After the font change the shown text stays as it was, and the tooltip still holds the full
    // text.
    EXPECT_EQ(label.text(), shortened);
    EXPECT_EQ(label.toolTip(), longText);
}

TEST_F(LabelsTest, LabelWithIconShowsTextAndIcon)
{
    copyResources();
    QWidget host;
    // The host is the parent and owns the label, so the label is deleted with the host.
    auto *label = new LabelWithIcon(&host, "Cam", ":/image-velkor/trayMessage.png");
    host.show();
    // The text label starts as a single space, even though "Cam" was passed to the constructor.
    EXPECT_EQ(label->textLabel()->text(), " ");
    EXPECT_TRUE(label->textLabel()->styleSheet().contains("label_text"));
    label->SetText("Front door");
    EXPECT_EQ(label->textLabel()->text(), "Front door");
    EXPECT_TRUE(label->iconLabel()->isVisible());
    // The icon is scaled to the default 12 × 12.
    EXPECT_EQ(label->iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(12, 12));

    label->SetIcon("");
    EXPECT_FALSE(label->iconLabel()->isVisible());
    // The new size takes effect at the next SetIcon, which then scales the icon to 20 × 16.
    label->setIconSize(20, 16);
    label->SetIcon(":/image-velkor/trayMessage.png");
    EXPECT_TRUE(label->iconLabel()->isVisible());
    EXPECT_EQ(label->iconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(20, 16));
}

} // namespace
