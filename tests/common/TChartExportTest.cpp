// Every chart format written from a real chart and read back by an independent reader: Qt's image readers,
// poppler's pdfinfo and pdftotext, emf2svg-conv and libwmf's wmf2svg.

#include "TChartExport.h"

#include "TFileSizeLimit.h"
#include "TTestFiles.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// A signal chart in miniature: a blue line, a red average, an axis title and a point far above the axis.
class ChartExportTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QCustomPlot Chart;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());

        Chart.resize(400, 300);
        QCPGraph* raw = Chart.addGraph();
        raw->setName(QStringLiteral("Detector"));
        raw->setPen(QPen(Qt::blue, 3));
        QCPGraph* average = Chart.addGraph();
        average->setName(QStringLiteral("MovingAve"));
        average->setPen(QPen(Qt::red));
        for (int i = 0; i < 50; ++i)
            raw->addData(i, i == 25 ? 5000 : 100 + i);
        for (int i = 2; i < 50; ++i)
            average->addData(i, 101 + i - 1);
        Chart.xAxis->setRange(0, 50);
        Chart.yAxis->setRange(0, 2000);
        Chart.yAxis->setLabel(QStringLiteral("Signal"));
        Chart.replot();
    }

    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    static QString Run(const QString& Program, const QStringList& Args) {
        QProcess p;
        p.start(Program, Args);
        if (!p.waitForStarted(30000))
            return QStringLiteral("<%1 did not start>").arg(Program);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
};

TEST_F(ChartExportTest, PicturesReadBackWithTheirSize) {
    for (const char* name : {"chart.png", "chart.bmp", "chart.jpg", "chart.JPEG", "chart.gif"}) {
        SCOPED_TRACE(name);
        ExportChart(Chart, Path(name));
        QImageReader reader(Path(name));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(400, 300));
        // The blue line is there (JPEG only nearly blue).
        bool blue = false;
        for (int y = 0; y < image.height() && !blue; ++y)
            for (int x = 0; x < image.width() && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
        EXPECT_TRUE(blue);
    }
    TChartExportOptions big;
    big.Size = QSize(800, 500);
    ExportChart(Chart, Path("big.png"), big);
    EXPECT_EQ(QImageReader(Path("big.png")).size(), QSize(800, 500));
}

TEST_F(ChartExportTest, PdfIsOnePageWithTheAxisTitle) {
    ExportChart(Chart, Path("chart.pdf"));
    EXPECT_TRUE(Run("pdfinfo", {Path("chart.pdf")}).contains(QRegularExpression("Pages:\\s+1\\b")));
    EXPECT_TRUE(Run("pdftotext", {Path("chart.pdf"), "-"}).contains("Signal"));
}

TEST_F(ChartExportTest, MetafilesHoldTheLinesAndTexts) {
    struct TCase {
        const char* File;
        QString Program;
        QStringList Args;
    };
    const TCase cases[] = {
        {"chart.emf", "emf2svg-conv", {"-i", Path("chart.emf"), "-o", Path("emf.svg")}},
        {"chart.wmf", "wmf2svg", {"-o", Path("wmf.svg"), Path("chart.wmf")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        ExportChart(Chart, Path(c.File));
        Run(c.Program, c.Args);
        const QString svg =
            QString::fromUtf8(ReadAll(c.Args.contains(Path("emf.svg")) ? Path("emf.svg") : Path("wmf.svg")));
        ASSERT_FALSE(svg.isEmpty());
        EXPECT_TRUE(svg.contains("Signal")) << "axis title as text";
        EXPECT_TRUE(svg.contains("1000")) << "tick label as text";
        EXPECT_TRUE(svg.contains(
            QRegularExpression("#0000FF|blue|rgb\\(0, *0, *255\\)", QRegularExpression::CaseInsensitiveOption)))
            << "the raw series' line";
        if (c.Program == "emf2svg-conv") {
            EXPECT_TRUE(svg.contains(QRegularExpression("stroke=\"#0000FF\" stroke-width=\"3"))) << "its width";
        }
        // The point of 5000 lies far above the axis: no coordinate of the drawing may leave the picture.
        QRegularExpression number("(-?\\d+\\.?\\d*),(-?\\d+\\.?\\d*)");
        for (auto it = number.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            ASSERT_GE(m.captured(2).toDouble(), -1.0) << m.captured(0).toStdString();
        }
    }
}

TEST_F(ChartExportTest, DataAsTextHasEveryPointWithItsAverage) {
    TChartExportOptions options;
    options.KeyText = [](double Key) { return QString::number(Key); };
    ExportChart(Chart, Path("chart.txt"), options);
    const QStringList lines = QString::fromUtf8(ReadAll(Path("chart.txt"))).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[0], "X\tDetector\tMovingAve");
    EXPECT_EQ(lines[1], "0\t100\t") << "no average before its window is full";
    EXPECT_EQ(lines[3], "2\t102\t102");
    EXPECT_EQ(lines[26], "25\t5000\t125");
}

TEST_F(ChartExportTest, UnknownTypeOrMissingFolderWritesNothing) {
    WriteAll(Path("chart.xyz"), "keep me");
    try {
        ExportChart(Chart, Path("chart.xyz"));
        FAIL() << "no error";
    } catch (const EChartExportError& e) {
        EXPECT_TRUE(e.Message().contains("chart.xyz")) << e.what();
    }
    EXPECT_EQ(ReadAll(Path("chart.xyz")), "keep me");
    for (const char* name :
         {"none/chart.png", "none/chart.gif", "none/chart.pdf", "none/chart.emf", "none/chart.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ExportChart(Chart, Path(name)), EChartExportError);
    }
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.xyz"}) << "no leftovers";
}

TEST_F(ChartExportTest, FormatByExtension) {
    EXPECT_EQ(ChartExportFormatOf("a/b.Emf"), cfEmf);
    EXPECT_EQ(ChartExportFormatOf("b.jpeg"), cfJpeg);
    EXPECT_EQ(ChartExportFormatOf("b"), std::nullopt);
    EXPECT_TRUE(ChartExportFilter().startsWith("PNG Image (*.png)|*.png|"));
}

} // namespace

// A full disk (a file-size limit: writes past it fail with EFBIG) in every format: the old file stays byte for
// byte, the error names the file and the system's reason, and nothing is left beside it. The limit lies below every
// format's size, so that each write fails while the data are still in a buffer as well as past it.
TEST_F(ChartExportTest, AFileThatCannotBeWrittenKeepsTheOldOneAndSaysWhy) {
    const QByteArray old(200, 'o');
    const rlim_t limit = 512;
    for (const char* name :
         {"chart.png", "chart.bmp", "chart.jpg", "chart.gif", "chart.pdf", "chart.emf", "chart.wmf", "chart.txt"}) {
        SCOPED_TRACE(name);
        WriteAll(Path(name), old);
        QString error;
        {
            const TFileSizeLimit full(limit);
            ASSERT_TRUE(full.Set());
            try {
                ExportChart(Chart, Path(name));
            } catch (const EChartExportError& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        EXPECT_TRUE(error.contains(Path(name)) && error.contains("File too large")) << error.toStdString();
        EXPECT_EQ(ReadAll(Path(name)), old);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter(name), QStringList{name});

        // With room the same export writes the whole file.
        ExportChart(Chart, Path(name));
        EXPECT_GT(ReadAll(Path(name)).size(), static_cast<qsizetype>(limit));
    }
}
