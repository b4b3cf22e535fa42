#pragma once
// A program folder of its own for each main-window test (QUELBO_HOME), a private XDG data folder for the file
// association, no system serial ports, scripted boxes and a short clock.

#include "TDialogs.h"
#include "TProgramHome.h"
#include "TTestFiles.h"
#include "TTiming.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TMainWindowRig : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        EnterProgramHome(Home.path());
    }
    void TearDown() override { LeaveProgramHome(); }

    QString ConfigPath() const { return Home.path() + QStringLiteral("/Config.ini"); }
    // Config.ini naming COM1, COM2, ... after the device paths, in order.
    void MapPorts(const QStringList& Devices) {
        QByteArray ini = "[SerialPorts]\n";
        for (int i = 0; i < Devices.size(); ++i)
            ini += "COM" + QByteArray::number(i + 1) + "=" + Devices[i].toLocal8Bit() + "\n";
        WriteAll(ConfigPath(), ini);
    }

    QTemporaryDir Home;
    TScopedScriptedDialogs Dialogs;
    Timing::TScopedScale Fast{0.05};
};
