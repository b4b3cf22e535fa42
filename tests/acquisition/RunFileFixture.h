#pragma once
// A private data folder per test, with DataFolder pointing at it, and an isql-fb runner for checking run files
// with the engine's own tool.

#include "MyUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class RunFileFixture : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString SavedDataFolder;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SavedDataFolder = DataFolder;
        DataFolder = Dir.path() + QLatin1Char('/');
    }
    void TearDown() override { DataFolder = SavedDataFolder; }

    QString DataPath(const QString& FileName) const { return DataFolder + QStringLiteral("Data/") + FileName; }
    QStringList DataFiles() const {
        return QDir(DataFolder + QStringLiteral("Data")).entryList(QDir::Files, QDir::Name);
    }

    void Touch(const QString& FileName) const {
        QDir().mkpath(DataFolder + QStringLiteral("Data"));
        QFile f(DataPath(FileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Runs isql-fb embedded on the file with the script on its standard input; returns what it printed.
    static QString Isql(const QString& Path, const QString& Script) {
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), Path});
        if (!isql.waitForStarted(30000))
            return QStringLiteral("<isql-fb did not start>");
        isql.write(Script.toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(60000);
        return QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    }
};
