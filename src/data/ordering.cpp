#include "ordering.h"
#include "collation.h"
#include "schema.h"
#include "sort_keys.h"
#include "statement.h"

#include "handle.h"

#include <optional>

namespace data {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() > 0x7f; }

// Walks the text at the top level: quoted parts, comments and parenthesised parts are
// stepped over. `visit` gets each top-level word with its position, and each top-level
// comma as the word ",".
template <typename Visit>
void scanTopLevel(const QString &sql, Visit visit)
{
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            ++i;
            continue;
        }
        if (depth == 0 && c == QLatin1Char(',')) {
            visit(QStringLiteral(","), i);
            ++i;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            if (depth == 0)
                visit(sql.mid(i, j - i), i);
            i = j;
            continue;
        }
        ++i;
    }
}

bool is(const QString &word, const char *keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; }

// Reads one identifier at i (bare, "quoted", [bracketed] or `quoted`); empty when there is
// none.
QString identifierAt(const QString &e, qsizetype &i)
{
    const qsizetype n = e.size();
    if (i >= n)
        return {};
    const QChar c = e.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        QString name;
        for (qsizetype j = i + 1; j < n; ++j) {
            if (e.at(j) == close) {
                if (close != QLatin1Char(']') && j + 1 < n && e.at(j + 1) == close) {
                    name += close;
                    ++j;
                    continue;
                }
                i = j + 1;
                return name;
            }
            name += e.at(j);
        }
        return {};
    }
    if (c.isDigit())
        return {};
    qsizetype j = i;
    while (j < n && isWordChar(e.at(j)))
        ++j;
    const QString name = e.mid(i, j - i);
    i = j;
    return name;
}

// The column a term names: an identifier, optionally after a table name and a dot; empty
// for any other expression.
QString namedColumn(const QString &expression)
{
    const QString e = expression.trimmed();
    qsizetype i = 0;
    QString name = identifierAt(e, i);
    if (!name.isEmpty() && i < e.size() && e.at(i) == QLatin1Char('.')) {
        ++i;
        name = identifierAt(e, i);
    }
    return i == e.size() ? name : QString();
}

OrderClause::Term parseTerm(const QString &text)
{
    OrderClause::Term t;
    QStringList words;
    QVector<qsizetype> at;
    scanTopLevel(text, [&](const QString &w, qsizetype pos) {
        words << w;
        at << pos;
    });
    qsizetype exprEnd = text.size();
    if (!words.isEmpty() && (is(words.last(), "desc") || is(words.last(), "asc"))) {
        t.descending = is(words.last(), "desc");
        exprEnd = at.last();
    }
    for (const QString &w : words)
        if (is(w, "collate") || is(w, "nulls"))
            t.plain = false;
    t.expression = text.left(exprEnd).trimmed();
    t.column = t.plain ? namedColumn(t.expression) : QString();
    return t;
}

struct Origin {
    QString table;
    QString field;
};

// Where each name a term may use comes from: the result columns first, then the one
// table every result column comes from.
std::optional<Origin> resolve(const Statement &st, const QString &column)
{
    QString single;
    bool oneTable = st.columnCount() > 0;
    for (int c = 0; c < st.columnCount(); ++c) {
        const QString table = st.originTable(c);
        if (st.columnName(c).compare(column, Qt::CaseInsensitive) == 0 && !table.isEmpty())
            return Origin{table, st.originColumn(c)};
        if (table.isEmpty() || (!single.isEmpty() && table.compare(single, Qt::CaseInsensitive) != 0))
            oneTable = false;
        if (single.isEmpty())
            single = table;
    }
    if (oneTable)
        return Origin{single, column};
    return std::nullopt;
}

QString quotedName(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

} // namespace

OrderClause findOrderClause(const QString &sql)
{
    OrderClause clause;
    QString previous;
    qsizetype previousAt = -1;
    qsizetype orderAt = -1;
    QVector<qsizetype> commas;
    qsizetype limitAt = -1;
    scanTopLevel(sql, [&](const QString &w, qsizetype pos) {
        if (is(w, "by") && is(previous, "order")) {
            clause.begin = pos + 2;
            clause.keyword = previousAt;
            orderAt = pos;
            commas.clear();
            limitAt = -1;
        } else if (orderAt >= 0 && limitAt < 0) {
            if (w == QLatin1String(","))
                commas << pos;
            else if (is(w, "limit"))
                limitAt = pos;
        }
        previous = w;
        previousAt = pos;
    });
    if (clause.begin < 0)
        return clause;
    clause.end = limitAt >= 0 ? limitAt : sql.size();
    qsizetype from = clause.begin;
    commas << clause.end;
    for (qsizetype comma : commas) {
        clause.terms << parseTerm(sql.mid(from, comma - from));
        from = comma + 1;
    }
    return clause;
}

std::optional<ColumnOrder> columnOrder(const Handle *db, const OrderClause &clause, const QString &keyName)
{
    const QVector<OrderClause::Term> &terms = clause.terms;
    if (terms.isEmpty())
        return std::nullopt;
    const auto isKey = [&](const OrderClause::Term &t) { return t.plain && t.column.compare(keyName, Qt::CaseInsensitive) == 0; };
    if (terms.size() == 1 && isKey(terms.constFirst()))
        return ColumnOrder{QString(), terms.constFirst().descending, false};
    // The column as the first term writes it (with its table's name, if any): the engine's
    // terms for it are then written alike.
    const QString first = terms.constFirst().expression.trimmed();
    qsizetype end = 0;
    if (identifierAt(first, end).isEmpty())
        return std::nullopt;
    if (end < first.size() && first.at(end) == QLatin1Char('.')) {
        ++end;
        if (identifierAt(first, end).isEmpty())
            return std::nullopt;
    }
    const QString written = first.left(end);
    const QString column = namedColumn(written);
    if (column.isEmpty() || column.compare(keyName, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const auto same = [](const OrderClause::Term &a, const OrderClause::Term &b) {
        return a.expression.simplified() == b.expression.simplified() && a.descending == b.descending && a.plain == b.plain;
    };
    for (const bool text : {false, true}) {
        for (const bool descending : {false, true}) {
            const QVector<OrderClause::Term> own = findOrderClause(QStringLiteral("ORDER BY ") + db->orderTerm(written, descending, text)).terms;
            if (own.size() > terms.size() || own.size() + 1 < terms.size())
                continue;
            bool match = true;
            for (qsizetype i = 0; match && i < own.size(); ++i)
                match = same(own.at(i), terms.at(i));
            if (match && terms.size() > own.size())
                match = isKey(terms.constLast()) && terms.constLast().descending == descending;
            if (match)
                return ColumnOrder{column, descending, text};
        }
    }
    return std::nullopt;
}

QStringList orderExpressions(const Handle *db, const QString &column, bool text)
{
    QStringList out;
    for (const OrderClause::Term &t : findOrderClause(QStringLiteral("ORDER BY ") + db->orderTerm(column, false, text)).terms) {
        // parseTerm takes a direction off the end only; a placing of NULLs comes after it.
        QStringList words;
        QVector<qsizetype> at;
        scanTopLevel(t.expression, [&](const QString &w, qsizetype pos) {
            words << w;
            at << pos;
        });
        qsizetype cut = t.expression.size();
        qsizetype n = words.size();
        if (n >= 2 && is(words.at(n - 2), "nulls") && (is(words.at(n - 1), "first") || is(words.at(n - 1), "last"))) {
            cut = at.at(n - 2);
            n -= 2;
        }
        if (n >= 1 && (is(words.at(n - 1), "asc") || is(words.at(n - 1), "desc")))
            cut = at.at(n - 1);
        out << t.expression.left(cut).trimmed();
    }
    return out;
}

bool isPlainSelect(const QString &sql)
{
    bool plain = true;
    bool first = true;
    scanTopLevel(sql, [&](const QString &w, qsizetype) {
        if (first && !is(w, "select"))
            plain = false;
        first = false;
        for (const char *k : {"distinct", "group", "union", "intersect", "except", "window"})
            if (is(w, k))
                plain = false;
    });
    return plain && !first;
}

QString programOrdering(Handle *db, const QString &sql)
{
    const OrderClause clause = findOrderClause(sql);
    if (!clause.found())
        return sql;
    Statement st(db, sql);
    if (!st.ok())
        return sql;     // the caller reports the statement's own error
    const bool plain = isPlainSelect(sql);
    QStringList terms;
    QVector<bool> indexable;    // a bare column an index may hold in its order
    QVector<qsizetype> texts;   // the terms of text columns ordered through the engine's text order
    bool changed = false;
    bool byKey = false;         // a term is the row key: no two rows tie
    const TableDef *only = nullptr;     // the table of the first column ordered by
    QString onlyQualifier;
    for (const OrderClause::Term &t : clause.terms) {
        QString expression = t.expression;
        // A table name the term was written with.
        qsizetype afterFirst = 0;
        const QString first = identifierAt(expression, afterFirst);
        const QString qualifier = afterFirst < expression.size() && expression.at(afterFirst) == QLatin1Char('.')
                                      ? quotedName(first) + QLatin1Char('.')
                                      : QString();
        const std::optional<Origin> origin = t.column.isEmpty() ? std::nullopt : resolve(st, t.column);
        const TableDef *def = origin ? findTable(origin->table) : nullptr;
        const FieldDef *field = def ? def->field(origin->field) : nullptr;
        const bool key = def && (field ? field->type == FieldType::Key : origin->field.compare(def->keyField, Qt::CaseInsensitive) == 0);
        bool bare = field != nullptr;
        bool text = false;
        if (field && (field->type == FieldType::Text || field->type == FieldType::Memo)) {
            const QString sortKey = def->sortKeyColumn(field->name);
            if (plain && !sortKey.isEmpty() && sortkeys::makeMissing(db, *def, field->name)) {
                expression = qualifier + quotedName(sortKey);
            } else {
                expression += db->textOrder();
                bare = false;
                // A DISTINCT, grouped or compound select has merged texts that differ only
                // in case, and may order only by what it returns.
                text = plain;
                if (text && t.plain)
                    texts << terms.size();
            }
            changed = true;
        }
        // A term with its own collation or placing of NULLs, and the row key (never NULL, the
        // order of the table's key), are written as they are.
        const QString written = !t.plain || key ? (t.descending ? expression + QStringLiteral(" DESC") : expression)
                                                : db->orderTerm(expression, t.descending, text);
        changed = changed || written != (t.descending ? expression + QStringLiteral(" DESC") : expression);
        terms << written;
        indexable << bare;
        byKey = byKey || key;
        if (!only && field && t.plain) {
            only = def;
            onlyQualifier = qualifier;
        }
    }
    // Rows of one value keep the order of their keys, as the file gives them: a list walks the
    // index of its column (which holds the key), backwards in falling order; rows sorted by
    // several columns stay in the table's order. So also where the engine sorts a list whole.
    if (plain && only && !byKey) {
        const std::optional<Origin> rowKey = resolve(st, only->keyField);
        if (rowKey && rowKey->table.compare(only->name, Qt::CaseInsensitive) == 0) {
            const QString keyTerm = onlyQualifier + quotedName(only->keyField);
            const bool falling = clause.terms.size() == 1 && clause.terms.constFirst().descending;
            terms << (falling ? keyTerm + QStringLiteral(" DESC") : keyTerm);
            indexable << false;
            changed = true;
        }
    }
    const auto rewritten = [&](bool unindexed) {
        QStringList written = terms;
        for (qsizetype i = 0; unindexed && i < written.size(); ++i)
            if (indexable.at(i))
                written[i].prepend(QLatin1Char('+'));      // the same value, no index
        return sql.left(clause.begin) + QLatin1Char(' ') + written.join(QStringLiteral(", ")) + QLatin1Char(' ')
               + sql.mid(clause.end);
    };
    if (terms.size() > 1 && indexable.contains(true) && db->walksIndexIntoSort(rewritten(false)))
        return rewritten(true);
    // An ordering no index serves: its texts in the engine's faster form for a whole sort.
    if (!texts.isEmpty() && db->sortsWhole(rewritten(false))) {
        for (const qsizetype i : texts) {
            const OrderClause::Term &t = clause.terms.at(i);
            terms[i] = db->wholeSortTerm(t.expression, t.descending);
        }
    }
    return changed ? rewritten(false) : sql;
}

} // namespace data
