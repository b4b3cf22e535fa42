#pragma once
// The project without a window, on an empty project "P" (or the name a test gives) in a home folder of its own,
// with scripted dialogs, and real run files of one peak each: the tests of evaluation, calibration,
// quantification, reports and exports drive the project as the window does and read its numbers.

#include "RunFileMaker.h"
#include "TDialogs.h"
#include "TProject.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

class ProjectModelTest : public ::testing::Test {
protected:
    explicit ProjectModelTest(QString Project = QStringLiteral("P")) : ProjectName(std::move(Project)) {}

    QString ProjectName;
    QTemporaryDir Home;
    QTemporaryDir Runs;
    std::unique_ptr<TProject> Project;
    TScopedScriptedDialogs Dialogs;

    void SetUp() override {
        qputenv("QUELBO_HOME", Home.path().toUtf8());
        Project = std::make_unique<TProject>();
        Project->ProjectName = ProjectName;
        QDir().mkpath(Project->StandardsFolder());
        QDir().mkpath(Project->SamplesFolder());
    }
    void TearDown() override {
        Project.reset();
        qunsetenv("QUELBO_HOME");
    }

    // The problems the project met since they were last taken: the model gives them as data, never in a dialog.
    QStringList Problems() {
        EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
        return Project->TakeProblems();
    }

    // The project as a new program run opens it from its folder.
    void Reopen() {
        Project = std::make_unique<TProject>();
        Project->OpenProject(ProjectName);
    }
    static QByteArray Bytes(const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A run of one peak of height Amount (MakePeakRun).
    QString Run(const QString& Name, int Amount, TRunFixture Fixture = TRunFixture()) {
        return MakePeakRun(Runs.path(), Name, Amount, std::move(Fixture));
    }
    // Standards A, B, C with peaks 1, 2, 3 and one species over points 20 to 40 at concentrations 1, 2, 3.
    void ThreeCalibratedStandards() {
        Project->AddRuns(rkStandards, {Run("A.fdbs", 1), Run("B.fdbs", 2), Run("C.fdbs", 3)});
        ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
        Project->AddSpeciesPoint(20);
        Project->AddSpeciesPoint(40);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Project->ShowRun(rkStandards, i));
            ASSERT_TRUE(Project->SetConcentration(0, i + 1));
        }
    }
};
