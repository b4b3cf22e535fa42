// QuelboCalc+ on a full disk: the writes fail as the system fails them (a file-size limit, EFBIG), also where the
// data are small enough to stay in a buffer until the file is committed. A save that cannot write a file replaces
// none, says which file and why, and keeps every edit for the next save.

#include "ProjectRecordFiles.h"
#include "ProjectWindowTest.h"
#include "TClicks.h"
#include "TFileSizeLimit.h"
#include "TOverlayFrm.h"
#include "TOverlayGraphFrm.h"
#include "TReportDocument.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Every file of the project folder but the runs, by name relative to it, with its bytes.
std::map<QString, QByteArray> SavedFiles(const QString& Folder) {
    std::map<QString, QByteArray> out;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".fdbs")))
            continue;
        QFile f(path);
        out[path.mid(Folder.size())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return out;
}

class FullDiskTest : public PeakRunsTest {
protected:
    // The concentration cell of the shown standard's first species, typed as the user types it.
    void TypeConcentration(const QString& Text) {
        QTableWidget* grid = Main->StandardsView->Grid;
        const QModelIndex cell = grid->model()->index(1, 10);
        DoubleClickIndex(grid, cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return grid->indexWidget(cell) == nullptr; }));
    }
    void ClickSave() { QTest::mouseClick(Main->StandardsView->TBtnSaveProject, Qt::LeftButton); }
};

// Limits: nothing may be written at all; the concentration files (8 bytes each) fit and the larger files written
// after them do not. Every file here is far below Qt's buffer, so each write fails only as the file is finished.
TEST_F(FullDiskTest, ASaveThatCannotWriteAFileReplacesNoneSaysWhichAndWhyAndKeepsTheEdits) {
    ThreeCalibratedStandards();
    ShowWindow();
    Main->s_SampleListSelectCell(0, 0);
    ClickSave();
    ASSERT_FALSE(Project->ProjectModified);
    ASSERT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    const QString folder = Project->ProjectFolder();
    const std::map<QString, QByteArray> before = SavedFiles(folder);
    ASSERT_EQ(before.count("Calibration.sc"), 1u);
    ASSERT_EQ(before.at("Standards/A.fdbs.sc").size(), 8);

    for (const rlim_t limit : {rlim_t(0), rlim_t(16)}) {
        SCOPED_TRACE(limit);
        Dialogs.Script.Clear();
        TypeConcentration(QString::number(limit + 40));
        ASSERT_TRUE(Project->ProjectModified);
        {
            const TFileSizeLimit full(limit);
            ASSERT_TRUE(full.Set());
            ClickSave();
        }
        ASSERT_EQ(Dialogs.Script.Texts().size(), 1) << Dialogs.Script.Texts().join('|').toStdString();
        const QString box = Dialogs.Script.Texts()[0];
        EXPECT_TRUE(box.contains("File too large")) << box.toStdString();
        EXPECT_TRUE(box.contains(QDir::cleanPath(folder))) << box.toStdString();
        EXPECT_FALSE(box.contains(".~new")) << box.toStdString();
        EXPECT_TRUE(SavedFiles(folder) == before) << "a file of the project changed";
        EXPECT_TRUE(Project->ProjectModified);
        EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, limit + 40);
    }

    // Room again: the next save writes the edit kept, and the project opens with it.
    Dialogs.Script.Clear();
    ClickSave();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    EXPECT_FALSE(Project->ProjectModified);
    EXPECT_EQ(ReadConcFile(folder + "Standards/A.fdbs.sc", 10), std::vector<double>{56});
    Restart();
    Main->OpenProject(ProjectName);
    EXPECT_EQ(Project->_s, 3);
    EXPECT_EQ(Project->StandardTable[0].Species[0].Conc, 56);
    EXPECT_EQ(Project->StandardTable[2].Species[0].Conc, 3);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// Every file QuelboCalc+ exports, written once with room, then again on a full disk: the file stays as it was,
// one box names it and the system's reason, and nothing is left beside it. Every one is larger than the limit and
// most are small enough to fail only as the file is finished. The raw-data workbooks are left to the workbook
// writers' own test: they read the run while they write, and the run files' engine cannot live under the limit.
TEST_F(FullDiskTest, AnExportOrReportThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
    ThreeCalibratedStandards();
    Main->PageControl1->setCurrentWidget(Main->TabStandards);
    Main->StandardsView->Graph->resize(400, 300);
    QTemporaryDir out;
    const auto previewer = TReportDocument::Previewer;
    const auto overlayChoice = TOverlayFrm::Execute;
    const auto overlayWindow = TOverlayGraphFrm::Execute;
    // The preview's Print with "Print to File" chosen: the preview's own printer set to a PDF file, its pages
    // printed by the preview as its Print button does.
    const auto printToFile = [&](const QString& File, const std::function<void()>& Print) {
        OnModal<QPrintPreviewDialog>([&, File](QPrintPreviewDialog* Dialog) {
            Dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            Dialog->printer()->setOutputFileName(File);
            Dialog->findChild<QPrintPreviewWidget*>()->print();
            Dialog->reject();
        });
        Print();
    };
    // The overlay of the standards, its picture saved as the file's type says.
    const auto overlayImage = [&](const QString& File, const std::function<void()>& Write) {
        TOverlayFrm::Execute = [](TOverlayFrm& Frm) {
            Frm.BtnAddAllClick();
            Frm.BtnOverlayClick();
            return Frm.result();
        };
        TOverlayGraphFrm::Execute = [&, File](TOverlayGraphFrm& Frm) {
            Frm.Graph->resize(300, 200);
            Dialogs.Script.FileAnswers.push_back(File);
            Write();
            Frm.GraphPopSaveImageClick();
            return int(QDialog::Accepted);
        };
        Main->s_BtnOverlayClick();
    };

    struct TCase {
        QString Name;
        std::function<void(const QString& File, const std::function<void()>& Within)> Write;
    };
    const auto command = [&](void (TMain::*Click)()) {
        return [&, Click](const QString& File, const std::function<void()>& Within) {
            Dialogs.Script.FileAnswers.push_back(File);
            Within();
            (Main->*Click)();
        };
    };
    std::vector<TCase> cases = {
        {"results.csv", command(&TMain::s_TBtnExportClick)},
        {"results.xlsx", command(&TMain::s_TBtnExportPlusClick)},
        {"results.xls", command(&TMain::s_TBtnExportPlusClick)},
        {"report.pdf",
         [&](const QString& File, const std::function<void()>& Within) {
             TReportDocument::Previewer = previewer;
             printToFile(File, [&] {
                 Within();
                 Main->PrintSelectedClick();
             });
         }},
        {"overlay.png", overlayImage},
        {"overlay.bmp", overlayImage},
        {"overlay.jpg", overlayImage},
    };
    for (const char* ext : {"bmp", "jpg", "gif", "png", "pdf", "wmf", "emf"})
        cases.push_back({QStringLiteral("chart.%1").arg(ext), command(&TMain::GraphPopSaveImageClick)});

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString file = out.filePath(c.Name);
        std::unique_ptr<TFileSizeLimit> full;
        c.Write(file, [] {});
        ASSERT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_GT(before.size(), 64);

        // The limit is set as the command starts writing, after its dialogs have been answered.
        c.Write(file, [&] { full = std::make_unique<TFileSizeLimit>(64); });
        full.reset();
        ASSERT_EQ(Dialogs.Script.Texts().size(), 1) << Dialogs.Script.Texts().join('|').toStdString();
        const QString box = Dialogs.Script.Texts()[0];
        EXPECT_TRUE(box.contains(file) && box.contains("File too large")) << box.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == before) << "the old file changed";
        QStringList left; // temporaries beside the file: its name and more, or hidden
        for (const QString& e : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            if (e.startsWith(c.Name + ".") || e.startsWith("." + c.Name))
                left << e;
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        Dialogs.Script.Clear();
    }
    TReportDocument::Previewer = previewer;
    TOverlayFrm::Execute = overlayChoice;
    TOverlayGraphFrm::Execute = overlayWindow;
}

} // namespace
