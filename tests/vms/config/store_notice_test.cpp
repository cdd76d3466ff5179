// The user hears once per run that the settings were reset or cannot be saved.
#include "config/storeevents.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/storenoticedialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using velkor::StoreNotice;

TEST(StoreNoticeTest, OneNoticePerRunShownOnceTheClientCanShowIt)
{
    velkor::resetStoreEvents();
    velkor::storeEvent("nothing for the user");
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::None);
    velkor::storeEvent("kept aside", StoreNotice::KeptAside);
    velkor::storeEvent("not saved", StoreNotice::NotSaved);
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::KeptAside);

    QList<StoreNotice> shown;
    velkor::setStoreNoticeShower([&shown](StoreNotice kind, const QString &) { shown.append(kind); });
    EXPECT_EQ(shown, QList<StoreNotice>{StoreNotice::KeptAside}) << "raised earlier, shown when it can be";
    velkor::storeEvent("not saved again", StoreNotice::NotSaved);
    EXPECT_EQ(shown.size(), 1) << "one notice per run";
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::None);
    velkor::resetStoreEvents();
}

TEST(StoreNoticeTest, NoticeBoxSaysWhatHappened)
{
    for (StoreNotice kind : {StoreNotice::KeptAside, StoreNotice::NotSaved}) {
        QPointer<CustomMessageDialog> box = velkor::showStoreNotice(kind);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(velkor::storeNoticeText(kind).isEmpty());
        EXPECT_EQ(box->messageLabel()->text(), velkor::storeNoticeText(kind));
        EXPECT_TRUE(box->confirmButton()->isVisible());
        box->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box) << "the box deletes itself when closed";
    }
    EXPECT_EQ(velkor::showStoreNotice(StoreNotice::None), nullptr);
    EXPECT_NE(velkor::storeNoticeText(StoreNotice::KeptAside), velkor::storeNoticeText(StoreNotice::NotSaved));
}

} // namespace
