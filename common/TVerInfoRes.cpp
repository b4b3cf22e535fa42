/*
 * Reads the version block registered for a program file and answers queries on it. The constructor
 * runs the whole read: it sizes the block, copies it, takes the first translation entry and the
 * 52-byte fixed part, and turns the flag bits into names, throwing if any step fails. Later calls
 * query the stored copy. Text lookups go through the string table of that first translation;
 * version numbers, flags and operating system come from the fixed part.
 */
#include "TVerInfoRes.h"

#include <QtEndian>

// Indexed by TVerInfoType, so the order here must follow the enum's order.
const char* const VerInfoKeyNames[10] = {"CompanyName",    "FileDescription", "FileVersion",      "InternalName",
                                         "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                                         "ProductVersion", "Comments"};

namespace {

struct TFlagName {
    quint32 Bit;
    const char* Name;
};
// FFileFlags lists names in this table's order, not in bit order. For example, flags 0x03 under
// mask 0x3F give "Pre-release" first, then "Debug".
const TFlagName FlagNames[] = {
    {0x02, "Pre-release"},   // VS_FF_PRERELEASE
    {0x08, "Private build"}, // VS_FF_PRIVATEBUILD
    {0x20, "Special build"}, // VS_FF_SPECIALBUILD
    {0x01, "Debug"},         // VS_FF_DEBUG
};

struct TOSName {
    quint32 Value;
    const char* Text;
};
// FileOS matches dwFileOS exactly, so a combined value finds a name only when it has its own entry
// here.
const TOSName OSNames[] = {
    {0x00000001, "Designed for 16-bit Windows"},                    // VOS__WINDOWS16
    {0x00000002, "Designed for 16-bit PM"},                         // VOS__PM16
    {0x00000003, "Designed for 32-bit PM"},                         // VOS__PM32
    {0x00000004, "Designed for 32-bit Windows"},                    // VOS__WINDOWS32
    {0x00010000, "Designed for MS-DOS"},                            // VOS_DOS
    {0x00010001, "Designed for 16-bit Windows, running on MS-DOS"}, // VOS_DOS_WINDOWS16
    {0x00010004, "Designed for Win32 API, running on MS-DOS"},      // VOS_DOS_WINDOWS32
    {0x00020000, "Designed for 16-bit OS/2"},                       // VOS_OS216
    {0x00020002, "Designed for 16-bit PM, running on 16-bit OS/2"}, // VOS_OS216_PM16
    {0x00030000, "Designed for 32-bit OS/2"},                       // VOS_OS232
    {0x00030003, "Designed for 32-bit PM, running on 32-bit OS/2"}, // VOS_OS232_PM32
    {0x00040000, "Designed for Windows NT"},                        // VOS_NT
    {0x00040004, "Designed for Win32 API, running on Windows/NT"},  // VOS_NT_WINDOWS32
};

QString VersionText(quint32 MS, quint32 LS) {
    return QStringLiteral("%1.%2.%3.%4").arg(MS >> 16).arg(MS & 0xFFFF).arg(LS >> 16).arg(LS & 0xFFFF);
}

} // namespace

TVerInfoRes::TVerInfoRes(const QString& AFileName) : FFileName(AFileName) {
    // Handle comes back as 0 and is only passed on. A size of zero means no block is registered
    // for the file.
    Size = static_cast<qint32>(GetFileVersionInfoSize(FFileName, Handle));
    if (Size <= 0)
        throw ENoVerInfoError(QStringLiteral("No Version Info Available."));
    if (!GetFileVersionInfo(FFileName, Handle, Size, RezBuffer))
        throw EVerInfoError(QStringLiteral("Cannot obtain version info."));

    const uchar* buffer = nullptr;
    quint32 len = 0;
    // The block is read as 4 bytes at least. Only the first entry is kept, read little-endian, so
    // the language lands in the low half and the code page in the high half.
    if (!VerQueryValue(RezBuffer, QStringLiteral("\\VarFileInfo\\Translation"), buffer, len) || len < 4)
        throw EVerInfoError(QStringLiteral("No language info."));
    TransTable = qFromLittleEndian<quint32>(buffer);

    // FromBytes reads 52 bytes unchecked, so the length test must come first.
    if (!VerQueryValue(RezBuffer, QStringLiteral("\\"), buffer, len) || len < FixedFileInfoSize)
        throw eNoFixeVerInfo(QStringLiteral("No fixed file info"));
    FixedFileInfoBuf = TVSFixedFileInfo::FromBytes(buffer);

    // A flag is named only when both its bit and its mask bit are set.
    const quint32 shown = FixedFileInfoBuf.dwFileFlags & FixedFileInfoBuf.dwFileFlagsMask;
    for (const TFlagName& f : FlagNames)
        if (shown & f.Bit)
            FFileFlags << QString::fromLatin1(f.Name);
}

QString TVerInfoRes::StringKeyPath(quint32 Translation, const QString& AKey) {
    // The low half is written first, each half as 4 zero-padded hex digits. For example,
    // Translation 0x00AB0012 gives table "001200AB".
    const QString table = QStringLiteral("%1%2")
                              .arg(Translation & 0xFFFF, 4, 16, QLatin1Char('0'))
                              .arg(Translation >> 16, 4, 16, QLatin1Char('0'))
                              .toUpper();
    return QStringLiteral("\\StringFileInfo\\") + table + QLatin1Char('\\') + AKey;
}

QString TVerInfoRes::GetPreDefKeyString(TVerInfoType AVerKind) const {
    // A value outside the enum would index past VerInfoKeyNames, so it returns empty instead.
    if (AVerKind < viCompanyName || AVerKind > viComments)
        return QString();
    return GetUserDefKeyString(QString::fromLatin1(VerInfoKeyNames[AVerKind]));
}

QString TVerInfoRes::GetUserDefKeyString(const QString& AKey) const {
    const uchar* buffer = nullptr;
    quint32 len = 0;
    if (!VerQueryValue(RezBuffer, StringKeyPath(TransTable, AKey), buffer, len))
        return QString();
    QString text;
    // Len is in bytes, so the text is read as UTF-16 code units in pairs. It stops at the first
    // zero or at the last whole pair. A text value written as "OK" plus its zero is 6 bytes and
    // reads back as "OK".
    for (quint32 i = 0; i + 1 < len; i += 2) {
        const quint16 c = qFromLittleEndian<quint16>(buffer + i);
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

QString TVerInfoRes::FileVersion() const {
    return VersionText(FixedFileInfoBuf.dwFileVersionMS, FixedFileInfoBuf.dwFileVersionLS);
}

QString TVerInfoRes::ProductVersion() const {
    return VersionText(FixedFileInfoBuf.dwProductVersionMS, FixedFileInfoBuf.dwProductVersionLS);
}

QString TVerInfoRes::FileOS() const {
    for (const TOSName& os : OSNames)
        if (os.Value == FixedFileInfoBuf.dwFileOS)
            return QString::fromLatin1(os.Text);
    // This also covers a dwFileOS of 0, which has no entry.
    return QStringLiteral("Unknown");
}
