#pragma once
// The row keys of a keyset dataset, in the statement's order.
//
// Where an index serves the ordering (one column, as the engine writes its terms, or the row
// key itself), the keys are read a chunk at a time as rows are asked for: the first screen
// first, the number of rows from count(*), each further chunk found by seeking past the last
// key read (never by offset).
// Rows near the end (the last row, where a new row is added) are read by the same seek in the
// reversed ordering, so reaching the end does not read every key before it; the two reads
// fill the middle as it is asked for and stop where they meet.
// Where the ordering needs a sort, the engine sorts once and every key is read at open; so
// too where few rows meet the condition (on the file: the walk along the index finds less than
// one row in eight of those it visits; on a server: its planner prefers sorting them to
// walking the index for the first screen).
// A later chunk that cannot be read (a busy file, a table changed meanwhile) leaves its rows
// unread, at() giving -1 for them, and is read again when they are next asked for; the
// failure goes to the list's read spell (read_spell.h).

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "db_error.h"

#include <QVariantList>
#include <QVector>

namespace data {

class Handle;

class ReadSpell;
class Statement;

class KeySet {
public:
    // Where reads of later chunks note their outcome (none: they just fail).
    void setSpell(ReadSpell *spell) { m_spell = spell; }

    // Reads the keys of sql (the statement as it runs) whose row key is the result column
    // keyName. False with the error when the statement fails.
    bool open(Handle *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error);
    // The failure of the last open, with the engine's code.
    const DbError &failure() const { return m_failure; }
    void clear();

    int size() const;                   // every row, also those not read yet
    qint64 at(int row);                 // -1 past the end
    int indexOf(qint64 key);            // reads on until found; -1 when the key is not listed
    // A row posted at the end (a new row), and a row removed.
    void append(qint64 key);
    void removeAt(int row);
    // A row whose ordering value may have changed: it keeps its place and is not listed a
    // second time where a later chunk would find it.
    void noteChanged(qint64 key);

    bool isComplete() const { return m_complete; }
    int readCount() const { return int(m_keys.size() + m_back.size()); }

private:
    enum class Region { Null, NotNull };
    // Where one of the two reads stands.
    struct Cursor {
        Region region = Region::NotNull;    // the region it reads now
        bool started = false;               // a row of that region was passed
        bool any = false;                   // a row was passed at all
        Region passedRegion = Region::NotNull;  // the region of the last row passed
        QVariantList values;                // ordering values and key of the last row passed
        qint64 key = 0;
    };
    bool readAll(Handle *db, const QString &sql, const QVariantList &params, const QString &keyName, QString *error);
    // Notes the row of st (its key, then the values of m_seek) as passed.
    void pass(Cursor &cursor, qint64 key, const Statement &st);
    // What a read selects (the key and the values a seek compares), and its ORDER BY.
    QString columns() const;
    QString ordering(bool descending) const;
    // Lists rows after the cursor of one read (from the start, or from the end backwards),
    // at least `wanted` of them unless the reads meet first. False when a chunk could not be
    // read.
    bool read(bool fromEnd, int wanted);
    QVector<Region> regions(bool descending) const;
    // The reads have met: the keys become one list of m_total rows.
    void join();
    void ensure(int row);
    int backStart() const { return m_total - int(m_back.size()); }

    QVector<qint64> m_keys;             // rows of the statement read from the start, in order
    QVector<qint64> m_back;             // rows read from the end, the last row first
    QVector<qint64> m_tail;             // rows posted as new, listed after those of the statement
    int m_total = 0;                    // rows of the statement (count(*) while lazy)
    bool m_complete = true;

    // Lazy reading.
    Handle *m_db = nullptr;
    QString m_base;                     // the statement without its ordering
    QVariantList m_params;
    QString m_key, m_column;            // quoted names; m_column empty when ordering by the key
    QStringList m_seek;                 // the expressions of the column's ordering terms
    bool m_text = false;                // ordered as a text column (Handle::orderTerm)
    bool m_descending = false;
    Cursor m_front, m_end;
    QSet<qint64> m_skip;                // listed already (posted or changed rows)
    ReadSpell *m_spell = nullptr;
    DbError m_failure;
};

} // namespace data
