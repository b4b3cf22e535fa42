#pragma once
// A program folder of its own for each main-window test (QUELBO_HOME), a private XDG data folder for the file
// association, no system serial ports, scripted boxes and a short clock.

#include "AutoSamplerPort.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TProgramHome.h"
#include "TPumpLink.h"
#include "TRunController.h"
#include "TStation.h"
#include "TTestClock.h"
#include "TTestFiles.h"
#include "TTiming.h"
#include "TfrmSampleProperties.h"

#include <QLineEdit>
#include <QPushButton>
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

    // The station with detector, autosampler and pump on COM1 to COM3.
    static void ConfigureStation(TStation& Station, bool WithSampler, bool WithPump) {
        Station.ApdComPort_Inst->SetComNumber(1);
        Station.samplerInUse = WithSampler;
        AutoSamplerPort->SetComNumber(WithSampler ? 2 : 0);
        Station.pumpInUse = WithPump;
        Station.ApdComPort_Pump->SetComNumber(WithPump ? 3 : 0);
    }
    // The lines of a device timeline that one device's prefix starts.
    static QStringList LinesStartingWith(const QStringList& Timeline, const char* Prefix) {
        QStringList list;
        for (const QString& line : Timeline)
            if (line.startsWith(QLatin1String(Prefix)))
                list << line;
        return list;
    }

    // The single run's sample dialog, answered when it opens: the sample's name and ID, the method and the run
    // file's name.
    static void AnswerSampleDialog(const QString& Name, const QString& Id, const QString& Method,
                                   const QString& FileName) {
        OnModal<TfrmSampleProperties>([=](TfrmSampleProperties* d) {
            d->edtSampName->setText(Name);
            d->ebtSampID->setText(Id);
            d->SelectMethod(Method);
            d->edtFileName->setText(FileName);
            d->BitBtn1->click();
        });
    }

    // A single run's start goes on once its sample dialog and its ready question are answered: true once it records,
    // or once it went no further.
    static bool WaitStartAnswered(const TRunController& Run, int TimeoutMs = 30000) {
        return WaitUntil([&] { return !Run.stopped() || !Run.RunActive(); }, TimeoutMs);
    }
    // File > New's dialog answered, its run file made or not.
    static bool WaitSampleAnswered(const TRunController& Run, int TimeoutMs = 30000) {
        return WaitUntil([&] { return !Run.SampleAsked(); }, TimeoutMs);
    }

    QTemporaryDir Home;
    TScopedScriptedDialogs Dialogs;
    TTestScale Fast{0.05};
};
