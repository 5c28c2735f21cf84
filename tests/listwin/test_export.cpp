// Writes lists in every export format and reads the files back with readers that share no code
// with the writers: xlrd and libfreexl for .xls, Python's csv and HTML parsers, unrtf for .rtf.

#include "test_main.h"

#include "memory_table.h"
#include "listwin/export/export_format.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace listwin;

namespace {

// Large lists computed cell by cell.
class GeneratedTable : public TableSource {
public:
    // Column list handed back by columns() on each call.
    QVector<TableColumn> cols;
    int rows = 0;
    // Called once per cell as value(row, column); it must be set before the table is exported,
    // since calling an empty std::function throws std::bad_function_call.
    std::function<QVariant(int, int)> value;
    QStringList footers;

    QVector<TableColumn> columns() const override { return cols; }
    int rowCount() const override { return rows; }
    QVariant cell(int r, int c) const override { return value(r, c); }
    // QStringList::value gives an empty string for an index past the end, so a table whose footers
    // are left unset has an empty footer in every column.
    QString footer(int c) const override { return footers.value(c); }
};

QString esc(QString text)
{
    // The backslash is doubled first so that the backslashes added for tab, LF and CR are not
    // doubled again: a cell "a<TAB>b" becomes the six characters a\tb. Since a real tab never
    // survives, each expected cell stays inside its own tab-separated field.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

QString line(int sheet, int row, int col, const QString &typed)
{
    // For example, line(0, 1, 2, "n:3") gives "0<TAB>1<TAB>2<TAB>n:3"; the typed part starts with
    // a kind prefix such as s:, n:, d:, t:, b: or a header span, as the tests below use them.
    return QStringLiteral("%1\t%2\t%3\t%4").arg(sheet).arg(row).arg(col).arg(esc(typed));
}

QString sheetLine(int sheet, const QString &name)
{
    // The line expected before the first cell of each sheet, e.g. "#sheet<TAB>0<TAB>Sheet1".
    return QStringLiteral("#sheet\t%1\t%2").arg(sheet).arg(name);
}

QStringList run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 240000 ms, four minutes, since the largest workbooks take a while to read. A
    // timeout, a crash, a failure to start and a nonzero exit are all handled the same way.
    if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << args << "failed:" << p.readAllStandardError();
        return {QStringLiteral("<reader failed>")};
    }
    // SkipEmptyParts drops blank lines, including the one after the final newline.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList readBack(const QString &mode, const QString &path)
{
    // The script path comes from the READ_BACK_PY macro; mode picks the parser and path is the
    // exported file.
    return run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_BACK_PY), mode, path});
}

// The expected lines as the named reader reports them: libfreexl gives yes/no cells as integers.
QStringList readXls(const QString &reader, const QString &path, QStringList *expected)
{
    // xlrd reports booleans as b: cells, so the expected list is left as it is.
    if (reader == QLatin1String("xlrd"))
        return readBack(QStringLiteral("xls"), path);
    // This rewrites the caller's list in place, which is why callers pass the same list they then
    // compare against. Only the kind prefix can match "\tb:", because esc() has already turned
    // every real tab inside a cell into a backslash and t.
    for (QString &l : *expected)
        l.replace(QLatin1String("\tb:"), QLatin1String("\tn:"));
    return run(QStringLiteral(FREEXL_DUMP), {path});
}

// Compares line lists, reporting the first difference instead of two huge lists.
void compareLines(const QStringList &actual, const QStringList &expected)
{
    // Lines are compared only up to the shorter list; the size check afterwards catches extra or
    // missing lines once every shared line matched. QFAIL returns at the first mismatch, and each
    // side is cut to 200 characters because some cells are 40000 long.
    const qsizetype n = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (actual.at(i) != expected.at(i)) {
            QFAIL(qPrintable(QStringLiteral("line %1: got [%2] expected [%3]")
                                 .arg(i).arg(actual.at(i).left(200), expected.at(i).left(200))));
        }
    }
    QCOMPARE(actual.size(), expected.size());
}

// A list with the cases that break naive writers: quotes, commas, line breaks, markup, CJK
// outside the Basic Multilingual Plane, stacked captions, empty cells and a footer.
MemoryTable sampleTable()
{
    MemoryTable t;
    // A '|' in a caption stacks title levels, so 车辆 heads both the 截止 and 费用 columns. The third
    // value is a width.
    t.cols = {{QStringLiteral("姓名"), CellKind::Text, 80},
              {QStringLiteral("车辆|年审|截止"), CellKind::Date, 90},
              {QStringLiteral("车辆|年审|费用"), CellKind::Currency, 70},
              {QStringLiteral("备注"), CellKind::Memo, 120},
              {QStringLiteral("数量"), CellKind::Integer, 50}};
    // Currency is stored scaled by 10000: 125000 shows as 12.50 and -5 as -0.0005 in sampleGrid.
    // The memo cell holds a quote, a comma and a line break, and the "=1+2" cell must stay plain
    // text.
    t.rows = {{QStringLiteral("张三"), QDate(2024, 2, 29), qint64(125000), QStringLiteral("说\"好\", 行"), qint64(3)},
              {QStringLiteral("<b>李&四</b>"), QVariant(), qint64(-5), QStringLiteral("第一行\n第二行\t制表"), QVariant()},
              {QStringLiteral("𠀀𪚥韩"), QDate(2000, 1, 1), qint64(0), QStringLiteral("=1+2"), qint64(-2)}};
    // Footers are display text written unchanged: "12.4995" is not rescaled.
    t.footers = {QStringLiteral("合计"), QString(), QStringLiteral("12.4995"), QString(), QStringLiteral("1")};
    return t;
}

// sampleTable() as display text, titles flattened.
QVector<QStringList> sampleGrid()
{
    // Row 0 holds the captions with '|' turned into spaces, a null value becomes an empty string,
    // dates are ISO, and the last row is the footer.
    return {{QStringLiteral("姓名"), QStringLiteral("车辆 年审 截止"), QStringLiteral("车辆 年审 费用"),
             QStringLiteral("备注"), QStringLiteral("数量")},
            {QStringLiteral("张三"), QStringLiteral("2024-02-29"), QStringLiteral("12.50"),
             QStringLiteral("说\"好\", 行"), QStringLiteral("3")},
            {QStringLiteral("<b>李&四</b>"), QString(), QStringLiteral("-0.0005"),
             QStringLiteral("第一行\n第二行\t制表"), QString()},
            {QStringLiteral("𠀀𪚥韩"), QStringLiteral("2000-01-01"), QStringLiteral("0.00"),
             QStringLiteral("=1+2"), QStringLiteral("-2")},
            {QStringLiteral("合计"), QString(), QStringLiteral("12.4995"), QString(), QStringLiteral("1")}};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields empty bytes, so the prefix and suffix checks that follow fail
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// unrtf prints characters given as \uN only through a template in its configuration; this one
// prints them as &#N; so the test can decode them.
QString unrtfText(const QString &rtfPath, const QString &configDir)
{
    // QFile::copy will not overwrite, so each call is given a fresh directory.
    QFile::copy(QStringLiteral("/usr/share/unrtf/text.conf"), configDir + QStringLiteral("/text.conf"));
    QFile conf(configDir + QStringLiteral("/text.conf"));
    if (!conf.open(QIODevice::Append))
        return {};
    // The leading newline keeps the added template from joining the last line of the stock file.
    conf.write("\nunisymbol_print\n\t&#%;\n");
    conf.close();
    // -P makes unrtf read its configuration from configDir, where the patched text.conf is.
    const QString raw = run(QStringLiteral("unrtf"), {QStringLiteral("-P"), configDir,
                                                     QStringLiteral("--text"), rtfPath})
                            .join(QLatin1Char('\n'));
    QString decoded;
    static const QRegularExpression entity(QStringLiteral("&#(\\d+);"));
    qsizetype at = 0;
    for (auto it = entity.globalMatch(raw); it.hasNext();) {
        const auto m = it.next();
        decoded += raw.mid(at, m.capturedStart() - at);
        // A character outside the BMP arrives as two entities, one per surrogate; because they are
        // adjacent, the two units join back into one character, e.g. &#55360;&#56320; gives
        // U+20000.
        decoded += QChar(char16_t(m.captured(1).toUInt()));  // one UTF-16 unit each
        at = m.capturedEnd();
    }
    return decoded + raw.mid(at);
}

} // namespace

// Each slot ending in _data supplies rows, and the slot of the same name runs once per row.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void flatText_data();
    void flatText();
    void htmTable();
    void rtfTable();
    void xlsValues_data();
    void xlsValues();
    void xlsSheetSplit_data();
    void xlsSheetSplit();
    void xlsLongStrings_data();
    void xlsLongStrings();
    void replacesExistingFile_data();
    void replacesExistingFile();
    void failureKeepsExistingFile();

private:
    // One temporary directory for all slots; file names differ by format or reader so that rows
    // never reuse another row's file.
    QTemporaryDir m_dir;
};

void TestExport::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("expected");
    // Filters 1 to 5 are txt, csv, htm, rtf and xls. The extension is appended unless the name's
    // last three letters already equal it, ignoring case. So "bxls" is kept while "a.html" and
    // "a.txt" get ".htm" and ".xls" appended.
    QTest::newRow("bare name") << QStringLiteral("会员资料") << 5 << QStringLiteral("会员资料.xls");
    QTest::newRow("own extension, other case") << QStringLiteral("a.XLS") << 5 << QStringLiteral("a.XLS");
    QTest::newRow("other extension kept") << QStringLiteral("a.txt") << 5 << QStringLiteral("a.txt.xls");
    QTest::newRow("last three letters only") << QStringLiteral("bxls") << 5 << QStringLiteral("bxls");
    QTest::newRow("csv") << QStringLiteral("/tmp/名单.CsV") << 2 << QStringLiteral("/tmp/名单.CsV");
    QTest::newRow("html is not htm") << QStringLiteral("a.html") << 3 << QStringLiteral("a.html.htm");
    QTest::newRow("rtf") << QStringLiteral("r") << 4 << QStringLiteral("r.rtf");
    QTest::newRow("txt") << QStringLiteral("a.Txt") << 1 << QStringLiteral("a.Txt");
    // Indexes outside 1 to 5 give an empty name, and no writer is made for them.
    QTest::newRow("index 0") << QStringLiteral("a") << 0 << QString();
    QTest::newRow("index 6") << QStringLiteral("a") << 6 << QString();
}

void TestExport::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, expected);
    // The same filter index must agree across exportFileName, makeExportWriter and
    // exportExtension: a writer exists exactly when a name is produced, and its extension matches.
    QCOMPARE(exportFileName(chosen, filter), expected);
    const auto writer = makeExportWriter(filter);
    QCOMPARE(writer ? writer->extension() : QString(), exportExtension(filter));
    QCOMPARE(bool(writer), !expected.isEmpty());
}

void TestExport::flatText_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("txt") << int(ExportTxt);
    QTest::newRow("csv") << int(ExportCsv);
}

// Both start with a byte-order mark and end records with CR LF. The csv file is read by
// Python's csv module; tab-separated text has no quoting, so tabs and line breaks inside
// cells must have become spaces.
void TestExport::flatText()
{
    QFETCH(int, filter);
    const QString path = m_dir.filePath(QStringLiteral("flat.") + exportExtension(filter));
    QString error;
    QVERIFY2(exportTable(sampleTable(), path, filter, &error), qPrintable(error));
    const QByteArray bytes = fileBytes(path);
    // The UTF-8 byte-order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Counts every LF, then subtracts the LFs that belong to a CR LF pair.
    const int bareLineFeeds = int(bytes.count('\n') - bytes.count("\r\n"));

    QVector<QStringList> grid = sampleGrid();
    if (filter == ExportCsv) {
        QCOMPARE(bareLineFeeds, 1);  // the one inside the quoted memo
        QStringList expected;
        // A csv file carries no types, so every cell is expected as s:, including the titles and
        // the footer.
        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < grid.at(r).size(); ++c)
                expected << line(0, r, c, QStringLiteral("s:") + grid.at(r).at(c));
        compareLines(readBack(QStringLiteral("csv"), path), expected);
    } else {
        QCOMPARE(bareLineFeeds, 0);
        // The three BOM bytes are skipped. The trailing CR LF leaves an empty last piece, which is
        // taken off and checked before the rows are counted.
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), grid.size());
        for (int r = 0; r < grid.size(); ++r) {
            QStringList cells = grid.at(r);
            for (QString &cell : cells)
                cell.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
            QCOMPARE(lines.at(r).split(QLatin1Char('\t')), cells);
        }
    }
}

// Stacked titles: a group title spans its columns, a column's last level reaches the bottom.
void TestExport::htmTable()
{
    const QString path = m_dir.filePath(QStringLiteral("表.htm"));
    QString error;
    QVERIFY2(exportTable(sampleTable(), path, ExportHtm, &error), qPrintable(error));
    const QByteArray bytes = fileBytes(path);
    // The markup in 李's cell must arrive escaped, and no raw <b> may appear anywhere in the file.
    QVERIFY(bytes.contains("&lt;b&gt;李&amp;四&lt;/b&gt;"));
    QVERIFY(!bytes.contains("<b>"));
    // The page title is the file's base name.
    QVERIFY(bytes.contains("<title>表</title>"));

    const QVector<QStringList> grid = sampleGrid();
    // Three title rows, as deep as the deepest caption. The spans read as columns x rows: 姓名 spans
    // one column and three rows, 车辆 two columns and one row. Column numbers count cells within
    // each row, so 备注 is cell 2 of row 0, because 车辆 takes one place for two columns.
    QStringList expected = {QStringLiteral("#charset\tutf-8"),
                            line(0, 0, 0, QStringLiteral("h1x3:姓名")), line(0, 0, 1, QStringLiteral("h2x1:车辆")),
                            line(0, 0, 2, QStringLiteral("h1x3:备注")), line(0, 0, 3, QStringLiteral("h1x3:数量")),
                            line(0, 1, 0, QStringLiteral("h2x1:年审")),
                            line(0, 2, 0, QStringLiteral("h1x1:截止")), line(0, 2, 1, QStringLiteral("h1x1:费用"))};
    // Data rows and the footer follow the three title rows, so grid row 1 is reported as row 3.
    for (int r = 1; r < grid.size(); ++r)
        for (int c = 0; c < grid.at(r).size(); ++c)
            expected << line(0, r + 2, c, QStringLiteral("s:") + grid.at(r).at(c));
    compareLines(readBack(QStringLiteral("htm"), path), expected);
}

void TestExport::rtfTable()
{
    // unrtf drops the text that directly follows a \uN? in the same word, so each CJK run here
    // ends its cell; the writer's output is correct RTF either way.
    MemoryTable t;
    t.cols = {{QStringLiteral("品牌"), CellKind::Text, 80},
              {QStringLiteral("Model|Name"), CellKind::Text, 80},
              {QStringLiteral("价格"), CellKind::Currency, 60}};
    t.rows = {{QStringLiteral("韩国现代"), QStringLiteral("{x}\\y"), qint64(125000)},
              {QStringLiteral("𠀀𪚥"), QStringLiteral("ASCII, text"), qint64(0)}};
    t.footers = {QStringLiteral("合计"), QString(), QStringLiteral("12.50")};
    const QString path = m_dir.filePath(QStringLiteral("t.rtf"));
    QString error;
    QVERIFY2(exportTable(t, path, ExportRtf, &error), qPrintable(error));

    const QByteArray raw = fileBytes(path);
    for (const char *part : {"\\ansicpg936", "\\fcharset134", "\\u-26647?",  // 韩 is U+97E9
                             "\\u-10176?\\u-9216?",                        // U+20000, a surrogate pair
                             "\\{x\\}\\\\y", "\\trhdr"})
        QVERIFY2(raw.contains(part), part);
    // Every row ends with \row, including the title row and the footer row.
    QCOMPARE(raw.count("\\row"), 4);       // titles, two rows, footer
    // Three cells in each of the four rows give twelve \cellx boundaries.
    QCOMPARE(raw.count("\\cellx"), 4 * 3);
    // The trailing space keeps \cellx from being counted as \cell.
    QCOMPARE(raw.count("\\cell "), 4 * 3);
    // Every character above ASCII must be written as an escape, so no raw byte of 0x80 or above
    // may appear.
    QVERIFY(std::all_of(raw.begin(), raw.end(), [](char ch) { return uchar(ch) < 0x80; }));

    // unrtf also puts the tab that separates cells after a leading escaped character or one written as \uN?
    // instead of before it, so cells are looked for with the tabs taken out.
    QTemporaryDir conf;
    const QString text = unrtfText(path, conf.path()).remove(QLatin1Char('\t'));
    // The stacked caption reads as "Model Name"; currency 125000 shows as 12.50 and 0 as 0.00.
    for (const QString &cell : {QStringLiteral("品牌"), QStringLiteral("Model Name"), QStringLiteral("价格"),
                                QStringLiteral("韩国现代"), QStringLiteral("{x}\\y"), QStringLiteral("12.50"),
                                QStringLiteral("𠀀𪚥"), QStringLiteral("ASCII, text"), QStringLiteral("0.00"),
                                QStringLiteral("合计")})
        QVERIFY2(text.contains(cell), qPrintable(cell + QStringLiteral(" missing in:\n") + text));
}

void TestExport::xlsValues_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("xlrd") << QStringLiteral("xlrd");
    QTest::newRow("freexl") << QStringLiteral("freexl");
}

// Every kind of value with the typed cell a spreadsheet reader sees; a title row, an empty
// row and the footer row after it. Small enough to live in the compound file's mini stream.
void TestExport::xlsValues()
{
    QFETCH(QString, reader);
    // One column per case: its caption and kind, the value in data row 1, and the cell a reader
    // should report.
    struct Case {
        QString caption;
        CellKind kind;
        QVariant value;
        QString typed;  // empty: no cell
        bool beyondFreexl = false;  // libfreexl cannot read a string spread over three records
    };
    // Longer than the 32767-character limit of a BIFF8 string, so only the first 32767 characters
    // are expected.
    const QString longCjk(40000, QChar(0x957F));
    // 32768 UTF-16 units whose last two are a surrogate pair. Cutting at 32767 would split the
    // pair, so the whole pair is dropped and 32766 units are expected.
    const QString pairAtLimit = QString(32766, QLatin1Char('a')) + QStringLiteral("𠀀");
    QVector<Case> cases = {
        {QStringLiteral("文本"), CellKind::Text, QStringLiteral("张三"), QStringLiteral("s:张三")},
        {QStringLiteral("罕用字"), CellKind::Text, QStringLiteral("𠀀𪚥"), QStringLiteral("s:𠀀𪚥")},
        {QStringLiteral("空文本"), CellKind::Text, QString(), QString()},
        {QStringLiteral("无值"), CellKind::Integer, QVariant(), QString()},
        {QStringLiteral("备注"), CellKind::Memo, QStringLiteral("第一行\n第二行"), QStringLiteral("s:第一行\n第二行")},
        {QStringLiteral("整数"), CellKind::Integer, qint64(-42), QStringLiteral("n:-42")},
        {QStringLiteral("大整数"), CellKind::Integer, qint64(1) << 60, QStringLiteral("s:1152921504606846976")},
        {QStringLiteral("小数"), CellKind::Number, 3.25, QStringLiteral("n:3.25")},
        {QStringLiteral("非数"), CellKind::Number, qQNaN(), QStringLiteral("s:nan")},
        {QStringLiteral("金额"), CellKind::Currency, qint64(123456), QStringLiteral("n:12.3456")},
        {QStringLiteral("负金额"), CellKind::Currency, qint64(-50000), QStringLiteral("n:-5")},
        {QStringLiteral("车辆|年审|截止"), CellKind::Date, QDate(2024, 2, 29), QStringLiteral("d:2024-02-29")},
        {QStringLiteral("早日期"), CellKind::Date, QDate(1900, 3, 1), QStringLiteral("d:1900-03-01")},
        {QStringLiteral("太早"), CellKind::Date, QDate(1899, 12, 1), QStringLiteral("s:1899-12-01")},
        {QStringLiteral("时间"), CellKind::DateTime, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
         QStringLiteral("t:2023-12-31 23:59:59")},
        {QStringLiteral("是"), CellKind::Bool, true, QStringLiteral("b:1")},
        {QStringLiteral("否"), CellKind::Bool, false, QStringLiteral("b:0")},
        {QStringLiteral("过长"), CellKind::Memo, longCjk, QStringLiteral("s:") + longCjk.left(32767), true},
        {QStringLiteral("过长在字对"), CellKind::Text, pairAtLimit, QStringLiteral("s:") + pairAtLimit.left(32766), true},
    };
    // The removed cases are the last two, so the other columns keep their indexes: column 5 is 整数
    // in both runs.
    if (reader == QLatin1String("freexl"))
        cases.erase(std::remove_if(cases.begin(), cases.end(), [](const Case &c) { return c.beyondFreexl; }),
                    cases.end());
    MemoryTable t;
    QVector<QVariant> values;
    for (const Case &c : cases) {
        t.cols.append({c.caption, c.kind, 60});
        values.append(c.value);
    }
    // Row 1 holds the values and row 2 is entirely null, so it yields no cells; the footer lands
    // on row 3.
    t.rows = {values, QVector<QVariant>(cases.size())};
    // The footer "-42" is expected as text (s:-42), unlike the integer -42 in the same column.
    t.footers = {QStringLiteral("合计"), QString(), QString(), QString(), QString(), QStringLiteral("-42")};

    QStringList expected = {sheetLine(0, QStringLiteral("Sheet1"))};
    for (int c = 0; c < cases.size(); ++c)
        expected << line(0, 0, c, QStringLiteral("s:") + QString(cases.at(c).caption).replace(QLatin1Char('|'), QLatin1Char(' ')));
    for (int c = 0; c < cases.size(); ++c)
        if (!cases.at(c).typed.isEmpty())
            expected << line(0, 1, c, cases.at(c).typed);
    expected << line(0, 3, 0, QStringLiteral("s:合计")) << line(0, 3, 5, QStringLiteral("s:-42"));

    const QString path = m_dir.filePath(QStringLiteral("values-%1.xls").arg(reader));
    QString error;
    QVERIFY2(exportTable(t, path, ExportXls, &error), qPrintable(error));
    compareLines(readXls(reader, path, &expected), expected);
}

void TestExport::xlsSheetSplit_data()
{
    xlsValues_data();
}

// 70,000 rows: 65,535 under the title row of Sheet1, the rest and the footer on Sheet2.
void TestExport::xlsSheetSplit()
{
    QFETCH(QString, reader);
    GeneratedTable t;
    t.cols = {{QStringLiteral("序号"), CellKind::Integer, 50}, {QStringLiteral("姓名"), CellKind::Text, 80}};
    t.rows = 70000;
    t.value = [](int r, int c) { return c == 0 ? QVariant(qint64(r)) : QVariant(QStringLiteral("会员%1").arg(r)); };
    t.footers = {QStringLiteral("合计"), QStringLiteral("70000人")};

    QStringList expected;
    // A BIFF8 sheet has 65536 rows, and row 0 of each sheet holds the titles.
    const int perSheet = 65535;
    // r == t.rows stands for the footer. For example r = 65535 gives sheet 1, row 1, directly
    // under Sheet2's repeated titles. The footer at r = 70000 gives 70000 % 65535 + 1 = 4466 on
    // sheet 1.
    for (int r = 0; r <= t.rows; ++r) {
        const int sheet = r / perSheet, row = r % perSheet + 1;
        if (row == 1) {
            expected << sheetLine(sheet, QStringLiteral("Sheet%1").arg(sheet + 1))
                     << line(sheet, 0, 0, QStringLiteral("s:序号")) << line(sheet, 0, 1, QStringLiteral("s:姓名"));
        }
        if (r < t.rows)
            expected << line(sheet, row, 0, QStringLiteral("n:%1").arg(r))
                     << line(sheet, row, 1, QStringLiteral("s:会员%1").arg(r));
        else
            expected << line(sheet, row, 0, QStringLiteral("s:合计")) << line(sheet, row, 1, QStringLiteral("s:70000人"));
    }
    const QString path = m_dir.filePath(QStringLiteral("split-%1.xls").arg(reader));
    QString error;
    QVERIFY2(exportTable(t, path, ExportXls, &error), qPrintable(error));
    compareLines(readXls(reader, path, &expected), expected);
}

void TestExport::xlsLongStrings_data()
{
    xlsValues_data();
}

// Thousands of long distinct strings: the shared string table runs through about a thousand
// CONTINUE records, splitting strings of surrogate pairs, of CJK and of one-byte characters at
// varying positions; the file outgrows the 109 FAT sectors the header can list.
void TestExport::xlsLongStrings()
{
    QFETCH(QString, reader);
    const auto text = [](int r, int c) {
        // n is between 600 and 999. The "r-c:" prefix keeps every string distinct, so the shared
        // string table cannot merge any of them.
        const int n = 600 + (r * 37 + c * 11) % 400;
        QString s = QStringLiteral("%1-%2:").arg(r).arg(c);
        // size() counts UTF-16 units. Column 0 adds surrogate pairs, two units each; column 1 adds
        // BMP CJK; column 2 adds characters from 0xC0 to 0xFE, which fit in one byte. For r = 0, c
        // = 0 the target is 1200 units.
        for (int i = 0; s.size() < (c == 0 ? 2 * n : c == 1 ? 2 * n : 3 * n); ++i) {
            if (c == 0) {
                const char32_t cp = char32_t(0x20000 + (r + i) % 0x5000);
                s += QString::fromUcs4(&cp, 1);
            }
            else if (c == 1)
                s += QChar(char16_t(0x4E00 + (r * 7 + i) % 0x5000));
            else
                s += QChar(char16_t(0xC0 + (r + i) % 0x3F));
        }
        return s;
    };
    GeneratedTable t;
    t.cols = {{QStringLiteral("罕用"), CellKind::Text, 80}, {QStringLiteral("常用"), CellKind::Memo, 80},
              {QStringLiteral("西文"), CellKind::Text, 80}};
    t.rows = 1100;
    // Captures text by reference; this is fine because t is used only within this slot.
    t.value = [&](int r, int c) { return QVariant(text(r, c)); };

    QStringList expected = {sheetLine(0, QStringLiteral("Sheet1")), line(0, 0, 0, QStringLiteral("s:罕用")),
                            line(0, 0, 1, QStringLiteral("s:常用")), line(0, 0, 2, QStringLiteral("s:西文"))};
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < 3; ++c)
            expected << line(0, r + 1, c, QStringLiteral("s:") + text(r, c));
    const QString path = m_dir.filePath(QStringLiteral("long-%1.xls").arg(reader));
    QString error;
    QVERIFY2(exportTable(t, path, ExportXls, &error), qPrintable(error));
    const QByteArray head = fileBytes(path).left(512);
    // Offset 72 of the compound file header holds the number of DIFAT sectors. It is nonzero only
    // once more FAT sectors are needed than the 109 the header itself lists, so this checks that
    // the fixture really reaches that path.
    QVERIFY2(qFromLittleEndian<quint32>(head.constData() + 72) > 0, "fixture too small to need DIFAT sectors");
    compareLines(readXls(reader, path, &expected), expected);
}

void TestExport::replacesExistingFile_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("txt") << int(ExportTxt) << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n");
    QTest::newRow("csv") << int(ExportCsv) << QByteArray("\xEF\xBB\xBF") << QByteArray("\r\n");
    QTest::newRow("htm") << int(ExportHtm) << QByteArray("<!DOCTYPE html>") << QByteArray("</html>\n");
    QTest::newRow("rtf") << int(ExportRtf) << QByteArray("{\\rtf1") << QByteArray("}\n");
    // The compound file signature. The empty end is matched by any file, because a workbook has no
    // fixed tail.
    QTest::newRow("xls") << int(ExportXls) << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << QByteArray();
}

// A longer file of the same name is replaced whole, with no tail of it left behind.
void TestExport::replacesExistingFile()
{
    QFETCH(int, filter);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    const QString path = m_dir.filePath(QStringLiteral("old.") + exportExtension(filter));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 1 MiB of 'x', longer than any export of the sample, so a writer that did not truncate
        // would leave x bytes behind.
        old.write(QByteArray(1 << 20, 'x'));
    }
    QString error;
    QVERIFY2(exportTable(sampleTable(), path, filter, &error), qPrintable(error));
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.startsWith(start));
    QVERIFY(bytes.endsWith(end));
    // Eight x's in a row cannot come from the sample data, which has none.
    QVERIFY(!bytes.contains("xxxxxxxx"));
}

void TestExport::failureKeepsExistingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.xls"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep");
    }
    GeneratedTable wide;  // more columns than a sheet can hold
    // 300 columns exceed the 256 columns that a BIFF8 sheet holds.
    for (int c = 0; c < 300; ++c)
        wide.cols.append({QStringLiteral("列%1").arg(c), CellKind::Text, 40});
    wide.rows = 1;
    wide.value = [](int, int) { return QVariant(QStringLiteral("v")); };
    QString error;
    // The export must fail with a message and leave the earlier file byte for byte.
    QVERIFY(!exportTable(wide, path, ExportXls, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("keep"));

    error.clear();
    // The parent directories do not exist, so opening the output fails, and that must also be
    // reported through error.
    QVERIFY(!exportTable(sampleTable(), m_dir.filePath(QStringLiteral("missing/dir/a.csv")), ExportCsv, &error));
    QVERIFY(!error.isEmpty());
}

ROTAF_TEST_MAIN(TestExport)
#include "test_export.moc"
