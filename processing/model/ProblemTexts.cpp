#include "ProblemTexts.h"

#include <QDir>

QString RunNotOpenedText(const QString& Name) {
    return QStringLiteral("The Chromatogram: \"%1\" could not be opened.").arg(Name);
}

QString DamagedFileText(const QString& FileName, const QString& Why) {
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

QString NoSampleRowText(const QString& Path, bool Sample) {
    QString text =
        QStringLiteral("The file \"%1\" holds no SAMPLE row: its method and sample details are not known.").arg(Path);
    if (Sample)
        text += QStringLiteral("\rIts dilution factor counts as 1.");
    return text;
}

QString ZeroDilutionText(const QString& Path) {
    return QStringLiteral("The file \"%1\" records a dilution factor of 0: no concentration can be given for it.")
        .arg(Path);
}

QString WindowsPastTheLimitText(const QString& FileName, qint64 Windows, int Room) {
    return QStringLiteral("The file \"%1\" holds %2 species windows: only the first %3, the maximum number of "
                          "species, are taken, and the others are ignored.")
        .arg(FileName)
        .arg(Windows)
        .arg(Room);
}

QString FilesKeptText(const QString& P, const QStringList& Kept) {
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
