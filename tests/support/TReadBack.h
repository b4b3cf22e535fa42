#pragma once
// What a test reads back of what the program wrote or showed: a PDF's text as poppler's pdftotext lays it out,
// and a grid cell's text, empty where the cell has no item.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTableWidget>

inline QString PdfText(const QString& Pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Ligatures back to letters, and the layout's runs of blanks to one.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    return text;
}

inline QString Cell(const QTableWidget* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Grid->item(Row, Column);
    return item ? item->text() : QString();
}
