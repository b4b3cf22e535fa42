#include "TSettingsFile.h"

#include "TIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

QString SettingsFileName(const QString& AppFolder) {
    return QDir(AppFolder).filePath(QStringLiteral("Config.ini"));
}

QString SetAsideUnreadableSettings(const QString& AppFolder) {
    // The name as the file is spelt on disk ("config.ini" serves as Config.ini).
    const QString path = TIniFile(SettingsFileName(AppFolder)).FileName();
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    // Only a regular file is opened: opening a pipe would wait for a writer that never comes.
    const bool regular = info.isFile();
    if (regular) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || IsIniText(file.readAll()))
            return QString();
    }
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".unreadable%1").arg(n);
    QString why;
    if (regular) {
        QFile file(path);
        if (!file.rename(aside))
            why = file.errorString();
    } else {
        // A folder or a pipe keeps what it is under its new name; QFile would copy what it cannot rename.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                std::filesystem::path(QFile::encodeName(aside).toStdString()), error);
        if (error)
            why = QString::fromLocal8Bit(error.message());
    }
    const QString name = QDir::toNativeSeparators(path);
    if (!why.isEmpty())
        return QStringLiteral("%1 cannot be read as settings and could not be kept under another name (%2). The "
                              "program starts with the default settings.")
            .arg(name, why);
    return QStringLiteral("%1 cannot be read as settings. It has been kept as %2, and the program starts with "
                          "the default settings.")
        .arg(name, QDir::toNativeSeparators(aside));
}
