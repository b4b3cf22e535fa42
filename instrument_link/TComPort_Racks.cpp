// Autosampler racks and the position table: position numbers become the texts that the move commands carry,
// and the own models are told their rack layout.

#include "TComPort.h"
#include "TDilutor.h"

#include <array>

namespace {

// CETAC tray types by their number of tubes, and the tubes in one row of each.
struct TCetacTray {
    int Tubes;
    int TubesPerRow;
};

constexpr std::array<TCetacTray, 5> CetacTrays{{{21, 7}, {24, 8}, {40, 10}, {60, 12}, {90, 15}}};

// Rack sizes a model falls back to when a configured size cannot be used (racks 0 to 8).
constexpr std::array<int, 9> CetacDefaultRacks{10, 21, 21, 21, 21, 0, 0, 0, 0};
constexpr std::array<int, 9> Default73100Racks{6, 24, 24, 24, 6, 0, 0, 0, 0};
constexpr std::array<int, 9> Default73110Racks{5, 24, 24, 24, 24, 0, 0, 0, 0};
constexpr std::array<int, 9> Default73120Racks{0, 0, 0, 0, 0, 0, 0, 0, 0};

// Depth the table falls back to when the configured one is not a usable depth.
constexpr const char* CetacDefaultDepth = "140";
constexpr const char* OwnDefaultDepth = "160";

QString TubeRow(int k, int n, int j, int c) {
    return QString::number(((k - 1) * n + j - 1) / c);
}

QString TubeColumn(int j, int c) {
    return QString::number((j - 1) % c);
}

} // namespace

int TComPort::TubesPerRow(int RackSize) const {
    for (const TCetacTray& t : CetacTrays)
        if (t.Tubes == RackSize)
            return t.TubesPerRow;
    return 0;
}

int TComPort::CheckedRack(int Index, int Size) const {
    const std::array<int, 9>* defaults = &Default73120Racks;
    switch (FInstrumentType) {
    case itCetac:
        defaults = &CetacDefaultRacks;
        break;
    case it73100:
        defaults = &Default73100Racks;
        break;
    case it73110:
        defaults = &Default73110Racks;
        break;
    default:
        break;
    }
    // A CETAC tray that does not exist has no row layout; a negative size has no positions.
    if (Size < 0)
        return (*defaults)[Index];
    if (FInstrumentType == itCetac && Index > 0 && Size > 0 && TubesPerRow(Size) == 0)
        return (*defaults)[Index];
    return Size;
}

QString TComPort::SafeDepth() const {
    if (!IsAutosampler())
        return zPosition;
    // The depth ends every CETAC tube text that a move sends: a depth that is no whole number in the arm's range
    // must not reach the instrument through the table.
    const QString depth = CheckedDepth(zPosition);
    if (!depth.isEmpty())
        return depth;
    return QString::fromLatin1(FInstrumentType == itCetac ? CetacDefaultDepth : OwnDefaultDepth);
}

// Checks the rack sizes in place and sizes the table to one entry per tube after the probe depth.
void TComPort::StartPositionTable(std::span<int> Racks) {
    qsizetype length = 1;
    for (size_t k = 0; k < Racks.size(); ++k) {
        Racks[k] = CheckedRack(static_cast<int>(k), Racks[k]);
        length += Racks[k];
    }
    ASamplerPos = QStringList(QList<QString>(length));
    StdHoles = Racks[0];
    ASamplerPos[0] = SafeDepth();
}

void TComPort::SetRacks(int rack0, int rack1, int rack2, int rack3, int rack4) {
    std::array<int, 5> racks{rack0, rack1, rack2, rack3, rack4};
    StartPositionTable(racks);
    const bool cetac = FInstrumentType == itCetac;
    if (!cetac && !IsOwnModel())
        return;

    if (!cetac) {
        SetMat(QStringLiteral("0"));
        SetRack(QStringLiteral("0"), QString::number(racks[0]));
    }
    for (int i = 1; i <= racks[0]; ++i)
        ASamplerPos[i] =
            cetac ? QStringLiteral("STD=") + QString::number(i) : QStringLiteral("0,") + QString::number(i);
    qsizetype index = racks[0] + 1;
    for (int k = 1; k < 5; ++k) {
        const int n = racks[k];
        if (!cetac)
            SetRack(QString::number(k), QString::number(n));
        const int c = cetac ? TubesPerRow(n) : 0;
        for (int j = 1; j <= n; ++j, ++index)
            ASamplerPos[index] = cetac ? QString::number(n) + QLatin1Char(',') + TubeRow(k, n, j, c) +
                                             QLatin1Char('-') + TubeColumn(j, c) + QLatin1Char('-') + ASamplerPos[0]
                                       : QString::number(k) + QLatin1Char(',') + QString::number(j);
    }

    if (!cetac && racksInUse && FDilutor)
        FDilutor->RefreshDilTubeRange();
}

void TComPort::SetRacks(int rack0, int rack1, int rack2, int rack3, int rack4, int rack5, int rack6, int rack7,
                        int rack8) {
    std::array<int, 9> racks{rack0, rack1, rack2, rack3, rack4, rack5, rack6, rack7, rack8};
    StartPositionTable(racks);
    if (FInstrumentType != it73120)
        return;

    SetMat(QStringLiteral("0"));
    SetRack(QStringLiteral("0"), QString::number(racks[0]));
    for (int i = 1; i <= racks[0]; ++i)
        ASamplerPos[i] = QStringLiteral("0,") + QString::number(i);
    qsizetype index = racks[0] + 1;
    for (int k = 1; k < 9; ++k) {
        SetRack(QString::number(k), QString::number(racks[k]));
        for (int j = 1; j <= racks[k]; ++j, ++index)
            ASamplerPos[index] = QString::number(k) + QLatin1Char(',') + QString::number(j);
    }

    if (racksInUse && FDilutor)
        FDilutor->RefreshDilTubeRange();
}

void TComPort::SetMat(const QString& mat) {
    if (!IsOwnModel())
        return;
    // The own models answer the layout commands with nothing that matters: a failed send changes nothing.
    try {
        SendToport(QStringLiteral("set_mat(") + mat + QStringLiteral(")\r"));
    } catch (const EComPortError&) {
    }
}

void TComPort::SetRack(const QString& rackNumber, const QString& code) {
    try {
        if (IsOwnModel()) {
            SendToport(QStringLiteral("set_rack(") + rackNumber + QLatin1Char(',') + code + QStringLiteral(")\r"));
            if (FInstrumentType == it73120)
                WaitString(18, QStringLiteral("OK"));
        } else if (FInstrumentType == itCetac) {
            SendToport(QStringLiteral("TRAY=") + rackNumber + QStringLiteral("\r"));
            WaitString(18, QStringLiteral("OK:"));
        }
    } catch (const EComPortError&) {
    }
}
