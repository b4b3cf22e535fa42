#pragma once
// The texts in which the project gives its problems (TProblems): files and runs missing or damaged, and what the
// project does about each.

#include <QString>

// A run named in a list whose copy is not in the project's folder.
QString RunNotOpenedText(const QString& Name);
// A record file that cannot be right; Why says how ("it ends inside a record").
QString DamagedFileText(const QString& FileName, const QString& Why);
QString EndsInsideARecordText();
// A standard's concentration file that cannot be right: the standard stays listed but out of the calibration.
QString ConcentrationsLeftOutText(const QString& FileName, const QString& Why);
// A species' window that ends before it starts: the user's own window, kept as it is, said when it comes about and
// when the project is opened.
QString ReversedWindowText(const QString& Species);
// A run without a SAMPLE row: nothing of its method or sample is known; a sample's dilution counts as 1.
QString NoSampleRowText(const QString& Path, bool Sample);
// A sample run whose dilution factor is 0.
QString ZeroDilutionText(const QString& Path);
