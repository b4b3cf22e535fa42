/*
 * Builds a run file for the tests: it creates the database and its SIGNAL, optional SAMPLE and
 * PRESSURE tables, then writes an optional SAMPLE row and the fixture's SIGNAL rows in one
 * transaction. MakePeakRun fills in the fixture so that the signal is a single triangular peak.
 */
#include "RunFileMaker.h"

#include <algorithm>
#include <cstdlib>

void MakeRunFile(const QString& Path, const TRunFixture& Fixture) {
    const TRunDbLogin login;
    TFbDatabase db;
    db.Create(Path, RunFileCreateOptions(login));
    db.ExecuteImmediate(QString::fromLatin1(SqlCreateSignalTable));
    if (Fixture.WithSample) {
        // A run file of an older Quelbo+ ends before the inject-twice column.
        db.ExecuteImmediate(SqlCreateSampleTable(Fixture.WithInjectTwice ? SampleColumnCount : scMthInjectTwice));
    }
    db.ExecuteImmediate(QString::fromLatin1(SqlCreatePressureTable));

    TFbTransaction t(db);
    if (Fixture.WithSample && Fixture.WithSampleRow) {
        // The parameter count follows the same choice as the SAMPLE table's column count, so the
        // statement matches the table; parameter 20 is bound only when the column exists.
        TFbStatement s(db, t, SqlInsertSample(Fixture.WithInjectTwice ? SampleColumnCount : scMthInjectTwice));
        s.SetInteger(0, 3);
        s.SetInteger(1, 1);
        s.SetText(2, QStringLiteral("STD-1"));
        s.SetText(3, QStringLiteral("Std 10 ppb"));
        s.SetInteger(4, 1);
        // With scale -2 the default 250 is stored as 2.50.
        s.SetInteger(5, Fixture.DilutionHundredths, -2);
        s.SetText(6, QStringLiteral("n"));
        s.SetText(7, QStringLiteral("As.xml"));
        s.SetInteger(8, 7);
        s.SetText(9, QStringLiteral("Ratio"));
        s.SetInteger(10, 40);
        s.SetInteger(11, 60);
        s.SetInteger(12, 125, -1);
        s.SetInteger(13, 5, -1);
        if (Fixture.Filter)
            s.SetInteger(14, *Fixture.Filter);
        else
            s.SetNull(14);
        s.SetText(15, QStringLiteral("B"));
        s.SetInteger(16, 30);
        s.SetInteger(17, 30);
        s.SetText(18, QStringLiteral("01/02/2026 10:00:00"));
        s.SetText(19, QStringLiteral("03/04/2026 11:30:00"));
        if (Fixture.WithInjectTwice)
            s.SetText(20, QStringLiteral("Yes"));
        s.Execute(t);
    }
    TFbStatement s(db, t, QStringLiteral("INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)"));
    for (int i = 0; i < Fixture.Rows; ++i) {
        // A row index of -1 never matches, so by default no row is NULL.
        if (i == Fixture.NullValueRow)
            s.SetNull(0);
        else
            s.SetInteger(0, Fixture.Hundredths(i), -2);
        if (i == Fixture.NullTimeRow)
            s.SetNull(1);
        else
            s.SetTime(1, static_cast<std::uint32_t>((Fixture.FirstTime + static_cast<std::int64_t>(i) * Fixture.Step) %
                                                    FbTicksPerDay));
        s.Execute(t);
    }
    // Both the SAMPLE row and the SIGNAL rows share transaction t and are committed together.
    t.Commit();
}

QString MakePeakRun(const QString& Folder, const QString& Name, int Amount, TRunFixture Fixture) {
    const QString path = Folder + QLatin1Char('/') + Name;
    Fixture.Filter = 1;
    // For Amount 2: i = 30 gives 100 + 2 * 10 * 10 = 300, i = 25 gives 200, and |i - 30| >= 10
    // gives 100.
    Fixture.Hundredths = [Amount](int i) { return 100 + Amount * std::max(0, 10 - std::abs(i - 30)) * 10; };
    MakeRunFile(path, Fixture);
    return path;
}
