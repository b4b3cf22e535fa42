#pragma once
// The acquisition program's settings, kept from one start to the next in Config.ini in the program folder, and
// the controller tuning values of chrom.ini beside it. LoadAppSettings reads the file once at start-up and
// SaveAppSettings writes it once at close; between the two the program works on the values in memory.
//
// A value that is missing, or that names nothing (a model, probe speed, step name, colour or rack size that is
// not on offer), keeps its default and loading goes on; a port number that names no port is no port (0). The
// pump's flow and limits are held to what the method inspector's rows take as they are read, so the rows, the pump
// and the file agree. Keys are matched without regard to case; numbers with a fractional part use the user's
// decimal separator.

#include "TCal3300.h"
#include "TChartProperties.h"
#include "TColor.h"
#include "TOffOptions.h"
#include "TStationSetup.h"

#include <QString>
#include <QStringList>
#include <array>

// Rows S1 to S5 of the temperature programme: the label "S1".."S5", temperature, ramp minutes, hold minutes.
using TThermogramRow = QStringList;

struct TAppSettings {
    TStationSetup Setup;                   // [Setup], and [Thermogram] Address, ComNumber, temperatures
    float mpFlowrate = 0.01f;              // SSI pump flow, mL/min, single as the method keeps it
    int mpUPlimit = 2500;                  // SSI pump upper pressure limit, psi
    int mpLPlimit = 0;                     // lower pressure limit, psi
    TTuneRec Sp2TuneVals{310, 26, 11, 98}; // the controller's tuning at the initial temperature (read only)
    // The programme as stored: each row's cells, the label first; an empty list for a row the file does not hold.
    std::array<TThermogramRow, 5> ThermogramRows;
    TChartProperties ChtProperties; // cpXminValue and cpXmaxValue are written only: the caller sets them
    QString MethodFile;             // [Filename] Method: full path of the method in force, empty for none
    TOffOptions OffOptions;
};

// AppFolder + "Config.ini" (AppFolder with or without its trailing separator).
QString AppSettingsFile(const QString& AppFolder);

// Reads Config.ini of AppFolder; a missing or unreadable file gives every default. The [Thermogram] values are
// read only when "Use_Thermogram" is set.
TAppSettings LoadAppSettings(const QString& AppFolder);

// What the loaded values do to the links at start-up: ApplySetupToLinks, and with the controller in use its tuning
// values at the initial temperature.
void ApplyAppSettingsToLinks(const TAppSettings& Settings, const TStationLinks& Links);

// Writes Config.ini of AppFolder in one step (a failure leaves the old file whole). With the temperature
// controller in use, the programme rows are written from S1 down to the first row without a temperature, and the
// rows after it are removed from the file. True when the file was written; otherwise Error (when given) says why,
// for the one message the caller shows.
bool SaveAppSettings(const QString& AppFolder, const TAppSettings& Settings, QString* Error = nullptr);

// [GridColumnSize]: the sequence grid's column widths under "Col0", "Col1", ..., each kept as the width in pixels
// divided by the screen's scale factor, so that a column keeps its size on a screen of another scale. Loading
// gives Current with each stored width in pixels again; a column without a readable width keeps its own.
QList<int> LoadGridColumnWidths(const QString& AppFolder, const QList<int>& Current, double ScaleFactor);
bool SaveGridColumnWidths(const QString& AppFolder, const QList<int>& Widths, double ScaleFactor,
                          QString* Error = nullptr);

// The tuning values of chrom.ini in AppFolder for a programme step's temperature, named by its text as the grid
// shows it ([450]); a missing file, section or value gives 140, 11, 5, 43.
TTuneRec ReadChromTuneValues(const QString& AppFolder, const QString& Temperature);

// A list as one comma-separated text and back, as the programme rows are stored: items holding a comma, a
// space, a double quote or a control character are quoted ("450,5" in a decimal-comma locale stays one item).
QString ListToCommaText(const QStringList& Items);
QStringList CommaTextToList(const QString& Text);
