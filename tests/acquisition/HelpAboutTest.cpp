#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TVersionBlock.h"
#include "TfrmMain.h"

#include <QApplication>
#include <gtest/gtest.h>

// The window starts in a program folder of its own.
class HelpAboutTest : public TMainWindowRig {};

TEST_F(HelpAboutTest, MenuShowsTheAboutBoxWithProductNameAndVersion) {
    TVersionRecord r;
    const quint16 number[4] = {1, 0, 0, 1};
    std::copy(std::begin(number), std::end(number), r.FileVersion);
    r.Strings = {{QStringLiteral("ProductName"), QStringLiteral("Quelbo+")}};
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(r));

    // Not shown: the menu works on a hidden window, and a shown one may start its own start-up dialogs.
    TfrmMain window;
    const TAboutBoxShown shown = ChooseAboutItem(&window, QStringLiteral("menuAbout"));
    UnregisterVersionInfo(QApplication::applicationFilePath());

    EXPECT_EQ(shown.Caption, QStringLiteral("About Quelbo+"));
    EXPECT_EQ(shown.Version, QStringLiteral("Version 1.0.0.1"));
    EXPECT_FALSE(shown.LinkShown) << "the program names no web address";
}
