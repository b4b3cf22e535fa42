#pragma once
// Version records in the layout of a Windows VERSIONINFO block, which is what TVerInfoRes reads:
//
//   node     := wLength, wValueLength, wType (16 bits each, little-endian), key (UTF-16, zero-terminated),
//               padding to 4 bytes, value (wValueLength bytes, or characters when wType is 1), padding to 4
//               bytes, child nodes each starting on a 4-byte boundary; wLength covers the node and its children.
//   "VS_VERSION_INFO"  value: the 52-byte fixed part (TVSFixedFileInfo)
//     "StringFileInfo" > one table per language, key "LLLLCCCC" in hex > one text node per key
//     "VarFileInfo" > "Translation"  value: 32-bit entries, language in the low half, code page in the high
//
// Each program builds its record from the build's version numbers and texts, and registers the block under
// its executable's path at start-up; the size query and the read then answer for that path as the Windows
// version functions answer for a file carrying the resource.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

constexpr quint32 VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr quint32 VS_FFI_STRUCVERSION = 0x00010000;
constexpr int FixedFileInfoSize = 52;

struct TVSFixedFileInfo {
    quint32 dwSignature = VS_FFI_SIGNATURE;
    quint32 dwStrucVersion = VS_FFI_STRUCVERSION;
    quint32 dwFileVersionMS = 0;
    quint32 dwFileVersionLS = 0;
    quint32 dwProductVersionMS = 0;
    quint32 dwProductVersionLS = 0;
    quint32 dwFileFlagsMask = 0x3F;
    quint32 dwFileFlags = 0;
    quint32 dwFileOS = 0;
    quint32 dwFileType = 1; // an application
    quint32 dwFileSubtype = 0;
    quint32 dwFileDateMS = 0;
    quint32 dwFileDateLS = 0;

    QByteArray Bytes() const;
    // Reads the 13 fields from 52 bytes.
    static TVSFixedFileInfo FromBytes(const uchar* Data);
};

struct TVersionRecord {
    quint16 FileVersion[4] = {0, 0, 0, 0}; // major, minor, release, build
    quint16 ProductVersion[4] = {0, 0, 0, 0};
    quint32 FileFlagsMask = 0x3F;
    quint32 FileFlags = 0;
    quint32 FileOS = 0;
    quint16 Language = 0x0809;
    quint16 CodePage = 0x04E4;
    QList<QPair<QString, QString>> Strings; // key, value, in the order written
};

// One node of the layout above; Value is the raw value, ValueLength the count written to wValueLength.
QByteArray VersionNode(const QString& Key, quint16 Type, const QByteArray& Value, quint16 ValueLength,
                       const QList<QByteArray>& Children = {});
// A text node (wType 1) holding Text and its terminating zero.
QByteArray VersionTextNode(const QString& Key, const QString& Text);
QByteArray BuildVersionBlock(const TVersionRecord& Record);

// The value at SubBlock, a path of keys separated by backslashes ("\" is the root's value, the fixed part).
// Keys match without regard to case. Buffer points into Block; Len is the value's length in bytes.
// False when a node on the path is missing or the block is malformed on the way.
bool VerQueryValue(const QByteArray& Block, const QString& SubBlock, const uchar*& Buffer, quint32& Len);

// The blocks of the files that carry one (in practice: the running program).
void RegisterVersionInfo(const QString& FileName, const QByteArray& Block);
void UnregisterVersionInfo(const QString& FileName);
// Size of FileName's block, 0 when it has none; Handle is always 0.
quint32 GetFileVersionInfoSize(const QString& FileName, quint32& Handle);
// Copies at most Len bytes of FileName's block into Data; false when the block is absent or its root node
// cannot be read.
bool GetFileVersionInfo(const QString& FileName, quint32 Handle, qint32 Len, QByteArray& Data);
