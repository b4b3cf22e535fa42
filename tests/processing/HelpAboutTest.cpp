#include "TMain.h"
#include "TVersionBlock.h"
#include "TfrmAbout.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HelpAboutTest, MenuShowsTheAboutBoxWithProductNameAndVersion) {
    TVersionRecord r;
    const quint16 number[4] = {2, 3, 0, 7};
    std::copy(std::begin(number), std::end(number), r.FileVersion);
    r.Strings = {{QStringLiteral("ProductName"), QStringLiteral("Quelbo Calc+")}};
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(r));

    TMain frmMain;
    // Not shown: the menu works on a hidden window, and a shown one may start its own start-up dialogs.
    auto* about = frmMain.findChild<QAction*>(QStringLiteral("About1"));
    ASSERT_NE(about, nullptr);

    QString caption, versionText;
    QDeadlineTimer deadline(30000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (deadline.hasExpired()) { // end whatever is open instead of hanging; the checks below then fail
            if (modal)
                modal->close();
            else
                poll.stop();
            return;
        }
        auto* box = qobject_cast<TfrmAbout*>(modal);
        if (!box)
            return;
        poll.stop();
        caption = box->windowTitle();
        versionText = box->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
        box->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    poll.start(10);
    about->trigger(); // returns when the modal box has closed
    UnregisterVersionInfo(QApplication::applicationFilePath());

    EXPECT_EQ(caption, QStringLiteral("About Quelbo Calc+"));
    EXPECT_EQ(versionText, QStringLiteral("Version 2.3.0.7"));
}
