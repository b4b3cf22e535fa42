#pragma once
// The three reports of a project, built from its numbers: a standard's (its run's details, its species'
// results, its chromatogram with the windows), a sample's (likewise, with the quantified species and the shaded
// windows) and a species' calibration. Each brings the numbers it prints up to date first.

#include <memory>

class TProject;
class TRptCalibration;
class TRptSample;
class TRptStandard;
struct TAxisRanges;

// Null, with the error shown, when the run cannot be read. Ranges: the axes the chart shows, or the run's own.
std::unique_ptr<TRptStandard> StandardReport(TProject& Project, int Standard, const TAxisRanges* Ranges = nullptr);
std::unique_ptr<TRptSample> SampleReport(TProject& Project, int Sample, const TAxisRanges* Ranges = nullptr);
// Null, with the error shown, when a standard's run cannot be read.
std::unique_ptr<TRptCalibration> CalibrationReport(TProject& Project, int k);
