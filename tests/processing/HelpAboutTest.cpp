#include "TEventWait.h"
#include "TMain.h"
#include "TProcessingProgram.h"
#include "TVersionBlock.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(HelpAboutTest, MenuShowsTheAboutBoxWithProductNameAndVersion) {
    TVersionRecord r;
    const quint16 number[4] = {2, 3, 0, 7};
    std::copy(std::begin(number), std::end(number), r.FileVersion);
    r.Strings = {{QStringLiteral("ProductName"), QStringLiteral("Quelbo Calc+")}};
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(r));

    // Not shown: the menu works on a hidden window, and a shown one may start its own start-up dialogs.
    TProcessingProgram windowProgram;
    TMain& window = windowProgram.Main;
    const TAboutBoxShown shown = ChooseAboutItem(&window, QStringLiteral("About1"));
    UnregisterVersionInfo(QApplication::applicationFilePath());

    EXPECT_EQ(shown.Caption, QStringLiteral("About Quelbo Calc+"));
    EXPECT_EQ(shown.Version, QStringLiteral("Version 2.3.0.7"));
}
