/*
 * Builds a numbers-only locale with a decimal comma by writing an ASCII charmap and an LC_NUMERIC
 * source into a temporary folder and compiling them with localedef. The locale is then loaded from
 * that folder and installed for the calling thread. The destructor puts back the thread's previous
 * locale and frees this one.
 */
#include "TScopedLocale.h"

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstring>

namespace {

bool WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile f(Path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size();
}

// glibc reads locales only as localedef compiles them. A locale of numbers alone over a charmap of plain ASCII
// compiles in milliseconds and needs no locale data installed; the categories it leaves out are those of "C".
locale_t MakeCommaLocale(const QString& Folder) {
    QByteArray charmap = "<code_set_name> ASCII_ONLY\n<comment_char> %\n<escape_char> /\nCHARMAP\n";
    // One line per ASCII code; for example c = 65 gives hex "41" and the line "<U0041> /x41".
    for (int c = 0; c < 128; ++c) {
        const QByteArray hex = QByteArray::number(c, 16).rightJustified(2, '0');
        charmap += "<U00" + hex.toUpper() + "> /x" + hex + "\n";
    }
    charmap += "END CHARMAP\n";
    const QByteArray source = "LC_NUMERIC\n"
                              "decimal_point \"<U002C>\"\n"
                              "thousands_sep \"<U002E>\"\n"
                              "grouping 3;3\n"
                              "END LC_NUMERIC\n";
    const QString map = Folder + QStringLiteral("/ascii.charmap");
    const QString def = Folder + QStringLiteral("/comma.def");
    if (!WriteFile(map, charmap) || !WriteFile(def, source))
        return nullptr;
    QProcess localedef;
    localedef.setStandardOutputFile(QProcess::nullDevice());
    localedef.setStandardErrorFile(QProcess::nullDevice());
    // -c: the categories left out are only warned about.
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), def, QStringLiteral("-f"),
                                                  map, Folder + QStringLiteral("/comma")});
    // The exit code is not checked, because -c may end with warnings; success is judged by whether
    // the compiled LC_NUMERIC file exists.
    if (!localedef.waitForFinished(60000) || !QFile::exists(Folder + QStringLiteral("/comma/LC_NUMERIC")))
        return nullptr;
    // LOCPATH points at Folder only while newlocale loads "comma", then it is restored or unset as
    // it was before.
    const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", QFile::encodeName(Folder));
    // The duplicate carries the process's current categories, and newlocale replaces only the
    // numeric one. On success newlocale takes over base, so base is freed only when newlocale
    // fails.
    const locale_t base = duplocale(LC_GLOBAL_LOCALE);
    const locale_t comma = base ? newlocale(LC_NUMERIC_MASK, "comma", base) : nullptr;
    if (base && !comma)
        freelocale(base);
    if (hadPath)
        qputenv("LOCPATH", oldPath);
    else
        qunsetenv("LOCPATH");
    return comma;
}

} // namespace

TScopedCommaNumbers::TScopedCommaNumbers() {
    if (!FFolder.isValid() || !(FLocale = MakeCommaLocale(FFolder.path())))
        return;
    // uselocale changes only the calling thread; the previous locale is kept for the destructor.
    FPrevious = uselocale(FLocale);
    char text[16];
    // Active is set only if printf really writes 0.5 as "0,5" under the new locale.
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    FActive = std::strcmp(text, "0,5") == 0;
}

TScopedCommaNumbers::~TScopedCommaNumbers() {
    // No locale was made, so uselocale was never called and there is nothing to undo.
    if (!FLocale)
        return;
    uselocale(FPrevious);
    freelocale(FLocale);
}
