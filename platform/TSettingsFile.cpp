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

namespace {

// The name as the file is spelt on disk ("config.ini" serves as Config.ini).
QString SpeltSettingsFile(const QString& AppFolder) {
    return TIniFile(SettingsFileName(AppFolder)).FileName();
}

bool Unreadable(const QString& Path) {
    const QFileInfo info(Path);
    if (!info.exists())
        return false;
    // Only a regular file is opened: opening a pipe would wait for a writer that never comes.
    if (!info.isFile())
        return true;
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) && !IsIniText(file.readAll());
}

} // namespace

bool SettingsUnreadable(const QString& AppFolder) {
    return Unreadable(SpeltSettingsFile(AppFolder));
}

QString SetAsideUnreadableSettings(const QString& AppFolder) {
    const QString path = SpeltSettingsFile(AppFolder);
    if (!Unreadable(path))
        return QString();
    const bool regular = QFileInfo(path).isFile();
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
