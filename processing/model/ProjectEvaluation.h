#pragma once
// Peak evaluation, calibration and quantification on the project state: the results land in the tables
// (StandardTable[i].Species[k], SpeciesTable[k].Slope/Intercept/CC, SampleTable[p].Species[k]) where the window,
// the reports and the exports read them. The curve is always the smoothed series of the run concerned.

#include "Evaluation.h"
#include "ProjectState.h"

#include <span>
#include <vector>

// Name and colour of a new species k under a project method.
QString DefaultSpeciesName(qint32 Method, int k);
qint32 SpeciesColour(int k);

// Evaluates finished species k on standard i with window indices s and f and the window ends given (their Y
// taken from this curve); the baseline follows the species' choice. Nothing for a species not finished or whose
// window ends before it starts, an entry out of range or an empty curve.
void EvaluateStandardPeakOn(TProjectState& State, const QStringList& Choices, int Standard, int k,
                            std::span<const double> X, std::span<const double> Y, int s, int f,
                            const TWindowEnds& Ends);

// Whether a window (minutes) holds a point of a curve. One that lies wholly outside the curve (past its end, or
// before its start) is evaluated at the curve's point nearest to it, and shown by its own bounds on every tab, not
// by that point.
bool WindowMeetsCurve(double Start, double Finish, std::span<const double> X);

// Evaluates every finished species whose window runs forward on standard i over its curve, each window at the points
// its minutes cover and with the heights of this curve at its ends, without touching the species' own points. A species
// whose baseline is another species' is evaluated after that one, so that it takes the baseline that species has on
// this curve now; in a circle of such choices the baseline stored before is taken.
void EvaluateStandardRun(TProjectState& State, const QStringList& Choices, int Standard, std::span<const double> X,
                         std::span<const double> Y);

// The response a species is calibrated on.
double ResponseOf(const TStandardSpeciesRec& Result, qint32 MeasuredBy);

// The points of species k's line: one for each usable standard, none for a species that is not evaluated. A line
// needs two: with fewer the species has none (no slope, intercept or coefficient to give, no residuals) and no
// sample concentration comes from it, rather than numbers of 0 that read as "not detected".
int CalibrationPoints(const TProjectState& State, int k);
// The standards listed that are usable.
int UsableStandards(const TProjectState& State);
bool HasCalibrationLine(const TProjectState& State, int k);
// Whether species k's line brings a sample's response back to a concentration: it has a line, and its usable
// standards do not all hold one concentration. Standards of one concentration leave a flat line of slope 0, which
// says nothing of any other concentration: a sample's concentration from it would read 0, "not found".
bool GivesSampleConcentrations(const TProjectState& State, int k);

// Fits species k over the open standards into its Slope, Intercept and CC; a standard that is not usable is left
// out, here and in the rows below. A species whose window ends before it starts gets no line (all 0) and no rows.
void ComputeCalibration(TProjectState& State, int k);

// One row of the residual grid: a standard's concentration and results for species k and its residuals.
struct TCalibrationRow {
    double Conc = 0;
    double PeakHeight = 0;
    double PeakArea = 0;
    double Response = 0;
    TResidual Residual;
};
// None for a species without a line.
std::vector<TCalibrationRow> CalibrationRows(const TProjectState& State, int k);

// Evaluates every finished, included species whose window runs forward and that has a line on sample p over its
// curve with the sample baseline rule and the calibration lines as they stand; returns the species evaluated, in
// order. None on an empty curve.
std::vector<int> EvaluateSampleRun(TProjectState& State, int Sample, std::span<const double> X,
                                   std::span<const double> Y, double Dilution);

// Removes species d: later species, their entries on every open standard and their numbers move down one.
void DeleteSpeciesEntries(TProjectState& State, int d);
