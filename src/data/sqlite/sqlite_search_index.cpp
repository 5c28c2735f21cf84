#include "sqlite_search_index.h"

#include "data/customer_search.h"
#include "data/pinyin_table.h"

namespace data::sqlite {

namespace {

using customersearch::kIndexTable;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
QString literal(const QString &text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

const QString kCustomers = QStringLiteral("会员资料");
const QString kName = QStringLiteral("姓名");
const QString kText = QStringLiteral("文本");

// A name's pinyin is made character by character from the pinyin table; a trigger cannot
// loop, so the characters are taken one by one up to this many and the rest kept as it is.
constexpr int kPinyinCharacters = 16;
// SQLite's parser takes a couple of dozen nested calls at most: the full-width forms are
// replaced this many at a time, one statement after another.
constexpr int kFoldsAtOnce = 12;

constexpr char16_t kFirstWide = 0xFF01;
constexpr char16_t kLastWide = 0xFF5E;
constexpr char16_t kWideSpace = 0x3000;
constexpr char16_t kWideOffset = 0xFEE0;

QChar narrow(char16_t wide)
{
    if (wide == kWideSpace)
        return QLatin1Char(' ');
    return QChar(char16_t(wide - kWideOffset)).toLower();
}

// The folded columns: the short ones the typed text may begin and the whole text.
QStringList foldedColumns() { return {kName, QStringLiteral("卡号"), QStringLiteral("车牌"), QStringLiteral("手机"), kText}; }

QString pinyinSql(const QString &column)
{
    QStringList pieces;
    const QString name = quoted(kName);
    for (int i = 1; i <= kPinyinCharacters; ++i) {
        const QString character = QStringLiteral("substr(%1, %2, 1)").arg(name).arg(i);
        pieces << QStringLiteral("CASE WHEN length(%1) < %2 THEN '' ELSE ifnull((SELECT %3 FROM %4 WHERE \"字\" = %5), %5) END")
                      .arg(name).arg(i).arg(quoted(column), quoted(pinyin::kTable), character);
    }
    pieces << QStringLiteral("substr(%1, %2)").arg(name).arg(kPinyinCharacters + 1);
    return pieces.join(QStringLiteral(" || "));
}

// The statements that make the index rows of the customers `where` picks (over 会员资料 as
// m) and of the index rows `rows` picks: the texts in lower case, the full-width forms
// folded a batch at a time where the text has one, then the pinyin of the folded name.
QStringList makeRows(const QString &where, const QString &rows)
{
    QStringList text;
    for (const QString &field : customersearch::searchedFields())
        text << QStringLiteral("ifnull(m.%1, '')").arg(quoted(field));
    const auto lowered = [](const QString &field) { return QStringLiteral("lower(ifnull(m.%1, ''))").arg(quoted(field)); };
    QStringList out;
    out << QStringLiteral("INSERT INTO %1 (id, %2, \"首字母\", \"全拼\", \"卡号\", \"车牌\", \"手机\", %3) "
                          "SELECT m.id, %4, '', '', %5, %6, %7, lower(%8) FROM %9 m%10")
               .arg(quoted(kIndexTable), quoted(kName), quoted(kText), lowered(QStringLiteral("会员姓名")),
                    lowered(QStringLiteral("会员卡号")), lowered(QStringLiteral("车牌号")), lowered(QStringLiteral("会员联系电话")),
                    text.join(QStringLiteral(" || char(10) || ")), quoted(kCustomers), where);
    for (char16_t first = kFirstWide; first <= kLastWide + 1; first += kFoldsAtOnce) {
        // The last batch is the ideographic space alone.
        QVector<char16_t> batch;
        if (first > kLastWide)
            batch << kWideSpace;
        for (char16_t c = first; c <= kLastWide && c < first + kFoldsAtOnce; ++c)
            batch << c;
        QStringList sets;
        for (const QString &column : foldedColumns()) {
            QString chain = quoted(column);
            for (char16_t c : batch)
                chain = QStringLiteral("replace(%1, %2, %3)").arg(chain, literal(QString(QChar(c))), literal(QString(narrow(c))));
            sets << quoted(column) + QStringLiteral(" = ") + chain;
        }
        const QString range = batch.size() == 1 ? QString(QChar(batch.first()))
                                                : QString(QChar(batch.first())) + QLatin1Char('-') + QChar(batch.last());
        out << QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4 GLOB '*[%5]*'")
                   .arg(quoted(kIndexTable), sets.join(QStringLiteral(", ")), rows, quoted(kText), range);
    }
    out << QStringLiteral("UPDATE %1 SET \"首字母\" = %2, \"全拼\" = %3 WHERE %4")
               .arg(quoted(kIndexTable), pinyinSql(QStringLiteral("首字母")), pinyinSql(QStringLiteral("全拼")), rows);
    return out;
}

QString fullTextColumns() { return QStringLiteral("\"文本\", \"首字母\", \"全拼\""); }

QString triggerName(const QString &action) { return kCustomers + QStringLiteral("_检索_") + action; }

} // namespace

QString searchFold(const QString &text) { return customersearch::narrowFold(text); }

QStringList searchIndexStatements()
{
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\"字\" TEXT PRIMARY KEY, \"全拼\" TEXT NOT NULL, \"首字母\" TEXT NOT NULL) WITHOUT ROWID")
               .arg(quoted(pinyin::kTable));
    out << pinyin::fillStatements();
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (const QString &c : customersearch::prefixColumns() + QStringList{kText})
        columns << quoted(c) + QStringLiteral(" TEXT NOT NULL");
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(kIndexTable), columns.join(QStringLiteral(", ")));
    // The customers on file first, then each index over their rows in one pass.
    out << makeRows(QString(), QStringLiteral("1"));
    for (const QString &c : customersearch::prefixColumns())
        out << QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(quoted(kIndexTable + QLatin1Char('_') + c), quoted(kIndexTable), quoted(c));
    out << QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content=%3, content_rowid='id', tokenize='trigram')")
               .arg(quoted(kSearchFullText), fullTextColumns(), literal(kIndexTable));
    out << QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(quoted(kSearchFullText));

    // The triggers write the index row and then its full text (an external-content FTS5
    // table is told what it indexed when a row goes); an update rewrites them only when a
    // searched field was set.
    const QString addRow = makeRows(QStringLiteral(" WHERE m.id = new.id"), QStringLiteral("id = new.id")).join(QStringLiteral("; "))
                           + QStringLiteral("; INSERT INTO %1(rowid, %2) SELECT id, %2 FROM %3 WHERE id = new.id;")
                                 .arg(quoted(kSearchFullText), fullTextColumns(), quoted(kIndexTable));
    const QString dropRow = QStringLiteral("INSERT INTO %1(%1, rowid, %2) SELECT 'delete', id, %2 FROM %3 WHERE id = old.id; "
                                           "DELETE FROM %3 WHERE id = old.id;")
                                .arg(quoted(kSearchFullText), fullTextColumns(), quoted(kIndexTable));
    QStringList fields;
    for (const QString &f : customersearch::searchedFields())
        fields << quoted(f);
    out << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END").arg(quoted(triggerName(QStringLiteral("增加"))), quoted(kCustomers), addRow)
        << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF id, %2 ON %3 BEGIN %4 %5 END")
               .arg(quoted(triggerName(QStringLiteral("修改"))), fields.join(QStringLiteral(", ")), quoted(kCustomers), dropRow, addRow)
        << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END").arg(quoted(triggerName(QStringLiteral("删除"))), quoted(kCustomers), dropRow);
    return out;
}

QStringList searchIndexTriggers()
{
    return {triggerName(QStringLiteral("增加")), triggerName(QStringLiteral("修改")), triggerName(QStringLiteral("删除"))};
}

QStringList searchIndexTables() { return {kSearchFullText, kIndexTable, pinyin::kTable}; }

QString searchContainsSql()
{
    return QStringLiteral("SELECT rowid AS id FROM %1 WHERE %1 MATCH ?5 LIMIT ?3").arg(quoted(kSearchFullText));
}

QString searchContainsValue(const QString &folded)
{
    // One phrase: the typed text as it stands, a quote in it doubled.
    return QLatin1Char('"') + QString(folded).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace data::sqlite
