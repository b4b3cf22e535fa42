#pragma once
// What a test reads back of what the program wrote or showed: a PDF's text as poppler's pdftotext lays it out,
// each word of it with its box, and a grid cell's text, empty where the cell has no item.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTableWidget>
#include <vector>

inline QString PdfText(const QString& Pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Ligatures back to letters, and the layout's runs of blanks to one.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    return text;
}

// A word of a PDF page and the box pdftotext gives it, in points from the page's top-left corner.
struct TPdfWord {
    int Page = 0; // from 1
    QSizeF PageSize;
    QString Text;
    QRectF Box;
};

inline std::vector<TPdfWord> PdfWords(const QString& Pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<TPdfWord> words;
    int page = 0;
    QSizeF size;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({page, size, text,
                         QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                                QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
    }
    return words;
}

inline QString Cell(const QTableWidget* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Grid->item(Row, Column);
    return item ? item->text() : QString();
}
