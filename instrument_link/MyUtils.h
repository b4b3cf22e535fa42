#pragma once
// Small routines shared by the device links and the acquisition main window. None keeps state between calls.
// Failures are thrown as the exception types of TExceptions.h.

#include "TEventPump.h"     // Delay
#include "TFileNames.h"     // IsValidFileName
#include "TProgramFolder.h" // AppFolder, DataFolder

#include <QDateTime>
#include <QString>
#include <QStringList>

class TStringGrid;

// File attributes of ListDirectory. Hidden entries are those whose name starts with a dot; system entries
// are those that are neither files nor folders (devices, sockets, pipes, dangling links).
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

// "Now" (any case) or a date-time in the user's locale, as "mm/dd/yyyy hh:nn:ss" with the locale's
// date and time separators. Throws EConvertError for any other text.
QString FormatDateTimeText(const QString& Value);

// Milliseconds since midnight of Value's time of day.
qint64 MilliSecondsOfDay(const QDateTime& Value);

// "hh:mm:ss" and "mm:ss", each part at least two digits. Throw ERangeError for negative seconds and for an
// hour or minute count above 65535.
QString SecondsToHMS(qint32 Seconds);
QString SecondsToMS(qint32 Seconds);

// Makes files with extension Ext open in ExeName for the current user (see TFileAssociation.h); the icon is
// IconFile in the program's folder. Throws EInOutError when the association cannot be written.
void RegisterFileType(const QString& Ext, const QString& ExeName, const QString& IconFile);

// Splits off the text before the first Sep of S, trimmed, into Token; S keeps what follows the separator,
// untrimmed. Without a separator the whole of S, trimmed, is the token and S becomes empty. False, with an
// empty token, when S holds nothing but blanks and control characters.
bool NextToken(QString& S, QString& Token, QChar Sep);

// True when a cell of Row in columns FromCol to ToCol is empty.
bool RangeHasEmptyCell(const TStringGrid& Grid, int FromCol, int ToCol, int Row);

// Appends the names (without folder, sorted) of the files of Folder matching Mask, hidden ones included.
void ListFiles(const QString& Folder, const QString& Mask, QStringList& List);

// True when every non-fixed cell of Row is empty.
bool RowIsEmpty(const TStringGrid& Grid, int Row);

// The first non-fixed row whose cells are all empty; 1 when there is none.
int FirstEmptyRow(const TStringGrid& Grid);

// Adds the entries of Folder matching Mask whose hidden, system and folder attributes are all allowed by
// Attr ("." and ".." never), sorted by name, with the folder in front when WithPath.
void ListDirectory(const QString& Folder, const QString& Mask, int Attr, bool WithPath, bool ClearFirst,
                   QStringList& List);
