#include "TXlsxWorkbook.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <locale.h>
#include <xlsxwriter.h>

namespace {

// libxlsxwriter writes each number with the C library's printf, which follows the locale the program runs in (a
// Qt application takes it from the environment at start-up). Where the decimal separator is a comma that gives
// "0,037", which no spreadsheet reads as a number. A number in a workbook is a number whatever the user's locale,
// so the C numbers hold on this thread while the file is written.
class TCNumbersScope {
public:
    TCNumbersScope() {
        // Every other category stays as the thread has it.
        const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
        FLocale = base ? newlocale(LC_NUMERIC_MASK, "C", base) : nullptr;
        if (!FLocale) {
            if (base)
                freelocale(base);
            throw EWorkbookError("The workbook could not be started");
        }
        FPrevious = uselocale(FLocale);
    }
    ~TCNumbersScope() {
        uselocale(FPrevious);
        freelocale(FLocale);
    }
    TCNumbersScope(const TCNumbersScope&) = delete;
    TCNumbersScope& operator=(const TCNumbersScope&) = delete;

private:
    locale_t FLocale = nullptr;
    locale_t FPrevious = nullptr;
};

} // namespace

void TXlsxWorkbook::WriteFile(const QString& Path) {
    Normalise();
    const TCNumbersScope numbers;
    // Cells go out row by row in order, so the worksheets can be streamed instead of held twice in memory.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(Path).constData(), &options);
    if (!book)
        throw EWorkbookError("The workbook could not be started");
    const QStringList& strings = Strings();
    QString failure;
    for (size_t s = 0; s < Sheets().size() && failure.isEmpty(); ++s) {
        const TSheet& sheet = Sheets()[s];
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.Name.toUtf8().constData());
        if (!ws) {
            failure = QStringLiteral("The sheet name \"%1\" is not accepted").arg(sheet.Name);
            break;
        }
        if (static_cast<int>(s) == ActiveSheet())
            worksheet_activate(ws);
        for (const TCellRec& c : sheet.Cells) {
            const lxw_error e =
                c.IsText
                    ? worksheet_write_string(ws, c.Row, c.Col, strings.at(c.StringIndex).toUtf8().constData(), nullptr)
                    : worksheet_write_number(ws, c.Row, c.Col, c.Number, nullptr);
            if (e != LXW_NO_ERROR) {
                failure = QString::fromUtf8(lxw_strerror(e));
                break;
            }
        }
    }
    // libxlsxwriter says a failed write in its own words ("Zip generic error ZIP_ERRNO"): the system's reason is
    // what errno holds after the write that failed.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int systemError = errno;
    const auto reason = [systemError](const QString& Library) {
        return systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : Library;
    };
    if (failure.isEmpty() && closed != LXW_NO_ERROR)
        failure = reason(QString::fromUtf8(lxw_strerror(closed)));
    // libxlsxwriter does not notice every failed write (a full disk ends the file short and still reports success),
    // so the package is checked before it may replace anything.
    if (failure.isEmpty() && !XlsxPackageIsWhole(Path))
        failure = reason(QStringLiteral("The file was not written completely"));
    if (!failure.isEmpty())
        throw EWorkbookError(failure.toStdString());
}
