#include "pg_search_index.h"

#include "data/customer_search.h"
#include "data/pinyin_table.h"

namespace data::postgres {

namespace {

using customersearch::kIndexTable;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The index row of a customer row reached as `row` ("NEW." in the trigger, "m." over the
// table), its folded name already at hand as f and its spellings as the given expressions.
QString insertIndexRow(const QString &row, const QString &initials, const QString &full, const QString &from)
{
    QStringList text;
    for (const QString &field : customersearch::searchedFields())
        text << QStringLiteral("coalesce(%1%2::text, '')").arg(row, quoted(field));
    const auto fold = [&row](const char *field) { return QStringLiteral("rotaf_fold(%1%2)").arg(row, quoted(QString::fromUtf8(field))); };
    return QStringLiteral("INSERT INTO %1 (id, \"姓名\", \"首字母\", \"全拼\", \"卡号\", \"车牌\", \"手机\", \"文本\") "
                          "SELECT %2id, f, %3, %4, %5, %6, %7, rotaf_fold(%8) FROM %9")
        .arg(quoted(kIndexTable), row, initials, full, fold("会员卡号"), fold("车牌号"), fold("会员联系电话"),
             text.join(QStringLiteral(" || E'\\n' || ")), from);
}

// How a character is spelt: its reading from the pinyin table (p), or itself.
QString spelt(const char *column) { return QStringLiteral("coalesce(p.%1, s.c)").arg(quoted(QString::fromUtf8(column))); }

} // namespace

QStringList searchIndexStatements()
{
    QStringList out;
    // Trusted since PostgreSQL 13: the database's owner may create it.
    out << QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm");
    out << QStringLiteral("CREATE TABLE %1 (\"字\" text COLLATE \"C\" PRIMARY KEY, \"全拼\" text NOT NULL, \"首字母\" text NOT NULL)")
               .arg(quoted(pinyin::kTable));
    out << pinyin::fillStatements();
    // Full-width forms and the ideographic space to ASCII (NFKC), then lower case; NULL as
    // empty text.
    out << QStringLiteral("CREATE FUNCTION rotaf_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE "
                          "AS $$SELECT lower(normalize(coalesce(t, ''), NFKC))$$");
    out << pinyinFunction();
    QStringList columns{QStringLiteral("id bigint PRIMARY KEY")};
    for (const QString &c : customersearch::prefixColumns() + QStringList{QStringLiteral("文本")})
        columns << quoted(c) + QStringLiteral(" text COLLATE \"C\" NOT NULL");
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(kIndexTable), columns.join(QStringLiteral(", ")));
    // The customers already there (a moved club, an upgraded database) go in before the
    // indexes, so each is built once over the rows instead of taking them one by one.
    out << searchIndexFill();
    for (const QString &c : customersearch::prefixColumns())
        out << QStringLiteral("CREATE INDEX %1 ON %2(%3)").arg(quoted(kIndexTable + QLatin1Char('_') + c), quoted(kIndexTable), quoted(c));
    out << QStringLiteral("CREATE INDEX %1 ON %2 USING gin (\"文本\" gin_trgm_ops, \"首字母\" gin_trgm_ops, \"全拼\" gin_trgm_ops)")
               .arg(quoted(kIndexTable + QStringLiteral("_全文")), quoted(kIndexTable));

    out << QStringLiteral("CREATE FUNCTION rotaf_search_row() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                          "IF TG_OP <> 'INSERT' THEN DELETE FROM %1 WHERE id = OLD.id; END IF; "
                          "IF TG_OP <> 'DELETE' THEN %2; END IF; RETURN NULL; END$$")
               .arg(quoted(kIndexTable),
                    insertIndexRow(QStringLiteral("NEW."), QStringLiteral("rotaf_pinyin(f, true)"), QStringLiteral("rotaf_pinyin(f, false)"),
                                   QStringLiteral("(SELECT rotaf_fold(NEW.\"会员姓名\") AS f) AS s")));
    QStringList fields;
    for (const QString &f : customersearch::searchedFields())
        fields << quoted(f);
    out << QStringLiteral("CREATE TRIGGER \"会员资料_检索\" AFTER INSERT OR DELETE OR UPDATE OF id, %1 ON \"会员资料\" "
                          "FOR EACH ROW EXECUTE FUNCTION rotaf_search_row()")
               .arg(fields.join(QStringLiteral(", ")));
    return out;
}

QString pinyinFunction()
{
    // Each character looked up by the table's key: a join let the planner, which takes a
    // split text for a thousand characters, hash the whole table at every call (milliseconds
    // a name, minutes for a club's customers).
    return QStringLiteral("CREATE OR REPLACE FUNCTION rotaf_pinyin(t text, initials boolean) RETURNS text LANGUAGE sql STABLE AS $$"
                          "SELECT coalesce(string_agg(coalesce((SELECT CASE WHEN initials THEN p.\"首字母\" ELSE p.\"全拼\" END "
                          "FROM %1 p WHERE p.\"字\" = s.c COLLATE \"C\"), s.c), '' ORDER BY s.n), '') "
                          "FROM string_to_table(t, NULL) WITH ORDINALITY AS s(c, n)$$")
        .arg(quoted(pinyin::kTable));
}

QString searchIndexFill()
{
    // Every name's characters at once, joined to the pinyin table once: the spelling
    // function would look the table up for each name twice over.
    const QString spellings = QStringLiteral(
        "SELECT s.id, string_agg(%1, '' ORDER BY s.n) AS initials, string_agg(%2, '' ORDER BY s.n) AS whole "
        "FROM (SELECT x.id, t.c, t.n FROM \"会员资料\" x, string_to_table(rotaf_fold(x.\"会员姓名\"), NULL) WITH ORDINALITY "
        "AS t(c, n)) AS s LEFT JOIN %3 p ON p.\"字\" = s.c COLLATE \"C\" GROUP BY s.id")
                                  .arg(spelt("首字母"), spelt("全拼"), quoted(pinyin::kTable));
    return insertIndexRow(QStringLiteral("m."), QStringLiteral("coalesce(py.initials, '')"), QStringLiteral("coalesce(py.whole, '')"),
                          QStringLiteral("(SELECT *, rotaf_fold(\"会员姓名\") AS f FROM \"会员资料\") AS m LEFT JOIN (%1) AS py ON py.id = m.id")
                              .arg(spellings));
}

QString searchContainsSql()
{
    return QStringLiteral("SELECT id FROM %1 WHERE \"文本\" LIKE ?5 OR \"首字母\" LIKE ?5 OR \"全拼\" LIKE ?5 LIMIT ?3")
        .arg(quoted(kIndexTable));
}

QString searchContainsValue(const QString &folded)
{
    QString escaped = folded;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString searchFoldSql() { return QStringLiteral("SELECT rotaf_fold(?1::text)"); }

bool foldsAsNarrow(const QString &typed)
{
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        const bool known = (u >= 0x01 && u <= 0x7F) || (u >= 0xFF01 && u <= 0xFF5E) || u == 0x3000
                           || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF);
        if (!known)
            return false;
    }
    return true;
}

} // namespace data::postgres
