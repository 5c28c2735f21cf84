#pragma once
// Reads made while rows are shown (further keys of a list, a page of row values) happen inside
// the grid's painting, where nothing can be asked or shown. A read that fails leaves its rows
// unread (the grid marks them). The first failure is reported, the others of the same spell
// are not; the spell ends when a page of row values is read again. After a failure no read is tried until the owner's event
// loop has turned (the rest of that painting shows the rows as unread at no cost), and while
// the spell lasts a try does not wait for a busy file, or every repaint would stall the window
// for the connection's busy timeout. So the rows come back by themselves at the first repaint
// after the obstacle is gone.

#include "db_error.h"

#include <functional>

namespace data {
class Handle;
}

namespace data {

class ReadSpell {
public:
    using Report = std::function<void(const DbError &error)>;
    void setReport(Report report) { m_report = std::move(report); }
    // Called after every failed try; the owner calls release() once its event loop turns.
    void setHold(std::function<void()> hold) { m_hold = std::move(hold); }

    bool failing() const { return m_failing; }
    bool mayTry() const { return !m_held; }
    void release() { m_held = false; }
    const DbError &lastFailure() const { return m_last; }
    // A read that failed; a page of rows that was read (rows are shown again).
    void failed(const DbError &error);
    void rowsRead() { m_failing = false; }
    // A read the operator asked for (a refresh, an export) waits as usual, and its failure is
    // a new one.
    void restart() { m_failing = m_held = false; }

    // Work that reports its own failure (an export) has its reads noted but not reported.
    class Quiet {
    public:
        explicit Quiet(ReadSpell &spell)
            : m_spell(spell), m_was(spell.m_quiet)
        {
            spell.m_quiet = true;
        }
        ~Quiet() { m_spell.m_quiet = m_was; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        ReadSpell &m_spell;
        bool m_was;
    };

private:
    bool m_failing = false;
    bool m_held = false;
    bool m_quiet = false;
    DbError m_last;
    Report m_report;
    std::function<void()> m_hold;
};

// While it lives, a read on the connection fails at once on a busy file instead of waiting,
// when the spell is failing already.
class QuickRetry {
public:
    QuickRetry(Handle *db, const ReadSpell *spell);
    ~QuickRetry();
    QuickRetry(const QuickRetry &) = delete;
    QuickRetry &operator=(const QuickRetry &) = delete;

private:
    Handle *m_db = nullptr;
    int m_timeoutMs = 0;
};

} // namespace data
