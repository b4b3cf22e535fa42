#include "TVersionBlock.h"
#include "TfrmAbout.h"
#include "TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HelpAboutTest, MenuShowsTheAboutBoxWithProductNameAndVersion) {
    TVersionRecord r;
    const quint16 number[4] = {1, 0, 0, 1};
    std::copy(std::begin(number), std::end(number), r.FileVersion);
    r.Strings = {{QStringLiteral("ProductName"), QStringLiteral("Quelbo+")}};
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(r));

    TfrmMain frmMain;
    // Not shown: the menu works on a hidden window, and a shown one may start its own start-up dialogs.
    auto* about = frmMain.findChild<QAction*>(QStringLiteral("menuAbout"));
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

    EXPECT_EQ(caption, QStringLiteral("About Quelbo+"));
    EXPECT_EQ(versionText, QStringLiteral("Version 1.0.0.1"));
}
