// Project files that cannot be used whole, on real run files: an IntTimes.sc holding more windows than there may be
// species blames no other file; a project opened from files it could not use whole keeps, at its first save, the
// files that save replaces; what stands where a file is read but is no regular file (a named pipe) is refused at
// once by name, never opened.
//
// The runs are those of SpeciesCalibrationTest: one triangle of height Amount on 1.00, smoothed with period 1; a
// window from point 20 to point 40 has area 2.5 x Amount. Standards A, B, C (peaks 1, 2, 3) at concentrations 1,
// 2, 3 give slope 2.5.

#include "ProblemTexts.h"
#include "ProjectModelTest.h"
#include "ProjectRecordFiles.h"
#include "ResultExports.h"
#include "TFifo.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>

namespace {

class FileProblemsTest : public ProjectModelTest {
protected:
    // ThreeCalibratedStandards and sample S1 (peak 2), saved.
    void SavedProject() {
        ThreeCalibratedStandards();
        Project->AddRuns(rkSamples, {Run("S1.fdbs", 2)});
        Project->SaveProject();
        Problems();
    }
    static void Write(const QString& Path, const QByteArray& Content) {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
        f.write(Content);
    }
};

// 100,000 windows where at most 100 species may be: the windows past the limit are ignored and said once by
// IntTimes.sc's name; the intact concentration files are not called damaged and every standard stays in the fit.
TEST_F(FileProblemsTest, WindowsPastTheSpeciesLimitBlameOnlyIntTimes) {
    SavedProject();
    const QString intTimes = Project->ProjectFolder() + "IntTimes.sc";
    Write(intTimes, Bytes(intTimes) + QByteArray(99999 * IntTimesRecSize, '\0'));
    Reopen();
    EXPECT_EQ(Problems(), QStringList{"The file \"" + intTimes +
                                      "\" holds 100000 species windows: only the first 100, the maximum number of "
                                      "species, are taken, and the others are ignored.\rYou can change the maximum "
                                      "amount in the Settings."});
    EXPECT_EQ(Project->_sp, 100);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Project->EntryState(rkStandards, i).Usable()) << i;
    ASSERT_TRUE(Project->UpdateCalibration());
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_EQ(Project->CalibrationRows(0).size(), 3u);
    EXPECT_DOUBLE_EQ(Project->SpeciesTable[0].Slope, 2.5);
}

// A damaged IntTimes.sc tells its damage in one message at an opening; a record that cannot be a window (times that
// are no finite numbers, a name of control characters) is damage, and no species is made from the file. The first
// save keeps the file beside as ".kept" and writes no garbage back: the next opening says nothing.
TEST_F(FileProblemsTest, ADamagedIntTimesIsToldInOneMessageAndNotWrittenBack) {
    SavedProject();
    const QString p = Project->ProjectFolder();
    const QString intTimes = p + "IntTimes.sc";
    const QStringList files{"Standards/A.fdbs.sc", "Standards/B.fdbs.sc", "Standards/C.fdbs.sc", "Calibration.sc",
                            "IntTimes.sc",         "Baselines.sc",        "Analysis.sc"};
    std::map<QString, QByteArray> saved;
    for (const QString& f : files)
        saved[f] = Bytes(p + f);
    const QByteArray header = saved["IntTimes.sc"].left(IntTimesHeaderSize);
    const QString damaged = "The file \"" + intTimes + "\" is damaged: ";
    const QString cut = damaged + "it ends inside a record.";
    const QString names = damaged + "it holds species names that cannot be right.";
    QByteArray random(1 << 20, '\0');
    std::mt19937 bits(36);
    for (char& c : random)
        c = static_cast<char>(bits() & 0xFF);
    const struct {
        const char* Name;
        QByteArray IntTimes;
        QString Said;
        int Species;
    } cases[] = {
        {"a megabyte of random bytes", random, "The file \"" + intTimes + "\" has 2 problems:\r" + cut + "\r" + names,
         0},
        {"a name of control characters", header + EncodeIntTimesRecord({QStringLiteral("D\tMA"), 0.2, 0.3, 0, 0}),
         names, 0},
        {"cut inside a window past the limit", saved["IntTimes.sc"] + QByteArray(150 * IntTimesRecSize + 30, '\0'),
         "The file \"" + intTimes + "\" has 2 problems:\r" + cut + "\rThe file \"" + intTimes +
             "\" holds 151 species windows: only the first 100, the maximum number of species, are taken, and the "
             "others are ignored.\rYou can change the maximum amount in the Settings.",
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the project as saved.
        for (const QString& f : files) {
            Write(p + f, saved[f]);
            QFile::remove(p + f + ".kept");
        }
        Write(intTimes, c.IntTimes);
        Reopen();
        EXPECT_EQ(Problems(), QStringList{c.Said});
        EXPECT_EQ(Project->_sp, c.Species);

        Project->SaveProject();
        const QStringList kept = Problems();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].contains("\"IntTimes.sc\" as \"IntTimes.sc.kept\"")) << kept[0].toStdString();
        EXPECT_EQ(Bytes(intTimes + ".kept"), c.IntTimes);
        if (c.Species == 0) {
            EXPECT_EQ(Bytes(intTimes), header);
        }
        Reopen();
        EXPECT_TRUE(Problems().isEmpty());
        EXPECT_EQ(Project->_sp, c.Species);
    }
}

// A project opened with an IntTimes.sc it could not use whole: the first save keeps each file it replaces beside it
// and says so, so that no concentration goes silently; the save after it keeps nothing more. A project opened
// whole keeps nothing.
TEST_F(FileProblemsTest, TheFirstSaveAfterAnUnusableIntTimesKeepsTheFilesItReplaces) {
    SavedProject();
    const QString p = Project->ProjectFolder();
    const QStringList files{"Standards/A.fdbs.sc", "Standards/B.fdbs.sc", "Standards/C.fdbs.sc", "Calibration.sc",
                            "IntTimes.sc",         "Baselines.sc",        "Analysis.sc"};
    std::map<QString, QByteArray> saved;
    for (const QString& f : files)
        saved[f] = Bytes(p + f);
    struct TCase {
        const char* Name;
        std::optional<QByteArray> IntTimes; // nothing: the file is missing
    };
    const TCase cases[] = {
        {"its header alone", saved["IntTimes.sc"].left(IntTimesHeaderSize)},
        {"cut inside its window", saved["IntTimes.sc"].left(IntTimesHeaderSize + 30)},
        {"missing", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& f : files) {
            Write(p + f, saved[f]);
            QFile::remove(p + f + ".kept");
        }
        if (c.IntTimes)
            Write(p + "IntTimes.sc", *c.IntTimes);
        else
            ASSERT_TRUE(QFile::remove(p + "IntTimes.sc"));
        Reopen();
        EXPECT_EQ(Problems().size(), 1);
        EXPECT_EQ(Project->_sp, 0);

        Project->SaveProject();
        QStringList kept;
        for (const QString& f : files)
            if (f != "IntTimes.sc" || c.IntTimes)
                kept.append("\"" + f + "\" as \"" + f + ".kept\"");
        EXPECT_EQ(Problems(), QStringList{"The project \"" + p.chopped(1) +
                                          "\" was opened from files that could not be used whole, so this save has "
                                          "kept each file it replaced beside it: " +
                                          kept.join(", ") + "."});
        EXPECT_EQ(ReadConcFile(p + "Standards/B.fdbs.sc", 10), std::vector<double>{}); // no species now
        EXPECT_EQ(ReadConcFile(p + "Standards/B.fdbs.sc.kept", 10), std::vector<double>{2});
        if (c.IntTimes) {
            EXPECT_EQ(Bytes(p + "IntTimes.sc.kept"), *c.IntTimes);
        }

        Project->SaveProject();
        EXPECT_TRUE(Problems().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(p + "Standards/B.fdbs.sc.kept2"));
    }

    // Opened whole, nothing is kept.
    for (const QString& f : files) {
        Write(p + f, saved[f]);
        QFile::remove(p + f + ".kept");
    }
    Reopen();
    EXPECT_TRUE(Problems().isEmpty());
    Project->SaveProject();
    EXPECT_TRUE(Problems().isEmpty());
    for (const QString& f : files)
        EXPECT_FALSE(QFileInfo::exists(p + f + ".kept")) << f.toStdString();
}

// What stands where a file is read but is no regular file (a named pipe here) is refused at once by name and never
// opened: a run picked to be added, a workbook results are added to, a record file or a concentration file of the
// project, a run copy, a save's journal. A pipe opened to read would hold the program until something writes to it.
TEST_F(FileProblemsTest, APipeWhereAFileIsReadIsRefusedByNameAndNeverOpened) {
    {
        const QString picked = Runs.filePath("x.fdbs");
        TFifo pipe(picked);
        ASSERT_TRUE(pipe.Made());
        EXPECT_EQ(Project->AddRuns(rkStandards, {picked, Run("D.fdbs", 1)}).Added, 1);
        EXPECT_EQ(Project->AddRuns(rkSamples, {picked}).Added, 0);
        EXPECT_EQ(Problems(), (QStringList{NotARegularFileText(picked), NotARegularFileText(picked)}));
        EXPECT_EQ(Project->Runs(rkStandards).Names(), QStringList{"D.fdbs"});
        EXPECT_FALSE(QFileInfo::exists(Project->StandardsFolder() + "x.fdbs"));
        EXPECT_FALSE(pipe.Opened());
        int row = -1;
        ASSERT_TRUE(Project->RemoveRun(rkStandards, 0, row));
    }

    {
        // A workbook to add results to: its other sheets would be read to be kept.
        const QString target = Runs.filePath("Results.xls");
        TFifo pipe(target);
        ASSERT_TRUE(pipe.Made());
        try {
            TResultsWorkbook book(target);
            ADD_FAILURE() << "the pipe was taken as a workbook";
        } catch (const EExportError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), NotARegularFileText(target));
        }
        EXPECT_FALSE(pipe.Opened());
    }

    SavedProject();
    const QString p = Project->ProjectFolder();
    // Each case starts from the project as saved: a save writes the record files again.
    const QStringList files{"Calibration.sc",      "IntTimes.sc",         "Baselines.sc",       "Analysis.sc",
                            "Standards/A.fdbs.sc", "Standards/B.fdbs.sc", "Standards/C.fdbs.sc"};
    std::map<QString, QByteArray> saved;
    for (const QString& f : files)
        saved[f] = Bytes(p + f);
    for (const char* f : {"Calibration.sc", "IntTimes.sc", "Baselines.sc", "Analysis.sc", "Standards/B.fdbs.sc",
                          "Standards/B.fdbs", "Save.~journal"}) {
        SCOPED_TRACE(f);
        const QString path = p + f;
        const bool real = QFileInfo::exists(path);
        if (real) {
            ASSERT_TRUE(QFile::rename(path, path + ".away"));
        }
        {
            TFifo pipe(path);
            ASSERT_TRUE(pipe.Made());
            Reopen();
            ASSERT_TRUE(Project->UpdateSamples());
            const QStringList problems = Problems();
            EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const QString& t) {
                return t.contains(NotARegularFileText(path));
            })) << problems.join('|').toStdString();
            Project->SaveProject();
            Problems();
            EXPECT_FALSE(pipe.Opened());
        }
        QFile::remove(path);
        if (real) {
            ASSERT_TRUE(QFile::rename(path + ".away", path));
        }
        for (const QString& g : files) {
            Write(p + g, saved[g]);
            QFile::remove(p + g + ".kept");
        }
    }
}

} // namespace
