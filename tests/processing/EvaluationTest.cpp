// The evaluation arithmetic on small hand-computed tables: window indices, the peak search, the baselines,
// heights and areas, the calibration fit with its single-precision results, residuals, trend, sample
// concentrations with their dilution, and the texts the grids show, also under a decimal-comma locale.

#include "Evaluation.h"
#include "ProjectEvaluation.h"
#include "TScopedLocale.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(EvaluationTest, PeakSearchTakesTheFirstMaximumOfTheWindow) {
    struct Case {
        std::vector<double> Y;
        int s, f;
        int Peak, Count;
        double Sum;
    };
    const Case cases[] = {
        {{1, 3, 2}, 0, 2, 1, 3, 6},    {{5, 5, 4}, 0, 2, 0, 3, 14}, // plateau: the first 5
        {{1, 3, 2}, 1, 1, 1, 1, 3},                                 // one point clicked twice
        {{1, 3, 2}, 2, 0, 2, 0, 0},                                 // finish before start: no points, peak at the start
        {{1, 3, 2, 9}, 0, 2, 1, 3, 6},                              // a higher point outside the window is not seen
        {{1, 3}, 0, 7, 1, 2, 4},                                    // never past the curve's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " f " << c.f);
        const TPeakSearch r = FindPeak(c.Y, c.s, c.f);
        EXPECT_EQ(r.Peak, c.Peak);
        EXPECT_EQ(r.Count, c.Count);
        EXPECT_EQ(r.Sum, c.Sum);
    }
}

TEST(EvaluationTest, WindowIndexAndLine) {
    const std::vector<double> x{0.0, 0.5, 1.0, 1.5};
    EXPECT_EQ(LastIndexAtOrBelow(x, -1), 0);
    EXPECT_EQ(LastIndexAtOrBelow(x, 0.5), 1);
    EXPECT_EQ(LastIndexAtOrBelow(x, 0.9), 1);
    EXPECT_EQ(LastIndexAtOrBelow(x, 9), 3);
    EXPECT_EQ(LineValueAt(1, 0, 1, 2, 2), 1.5);
    EXPECT_EQ(LineValueAt(7, 3, 4, 3, 9), 4); // both ends at one X: the flat line through the start
}

TEST(EvaluationTest, StandardBaselineChoices) {
    // Window X 0, 1, 2 with Y 1, 3, 2: peak at index 1.
    const std::vector<double> X{0, 1, 2}, Y{1, 3, 2};
    const TPeakSearch peak = FindPeak(Y, 0, 2);
    const TWindowEnds ends{0, 1, 2, 2};
    const QStringList choices = FixedBaselineChoices() + QStringList{"AsIII", "DMA"};
    const std::vector<double> stored{0.25, 0.75};
    struct Case {
        const char* Text;
        double Baseline, Height, Area;
    };
    const Case cases[] = {
        {"Average", 1.5, 1.5, 0.375}, {"", 1.5, 1.5, 0.375},     {"Gone", 1.5, 1.5, 0.375},
        {"Start Point", 1, 2, 0.75},  {"Finish Point", 2, 1, 0}, {"DMA", 0.75, 2.25, 0.9375},
        {"average", 1.5, 1.5, 0.375}, // matched exactly: another case is another text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const int pos = BaselinePosition(choices, QString::fromLatin1(c.Text));
        const double b = StandardBaseline(pos, X[peak.Peak], ends, [&](int k) { return stored[k]; });
        EXPECT_EQ(b, c.Baseline);
        EXPECT_EQ(Y[peak.Peak] - b, c.Height);
        EXPECT_EQ(PeakAreaOf(peak, b), c.Area);
    }
    // Positions from 100 on are not species: the line.
    EXPECT_EQ(StandardBaseline(100, 1, ends, [](int) { return 99.0; }), 1.5);
}

TEST(EvaluationTest, SampleWindowUsesTheLineThroughItsEnds) {
    const std::vector<double> X{0, 1, 2, 3}, Y{2, 6, 4, 2};
    const TPeakSearch peak = FindPeak(Y, 0, 3);
    const double b = LineValueAt(X[peak.Peak], 0, Y[0], 3, Y[3]);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(X[peak.Peak], 1);
    EXPECT_EQ(Y[peak.Peak] - b, 4);
    EXPECT_EQ(PeakAreaOf(peak, b), 1.5);
}

TEST(EvaluationTest, ThreePointFitWithItsResiduals) {
    const std::vector<double> conc{0, 5, 10}, area{1, 11, 19};
    const TCalibrationFit fit = FitCalibration(conc, area);
    EXPECT_EQ(FixedText(fit.Slope), "1.800");
    EXPECT_EQ(FixedText(fit.Intercept), "1.333");
    EXPECT_EQ(FixedText(fit.CC, 5), "0.99795");
    struct Row {
        const char *Percent, *Conc;
    };
    const Row rows[] = {{"0.000", "-0.185"}, {"7.407", "0.370"}, {"-1.852", "-0.185"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TResidual r = ResidualOf(conc[i], area[i], fit.Slope, fit.Intercept);
        EXPECT_EQ(FixedText(r.ResPercent), rows[i].Percent);
        EXPECT_EQ(FixedText(r.ResConc), rows[i].Conc);
    }
    EXPECT_EQ(TrendValue(fit.Slope, fit.Intercept, 0), fit.Intercept);
    EXPECT_EQ(FixedText(TrendValue(fit.Slope, fit.Intercept, 10)), "19.333");
}

TEST(EvaluationTest, FitsWithoutALine) {
    struct Case {
        const char* Name;
        std::vector<double> Conc, Response;
        float Slope, Intercept, CC;
    };
    const Case cases[] = {
        {"two points", {1, 2}, {10, 20}, 10, 0, 1},
        {"equal concentrations", {2, 2, 2}, {1, 5, 9}, 0, 0, 0},
        {"equal concentrations not exact in single precision", {0.1, 0.1, 0.1}, {1, 5, 9}, 0, 0, 0},
        {"equal responses", {1, 2, 3}, {4, 4, 4}, 0, 4, 0},
        {"one standard", {5}, {3}, 0, 0, 0},
        {"none", {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCalibrationFit fit = FitCalibration(c.Conc, c.Response);
        EXPECT_FLOAT_EQ(fit.Slope, c.Slope);
        EXPECT_FLOAT_EQ(fit.Intercept, c.Intercept);
        EXPECT_FLOAT_EQ(fit.CC, c.CC);
    }
    // Without a slope every residual division fails.
    const TResidual r = ResidualOf(2, 5, 0, 0);
    EXPECT_EQ(r.ResConc, 0);
    EXPECT_EQ(r.ResPercent, 0);
}

TEST(EvaluationTest, SampleConcentrationWithDilution) {
    const TCalibrationFit fit = FitCalibration(std::vector<double>{0, 5, 10}, std::vector<double>{1, 11, 19});
    struct Case {
        const char* Dilution;
        double Response;
        const char* Text;
    };
    const Case cases[] = {
        {"2.00", 10, "9.630"},      {"1", 10, "4.815"}, {"", 10, "4.815"}, {"abc", 10, "4.815"},
        {"10", 4.933333, "20.000"}, {"1", 0, "-0.741"}, // below the intercept: negative, not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dilution);
        EXPECT_EQ(FixedText(SampleConcentration(c.Response, fit.Slope, fit.Intercept, DilutionOf(c.Dilution))), c.Text);
    }
    EXPECT_EQ(SampleConcentration(10, 0, 1, 2), 0); // no slope
}

TEST(EvaluationTest, DecimalCommaLocale) {
    TScopedDefaultLocale guard(QLocale(QLocale::German, QLocale::Germany));
    // The dilution comes from the run as the engine writes it, not in the user's locale.
    const TCalibrationFit fit = FitCalibration(std::vector<double>{0, 5, 10}, std::vector<double>{1, 11, 19});
    EXPECT_EQ(FixedText(SampleConcentration(10, fit.Slope, fit.Intercept, DilutionOf("2.00"))), "9,630");
    EXPECT_EQ(FixedText(fit.CC, 5), "0,99795");
    EXPECT_EQ(FixedText(12345.5), "12345,500"); // no group separator
    EXPECT_EQ(FixedText(-0.0001), "0,000");
}

} // namespace

namespace {

TEST(ProjectEvaluationTest, SamplesEvaluateOnlyTheIncludedFinishedSpecies) {
    TProjectState st;
    st.MaxSpecies = 4;
    st.SizeTables();
    st._sp = 3;
    st._a = 1;
    st._s = 2; // two usable standards: the lines below stand on two points
    st.SampleTable[0].Species.resize(4);
    for (int k = 0; k < 4; ++k) {
        TSpeciesRec& sp = st.SpeciesTable[k];
        sp.Started = true;
        sp.Finished = k < 3; // the fourth waits for its finish point
        sp.Start.X = 0;
        sp.Finish.X = 3;
        sp.Slope = 2;
        sp.Intercept = 0.5;
        sp.MeasuredBy = k == 2 ? 1 : 0;
    }
    st.SpeciesTable[1].Included = false;
    const std::vector<double> X{0, 1, 2, 3}, Y{2, 6, 4, 2};
    EXPECT_EQ(EvaluateSampleRun(st, 0, X, Y, 10), (std::vector<int>{0, 2}));
    const TSampleSpeciesRec& area = st.SampleTable[0].Species[0];
    EXPECT_EQ(area.Baseline, 2);
    EXPECT_EQ(area.PeakArea, 1.5);
    EXPECT_EQ(area.Conc, (1.5 - 0.5) / 2 * 10);
    EXPECT_EQ(st.SampleTable[0].Species[2].Conc, (4 - 0.5) / 2 * 10); // by height
    EXPECT_EQ(st.SampleTable[0].Species[1].Conc, 0);
    // An empty curve evaluates nothing.
    EXPECT_TRUE(EvaluateSampleRun(st, 0, {}, {}, 1).empty());
    // One usable standard of two listed gives no species a line: none is quantified.
    st.StandardTable[1].State = rsNoValues;
    EXPECT_EQ(CalibrationPoints(st, 0), 1);
    EXPECT_TRUE(EvaluateSampleRun(st, 0, X, Y, 10).empty());
}

TEST(ProjectEvaluationTest, DefaultNamesAndColoursByMethod) {
    EXPECT_EQ(DefaultSpeciesName(pmNumbered, 0), "0");
    EXPECT_EQ(DefaultSpeciesName(pmArsenic, 4), "4");
    EXPECT_EQ(DefaultSpeciesName(pmSelenium, 4), "SeVI");
    EXPECT_EQ(DefaultSpeciesName(pmMercury, 0), "Hg2+");
    EXPECT_EQ(DefaultSpeciesName(pmMercury, 7), "7");
    EXPECT_EQ(SpeciesColour(1), 0x0000FF);
    EXPECT_EQ(SpeciesColour(5), 0x00FF00);
}

} // namespace
