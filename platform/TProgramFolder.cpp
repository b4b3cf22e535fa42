/*
 * Finds the program folder afresh on each ProgramFolder call and copies it into both global
 * folders.
 */
#include "TProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString AppFolder;
QString DataFolder;

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("QUELBO_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath leaves no trailing '/' except on the root, which already has one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetProgramFolders() {
    AppFolder = ProgramFolder();
    DataFolder = AppFolder;
}
