/*
 * Builds the user-facing texts of the project's problems, filling in names and numbers with arg.
 * Some texts build on others: ConcentrationsLeftOutText extends DamagedFileText, and
 * FileProblemsText gathers texts that are already built. Lines within one message are joined by
 * '\r'. Window bounds come from FixedText at three decimals in the user's locale. Folder paths are
 * cleaned, and two of the texts show them with native separators.
 */
#include "ProblemTexts.h"

#include "Evaluation.h"

#include <QDir>

QString RunNotOpenedText(const QString& Name) {
    return QStringLiteral("The Chromatogram: \"%1\" could not be opened.").arg(Name);
}

QString DamagedFileText(const QString& FileName, const QString& Why) {
    // Example: ("a.sc", EndsInsideARecordText()) gives: The file "a.sc" is damaged: it ends inside
    // a record.
    return QStringLiteral("The file \"%1\" is damaged: %2.").arg(FileName, Why);
}

QString EndsInsideARecordText() {
    return QStringLiteral("it ends inside a record");
}

QString ConcentrationsLeftOutText(const QString& FileName, const QString& Why) {
    return DamagedFileText(FileName, Why) +
           QStringLiteral("\rIts standard is left out of the calibration until its concentrations are typed in.");
}

QString ReversedWindowText(const QString& Species) {
    return QStringLiteral("The window of species \"%1\" ends before it starts: the species is left out of the "
                          "calibration and the analysis until its window is set again.")
        .arg(Species);
}

QString OneConcentrationText(const QString& Species) {
    return QStringLiteral("The standards of species \"%1\" all hold one concentration: its line has no slope, so no "
                          "concentration is given for the samples until standards of other concentrations are "
                          "added.")
        .arg(Species);
}

QString SpeciesWindowText(const QString& Species, double Start, double Finish) {
    // Example: ("AsV", 2.5, 3) gives "AsV" (2.500 to 3.000) when the locale's decimal separator is
    // '.'.
    return QStringLiteral("\"%1\" (%2 to %3)").arg(Species, FixedText(Start), FixedText(Finish));
}

QString WindowsOutsideRunText(const QStringList& Windows, const QString& Run, double First, double Last) {
    // Exactly one window selects the singular wording (window, lies, its). Any other count,
    // including an empty list, selects the plural (windows, lie, their).
    const bool one = Windows.size() == 1;
    return QStringLiteral("The %1 of species %2 %3 outside the run \"%4\" (%5 to %6): %7 results there are taken at "
                          "the run's nearest point.")
        .arg(one ? QStringLiteral("window") : QStringLiteral("windows"), Windows.join(QStringLiteral(", ")),
             one ? QStringLiteral("lies") : QStringLiteral("lie"), Run, FixedText(First), FixedText(Last),
             one ? QStringLiteral("its") : QStringLiteral("their"));
}

QString FileProblemsText(const QString& FileName, const QStringList& Texts) {
    // A single problem is returned as it is, without the heading. An empty list gets the heading
    // with a count of 0 and no lines.
    if (Texts.size() == 1)
        return Texts.front();
    constexpr int Shown = 3;
    QString text = QStringLiteral("The file \"%1\" has %2 problems:").arg(FileName).arg(Texts.size());
    for (qsizetype i = 0; i < Texts.size() && i < Shown; ++i)
        text += QLatin1Char('\r') + Texts[i];
    // Example: five texts show the first three, followed by "and 2 more.".
    if (Texts.size() > Shown)
        text += QStringLiteral("\rand %1 more.").arg(Texts.size() - Shown);
    return text;
}

QString NoSampleRowText(const QString& Path, bool Sample) {
    QString text =
        QStringLiteral("The file \"%1\" holds no SAMPLE row: its method and sample details are not known.").arg(Path);
    // With Sample false, the text stops after its first sentence.
    if (Sample)
        text += QStringLiteral("\rIts dilution factor counts as 1.");
    return text;
}

QString ZeroDilutionText(const QString& Path) {
    return QStringLiteral("The file \"%1\" records a dilution factor of 0: no concentration can be given for it.")
        .arg(Path);
}

QString WindowsPastTheLimitText(const QString& FileName, qint64 Windows, int Room) {
    // Example: ("IntTimes.sc", 120, 100) reads: holds 120 species windows: only the first 100 ...
    // are taken.
    return QStringLiteral("The file \"%1\" holds %2 species windows: only the first %3, the maximum number of "
                          "species, are taken, and the others are ignored.")
        .arg(FileName)
        .arg(Windows)
        .arg(Room);
}

QString FilesKeptText(const QString& P, const QStringList& Kept) {
    // The folder is cleaned but keeps the separators it was given, unlike the two folder texts
    // below, which use native ones.
    return QStringLiteral("The project \"%1\" was opened from files that could not be used whole, so this save has "
                          "kept each file it replaced beside it: %2.")
        .arg(QDir::cleanPath(P), Kept.join(QStringLiteral(", ")));
}

QString NotSavedText(const QString& Path, const QString& Reason) {
    return QStringLiteral("The project was not saved: \"%1\" could not be written (%2). Its files are as they were "
                          "before, and the changes are kept.")
        .arg(QDir::cleanPath(Path), Reason);
}

QString NotARegularFileText(const QString& Path) {
    return QStringLiteral("The file \"%1\" cannot be read: it is not a regular file.").arg(Path);
}

QString RunBeingRecordedText(const QString& Name) {
    return QStringLiteral("The run \"%1\" is still being recorded: add it once its run has ended.").arg(Name);
}

QString ProjectOpenElsewhereText(const QString& Name) {
    return QStringLiteral("The project \"%1\" is open in another QuelboCalc+: it can be opened here once it is closed "
                          "there.")
        .arg(Name);
}

QString ProjectFolderGoneText(const QString& Folder) {
    // Native separators show the path as the operating system writes it, for example backslashes
    // on Windows.
    return QStringLiteral("The project folder \"%1\" is gone: it was deleted or moved while the project was open. "
                          "Nothing can be saved there.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(Folder)));
}

QString ProjectFolderReadOnlyText(const QString& Folder) {
    return QStringLiteral("The project folder \"%1\" cannot be written, so nothing can be saved there.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(Folder)));
}
