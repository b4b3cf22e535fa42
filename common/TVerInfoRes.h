#pragma once
// Reader of a program file's version information (see TVersionBlock.h for where it comes from).

#include "TExceptions.h"
#include "TVersionBlock.h"

#include <QStringList>

class EVerInfoError : public Exception {
public:
    using Exception::Exception;
};
class ENoVerInfoError : public Exception {
public:
    using Exception::Exception;
};
class eNoFixeVerInfo : public Exception {
public:
    using Exception::Exception;
};

enum TVerInfoType {
    viCompanyName,
    viFileDescription,
    viFileVersion,
    viInternalName,
    viLegalCopyright,
    viLegalTrademarks,
    viOriginalFilename,
    viProductName,
    viProductVersion,
    viComments,
};

// Key names of the predefined kinds, in the order of TVerInfoType.
extern const char* const VerInfoKeyNames[10];

class TVerInfoRes {
public:
    // Throws ENoVerInfoError, EVerInfoError or eNoFixeVerInfo when the file's version information is missing,
    // unreadable, without translation table or without fixed part.
    explicit TVerInfoRes(const QString& AFileName);
    virtual ~TVerInfoRes() = default;
    TVerInfoRes(const TVerInfoRes&) = delete;
    TVerInfoRes& operator=(const TVerInfoRes&) = delete;

    // The key's text in the string table of the first translation; empty when the key is absent.
    QString GetPreDefKeyString(TVerInfoType AVerKind) const;
    QString GetUserDefKeyString(const QString& AKey) const;

    // "major.minor.release.build"
    QString FileVersion() const;
    QString ProductVersion() const;
    // Names of the flags that are both set and inside the flags mask.
    const QStringList& FileFlags() const { return FFileFlags; }
    QString FileOS() const;

    // "\StringFileInfo\" + language and code page of Translation as eight upper-case hex digits + "\" + AKey.
    static QString StringKeyPath(quint32 Translation, const QString& AKey);

private:
    quint32 Handle = 0;
    qint32 Size = 0;
    QByteArray RezBuffer;
    quint32 TransTable = 0; // first translation entry: language in the low half, code page in the high half
    TVSFixedFileInfo FixedFileInfoBuf;
    QStringList FFileFlags;
    QString FFileName;
};
