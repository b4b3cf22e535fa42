/*
 * Registers a file extension for the current user by writing a shared-mime-info XML package and a
 * desktop entry under the XDG data folder, then rebuilding both caches. AssociateFileType checks
 * the extension and builds both texts in memory. It writes each text whole through WriteWhole,
 * which creates the folder and throws EInOutError on failure. Only after both writes does it run
 * each cache tool through RunTool. DesktopExecLine and EscapeDesktopString apply the two escaping
 * layers of a desktop entry: quoting inside Exec first, then the general string escapes.
 */
#include "TFileAssociation.h"

#include "TExceptions.h"
#include "TFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace {

// Escapes of a desktop-entry string value.
QString EscapeDesktopString(const QString& Value) {
    QString out;
    out.reserve(Value.size());
    for (const QChar c : Value) {
        // Only backslash, newline, carriage return and tab are escaped; a tab becomes the two
        // characters backslash and t, and every other character passes unchanged.
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void WriteWhole(const QString& Path, const QByteArray& Data) {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // throws.
    if (!QDir().mkpath(QFileInfo(Path).absolutePath()))
        throw EInOutError(QStringLiteral("Unable to create the folder of %1").arg(Path));
    if (const QString reason = WriteFileWhole(Path, Data); !reason.isEmpty())
        throw EInOutError(QStringLiteral("Unable to write %1: %2").arg(Path, reason));
}

void RunTool(const QString& Program, const QStringList& Arguments) {
    QProcess p;
    // The tool's error output goes to this program's stderr, and its standard output is thrown
    // away.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(Program, Arguments);
    // A tool that cannot start is skipped without error; one still running after 30 seconds is
    // killed and then waited for.
    if (p.waitForStarted() && !p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
}

} // namespace

QString XdgDataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored. cleanPath drops a trailing slash, so "/data/" gives "/data".
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopExecLine(const QString& Program) {
    // Inside a quoted argument, '"', '`', '$' and '\' take a backslash; a literal '%' is written "%%".
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        // For a character that needs escaping, the backslash or the extra '%' was appended above;
        // this adds the character itself, so '%' ends up as "%%".
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Example: /opt/a$b/run is first quoted as "/opt/a\$b/run". EscapeDesktopString then doubles
    // the backslash, and " %f" is appended.
    return EscapeDesktopString(quoted) + QStringLiteral(" %f");
}

void AssociateFileType(const QString& Ext, const QString& ExeName, const QString& IconPath,
                       const QString& DisplayName) {
    // Only ASCII letters, digits, '_', '+' and '-' pass, at least one of them, so Ext can go into
    // file names, the glob and the MIME type without escaping.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_+-]+\\z"));
    if (!plain.match(Ext).hasMatch())
        throw EInOutError(QStringLiteral("Invalid file extension \"%1\"").arg(Ext));

    const QString data = XdgDataHome();
    // Example: Ext "Dat" gives type application/x-dat, the base name and comment "Datfile", and
    // the glob "*.Dat".
    const QString mimeType = QStringLiteral("application/x-") + Ext.toLower();
    const QString baseName = Ext + QStringLiteral("file");

    QByteArray package;
    {
        QXmlStreamWriter xml(&package);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        xml.writeStartElement(QStringLiteral("mime-info"));
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), mimeType);
        xml.writeTextElement(QStringLiteral("comment"), baseName);
        // writeEmptyElement leaves the element open for attributes, so the pattern attribute lands
        // on glob.
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + Ext);
        // The empty glob needs no end element; these two calls close mime-type and mime-info.
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    }

    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=") + EscapeDesktopString(DisplayName) + QLatin1Char('\n');
    // The absolute path makes the entry work whatever folder it is started from.
    entry += QStringLiteral("Exec=") + DesktopExecLine(QFileInfo(ExeName).absoluteFilePath()) + QLatin1Char('\n');
    if (!IconPath.isEmpty())
        entry += QStringLiteral("Icon=") + EscapeDesktopString(IconPath) + QLatin1Char('\n');
    // Desktop-entry lists end in ';'. mimeType needs no escaping, since Ext passed the check
    // above.
    entry += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    // NoDisplay keeps the entry out of application menus; it still serves the MIME type.
    entry += QStringLiteral("NoDisplay=true\n");
    entry += QStringLiteral("Terminal=false\n");

    const QString mimeDir = data + QStringLiteral("/mime");
    const QString appDir = data + QStringLiteral("/applications");
    // Both files are named after baseName, so a later call for the same extension replaces them.
    WriteWhole(mimeDir + QStringLiteral("/packages/") + baseName + QStringLiteral(".xml"), package);
    WriteWhole(appDir + QLatin1Char('/') + baseName + QStringLiteral(".desktop"), entry.toUtf8());

    // The tools run only after both files are written; an EInOutError thrown above skips them.
    RunTool(QStringLiteral("update-mime-database"), {mimeDir});
    RunTool(QStringLiteral("update-desktop-database"), {appDir});
}
